/*
 * Turns the Solarlog portal's pages into data: ParseBaseVars reads "base_vars.js" entries into a
 * TSolarlogConfig, with one device line per inverter built by deviceLine. SolarlogTitleLine and
 * TSolarlogDevice turn those device lines into day-file columns. MinuteRecordsInTimeOrder pulls
 * the quoted minute records out of a minute file and keeps those of one shape. ParseDailyTotals
 * and ParseListLine read the daily totals and map-list lines. Unreadable pages raise SolarlogError
 * with a French message meant for the user.
 */
#include "online/solarlog_pages.h"

#include "core/float_text.h"
#include "core/name_value_lines.h"

#include <map>

namespace {

// Each minute or daily record line starts with one of these marks, followed directly by a
// double-quoted record; quotedRecord rejects the line otherwise.
const QString MinuteMark = QStringLiteral("m[mi++]=");
const QString DailyMark = QStringLiteral("da[dx++]=");

// An entry's value with its double quotes removed, trimmed.
QString cleaned(const QString& value)
{
    QString text = value;
    text.remove(u'"');
    return text.trimmed();
}

// An absent entry gives empty text and so counts as 0. Any other non-integer, such as "12.5",
// raises SolarlogError naming the entry.
int integerOf(const QString& text, const QString& entry)
{
    const QString value = text.isEmpty() ? QStringLiteral("0") : text;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        throw SolarlogError(
            QStringLiteral("La valeur « %1 » de « %2 » n'est pas un nombre entier.").arg(value, entry));
    return number;
}

// The text of a device line between `key` and the next ",", empty when the key is absent.
QString deviceField(const QString& line, QStringView key)
{
    // With no comma after the key, mid(-1) takes the rest of the line: for "x=P:5000,S:2,T:1" and
    // key ",T:" the result is "1".
    const qsizetype at = line.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype start = at + key.size();
    const qsizetype end = line.indexOf(u',', start);
    return line.mid(start, end < 0 ? -1 : end - start);
}

// The device line of entry `index` of "WRInfo"; sets `sensor` for the sensor box.
QString deviceLine(const NameValueLines& page, int index, bool& sensor)
{
    const QString entry = QStringLiteral("WRInfo[%1]").arg(index);
    if (!page.contains(entry))
        throw SolarlogError(QStringLiteral("La configuration de l'installation ne décrit pas l'appareil %1 "
                                           "(« %2 » absent).")
                                .arg(index + 1)
                                .arg(entry));
    // The value is "new Array(...)": the constructor's 10 characters are dropped.
    const QStringList parts = SplitProtected(page.value(entry).mid(10), u',', u'"');
    // Fewer than 6 parts lack field 5. 11 or 12 parts reach field 10 but not field 12, so they are
    // refused. 6 to 10 parts give the short "P,S" form and 13 or more give the long form with O
    // and T.
    if (parts.size() < 6 || parts.size() == 11 || parts.size() == 12)
        throw SolarlogError(
            QStringLiteral("La description de l'appareil %1 (« %2 ») a %3 éléments : elle est illisible.")
                .arg(index + 1)
                .arg(entry)
                .arg(parts.size()));
    // Past the check above, more than 10 parts means at least 13, so element 11 exists.
    sensor = parts.size() > 10 && cleaned(parts[11]) == u"1";
    if (parts.size() < 11)
        return QStringLiteral("%1=P:%2,S:%3").arg(cleaned(parts[0]), cleaned(parts[2]), cleaned(parts[5]));
    return QStringLiteral("%1=P:%2,S:%3,O:%4,T:%5")
        .arg(cleaned(parts[0]), cleaned(parts[2]), cleaned(parts[5]), cleaned(parts[10]), cleaned(parts[12]));
}

const QString SensorColumns =
    QStringLiteral(";Irradiance (W/m²);Temp Module (°C);Temp Ambiante (°C);Vent (m/s)");

// The title columns of an inverter of `strings` strings; empty for more than three.
QString inverterColumns(int strings)
{
    // Each inverter has P_AC, one P_DC per string, E_AC and one U_DC per string, so 2*strings+2
    // columns. ColumnCount uses the same count.
    switch (strings) {
    case 1:
        return QStringLiteral(";P_AC (W);P_DC (W);E_AC (Wh);U_DC (V)");
    case 2:
        return QStringLiteral(";P_AC (W);P_DC1 (W);P_DC2 (W);E_AC (Wh);U_DC1 (V);U_DC2 (V)");
    case 3:
        return QStringLiteral(
            ";P_AC (W);P_DC1 (W);P_DC2 (W);P_DC3 (W);E_AC (Wh);U_DC1 (V);U_DC2 (V);U_DC3 (V)");
    default:
        return {};
    }
}

// The text between the first double quote after `mark` and the next one; empty without them.
std::optional<QString> quotedRecord(const QString& line, const QString& mark)
{
    const QString text = line.trimmed();
    if (!text.startsWith(mark) || text.size() <= mark.size() || text[mark.size()] != u'"')
        return std::nullopt;
    const qsizetype start = mark.size() + 1;
    const qsizetype end = text.indexOf(u'"', start);
    if (end < 0)
        return std::nullopt;
    return text.mid(start, end - start);
}

int fieldCountOf(const QString& line)
{
    return static_cast<int>(line.count(u';')) + 1;
}

// The number of fields of most records; of the shortest among equals, 0 without records.
int mostCommonShape(const std::map<int, int>& shapes)
{
    // The map is visited in ascending field count and only a strictly larger count replaces the
    // best one. So {5:3, 7:3, 9:1} gives 5.
    int best = 0;
    int count = 0;
    for (const auto& [fields, records] : shapes) {
        if (records > count) {
            best = fields;
            count = records;
        }
    }
    return best;
}

} // namespace

SolarlogError::SolarlogError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString SolarlogError::message() const
{
    return QString::fromStdString(what());
}

QStringList SplitProtected(const QString& text, QChar separator, QChar toggle)
{
    QStringList parts;
    QString part;
    bool protectedState = false;
    // The toggle flips protection before the separator test and is kept in the part. So
    // `a,"b,c",d` splits into `a`, `"b,c"` and `d`. Empty text still yields one empty part.
    for (const QChar c : text) {
        if (c == toggle)
            protectedState = !protectedState;
        if (c == separator && !protectedState) {
            parts.append(part);
            part.clear();
        }
        else {
            part.append(c);
        }
    }
    parts.append(part);
    return parts;
}

int TSolarlogDevice::Strings() const
{
    // Only the first character after ",S:" is read, so "S:12" counts as 1 string. A non-digit
    // gives 0, which ColumnCount and inverterColumns treat as no columns.
    const QString digits = deviceField(line, u",S:");
    return digits.isEmpty() || !digits[0].isDigit() ? 0 : digits[0].digitValue();
}

QString TSolarlogDevice::Power() const
{
    // The power is the text between "P:" and ",S:". It is empty when either is missing or they
    // come in the wrong order.
    const qsizetype start = line.indexOf(u"P:");
    const qsizetype end = line.indexOf(u",S:");
    if (start < 0 || end < start)
        return {};
    return line.mid(start + 2, end - start - 2);
}

bool TSolarlogDevice::ReportsTemperature(const QString& loggerType, bool temperature) const
{
    // When the page's isTemp is true, every device reports temperature. For logger type "100",
    // only devices with "WRTL" do. Otherwise a device needs T:1, or O:1 together with "WRTL".
    const bool wrtl = line.contains(u"WRTL");
    if (temperature)
        return true;
    if (loggerType == u"100")
        return wrtl;
    return deviceField(line, u",T:") == u"1" || (deviceField(line, u",O:") == u"1" && wrtl);
}

int TSolarlogDevice::ColumnCount(const QString& loggerType, bool temperature) const
{
    const int strings = Strings();
    if (strings < 1 || strings > 3)
        return 0;
    // Example: 2 strings with temperature gives 2*2+2+1 = 7, the same as the 6 title columns of
    // inverterColumns(2) plus "Temp Onduleur".
    return 2 * strings + 2 + (ReportsTemperature(loggerType, temperature) ? 1 : 0);
}

TSolarlogConfig ParseBaseVars(const QStringList& lines)
{
    const NameValueLines page(lines);
    const auto text = [&page](const char* entry) { return cleaned(page.value(QString::fromLatin1(entry))); };
    const auto integer = [&text](const char* entry) {
        return integerOf(text(entry), QString::fromLatin1(entry));
    };

    TSolarlogConfig config;
    const int count = integer("var AnzahlWR ");
    if (count <= 0)
        throw SolarlogError(QStringLiteral("La configuration de l'installation ne compte aucun onduleur "
                                           "(« var AnzahlWR » absent ou nul)."));
    for (int i = 0; i < count; ++i) {
        bool sensor = false;
        config.Devices.append(deviceLine(page, i, sensor));
        // A later sensor box overrides an earlier one. Without any, SensorPos keeps the value
        // TSolarlogConfig gives it.
        if (sensor)
            config.SensorPos = i;
    }
    // "var sollMonth = new Array(a,b,...)": 11 characters of constructor, then up to the ")".
    QString shares = page.value(QStringLiteral("var sollMonth ")).mid(11);
    // Only the first ")" is removed, leaving the month shares as the comma list between the
    // brackets.
    const qsizetype close = shares.indexOf(u')');
    if (close >= 0)
        shares.remove(close, 1);
    config.ProdMensuel = shares;
    config.SLTyp = text("var SLTyp ");
    config.Lieu = text("var HPStandort");
    config.Puissance = integer("var AnlagenKWP");
    config.Production = integer("var SollYearKWP");
    config.Situation = text("var HPAusricht");
    config.Date = text("var HPInbetrieb");
    config.Module = text("var HPModul");
    config.Onduleur = text("var HPWR");
    // The raw entry is compared here, not the cleaned one, so a quoted "true" would not count.
    config.Temperature = page.value(QStringLiteral("var isTemp")) == u"true";
    config.Intervalle = integer("var Intervall ");
    return config;
}

QString SolarlogTitleLine(const QStringList& devices, int sensorPos, const QString& loggerType,
                          bool temperature, QStringList* tooManyStrings)
{
    QString title = QStringLiteral("Date");
    for (int i = 0; i < devices.size(); ++i) {
        // The sensor box adds the four sensor columns in place of inverter columns, and never a
        // temperature column of its own.
        if (i == sensorPos) {
            title += SensorColumns;
            continue;
        }
        const TSolarlogDevice device{devices[i]};
        const QString columns = inverterColumns(device.Strings());
        // A device with 0 or more than 3 strings adds no columns. It is reported through
        // tooManyStrings when the caller passes a list.
        if (columns.isEmpty()) {
            if (tooManyStrings)
                tooManyStrings->append(devices[i]);
            continue;
        }
        title += columns;
        if (device.ReportsTemperature(loggerType, temperature))
            title += QStringLiteral(";Temp Onduleur (°C)");
    }
    return title;
}

int SolarlogFieldCount(const QString& titleLine)
{
    return fieldCountOf(titleLine);
}

bool IsMinuteFile(const QStringList& lines)
{
    // Only the first line is checked for the minute mark.
    return !lines.isEmpty() && lines.first().contains(u"m[mi++]");
}

TSolarlogDayRecords MinuteRecordsInTimeOrder(const QStringList& lines, int fieldCount)
{
    TSolarlogDayRecords day;
    QStringList candidates;
    std::map<int, int> shapes; // records by number of fields
    // Lines are read from last to first, so records come out in the reverse of file order. Blank
    // lines are ignored, and non-record lines count as skipped.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const std::optional<QString> record = quotedRecord(lines[i], MinuteMark);
        if (!record) {
            ++day.skipped;
            continue;
        }
        QString fields = *record;
        fields.replace(u'|', u';');
        ++shapes[fieldCountOf(fields)];
        candidates.append(fields);
    }
    // A title line's field count (greater than 0) decides the shape. Otherwise the most common one
    // does. Example: 10 records of 9 fields and 2 of 7 with fieldCount 0 keep the 10 and add 2 to
    // skipped.
    day.fieldCount = fieldCount > 0 ? fieldCount : mostCommonShape(shapes);
    for (const QString& fields : candidates) {
        if (fieldCountOf(fields) == day.fieldCount)
            day.records.append(fields);
        else
            ++day.skipped;
    }
    return day;
}

QString LetterTitleLine(int fieldCount)
{
    QString title = QStringLiteral("Date");
    // A fieldCount of 1 or less gives "Date" alone.
    for (int k = 1; k < fieldCount; ++k)
        title += u';' + ColumnLetters(k);
    return title;
}

std::vector<TSolarlogDailyTotal> ParseDailyTotals(const QStringList& lines)
{
    std::vector<TSolarlogDailyTotal> days;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const auto fail = [i] {
            return SolarlogError(
                QStringLiteral("La ligne %1 des totaux journaliers est illisible.").arg(i + 1));
        };
        const std::optional<QString> record = quotedRecord(lines[i], DailyMark);
        if (!record)
            throw fail();
        const QStringList blocks = record->split(u'|');
        TSolarlogDailyTotal total;
        // Qt reads a "yy" year into the 1900s, so 100 years are added: "05.03.21" becomes 1921 and
        // then 2021.
        total.day = QDate::fromString(blocks.first(), QStringLiteral("dd.MM.yy")).addYears(100);
        if (!total.day.isValid() || blocks.size() < 2)
            throw fail();
        for (qsizetype b = 1; b < blocks.size(); ++b) {
            // Only the first ";" field of each "|" block is the energy. One unreadable block fails
            // the whole page, naming its line.
            const std::optional<double> energy = parseNumberAnySep(blocks[b].section(u';', 0, 0));
            if (!energy)
                throw fail();
            total.energiesWh.push_back(*energy);
        }
        days.push_back(std::move(total));
    }
    return days;
}

bool ParseListLine(const QString& line, TSolarlogListEntry& entry)
{
    // Here a space is the toggle, so a "|" between an odd and even space stays inside a part.
    // Parts 1 to 3 are the address, name and code, and only the first double quote of the code is
    // dropped.
    const QStringList parts = SplitProtected(line, u'|', u' ');
    if (parts.size() < 4)
        return false;
    entry.url = parts[1];
    entry.name = parts[2];
    entry.code = parts[3];
    const qsizetype quote = entry.code.indexOf(u'"');
    if (quote >= 0)
        entry.code.remove(quote, 1);
    return true;
}

bool IsSafeInstallationName(const QString& name)
{
    // These names are refused so the name can stand as a single folder under "Import/". That means
    // names that are blank after trimming, "." or "..", or that contain "/", "\", ":" or a control
    // character.
    if (name.trimmed().isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
