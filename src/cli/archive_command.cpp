#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_user_messages.h"

#include "analysis/installation_archive_files.h"
#include "core/app_folders.h"
#include "core/installation_archive.h"

#include <QDir>

namespace {

int fail(const ArchiveError& error, QTextStream& err)
{
    err << error.message << " : " << error.reason << '\n';
    return 1;
}

} // namespace

int archiveCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 3 ||
        (arguments[0] != QLatin1String("export") && arguments[0] != QLatin1String("import"))) {
        err << "Utilisation : helionyx-cli archive export FICHIER.cds ARCHIVE.hnx\n"
               "              helionyx-cli archive import ARCHIVE.hnx DOSSIER\n";
        return 2;
    }
    const QString moduleFolder = AppFolders::forRunningProgram().moduleFolder();
    ArchiveError error;
    if (arguments[0] == QLatin1String("export")) {
        CliUserMessages messages(err);
        const QStringList files = InstallationArchiveFiles(arguments[1], moduleFolder, messages);
        if (!WriteInstallationArchive(arguments[2], files, &error))
            return fail(error, err);
        writeRecord({{QStringLiteral("archive"), QDir::toNativeSeparators(arguments[2])}}, json, out);
        return 0;
    }
    const auto dataFile = UnpackInstallationArchive(arguments[1], arguments[2], moduleFolder, &error);
    if (!dataFile)
        return fail(error, err);
    writeRecord({{QStringLiteral("fichier"), QDir::toNativeSeparators(*dataFile)}}, json, out);
    return 0;
}
