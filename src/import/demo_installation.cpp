#include "import/demo_installation.h"

#include "core/date_time.h"
#include "core/field_catalogue.h"
#include "core/name_value_lines.h"
#include "core/routines.h"
#include "core/text_file.h"
#include "core/user_feedback.h"
#include "import/data_import.h"
#include "import/import_model.h"
#include "import/import_run.h"
#include "import/ready_made_models.h"
#include "physics/clear_sky.h"
#include "physics/installation_editor.h"
#include "physics/module_file.h"
#include "physics/sun_position_table.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace {

// Mean air temperature of each month at Lyon [°C] (climate normals 1991-2020, rounded).
constexpr std::array<double, 12> LyonTemperature{3.9,  5.2,  9.2,  12.3, 16.3, 20.3,
                                                 22.7, 22.3, 18.2, 13.9, 8.3,  4.7};
// Expected production of each month of a 3 kWc south-facing field at 30° near Lyon [kWh].
constexpr std::array<double, 12> LyonProduction{130, 180, 290, 340, 370, 385, 410, 375, 310, 220, 135, 115};

constexpr int ModulesPerString = 12;
constexpr double NominalAcPower = 3000.0;   // [W]
constexpr double WiringLoss = 0.03;         // cables, mismatch and soiling, fraction of the DC power
constexpr double UtcOffsetHours = 1.0;      // the logger keeps standard time, UTC+1, all year
constexpr double RelativeHumidity = 0.7;    // [fraction]
constexpr double InverterStartAltitude = 2; // the inverter runs while the sun is higher [degrees]

// A 60-cell polycrystalline module of 250 W, 1640 mm × 990 mm.
TModuleData demoModuleSheet()
{
    TModuleData sheet;
    sheet.TypeSI = "POLY";
    sheet.NbCell = 60;
    sheet.Puissance = 250.0;
    sheet.U_MPP = 30.1;
    sheet.I_MPP = 8.30;
    sheet.U_CO = 37.2;
    sheet.I_CC = 8.87;
    sheet.T_U_CO_P = -0.34;
    sheet.T_I_CC_P = 0.065;
    sheet.T_P_P = -0.43;
    sheet.T_U_CO = sheet.T_U_CO_P * sheet.U_CO / 100.0;
    sheet.T_I_CC = sheet.T_I_CC_P * sheet.I_CC / 100.0;
    sheet.T_P = sheet.T_P_P * sheet.U_MPP * sheet.I_MPP / 100.0;
    sheet.UMax = 1000.0;
    sheet.NOCT = 45;
    sheet.Longueur = 1640.0;
    sheet.Largeur = 990.0;
    sheet.Epaisseur = 40.0;
    sheet.Poids = 19.0;
    return sheet;
}

TGPSPosition lyonSite()
{
    TGPSPosition site;
    site.Name = "Demo";
    site.Latitude = 45.76;
    site.Longitude = -4.84; // positive west
    site.Altitude = 170;
    site.Inclinaison = 30;
    site.Angstrom = acBleu;
    return site;
}

const std::vector<QString>& demoColumns()
{
    static const std::vector<QString> columns{
        QStringLiteral("DC Tension"),       QStringLiteral("DC Courant"), QStringLiteral("DC Puissance"),
        QStringLiteral("AC Tension"),       QStringLiteral("AC Courant"), QStringLiteral("AC Puissance"),
        QStringLiteral("AC Energie Cumul"), QStringLiteral("Irradiance"), QStringLiteral("Temp Module"),
        QStringLiteral("Temp Ambiante")};
    return columns;
}
enum DemoColumn { dcU, dcI, dcP, acU, acI, acP, acE, irr, tMod, tAmb };

// The weather of a day: how much of the clear-sky irradiance the clouds let through and how it
// varies, and the day's departure from the monthly mean temperature.
struct DayWeather {
    double transmittance;     // mean fraction of the clear-sky irradiance
    double variability;       // amplitude of the changes within the day
    double temperatureOffset; // [K]
};

class WeatherGenerator {
public:
    explicit WeatherGenerator(unsigned seed) : m_random(seed) {}

    // Clear, mixed and overcast days follow one another as a Markov chain.
    DayWeather nextDay(int month)
    {
        const bool summer = month >= 5 && month <= 9;
        const double r = m_uniform(m_random);
        const double stay = 0.6;
        if (r > stay)
            m_state = r < stay + (summer ? 0.25 : 0.15) ? 0 : (r < 0.9 ? 1 : 2);
        const double offset = m_normal(m_random) * 2.5;
        switch (m_state) {
        case 0:
            return {0.97, 0.02, offset + 1.5};
        case 1:
            return {0.65, 0.35, offset};
        default:
            return {0.25, 0.10, offset - 1.5};
        }
    }

    // The fraction of the clear-sky irradiance reaching the modules at the next step: a
    // mean-reverting random walk around the day's transmittance.
    double nextTransmittance(const DayWeather& day)
    {
        m_cloud += 0.3 * (day.transmittance - m_cloud) + day.variability * 0.35 * m_normal(m_random);
        return std::clamp(m_cloud, 0.08, 1.05);
    }

    double noise(double sigma) { return sigma * m_normal(m_random); }

private:
    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
    std::normal_distribution<double> m_normal{0.0, 1.0};
    int m_state = 0;
    double m_cloud = 1.0;
};

// AC power of the inverter for a DC power [W]: constant, linear and quadratic losses, limited to
// its nominal power (about 96 % at mid load, 92 % at a tenth of it).
double inverterOutput(double dcPower)
{
    const double losses = 12.0 + 0.012 * dcPower + 4.0e-6 * dcPower * dcPower;
    return std::clamp(dcPower - losses, 0.0, NominalAcPower);
}

// Air temperature at an hour of the day [°C]: lowest at dawn, highest at 15:00.
double airTemperature(double mean, const DayWeather& day, double hour)
{
    const double amplitude = 2.0 + 5.0 * day.transmittance;
    return mean + day.temperatureOffset + amplitude * std::cos((hour - 15.0) / 24.0 * 2.0 * std::numbers::pi);
}

// Text of a number in the logs: fixed decimals and a decimal comma.
QString logNumber(double value, int decimals)
{
    return QString::number(value, 'f', decimals).replace(u'.', u',');
}

// Text of an instant in the logs, "DD.MM.YYYY hh:mm:ss".
QString logDateTime(TDateTime value)
{
    const DateParts d = DecodeDate(value);
    const TimeParts t = DecodeTime(value);
    return QStringLiteral("%1.%2.%3 %4:%5:%6")
        .arg(d.day, 2, 10, QChar(u'0'))
        .arg(d.month, 2, 10, QChar(u'0'))
        .arg(d.year, 4, 10, QChar(u'0'))
        .arg(t.hour, 2, 10, QChar(u'0'))
        .arg(t.minute, 2, 10, QChar(u'0'))
        .arg(t.second, 2, 10, QChar(u'0'));
}

// The inverter's daily logs, one file per day named "YYYY-MM-DD.csv": a title line, then one
// line per record with the columns of demoColumns() after the date.
class LogWriter {
public:
    explicit LogWriter(const QString& folder) : m_folder(folder) {}

    void startDay(TDateTime day)
    {
        const DateParts d = DecodeDate(day);
        m_fileName = QStringLiteral("%1-%2-%3.csv")
                         .arg(d.year, 4, 10, QChar(u'0'))
                         .arg(d.month, 2, 10, QChar(u'0'))
                         .arg(d.day, 2, 10, QChar(u'0'));
        m_lines = {QStringLiteral("Date;Upv;Ipv;Ppv;Uac;Iac;Pac;E-Total;Ir;TmpMod;TmpAmb")};
    }

    // Adds a record; `values` in the order of demoColumns(), the AC energy being the
    // inverter's counter since its start [kWh].
    void add(TDateTime date, const std::array<double, 10>& values)
    {
        static constexpr std::array<int, 10> decimals{2, 3, 2, 1, 3, 2, 3, 1, 2, 2};
        QStringList cells{logDateTime(date)};
        for (std::size_t c = 0; c < values.size(); ++c)
            cells << logNumber(values[c], decimals[c]);
        m_lines << cells.join(u';');
        ++m_records;
    }

    // Writes the day's file when it holds records; false, with the reason, when it cannot.
    bool endDay(QString* error)
    {
        if (m_lines.size() < 2)
            return true;
        return writeTextLines(QDir(m_folder).filePath(m_fileName), m_lines, error);
    }

    long long records() const { return m_records; }

private:
    QString m_folder;
    QString m_fileName;
    QStringList m_lines;
    long long m_records = 0;
};

bool generateLogs(const DemoInstallationOptions& options, TModule& module, LogWriter& writer, QString* error)
{
    const TGPSPosition site = lyonSite();
    const std::vector<int> strings{ModulesPerString};
    const int steps = 86400 / options.stepSeconds;
    WeatherGenerator weather(options.seed);
    std::vector<double> times(static_cast<std::size_t>(steps));
    std::vector<double> altitudes(times.size());
    std::vector<double> azimuths(times.size());
    const double firstDay = *TryEncodeDate(options.year, 1, 1);
    double energy = 0.0; // [kWh] since the inverter's start
    for (int d = 0; d < options.days; ++d) {
        const double day = firstDay + d;
        const int month = DecodeDate(day).month;
        const DayWeather today = weather.nextDay(month);
        if (options.maxRecords > 0 && writer.records() >= options.maxRecords)
            break;
        for (int s = 0; s < steps; ++s)
            times[static_cast<std::size_t>(s)] =
                day + s * options.stepSeconds / SecondsPerDay - UtcOffsetHours / 24.0;
        FillSunPositions(site, times, altitudes, azimuths);
        writer.startDay(day);
        for (std::size_t s = 0; s < times.size(); ++s) {
            if (altitudes[s] < InverterStartAltitude)
                continue;
            if (options.maxRecords > 0 && writer.records() >= options.maxRecords)
                break;
            const double hour = (times[s] - day) * 24.0 + UtcOffsetHours;
            const double air =
                airTemperature(LyonTemperature[static_cast<std::size_t>(month - 1)], today, hour);
            const double clear =
                ClearSkyPlaneIrradiance(site, RelativeHumidity, air, times[s], {altitudes[s], azimuths[s]});
            const double g = clear * weather.nextTransmittance(today); // [W/m²]
            const double cell = ModuleTemperatureFromAir(g, air, module.Data().NOCT) + weather.noise(0.3);
            double u = 0.0, i = 0.0, p = 0.0;
            module.GetmppPoint(strings, g, cell, u, i, p);
            i *= 1.0 - WiringLoss;
            const double uDC = std::max(u * (1.0 + weather.noise(0.003)), 0.0);
            const double iDC = std::max(i * (1.0 + weather.noise(0.005)), 0.0);
            const double pAC = inverterOutput(uDC * iDC);
            const double uAC = 230.0 + weather.noise(1.5);
            energy += pAC * options.stepSeconds / 3600.0 / 1000.0;
            const double date = day + std::round(hour * 3600.0) / SecondsPerDay;
            writer.add(date,
                       {uDC, iDC, uDC * iDC, uAC, pAC / uAC, pAC, energy,
                        std::max(g * (1.0 + weather.noise(0.015)), 0.0), cell, air + weather.noise(0.2)});
        }
        if (!writer.endDay(error))
            return false;
    }
    return true;
}

class ErrorText : public UserMessages {
public:
    void showMessage(const QString& text) override { error = text; }
    bool askYesNo(const QString&) override { return false; }
    QString error;
};

// The section ";Données installation" of the demonstration: the site, the string, the
// inverter and the expected production of each month.
void fillInstallation(TInstallationFields& f, const QString& moduleFile)
{
    const TGPSPosition site = lyonSite();
    f.longitude = DegreeToDMS(site.Longitude);
    f.eastWest = TInstallationFields::East;
    f.latitude = DegreeToDMS(site.Latitude);
    f.northSouth = TInstallationFields::North;
    f.altitude = site.Altitude;
    f.orientation = site.Orientation;
    f.inclinaison = site.Inclinaison;
    f.moduleFile = moduleFile;
    f.nbString = 1;
    f.nbModule = ModulesPerString;
    f.puissance = QStringLiteral("3");
    for (std::size_t m = 0; m < 12; ++m) {
        f.production[m] = formatNumber(LyonProduction[m], 0);
        f.temperature[m] = formatNumber(LyonTemperature[m], 1);
    }
    f.rendementOnduleur = 96.0;
    f.pNominalOnduleur = 3.0;
    f.nomOnduleur = QStringLiteral("SMA / SB 3000TL");
    f.commentaire = {QStringLiteral("Installation de démonstration : 12 modules de 250 W plein sud à 30°,"),
                     QStringLiteral("relevés simulés toutes les cinq minutes.")};
}

// The mapping lines of the measured columns: those of demoColumns() from B on (the date is in A).
// The import derives from them the interval AC energy, the daily irradiation and DC energies.
QStringList demoMappingLines()
{
    QStringList lines;
    const std::vector<QString>& columns = demoColumns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (const TFieldDescription& description : FieldDescriptions) {
            if (catalogueText(description.FieldName) == columns[c])
                lines << catalogueText(description.Nom) + u'=' + QChar(static_cast<char16_t>(u'B' + c));
        }
    }
    return lines;
}

// The import settings of the daily logs written by LogWriter.
void fillImportSettings(TImportSettings& s, const QString& logFolder, const QString& dataFile,
                        int stepSeconds)
{
    s = TextLogSettings(otSMA_WB, 1, QStringLiteral("DD.MM.YYYY hh:mm:ss"), stepSeconds);
    s.DirData = logFolder;
    s.DataFileName = dataFile;
    s.MappingLines << demoMappingLines();
}

// Writes the import model `modelFile` of the logs in `logFolder` and imports them into
// `dataFile`, which the import replaces along with its configuration.
bool importLogs(const QString& modelFile, const QString& logFolder, const QString& dataFile,
                const QString& moduleFolder, const QString& moduleFile, int stepSeconds, QString* error)
{
    ErrorText messages;
    TInstallationEditor editor(moduleFolder, messages);
    TImportModel model(editor, messages);
    fillInstallation(editor.Fields(), moduleFile);
    fillImportSettings(model.Settings(), logFolder, dataFile, stepSeconds);
    model.SetFileName(modelFile);
    QFile::remove(SiblingFile(dataFile, QStringLiteral(".conf")));
    bool ok = model.SaveMapping();
    try {
        if (ok) {
            const TImportSummary summary = RunImport(modelFile, model, messages, nullptr, false, ok);
            ok = ok && summary.rowsWritten > 0 && !summary.fileErrors && summary.modelSaved;
        }
    }
    catch (const std::runtime_error& failure) {
        messages.error = QString::fromUtf8(failure.what());
        ok = false;
    }
    if (!ok && error)
        *error = messages.error.isEmpty()
                     ? QStringLiteral("L'importation des relevés de démonstration a échoué")
                     : messages.error;
    return ok;
}

} // namespace

QString WriteDemoInstallation(const QString& dataFolder, const QString& moduleFolder,
                              const QString& importFolder, const DemoInstallationOptions& options,
                              QString* error)
{
    const QString logFolder = QDir(importFolder).filePath(DemoInstallationName);
    QDir(logFolder).removeRecursively();
    if (!QDir().mkpath(dataFolder) || !QDir().mkpath(moduleFolder) || !QDir().mkpath(logFolder)) {
        if (error)
            *error = QStringLiteral("Impossible de créer les dossiers %1, %2 et %3")
                         .arg(dataFolder, moduleFolder, logFolder);
        return {};
    }
    TModule module;
    module.SetData(demoModuleSheet());
    const QString moduleFile = QDir(moduleFolder).filePath(DemoModuleFileName);
    if (!module.Initialize()) {
        if (error)
            *error = QStringLiteral("Le modèle du module de démonstration n'a pas pu être identifié");
        return {};
    }
    if (!SaveToFile(module, moduleFile, false, error))
        return {};
    LogWriter writer(logFolder);
    if (!generateLogs(options, module, writer, error))
        return {};
    const QString dataFile = QDir(dataFolder).filePath(DemoInstallationName + QStringLiteral(".cds"));
    const QString modelFile = QDir(importFolder).filePath(DemoInstallationName + QStringLiteral(".imp"));
    if (!importLogs(modelFile, logFolder, dataFile, moduleFolder, moduleFile, options.stepSeconds, error))
        return {};
    QFile::remove(SiblingFile(dataFile, QStringLiteral(".max")));
    return dataFile;
}
