// The weather model chain hour by hour: where the sun is taken, how the steps are joined, and
// which hours are gaps. The steps themselves are checked in plane_of_array_test.cpp.

#include "physics/weather_chain.h"

#include "physics/clear_sky.h"
#include "physics/degree_math.h"
#include "physics/plane_of_array.h"
#include "physics/sun_position.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::int64_t June21Noon = 1624276800; // 2021-06-21T12:00:00Z

TGPSPosition lyon(int orientation, int tilt)
{
    TGPSPosition site;
    site.Latitude = 45.76;
    site.Longitude = -4.84; // east of Greenwich
    site.Orientation = orientation;
    site.Inclinaison = tilt;
    return site;
}

WeatherHour hour(std::int64_t end, double ghi, double dni, double dhi, double temperature = 20.0,
                 double wind = 2.0)
{
    WeatherHour h;
    h.endUtcSeconds = end;
    h.globalHorizontal_Wm2 = ghi;
    h.directNormal_Wm2 = dni;
    h.diffuseHorizontal_Wm2 = dhi;
    h.airTemperature_C = temperature;
    h.windSpeed_ms = wind;
    return h;
}

// A module array of 5 W per W/m², whatever its temperature, that records what it was asked.
struct LinearArray {
    double irradiance = 0.0;
    double temperature = 0.0;
    ArrayPower power()
    {
        return [this](double g, double t) {
            irradiance = g;
            temperature = t;
            return 5.0 * g;
        };
    }
};

} // namespace

TEST(WeatherChain, TakesTheApparentSunAtTheMiddleOfTheHour)
{
    const TGPSPosition site = lyon(0, 30);
    LinearArray array;
    const auto hours = RunWeatherChain(site, {hour(June21Noon, 800, 700, 150)}, array.power(), {});
    const THorizontalPosition geometric =
        GetSunPosition(site, DateTimeOfUnixSeconds(June21Noon - 1800)); // 11:30 UTC
    ASSERT_EQ(hours.size(), 1u);
    EXPECT_EQ(hours[0].endUtcSeconds, June21Noon);
    EXPECT_NEAR(hours[0].sunElevation, geometric.Altitude + AtmosphericRefraction(geometric.Altitude), 1e-6);
    EXPECT_NEAR(hours[0].sunAzimuth, geometric.Azimuth, 1e-6);
    // At Lyon on the June solstice the sun culminates near 11:47 UTC, 67.7° high: at 11:30 it
    // stands 67.5° high, 7.5° east of the south (at the end of the hour, 12:00, it would be
    // 10.5° west).
    EXPECT_NEAR(hours[0].sunElevation, 67.5, 0.2);
    EXPECT_NEAR(hours[0].sunAzimuth, -7.5, 0.5);
}

TEST(WeatherChain, GivesBackTheGlobalHorizontalOnAHorizontalPlane)
{
    const TGPSPosition site = lyon(0, 0);
    LinearArray array;
    const WeatherHour probe = hour(June21Noon, 0, 0, 0);
    const double elevation = RunWeatherChain(site, {probe}, array.power(), {})[0].sunElevation;
    const double dni = 700.0, dhi = 150.0, ghi = dni * SinDeg(elevation) + dhi;
    const ExpectedHour h = RunWeatherChain(site, {hour(June21Noon, ghi, dni, dhi)}, array.power(), {})[0];
    EXPECT_NEAR(h.poaGlobal, ghi, 1e-9);
    EXPECT_NEAR(h.poaDiffuse, dhi, 1e-9);
}

TEST(WeatherChain, JoinsTheAngleLossTemperatureArrayAndInverter)
{
    const TGPSPosition site = lyon(-20, 35);
    LinearArray array;
    const InverterRating inverter{0.95, 2500.0};
    const ExpectedHour h =
        RunWeatherChain(site, {hour(June21Noon, 800, 700, 150, 25.0, 3.0)}, array.power(), inverter)[0];
    const double incidenceCosine = PlaneIncidenceCosine({h.sunElevation, h.sunAzimuth}, -20, 35);
    EXPECT_NEAR(h.poaDirect, 700.0 * incidenceCosine, 1e-9);
    EXPECT_NEAR(h.poaGlobal, h.poaDirect + h.poaDiffuse, 1e-9);
    // The module temperature comes from the irradiance before the angle loss, which only the
    // beam suffers.
    EXPECT_NEAR(h.cellTemperature, 25.0 + h.poaGlobal / (25.0 + 6.84 * 3.0), 1e-9);
    EXPECT_NEAR(array.temperature, h.cellTemperature, 1e-12);
    const double incidence = std::acos(incidenceCosine) * DegreesPerRadian;
    EXPECT_NEAR(array.irradiance, h.poaDirect * (1.0 - 0.05 * (1.0 / CosDeg(incidence) - 1.0)) + h.poaDiffuse,
                1e-9);
    EXPECT_NEAR(h.dcPower, 5.0 * array.irradiance, 1e-9);
    // 0.95 × DC is above the inverter's 2500 W: clipped.
    ASSERT_GT(0.95 * h.dcPower, 2500.0);
    EXPECT_EQ(h.acPower, 2500.0);
    const ExpectedHour unclipped =
        RunWeatherChain(site, {hour(June21Noon, 300, 100, 200)}, array.power(), inverter)[0];
    EXPECT_NEAR(unclipped.acPower, 0.95 * unclipped.dcPower, 1e-9);
}

TEST(WeatherChain, TakesPlaneOfArrayComponentsWhenTheSourceGivesThem)
{
    WeatherHour h = hour(June21Noon, NAN, NAN, NAN);
    h.planeOfArray = PlaneOfArrayComponents{500.0, 100.0, 10.0};
    LinearArray array;
    const ExpectedHour result = RunWeatherChain(lyon(0, 30), {h}, array.power(), {})[0];
    EXPECT_EQ(result.poaDirect, 500.0);
    EXPECT_EQ(result.poaDiffuse, 110.0);
    EXPECT_EQ(result.poaGlobal, 610.0);
    EXPECT_GT(result.acPower, 0.0);
}

TEST(WeatherChain, IncompleteHoursAreGapsAndNightsAreZero)
{
    LinearArray array;
    const std::int64_t midnight = June21Noon - 12 * 3600;
    const auto hours =
        RunWeatherChain(lyon(0, 30),
                        {hour(June21Noon - 7200, 600, NAN, 100), hour(June21Noon - 3600, 600, 500, 100, NAN),
                         hour(June21Noon, 600, 500, 100, 20.0, NAN), hour(midnight, 0, 0, 0)},
                        array.power(), {0.96, 3000.0});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(std::isnan(hours[i].sunElevation));
        EXPECT_TRUE(std::isnan(hours[i].poaGlobal));
        EXPECT_TRUE(std::isnan(hours[i].cellTemperature));
        EXPECT_TRUE(std::isnan(hours[i].acPower));
    }
    EXPECT_LT(hours[3].sunElevation, 0.0);
    EXPECT_EQ(hours[3].poaGlobal, 0.0);
    EXPECT_EQ(hours[3].dcPower, 0.0);
    EXPECT_EQ(hours[3].acPower, 0.0);
}
