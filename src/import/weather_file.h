#pragma once

// A weather file: hourly weather of a site from the user's own station, or for checks. Text
// with ";" separators, the header "time;ghi;dni;dhi;temp_air;wind_speed", then one row per hour:
// its end in ISO 8601 UTC ("2021-06-01T13:00Z" or "2021-06-01T13:00:00+00:00"), the means over
// the hour of the global horizontal, direct normal and diffuse horizontal irradiances [W/m²],
// the air temperature [°C] and the wind speed [m/s]. Numbers take "." or "," as decimal mark.

#include "physics/weather_hour.h"

#include <QString>
#include <QStringList>

#include <optional>

// The hours read and what was wrong with the others. A row that cannot be used (a text in a
// number cell, a negative irradiance, a time that is not UTC, a time out of order) and the
// hours missing between two rows are left out of `hours`, so they are gaps; each is named with
// its line in `problems` (French).
struct WeatherFileContent {
    WeatherSeries hours;
    QStringList problems;
};

// The content of the lines of a weather file (the header first); empty, with a French reason in
// `error`, when the header is not the expected one.
std::optional<WeatherFileContent> ParseWeatherLines(const QStringList& lines, QString& error);

// The same from the file `path`; empty, with the reason, also when it cannot be read.
std::optional<WeatherFileContent> ReadWeatherFile(const QString& path, QString& error);
