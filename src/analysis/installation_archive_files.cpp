/*
 * Gathers the paths to archive for one installation: the data file, its ".conf" sibling, the
 * ".max" cache only when it exists on disk, and the module file. The second overload first loads
 * the configuration into a fresh record, then hands it to the first.
 */
#include "analysis/installation_archive_files.h"

#include "analysis/installation_dataset.h"
#include "physics/installation_data.h"

#include <QFileInfo>

QStringList InstallationArchiveFiles(const QString& aDataFile, const TInstallationData& aInstallation)
{
    QStringList files{aDataFile, SiblingFile(aDataFile, QStringLiteral(".conf"))};
    // The maxima are a cache that opening the installation builds again: an installation not
    // opened yet has none.
    const QString maxima = SiblingFile(aDataFile, QStringLiteral(".max"));
    if (QFileInfo::exists(maxima))
        files.append(maxima);
    files.append(aInstallation.ModuleFile());
    return files;
}

QStringList InstallationArchiveFiles(const QString& aDataFile, const QString& moduleFolder,
                                     UserMessages& messages)
{
    // This record is local, so the module file path is read from it before the function returns.
    TInstallationData installation(moduleFolder, messages);
    installation.LoadInstallation(SiblingFile(aDataFile, QStringLiteral(".conf")));
    return InstallationArchiveFiles(aDataFile, installation);
}
