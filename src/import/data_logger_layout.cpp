/*
 * Works out how the inverter blocks of a data logger's JavaScript log are laid out: how many
 * values each block holds and, for minute logs, how many DC strings each inverter has.
 * LoggerFirstRecordShape reads up to the first 50 lines of a log and keeps the block sizes of the
 * first line that LoggerRecordShape can split. layoutOfShape turns those sizes into devices.
 * MinuteLoggerLayout then sets string counts from base_vars.js, or from the block sizes, and
 * records mismatches in French. LoggerSumColumns maps positions within blocks to spreadsheet
 * column letters.
 */
#include "import/data_logger_layout.h"

#include "import/file_loader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

constexpr int MaxScannedLines = 50; // lines read to find a log's first record

// The lines of `aFile`, at most `aMax`; empty when it cannot be read.
QStringList firstLines(const QString& aFile, int aMax)
{
    QFile file(aFile);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // Each line is read as Latin-1 and trimmed, so a record line can be recognised whatever its
    // indentation or line ending.
    while (!file.atEnd() && lines.size() < aMax)
        lines << QString::fromLatin1(file.readLine()).trimmed();
    return lines;
}

TLoggerLayout layoutOfShape(const std::vector<int>& aShape, const QString& aLog)
{
    TLoggerLayout layout;
    // String counts stay 0 here; only MinuteLoggerLayout sets them.
    for (const int values : aShape)
        layout.devices.push_back({values, 0});
    if (aShape.empty())
        layout.problems
            << QStringLiteral("Aucun relevé de l'enregistreur dans %1").arg(QDir::toNativeSeparators(aLog));
    return layout;
}

} // namespace

std::vector<int> LoggerFirstRecordShape(const QString& aLog)
{
    for (const QString& line : firstLines(aLog, MaxScannedLines)) {
        std::vector<int> shape = LoggerRecordShape(line);
        if (!shape.empty())
            return shape;
    }
    return {};
}

std::optional<std::vector<int>> LoggerStringsOfBaseVars(const QString& aFolder)
{
    const QString file = QDir(aFolder).filePath(QStringLiteral("base_vars.js"));
    if (!QFile::exists(file))
        return std::nullopt;
    // WRInfo[0]=new Array("WR42MS05","1100082120",4100,1,"SB 4200 TL",2,null,...)
    static const QRegularExpression device(QStringLiteral(
        R"(^WRInfo\[(\d+)\]\s*=\s*new Array\(((?:"[^"]*"|[^,"]*)(?:,(?:"[^"]*"|[^,"]*)){5}))"));
    std::vector<int> strings;
    for (const QString& line : firstLines(file, 1000)) {
        const QRegularExpressionMatch match = device.match(line);
        if (!match.hasMatch())
            continue;
        const QStringList values = match.captured(2).split(u',');
        const int index = match.captured(1).toInt();
        // WRInfo lines are kept only in index order 0, 1, 2…; a repeated or skipped index is
        // ignored, as is every later line once a gap occurs.
        if (index != static_cast<int>(strings.size()))
            continue;
        // A line with fewer than six values gives an empty value, which reads as 0 strings.
        strings.push_back(values.value(5).toInt());
    }
    if (strings.empty())
        return std::nullopt;
    return strings;
}

std::vector<int> LoggerRecordShape(QStringView aLine)
{
    const qsizetype open = aLine.indexOf(u'"');
    const qsizetype close = aLine.lastIndexOf(u'"');
    if (open < 0 || close <= open)
        return {};
    // Block 0 is the date, so the loop below starts at 1; "d|a;b|c" gives the shape {2, 1}.
    const QList<QStringView> blocks = aLine.mid(open + 1, close - open - 1).split(u'|');
    std::vector<int> shape;
    for (qsizetype k = 1; k < blocks.size(); ++k)
        shape.push_back(static_cast<int>(blocks[k].count(u';')) + 1);
    return shape;
}

TLoggerLayout MinuteLoggerLayout(const QString& aFolder, const QString& aLog)
{
    TLoggerLayout layout = layoutOfShape(LoggerFirstRecordShape(aLog), aLog);
    const std::optional<std::vector<int>> described = LoggerStringsOfBaseVars(aFolder);
    // A mismatch is reported only when both counts are known; the block sizes then decide the
    // string counts.
    if (described && !layout.devices.empty() && described->size() != layout.devices.size())
        layout.problems << QStringLiteral(
                               "base_vars.js décrit %1 onduleur(s), les relevés de %2 en comptent %3")
                               .arg(described->size())
                               .arg(QDir::toNativeSeparators(aLog))
                               .arg(layout.devices.size());
    for (std::size_t k = 0; k < layout.devices.size(); ++k) {
        TLoggerDevice& device = layout.devices[k];
        // Two values per string plus AC power and day energy: a block of 7 values gives (7 - 2) /
        // 2 = 2 strings, and the odd value left over is the temperature.
        device.strings = described && described->size() == layout.devices.size() ? (*described)[k]
                                                                                 : (device.values - 2) / 2;
        // With 3 strings from base_vars.js, a block of 7 values is too small, because 2 + 2 * 3 =
        // 8.
        if (device.strings < 1 || 2 + 2 * device.strings > device.values)
            layout.problems << QStringLiteral(
                                   "Le bloc de l'onduleur %1 compte %2 valeurs, trop peu pour %3 string(s)")
                                   .arg(k + 1)
                                   .arg(device.values)
                                   .arg(device.strings);
    }
    return layout;
}

TLoggerLayout DayLoggerLayout(const QString& aLog)
{
    return layoutOfShape(LoggerFirstRecordShape(aLog), aLog);
}

QString LoggerSumColumns(const TLoggerLayout& aLayout,
                         const std::function<std::vector<int>(const TLoggerDevice&)>& aValues)
{
    QStringList columns;
    // With two devices of 5 values each and position 3, this gives column 4 (E) and then column 6
    // + 3 = 9 (J).
    int start = 1; // column B, from 0
    for (const TLoggerDevice& device : aLayout.devices) {
        for (const int value : aValues(device)) {
            if (value >= 0 && value < device.values)
                columns << ColumnLetters(start + value);
        }
        start += device.values;
    }
    return columns.isEmpty() ? QStringLiteral("-") : columns.join(u'+');
}
