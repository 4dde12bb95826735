#pragma once

// Where the program keeps its files. The data root holds the folders "Data", "Export",
// "Import", "Module", "Solarlog" and "Tmp". It is $HELIONYX_HOME when set; else the
// program's own folder when that holds a writable "Data" folder (a portable install);
// else the user's data folder (~/.local/share/Helionyx). Read-only resources ("Aide",
// "Template.kml") lie beside the program, or in share/helionyx when the program is installed
// in a "bin" folder (/usr/bin/helionyx finds them in /usr/share/helionyx).

#include <QString>

class AppFolders {
public:
    // Folders as seen from a program whose file lies in `programFolder`.
    explicit AppFolders(const QString& programFolder);
    // Folders of the running program (needs a Qt application object).
    static AppFolders forRunningProgram();

    bool isPortable() const { return m_portable; }
    const QString& programFolder() const { return m_programFolder; }
    const QString& dataRoot() const { return m_dataRoot; }

    QString dataFolder() const { return subFolder(QStringLiteral("Data")); }
    QString exportFolder() const { return subFolder(QStringLiteral("Export")); }
    QString importFolder() const { return subFolder(QStringLiteral("Import")); }
    QString moduleFolder() const { return subFolder(QStringLiteral("Module")); }
    QString solarlogFolder() const { return subFolder(QStringLiteral("Solarlog")); }
    QString tmpFolder() const { return subFolder(QStringLiteral("Tmp")); }

    // The folder of the read-only resources: "../share/helionyx" from a program in a "bin"
    // folder, else the program's own folder.
    QString resourceFolder() const;
    // A read-only resource, such as "Aide/Aide.pdf".
    QString resource(const QString& relativePath) const;

    // The settings file "Helionyx.ini": in the data root of a portable install or one
    // chosen by $HELIONYX_HOME, else in the user's configuration folder.
    QString settingsFile() const;

    // Creates the data root and its folders; false when one cannot be made.
    bool createFolders() const;

private:
    QString subFolder(const QString& name) const;

    QString m_programFolder;
    QString m_dataRoot;
    bool m_portable = false;
    bool m_fromEnvironment = false;
};
