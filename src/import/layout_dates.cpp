/*
 * Works out how a log sample writes the date and time of its records, and turns every line of
 * every file into a UTC time. DetectDates first tries dates written in one cell, where the time
 * may sit in the same cell or in the next column. Failing that, it tries five whole numbers for
 * day, month, year, hour and minute. Either path fills the TDateLayout (column, format strings,
 * header line count, one time per line with an invalid time for non-record lines) and appends
 * TLayoutDecision entries, each with a reason and a confidence. Afterwards the median gap between
 * successive times sets the time step and shows whether the newest records come first.
 */
#include "import/layout_dates.h"

#include "core/float_text.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

constexpr int SecondsPerDay = 86400;
// Also sets the size of the vote vector in DetectDateCells, so a column found by DateColumnOf
// always has a slot.
constexpr int DateColumnsLooked = 4; // the date is in one of the first columns

// A date (and time) as a cell writes it: the three numbers of the date in their order.
struct DateParts {
    QString prefix; // text before the date (a JavaScript line's start)
    int first = 0, second = 0, third = 0;
    // The digit counts tell where the year is and let ParseDate reject shapes such as a
    // three-digit number.
    qsizetype firstDigits = 0, thirdDigits = 0;
    QChar separator;
    QString timeSeparator; // between date and time
    bool hasTime = false, hasSeconds = false;
    int hour = 0, minute = 0, second_ = 0;
    // The spacing is kept so that TimeLayout can write the same spacing before "tt".
    QString meridiem; // "" or the spacing then "A" / "P"
};

// The time of a cell of its own, "13:05", "01:05:00 PM".
struct TimeParts {
    int hour = 0, minute = 0, second = 0;
    bool hasSeconds = false;
    QString meridiem;
};

// Reads "h:mm" or "h:mm:ss" with an optional AM/PM, dots allowed and case ignored, and keeps the
// hour as written. For example, "01:05:00 p.m." gives hour 1, minute 5, second 0, hasSeconds true
// and meridiem " P".
std::optional<TimeParts> ParseTime(const QString& aText)
{
    static const QRegularExpression time(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:(\\s*)([AaPp])\\.?[Mm]\\.?)?\\s*$"));
    const QRegularExpressionMatch m = time.match(aText);
    if (!m.hasMatch())
        return std::nullopt;
    // With no seconds group the second is 0, because an empty capture converts to 0;
    // hasCaptured(3) keeps that apart from a written ":00".
    TimeParts t{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.hasCaptured(3), {}};
    if (m.hasCaptured(5))
        t.meridiem = m.captured(4) + m.captured(5).toUpper();
    return t;
}

// Matches an optional non-digit prefix, then three numbers with the same separator (the \3
// backreference), then an optional time after spaces or "T", and then only trailing spaces. For
// example, "2023-05-07T13:05:00" gives first 2023 (4 digits), separator '-', second 5, third 7,
// time separator "T" and hour 13.
std::optional<DateParts> ParseDate(const QString& aText)
{
    static const QRegularExpression date(QStringLiteral("^(\\D*?)(\\d{1,4})([./-])(\\d{1,2})\\3(\\d{1,4})"
                                                        "(?:([ T]+)(\\d{1,2}:\\d{2}(?::\\d{2})?"
                                                        "(?:\\s*[AaPp]\\.?[Mm]\\.?)?))?\\s*$"));
    const QRegularExpressionMatch m = date.match(aText);
    if (!m.hasMatch())
        return std::nullopt;
    DateParts d;
    d.prefix = m.captured(1);
    d.first = m.captured(2).toInt();
    d.firstDigits = m.capturedLength(2);
    d.separator = m.captured(3).front();
    d.second = m.captured(4).toInt();
    d.third = m.captured(5).toInt();
    d.thirdDigits = m.capturedLength(5);
    // Rejects a three-digit first or last number, and a four-digit first number followed by a last
    // number of more than two digits, such as "2023/05/2023".
    if (d.firstDigits == 3 || d.thirdDigits == 3 || (d.firstDigits == 4 && d.thirdDigits > 2))
        return std::nullopt;
    if (m.hasCaptured(7)) {
        // The time text captured by the date pattern is read again by ParseTime to split it into
        // hour, minute, second and meridiem.
        const std::optional<TimeParts> t = ParseTime(m.captured(7));
        d.hasTime = true;
        d.timeSeparator = m.captured(6);
        d.hour = t->hour;
        d.minute = t->minute;
        d.second_ = t->second;
        d.hasSeconds = t->hasSeconds;
        d.meridiem = t->meridiem;
    }
    return d;
}

bool IsNumber(const QString& aText)
{
    // Accepts either decimal separator, with spaces trimmed.
    return parseNumberAnySep(QStringView(aText).trimmed()).has_value();
}

// The column of the first columns whose cell is a date, another cell of the line being a number.
int DateColumnOf(const TSampleLine& aLine)
{
    for (int c = 0; c < std::min<int>(DateColumnsLooked, int(aLine.cells.size())); ++c) {
        if (!ParseDate(aLine.cells[c]))
            continue;
        // A date only counts when some other cell of the line is a number, so a title line that
        // holds a date but no values is not taken for a record.
        for (int other = 0; other < aLine.cells.size(); ++other) {
            if (other != c && IsNumber(aLine.cells[other]))
                return c;
        }
    }
    // -1 means none of the first DateColumnsLooked cells held a date beside a number.
    return -1;
}

// Day, month, year, hour and minute as whole numbers in columns A to E.
bool IsSeparateParts(const TSampleLine& aLine)
{
    // Six cells are needed: the five date parts plus at least one value.
    if (aLine.cells.size() < 6)
        return false;
    std::array<int, 5> v{};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        v[i] = aLine.cells[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    // The day is checked against 1–31 only, not against the length of its month.
    return v[0] >= 1 && v[0] <= 31 && v[1] >= 1 && v[1] <= 12 && v[2] >= 1990 && v[2] <= 2100 && v[3] >= 0 &&
           v[3] <= 23 && v[4] >= 0 && v[4] <= 59;
}

void AddDecision(std::vector<TLayoutDecision>& aDecisions, const QString& aWhat, const QString& aValue,
                 const QString& aReason, double aConfidence)
{
    aDecisions.push_back({aWhat, aValue, aReason, aConfidence});
}

// The first line of each log whose column `aColumn` holds a record's date (the line count when none).
int FirstRecordLine(const TSampleFile& aFile, const std::function<bool(const TSampleLine&)>& aIsRecord)
{
    // The index returned is also the number of header lines before the first record. It equals the
    // line count when no line passes the predicate.
    for (std::size_t i = 0; i < aFile.lines.size(); ++i) {
        if (aIsRecord(aFile.lines[i]))
            return int(i);
    }
    return int(aFile.lines.size());
}

struct DayOrder {
    bool dayFirst = true;
    QString reason;
    // Only DecideDayOrder builds these values, and it always sets all three fields.
    double confidence = 0.5;
};

// A layout announced by a header line, "dd/MM/yyyy hh:mm:ss tt".
std::optional<std::pair<int, QString>> AnnouncedLayout(const TSampleFile& aFile, int aHeaderLines)
{
    // Matches a cell that starts with something like "dd/mm/yyyy", "mm-dd-yy" or "yyyy.mm.dd".
    // Only the header lines, before the first record, are searched.
    static const QRegularExpression announced(
        QStringLiteral("^\\s*(dd|mm|yyyy)[./-](dd|mm)[./-](dd|yyyy|yy)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < aHeaderLines && i < int(aFile.lines.size()); ++i) {
        for (const QString& cell : aFile.lines[i].cells) {
            if (announced.match(cell).hasMatch())
                return std::pair{i, cell.trimmed()};
        }
    }
    return std::nullopt;
}

// Whether the first number of a date is the day: a value above 12 settles it, then a layout
// announced by the header, then which of the two numbers changes from record to record.
DayOrder DecideDayOrder(const std::vector<DateParts>& aDates, const TSampleFile& aFirst, int aHeaderLines)
{
    // Dates are taken in order, and in each date the first number is checked before the second.
    // With "25/03/2023" the first 25 settles day-first; with "03/25/2023" the second 25 settles
    // month-first.
    for (const DateParts& d : aDates) {
        if (d.first > 12)
            return {true,
                    QStringLiteral("jour en premier : %1 en première position ne peut pas être un mois")
                        .arg(d.first),
                    1.0};
        if (d.second > 12)
            return {false,
                    QStringLiteral("mois en premier : %1 ne peut pas être un mois en deuxième position")
                        .arg(d.second),
                    1.0};
    }
    if (const auto announced = AnnouncedLayout(aFirst, aHeaderLines)) {
        // A layout starting with "yyyy" or "mm" gives month-first here.
        const bool day = announced->second.startsWith(QStringLiteral("dd"), Qt::CaseInsensitive);
        return {day,
                QStringLiteral("disposition « %1 » annoncée ligne %2")
                    .arg(announced->second)
                    .arg(announced->first + 1),
                0.95};
    }
    // Counts pairs of successive dates where only one of the two numbers changed. Within a month
    // the day changes from record to record while the month stays the same. For example, 01/03,
    // 02/03, 03/03 gives firstChanges 2 and secondChanges 0, so the day comes first. Dates from
    // every file are in one list, so the pair spanning two files is counted too.
    int firstChanges = 0, secondChanges = 0;
    for (std::size_t i = 1; i < aDates.size(); ++i) {
        firstChanges +=
            aDates[i].first != aDates[i - 1].first && aDates[i].second == aDates[i - 1].second ? 1 : 0;
        secondChanges +=
            aDates[i].second != aDates[i - 1].second && aDates[i].first == aDates[i - 1].first ? 1 : 0;
    }
    if (firstChanges != secondChanges) {
        const bool day = firstChanges > secondChanges;
        return {
            day,
            QStringLiteral(
                "%1 en premier : le premier nombre change %2 fois d'un relevé à l'autre, le deuxième %3 fois")
                .arg(day ? QStringLiteral("jour") : QStringLiteral("mois"))
                .arg(firstChanges)
                .arg(secondChanges),
            0.7};
    }
    // A tie, which includes fewer than two dates, falls back to day-first at low confidence.
    return {true,
            QStringLiteral(
                "ordre du jour et du mois indécidable par les valeurs : jour en premier, usage français"),
            0.4};
}

QString TimeLayout(bool aSeconds, const QString& aMeridiem)
{
    QString layout = aSeconds ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm");
    if (!aMeridiem.isEmpty())
        layout += aMeridiem.left(aMeridiem.size() - 1) + QStringLiteral("tt");
    return layout;
}

int Hour24(int aHour, const QString& aMeridiem)
{
    if (aMeridiem.isEmpty())
        return aHour;
    // 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
    return aHour % 12 + (aMeridiem.endsWith(u'P') ? 12 : 0);
}

// The median of the positive gaps between successive times [s]; 0 when there is none.
int MedianStep(const std::vector<std::vector<QDateTime>>& aTimes, int& aNewestFirst, int& aOldestFirst)
{
    std::vector<qint64> gaps;
    for (const std::vector<QDateTime>& file : aTimes) {
        // last starts invalid for each file, so no gap spans two files.
        QDateTime last;
        for (const QDateTime& t : file) {
            if (!t.isValid())
                continue;
            // Invalid times, which stand for non-record lines, are skipped, and a repeated time
            // adds no gap.
            if (last.isValid() && t != last) {
                const qint64 gap = last.secsTo(t);
                (gap < 0 ? aNewestFirst : aOldestFirst) += 1;
                gaps.push_back(std::abs(gap));
            }
            last = t;
        }
    }
    if (gaps.empty())
        return 0;
    // For an even count this takes the upper middle value: sorted gaps {300, 300, 600, 900} give
    // index 2, which is 600.
    std::nth_element(gaps.begin(), gaps.begin() + qsizetype(gaps.size() / 2), gaps.end());
    return int(gaps[gaps.size() / 2]);
}

} // namespace

namespace {

// The layout of dates in one cell (with their time, or with a time column beside).
bool DetectDateCells(const TLogSample& aSample, TDateLayout& aLayout,
                     std::vector<TLayoutDecision>& aDecisions)
{
    const TSampleFile& first = aSample.files.front();
    // Only the first file votes on the date column.
    std::vector<int> votes(DateColumnsLooked, 0);
    for (const TSampleLine& line : first.lines) {
        const int c = DateColumnOf(line);
        if (c >= 0)
            ++votes[c];
    }
    // On a tie, max_element returns the first, so the leftmost column wins.
    const auto most = std::max_element(votes.begin(), votes.end());
    if (*most == 0)
        return false;
    const int column = int(most - votes.begin());
    aLayout.dateColumn = column;
    // A record line needs a readable date in the chosen column, and DateColumnOf must pick that
    // same column for it.
    const auto isRecord = [column](const TSampleLine& l) {
        return l.cells.size() > column && ParseDate(l.cells[column]) && DateColumnOf(l) == column;
    };
    // The dates written as text decide; a workbook's date values read whatever the layout.
    std::vector<DateParts> dates, valueDates;
    bool timeColumn = true;
    for (const TSampleFile& file : aSample.files) {
        for (const TSampleLine& line : file.lines) {
            if (!isRecord(line))
                continue;
            const DateParts d = *ParseDate(line.cells[column]);
            ((line.dateValues >> column & 1) != 0 ? valueDates : dates).push_back(d);
            // A separate time column is used only if every record has no time in its date cell and
            // a readable time in the next cell.
            timeColumn = timeColumn && !d.hasTime && line.cells.size() > column + 1 &&
                         ParseTime(line.cells[column + 1]).has_value();
        }
    }
    const std::vector<DateParts>& decisive = dates.empty() ? valueDates : dates;
    aLayout.headerLines = FirstRecordLine(first, isRecord);
    for (const TSampleFile& file : aSample.files)
        aLayout.headerVaries = aLayout.headerVaries || FirstRecordLine(file, isRecord) != aLayout.headerLines;

    // The list is not empty: the line of the first file that won the vote also passes isRecord.
    const DateParts& d0 = decisive.front();
    // A four-digit first number means year, month, day, so the day order needs no deciding.
    const bool yearFirst = d0.firstDigits == 4;
    const DayOrder order = yearFirst ? DayOrder{false, QStringLiteral("année en tête : date AAAA-MM-JJ"), 1.0}
                                     : DecideDayOrder(decisive, first, aLayout.headerLines);
    const QString year =
        (yearFirst ? d0.firstDigits : d0.thirdDigits) == 4 ? QStringLiteral("YYYY") : QStringLiteral("YY");
    // The dot is written escaped only when the date has a prefix; any other separator is written
    // as it is.
    const QString sep =
        d0.prefix.isEmpty() || d0.separator != u'.' ? QString(d0.separator) : QStringLiteral("\\.");
    // For example, "07/05/2023" read as day-first gives "DD/MM/YYYY", and "2023-05-07" gives
    // "YYYY-MM-DD".
    aLayout.dateFormat = yearFirst        ? QStringLiteral("%1%2MM%2DD").arg(year, sep)
                         : order.dayFirst ? QStringLiteral("DD%2MM%2%1").arg(year, sep)
                                          : QStringLiteral("MM%2DD%2%1").arg(year, sep);
    AddDecision(aDecisions, QStringLiteral("Ordre de la date"),
                yearFirst        ? QStringLiteral("année, mois, jour")
                : order.dayFirst ? QStringLiteral("jour, mois, année")
                                 : QStringLiteral("mois, jour, année"),
                order.reason, order.confidence);

    bool seconds = false;
    QString meridiem;
    int highestHour = 0;
    for (const DateParts& d : decisive) {
        // Seconds count if any record shows them, the last AM/PM found wins, and the highest hour
        // backs the 24-hour decision.
        seconds = seconds || d.hasSeconds;
        if (!d.meridiem.isEmpty())
            meridiem = d.meridiem;
        highestHour = std::max(highestHour, d.hour);
    }
    // Without a time column, only the first decisive date decides whether times are present.
    aLayout.withTime = d0.hasTime;
    if (timeColumn) {
        aLayout.timeColumn = column + 1;
        aLayout.withTime = true;
        for (const TSampleFile& file : aSample.files) {
            for (const TSampleLine& line : file.lines) {
                if (isRecord(line)) {
                    const TimeParts t = *ParseTime(line.cells[column + 1]);
                    seconds = seconds || t.hasSeconds;
                    if (!t.meridiem.isEmpty())
                        meridiem = t.meridiem;
                    highestHour = std::max(highestHour, t.hour);
                }
            }
        }
    }
    if (aLayout.withTime) {
        const QString time = TimeLayout(seconds, meridiem);
        aLayout.hourFormat = time;
        // The time goes into dateFormat, after the first date's separator, only when it shares the
        // date's cell. A time column gets hourFormat alone.
        if (!timeColumn)
            aLayout.dateFormat += d0.timeSeparator + time;
        AddDecision(aDecisions, QStringLiteral("Horloge"),
                    meridiem.isEmpty() ? QStringLiteral("24 heures") : QStringLiteral("12 heures (AM/PM)"),
                    meridiem.isEmpty() ? QStringLiteral("aucun AM/PM, heures jusqu'à %1").arg(highestHour)
                                       : QStringLiteral("AM/PM lus après l'heure"),
                    meridiem.isEmpty() && highestHour <= 12 ? 0.7 : 1.0);
        AddDecision(
            aDecisions, QStringLiteral("Secondes"), seconds ? QStringLiteral("oui") : QStringLiteral("non"),
            seconds ? QStringLiteral("heures écrites hh:mm:ss") : QStringLiteral("heures écrites hh:mm"),
            1.0);
    }
    AddDecision(aDecisions, QStringLiteral("Date"), aLayout.dateFormat,
                timeColumn ? QStringLiteral("dates en colonne %1, heures en colonne %2")
                                 .arg(LogColumnLetters(column), LogColumnLetters(column + 1))
                           : QStringLiteral("dates lues en colonne %1 (« %2 »)")
                                 .arg(LogColumnLetters(column),
                                      first.lines[std::size_t(aLayout.headerLines)].cells[column]),
                order.confidence);

    for (const TSampleFile& file : aSample.files) {
        // Each file gets one time per line, so positions in times match positions in file.lines.
        std::vector<QDateTime>& times = aLayout.times.emplace_back();
        for (const TSampleLine& line : file.lines) {
            if (!isRecord(line)) {
                times.emplace_back();
                continue;
            }
            const DateParts d = *ParseDate(line.cells[column]);
            const int y = yearFirst ? d.first : d.third;
            // For example, month-first "03/25/2023" gives month 3 and day 25.
            const int month = !yearFirst && !order.dayFirst ? d.first : d.second;
            const int day = yearFirst ? d.third : order.dayFirst ? d.first : d.second;
            const std::optional<TimeParts> t =
                timeColumn ? ParseTime(line.cells[column + 1])
                           : std::optional(TimeParts{d.hour, d.minute, d.second_, d.hasSeconds, d.meridiem});
            // Two-digit years are read as 2000 plus the year.
            times.emplace_back(QDate(y < 100 ? 2000 + y : y, month, day),
                               QTime(Hour24(t->hour, t->meridiem), t->minute, t->second), Qt::UTC);
        }
    }
    return true;
}

// Counter logs whose day, month, year, hour and minute fill columns A to E.
bool DetectSeparateParts(const TLogSample& aSample, TDateLayout& aLayout,
                         std::vector<TLayoutDecision>& aDecisions)
{
    const TSampleFile& first = aSample.files.front();
    // The header count is the first line that holds the five parts; if it equals the line count,
    // no line held them.
    aLayout.headerLines = FirstRecordLine(first, IsSeparateParts);
    if (aLayout.headerLines >= int(first.lines.size()))
        return false;
    aLayout.separateParts = true;
    aLayout.withTime = true;
    aLayout.dateColumn = 0;
    aLayout.dateFormat = QStringLiteral("DD/MM/YYYY");
    for (const TSampleFile& file : aSample.files) {
        aLayout.headerVaries =
            aLayout.headerVaries || FirstRecordLine(file, IsSeparateParts) != aLayout.headerLines;
        std::vector<QDateTime>& times = aLayout.times.emplace_back();
        for (const TSampleLine& line : file.lines) {
            // value(i) gives an empty cell past the end, which converts to 0; the check in
            // IsSeparateParts decides whether v is used at all.
            const auto v = [&](int i) { return line.cells.value(i).trimmed().toInt(); };
            times.push_back(IsSeparateParts(line)
                                ? QDateTime(QDate(v(2), v(1), v(0)), QTime(v(3), v(4)), Qt::UTC)
                                : QDateTime());
        }
    }
    AddDecision(aDecisions, QStringLiteral("Date"),
                QStringLiteral("jour, mois, année, heure, minute en A à E"),
                QStringLiteral(
                    "cinq nombres entiers en tête de ligne : jour (1-31), mois (1-12), année, heure, minute"),
                0.85);
    return true;
}

} // namespace

bool DetectDates(const TLogSample& aSample, TDateLayout& aLayout, std::vector<TLayoutDecision>& aDecisions,
                 QStringList& aTried)
{
    // The five-number layout is tried only when no column among the first DateColumnsLooked held a
    // date.
    if (!DetectDateCells(aSample, aLayout, aDecisions) &&
        !DetectSeparateParts(aSample, aLayout, aDecisions)) {
        aTried << QStringLiteral(
                      "aucune date lisible dans les %1 premières colonnes des premières lignes de %2")
                      .arg(DateColumnsLooked)
                      .arg(QFileInfo(aSample.files.front().path).fileName());
        return false;
    }
    AddDecision(aDecisions, QStringLiteral("Lignes d'en-tête"), QString::number(aLayout.headerLines),
                aLayout.headerVaries ? QStringLiteral("en-têtes de longueur variable : les relevés "
                                                      "commencent à la première ligne dont la date se lit")
                                     : QStringLiteral("premier relevé ligne %1").arg(aLayout.headerLines + 1),
                0.9);
    int newest = 0, oldest = 0;
    const int step = MedianStep(aLayout.times, newest, oldest);
    // Dates without a time, or gaps of a day or more, give one day. Otherwise the median gap is
    // used, and it is at least 1 s.
    aLayout.timeStep = !aLayout.withTime || step >= SecondsPerDay ? SecondsPerDay : std::max(step, 1);
    // When no gap was found (a single record, or equal times), a clock layout falls back to 300 s
    // at low confidence.
    if (step == 0 && aLayout.withTime)
        aLayout.timeStep = 300;
    AddDecision(aDecisions, QStringLiteral("Pas de temps"), QStringLiteral("%1 s").arg(aLayout.timeStep),
                !aLayout.withTime ? QStringLiteral("dates sans heure : un relevé par jour")
                : step == 0       ? QStringLiteral("un seul relevé lu : 5 minutes par défaut")
                                  : QStringLiteral("écart médian entre relevés successifs"),
                step == 0 && aLayout.withTime ? 0.3 : 0.9);
    // Newest-first order is reported only when backward gaps outnumber forward ones.
    if (newest > oldest)
        AddDecision(aDecisions, QStringLiteral("Ordre des relevés"), QStringLiteral("plus récents en tête"),
                    QStringLiteral("%1 relevés plus anciens que le précédent, %2 plus récents")
                        .arg(newest)
                        .arg(oldest),
                    0.9);
    return true;
}
