#include "online/weather_site.h"

#include "physics/installation_data.h"

#include <cmath>

QString WeatherSourceName(WeatherSource source)
{
    return source == WeatherSource::PVGis ? QStringLiteral("PVGIS") : QStringLiteral("Open-Meteo");
}

WeatherSite WeatherSiteOfInstallation(const TInstallationData& installation)
{
    return WeatherSite{installation.Latitude(), -installation.Longitude(), installation.Inclinaison(),
                       installation.Orientation()};
}

WeatherSite RoundedWeatherSite(const WeatherSite& site)
{
    WeatherSite rounded = site;
    rounded.latitude = std::round(site.latitude * 100.0) / 100.0;
    rounded.longitude = std::round(site.longitude * 100.0) / 100.0;
    return rounded;
}

bool IsValidWeatherSite(const WeatherSite& site)
{
    return std::abs(site.latitude) <= 90.0 && std::abs(site.longitude) <= 180.0 &&
           std::abs(site.orientation) <= 180 && site.tilt >= 0 && site.tilt <= 90;
}
