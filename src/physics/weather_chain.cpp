#include "physics/weather_chain.h"

#include "physics/clear_sky.h"
#include "physics/degree_math.h"
#include "physics/plane_of_array.h"
#include "physics/sun_position_table.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SecondsPerDay = 86400.0;
constexpr double UnixEpochDateTime = 25569.0; // 1970-01-01 [days since 1899-12-30]
constexpr double HalfHour_s = 1800.0;

// Irradiance on the plane [W/m²] split into beam and diffuse parts.
struct PlaneIrradiance {
    double direct = ExpectedHour::Gap;
    double diffuse = ExpectedHour::Gap;
};

bool horizontalComplete(const WeatherHour& hour)
{
    return !std::isnan(hour.globalHorizontal_Wm2) && !std::isnan(hour.directNormal_Wm2) &&
           !std::isnan(hour.diffuseHorizontal_Wm2);
}

// The sun at the middle of an hour and where it strikes the plane.
struct HourSun {
    THorizontalPosition position; // apparent altitude
    double incidenceCosine;       // on the plane, 0 when the sun is behind it
    double middle;                // [days since 1899-12-30]
};

// The horizontal irradiances of `hour` carried onto the plane of `site`.
PlaneIrradiance transpose(const TGPSPosition& site, const WeatherHour& hour, const HourSun& sun,
                          double albedo)
{
    if (!horizontalComplete(hour))
        return {};
    const double zenith = 90.0 - sun.position.Altitude;
    const PerezSky sky{zenith,
                       sun.incidenceCosine,
                       hour.diffuseHorizontal_Wm2,
                       hour.directNormal_Wm2,
                       SpencerExtraterrestrialIrradiance(DayOfYear(sun.middle)),
                       KastenYoungAirMass(zenith)};
    return {std::max(hour.directNormal_Wm2 * sun.incidenceCosine, 0.0),
            PerezSkyDiffuse(site.Inclinaison, sky) +
                GroundReflected(site.Inclinaison, hour.globalHorizontal_Wm2, albedo)};
}

PlaneIrradiance planeIrradiance(const TGPSPosition& site, const WeatherHour& hour, const HourSun& sun,
                                double albedo)
{
    if (!hour.planeOfArray)
        return transpose(site, hour, sun, albedo);
    const PlaneOfArrayComponents& poa = *hour.planeOfArray;
    return {poa.beam_Wm2, poa.skyDiffuse_Wm2 + poa.groundReflected_Wm2};
}

// The rest of the model for one hour whose sun and plane irradiance are known.
void runHour(const WeatherHour& weather, const HourSun& sun, const PlaneIrradiance& plane,
             const ArrayPower& array, const InverterRating& inverter, const WeatherChainSettings& settings,
             ExpectedHour& hour)
{
    if (std::isnan(plane.direct) || std::isnan(plane.diffuse) || std::isnan(weather.airTemperature_C) ||
        std::isnan(weather.windSpeed_ms))
        return;
    hour.poaDirect = plane.direct;
    hour.poaDiffuse = plane.diffuse;
    hour.poaGlobal = plane.direct + plane.diffuse;
    hour.cellTemperature = FaimanModuleTemperature(
        hour.poaGlobal, weather.airTemperature_C, weather.windSpeed_ms, settings.faimanU0, settings.faimanU1);
    const double entering =
        plane.direct *
            AshraeIncidenceModifier(std::acos(sun.incidenceCosine) * DegreesPerRadian, settings.ashraeB0) +
        plane.diffuse;
    hour.dcPower = entering > 0.0 ? std::max(array(entering, hour.cellTemperature), 0.0) : 0.0;
    const double ac = hour.dcPower * inverter.efficiency;
    hour.acPower = inverter.nominalPower_W > 0.0 ? std::min(ac, inverter.nominalPower_W) : ac;
}

} // namespace

double DateTimeOfUnixSeconds(std::int64_t seconds)
{
    return UnixEpochDateTime + static_cast<double>(seconds) / SecondsPerDay;
}

std::vector<ExpectedHour> RunWeatherChain(const TGPSPosition& site, const WeatherSeries& weather,
                                          const ArrayPower& array, const InverterRating& inverter,
                                          const WeatherChainSettings& settings)
{
    std::vector<double> middles(weather.size());
    for (std::size_t i = 0; i < weather.size(); ++i)
        middles[i] = DateTimeOfUnixSeconds(weather[i].endUtcSeconds) - HalfHour_s / SecondsPerDay;
    std::vector<double> altitudes(weather.size());
    std::vector<double> azimuths(weather.size());
    FillSunPositions(site, middles, altitudes, azimuths);

    std::vector<ExpectedHour> result(weather.size());
    for (std::size_t i = 0; i < weather.size(); ++i) {
        ExpectedHour& hour = result[i];
        hour.endUtcSeconds = weather[i].endUtcSeconds;
        hour.sunElevation = altitudes[i] + AtmosphericRefraction(altitudes[i]);
        hour.sunAzimuth = azimuths[i];
        const THorizontalPosition position{hour.sunElevation, hour.sunAzimuth};
        const HourSun sun{position, PlaneIncidenceCosine(position, site.Orientation, site.Inclinaison),
                          middles[i]};
        runHour(weather[i], sun, planeIrradiance(site, weather[i], sun, settings.albedo), array, inverter,
                settings, hour);
    }
    return result;
}
