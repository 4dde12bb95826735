#include "result_reading.h"

namespace {

const QStringList EnergyColumns{QStringLiteral("AC Energie"), QStringLiteral("AC Energie Cumul")};

// Expected production of month m: 280 + 10·m kWh (February 300, March 310).
QStringList monthlyProduction()
{
    QStringList lines{QStringLiteral("Puissance=3")};
    for (int month = 1; month <= 12; ++month)
        lines.append(QStringLiteral("PRODUCTION_%1=%2").arg(month, 2, 10, QChar(u'0')).arg(280 + 10 * month));
    return lines;
}

class EnergyComputations : public DatasetFolder {
protected:
    // 27 February 2012 to 1 March 2012 (a leap year): day totals 5, (none on the 28th), 7, 11 kWh.
    TdtmData& leapYearDays()
    {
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
    data.SetFilterDate(dfMonth, at(2012, 2, 15), false);
    data.ComputeEnergy(dfDay, true);

    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Date")),
                  {at(2012, 2, 27, 12), at(2012, 2, 28, 12), at(2012, 2, 29, 12)});
    // A day without records counts 0.
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Cumul")), {5.0, 0.0, 7.0});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Production")),
                  {300.0 / 29, 300.0 / 29, 300.0 / 29});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Pourcent")), {Empty, Empty, Empty});
}

TEST_F(EnergyComputations, MonthsAndYearsSumTheirDaysWithTheWholeExpectedProduction)
{
    TdtmData& data = leapYearDays();
    data.SetFilterDate(dfAll, at(2012, 2, 15), false);

    data.ComputeEnergy(dfMonth, true);
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Date")), {at(2012, 2, 15), at(2012, 3, 15)});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Cumul")), {12.0, 11.0});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Production")), {300.0, 310.0});

    data.ComputeEnergy(dfYear, false);
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Date")), {at(2012, 1, 1)});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Cumul")), {23.0});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Production")), {Empty});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Pourcent")), {Empty});

    data.ComputeEnergy(dfYear, true);
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Production")), {12 * 280.0 + 10 * 78});

    data.ComputeEnergy(dfAll, true);
    EXPECT_TRUE(data.cdsEnergy.isEmpty());
}

TEST_F(EnergyComputations, ASingleDayByMonthGivesTheFifteenthWithTheWholeMonthProduction)
{
    TdtmData& data = leapYearDays();
    data.SetFilterDate(dfDay, at(2012, 3, 1), false);
    data.ComputeEnergy(dfMonth, true);
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Date")), {at(2012, 3, 15)});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Cumul")), {11.0});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Production")), {310.0});
}

TEST_F(EnergyComputations, AResultIsReadInTheOrderWrittenWhateverTheTableWasLeftWith)
{
    TdtmData& data = leapYearDays();
    data.ComputeEnergy(dfDay, false);
    data.cdsEnergy.setIndexFieldNames(QStringLiteral("Energie Cumul"));
    data.cdsEnergy.setFilter(QStringLiteral("Date < 0"));
    data.cdsEnergy.setFiltered(true);
    data.ComputeEnergy(dfDay, false);
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Cumul")), {5.0, 0.0, 7.0, 11.0});
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("ID")), {0.0, 1.0, 2.0, 3.0});
}

// Two days of June with records at 10:05, 10:20 and 11:10, the first also at 09:50 and 10:00.
TEST_F(EnergyComputations, HourlyProfileBinsRecordsOfEveryDayByTimeOfDay)
{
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
    ASSERT_TRUE(data.SetFilterDate(dfMonth, at(2012, 6, 1), true));
    data.ComputeEnergyByDay();

    const QDate today = QDate::currentDate();
    const TDateTime day = *TryEncodeDate(today.year(), today.month(), today.day());
    // The 10:00:00 record closes the first bin; the last bin is written too.
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Date")),
                  {day + 9.5 / 24, day + 10.5 / 24, day + 11.5 / 24}, 1e-9);
    expectNumbers(numbers(data.cdsEnergy, QStringLiteral("Energie Cumul")), {3.0, 108.0, 144.0});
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
    EXPECT_FALSE(data.SetFilterDate(dfDay, at(2012, 2, 28), true));
    data.ComputeEnergyByDay();
    EXPECT_TRUE(data.cdsEnergy.isEmpty());
}

} // namespace
