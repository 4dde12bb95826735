/*
 * Splits separated texts, tells European summer time and the local offset from universal time,
 * converts angles between decimal degrees and degrees-minutes-seconds, and reads numbers, versions
 * and file names. The QStringList form of SplitText copies each cell out of the SplitCells form,
 * the angle routines all pass through DMSParts, and failed strict reads raise ConversionError.
 */
#include "core/routines.h"

#include "core/float_text.h"
#include "core/version.h"

#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

ConversionError::ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString ConversionError::message() const
{
    return QString::fromStdString(what());
}

QStringView SplitCells::cell(int index) const
{
    // Cell 0 starts at 0 and any other cell starts one past the separator that ends the cell
    // before it. For "a;b;c" the ends are {1, 3, 5}, so cell 1 starts at 2 and is "b".
    const qsizetype begin = index == 0 ? 0 : ends[index - 1] + 1;
    return QStringView(text).mid(begin, ends[index] - begin);
}

void SplitText(const QString& text, QChar separator, QChar quote, SplitCells& cells)
{
    cells.ends.clear();
    // Without a quote character, the text is shared as it is and each end is the position of a
    // separator in it.
    if (quote.isNull() || !text.contains(quote)) {
        cells.text = text;
        for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, at + 1))
            cells.ends.push_back(at);
    }
    else {
        // With quotes, the text is rebuilt without them, so the ends are positions in the rebuilt
        // text, where the separator stays. With ";" as separator, "x";y becomes x;y with ends {1,
        // 3}.
        cells.text.clear();
        cells.text.reserve(text.size());
        bool inQuotes = false;
        for (const QChar c : text) {
            if (c == quote)
                inQuotes = !inQuotes;
            else {
                if (c == separator && !inQuotes)
                    cells.ends.push_back(cells.text.size());
                cells.text.append(c);
            }
        }
    }
    cells.ends.push_back(cells.text.size());
    // Blank cells are dropped from the end only. "a; ;" gives the single cell "a", a blank text
    // gives no cells, and a blank cell between others stays.
    while (!cells.ends.empty() && cells.cell(cells.count() - 1).trimmed().isEmpty())
        cells.ends.pop_back();
}

int SplitText(const QString& text, QChar separator, QChar quote, QStringList& items)
{
    SplitCells cells;
    SplitText(text, separator, quote, cells);
    items.clear();
    items.reserve(cells.count());
    for (int i = 0; i < cells.count(); ++i)
        items.append(cells.cell(i).toString());
    return cells.count();
}

namespace {

// The serial of the last Sunday of `month` (a month of 31 days) of `year`.
TDateTime lastSundayOf(int year, int month)
{
    // dayOfWeek gives 1 for Monday to 7 for Sunday, so % 7 is the number of days back to the last
    // Sunday: 0 when the 31st is a Sunday, 3 when it is a Wednesday.
    const QDate last(year, month, 31);
    return *TryEncodeDate(year, month, 31) - last.dayOfWeek() % 7;
}

} // namespace

bool IsEuropeanSummerTime(TDateTime value)
{
    const int year = DecodeDate(value).year;
    return value >= lastSundayOf(year, 3) && value < lastSundayOf(year, 10);
}

int GetLocalUTCOffset(TDateTime value)
{
    const QDateTime moment = toQDateTime(value);
    // standardTimeOffset is in seconds and leaves out the zone's own daylight rule, so the
    // European rule adds the hour instead. A zone at 3600 s gives 60, or 120 in summer.
    const int standardMinutes = QTimeZone::systemTimeZone().standardTimeOffset(moment) / 60;
    return standardMinutes + (IsEuropeanSummerTime(value) ? 60 : 0);
}

namespace {

bool readWholeNumber(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

std::optional<DMSParts> SplitDMS(const QString& text)
{
    const qsizetype degreeMark = text.indexOf(u'°');
    const qsizetype minuteMark = text.indexOf(u'\'');
    const qsizetype secondMark = text.indexOf(u'"');
    // The first degree, minute and second marks must come in that order. For 45°30'15" they lie at
    // 2, 5 and 8, and anything after the second mark is ignored.
    if (degreeMark < 0 || minuteMark <= degreeMark || secondMark <= minuteMark)
        return std::nullopt;
    DMSParts parts;
    if (!readWholeNumber(text.left(degreeMark), parts.degrees) ||
        !readWholeNumber(text.mid(degreeMark + 1, minuteMark - degreeMark - 1), parts.minutes) ||
        !readWholeNumber(text.mid(minuteMark + 1, secondMark - minuteMark - 1), parts.seconds))
        return std::nullopt;
    return parts;
}

double DMSToDegree(const QString& text)
{
    const std::optional<DMSParts> parts = SplitDMS(text);
    return parts ? parts->decimal() : 0.0;
}

QString DMSText(const DMSParts& parts, int degreeDigits)
{
    return QStringLiteral("%1°%2'%3\"")
        .arg(parts.degrees, degreeDigits, 10, QChar(u'0'))
        .arg(parts.minutes, 2, 10, QChar(u'0'))
        .arg(parts.seconds, 2, 10, QChar(u'0'));
}

QString DegreeToDMS(double degrees)
{
    // The whole angle is rounded to seconds before it is split, so a rounding up carries into the
    // minutes instead of showing 60 seconds. 5.125° gives 18450 s, hence 05°07'30".
    const long long totalSeconds = std::llround(std::fabs(degrees) * 3600.0);
    return DMSText({static_cast<int>(totalSeconds / 3600), static_cast<int>(totalSeconds / 60 % 60),
                    static_cast<int>(totalSeconds % 60)});
}

QString GetVersionText(const QString& fileVersion)
{
    const QString trailing = QStringLiteral(".0.0");
    return fileVersion.endsWith(trailing) ? fileVersion.chopped(trailing.size()) : fileVersion;
}

QString GetVersionText()
{
    return GetVersionText(QStringLiteral(HELIONYX_FILE_VERSION));
}

double StrToFloatAnySep(const QString& text)
{
    if (text.isEmpty())
        return 0.0;
    const std::optional<double> value = parseNumberAnySep(text);
    if (!value)
        throw ConversionError(QStringLiteral("« %1 » n'est pas une valeur numérique correcte").arg(text));
    return *value;
}

int StrToIntStrict(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("« %1 » n'est pas une valeur entière correcte").arg(text));
    return value;
}

void ValidFileName(QString& name)
{
    static const QString forbidden = QStringLiteral("/\\:=*?\"<>|");
    for (QChar& c : name) {
        if (forbidden.contains(c))
            c = u'_';
    }
}

QString ExtractFileName(const QString& path)
{
    // lastIndexOf gives -1 when there is no separator, so the whole path is the name.
    const qsizetype folderEnd = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(folderEnd + 1);
}

QString FileBaseName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

QString SiblingFile(const QString& aFile, const QString& aExtension)
{
    // nameStart is where the file name begins, so a dot in a folder name is not taken for an
    // extension. "/data.v2/run" with ".conf" gives "/data.v2/run.conf".
    const qsizetype nameStart = aFile.size() - ExtractFileName(aFile).size();
    const qsizetype dot = aFile.lastIndexOf(u'.');
    return (dot >= nameStart ? aFile.left(dot) : aFile) + aExtension;
}

void UseFrenchLocale()
{
    if (QLocale::system().language() != QLocale::French)
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}
