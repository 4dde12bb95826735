/*
 * Reads and writes the per-day CSV files of weather hours, under a folder named after the source
 * and the rounded site. Keep serializes each day with lineOf and hands all files to
 * replaceFileContents in one call. Day reads a file back with hourOf, checking the header, the 24
 * lines and each hour's time text, and accepts it only when IsWholeWeatherDay also holds. Any
 * deviation makes Day return empty, so that day is asked of the service again.
 */
#include "online/weather_cache.h"

#include "core/file_replace.h"
#include "online/weather_archive.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

constexpr int HoursPerDay = 24;
// Nine columns: hourOf expects exactly this many cells, and Day compares the first line to this
// text verbatim.
const QString Header =
    QStringLiteral("time;ghi;dni;dhi;temp_air;wind_speed;poa_beam;poa_sky_diffuse;poa_ground");

QString siteName(WeatherSource source, const WeatherSite& site)
{
    // Two decimals name the folder, e.g. latitude 45.7712 and longitude 4.8389 give
    // lat45.77_lon4.84, so sites that round alike share a folder.
    QString name = QStringLiteral("lat%1_lon%2")
                       .arg(QString::number(site.latitude, 'f', 2), QString::number(site.longitude, 'f', 2));
    // Tilt and orientation go into the name only for PVGIS, so its folder differs per module
    // plane.
    if (source == WeatherSource::PVGis)
        name += QStringLiteral("_incl%1_orient%2").arg(site.tilt).arg(site.orientation);
    return name;
}

QString sourceFolderName(WeatherSource source)
{
    return source == WeatherSource::PVGis ? QStringLiteral("pvgis") : QStringLiteral("open-meteo");
}

// "2020-01-01T13:00:00Z".
QString hourText(std::int64_t endUtcSeconds)
{
    // DayOfHour files an hour by its start; adding one hour makes it file the instant itself. An
    // end at 2020-01-02T00:00Z is thus written as 2020-01-02T00:00:00Z, not as hour 24 of
    // 2020-01-01.
    const QDate day = DayOfHour(endUtcSeconds + 3600); // the day of the instant itself
    const auto hour = static_cast<int>((endUtcSeconds - UtcSecondsOfDay(day)) / 3600);
    return QStringLiteral("%1T%2:00:00Z").arg(day.toString(Qt::ISODate)).arg(hour, 2, 10, QLatin1Char('0'));
}

QString valueText(double value)
{
    // A NaN is written as an empty cell; other values are written with 10 significant digits.
    return std::isnan(value) ? QString() : QString::number(value, 'g', 10);
}

std::optional<double> valueOf(const QString& cell)
{
    // An empty cell reads back as NaN, the reverse of valueText; any other text that is not a
    // number rejects the whole line.
    if (cell.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    const double value = cell.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString lineOf(const WeatherHour& hour)
{
    // value_or supplies default components, so the three plane cells are always written, even for
    // an hour without them.
    const PlaneOfArrayComponents plane = hour.planeOfArray.value_or(PlaneOfArrayComponents{});
    QStringList cells{hourText(hour.endUtcSeconds)};
    for (const double value :
         {hour.globalHorizontal_Wm2, hour.directNormal_Wm2, hour.diffuseHorizontal_Wm2, hour.airTemperature_C,
          hour.windSpeed_ms, plane.beam_Wm2, plane.skyDiffuse_Wm2, plane.groundReflected_Wm2})
        cells.append(valueText(value));
    return cells.join(u';');
}

// The hour of a line of the file, which must end at `endUtcSeconds`.
std::optional<WeatherHour> hourOf(const QString& line, std::int64_t endUtcSeconds)
{
    const QStringList cells = line.split(u';');
    // The time text must match the expected hour exactly, so a file with shifted or reordered
    // hours is refused as a whole.
    if (cells.size() != 9 || cells[0] != hourText(endUtcSeconds))
        return std::nullopt;
    std::array<double, 8> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::optional<double> value = valueOf(cells[static_cast<qsizetype>(i) + 1]);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    WeatherHour hour{endUtcSeconds, values[0], values[1], values[2], values[3], values[4], std::nullopt};
    // The plane components are set when any of their three cells has text; three empty cells mean
    // the hour had none.
    if (!cells[6].isEmpty() || !cells[7].isEmpty() || !cells[8].isEmpty())
        hour.planeOfArray = PlaneOfArrayComponents{values[5], values[6], values[7]};
    return hour;
}

bool hasIrradiance(const WeatherHour& hour)
{
    // An hour with plane components is judged on them alone, so its horizontal values may be
    // missing.
    if (hour.planeOfArray)
        return !std::isnan(hour.planeOfArray->beam_Wm2) && !std::isnan(hour.planeOfArray->skyDiffuse_Wm2) &&
               !std::isnan(hour.planeOfArray->groundReflected_Wm2);
    return !std::isnan(hour.globalHorizontal_Wm2) && !std::isnan(hour.directNormal_Wm2) &&
           !std::isnan(hour.diffuseHorizontal_Wm2);
}

} // namespace

bool IsWholeWeatherDay(QDate day, const WeatherSeries& hours)
{
    // There must be exactly 24 hours, ending at 01:00 through 24:00 of the day in order; a gap, a
    // duplicate or an hour of another day fails.
    if (hours.size() != HoursPerDay)
        return false;
    const std::int64_t start = UtcSecondsOfDay(day);
    for (std::size_t i = 0; i < hours.size(); ++i) {
        const WeatherHour& hour = hours[i];
        if (hour.endUtcSeconds != start + static_cast<std::int64_t>(i + 1) * 3600 || !hasIrradiance(hour) ||
            std::isnan(hour.airTemperature_C) || std::isnan(hour.windSpeed_ms))
            return false;
    }
    return true;
}

TWeatherCache::TWeatherCache(const QString& cacheFolder, WeatherSource source, const WeatherSite& site)
    : m_siteFolder(QDir(cacheFolder).filePath(sourceFolderName(source) + u'/' + siteName(source, site)))
{
}

QString TWeatherCache::DayFile(QDate day) const
{
    // The year is a subfolder, then the ISO day, e.g. <site>/2020/2020-01-01.csv.
    return QStringLiteral("%1/%2/%3.csv").arg(m_siteFolder).arg(day.year()).arg(day.toString(Qt::ISODate));
}

std::optional<WeatherSeries> TWeatherCache::Day(QDate day) const
{
    QFile file(DayFile(day));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Empty lines are dropped, so the trailing newline that Keep writes does not count; 25 lines
    // are needed, the header then 24 hours.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() != HoursPerDay + 1 || lines[0] != Header)
        return std::nullopt;
    WeatherSeries hours;
    const std::int64_t start = UtcSecondsOfDay(day);
    for (int i = 0; i < HoursPerDay; ++i) {
        const std::optional<WeatherHour> hour = hourOf(lines[i + 1], start + (i + 1) * 3600LL);
        if (!hour)
            return std::nullopt;
        hours.push_back(*hour);
    }
    // Irradiance, temperature and wind are checked again, so a file with a blank value is not
    // served as a whole day.
    if (!IsWholeWeatherDay(day, hours))
        return std::nullopt;
    return hours;
}

bool TWeatherCache::Keep(const std::map<QDate, WeatherSeries>& days, QString& error) const
{
    QList<std::pair<QString, QByteArray>> files;
    for (const auto& [day, hours] : days) {
        const QString path = DayFile(day);
        const QString folder = QFileInfo(path).absolutePath();
        // All folders are created before anything is written, so a failure here stops before any
        // file is replaced.
        if (!QDir().mkpath(folder)) {
            error = QStringLiteral("Le dossier %1 ne peut pas être créé.").arg(folder);
            return false;
        }
        QStringList lines{Header};
        for (const WeatherHour& hour : hours)
            lines.append(lineOf(hour));
        // Days are not checked for wholeness here; keepAnswer passes only days that passed
        // IsWholeWeatherDay.
        files.append({path, (lines.join(u'\n') + u'\n').toUtf8()});
    }
    return replaceFileContents(files, &error);
}
