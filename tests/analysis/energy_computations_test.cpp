/*
 * Tests the energy results of `TdtmData`: day, month and year totals with the expected production
 * from `PRODUCTION_xx` configuration lines, the hourly profile of a filtered period, and reading
 * in the order written. It also checks that loading only the energy columns gives, bit for bit,
 * the same energies, coverages and cache of maxima (`cdsOnduleurMax`) as a whole reading. Fixtures
 * write a `.cds` file and its configuration lines, then call `LoadData`. Filters (`SetFilterDate`)
 * must be set before the `Compute…` call that reads them.
 */
#include "result_reading.h"

#include "analysis/energy_coverage.h"

#include <bit>
#include <cstdint>
#include <initializer_list>

namespace {

const QStringList EnergyColumns{QStringLiteral("AC Energie"), QStringLiteral("AC Energie Cumul")};

// Expected production of month m: 280 + 10·m kWh (February 300, March 310).
QStringList monthlyProduction()
{
    QStringList lines{QStringLiteral("Puissance=3")};
    // Month numbers are padded to two digits, so month 2 gives "PRODUCTION_02=300". The months 1
    // to 12 sum to 78, so the yearly total is 12 × 280 + 10 × 78 = 4140.
    for (int month = 1; month <= 12; ++month)
        lines.append(QStringLiteral("PRODUCTION_%1=%2").arg(month, 2, 10, QChar(u'0')).arg(280 + 10 * month));
    return lines;
}

class EnergyComputations : public DatasetFolder {
protected:
    // 27 February 2012 to 1 March 2012 (a leap year): day totals 5, (none on the 28th), 7, 11 kWh.
    TdtmData& leapYearDays()
    {
        // On the 27th the two energies 2 and 3 and the running value 5 agree on a day total of 5.
        const QString file = writeData(QStringLiteral("Toit.cds"), EnergyColumns,
                                       {{at(2012, 2, 27, 12), {2.0, 2.0}},
                                        {at(2012, 2, 27, 14), {3.0, 5.0}},
                                        {at(2012, 2, 29, 12), {7.0, 7.0}},
                                        {at(2012, 3, 1, 12), {11.0, 11.0}}});
        writeConfLines(file, monthlyProduction());
        EXPECT_TRUE(dataset().LoadData(file));
        return dataset();
    }
};

TEST_F(EnergyComputations, DaysOfALeapFebruaryGetTheirShareOfTheMonthlyProduction)
{
    TdtmData& data = leapYearDays();
    // Filtering February leaves out the 1 March record.
    data.SetFilterDate(dfMonth, at(2012, 2, 15), false);
    data.ComputeEnergy(dfDay, true);

    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Date")),
                  {at(2012, 2, 27, 12), at(2012, 2, 28, 12), at(2012, 2, 29, 12)});
    // A day without records counts 0.
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Cumul")), {5.0, 0.0, 7.0});
    // February 2012 has 29 days, so each day expects 300/29 kWh.
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Production")),
                  {300.0 / 29, 300.0 / 29, 300.0 / 29});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Pourcent")), {Empty, Empty, Empty});
}

TEST_F(EnergyComputations, MonthsAndYearsSumTheirDaysWithTheWholeExpectedProduction)
{
    TdtmData& data = leapYearDays();
    data.SetFilterDate(dfAll, at(2012, 2, 15), false);

    data.ComputeEnergy(dfMonth, true);
    // Months are dated on their 15th. February sums 5 + 7 = 12, March holds 11.
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Date")), {at(2012, 2, 15), at(2012, 3, 15)});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Cumul")), {12.0, 11.0});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Production")), {300.0, 310.0});

    data.ComputeEnergy(dfYear, false);
    // A year is dated 1 January and sums all four days, 23 kWh. Without the production flag its
    // expectation stays empty.
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Date")), {at(2012, 1, 1)});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Cumul")), {23.0});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Production")), {Empty});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Pourcent")), {Empty});

    data.ComputeEnergy(dfYear, true);
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Production")), {12 * 280.0 + 10 * 78});

    data.ComputeEnergy(dfAll, true);
    // `dfAll` as a step gives no rows.
    EXPECT_TRUE(data.cdsEnergy.isEmpty());
}

TEST_F(EnergyComputations, ASingleDayByMonthGivesTheFifteenthWithTheWholeMonthProduction)
{
    TdtmData& data = leapYearDays();
    data.SetFilterDate(dfDay, at(2012, 3, 1), false);
    // A day filter still yields the whole month of its day, dated the 15th.
    data.ComputeEnergy(dfMonth, true);
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Date")), {at(2012, 3, 15)});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Cumul")), {11.0});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Production")), {310.0});
}

TEST_F(EnergyComputations, AResultIsReadInTheOrderWrittenWhateverTheTableWasLeftWith)
{
    TdtmData& data = leapYearDays();
    data.ComputeEnergy(dfDay, false);
    // Sorting by energy and a filter no row passes (every date is positive) must not change the
    // next result.
    data.cdsEnergy.setIndexFieldNames(QStringLiteral("Energie Cumul"));
    data.cdsEnergy.setFilter(QStringLiteral("Date < 0"));
    data.cdsEnergy.setFiltered(true);
    data.ComputeEnergy(dfDay, false);
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Cumul")), {5.0, 0.0, 7.0, 11.0});
    // No date filter was set, so all four days appear, the 28th as 0, with IDs in written order.
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("ID")), {0.0, 1.0, 2.0, 3.0});
}

// Two days of June with records at 10:05, 10:20 and 11:10, the first also at 09:50 and 10:00.
TEST_F(EnergyComputations, HourlyProfileBinsRecordsOfEveryDayByTimeOfDay)
{
    // Energies are powers of two, so each sum names exactly which records it holds.
    const QString file = writeData(QStringLiteral("Toit.cds"), EnergyColumns,
                                   {{at(2012, 6, 1, 9, 50), {1.0, {}}},
                                    {at(2012, 6, 1, 10, 0), {2.0, {}}},
                                    {at(2012, 6, 1, 10, 5), {4.0, {}}},
                                    {at(2012, 6, 1, 10, 20), {8.0, {}}},
                                    {at(2012, 6, 1, 11, 10), {16.0, {}}},
                                    {at(2012, 6, 2, 10, 5), {32.0, {}}},
                                    {at(2012, 6, 2, 10, 20), {64.0, {}}},
                                    {at(2012, 6, 2, 11, 10), {128.0, {}}},
                                    {at(2012, 7, 1, 10, 5), {256.0, {}}}});
    writeConfLines(file, monthlyProduction());
    TdtmData& data = dataset();
    ASSERT_TRUE(data.LoadData(file));
    // The month filter keeps out the July record of 256.
    ASSERT_TRUE(data.SetFilterDate(dfMonth, at(2012, 6, 1), true));
    data.ComputeEnergyByDay();

    // Profile rows are dated on today's date plus the middle of each hour.
    const QDate today = QDate::currentDate();
    const TDateTime day = *TryEncodeDate(today.year(), today.month(), today.day());
    // The 10:00:00 record closes the first bin; the last bin is written too.
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Date")),
                  {day + 9.5 / 24, day + 10.5 / 24, day + 11.5 / 24}, 1e-9);
    // 09:50 and 10:00 give 1 + 2 = 3, 10:05 and 10:20 of both days give 4 + 8 + 32 + 64 = 108, and
    // 11:10 gives 16 + 128 = 144.
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Cumul")), {3.0, 108.0, 144.0});
    // Running shares of the period's 255 kWh: 3, then 3 + 108 = 111, then 255.
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Pourcent")),
                  {3.0 / 255 * 100, 111.0 / 255 * 100, 100.0});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Production")), {Empty, Empty, Empty});

    // The period's records are read in place and left in date order.
    expectNumbers(numbers(data.cdsOnduleur, QStringLiteral("Date")),
                  {at(2012, 6, 1, 9, 50), at(2012, 6, 1, 10, 0), at(2012, 6, 1, 10, 5),
                   at(2012, 6, 1, 10, 20), at(2012, 6, 1, 11, 10), at(2012, 6, 2, 10, 5),
                   at(2012, 6, 2, 10, 20), at(2012, 6, 2, 11, 10)});
}

TEST_F(EnergyComputations, HourlyProfileOfAnEmptyPeriodIsEmpty)
{
    TdtmData& data = leapYearDays();
    data.ComputeEnergy(dfDay, false);
    // 28 February has no records, so the filter reports false and leaves an empty period.
    EXPECT_FALSE(data.SetFilterDate(dfDay, at(2012, 2, 28), true));
    data.ComputeEnergyByDay();
    EXPECT_TRUE(data.cdsEnergy.isEmpty());
}

// Hourly records from 1 March 2012 08:00 to `lastDay` March 18:00: an energy of 0.1 kWh times the
// hour, its running sum over the day, and a voltage of 300 V plus the hour.
std::vector<Record> marchHours(int lastDay)
{
    std::vector<Record> records;
    for (int day = 1; day <= lastDay; ++day) {
        double cumul = 0.0;
        // Eleven records a day (08:00 to 18:00); the day's running energy ends at 0.1 × 143 = 14.3
        // kWh.
        for (int hour = 8; hour <= 18; ++hour) {
            cumul += 0.1 * hour;
            // The voltage also grows with the day, so each day's maximum, 318 + day, differs.
            records.push_back({at(2012, 3, day, hour), {0.1 * hour, cumul, 300.0 + hour + day}});
        }
    }
    return records;
}

// Figures compared bit for bit, empty values (NaN) included.
using Figures = std::vector<std::uint64_t>;

void addFigures(Figures& figures, std::initializer_list<double> values)
{
    for (const double value : values)
        figures.push_back(std::bit_cast<std::uint64_t>(value));
}

// Energies, expected productions and coverages of each day, then of each month, then the hourly
// profile of March.
Figures energyFigures(TdtmData& data)
{
    Figures figures;
    for (const TDateFilter step : {dfDay, dfMonth}) {
        // Periods over all dates, first by day and then by month, with expected production.
        for (const EnergyPeriod& period : EnergyPeriods(data, dfAll, 0.0, step, true))
            addFigures(figures, {period.date, period.energy, period.expected, period.coverage});
    }
    // This changes the dataset's filter and table, so it runs after anything that reads them.
    data.SetFilterDate(dfMonth, at(2012, 3, 1), true);
    data.ComputeEnergyByDay();
    for (const QString& column :
         {QStringLiteral("Date"), QStringLiteral("Energie Cumul"), QStringLiteral("Energie Pourcent")}) {
        for (const double value : numbers(data.cdsEnergy, column))
            addFigures(figures, {value});
    }
    return figures;
}

// Every value of the cache of maxima, row by row.
Figures cacheFigures(TdtmData& data)
{
    Figures figures;
    TMyClientDataSet& cache = data.cdsOnduleurMax;
    // Unfiltering makes every cached row count. Null fields become `Empty`, so their place is kept
    // in the comparison.
    cache.setFiltered(false);
    for (cache.first(); !cache.eof(); cache.next()) {
        for (int i = 0; i < cache.fieldCount(); ++i)
            addFigures(figures, {cache.field(i).isNull() ? Empty : cache.field(i).asFloat()});
    }
    return figures;
}

// An installation read with only the columns its energies need gives the energies of a whole
// reading, its cache of maxima, extended from the last cached day, included.
TEST_F(EnergyComputations, ReadingOnlyTheEnergyColumnsGivesTheEnergiesOfAWholeReading)
{
    const QStringList columns = EnergyColumns + QStringList{QStringLiteral("DC Tension")};
    for (const QString& name : {QStringLiteral("Entier"), QStringLiteral("Partiel")}) {
        // A cache of three days, the last one cut at noon, then data up to 5 March.
        std::vector<Record> records = marchHours(3);
        // Dropping the last 6 of the third day's 11 records ends that day at 12:00.
        records.resize(records.size() - 6);
        const QString file = writeData(name + QStringLiteral(".cds"), columns, records);
        writeConfLines(file, monthlyProduction());
        // Each file is loaded into a fresh dataset so its cache of maxima is built from these
        // three days only.
        ASSERT_TRUE(reopen().LoadData(file));
        // The file then grows to five days, so a later load must extend the cache past the cut
        // day.
        writeData(name + QStringLiteral(".cds"), columns, marchHours(5));
    }
    TdtmData& whole = reopen();
    ASSERT_TRUE(whole.LoadData(path(QStringLiteral("Entier.cds"))));
    EXPECT_FALSE(whole.cdsOnduleur.partial());
    const QStringList maximumColumns = whole.ListFieldMax();
    const Figures wholeCache = cacheFigures(whole);
    const Figures wholeFigures = energyFigures(whole);
    // Five days of five cached values each.
    ASSERT_EQ(wholeCache.size(), 5U * 5U); // ID, Date and the three columns of 5 days

    // "Partiel" was never read whole after it grew, so its cache is extended by a partial reading
    // alone. "Entier" was already read whole.
    for (const QString& name : {QStringLiteral("Partiel.cds"), QStringLiteral("Entier.cds")}) {
        SCOPED_TRACE(name.toStdString());
        TdtmData& part = reopen();
        // Only AC Energie is asked for, leaving two fields in the table.
        ASSERT_TRUE(part.LoadData(path(name), QStringList{QStringLiteral("AC Energie")}));
        EXPECT_TRUE(part.cdsOnduleur.partial());
        EXPECT_EQ(part.cdsOnduleur.fieldCount(), 2);
        // The DC column and the maximum columns are still known, though their data is not read.
        EXPECT_TRUE(part.HasDCField());
        EXPECT_EQ(part.ListFieldMax(), maximumColumns);
        EXPECT_EQ(cacheFigures(part), wholeCache);
        EXPECT_EQ(energyFigures(part), wholeFigures);
    }
}

} // namespace
