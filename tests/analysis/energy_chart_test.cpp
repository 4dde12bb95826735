#include "result_reading.h"

#include "analysis/energy_chart.h"
#include "analysis/energy_coverage.h"

#include <QLocale>

namespace {

// Texts in the French locale, as the program shows them.
class FrenchLocale {
public:
    FrenchLocale() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    ~FrenchLocale() { QLocale::setDefault(m_former); }
    FrenchLocale(const FrenchLocale&) = delete;
    FrenchLocale& operator=(const FrenchLocale&) = delete;

private:
    QLocale m_former;
};

class EnergyChart : public testing::Test {
    FrenchLocale m_locale;
};

TEST_F(EnergyChart, FiguresAreRoundedToTheirMeaning)
{
    EXPECT_EQ(RoundKWh(3638.894999999998), 3638.895);
    EXPECT_EQ(RoundKWh(0.0125), 0.012); // halves to even
    EXPECT_EQ(RoundPercent(95.06171), 95.06);
    EXPECT_EQ(KWhText(3638.894999999998), QStringLiteral("3638,895"));
    EXPECT_EQ(PercentText(-12.3456), QStringLiteral("-12,35"));
    EXPECT_EQ(RoundToDecimals(1.23456789, -1), 1.23456789);
}

TEST_F(EnergyChart, PositionsAndLabelsFollowTheStepAndTheDateChoice)
{
    struct Case {
        TDateFilter step;
        TDateFilter choice;
        double position;
        QString label;
    };
    const TDateTime date = at(2012, 3, 5, 12); // 5 March of a leap year: day 65
    for (const Case& c :
         {Case{dfDay, dfMonth, 5, "05"}, Case{dfDay, dfYear, 65, "05/03"},
          Case{dfDay, dfAll, std::floor(date), "05/03/12"}, Case{dfMonth, dfYear, 3, "mars"},
          Case{dfMonth, dfAll, std::floor(date), "mars 12"}, Case{dfYear, dfYear, 2012, "2012"}}) {
        EXPECT_EQ(PeriodPosition(date, c.step, c.choice), c.position) << c.step << ' ' << c.choice;
        EXPECT_EQ(PeriodLabel(date, c.step, c.choice), c.label) << c.step << ' ' << c.choice;
    }
    EXPECT_EQ(StepFilter(0), dfDay);
    EXPECT_EQ(StepFilter(1), dfMonth);
    EXPECT_EQ(StepFilter(2), dfYear);
}

TEST_F(EnergyChart, DivisorRatioAndMean)
{
    EXPECT_EQ(EnergyDivisor(true, 3.0), 3.0);
    EXPECT_EQ(EnergyDivisor(true, 0.0), 1.0); // unknown installed power: kWh as they are
    EXPECT_EQ(EnergyDivisor(false, 3.0), 1.0);

    EXPECT_NEAR(ProductionRatio(11.0, 10.0), 10.0, 1e-12);
    EXPECT_TRUE(std::isnan(ProductionRatio(5.0, 0.0)));
    EXPECT_TRUE(std::isnan(ProductionRatio(NoValue, 10.0)));
    EXPECT_DOUBLE_EQ(TotalProductionRatio(90.0, 100.0), -10.0);
    EXPECT_DOUBLE_EQ(TotalProductionRatio(3.0, 0.0), 200.0); // the energy total in place of the quotient

    const std::vector<ChartPoint> efficiencies{{1, 0.0, {}}, {2, 90.0, {}}, {3, NoValue, {}}, {4, 80.0, {}}};
    EXPECT_DOUBLE_EQ(MeanOfNonZero(efficiencies), 85.0);
    EXPECT_EQ(MeanOfNonZero(std::vector<ChartPoint>{{1, 0.0, {}}}), 0.0);
    EXPECT_EQ(PerformanceColumn(0), QStringLiteral("R Module 25"));
    EXPECT_EQ(PerformanceColumn(5), QStringLiteral("Ratio Performance"));
}

TEST_F(EnergyChart, MonotoneSumsRatiosAndShares)
{
    const std::vector<ChartPoint> first{{1, 2.0, "01"}, {2, NoValue, "02"}, {3, 6.0, "03"}};
    const std::vector<ChartPoint> second{{2, 4.0, "02"}, {3, 2.0, "03"}, {4, NoValue, "04"}};

    const std::vector<ChartPoint> monotone = MonotonePoints(first);
    ASSERT_EQ(monotone.size(), 2U);
    EXPECT_EQ(monotone[0].x, 1.0);
    EXPECT_EQ(monotone[0].y, 6.0);
    EXPECT_EQ(monotone[1].y, 2.0);

    const std::vector<ChartPoint> sum = SumOfSeries({first, second}, false);
    ASSERT_EQ(sum.size(), 4U);
    EXPECT_EQ(sum[0].y, 2.0);
    EXPECT_EQ(sum[1].y, 4.0);
    EXPECT_EQ(sum[2].y, 8.0);
    EXPECT_EQ(sum[2].label, QStringLiteral("03"));
    EXPECT_TRUE(std::isnan(sum[3].y)); // no series has a value there
    EXPECT_EQ(SumOfSeries({first, second}, true)[2].y, 4.0);
    EXPECT_EQ(SumOfValues(first), 8.0);

    const std::vector<ChartPoint> ratio = RatioPoints(first, second);
    ASSERT_EQ(ratio.size(), 3U);
    EXPECT_TRUE(std::isnan(ratio[0].y)); // no expectation at position 1
    EXPECT_TRUE(std::isnan(ratio[1].y)); // no energy
    EXPECT_DOUBLE_EQ(ratio[2].y, 200.0);
    // Totals over position 3 alone, where both have a value: 6 against 2.
    EXPECT_DOUBLE_EQ(SeriesRatio(first, second), 200.0);

    const auto shares = SharesOfSeries({first, second});
    EXPECT_DOUBLE_EQ(shares[0][2].y, 75.0); // 6 of 8 at position 3
    EXPECT_DOUBLE_EQ(shares[1][1].y, 25.0);
    EXPECT_DOUBLE_EQ(shares[1][0].y, 100.0); // alone at position 2
    EXPECT_TRUE(std::isnan(shares[0][1].y));
    EXPECT_TRUE(std::isnan(shares[1][2].y));
}

class EnergyChartOfData : public DatasetFolder {
    FrenchLocale m_locale;
};

TEST_F(EnergyChartOfData, PeriodPointsReadTheEnergyTableAndResultsPrintRounded)
{
    // 2, 4 and 10 March 2012 with the day's running energy up to 3, 5.5 and 7 kWh.
    std::vector<Record> records;
    for (const auto& [day, energy] : std::vector<std::pair<int, double>>{{2, 3.0}, {4, 5.5}, {10, 7.0}}) {
        records.push_back({at(2012, 3, day, 9), {0.0}});
        records.push_back({at(2012, 3, day, 17), {energy}});
    }
    const QString file = writeData(QStringLiteral("Toit.cds"), {QStringLiteral("AC Energie Cumul")}, records);
    writeConfLines(file, {QStringLiteral("Puissance=2,5")});
    TdtmData& data = dataset();
    ASSERT_TRUE(data.LoadData(file));
    data.SetFilterDate(dfMonth, at(2012, 3, 1), false);
    data.ComputeEnergy(dfDay, false);
    const std::vector<ChartPoint> points =
        PeriodPoints(data.cdsEnergy, QStringLiteral("Energie Cumul"), dfDay, dfMonth,
                     EnergyDivisor(true, data.PuissanceInst()));
    // One row per calendar day from the 2nd to the 10th, each at its day of the month.
    ASSERT_EQ(points.size(), 9U);
    EXPECT_EQ(points[2].x, 4.0);
    EXPECT_DOUBLE_EQ(points[2].y, 5.5 / 2.5);
    EXPECT_EQ(points[3].y, 0.0);
    EXPECT_EQ(points[8].x, 10.0);
    EXPECT_EQ(points[8].label, QStringLiteral("10"));

    EXPECT_EQ(ResultDecimals(data, data.cdsEnergy, QStringLiteral("Energie Cumul")), 3);
    EXPECT_EQ(ResultDecimals(data, data.cdsEnergy, QStringLiteral("Energie Pourcent")), 2);
    EXPECT_EQ(ResultDecimals(data, data.cdsEnergyIrradiation, QStringLiteral("Energie Cumul")), 2);
    EXPECT_EQ(ResultDecimals(data, data.cdsPerformance, QStringLiteral("Ratio Performance")), 2);
    EXPECT_EQ(ResultDecimals(data, data.cdsPerformanceCumul, QStringLiteral("Perte Onduleur")), 3);
    EXPECT_EQ(ResultDecimals(data, data.cdsEnergy, QStringLiteral("Date")), -1);
}

} // namespace

namespace {

// Five-minute records at Lyon in June 2012: the 1st and the 4th from 05:00 to 21:00 (the whole
// daylight, about 15.5 h), none on the 2nd, 10:00 to 12:00 on the 3rd (partial); each day's
// running energy ends at 10 × the day's number kWh.
class DaysWithoutData : public DatasetFolder {
    FrenchLocale m_locale;

protected:
    TdtmData& open(const QStringList& conf)
    {
        std::vector<Record> records;
        const auto addDay = [&](int day, int fromHour, int toHour) {
            const int count = (toHour - fromHour) * 12;
            for (int i = 0; i <= count; ++i)
                records.push_back(
                    {at(2012, 6, day, fromHour) + i * 300.0 / SecondsPerDay, {10.0 * day * i / count}});
        };
        addDay(1, 5, 21);
        addDay(3, 10, 12);
        addDay(4, 5, 21);
        const QString file =
            writeData(QStringLiteral("Toit.cds"), {QStringLiteral("AC Energie Cumul")}, records);
        writeConfLines(file, conf);
        EXPECT_TRUE(dataset().LoadData(file));
        return dataset();
    }
};

const QStringList LyonFiveMinutes{QStringLiteral("Puissance=3"), QStringLiteral("Latitude=45,76"),
                                  QStringLiteral("DataTimeStep=300"), QStringLiteral("PRODUCTION_06=300")};

TEST_F(DaysWithoutData, DaylightLengthFollowsLatitudeAndSeason)
{
    EXPECT_NEAR(DaylightHours(45.76, at(2012, 6, 21)), 15.6, 0.2);
    EXPECT_NEAR(DaylightHours(45.76, at(2012, 12, 21)), 8.6, 0.2);
    EXPECT_NEAR(DaylightHours(0.0, at(2012, 3, 1)), 12.0, 1e-9);
    EXPECT_EQ(DaylightHours(80.0, at(2012, 12, 21)), 0.0);
    EXPECT_EQ(DaylightHours(80.0, at(2012, 6, 21)), 24.0);
}

// Whatever the configuration says of the time step (right, wrong or nothing), the coverage
// comes from the records' own spacing: a day without records is a gap, a partial day keeps the
// energy it recorded and is marked by its coverage.
TEST_F(DaysWithoutData, DaysWithoutRecordsAreGapsAndPartialDaysKeepTheirEnergy)
{
    for (const QString& step : {QStringLiteral("DataTimeStep=300"), QStringLiteral("DataTimeStep=100"),
                                QStringLiteral("DataTimeStep=3600"), QString()}) {
        SCOPED_TRACE(step.toStdString());
        QStringList conf{QStringLiteral("Puissance=3"), QStringLiteral("Latitude=45,76"),
                         QStringLiteral("PRODUCTION_06=300")};
        if (!step.isEmpty())
            conf << step;
        TdtmData& data = open(conf);
        const std::vector<EnergyPeriod> days = EnergyPeriods(data, dfMonth, at(2012, 6, 15), dfDay, true);
        ASSERT_EQ(days.size(), 4U); // the record's days of the month
        EXPECT_DOUBLE_EQ(days[0].energy, 10.0);
        EXPECT_DOUBLE_EQ(days[0].coverage, 1.0);
        EXPECT_DOUBLE_EQ(days[1].date, at(2012, 6, 2, 12));
        EXPECT_TRUE(std::isnan(days[1].energy));
        EXPECT_EQ(days[1].coverage, 0.0);
        EXPECT_DOUBLE_EQ(days[1].expected, 10.0); // 300 kWh over the 30 days of June, gap or not
        EXPECT_DOUBLE_EQ(days[2].energy, 30.0);
        EXPECT_NEAR(days[2].coverage, (2.0 + 1.0 / 12.0) / DaylightHours(45.76, at(2012, 6, 3)), 1e-9);
        EXPECT_DOUBLE_EQ(days[3].energy, 40.0);

        const CoverageCount count = CountCoverage(PeriodCoverage(data, dfMonth, at(2012, 6, 15)));
        EXPECT_EQ(count.days, 4);
        EXPECT_EQ(count.empty, 1);
        EXPECT_EQ(count.partial, 1);
        EXPECT_EQ(CoverageStatus(count), QStringLiteral("4 jours : 1 sans données, 1 partiel"));

        const std::vector<EnergyPeriod> month = EnergyPeriods(data, dfYear, at(2012, 6, 15), dfMonth, false);
        ASSERT_EQ(month.size(), 1U);
        EXPECT_DOUBLE_EQ(month[0].energy, 80.0);
        EXPECT_TRUE(std::isnan(month[0].expected));
        EXPECT_GT(month[0].coverage, 0.5);
    }
    EXPECT_EQ(CoverageStatus({30, 0, 0}), QStringLiteral("30 jours : tous avec données"));
}

// A doubled record (two dates a second apart) does not make the step read from the records tiny.
TEST(RecordStep, IsTheUsualIntervalOfTheRecords)
{
    const double minute = 60.0 / SecondsPerDay;
    const std::vector<double> dates{0.0,         5 * minute,  10 * minute, 10 * minute + 1.0 / SecondsPerDay,
                                    15 * minute, 20 * minute, 20 * minute, 25 * minute};
    EXPECT_NEAR(RecordStep(0, dates), 5 * minute, 1e-12);
    EXPECT_DOUBLE_EQ(RecordStep(300, dates), 300.0 / SecondsPerDay);
    EXPECT_EQ(RecordStep(0, std::vector<double>{1.0}), 0.0);
}

TEST_F(DaysWithoutData, AnEmptyDataFileHasNoDayNorPeriod)
{
    const QString file = writeData(QStringLiteral("Vide.cds"), {QStringLiteral("AC Energie Cumul")}, {});
    writeConfLines(file, LyonFiveMinutes);
    ASSERT_TRUE(dataset().LoadData(file));
    TdtmData& data = dataset();
    EXPECT_TRUE(data.cdsOnduleurMax.isEmpty());
    const TDateTime today = fromQDateTime(QDateTime::currentDateTime());
    for (const TDateFilter step : {dfDay, dfMonth, dfYear}) {
        EXPECT_TRUE(EnergyPeriods(data, dfAll, 0.0, step, true).empty()) << step;
        EXPECT_TRUE(EnergyPeriods(data, dfYear, today, step, false).empty()) << step;
    }
}

} // namespace
