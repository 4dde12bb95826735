/*
 * Checks the plain rules behind observables. These are the theoretical column of a measured DC
 * quantity, the divisor that normalises powers and energies by the installed watts, the divisor
 * for theoretical DC values, and the joining of several quantities' units.
 */
#include "analysis/observable_rules.h"
#include "core/field_catalogue.h"

#include <gtest/gtest.h>

TEST(ObservableRules, TheoreticalColumnOfEachMeasuredDCQuantity)
{
    // The tracker number is dropped, so DC2 Tension maps to DC Tension, and plain DC Energie maps
    // to the cumulated column. A quantity with no theoretical column gives an empty string.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("DC Tension"), QStringLiteral("DC Tension")},
        {QStringLiteral("DC2 Tension"), QStringLiteral("DC Tension")},
        {QStringLiteral("DC1 Courant"), QStringLiteral("DC Courant")},
        {QStringLiteral("DC Puissance"), QStringLiteral("DC Puissance")},
        {QStringLiteral("DC Energie"), QStringLiteral("DC Energie Cumul")},
        {QStringLiteral("DC Energie Cumul 25"), QStringLiteral("DC Energie Cumul 25")},
        {QStringLiteral("DC Status"), QString()},
    };
    for (const auto& [measured, theoretical] : cases)
        EXPECT_EQ(TheoreticalDCColumn(measured), theoretical) << measured.toStdString();
}

TEST(ObservableRules, NormalisationDividesPowersAndEnergiesByTheInstalledWatts)
{
    // Installed kilowatts times 1000; zero power or normalisation turned off gives 1, so dividing
    // leaves the values unchanged.
    EXPECT_DOUBLE_EQ(NormalisationDivisor(true, 3.0), 3000.0);
    EXPECT_DOUBLE_EQ(NormalisationDivisor(true, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(NormalisationDivisor(false, 3.0), 1.0);
    EXPECT_TRUE(IsNormalisedQuantity(QStringLiteral("AC Puissance Tot")));
    EXPECT_TRUE(IsNormalisedQuantity(QStringLiteral("AC Energie")));
    EXPECT_FALSE(IsNormalisedQuantity(QStringLiteral("DC Tension")));
}

TEST(ObservableRules, TheoreticalCurrentIsSharedAmongTheTrackers)
{
    // Current is split across the trackers, with 2 trackers dividing by 2 and 0 falling back to 1.
    // Power divides by the watts passed, while voltage and cumulated energy are not divided.
    EXPECT_DOUBLE_EQ(TheoreticalDCDivisor(QStringLiteral("DC Courant"), 2, 3000.0), 2.0);
    EXPECT_DOUBLE_EQ(TheoreticalDCDivisor(QStringLiteral("DC Courant"), 0, 3000.0), 1.0);
    EXPECT_DOUBLE_EQ(TheoreticalDCDivisor(QStringLiteral("DC Tension"), 2, 3000.0), 1.0);
    EXPECT_DOUBLE_EQ(TheoreticalDCDivisor(QStringLiteral("DC Puissance"), 2, 3000.0), 3000.0);
    EXPECT_DOUBLE_EQ(TheoreticalDCDivisor(QStringLiteral("DC Energie Cumul"), 2, 1.0), 1.0);
}

TEST(ObservableRules, UnitsAreJoinedOnce)
{
    // A unit shared by several names appears once, and names without a unit are skipped.
    EXPECT_EQ(JoinUnits({QStringLiteral("AC Puissance"), QStringLiteral("DC Puissance")}),
              unitOfFieldName(QStringLiteral("AC Puissance")));
    EXPECT_EQ(
        JoinUnits({QStringLiteral("AC Puissance"), QStringLiteral("Inconnue"), QStringLiteral("DC Tension")}),
        unitOfFieldName(QStringLiteral("AC Puissance")) + QStringLiteral(", ") +
            unitOfFieldName(QStringLiteral("DC Tension")));
    EXPECT_EQ(JoinUnits({}), QString());
}
