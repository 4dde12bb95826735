/*
 * Checks the table of fit choices behind a characteristic plot and the helpers around it. There
 * are fourteen choices, each pairing a curve style with whether temperature is the swept variable;
 * the table supplies a caption, a series title at the held constant, and axis labels. The test
 * also covers the point counts, the interval checks and the four curves of the operating window.
 */
#include "analysis/fit_characteristic.h"

#include <gtest/gtest.h>

TEST(FitCharacteristic, EachChoiceHasItsCaptionTitleAndAxes)
{
    using enum TCaractStyle;
    // The choice table and the caption list must have the same length; the fatal assertion stops
    // the test before the loop indexes either one out of range.
    ASSERT_EQ(FitChoices().size(), 14U);
    ASSERT_EQ(FitChoiceCaptions().size(), 14);
    struct Case {
        int index;
        TCaractStyle style;
        bool inTemperature;
        const char* caption;
        const char* title; // at the constant 1000 (W/m²) or 25 (°C)
        const char* bottom;
        const char* left;
    };
    // Six sampled indices cover both sweep directions: temperature sweeps plot against temperature
    // or voltage, and irradiance sweeps plot against irradiance.
    const Case cases[]{
        {0, cs_Umpp, true, "Umpp = F(T, Irr = constant)", "Umpp = F(T, Irr=1000W/m²)", "Température (°C)",
         "Tension (V)"},
        {3, cs_UImpp, true, "(Umpp, Impp) = F(T, Irr = constant)", "(Umpp, Impp) = F(T, Irr=1000W/m²)",
         "Tension (V)", "Courant (A)"},
        {6, cs_Pmpp, false, "Pmpp = F(Irr, T = constant)", "Pmpp = F(Irr, T=25°C)", "Irradiance (W/m²)",
         "Puisance (W)"},
        {9, cs_Isc, true, "Isc = F(T, Irr = constant)", "Isc = F(T, Irr=1000W/m²)", "Température (°C)",
         "Courant (A)"},
        {10, cs_UI, true, "(Uoc, Isc) = F(T, Irr = constant)", "(Uoc, Isc) = F(T, Irr=1000W/m²)",
         "Tension (V)", "Courant (A)"},
        {11, cs_Uoc, false, "Uoc = F(Irr, T = constant)", "Uoc = F(Irr, T=25°C)", "Irradiance (W/m²)",
         "Tension (V)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The choice table is indexed with size_t, while the caption list below takes the int
        // index directly.
        const FitChoice& choice = FitChoices()[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(choice.style, c.style);
        EXPECT_EQ(choice.inTemperature, c.inTemperature);
        EXPECT_EQ(FitChoiceCaptions()[c.index], QString::fromUtf8(c.caption));
        // The constant follows the sweep: a temperature sweep holds irradiance at 1000 W/m², and
        // an irradiance sweep holds temperature at 25 °C, as the expected titles read.
        EXPECT_EQ(FitSeriesTitle(choice, c.inTemperature ? 1000 : 25), QString::fromUtf8(c.title));
        EXPECT_EQ(FitAxes(choice).bottom, QString::fromUtf8(c.bottom));
        EXPECT_EQ(FitAxes(choice).left, QString::fromUtf8(c.left));
    }
    // A temperature sweep draws 200 points and an irradiance sweep 1000.
    EXPECT_EQ(FitPointCount(true), 200);
    EXPECT_EQ(FitPointCount(false), 1000);
}

TEST(FitCharacteristic, IntervalsAreRefusedOrQuestioned)
{
    // Equal bounds and reversed bounds give different messages; only min below max returns no
    // error.
    EXPECT_EQ(FitIntervalError(20, 20), QStringLiteral("L'intervalle Min-Max est nul !"));
    EXPECT_EQ(FitIntervalError(70, 20),
              QStringLiteral("La valeur Min de l'intervalle est supérieure au Max !"));
    EXPECT_FALSE(FitIntervalError(20, 70).has_value());
    // A question comes back only past a limit: a temperature maximum of 120 is questioned but 100
    // is not; an irradiance of 1400 passes and 1401 is questioned, naming 1400W/m². Calling
    // value() on an empty result throws, which fails the test.
    EXPECT_TRUE(
        FitIntervalQuestion(true, 120).value().startsWith(QStringLiteral("Une température maximale")));
    EXPECT_FALSE(FitIntervalQuestion(true, 100).has_value());
    EXPECT_FALSE(FitIntervalQuestion(false, 1400).has_value());
    EXPECT_TRUE(FitIntervalQuestion(false, 1401).value().contains(QStringLiteral("1400W/m²")));
}

TEST(FitCharacteristic, OperatingWindowBoundsTheMppOverBothIntervals)
{
    // With temperatures 40 to 70 and irradiances 800 to 1000, the order is two temperature sweeps
    // over 40..70 at irradiance 800 and 1000, then two irradiance sweeps over 800..1000 at
    // temperature 40 and 70.
    const std::vector<FitWindowCurve> curves = OperatingWindowCurves(40, 70, 800, 1000);
    ASSERT_EQ(curves.size(), 4U);
    EXPECT_TRUE(curves[0].inTemperature && curves[0].constant == 800 && curves[0].min == 40 &&
                curves[0].max == 70);
    EXPECT_TRUE(curves[1].inTemperature && curves[1].constant == 1000);
    EXPECT_TRUE(!curves[2].inTemperature && curves[2].constant == 40 && curves[2].min == 800 &&
                curves[2].max == 1000);
    EXPECT_TRUE(!curves[3].inTemperature && curves[3].constant == 70);
}
