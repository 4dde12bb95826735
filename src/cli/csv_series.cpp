#include "cli/csv_series.h"

#include "core/date_time.h"
#include "core/float_text.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

struct CsvTime {
    double value = 0.0;
    bool offset = false;
};

// "2012-03-05", "2012-03-05T13:00", "2012-03-05 13:00:00.250+02:00", "...Z".
std::optional<CsvTime> parseTime(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto date =
        TryEncodeDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const auto time =
        TryEncodeTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date || !time)
        return std::nullopt;
    CsvTime result{*date + *time, false};
    if (!match.captured(7).isEmpty())
        result.value += (QStringLiteral("0.") + match.captured(7)).toDouble() / SecondsPerDay;
    const QString zone = match.captured(8);
    if (!zone.isEmpty()) {
        result.offset = true;
        if (zone != QStringLiteral("Z")) {
            const QString digits = QString(zone).remove(u':');
            const int hours = digits.mid(1, 2).toInt();
            const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
            const double shift = (hours * 60.0 + minutes) / 1440.0;
            result.value -= zone.startsWith(u'-') ? -shift : shift;
        }
    }
    return result;
}

QString cellText(const QString& cell)
{
    QString text = cell.trimmed();
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.mid(1, text.size() - 2).trimmed();
    return text;
}

double parseValue(const QString& text)
{
    static const QStringList Empty{QString(), QStringLiteral("nan"), QStringLiteral("na"),
                                   QStringLiteral("null"), QStringLiteral("none")};
    if (Empty.contains(text.toLower()))
        return std::numeric_limits<double>::quiet_NaN();
    return parseNumberAnySep(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

void sortByTime(CsvSeries& series)
{
    if (std::is_sorted(series.times.begin(), series.times.end()))
        return;
    std::vector<std::size_t> order(series.times.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return series.times[a] < series.times[b]; });
    CsvSeries sorted{{}, {}, series.universal};
    for (const std::size_t i : order) {
        sorted.times.push_back(series.times[i]);
        sorted.values.push_back(series.values[i]);
    }
    series = std::move(sorted);
}

} // namespace

std::optional<CsvSeries> readCsvSeries(const QString& file, const QString& timeColumn,
                                       const QString& valueColumn, QString& error)
{
    QFile input(file);
    const QString name = QFileInfo(file).fileName();
    if (!input.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Impossible de lire le fichier « %1 ».").arg(name);
        return std::nullopt;
    }
    QString header = QString::fromUtf8(input.readLine()).trimmed();
    if (header.startsWith(QChar(0xFEFF)))
        header.remove(0, 1);
    const QChar separator = header.contains(u';') ? u';' : u',';
    QStringList names = header.split(separator);
    std::transform(names.begin(), names.end(), names.begin(), cellText);
    const qsizetype timeIndex = names.indexOf(timeColumn);
    const qsizetype valueIndex = names.indexOf(valueColumn);
    for (const auto& [index, column] :
         {std::pair{timeIndex, timeColumn}, std::pair{valueIndex, valueColumn}}) {
        if (index < 0) {
            error = QStringLiteral("La colonne « %1 » n'est pas dans l'en-tête de « %2 ».").arg(column, name);
            return std::nullopt;
        }
    }
    CsvSeries series;
    int lineNumber = 1;
    while (!input.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(input.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(separator);
        const QString timeText =
            cells.value(timeIndex).isNull() ? QString() : cellText(cells.value(timeIndex));
        const auto time = parseTime(timeText);
        if (!time) {
            error = QStringLiteral("Ligne %1 de « %2 » : date « %3 » non reconnue (attendu AAAA-MM-JJ ou "
                                   "AAAA-MM-JJThh:mm:ss, avec ou sans décalage horaire).")
                        .arg(lineNumber)
                        .arg(name, timeText);
            return std::nullopt;
        }
        series.universal = series.universal || time->offset;
        series.times.push_back(time->value);
        series.values.push_back(parseValue(cellText(cells.value(valueIndex))));
    }
    sortByTime(series);
    return series;
}
