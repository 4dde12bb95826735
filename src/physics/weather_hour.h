#pragma once

// One hour of weather as the archive services and a weather file give it: every value is the
// mean of the hour that ends at endUtcSeconds. A value that is missing is NaN; an hour whose
// irradiance is missing is a gap for the production model, never a zero.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// Irradiance already carried onto the module plane [W/m²], as some services give it for the
// installation's own tilt and orientation.
struct PlaneOfArrayComponents {
    double beam_Wm2 = std::numeric_limits<double>::quiet_NaN();
    double skyDiffuse_Wm2 = std::numeric_limits<double>::quiet_NaN();
    double groundReflected_Wm2 = std::numeric_limits<double>::quiet_NaN();
};

struct WeatherHour {
    std::int64_t endUtcSeconds = 0; // end of the hour [s since 1970-01-01T00:00Z]
    double globalHorizontal_Wm2 = std::numeric_limits<double>::quiet_NaN();  // GHI
    double directNormal_Wm2 = std::numeric_limits<double>::quiet_NaN();      // DNI
    double diffuseHorizontal_Wm2 = std::numeric_limits<double>::quiet_NaN(); // DHI
    double airTemperature_C = std::numeric_limits<double>::quiet_NaN();      // at 2 m
    double windSpeed_ms = std::numeric_limits<double>::quiet_NaN();          // at 10 m
    std::optional<PlaneOfArrayComponents> planeOfArray; // set when the source transposed it
};

// Hours in increasing order of endUtcSeconds, one per hour at most; absent hours are gaps.
using WeatherSeries = std::vector<WeatherHour>;
