#pragma once

// The production model under measured weather: for each hour of a weather series, the sun at
// the middle of the hour, the irradiance on the module plane (Perez 1990 sky diffuse, isotropic
// ground reflection), the angle-of-incidence loss on the beam, the module temperature (Faiman),
// the DC power of the module array and the AC power after the inverter. An hour whose weather
// is incomplete is a gap: its irradiances, temperature and powers are NaN.

#include "physics/gps_position.h"
#include "physics/weather_hour.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// The model constants that a user may change.
struct WeatherChainSettings {
    double albedo = 0.2;    // ground reflectance [fraction]
    double ashraeB0 = 0.05; // angle-of-incidence loss coefficient
    double faimanU0 = 25.0; // constant heat loss factor [W/m²K]
    double faimanU1 = 6.84; // wind heat loss factor [W·s/m³K]
};

// The inverter: its efficiency and the AC power it clips at.
struct InverterRating {
    double efficiency = 1.0;     // [fraction]
    double nominalPower_W = 0.0; // [W]; 0 or less: no clipping
};

// DC power [W] of the module array at an irradiance entering the modules [W/m²] and a module
// temperature [°C].
using ArrayPower = std::function<double(double irradiance, double moduleTemperature)>;

// One hour through the model.
struct ExpectedHour {
    static constexpr double Gap = std::numeric_limits<double>::quiet_NaN();

    std::int64_t endUtcSeconds = 0; // end of the hour [s since 1970-01-01T00:00Z]
    double sunElevation = Gap;      // refraction-corrected, at the middle of the hour [degrees]
    double sunAzimuth = Gap;        // from the south, positive towards the west [degrees]
    double poaGlobal = Gap;         // on the plane, before the angle loss [W/m²]
    double poaDirect = Gap;         // beam part [W/m²]
    double poaDiffuse = Gap;        // sky diffuse and ground-reflected parts [W/m²]
    double cellTemperature = Gap;   // [°C]
    double dcPower = Gap;           // [W]
    double acPower = Gap;           // [W]
};

// Date-time value [days since 1899-12-30] of an instant [s since 1970-01-01T00:00Z].
double DateTimeOfUnixSeconds(std::int64_t seconds);

// The hours of `weather` through the model for the plane (Orientation, Inclinaison) and
// position of `site`, one result per hour in the same order. An hour that carries its
// plane-of-array components takes them instead of transposing its horizontal ones.
std::vector<ExpectedHour> RunWeatherChain(const TGPSPosition& site, const WeatherSeries& weather,
                                          const ArrayPower& array, const InverterRating& inverter,
                                          const WeatherChainSettings& settings = {});
