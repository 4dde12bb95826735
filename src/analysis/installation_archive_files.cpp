#include "analysis/installation_archive_files.h"

#include "analysis/installation_dataset.h"
#include "physics/installation_data.h"

QStringList InstallationArchiveFiles(const QString& aDataFile, const TInstallationData& aInstallation)
{
    return {aDataFile, SiblingFile(aDataFile, QStringLiteral(".conf")),
            SiblingFile(aDataFile, QStringLiteral(".max")), aInstallation.ModuleFile()};
}

QStringList InstallationArchiveFiles(const QString& aDataFile, const QString& moduleFolder,
                                     UserMessages& messages)
{
    TInstallationData installation(moduleFolder, messages);
    installation.LoadInstallation(SiblingFile(aDataFile, QStringLiteral(".conf")));
    return InstallationArchiveFiles(aDataFile, installation);
}
