/*
 * Reads and writes chart series texts. readSeriesPoints cuts each line with splitSeriesLine and
 * reads each token with seriesValue until one fails, while writeSeriesFile builds one
 * seriesFileLine per point and hands the lines to writeTextLines.
 */
#include "core/series_file.h"

#include "core/routines.h"
#include "core/text_file.h"

#include <algorithm>

QStringList splitSeriesLine(const QString& line)
{
    QStringList tokens;
    QString token;
    bool quoted = false;
    const auto flush = [&tokens, &token] {
        const QString trimmed = token.trimmed();
        if (!trimmed.isEmpty())
            tokens.append(trimmed);
        token.clear();
    };
    for (const QChar c : line) {
        // The quote is kept in the token and only turns splitting at blanks off and on: 1 "a b"
        // gives 1 and "a b".
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && (c == u' ' || c == u'\t')) {
            flush();
            continue;
        }
        token.append(c);
    }
    flush();
    return tokens;
}

double seriesValue(const QString& token)
{
    return StrToFloatAnySep(token);
}

SeriesPoints readSeriesPoints(const QStringList& lines, qsizetype first)
{
    SeriesPoints points;
    points.nextLine = std::max<qsizetype>(first, 0);
    try {
        // nextLine is the loop counter itself, so when seriesValue raises it stays on the failing
        // line.
        for (; points.nextLine < lines.size(); ++points.nextLine) {
            const QStringList tokens = splitSeriesLine(lines[points.nextLine]);
            if (tokens.isEmpty())
                continue;
            // The first token is X and the rest are Y values; a line of one token gives a point
            // with no Y.
            SeriesPointLine point{seriesValue(tokens[0]), {}};
            point.y.reserve(static_cast<std::size_t>(tokens.size() - 1));
            for (qsizetype token = 1; token < tokens.size(); ++token)
                point.y.push_back(seriesValue(tokens[token]));
            points.lines.push_back(std::move(point));
        }
    }
    catch (const ConversionError& error) {
        points.error = error.message();
    }
    return points;
}

QString seriesFileLine(double x, double y, const QLocale& locale)
{
    QLocale plain = locale;
    // Without group separators, 1234.5 is written in a French locale as 1234,500000, a single
    // token.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(x, 'f', 6) + u' ' + plain.toString(y, 'f', 6);
}

bool writeSeriesFile(const QString& path, const std::vector<std::pair<double, double>>& points,
                     QString* error)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(points.size()));
    for (const auto& [x, y] : points)
        lines.append(seriesFileLine(x, y));
    return writeTextLines(path, lines, error);
}
