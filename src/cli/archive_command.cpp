#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_user_messages.h"

#include "analysis/installation_archive_files.h"
#include "core/app_folders.h"
#include "core/installation_archive.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

int fail(const ArchiveError& error, QTextStream& err)
{
    err << error.message << " : " << error.reason << '\n';
    return 1;
}

int exportArchive(const QString& dataFile, const QString& archive, bool json, QTextStream& out,
                  QTextStream& err)
{
    CliUserMessages messages(err);
    const QStringList files =
        InstallationArchiveFiles(dataFile, AppFolders::forRunningProgram().moduleFolder(), messages);
    ArchiveError error;
    if (!WriteInstallationArchive(archive, files, &error))
        return fail(error, err);
    writeRecord({{QStringLiteral("archive"), QDir::toNativeSeparators(archive)}}, json, out);
    return 0;
}

int importArchive(const QString& archive, const QString& folder, bool replace, bool json, QTextStream& out,
                  QTextStream& err)
{
    ArchiveError error;
    if (!replace) {
        const auto replaced = ArchiveReplacedDataFile(archive, folder, &error);
        if (!replaced)
            return fail(error, err);
        if (!replaced->isEmpty()) {
            err << "Le fichier « " << QDir::toNativeSeparators(*replaced)
                << " » existe déjà : rien n'est importé (--replace pour le remplacer).\n";
            return 1;
        }
    }
    const auto dataFile =
        UnpackInstallationArchive(archive, folder, AppFolders::forRunningProgram().moduleFolder(), &error);
    if (!dataFile)
        return fail(error, err);
    writeRecord({{QStringLiteral("fichier"), QDir::toNativeSeparators(*dataFile)}}, json, out);
    return 0;
}

} // namespace

int archiveCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    QStringList rest = arguments;
    const bool replace = rest.removeAll(QStringLiteral("--replace")) > 0;
    const bool exporting = rest.size() == 3 && rest[0] == QLatin1String("export") && !replace;
    const bool importing = rest.size() == 3 && rest[0] == QLatin1String("import");
    if (exporting)
        return exportArchive(rest[1], rest[2], json, out, err);
    if (importing)
        return importArchive(rest[1], rest[2], replace, json, out, err);
    err << "Utilisation : helionyx-cli archive export FICHIER.cds ARCHIVE.hnx\n"
           "              helionyx-cli archive import ARCHIVE.hnx DOSSIER [--replace]\n";
    return 2;
}
