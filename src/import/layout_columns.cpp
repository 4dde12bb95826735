/*
 * Guesses, from a sample of logs, which columns hold power, energy, DC quantities, temperatures
 * and irradiance. From those guesses it fills a TColumnLayout's mapping lines and unit and energy
 * settings, and adds a decision with value, reason and confidence for each guess. A meter log with
 * separate date parts takes its own path. Other logs are split into devices, either from the
 * record shape of a data logger's quoted lines or from titles that repeat, and each column gets a
 * role from its title or unit. The lead device's energy columns are classified by how their values
 * move over time, and its units are read from the header or inferred from the values. Every device
 * then gets mapping lines following the lead's choice.
 */
#include "import/layout_columns.h"

#include "core/float_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

// Also the threshold that makes a log daily: a time step of at least this many seconds.
constexpr int SecondsPerDay = 86400;
// DC inputs numbered above this are left out of the mapping.
constexpr int MaxTrackers = 3;
// At most this many meter counters are mapped.
constexpr int MaxMeterCounters = 5;

// What a column holds; None for a column that no rule recognises.
enum class Role {
    None,
    AcPower,
    DcPower,
    Energy,
    DcVoltage,
    DcCurrent,
    TempInverter,
    TempModule,
    Irradiance
};

struct ColumnRole {
    Role role = Role::None;
    int tracker = 0;        // DC input from 1; 0: the only one
    bool dayHint = false;   // the title names a day's energy
    bool totalHint = false; // the title names a lifetime counter
};

// A title without its unit, in lower case, with blanks for "_", "-", "." and ":".
QString NormalTitle(const QString& aTitle)
{
    // The unit is any text in round or square brackets. Example: "AC_Power [W]" gives "ac power";
    // "/" also becomes a blank.
    static const QRegularExpression unit(QStringLiteral("[\\(\\[][^\\)\\]]*[\\)\\]]"));
    static const QRegularExpression punctuation(QStringLiteral("[_\\-.:/]"));
    QString t = aTitle.toLower();
    t.remove(unit);
    t.replace(punctuation, QStringLiteral(" "));
    return t.simplified();
}

ColumnRole RoleOfTitle(const QString& aTitle)
{
    // The tests run in order: DC patterns come before the AC one, and energy before temperature.
    // Example: "PV2 Voltage" normalises to "pv2 voltage", which matches the second DC voltage form
    // with "2", so tracker 2.
    static const QRegularExpression dcVoltage(QStringLiteral(
        "^(?:[uv] ?(?:dc|pv|string) ?(\\d?)|(?:dc|pv) ?(\\d?) ?(?:voltage|spannung|tension))$"));
    static const QRegularExpression dcCurrent(
        QStringLiteral("^(?:[ia] ?(?:dc|pv|string) ?(\\d?)|(?:dc|pv) ?(\\d?) ?(?:current|strom|courant))$"));
    static const QRegularExpression dcPower(
        QStringLiteral("^(?:p ?(?:dc|pv) ?(\\d?)|(?:dc|pv) ?(\\d?) ?(?:power|leistung|puissance))$"));
    static const QRegularExpression acPower(QStringLiteral(
        "^(?:p ?ac|ac ?power|power|leistung|puissance|puissance ac|ac puissance|output power|pac)$"));
    static const QRegularExpression energy(QStringLiteral(
        "yield|ertrag|energ|kwh|^e ?total|^e ?day|^e ?today|^e ?jour|index|produc|zählerstand|compteur"));
    static const QRegularExpression day(QStringLiteral("day|tag|jour|today|daily|heute"));
    static const QRegularExpression total(
        QStringLiteral("total|gesamt|lifetime|index|cumul|zähler|compteur"));
    static const QRegularExpression tempModule(
        QStringLiteral("^(?:t ?mod|temp(?:erature)? ?mod(?:ule)?|module temp.*)$"));
    static const QRegularExpression tempInverter(
        QStringLiteral("^(?:t ?wr|t ?inv|temp|t|temperature|température|temp onduleur|inverter temp.*)$"));
    static const QRegularExpression irradiance(
        QStringLiteral("^(?:g|irradiance|einstrahlung|rayonnement|ensoleillement)$"));
    const QString t = NormalTitle(aTitle);
    // Only one alternative captures; the other group is empty and reads as 0, so the maximum is
    // the digit found, or 0 without one.
    const auto tracker = [](const QRegularExpressionMatch& m) {
        return std::max(m.captured(1).toInt(), m.captured(2).toInt());
    };
    if (const QRegularExpressionMatch m = dcVoltage.match(t); m.hasMatch())
        return {Role::DcVoltage, tracker(m)};
    if (const QRegularExpressionMatch m = dcCurrent.match(t); m.hasMatch())
        return {Role::DcCurrent, tracker(m)};
    if (const QRegularExpressionMatch m = dcPower.match(t); m.hasMatch())
        return {Role::DcPower, tracker(m)};
    if (acPower.match(t).hasMatch())
        return {Role::AcPower};
    // The raw title is checked too because NormalTitle drops bracketed units. Example: "E (kWh)"
    // normalises to "e", which no pattern names, yet it is still energy.
    if (energy.match(t).hasMatch() || aTitle.contains(QStringLiteral("kWh"), Qt::CaseInsensitive))
        return {Role::Energy, 0, day.match(t).hasMatch(), total.match(t).hasMatch()};
    if (tempModule.match(t).hasMatch())
        return {Role::TempModule};
    if (tempInverter.match(t).hasMatch())
        return {Role::TempInverter};
    if (irradiance.match(t).hasMatch())
        return {Role::Irradiance};
    return {};
}

QString UnitOf(const QString& aText);

// The role of a column from its title, else from its unit alone (a log whose header gives units
// but no titles).
ColumnRole RoleOf(const QString& aTitle, const QString& aUnit)
{
    const ColumnRole role = RoleOfTitle(aTitle);
    if (role.role != Role::None)
        return role;
    const QString unit = UnitOf(aUnit);
    // "kWh" or "Wh" mean energy; "kW" or "W" mean AC power.
    if (unit.endsWith(u'h'))
        return {Role::Energy};
    return unit.isEmpty() ? ColumnRole{} : ColumnRole{Role::AcPower};
}

// The unit that a unit cell or a title gives: "kWh", "Wh", "kW", "W", or empty.
QString UnitOf(const QString& aText)
{
    // The unit must stand alone, bounded by the start or end, a blank, a bracket or "/". So "Power
    // (kW)" gives "kW", while "kWhs" gives nothing. Case is ignored, and the spelling is
    // normalised below.
    static const QRegularExpression unit(QStringLiteral("(?:^|[\\s\\(\\[/])(kWh|Wh|kW|W)(?:$|[\\s\\)\\]])"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = unit.match(aText.trimmed());
    if (!m.hasMatch())
        return {};
    const QString u = m.captured(1).toLower();
    return u == u"kwh"  ? QStringLiteral("kWh")
           : u == u"wh" ? QStringLiteral("Wh")
           : u == u"kw" ? QStringLiteral("kW")
                        : QStringLiteral("W");
}

bool IsUnitCell(const QString& aCell)
{
    // The whole cell must be one unit, optionally in square brackets, such as "[kWh]", "°C" or
    // "W/m2".
    static const QRegularExpression unit(
        QStringLiteral("^\\s*\\[?(k?wh|k?w|m?a|v|°c|hz|%|w/m²|w/m2|kvar|va)\\]?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return unit.match(aCell).hasMatch();
}

// The header line of the first log that names the most quantities (the title line), and the one
// made of units.
struct HeaderLines {
    // -1 when no line qualifies.
    int titles = -1;
    int units = -1;
};

HeaderLines FindHeaderLines(const TSampleFile& aFile, int aHeaderLines)
{
    // Only the first aHeaderLines lines are scanned.
    HeaderLines found;
    int bestTitles = 0, bestUnits = 0;
    for (int i = 0; i < aHeaderLines && i < int(aFile.lines.size()); ++i) {
        int titles = 0, units = 0;
        for (const QString& cell : aFile.lines[std::size_t(i)].cells) {
            const bool unit = IsUnitCell(cell);
            // A cell that is a unit never counts as a title.
            titles += !unit && RoleOfTitle(cell).role != Role::None ? 1 : 0;
            units += unit ? 1 : 0;
        }
        if (titles >= bestTitles && titles > 0) {
            bestTitles = titles;
            found.titles = i;
        }
        if (units > bestUnits) {
            bestUnits = units;
            found.units = i;
        }
    }
    return found;
}

// A device's columns: their numbers (from 0) and roles.
struct DeviceColumns {
    QString name;
    std::vector<std::pair<int, ColumnRole>> columns;
};

// The column groups of a data logger's records: date|values of device 1|values of device 2...
// Within a group: AC power, the DC power of each input, the day's energy, the DC voltage of each
// input, then the temperature when the count is odd.
std::vector<DeviceColumns> ScriptDevices(const TSampleFile& aFile, bool aDaily, QString& aReason)
{
    // Greedy: the text between a line's first and last double quote.
    static const QRegularExpression record(QStringLiteral("\"(.*)\""));
    std::vector<DeviceColumns> devices;
    for (const QString& raw : aFile.rawLines) {
        const QRegularExpressionMatch m = record.match(raw);
        if (!m.hasMatch())
            continue;
        // The first "|" group is the date and is dropped.
        const QStringList groups = m.captured(1).split(u'|').mid(1);
        // Column 0 is the date, so values start at column 1.
        int column = 1;
        QStringList shapes;
        for (const QString& group : groups) {
            const int n = int(group.split(u';').size());
            DeviceColumns& d = devices.emplace_back();
            d.name = QStringLiteral("appareil %1").arg(devices.size());
            if (aDaily) {
                d.columns.push_back({column, {Role::Energy, 0, true, false}});
                shapes << QStringLiteral("%1 valeurs").arg(n);
            }
            else {
                // Example: a group of 6 values at column c has (6 - 2) / 2 = 2 inputs. AC power is
                // at c, DC power at c+1 and c+2, the energy at c+3, and DC voltage at c+4 and c+5.
                // With 7 values the seventh gets no entry.
                const int inputs = std::max(1, (n - 2) / 2);
                d.columns.push_back({column, {Role::AcPower}});
                for (int k = 1; k <= inputs; ++k) {
                    // Tracker 0 when the device has a single input.
                    d.columns.push_back({column + k, {Role::DcPower, inputs > 1 ? k : 0}});
                    d.columns.push_back({column + 1 + inputs + k, {Role::DcVoltage, inputs > 1 ? k : 0}});
                }
                d.columns.push_back({column + 1 + inputs, {Role::Energy, 0, true, false}});
                shapes << QStringLiteral("%1 valeurs : %2 entrée(s)").arg(n).arg(inputs);
            }
            column += n;
        }
        aReason =
            QStringLiteral("enregistreur, forme des relevés : %1").arg(shapes.join(QStringLiteral(" | ")));
        // Only the first quoted line decides the shape.
        break;
    }
    return devices;
}

// The devices of a titled log: one, or several when the titles repeat (with their names from a
// header line that repeats each name over its device's columns).
std::vector<DeviceColumns> TitledDevices(const TSampleFile& aFile, const TDateLayout& aDates,
                                         const HeaderLines& aHeader, QString& aReason)
{
    // A missing header line gives an empty list, and value() gives empty text for any column
    // beyond a list.
    const QStringList titles =
        aHeader.titles >= 0 ? aFile.lines[std::size_t(aHeader.titles)].cells : QStringList();
    const QStringList units =
        aHeader.units >= 0 ? aFile.lines[std::size_t(aHeader.units)].cells : QStringList();
    std::vector<int> valueColumns;
    // Columns run to the longer of the title and unit lines; the date and time columns are left
    // out.
    for (int c = 0; c < std::max(titles.size(), units.size()); ++c) {
        if (c != aDates.dateColumn && c != aDates.timeColumn)
            valueColumns.push_back(c);
    }
    // A group ends where the first value column's title comes back. Example: Date, Pac, E, Pac, E
    // gives groups of 2, so two devices {Pac, E}. Without a repeat, all values form one device.
    std::size_t groupSize = valueColumns.size();
    if (!valueColumns.empty()) {
        const QString firstTitle = NormalTitle(titles.value(valueColumns.front()));
        for (std::size_t i = 1; i < valueColumns.size(); ++i) {
            // An empty first title never starts a repeat.
            if (!firstTitle.isEmpty() && NormalTitle(titles.value(valueColumns[i])) == firstTitle) {
                groupSize = i;
                break;
            }
        }
    }
    std::vector<DeviceColumns> devices;
    for (std::size_t start = 0; start < valueColumns.size(); start += groupSize) {
        DeviceColumns& d = devices.emplace_back();
        d.name = QStringLiteral("appareil %1").arg(devices.size());
        // The last group may be shorter than groupSize.
        for (std::size_t i = start; i < std::min(valueColumns.size(), start + groupSize); ++i)
            d.columns.push_back(
                {valueColumns[i], RoleOf(titles.value(valueColumns[i]), units.value(valueColumns[i]))});
    }
    if (devices.size() > 1) {
        aReason = QStringLiteral("les titres se répètent toutes les %1 colonnes").arg(groupSize);
        // Searches the lines above the title line for one whose cells over each device's first
        // column are all distinct and non-empty. The first such line names the devices.
        for (int i = 0; i < aHeader.titles; ++i) {
            const QStringList& cells = aFile.lines[std::size_t(i)].cells;
            QStringList names;
            for (const DeviceColumns& d : devices)
                names << cells.value(d.columns.front().first).trimmed();
            names.removeDuplicates();
            if (names.size() == qsizetype(devices.size()) && !names.contains(QString())) {
                for (std::size_t k = 0; k < devices.size(); ++k)
                    devices[k].name = names[qsizetype(k)];
                // i + 1 gives the line number counted from 1.
                aReason += QStringLiteral(", appareils nommés ligne %1 : %2")
                               .arg(i + 1)
                               .arg(names.join(QStringLiteral(", ")));
                break;
            }
        }
    }
    return devices;
}

// The values of a column over the sampled records, in time order.
std::vector<std::pair<QDateTime, double>> Series(const TLogSample& aSample, const TDateLayout& aDates,
                                                 int aColumn)
{
    std::vector<std::pair<QDateTime, double>> series;
    for (std::size_t f = 0; f < aSample.files.size(); ++f) {
        const TSampleFile& file = aSample.files[f];
        for (std::size_t i = 0; i < file.lines.size(); ++i) {
            // aDates.times runs parallel to each file's lines; records without a valid time are
            // skipped, as are cells that do not read as a number.
            if (!aDates.times[f][i].isValid())
                continue;
            if (const std::optional<double> v =
                    parseNumberAnySep(QStringView(file.lines[i].cells.value(aColumn)).trimmed()))
                series.emplace_back(aDates.times[f][i], *v);
        }
    }
    // A stable sort keeps the files' order for equal times.
    std::stable_sort(series.begin(), series.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return series;
}

enum class EnergyKind { Lifetime, DayCounter, Interval, DayTotal };

struct EnergyVerdict {
    EnergyKind kind = EnergyKind::Lifetime;
    QString reason;
    double confidence = 0.5;
};

// The kind of an energy column from the behaviour of its values (and its title where the
// values cannot tell).
EnergyVerdict ClassifyEnergy(const std::vector<std::pair<QDateTime, double>>& aSeries, bool aDaily,
                             const ColumnRole& aRole)
{
    // days counts dates, starting at 1 for a non-empty series and adding one at each change of
    // date.
    int drops = 0, resets = 0, days = aSeries.empty() ? 0 : 1, steps = 0;
    double highest = 0.0, largestRise = 0.0;
    for (std::size_t i = 0; i < aSeries.size(); ++i) {
        highest = std::max(highest, std::abs(aSeries[i].second));
        if (i == 0)
            continue;
        const double change = aSeries[i].second - aSeries[i - 1].second;
        const bool sameDay = aSeries[i].first.date() == aSeries[i - 1].first.date();
        ++steps;
        days += sameDay ? 0 : 1;
        largestRise = std::max(largestRise, change);
        // A fall to a tenth or less is a counter's reset; a smaller one, beyond rounding, is
        // no counter's.
        const double previous = std::abs(aSeries[i - 1].second);
        // Example with a previous 1520: a fall to 3 (at most 152) is a reset, a fall to 1400 is a
        // drop, and a fall to 1519.5 (less than 1.52) is neither.
        if (change < 0.0 && std::abs(aSeries[i].second) <= 0.1 * previous)
            ++resets;
        else if (change < -1e-3 * previous)
            ++drops;
    }
    if (aDaily) {
        const bool rising = drops + resets == 0;
        // No falls and a highest value over ten times the largest rise mean a lifetime counter.
        // Example: 12000, 12010, 12025. A series of 10, 15, 20 is instead a day total at 0.6. The
        // 1e-9 floor lets a flat series count as lifetime.
        if (rising && steps > 0 && (aRole.totalHint || highest > 10.0 * std::max(largestRise, 1e-9)))
            return {EnergyKind::Lifetime,
                    QStringLiteral("compteur cumulé : valeurs croissantes, remise à zéro jamais observée"),
                    0.9};
        return {EnergyKind::DayTotal,
                rising ? QStringLiteral("énergie du jour : valeurs du même ordre que leurs écarts")
                       : QStringLiteral(
                             "énergie du jour : valeurs qui montent et descendent d'un jour à l'autre"),
                rising ? 0.6 : 0.9};
    }
    // Any drop means an interval value, even when resets were also seen.
    if (drops > 0)
        return {EnergyKind::Interval,
                QStringLiteral("énergie par intervalle : valeurs qui montent et descendent (%1 baisses)")
                    .arg(drops),
                0.9};
    if (resets > 0)
        return {EnergyKind::DayCounter,
                QStringLiteral("compteur du jour : valeurs croissantes, remise à zéro observée %1 fois")
                    .arg(resets),
                0.9};
    // Several days of rising values without a reset, and no day hint, mean a lifetime counter.
    if (days >= 2 && !aRole.dayHint)
        return {EnergyKind::Lifetime,
                QStringLiteral("compteur cumulé : valeurs croissantes, remise à zéro jamais observée"), 0.9};
    const bool startsAtZero = !aSeries.empty() && aSeries.front().second == 0.0;
    // With a single day, a day hint or a start at 0 (without a total hint) means a day counter.
    if (aRole.dayHint || (startsAtZero && !aRole.totalHint))
        return {EnergyKind::DayCounter,
                QStringLiteral("compteur du jour : valeurs croissantes depuis 0, un seul jour lu"), 0.6};
    return {EnergyKind::Lifetime, QStringLiteral("compteur cumulé : valeurs croissantes sur le jour lu"),
            0.6};
}

// Preference among energy columns: a day's energy as it stands for daily logs, a lifetime
// counter for logs of the day.
int Preference(EnergyKind aKind, bool aDaily)
{
    // Lower is preferred.
    if (aDaily)
        return aKind == EnergyKind::DayTotal ? 0 : 1;
    switch (aKind) {
    case EnergyKind::Lifetime:
        return 0;
    case EnergyKind::DayCounter:
        return 1;
    case EnergyKind::Interval:
        return 2;
    case EnergyKind::DayTotal:
        break;
    }
    return 3;
}

bool HasFraction(const std::vector<std::pair<QDateTime, double>>& aSeries)
{
    return std::any_of(aSeries.begin(), aSeries.end(),
                       [](const auto& p) { return p.second != std::floor(p.second); });
}

// The energy unit: given by the unit line or the title, else Wh for a data logger, else from
// the values: decimals read as kWh, whole numbers rising fast as Wh.
std::pair<int, QString> EnergyUnit(const QString& aGiven, bool aScript,
                                   const std::vector<std::pair<QDateTime, double>>& aSeries,
                                   double& aConfidence)
{
    // The number returned indexes EnergyUnits(): 0 goes with kWh, 1 with Wh.
    aConfidence = 0.95;
    if (aGiven == u"kWh")
        return {0, QStringLiteral("unité « kWh » écrite dans l'en-tête")};
    if (aGiven == u"Wh")
        return {1, QStringLiteral("unité « Wh » écrite dans l'en-tête")};
    if (aScript)
        return {1, QStringLiteral("enregistreur : énergies en Wh")};
    aConfidence = 0.6;
    if (HasFraction(aSeries))
        return {0, QStringLiteral("aucune unité écrite ; valeurs décimales : kWh")};
    // Example: 1200 rising to 1260 in 900 s gives 60 × 3600 / 900 = 240 per hour, above 50, so Wh.
    // Gaps of a day or more are not compared.
    double fastest = 0.0; // [unit per hour]
    for (std::size_t i = 1; i < aSeries.size(); ++i) {
        const qint64 seconds = aSeries[i - 1].first.secsTo(aSeries[i].first);
        if (seconds > 0 && seconds < SecondsPerDay)
            fastest =
                std::max(fastest, (aSeries[i].second - aSeries[i - 1].second) * 3600.0 / double(seconds));
    }
    if (fastest > 50.0)
        return {
            1, QStringLiteral("aucune unité écrite ; valeurs entières montant de plus de 50 par heure : Wh")};
    return {0, QStringLiteral("aucune unité écrite : kWh par défaut")};
}

// The power unit: given, else kW for small decimal values.
std::pair<int, QString> PowerUnit(const QString& aGiven,
                                  const std::vector<std::pair<QDateTime, double>>& aSeries,
                                  double& aConfidence)
{
    // The number returned indexes PowerUnits(): 1 goes with kW, 0 with W. Example: decimal values
    // topping at 4.7 give kW, and 3450 gives W.
    aConfidence = 0.95;
    if (aGiven == u"kW")
        return {1, QStringLiteral("unité « kW » écrite dans l'en-tête")};
    if (aGiven == u"W")
        return {0, QStringLiteral("unité « W » écrite dans l'en-tête")};
    aConfidence = 0.6;
    double highest = 0.0;
    for (const auto& p : aSeries)
        highest = std::max(highest, p.second);
    if (HasFraction(aSeries) && highest < 50.0)
        return {1, QStringLiteral("aucune unité écrite ; valeurs décimales sous 50 : kW")};
    return {0, QStringLiteral("aucune unité écrite ; valeurs jusqu'à %1 : W").arg(highest)};
}

void AddDecision(std::vector<TLayoutDecision>& aDecisions, const QString& aWhat, const QString& aValue,
                 const QString& aReason, double aConfidence)
{
    aDecisions.push_back({aWhat, aValue, aReason, aConfidence});
}

QStringList DateLines(const TDateLayout& aDates)
{
    // A time column of -1 maps the time as "-".
    return {QStringLiteral("Date (+ éventuellement  Heure)=") + LogColumnLetters(aDates.dateColumn),
            QStringLiteral("Heure=") +
                (aDates.timeColumn >= 0 ? LogColumnLetters(aDates.timeColumn) : QStringLiteral("-"))};
}

// The mapping lines of the counters of an energy meter's log (columns F on).
bool MeterColumns(const TLogSample& aSample, const TDateLayout& aDates, TColumnLayout& aColumns,
                  std::vector<TLayoutDecision>& aDecisions)
{
    const TSampleFile& first = aSample.files.front();
    // Columns are counted on the first line after the headers. Example: 8 cells give 3 counters in
    // columns F to H, and fewer than 6 cells give none.
    const int columns = int(first.lines[std::size_t(aDates.headerLines)].cells.size());
    QStringList lines = DateLines(aDates);
    const int counters = std::min(MaxMeterCounters, columns - 5);
    double confidence = 0.0;
    QString unitReason;
    for (int k = 1; k <= counters; ++k) {
        const QString column = LogColumnLetters(4 + k);
        lines << QStringLiteral("Puissance Tore %1 (W)=+").arg(k)
              << QStringLiteral("Energie Tore %1 (kWh)=+").arg(k)
              << QStringLiteral("Energie Cumul Tore %1 (kWh)=%2").arg(k).arg(column);
        if (k == 1) {
            // Only the first counter sets the energy unit, from the title cell of column F on the
            // line above the data, and from its values.
            const QString title = aDates.headerLines > 0
                                      ? first.lines[std::size_t(aDates.headerLines - 1)].cells.value(5)
                                      : QString();
            std::tie(aColumns.energy, unitReason) =
                EnergyUnit(UnitOf(title), false, Series(aSample, aDates, 5), confidence);
        }
    }
    aColumns.type = otLegrand;
    aColumns.nbMPP = 0;
    // The meter's reader writes the counters' summed power as the total of several phases.
    aColumns.nbPhase = 2;
    aColumns.deviceMappings = {lines};
    AddDecision(
        aDecisions, QStringLiteral("Compteurs"),
        QStringLiteral("%1 compteur(s), colonnes F à %2").arg(counters).arg(LogColumnLetters(4 + counters)),
        QStringLiteral("relevé de compteur d'énergie : un index par colonne après la date en cinq cellules"),
        0.8);
    AddDecision(aDecisions, QStringLiteral("Unité d'énergie"), EnergyUnits().value(aColumns.energy),
                unitReason, confidence);
    // False when no counter could be mapped; the layout fields above are set even then.
    return counters > 0;
}

// The mapping lines of one device's DC inputs, AC power, temperatures and irradiance.
QStringList QuantityLines(const DeviceColumns& aDevice, int& aInputs)
{
    // emplace keeps the first column of each role on each input.
    std::map<int, std::map<Role, int>> inputs; // input -> role -> column
    QStringList lines;
    aInputs = 0;
    for (const auto& [column, role] : aDevice.columns) {
        if (role.role == Role::DcVoltage || role.role == Role::DcCurrent || role.role == Role::DcPower) {
            if (role.tracker <= MaxTrackers)
                inputs[role.tracker].emplace(role.role, column);
        }
    }
    // When any DC column is unnumbered, every input uses the plain "DC" prefix, and the dedupe
    // below then keeps the first input's lines.
    const bool numbered = !inputs.empty() && !inputs.contains(0);
    for (const auto& [input, columns] : inputs) {
        const QString prefix = numbered ? QStringLiteral("DC%1").arg(input) : QStringLiteral("DC");
        const auto column = [&](Role r) {
            return columns.contains(r) ? LogColumnLetters(columns.at(r)) : QString();
        };
        if (columns.contains(Role::DcVoltage))
            lines << prefix + QStringLiteral(" Tension (V)=") + column(Role::DcVoltage);
        if (columns.contains(Role::DcCurrent))
            lines << prefix + QStringLiteral(" Courant (A)=") + column(Role::DcCurrent);
        if (columns.contains(Role::DcPower))
            lines << prefix + QStringLiteral(" Puissance (W)=") + column(Role::DcPower);
        else if (columns.contains(Role::DcVoltage) && columns.contains(Role::DcCurrent))
            lines << prefix + QStringLiteral(" Puissance (W)=+");
    }
    if (numbered) {
        // The highest input number, e.g. 3 for inputs 1 and 3.
        aInputs = inputs.rbegin()->first;
        lines << QStringLiteral("DC Puissance Tot (W)=+");
    }
    else if (!inputs.empty()) {
        aInputs = 1;
    }
    for (const auto& [column, role] : aDevice.columns) {
        const QString letters = LogColumnLetters(column);
        if (role.role == Role::AcPower)
            lines << QStringLiteral("AC Puissance (W)=") + letters;
        else if (role.role == Role::TempInverter)
            lines << QStringLiteral("Temp Onduleur (°C)=") + letters;
        else if (role.role == Role::TempModule)
            lines << QStringLiteral("Temp Module (°C)=") + letters;
        else if (role.role == Role::Irradiance)
            lines << QStringLiteral("Irradiance (W/m²)=") + letters;
    }
    // One column per quantity: the first one found.
    QStringList kept, quantities;
    for (const QString& line : std::as_const(lines)) {
        // Lines are told apart by their text before "=".
        const QString quantity = line.section(u'=', 0, 0);
        if (!quantities.contains(quantity)) {
            quantities << quantity;
            kept << line;
        }
    }
    return kept;
}

struct EnergyChoice {
    // -1 when no energy column has values.
    int column = -1;
    EnergyVerdict verdict;
};

EnergyChoice ChooseEnergy(const TLogSample& aSample, const TDateLayout& aDates, const DeviceColumns& aDevice,
                          bool aDaily)
{
    EnergyChoice best;
    for (const auto& [column, role] : aDevice.columns) {
        if (role.role != Role::Energy)
            continue;
        const auto series = Series(aSample, aDates, column);
        // A column with no numeric value over the sample is not considered.
        if (series.empty())
            continue;
        const EnergyVerdict verdict = ClassifyEnergy(series, aDaily, role);
        // Strictly lower, so on equal preference the earlier column stays.
        if (best.column < 0 || Preference(verdict.kind, aDaily) < Preference(best.verdict.kind, aDaily))
            best = {column, verdict};
    }
    return best;
}

// The energy columns of a device, in order: a device's energy is at the place of the lead
// device's among them.
QList<int> EnergyColumns(const DeviceColumns& aDevice)
{
    // The order of columns in the device is kept, so positions can be matched between devices.
    QList<int> columns;
    for (const auto& [column, role] : aDevice.columns) {
        if (role.role == Role::Energy)
            columns.append(column);
    }
    return columns;
}

int ColumnOfRole(const DeviceColumns& aDevice, Role aRole)
{
    // The first column of that role, or -1.
    for (const auto& [column, role] : aDevice.columns) {
        if (role.role == aRole)
            return column;
    }
    return -1;
}

// The energy rule of the chosen column's kind.
void ApplyEnergyKind(EnergyKind aKind, bool aScript, bool aDaily, TColumnLayout& aColumns)
{
    // Only an interval column sets useCumul; only a daily log read as a lifetime counter sets
    // dailyCounter.
    aColumns.useCumul = aKind == EnergyKind::Interval;
    aColumns.dailyCounter = aDaily && aKind == EnergyKind::Lifetime;
    // A day counter is kept as it stands; a data logger's day counter starts each day from 0.
    aColumns.zeroEnergy = aKind != EnergyKind::DayCounter || aScript;
}

} // namespace

// Appends a reason to aTried and returns false when nothing usable is found. On success, it pushes
// one mapping list per device onto aColumns.deviceMappings and adds each decision to aDecisions.
bool DetectColumns(const TLogSample& aSample, const TDateLayout& aDates, TColumnLayout& aColumns,
                   std::vector<TLayoutDecision>& aDecisions, QStringList& aTried)
{
    if (aDates.separateParts)
        return MeterColumns(aSample, aDates, aColumns, aDecisions);
    const TSampleFile& first = aSample.files.front();
    // Daily when records are at least a day apart.
    const bool daily = aDates.timeStep >= SecondsPerDay;
    const HeaderLines header = FindHeaderLines(first, aDates.headerLines);
    QString devicesReason;
    const std::vector<DeviceColumns> devices = aSample.javaScript
                                                   ? ScriptDevices(first, daily, devicesReason)
                                                   : TitledDevices(first, aDates, header, devicesReason);
    // Fails on no devices, or on a titled log with neither a title line nor a unit line.
    if (devices.empty() || (!aSample.javaScript && header.titles < 0 && header.units < 0)) {
        aTried << QStringLiteral("aucune ligne de titres ne nomme une puissance ou une énergie");
        return false;
    }
    if (aSample.javaScript)
        aColumns.type = otSolarlog;
    if (!devicesReason.isEmpty())
        AddDecision(aDecisions, QStringLiteral("Appareils"), QString::number(devices.size()), devicesReason,
                    0.85);
    const QStringList units =
        header.units >= 0 ? first.lines[std::size_t(header.units)].cells : QStringList();
    const QStringList titles =
        header.titles >= 0 ? first.lines[std::size_t(header.titles)].cells : QStringList();
    // The unit line's unit first, else one written in the title.
    const auto given = [&](int c) {
        const QString unit = UnitOf(units.value(c));
        return unit.isEmpty() ? UnitOf(titles.value(c)) : unit;
    };
    const auto unitReason = [&](int c) {
        // Adds the unit line's number, counted from 1, when that line gave the unit.
        return header.units >= 0 && !UnitOf(units.value(c)).isEmpty()
                   ? QStringLiteral(" (ligne %1)").arg(header.units + 1)
                   : QString();
    };

    const DeviceColumns& lead = devices.front();
    // Only the lead device decides the energy column, the power column and the units.
    const EnergyChoice energy = ChooseEnergy(aSample, aDates, lead, daily);
    const int power = ColumnOfRole(lead, Role::AcPower);
    // A daily log needs an energy column; other logs can fall back on AC power.
    if (energy.column < 0 && (power < 0 || daily)) {
        aTried << QStringLiteral("aucune colonne d'énergie ni de puissance AC reconnue parmi : %1")
                      .arg(titles.join(QStringLiteral(", ")));
        return false;
    }
    double confidence = 0.0;
    if (power >= 0) {
        QString reason;
        std::tie(aColumns.power, reason) =
            PowerUnit(given(power), Series(aSample, aDates, power), confidence);
        AddDecision(
            aDecisions, QStringLiteral("AC Puissance"),
            QStringLiteral("colonne %1 (%2)")
                .arg(LogColumnLetters(power), PowerUnits().value(aColumns.power)),
            QStringLiteral("titre « %1 » ; ").arg(titles.value(power, QStringLiteral("forme du relevé"))) +
                reason + unitReason(power),
            confidence);
    }
    if (energy.column >= 0) {
        QString reason;
        std::tie(aColumns.energy, reason) = EnergyUnit(given(energy.column), aSample.javaScript,
                                                       Series(aSample, aDates, energy.column), confidence);
        ApplyEnergyKind(energy.verdict.kind, aSample.javaScript, daily, aColumns);
        AddDecision(aDecisions, QStringLiteral("AC Energie Cumul"),
                    QStringLiteral("colonne %1 (%2)")
                        .arg(LogColumnLetters(energy.column), EnergyUnits().value(aColumns.energy)),
                    QStringLiteral("titre « %1 » ; ")
                            .arg(titles.value(energy.column, QStringLiteral("forme du relevé"))) +
                        energy.verdict.reason,
                    energy.verdict.confidence);
        AddDecision(aDecisions, QStringLiteral("Unité d'énergie"), EnergyUnits().value(aColumns.energy),
                    reason + unitReason(energy.column), confidence);
    }
    else {
        // Without an energy column, energy comes from AC power and every device maps its energy as
        // "-".
        aColumns.usePower = true;
        AddDecision(aDecisions, QStringLiteral("Énergie"), QStringLiteral("calculée depuis la puissance"),
                    QStringLiteral(
                        "aucune colonne d'énergie : l'énergie de chaque intervalle vient de la puissance AC"),
                    0.8);
    }

    // Every device has the lead device's layout, at its own columns.
    for (const DeviceColumns& device : devices) {
        QStringList lines = DateLines(aDates);
        int inputs = 0;
        lines << QuantityLines(device, inputs);
        // Set for each device, so the last device's input count (at least 1) is kept.
        aColumns.nbMPP = std::max(1, inputs);
        if (energy.column >= 0) {
            // Takes the column at the lead's chosen position among the device's energy columns.
            // Example: the lead's [4, 5] with 5 chosen gives position 1, so a device with [9, 10]
            // uses 10. A device with fewer energy columns gets no energy line.
            const int column = EnergyColumns(device).value(EnergyColumns(lead).indexOf(energy.column), -1);
            if (column >= 0)
                lines << QStringLiteral("AC Energie Cumul (kWh)=") + LogColumnLetters(column);
        }
        else {
            lines << QStringLiteral("AC Energie Cumul (kWh)=-");
        }
        aColumns.deviceMappings.push_back(lines);
    }
    return true;
}
