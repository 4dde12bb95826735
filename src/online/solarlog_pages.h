#pragma once

// The JavaScript pages that a Solarlog data logger publishes, read as data (never run):
// the configuration page "base_vars.js", the minute files "minYYMMDD.js" (one record per
// line, newest first), the daily totals "days_hist.js" and the portal's map lists
// "anlagen_N.js". Also the layout of the day files written from the minute files.

#include "import/file_loader.h" // ColumnLetters

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

// Raised when a page does not have the layout it should. The message is French.
class SolarlogError : public std::runtime_error {
public:
    explicit SolarlogError(const QString& message);
    QString message() const;
};

// Splits `text` at `separator`; `toggle` switches a protected state in which the separator
// does not split. The toggle character stays in the parts.
QStringList SplitProtected(const QString& text, QChar separator, QChar toggle);

// One device of the logger's device list, as a line "name=P:power,S:strings" or
// "name=P:power,S:strings,O:o,T:t".
struct TSolarlogDevice {
    QString line;

    // Number of strings (MPP trackers): the digit after "S:"; 0 when there is none.
    int Strings() const;
    // Installed power [W]: the text between "P:" and ",S:".
    QString Power() const;
    // Whether the device reports its inverter temperature, for a logger of type `loggerType`
    // whose installation records temperatures when `temperature` is set.
    bool ReportsTemperature(const QString& loggerType, bool temperature) const;
    // Columns of the device's block in a day file: P_AC, the DC powers, E_AC, the DC voltages,
    // then the temperature when reported. 0 for a device of more than three strings.
    int ColumnCount(const QString& loggerType, bool temperature) const;
};

// The installation's configuration read from "base_vars.js".
struct TSolarlogConfig {
    QString SLTyp;       // logger type
    QString Lieu;        // location
    int Puissance = 0;   // installed power [W]
    int Production = 0;  // expected yearly yield [kWh/kWc]
    QString ProdMensuel; // twelve monthly shares of the yearly yield [%], comma-separated
    QString Situation;   // orientation
    QString Date;        // date of commissioning
    QString Module;      // module type
    QString Onduleur;    // inverter type
    int Intervalle = 0;  // recording interval [s]
    bool Temperature = false;
    QStringList Devices; // device lines in the logger's order, sensor box included
    int SensorPos = -1;  // position of the sensor box in Devices, -1 without one

    bool Sensor() const { return SensorPos >= 0; }
    // Inverters, the sensor box not counted.
    int NbOnduleur() const { return static_cast<int>(Devices.size()) - (Sensor() ? 1 : 0); }
};

// Reads "base_vars.js". Raises SolarlogError when the device count or a device entry is
// missing or malformed, or a number entry is no number.
TSolarlogConfig ParseBaseVars(const QStringList& lines);

// The first line of every day file: "Date" then each device's columns in list order. Devices
// of more than three strings add nothing and are listed in `tooManyStrings`.
QString SolarlogTitleLine(const QStringList& devices, int sensorPos, const QString& loggerType,
                          bool temperature, QStringList* tooManyStrings = nullptr);

// Number of fields of a day file line under `titleLine`.
int SolarlogFieldCount(const QString& titleLine);

// Whether an answer is a minute file: its first line holds "m[mi++]".
bool IsMinuteFile(const QStringList& lines);

// The readable records of a minute file.
struct TSolarlogDayRecords {
    QStringList records; // day file lines, oldest first, each "date;field;..."
    int fieldCount = 0;  // fields of each record
    int skipped = 0;     // lines left out: no record, or another number of fields
};

// The records of a minute file that have `fieldCount` fields (with `fieldCount` 0, the number
// of fields most records have), as day file lines in time order; the other lines are counted.
TSolarlogDayRecords MinuteRecordsInTimeOrder(const QStringList& lines, int fieldCount);

// A title line for records of `fieldCount` fields whose layout is unknown: "Date" then the
// column letters B, C, ...
QString LetterTitleLine(int fieldCount);

// One day of "days_hist.js": the day and each device's energy of the day [Wh].
struct TSolarlogDailyTotal {
    QDate day;
    std::vector<double> energiesWh;
};

// Reads the daily totals "da[dx++]="DD.MM.YY|E;Pmax|E;Pmax"". Raises SolarlogError on a line
// that is no such record.
std::vector<TSolarlogDailyTotal> ParseDailyTotals(const QStringList& lines);

// One installation of a portal map list: its site address (without scheme), name and postal code.
struct TSolarlogListEntry {
    QString url;
    QString name;
    QString code;
};

// Reads one line of a map list; false when it has fewer than four parts.
bool ParseListLine(const QString& line, TSolarlogListEntry& entry);

// Whether a name can name an installation's folder and files: not empty, not "." or "..", no
// folder separator, drive mark or control character.
bool IsSafeInstallationName(const QString& name);
