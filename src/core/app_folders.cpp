#include "core/app_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString ApplicationName = QStringLiteral("Helionyx");

QString userFolder(QStandardPaths::StandardLocation location)
{
    return QDir(QStandardPaths::writableLocation(location)).filePath(ApplicationName);
}

} // namespace

AppFolders::AppFolders(const QString& programFolder) : m_programFolder(QDir::cleanPath(programFolder))
{
    const QString home = qEnvironmentVariable("HELIONYX_HOME");
    const QFileInfo portableData(QDir(m_programFolder).filePath(QStringLiteral("Data")));
    if (!home.isEmpty()) {
        m_dataRoot = QDir::cleanPath(home);
        m_fromEnvironment = true;
    }
    else if (portableData.isDir() && portableData.isWritable()) {
        m_dataRoot = m_programFolder;
        m_portable = true;
    }
    else
        m_dataRoot = userFolder(QStandardPaths::GenericDataLocation);
}

AppFolders AppFolders::forRunningProgram()
{
    return AppFolders(QCoreApplication::applicationDirPath());
}

QString AppFolders::resourceFolder() const
{
    if (QFileInfo(m_programFolder).fileName() == QStringLiteral("bin"))
        return QDir::cleanPath(QDir(m_programFolder).filePath(QStringLiteral("../share/helionyx")));
    return m_programFolder;
}

QString AppFolders::resource(const QString& relativePath) const
{
    return QDir(resourceFolder()).filePath(relativePath);
}

QString AppFolders::settingsFile() const
{
    const QString folder =
        (m_portable || m_fromEnvironment) ? m_dataRoot : userFolder(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(QStringLiteral("Helionyx.ini"));
}

bool AppFolders::createFolders() const
{
    for (const QString& folder :
         {dataFolder(), exportFolder(), importFolder(), moduleFolder(), solarlogFolder(), tmpFolder()}) {
        if (!QDir().mkpath(folder))
            return false;
    }
    return true;
}

QString AppFolders::subFolder(const QString& name) const
{
    return QDir(m_dataRoot).filePath(name);
}
