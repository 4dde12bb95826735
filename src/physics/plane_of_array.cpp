#include "physics/plane_of_array.h"

#include "physics/degree_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double SpencerSolarConstant = 1366.1; // [W/m²]

// Upper bounds of the first seven sky clearness bins of the Perez model; the eighth is open.
constexpr std::array<double, 7> ClearnessBounds{1.065, 1.23, 1.5, 1.95, 2.8, 4.5, 6.2};

// All-sites composite coefficients (f11, f12, f13) and (f21, f22, f23) of each clearness bin.
struct PerezCoefficients {
    double f11, f12, f13, f21, f22, f23;
};
constexpr std::array<PerezCoefficients, 8> AllSitesComposite1990{{
    {-0.008, 0.588, -0.062, -0.060, 0.072, -0.022},
    {0.130, 0.683, -0.151, -0.019, 0.066, -0.029},
    {0.330, 0.487, -0.221, 0.055, -0.064, -0.026},
    {0.568, 0.187, -0.295, 0.109, -0.152, -0.014},
    {0.873, -0.392, -0.362, 0.226, -0.462, 0.001},
    {1.132, -1.237, -0.412, 0.288, -0.823, 0.056},
    {1.060, -1.600, -0.359, 0.264, -1.127, 0.131},
    {0.678, -0.327, -0.250, 0.156, -1.377, 0.251},
}};

constexpr double PerezKappa = 1.041; // for the zenith angle in radians

std::size_t clearnessBin(double clearness)
{
    return static_cast<std::size_t>(
        std::upper_bound(ClearnessBounds.begin(), ClearnessBounds.end(), clearness) -
        ClearnessBounds.begin());
}

} // namespace

double AtmosphericRefraction(double geometricAltitude, double pressure_mbar, double airTemperature_C)
{
    constexpr double horizonLimit = -(0.26667 + 0.5667); // [degrees]
    if (geometricAltitude < horizonLimit)
        return 0.0;
    return pressure_mbar / 1010.0 * 283.0 / (273.0 + airTemperature_C) * 1.02 /
           (60.0 * TanDeg(geometricAltitude + 10.3 / (geometricAltitude + 5.1)));
}

double SpencerExtraterrestrialIrradiance(int dayOfYear)
{
    const double gamma = 2.0 * std::numbers::pi * (dayOfYear - 1) / 365.0;
    return SpencerSolarConstant * (1.00011 + 0.034221 * std::cos(gamma) + 0.00128 * std::sin(gamma) +
                                   0.000719 * std::cos(2.0 * gamma) + 0.000077 * std::sin(2.0 * gamma));
}

double KastenYoungAirMass(double zenith)
{
    if (!(zenith <= 90.0))
        return std::numeric_limits<double>::quiet_NaN();
    return 1.0 / (CosDeg(zenith) + 0.50572 * std::pow(96.07995 - zenith, -1.6364));
}

double PerezSkyDiffuse(double tilt, const PerezSky& sky)
{
    if (std::isnan(sky.airMass) || sky.diffuseHorizontal <= 0.0)
        return 0.0;
    const double z = sky.zenith * RadiansPerDegree;
    const double kz3 = PerezKappa * z * z * z;
    const double clearness =
        ((sky.diffuseHorizontal + sky.directNormal) / sky.diffuseHorizontal + kz3) / (1.0 + kz3);
    const double brightness = sky.diffuseHorizontal * sky.airMass / sky.extraterrestrial;
    const PerezCoefficients& c = AllSitesComposite1990[clearnessBin(clearness)];
    const double f1 = std::max(0.0, c.f11 + c.f12 * brightness + c.f13 * z);
    const double f2 = c.f21 + c.f22 * brightness + c.f23 * z;
    const double b = std::max(std::cos(z), CosDeg(85.0));
    const double isotropic = 0.5 * (1.0 - f1) * (1.0 + CosDeg(tilt));
    const double circumsolar = f1 * std::max(sky.incidenceCosine, 0.0) / b;
    const double horizon = f2 * SinDeg(tilt);
    return std::max(0.0, sky.diffuseHorizontal * (isotropic + circumsolar + horizon));
}

double GroundReflected(double tilt, double globalHorizontal, double albedo)
{
    return globalHorizontal * albedo * (1.0 - CosDeg(tilt)) * 0.5;
}

double AshraeIncidenceModifier(double incidence, double b0)
{
    if (std::abs(incidence) >= 90.0)
        return 0.0;
    return std::max(0.0, 1.0 - b0 * (1.0 / CosDeg(incidence) - 1.0));
}

double FaimanModuleTemperature(double planeIrradiance, double airTemperature, double windSpeed, double u0,
                               double u1)
{
    return airTemperature + planeIrradiance / (u0 + u1 * windSpeed);
}
