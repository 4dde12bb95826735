#pragma once

// Where and from whom the weather of an installation is asked: the archive service and the site
// as the services see it.

#include <QString>

class TInstallationData;

enum class WeatherSource {
    OpenMeteo, // Open-Meteo's historical archive: horizontal irradiance, temperature, wind
    PVGis,     // PVGIS hourly series: irradiance already on the module plane, whole past years
};

// The name of the service in messages: "Open-Meteo", "PVGIS".
QString WeatherSourceName(WeatherSource source);

// The site as the services count it. The orientation follows the program's convention, which is
// also PVGIS's "aspect": 0 south, 90 west, -90 east (not an azimuth from north).
struct WeatherSite {
    double latitude = 0.0;  // [degrees], positive north
    double longitude = 0.0; // [degrees], positive EAST, as the services count it
    int tilt = 0;           // of the modules from horizontal [degrees]
    int orientation = 0;    // [degrees], 0 south, -90 east, 90 west
};

// The site of an installation, whose longitude is counted positive towards the west.
WeatherSite WeatherSiteOfInstallation(const TInstallationData& installation);

// The site as it is asked and kept: latitude and longitude rounded to 0.01° (about 1 km, finer
// than the grids of the services), so that nearby readings of one place share their answers.
WeatherSite RoundedWeatherSite(const WeatherSite& site);

// Whether the coordinates of `site` are on the globe.
bool IsValidWeatherSite(const WeatherSite& site);
