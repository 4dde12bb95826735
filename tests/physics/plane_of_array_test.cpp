// The steps of the weather model chain against published values and against a separate
// evaluation of the published formulas (Python, printed to 1e-9 or better).

#include "physics/degree_math.h"
#include "physics/plane_of_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(AtmosphericRefraction, MatchesTheSolarPositionAlgorithm)
{
    // 1013.25 mbar, 12 °C: about 34′ at the horizon, as almanacs give it.
    EXPECT_NEAR(AtmosphericRefraction(0.0), 0.480243394, 1e-9);
    EXPECT_NEAR(AtmosphericRefraction(5.0), 0.160592040, 1e-9);
    EXPECT_NEAR(AtmosphericRefraction(30.0), 0.028988425, 1e-9);
    EXPECT_EQ(AtmosphericRefraction(-1.0), 0.0);
}

TEST(SpencerExtraterrestrialIrradiance, FollowsTheEarthsOrbit)
{
    // Perihelion early January, aphelion early July; ±3.4 % around 1366.1 W/m².
    EXPECT_NEAR(SpencerExtraterrestrialIrradiance(1), 1413.981805, 1e-6);
    EXPECT_NEAR(SpencerExtraterrestrialIrradiance(172), 1321.623592571, 1e-6);
    EXPECT_NEAR(SpencerExtraterrestrialIrradiance(355), 1412.708564356, 1e-6);
}

TEST(KastenYoungAirMass, MatchesTheirApproximationAndTable)
{
    EXPECT_NEAR(KastenYoungAirMass(0.0), 0.999711992, 1e-9);
    EXPECT_NEAR(KastenYoungAirMass(60.0), 1.994292853, 1e-9);
    EXPECT_NEAR(KastenYoungAirMass(80.0), 5.586035880, 1e-9);
    // Kasten & Young's table: 37.92 at the horizon (their formula within 0.5 % of the table).
    EXPECT_NEAR(KastenYoungAirMass(90.0), 37.92, 0.01);
    EXPECT_TRUE(std::isnan(KastenYoungAirMass(90.5)));
}

TEST(PerezSkyDiffuse, MatchesASeparateEvaluationInEachKindOfSky)
{
    struct Case {
        const char* sky;
        double tilt, orientation, dhi, dni;
        int day;
        double zenith, azimuth, expected;
    };
    // Clearness bins 8 (clear), 1 (overcast, two cases) and 6; plane azimuths from the south.
    const Case cases[] = {
        {"clear", 30, 0, 120, 750, 172, 30, 10, 133.922923345},
        {"overcast", 35, -20, 300, 20, 80, 70, -50, 375.934683020},
        {"intermediate", 20, 45, 90, 600, 355, 75, 30, 123.886319979},
        {"no beam", 60, 0, 150, 0, 1, 80, 0, 283.770612615},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sky);
        const double incidence = CosDeg(c.tilt) * CosDeg(c.zenith) +
                                 SinDeg(c.tilt) * SinDeg(c.zenith) * CosDeg(c.azimuth - c.orientation);
        const PerezSky sky{c.zenith,
                           std::max(incidence, 0.0),
                           c.dhi,
                           c.dni,
                           SpencerExtraterrestrialIrradiance(c.day),
                           KastenYoungAirMass(c.zenith)};
        EXPECT_NEAR(PerezSkyDiffuse(c.tilt, sky), c.expected, 1e-6);
    }
}

TEST(PerezSkyDiffuse, GivesTheHorizontalDiffuseOnAHorizontalPlaneAndNothingAtNight)
{
    // On a horizontal plane the circumsolar share comes back whole (a = b) and the horizon band
    // vanishes: the model returns DHI, whatever the sky.
    PerezSky sky{40.0, CosDeg(40.0), 110.0, 650.0, 1400.0, KastenYoungAirMass(40.0)};
    EXPECT_NEAR(PerezSkyDiffuse(0.0, sky), 110.0, 1e-9);
    sky.airMass = KastenYoungAirMass(91.0);
    EXPECT_EQ(PerezSkyDiffuse(30.0, sky), 0.0);
    sky = {40.0, 0.8, 0.0, 0.0, 1400.0, 1.3};
    EXPECT_EQ(PerezSkyDiffuse(30.0, sky), 0.0);
}

TEST(GroundAndIncidence, IsotropicReflectionAndAshraeLoss)
{
    EXPECT_NEAR(GroundReflected(30.0, 800.0, 0.2), 800.0 * 0.2 * (1.0 - std::sqrt(3.0) / 2.0) / 2.0, 1e-9);
    EXPECT_EQ(GroundReflected(0.0, 800.0, 0.2), 0.0);
    // 1 − b0·(1/cos θ − 1): no loss at normal incidence, 5 % at 60°, nothing past 87.3°.
    EXPECT_EQ(AshraeIncidenceModifier(0.0, 0.05), 1.0);
    EXPECT_NEAR(AshraeIncidenceModifier(60.0, 0.05), 0.95, 1e-12);
    EXPECT_EQ(AshraeIncidenceModifier(88.0, 0.05), 0.0);
    EXPECT_EQ(AshraeIncidenceModifier(90.0, 0.05), 0.0);
}

TEST(FaimanModuleTemperature, AddsTheHeatOverTheLossFactor)
{
    // 800 W/m², 20 °C, 2 m/s: 20 + 800 / (25 + 6.84·2) = 40.682523 °C.
    EXPECT_NEAR(FaimanModuleTemperature(800.0, 20.0, 2.0, 25.0, 6.84), 40.682523267, 1e-9);
    EXPECT_EQ(FaimanModuleTemperature(0.0, -3.0, 5.0, 25.0, 6.84), -3.0);
}
