#pragma once

// A temporary program folder for the tests of the main window and its pages: the folders
// "Data", "Module" and "Export" (so that it counts as a portable install, settings included),
// installation data files written from rows of values, their configuration files and a module
// file.

#include "core/app_folders.h"
#include "core/date_time.h"
#include "core/text_file.h"
#include "import/demo_installation.h"
#include "installation_records.h"
#include "physics/module.h"
#include "physics/module_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <optional>
#include <vector>

// One record: its time and the values of the measured columns (empty: no value).
class InstallationFiles {
public:
    InstallationFiles()
    {
        for (const char* folder : {"Data", "Module", "Export"})
            QDir(m_root.path()).mkpath(QString::fromLatin1(folder));
    }

    AppFolders folders() const { return AppFolders(m_root.path()); }
    QString path(const QString& name) const { return m_root.filePath(name); }
    QString dataFile(const QString& baseName) const
    {
        return path(QStringLiteral("Data/%1.cds").arg(baseName));
    }

    // Writes the demonstration installation (data, configuration, module and import model) into
    // this program folder; its data file, or an empty text (and `error`) when it failed.
    QString writeDemo(const DemoInstallationOptions& options, QString* error = nullptr) const
    {
        const AppFolders f = folders();
        return WriteDemoInstallation(f.dataFolder(), f.moduleFolder(), f.importFolder(), options, error);
    }

    // Writes the data file `baseName`.cds of "ID", "Date" and the double columns `columns`.
    QString writeData(const QString& baseName, const QStringList& columns,
                      const std::vector<Record>& records) const
    {
        const QString file = dataFile(baseName);
        writeRecordTable(file, columns, records);
        return file;
    }

    // Hourly records from 6 h to 18 h of `days` days from `first`: "AC Puissance" an arch of
    // 2000 W at noon, "DC Tension" 300 V, "DC Courant" power / 300, "Irradiance" an arch of
    // 900 W/m², "Temp Module" 40 °C.
    static std::vector<Record> sunnyDays(TDateTime first, int days)
    {
        std::vector<Record> records;
        for (int day = 0; day < days; ++day) {
            for (int hour = 6; hour <= 18; ++hour) {
                const double arch = std::sin((hour - 6) / 12.0 * M_PI);
                records.push_back({first + day + hour / 24.0,
                                   {2000.0 * arch, 300.0, 2000.0 * arch / 300.0, 900.0 * arch, 40.0}});
            }
        }
        return records;
    }
    static QStringList sunnyColumns()
    {
        return {QStringLiteral("AC Puissance"), QStringLiteral("DC Tension"), QStringLiteral("DC Courant"),
                QStringLiteral("Irradiance"), QStringLiteral("Temp Module")};
    }
    QString writeSunny(const QString& baseName, TDateTime first, int days) const
    {
        return writeData(baseName, sunnyColumns(), sunnyDays(first, days));
    }

    // The 60-cell 250 W module of 1640 mm × 990 mm (NOCT 45 °C, −0.43 %/K) as a module file.
    QString writeModule() const
    {
        const TModuleData sheet = poly250Datasheet();
        TModule module;
        module.SetData(sheet);
        const QString file = path(QStringLiteral("Module/poly250.mpv"));
        SaveToFile(module, file, false);
        return file;
    }

    // A configuration at Lyon, south, 30°, with `moduleFile` in one string of 12 modules, an
    // installed power of `power` kWc, `mpp` MPP trackers, a time step of `step` seconds, and
    // `extra` lines after the first 43.
    void writeConf(const QString& dataFile, const QString& moduleFile, double power, int mpp, int step,
                   const QStringList& extra = {}) const
    {
        QStringList lines{QStringLiteral("Data_UpToDate=FALSE"),
                          QStringLiteral("Longitude=-4,84"),
                          QStringLiteral("Latitude=45,76"),
                          QStringLiteral("Altitude=170"),
                          QStringLiteral("Orientation=0"),
                          QStringLiteral("Inclinaison=30"),
                          QStringLiteral("BDPV_User_Id="),
                          QStringLiteral("ModuleFile=") + moduleFile,
                          QStringLiteral("String=1"),
                          QStringLiteral("NbModules=12"),
                          QStringLiteral("Puissance=%1").arg(power),
                          QStringLiteral("NbMPP=%1").arg(mpp),
                          QStringLiteral("NbPhase=1"),
                          QStringLiteral("DataTimeStep=%1").arg(step),
                          QStringLiteral("Onduleur_Rendement=96"),
                          QStringLiteral("Onduleur_P_Nominal=3"),
                          QStringLiteral("Onduleur_Nom=Onduleur"),
                          QStringLiteral("Solarlog_Nom=")};
        for (int month = 1; month <= 12; ++month)
            lines.append(QStringLiteral("PRODUCTION_%1=300").arg(month, 2, 10, QChar(u'0')));
        for (int month = 1; month <= 12; ++month)
            lines.append(QStringLiteral("TEMPERATURE_%1=%2").arg(month, 2, 10, QChar(u'0')).arg(3 + month));
        lines.append(QStringLiteral("COMMENTAIRE="));
        lines += extra;
        writeTextLines(QFileInfo(dataFile).path() + u'/' + QFileInfo(dataFile).completeBaseName() +
                           QStringLiteral(".conf"),
                       lines);
    }

    // Writes the settings file with `lines` (INI text).
    void writeSettings(const QString& text) const
    {
        QFile file(folders().settingsFile());
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
    }

private:
    QTemporaryDir m_root;
};
