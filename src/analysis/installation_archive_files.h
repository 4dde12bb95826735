#pragma once

// The files an installation archive holds for one installation, in their stored order: the
// data file, its configuration (".conf"), its cache of daily maxima (".max") when it has been
// built and the module file its configuration names.

#include <QString>
#include <QStringList>

class TInstallationData;
class UserMessages;

// The files of the installation of `aDataFile` described by `aInstallation`. The module
// file is empty when the configuration names none that can be found; writing the archive then
// fails.
QStringList InstallationArchiveFiles(const QString& aDataFile, const TInstallationData& aInstallation);

// The same, reading the configuration beside `aDataFile`; module files are looked for again in
// `moduleFolder`, and a module file that cannot be read is reported through `messages`.
QStringList InstallationArchiveFiles(const QString& aDataFile, const QString& moduleFolder,
                                     UserMessages& messages);
