#include "analysis/year_on_year_degradation.h"

#include "analysis/table_builder.h"
#include "core/data_table.h"
#include "dataset_fixture.h"
#include "installation_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <string_view>

namespace {

constexpr double InstalledKWc = 3.0;
constexpr double Coefficient = -0.43; // [%/K]
constexpr double TrueRate = -0.7;     // [%/year]

// Five years (2019 to 2023) of 15-minute records of a 3 kWc field losing 0.7 % of its output
// each year: a seasonal sun and air temperature, cloudy and clear days, 2 % noise on each record
// and 1 % on each day, a soiling episode (up to 15 % lost over 75 days, then washed by rain),
// 20 days with the inverter stopped, a 15-day gap in the logs and 30 afternoons lost to trips.
// Without `withIrradiance` the table has no irradiance column.
class FiveYearInstallation {
public:
    explicit FiveYearInstallation(bool withIrradiance)
    {
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0.0, 1.0);
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        const TDateTime start = at(2019, 1, 1);
        for (int day = 0; day < 1826; ++day) {
            const double season = std::cos(2.0 * std::numbers::pi * (day - 172) / 365.25); // 1 in June
            const double dayLength = 12.0 + 3.5 * season;                                  // [h]
            const double peak = 800.0 + 200.0 * season;                                    // [W/m²]
            const double clearness =
                uniform(random) < 0.65 ? 0.85 + 0.15 * uniform(random) : 0.15 + 0.5 * uniform(random);
            const double dayFactor = 1.0 + 0.01 * noise(random);
            const bool stopped = day % 91 == 40 && day < 91 * 20;
            const bool gap = day >= 1500 && day < 1515;
            const bool trip = day % 60 == 13;
            if (gap)
                continue;
            const double years = day / 365.25;
            const double health = 1.0 + TrueRate / 100.0 * years;
            const double soiling = day >= 900 && day < 975 ? 1.0 - 0.002 * (day - 900) : 1.0;
            for (double hour = 12.0 - dayLength / 2.0; hour <= 12.0 + dayLength / 2.0; hour += 0.25) {
                const double sun = std::sin(std::numbers::pi * (hour - 12.0 + dayLength / 2.0) / dayLength);
                const double irradiance = peak * sun * clearness * (1.0 + 0.05 * noise(random));
                const double air = 12.0 + 9.0 * season + 4.0 * sun;
                const double module = air + irradiance / 800.0 * 25.0;
                double power = InstalledKWc * irradiance * (1.0 + Coefficient / 100.0 * (module - 25.0)) *
                               health * soiling * dayFactor * (1.0 + 0.02 * noise(random));
                if (stopped || (trip && hour > 13.0))
                    power = 0.0;
                m_records.push_back({start + day + hour / 24.0, {power, irradiance, module}});
            }
        }
        std::vector<FieldDef> fields{{QStringLiteral("Date"), FieldKind::DateTime},
                                     {QStringLiteral("AC Puissance"), FieldKind::Float}};
        if (withIrradiance) {
            fields.push_back({QStringLiteral("Irradiance"), FieldKind::Float});
            fields.push_back({QStringLiteral("Temp Module"), FieldKind::Float});
        }
        TableContent content = EmptyContent(fields, m_records.size());
        for (std::size_t r = 0; r < m_records.size(); ++r) {
            content.columns[0].setDouble(r, m_records[r].date);
            for (std::size_t c = 1; c < fields.size(); ++c)
                content.columns[c].setDouble(r, *m_records[r].values[c - 1]);
        }
        m_table.loadContent(std::move(content));
    }

    const MemoryTable& table() const { return m_table; }

    // The clear-sky energy of the field on a day without loss [kWh]: the seasonal sun at a
    // clearness of 1, at the module temperature of that sun.
    static double clearSkyEnergy(const QDate& date)
    {
        const double day = static_cast<double>(QDate(2019, 1, 1).daysTo(date));
        const double season = std::cos(2.0 * std::numbers::pi * (day - 172) / 365.25);
        const double dayLength = 12.0 + 3.5 * season;
        const double peak = 800.0 + 200.0 * season;
        double energy = 0.0;
        for (double hour = 12.0 - dayLength / 2.0; hour <= 12.0 + dayLength / 2.0; hour += 0.25) {
            const double sun = std::sin(std::numbers::pi * (hour - 12.0 + dayLength / 2.0) / dayLength);
            const double module = 12.0 + 9.0 * season + 4.0 * sun + peak * sun / 800.0 * 25.0;
            energy +=
                InstalledKWc * peak * sun / 1000.0 * (1.0 + Coefficient / 100.0 * (module - 25.0)) * 0.25;
        }
        return energy;
    }

private:
    std::vector<Record> m_records;
    TMyClientDataSet m_table;
};

IndexReference measuredReference()
{
    IndexReference reference;
    reference.installedKWc = InstalledKWc;
    reference.temperatureCoefficient = Coefficient;
    reference.configuredStepSeconds = 900;
    return reference;
}

void expectRateFound(const YearOnYearDegradation& result, double tolerance)
{
    ASSERT_TRUE(result.valid) << result.reason.toStdString();
    EXPECT_NEAR(result.rate, TrueRate, tolerance);
    EXPECT_LE(result.low, TrueRate);
    EXPECT_GE(result.high, TrueRate);
    EXPECT_LT(result.low, result.rate);
    EXPECT_GT(result.high, result.rate);
    EXPECT_NEAR(result.years, 5.0, 0.01);
}

} // namespace

TEST(YearOnYearDegradation, FiveYearsMeasuredBySunAndTemperatureGiveTheRate)
{
    const FiveYearInstallation installation(true);
    const std::vector<DailyIndex> days =
        DailyPerformanceIndex(installation.table(), QStringLiteral("AC Puissance"), measuredReference());
    // Days of the gap and days with the inverter stopped have no index.
    EXPECT_EQ(days.size(), 1826U - 15U - 20U);
    const YearOnYearDegradation result = DegradationYearOnYear(days, {});
    expectRateFound(result, 0.1);
    EXPECT_GT(result.pairs, 1300);
    EXPECT_NEAR(result.reference, 1.0, 0.02);

    // The same days give the same interval: the bootstrap is seeded.
    const YearOnYearDegradation again = DegradationYearOnYear(days, {});
    EXPECT_EQ(again.low, result.low);
    EXPECT_EQ(again.high, result.high);
}

TEST(YearOnYearDegradation, FiveYearsMeasuredAgainstTheClearSkyGiveTheRate)
{
    const FiveYearInstallation installation(false);
    IndexReference reference = measuredReference();
    reference.expected = &FiveYearInstallation::clearSkyEnergy;
    reference.expectedIsClearSky = true;
    const std::vector<DailyIndex> days =
        DailyPerformanceIndex(installation.table(), QStringLiteral("AC Puissance"), reference);
    // Only the clear days count. Their index keeps the day-to-day clearness of the sky (here up to
    // 15 %), so the rate is known less closely than with a measured irradiance, and the interval
    // says so.
    EXPECT_LT(days.size(), 1400U);
    EXPECT_GT(days.size(), 900U);
    const YearOnYearDegradation result = DegradationYearOnYear(days, {});
    expectRateFound(result, 0.5);
    EXPECT_GT(result.high - result.low, 0.3);
}

// Three years of exact indices, each year 2 % of the first below the year before: every pair
// gives −2 %/year (the change over the first year's median), 29 February 2020 is paired with
// 28 February 2019, and the interval closes on the rate.
TEST(YearOnYearDegradation, PairsTheSameCalendarDayOneYearBefore)
{
    std::vector<DailyIndex> days;
    for (QDate day(2019, 1, 1); day <= QDate(2021, 12, 31); day = day.addDays(1))
        days.push_back({day, 0.8 * (1.0 - 0.02 * (day.year() - 2019))});
    const YearOnYearDegradation result = DegradationYearOnYear(days, {});
    ASSERT_TRUE(result.valid);
    EXPECT_EQ(result.pairs, 366 + 365);
    EXPECT_NEAR(result.rate, -2.0, 1e-9);
    EXPECT_NEAR(result.low, -2.0, 1e-9);
    EXPECT_NEAR(result.high, -2.0, 1e-9);
    EXPECT_EQ(result.first, QDate(2019, 1, 1));
    EXPECT_NEAR(result.reference, 0.8, 1e-12);
    EXPECT_NEAR(result.indexAt(QDate(2021, 1, 1)), 0.8 * (1.0 - 0.02 * 731.0 / 365.25), 1e-12);
}

TEST(YearOnYearDegradation, LessThanTwoYearsSaysSo)
{
    std::vector<DailyIndex> days;
    for (QDate day(2019, 1, 1); day < QDate(2020, 12, 30); day = day.addDays(1))
        days.push_back({day, 0.8});
    const YearOnYearDegradation result = DegradationYearOnYear(days, {});
    EXPECT_FALSE(result.valid);
    EXPECT_EQ(result.reason, QStringLiteral("La dégradation d'une année sur l'autre demande au moins deux "
                                            "années de mesures (729 jours ici)."));
    EXPECT_FALSE(DegradationYearOnYear({}, {}).valid);
}

// Days flagged as faulty weigh exactly as if they had never been measured, however wrong their
// index is.
TEST(YearOnYearDegradation, ExcludedDaysAreLeftOut)
{
    const FiveYearInstallation installation(true);
    std::vector<DailyIndex> days =
        DailyPerformanceIndex(installation.table(), QStringLiteral("AC Puissance"), measuredReference());
    std::vector<QDate> excluded;
    std::vector<DailyIndex> kept;
    for (DailyIndex& day : days) {
        if (day.day >= QDate(2020, 10, 1) && day.day < QDate(2021, 2, 1)) {
            day.index *= 0.5; // a sensor reading double
            excluded.push_back(day.day);
        }
        else {
            kept.push_back(day);
        }
    }
    const YearOnYearDegradation withExclusion = DegradationYearOnYear(days, excluded);
    const YearOnYearDegradation withoutTheDays = DegradationYearOnYear(kept, {});
    expectRateFound(withExclusion, 0.1);
    EXPECT_EQ(withExclusion.pairs, withoutTheDays.pairs);
    EXPECT_EQ(withExclusion.rate, withoutTheDays.rate);
    EXPECT_EQ(withExclusion.low, withoutTheDays.low);
    EXPECT_EQ(withExclusion.high, withoutTheDays.high);
    const YearOnYearDegradation unflagged = DegradationYearOnYear(days, {});
    EXPECT_GT(unflagged.pairs, withExclusion.pairs + 200);
}

// One day's index: the AC energy over the installed power times the irradiation, each record
// brought to 25 °C by the temperature coefficient; a record without irradiance does not count,
// and a day when the inverter gave nothing has no index.
TEST(YearOnYearDegradation, DailyIndexOfMeasuredSunAndTemperature)
{
    TMyClientDataSet table;
    for (const char* name : {"Date", "AC Puissance", "Irradiance", "Temp Module"})
        table.addFieldDef(QString::fromLatin1(name),
                          name == std::string_view("Date") ? FieldKind::DateTime : FieldKind::Float);
    table.createDataSet();
    auto add = [&](TDateTime date, double power, std::optional<double> irradiance, double module) {
        table.append();
        table.fieldByName(QStringLiteral("Date")).setAsDateTime(date);
        table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(power);
        if (irradiance)
            table.fieldByName(QStringLiteral("Irradiance")).setAsFloat(*irradiance);
        table.fieldByName(QStringLiteral("Temp Module")).setAsFloat(module);
        table.post();
    };
    // 45 °C with −0.5 %/K: 10 % below the power at 25 °C; the field gives 90 % of that.
    for (int minute = 0; minute < 60; minute += 15)
        add(at(2022, 6, 1, 12, minute), 3000.0 * 0.8 * 0.9 * 0.9, 800.0, 45.0);
    add(at(2022, 6, 1, 13, 0), 2000.0, std::nullopt, 45.0);
    for (int minute = 0; minute < 60; minute += 15)
        add(at(2022, 6, 2, 12, minute), 0.0, 800.0, 45.0);
    IndexReference reference;
    reference.installedKWc = 3.0;
    reference.temperatureCoefficient = -0.5;
    const std::vector<DailyIndex> days =
        DailyPerformanceIndex(table, QStringLiteral("AC Puissance"), reference);
    ASSERT_EQ(days.size(), 1U);
    EXPECT_EQ(days[0].day, QDate(2022, 6, 1));
    EXPECT_NEAR(days[0].index, 0.9, 1e-12);
}

class YearOnYearInstallation : public DatasetFolder {};

// An installation without irradiance sensor is measured against the clear-sky energy of its
// model: three years of clear days at Lyon, the output following the clear sky and losing 0.7 %
// a year, give that rate; with another expectation given, that one is used.
TEST_F(YearOnYearInstallation, WithoutIrradianceTheClearSkyOfTheModelIsTheReference)
{
    std::vector<Record> records;
    const TDateTime start = at(2019, 1, 1);
    for (int day = 0; day < 3 * 365; ++day) {
        const double health = 1.0 + TrueRate / 100.0 * day / 365.25;
        const double dayLength = 12.0 + 3.5 * std::cos(2.0 * std::numbers::pi * (day - 172) / 365.25);
        for (double hour = 12.0 - dayLength / 2.0; hour < 12.0 + dayLength / 2.0; hour += 0.5) {
            const double sun = std::sin(std::numbers::pi * (hour - 12.0 + dayLength / 2.0) / dayLength);
            records.push_back({start + day + hour / 24.0, {2400.0 * sun * health}});
        }
    }
    const QString file =
        writeData(QStringLiteral("sans_sonde.cds"), {QStringLiteral("AC Puissance")}, records);
    writeConf(file, writeModule());
    ASSERT_TRUE(dataset().LoadData(file));
    const YearOnYearDegradation clearSky = ComputeYearOnYearDegradation(dataset());
    ASSERT_TRUE(clearSky.valid) << clearSky.reason.toStdString();
    EXPECT_NEAR(clearSky.rate, TrueRate, 0.1);
    EXPECT_GT(clearSky.pairs, 600);

    const YearOnYearDegradation flat =
        ComputeYearOnYearDegradation(dataset(), {}, [](const QDate&) { return 10.0; });
    ASSERT_TRUE(flat.valid);
    EXPECT_EQ(flat.pairs, 2 * 365);
}
