#include "cli/cli_commands.h"
#include "cli/cli_output.h"

#include "core/app_folders.h"

#include <QDir>

int foldersCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    if (!arguments.isEmpty()) {
        err << "La commande folders ne prend pas d'argument.\n";
        return 2;
    }
    const AppFolders folders = AppFolders::forRunningProgram();
    writeRecord({{QStringLiteral("donnees"), QDir::toNativeSeparators(folders.dataRoot())},
                 {QStringLiteral("ressources"), QDir::toNativeSeparators(folders.resourceFolder())},
                 {QStringLiteral("parametres"), QDir::toNativeSeparators(folders.settingsFile())}},
                json, out);
    return 0;
}
