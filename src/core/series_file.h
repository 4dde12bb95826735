#pragma once

// Chart series files (".dat"): one point per line, an X value followed by one or more Y values
// separated by blanks, numbers with the locale's decimal separator. Written files hold exactly
// two numbers per line with 6 decimals, in Windows-1252 with CR LF line ends.

#include <QLocale>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The tokens of one line: split at blanks, a part in double quotes stays one token with its
// quotes, tokens are trimmed and empty ones dropped.
QStringList splitSeriesLine(const QString& line);

// The value of one token; "," or "." is taken as decimal separator. Raises ConversionError
// (French message) when the token is not a number.
double seriesValue(const QString& token);

// One point line of a series file: the X value and the Y values after it, one per series.
struct SeriesPointLine {
    double x = 0.0;
    std::vector<double> y;
};

// The point lines read from a series file, the French message of the token that stopped the
// reading (empty when every line was read), and the index of the first line not read: the line
// count, or the stopping line, where a later reading of the same file goes on.
struct SeriesPoints {
    std::vector<SeriesPointLine> lines;
    QString error;
    qsizetype nextLine = 0;
};

// Reads the point lines of `lines` from line `first` on; lines without a token are skipped.
// Reading stops at the first line holding a token that is no number; the lines before it are kept.
SeriesPoints readSeriesPoints(const QStringList& lines, qsizetype first = 0);

// One written line: "x y" with 6 decimals each and the decimal separator of `locale`.
QString seriesFileLine(double x, double y, const QLocale& locale = QLocale());

// Writes the points (x, y) of one series to `path`; the former file stays whole on failure.
// Returns false with a French reason in `error` when given.
bool writeSeriesFile(const QString& path, const std::vector<std::pair<double, double>>& points,
                     QString* error = nullptr);
