#include "analysis/degradation_trend.h"

#include "core/data_table.h"
#include "installation_records.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A table of daily maxima over `years` years from 1 January 2020 for a 3 kWc field losing
// `lossPerYear` (a share) of its output each year: clear days (6.5 kWh/m², 950 W/m² at best)
// except every fourth day, which is overcast (2 kWh/m², 400 W/m²) and must not count. The DC
// energy at 25 °C is 10 % above the DC energy: power and ratio are corrected by that factor.
void fillDays(TMyClientDataSet& table, int years, double lossPerYear)
{
    for (const char* name : {"Date", "AC Puissance", "Irradiance", "Irradiation", "AC Energie Cumul",
                             "DC Energie Cumul", "DC Energie Cumul 25"})
        table.addFieldDef(QString::fromLatin1(name), QString::fromLatin1(name) == QStringLiteral("Date")
                                                         ? FieldKind::DateTime
                                                         : FieldKind::Float);
    table.createDataSet();
    const TDateTime start = at(2020, 1, 1);
    for (int day = 0; day < years * 365; ++day) {
        const double health = 1.0 - lossPerYear * day / 365.25;
        const bool clear = day % 4 != 0;
        const double irradiance = clear ? 950.0 : 400.0;          // [W/m²]
        const double irradiation = clear ? 6.5 : 2.0;             // [kWh/m²]
        const double acEnergy = irradiation * 3.0 * 0.8 * health; // PR 80 % at the start
        table.append();
        table.fieldByName(QStringLiteral("Date")).setAsDateTime(start + day);
        table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(2400.0 * irradiance / 1000.0 * health);
        table.fieldByName(QStringLiteral("Irradiance")).setAsFloat(irradiance);
        table.fieldByName(QStringLiteral("Irradiation")).setAsFloat(irradiation);
        table.fieldByName(QStringLiteral("AC Energie Cumul")).setAsFloat(acEnergy);
        table.fieldByName(QStringLiteral("DC Energie Cumul")).setAsFloat(acEnergy / 0.96);
        table.fieldByName(QStringLiteral("DC Energie Cumul 25")).setAsFloat(acEnergy / 0.96 * 1.1);
        table.post();
    }
}

} // namespace

TEST(DegradationTrend, SlopeOfClearDaysInPercentPerYear)
{
    TMyClientDataSet table;
    fillDays(table, 3, 0.005);
    const DegradationTrend trend = ComputeDegradationTrend(table, QStringLiteral("AC Puissance"), 3.0);
    ASSERT_TRUE(trend.power.valid);
    ASSERT_TRUE(trend.ratio.valid);
    EXPECT_EQ(trend.power.days.size(), 3U * 365U - (3U * 365U + 3U) / 4U);
    EXPECT_NEAR(trend.power.intercept, 2400.0 * 1.1, 0.5);
    EXPECT_NEAR(trend.ratio.intercept, 80.0 * 1.1, 0.01);
    EXPECT_NEAR(trend.power.percentPerYear, -0.5, 0.001);
    EXPECT_NEAR(trend.ratio.percentPerYear, -0.5, 0.001);
    ASSERT_EQ(trend.ratio.years.size(), 3U);
    EXPECT_EQ(trend.ratio.years[1].year, 2021);
    EXPECT_NEAR(trend.ratio.years[1].mean, trend.ratio.valueAt(at(2021, 7, 2)), 0.01);
}

TEST(DegradationTrend, NoTrendWithinOneYearOrWithoutIrradiance)
{
    TMyClientDataSet table;
    fillDays(table, 1, 0.005);
    const DegradationTrend oneYear = ComputeDegradationTrend(table, QStringLiteral("AC Puissance"), 3.0);
    EXPECT_FALSE(oneYear.power.valid);
    EXPECT_EQ(oneYear.power.years.size(), 1U);
    EXPECT_FALSE(ComputeDegradationTrend(table, QStringLiteral("AC Puissance"), 0.0).ratio.valid);
    EXPECT_FALSE(ComputeDegradationTrend(table, QStringLiteral("AC Puissance Tot"), 3.0).power.valid);
}
