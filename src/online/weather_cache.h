#pragma once

// The hours already obtained from a weather service, kept so that a period is asked only once:
// one file per site and per UTC day under the data folder's "Meteo",
//   Meteo/<service>/<site>/<year>/<day>.csv   e.g. Meteo/open-meteo/lat45.77_lon4.84/2020/2020-01-01.csv
// (PVGIS sites also name the tilt and orientation: ..._incl30_orient-10). A file holds the 24
// hours of its day as "time;ghi;dni;dhi;temp_air;wind_speed;poa_beam;poa_sky_diffuse;poa_ground"
// (time: end of the hour in UTC; W/m², °C, m/s; an empty cell is a missing value). Only whole
// days are kept; a day the service could not give whole is asked again next time. Files are
// replaced in one step, and a file that cannot be read is as if absent.

#include "online/weather_site.h"
#include "physics/weather_hour.h"

#include <QDate>
#include <QString>

#include <map>
#include <optional>

// Whether `hours` are the 24 hours of `day`, each with its irradiance (horizontal or on the
// plane), temperature and wind speed.
bool IsWholeWeatherDay(QDate day, const WeatherSeries& hours);

class TWeatherCache {
public:
    // The cache folder in the data folder `dataFolder`.
    static QString Folder(const QString& dataFolder) { return dataFolder + QStringLiteral("/Meteo"); }

    // The days of `site` (as asked of the service) from `source`, in `cacheFolder`.
    TWeatherCache(const QString& cacheFolder, WeatherSource source, const WeatherSite& site);

    const QString& SiteFolder() const { return m_siteFolder; }
    QString DayFile(QDate day) const;

    // The hours kept for `day`; empty when none were kept (or their file is unreadable).
    std::optional<WeatherSeries> Day(QDate day) const;
    // Keeps the hours of each whole day of `days` (day -> its 24 hours); false, with a French
    // reason in `error`, when a file cannot be written.
    bool Keep(const std::map<QDate, WeatherSeries>& days, QString& error) const;

private:
    QString m_siteFolder;
};
