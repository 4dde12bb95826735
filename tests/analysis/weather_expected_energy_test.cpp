// Expected energy under measured weather beside the measured one: runs of "Sous-production" on
// a table of days, and the whole comparison on the demonstration installation, whose weather is
// rebuilt from its own irradiance and temperature records, with a 5-day drop inserted.

#include "result_reading.h"

#include "analysis/column_values.h"
#include "analysis/weather_expected_energy.h"
#include "import/demo_installation.h"

#include <QSettings>

#include <cmath>
#include <map>

namespace {

WeatherComparisonPeriod day(TDateTime date, double expected, double measured, double irradiation)
{
    WeatherComparisonPeriod d;
    d.date = date + 0.5;
    d.expected = expected;
    d.measured = measured;
    d.irradiation = irradiation;
    d.index = std::isnan(measured) || std::isnan(expected) ? NoValue : measured / expected;
    d.coverage = std::isnan(measured) ? 0.0 : 1.0;
    return d;
}

} // namespace

TEST(Underproduction, RunsOfPoorDaysSkipDullDaysAndStopAtGapsAndGoodDays)
{
    const TDateTime d = at(2023, 6, 1);
    const std::vector<WeatherComparisonPeriod> days{
        day(d + 0, 20, 15, 6.0),      // poor
        day(d + 1, 20, 16, 6.0),      // poor
        day(d + 2, 4, 1, 0.8),        // too dull to judge: passed over
        day(d + 3, 20, 17, 6.0),      // poor: third of the run
        day(d + 4, 20, 19, 6.0),      // good: ends it
        day(d + 5, 20, 10, 6.0),      // poor
        day(d + 6, 20, 10, 6.0),      // poor
        day(d + 7, 20, NoValue, 6.0), // no measurement: ends a run of 2
        day(d + 8, 20, 10, 6.0),      // poor
        day(d + 9, 20, 10, 6.0),      // poor
        day(d + 11, 20, 10, 6.0),     // a missing day before it ends a run of 2
        day(d + 12, 20, 17.9, 6.0),   // 89.5 %: poor
        day(d + 13, 20, 10, 6.0),     // poor: run of 3 at the end
    };
    const WeatherComparisonSettings settings;
    const std::vector<UnderproductionRun> runs = FindUnderproduction(days, settings);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, d + 0.5);
    EXPECT_EQ(runs[0].last, d + 3.5);
    EXPECT_EQ(runs[0].days, 3);
    EXPECT_NEAR(runs[0].lost, 5 + 4 + 3, 1e-12);
    EXPECT_EQ(runs[1].first, d + 11.5);
    EXPECT_EQ(runs[1].days, 3);
    EXPECT_EQ(UnderproductionText(runs),
              QStringLiteral("Sous-production du 01/06/2023 au 04/06/2023 (3 jours, 12,0 kWh perdus)\n"
                             "Sous-production du 12/06/2023 au 14/06/2023 (3 jours, 22,1 kWh perdus)"));

    WeatherComparisonSettings twoDays;
    twoDays.alertDays = 2;
    EXPECT_EQ(FindUnderproduction(days, twoDays).size(), 4u);
    EXPECT_EQ(UnderproductionText({}), QStringLiteral("Aucune sous-production"));
}

TEST(Underproduction, ThresholdsComeFromTheSettingsFile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Helionyx.ini"));
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Meteo/Albedo"), 0.35);
        settings.setValue(QStringLiteral("Meteo/SeuilIndice"), 0.8);
        settings.setValue(QStringLiteral("Meteo/JoursSousProduction"), 5);
        settings.setValue(QStringLiteral("Meteo/IrradiationMinimale"), QStringLiteral("pas un nombre"));
    }
    const WeatherComparisonSettings settings = LoadWeatherComparisonSettings(file);
    EXPECT_EQ(settings.chain.albedo, 0.35);
    EXPECT_EQ(settings.alertIndex, 0.8);
    EXPECT_EQ(settings.alertDays, 5);
    EXPECT_EQ(settings.alertIrradiation, 1.0);
    EXPECT_EQ(settings.chain.faimanU0, 25.0);
}

TEST(WeatherComparison, MonthsAddTheirDaysAndTakeTheIndexOverDaysWithBoth)
{
    const TDateTime d = at(2023, 6, 29);
    const std::vector<WeatherComparisonPeriod> days{day(d, 20, 18, 6), day(d + 1, 10, NoValue, 3),
                                                    day(d + 2, NoValue, 12, NoValue), day(d + 3, 30, 24, 7)};
    const auto months = GroupDays(days, dfMonth, 45.76);
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0].date, at(2023, 6, 15));
    EXPECT_EQ(months[0].expected, 30.0);
    EXPECT_EQ(months[0].measured, 18.0);
    EXPECT_NEAR(months[0].index, 0.9, 1e-12);
    EXPECT_NEAR(months[0].coverage, 0.5, 1e-3); // one of two days of about the same daylight
    EXPECT_EQ(months[1].expected, 30.0);
    EXPECT_EQ(months[1].measured, 36.0);
    EXPECT_NEAR(months[1].index, 0.8, 1e-12);
    EXPECT_EQ(months[1].irradiation, 7.0);
}

TEST(WeatherComparison, DaysNeedEachOfTheirHoursEvenWhenTheClockChanges)
{
    // Central European time, summer time from 01:00 UTC on the last Sunday of March to 01:00
    // UTC on the last Sunday of October; and a clock that changes at 00:00 UTC instead.
    struct Case {
        const char* clock;
        double changeHour; // [hours UTC]
    };
    for (const Case c : {Case{"01:00 UTC", 1.0}, Case{"00:00 UTC", 0.0}}) {
        SCOPED_TRACE(c.clock);
        const TDateTime spring = at(2023, 3, 26) + c.changeHour / 24.0;
        const TDateTime autumn = at(2023, 10, 29) + c.changeHour / 24.0;
        const LocalClock clock = [=](TDateTime utc) {
            return utc + (utc >= spring && utc < autumn ? 2.0 : 1.0) / 24.0;
        };
        // 1 kWh each hour, every hour from 22:00 UTC two days before the change to 21:00 UTC
        // two days after it, but the hour ending at 12:00 UTC the day after the change.
        for (const TDateTime change : {at(2023, 3, 26), at(2023, 10, 29)}) {
            std::vector<ExpectedHour> hours;
            const auto first =
                static_cast<std::int64_t>(std::llround((change - 2.0 - 25569.0) * 86400.0)) + 22 * 3600;
            for (std::int64_t end = first; end <= first + 95 * 3600; end += 3600) {
                ExpectedHour hour;
                hour.endUtcSeconds = end;
                const bool missing = end == first + 62 * 3600;
                hour.acPower = missing ? NoValue : 1000.0;
                hour.poaGlobal = missing ? NoValue : 100.0;
                hours.push_back(hour);
            }
            const std::vector<WeatherComparisonPeriod> days = ExpectedDays(hours, clock);
            ASSERT_EQ(days.size(), 5u);
            EXPECT_EQ(days[0].date, change - 2.0 + 0.5);
            EXPECT_TRUE(std::isnan(days[0].expected)); // only its last hour
            EXPECT_EQ(days[1].expected, 24.0);
            EXPECT_EQ(days[2].expected, change == at(2023, 3, 26) ? 23.0 : 25.0);
            EXPECT_NEAR(days[2].irradiation, days[2].expected / 10.0, 1e-12);
            EXPECT_TRUE(std::isnan(days[3].expected)); // one hour missing
            EXPECT_TRUE(std::isnan(days[4].expected)); // the series ends before its last hour
        }
    }
}

namespace {

constexpr double DemoUtcOffset = 1.0 / 24.0; // the demonstration's logger keeps UTC+1 all year

TDateTime demoClock(TDateTime utc)
{
    return utc + DemoUtcOffset;
}

// Hourly weather of the demonstration rebuilt from its records: the mean plane irradiance of
// each UTC hour (records stand for five minutes; no record, no light) and its mean air
// temperature, for every hour of its days.
WeatherSeries demoWeather(TdtmData& data, TDateTime firstDay, int days)
{
    data.SetFilterDate(dfAll, 0.0, true);
    const MemoryTable& table = data.cdsOnduleur;
    const ColumnValues dates(table, QStringLiteral("Date"));
    const ColumnValues irradiance(table, QStringLiteral("Irradiance"));
    const ColumnValues air(table, QStringLiteral("Temp Ambiante"));
    struct Sums {
        double irradiance = 0.0, air = 0.0;
        int records = 0;
    };
    std::map<std::int64_t, Sums> hours; // by the end of the UTC hour [s since 1970]
    for (const std::uint32_t row : table.rows()) {
        const double utcSeconds = (dates[row] - DemoUtcOffset - 25569.0) * 86400.0;
        Sums& sums = hours[static_cast<std::int64_t>(std::ceil(utcSeconds / 3600.0 - 1e-6)) * 3600];
        sums.irradiance += irradiance[row];
        sums.air += air[row];
        ++sums.records;
    }
    WeatherSeries weather;
    const auto first =
        static_cast<std::int64_t>(std::llround((firstDay - DemoUtcOffset - 25569.0) * 86400.0));
    for (int h = 1; h <= days * 24; ++h) {
        WeatherHour hour;
        hour.endUtcSeconds = first + h * 3600;
        const Sums& sums = hours[hour.endUtcSeconds];
        hour.airTemperature_C = sums.records > 0 ? sums.air / sums.records : 5.0;
        hour.windSpeed_ms = 1.0;
        hour.planeOfArray = PlaneOfArrayComponents{0.0, sums.irradiance / 12.0, 0.0};
        weather.push_back(hour);
    }
    return weather;
}

// Multiplies the logged AC energy of `count` days from `first` by `factor` in the cache of daily
// maxima that the energies are computed from.
void scaleDays(TdtmData& data, TDateTime first, int count, double factor)
{
    data.SetFilterDate(dfAll, 0.0, false);
    TMyClientDataSet& table = data.cdsOnduleurMax;
    table.setReadOnly(false);
    table.setFiltered(false);
    for (table.first(); !table.eof(); table.next()) {
        const TDateTime date = table.fieldByName(QStringLiteral("Date")).asFloat();
        if (date < first || date >= first + count)
            continue;
        TableField& energy = table.fieldByName(QStringLiteral("AC Energie Cumul"));
        table.edit();
        energy.setAsFloat(energy.asFloat() * factor);
        table.post();
    }
}

class DemoUnderWeather : public DatasetFolder {
protected:
    static constexpr int Days = 90; // January to March 2023

    std::vector<WeatherComparisonPeriod> compare()
    {
        QString error;
        const std::optional<InstallationModel> model = ModelOfInstallation(dataset(), error);
        EXPECT_TRUE(model) << error.toStdString();
        if (!model)
            return {};
        const auto hours = RunWeatherChain(model->site, m_weather, model->array, model->inverter);
        return CompareDays(dataset(), hours, demoClock);
    }

    void SetUp() override
    {
        DemoInstallationOptions options;
        options.days = Days;
        QString error;
        const QString file = WriteDemoInstallation(path(QStringLiteral("Data")), moduleFolder(),
                                                   path(QStringLiteral("Import")), options, &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();
        ASSERT_TRUE(dataset().LoadData(file));
        m_weather = demoWeather(dataset(), at(2023, 1, 1), Days);
    }

    WeatherSeries m_weather;
};

} // namespace

TEST_F(DemoUnderWeather, ExpectedFollowsMeasuredAndTheAlertFindsAFiveDayDrop)
{
    const std::vector<WeatherComparisonPeriod> days = compare();
    // Each day of the record, with its 24 hours of weather.
    ASSERT_EQ(days.size(), static_cast<std::size_t>(Days));
    int judged = 0;
    for (const WeatherComparisonPeriod& d : days) {
        if (std::isnan(d.index) || d.irradiation < 1.0)
            continue;
        ++judged;
        // The generator loses 3 % in wiring and has a slightly better inverter: the model stays
        // within a few percent of the logs on every day bright enough to be judged.
        EXPECT_NEAR(d.index, 0.97, 0.06) << formatLocalDateTime(d.date).toStdString();
    }
    EXPECT_GT(judged, 40);
    EXPECT_TRUE(FindUnderproduction(days, {}).empty());

    // 30 % less from 6 to 10 March.
    scaleDays(dataset(), at(2023, 3, 6), 5, 0.7);
    const std::vector<WeatherComparisonPeriod> dropped = compare();
    const std::vector<UnderproductionRun> runs = FindUnderproduction(dropped, {});
    ASSERT_EQ(runs.size(), 1u) << UnderproductionText(runs).toStdString();
    EXPECT_GE(runs[0].first, at(2023, 3, 6));
    EXPECT_LE(runs[0].last, at(2023, 3, 11));
    EXPECT_GE(runs[0].days, 3);
    double lost = 0.0;
    for (std::size_t i = 0; i < days.size(); ++i)
        if (days[i].date >= runs[0].first && days[i].date <= runs[0].last && dropped[i].irradiation >= 1.0)
            lost += days[i].measured - dropped[i].measured + days[i].expected - days[i].measured;
    EXPECT_NEAR(runs[0].lost, lost, 1e-9);
}
