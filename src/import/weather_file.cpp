#include "import/weather_file.h"

#include "core/float_text.h"
#include "core/text_file.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <array>
#include <cmath>

namespace {

const QString Header = QStringLiteral("time;ghi;dni;dhi;temp_air;wind_speed");
constexpr int ColumnCount = 6;
constexpr std::int64_t SecondsPerHour = 3600;

// The end of the hour [s since 1970-01-01T00:00Z] of an ISO 8601 UTC time; a French reason
// in `problem` otherwise.
std::optional<std::int64_t> readUtcTime(const QString& text, QString& problem)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2})?)(Z|[+-]\d{2}:?\d{2})?$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        problem = QStringLiteral("« %1 » n'est pas une date ISO 8601").arg(text);
        return std::nullopt;
    }
    const QString zone = match.captured(2);
    if (zone.isEmpty() ||
        (zone != QStringLiteral("Z") && zone.mid(1).remove(u':') != QStringLiteral("0000"))) {
        problem = QStringLiteral("l'heure « %1 » n'est pas en temps universel (Z ou +00:00)").arg(text);
        return std::nullopt;
    }
    const QString local = match.captured(1);
    const QDateTime time =
        QDateTime::fromString(local, local.size() > 16 ? QStringLiteral("yyyy-MM-ddTHH:mm:ss")
                                                       : QStringLiteral("yyyy-MM-ddTHH:mm"));
    if (!time.isValid()) {
        problem = QStringLiteral("« %1 » n'est pas une date valide").arg(text);
        return std::nullopt;
    }
    QDateTime utc = time;
    utc.setTimeZone(QTimeZone::utc());
    return utc.toSecsSinceEpoch();
}

// The five numbers of a row; a French reason in `problem` for a text or a negative irradiance.
bool readValues(const QStringList& cells, WeatherHour& hour, QString& problem)
{
    static const std::array<QString, ColumnCount> names{
        QStringLiteral("time"), QStringLiteral("ghi"),      QStringLiteral("dni"),
        QStringLiteral("dhi"),  QStringLiteral("temp_air"), QStringLiteral("wind_speed")};
    std::array<double*, ColumnCount> targets{nullptr,
                                             &hour.globalHorizontal_Wm2,
                                             &hour.directNormal_Wm2,
                                             &hour.diffuseHorizontal_Wm2,
                                             &hour.airTemperature_C,
                                             &hour.windSpeed_ms};
    for (int c = 1; c < ColumnCount; ++c) {
        const std::optional<double> value = parseNumberAnySep(cells[c]);
        if (!value) {
            problem =
                QStringLiteral("« %1 » n'est pas un nombre (colonne %2)").arg(cells[c].trimmed(), names[c]);
            return false;
        }
        if (c <= 3 && *value < 0.0) {
            problem = QStringLiteral("irradiance négative (colonne %1)").arg(names[c]);
            return false;
        }
        *targets[c] = *value;
    }
    return true;
}

QString lineProblem(int line, const QString& problem)
{
    return QStringLiteral("Ligne %1 : %2 ; cette heure est laissée vide.").arg(line).arg(problem);
}

} // namespace

std::optional<WeatherFileContent> ParseWeatherLines(const QStringList& lines, QString& error)
{
    if (lines.isEmpty() || lines.front().trimmed().toLower() != Header) {
        error = QStringLiteral("Ligne 1 : l'en-tête du fichier météo doit être « %1 ».").arg(Header);
        return std::nullopt;
    }
    WeatherFileContent content;
    std::optional<std::int64_t> lastEnd; // of the last row whose time was read in order
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList cells = lines[i].split(u';');
        QString problem;
        std::optional<std::int64_t> end = readUtcTime(cells[0], problem);
        if (end && cells.size() != ColumnCount)
            problem = QStringLiteral("%1 colonnes au lieu de %2").arg(cells.size()).arg(ColumnCount);
        if (end && lastEnd && *end <= *lastEnd) {
            problem = QStringLiteral("l'heure « %1 » ne suit pas la précédente").arg(cells[0].trimmed());
            end.reset();
        }
        if (end && lastEnd && *end - *lastEnd > SecondsPerHour)
            content.problems << QStringLiteral(
                                    "Ligne %1 : %2 heure(s) manquent avant « %3 » ; elles sont laissées "
                                    "vides.")
                                    .arg(line)
                                    .arg((*end - *lastEnd - 1) / SecondsPerHour)
                                    .arg(cells[0].trimmed());
        if (end)
            lastEnd = end;
        WeatherHour hour;
        if (problem.isEmpty() && readValues(cells, hour, problem)) {
            hour.endUtcSeconds = *end;
            content.hours.push_back(hour);
        }
        else {
            content.problems << lineProblem(line, problem);
        }
    }
    return content;
}

std::optional<WeatherFileContent> ReadWeatherFile(const QString& path, QString& error)
{
    const std::optional<QStringList> lines = readTextLines(path);
    if (!lines) {
        error = QStringLiteral("Le fichier météo « %1 » ne peut pas être lu.").arg(path);
        return std::nullopt;
    }
    return ParseWeatherLines(*lines, error);
}
