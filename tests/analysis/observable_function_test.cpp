/*
 * Tests ComputeFunctionF_ObservableConstant and FitCalcul. The first collects the day's records by
 * value of the observable column and writes the mean of the function column into cdsFunctionObs,
 * sorted by observable. A constant column and half-width can keep only records inside a window,
 * and low precision first rounds the observable. FitCalcul fills x and y with a module
 * characteristic swept across an interval.
 */
#include "result_reading.h"

#include "core/table_error.h"

namespace {

// open() writes the records with installed power 3 in the configuration, loads them and filters to
// 1 June, so each computation sees exactly these records.
class ObservableFunction : public DatasetFolder {
protected:
    // Records one minute apart on 1 June 2012 from 08:00.
    TdtmData& open(const QStringList& columns, const std::vector<std::vector<std::optional<double>>>& values,
                   const QStringList& integerColumns = {})
    {
        std::vector<Record> records;
        for (std::size_t i = 0; i < values.size(); ++i)
            records.push_back({at(2012, 6, 1, 8) + static_cast<double>(i) / 1440.0, values[i]});
        const QString file = writeData(QStringLiteral("Toit.cds"), columns, records, integerColumns);
        writeConfLines(file, {QStringLiteral("Puissance=3")});
        EXPECT_TRUE(dataset().LoadData(file));
        EXPECT_TRUE(dataset().SetFilterDate(dfDay, at(2012, 6, 1), true));
        return dataset();
    }
};

const QStringList Columns{QStringLiteral("Irradiance"), QStringLiteral("AC Puissance"),
                          QStringLiteral("Temp Module")};

TEST_F(ObservableFunction, MeanOfTheFunctionForEachPositiveValueOfTheObservable)
{
    // Irradiance 10, 10, 12 with power 1, 3, 5; at 14 the powers +2 and -2 sum to 0; irradiance
    // 0 and below never counts.
    TdtmData& data = open(Columns, {{12.0, 5.0, 20.0},
                                    {10.0, 1.0, 20.0},
                                    {14.0, 2.0, 20.0},
                                    {0.0, 7.0, 20.0},
                                    {10.0, 3.0, 20.0},
                                    {-3.0, 7.0, 20.0},
                                    {14.0, -2.0, 20.0}});
    data.ComputeFunctionF_ObservableConstant(QStringLiteral("AC Puissance"), QStringLiteral("Irradiance"), {},
                                             0, 0, false);
    // Rows come out ascending by observable: 12 appears first in the data but 10 leads, and 14 is
    // absent since its powers sum to zero.
    expectNumbers(numbers(data.cdsFunctionObs, QStringLiteral("Irradiance")), {10.0, 12.0});
    expectNumbers(numbers(data.cdsFunctionObs, QStringLiteral("AC Puissance")), {2.0, 5.0});
    // Columns other than the observable and the function stay empty, dates included, though the
    // table keeps the data table's structure.
    expectNumbers(numbers(data.cdsFunctionObs, QStringLiteral("Temp Module")), {Empty, Empty});
    expectNumbers(numbers(data.cdsFunctionObs, QStringLiteral("Date")), {Empty, Empty});
    EXPECT_EQ(data.cdsFunctionObs.structure(), data.cdsOnduleur.structure());
}

TEST_F(ObservableFunction, IntegerColumnsServeAsObservableFunctionAndConstant)
{
    // "Statut" 2, 2, 5 with power 100, 300, 500; "Evènement" keeps the records where it is 1.
    const QStringList integers{QStringLiteral("Statut"), QStringLiteral("Evènement")};
    TdtmData& data =
        open({QStringLiteral("AC Puissance"), integers[0], integers[1]},
             {{100.0, 2.0, 1.0}, {300.0, 2.0, 1.0}, {500.0, 5.0, 1.0}, {900.0, 5.0, 0.0}}, integers);
    // The constant "Evènement" at 1.0 with half-width 0.5 drops the 900 W record, where it is 0,
    // so status 5 averages 500 alone.
    data.ComputeFunctionF_ObservableConstant(QStringLiteral("AC Puissance"), integers[0], integers[1], 1.0,
                                             0.5, false);
    expectNumbers(numbers(data.cdsFunctionObs, integers[0]), {2.0, 5.0});
    expectNumbers(numbers(data.cdsFunctionObs, QStringLiteral("AC Puissance")), {200.0, 500.0});

    // The mean of an integer function is kept to the nearest whole number in its column.
    data.ComputeFunctionF_ObservableConstant(integers[0], QStringLiteral("AC Puissance"), {}, 0, 0, false);
    // With power as the observable, each of the four powers is distinct, giving statuses 2, 2, 5,
    // 5 in order of power.
    expectNumbers(numbers(data.cdsFunctionObs, integers[0]), {2.0, 2.0, 5.0, 5.0});
}

TEST_F(ObservableFunction, ConstantQuantityWindowIncludesItsLowerBoundOnly)
{
    // The window 45 ± 2.5 is [42.5, 47.5): 42.49 and 47.5 fall out, and the mean of 2 and 4 is 3.
    TdtmData& data =
        open(Columns, {{100.0, 1.0, 42.49}, {100.0, 2.0, 42.5}, {100.0, 4.0, 47.49}, {100.0, 8.0, 47.5}});
    data.ComputeFunctionF_ObservableConstant(QStringLiteral("AC Puissance"), QStringLiteral("Irradiance"),
                                             QStringLiteral("Temp Module"), 45.0, 2.5, false);
    expectNumbers(numbers(data.cdsFunctionObs, QStringLiteral("AC Puissance")), {3.0});
}

TEST_F(ObservableFunction, LowPrecisionRoundsTheObservableByItsKind)
{
    TdtmData& data = open(
        Columns, {{501.4, 734.56, 30.0}, {500.6, 734.64, 32.0}, {500.5, 734.75, 34.0}, {43.0, 734.72, 36.0}});
    data.ComputeFunctionF_ObservableConstant(QStringLiteral("Temp Module"), QStringLiteral("AC Puissance"),
                                             {}, 0, 0, true);
    // Tenths for a power: 734.56 and 734.64 make 734.6.
    expectNumbers(numbers(data.cdsFunctionObs, QStringLiteral("AC Puissance")), {734.6, 734.7, 734.8});
    // 734.56 and 734.64 both round to 734.6 and average temperatures 30 and 32 to 31. 734.72 gives
    // 734.7 with 36, and 734.75 gives 734.8 with 34.
    expectNumbers(numbers(data.cdsFunctionObs, QStringLiteral("Temp Module")), {31.0, 36.0, 34.0});

    // Whole numbers for irradiance, halves to even: 500.5 makes 500.
    data.ComputeFunctionF_ObservableConstant(QStringLiteral("Temp Module"), QStringLiteral("Irradiance"), {},
                                             0, 0, true);
    // 501.4 and 500.6 both round to 501, averaging 30 and 32 to 31, while 500.5 rounds to 500 with
    // 34.
    expectNumbers(numbers(data.cdsFunctionObs, QStringLiteral("Irradiance")), {43.0, 500.0, 501.0});
    expectNumbers(numbers(data.cdsFunctionObs, QStringLiteral("Temp Module")), {36.0, 34.0, 31.0});
}

TEST_F(ObservableFunction, UnknownQuantityIsAnError)
{
    TdtmData& data = open(Columns, {{100.0, 1.0, 20.0}});
    // An observable name that is no column throws TableError rather than giving an empty result.
    EXPECT_THROW(data.ComputeFunctionF_ObservableConstant(QStringLiteral("AC Puissance"),
                                                          QStringLiteral("Rien"), {}, 0, 0, false),
                 TableError);
}

TEST_F(ObservableFunction, FitSweepsTheModelOfTheWholeField)
{
    const QString file =
        writeData(QStringLiteral("Toit.cds"), Columns, {{at(2012, 6, 1, 12), {800.0, 2000.0, 40.0}}});
    writeConf(file, writeModule());
    TdtmData& data = dataset();
    ASSERT_TRUE(data.LoadData(file));
    ASSERT_TRUE(data.DataModuleOk());

    // 200 points from 20 to 70 leave 199 steps of 50/199.
    std::vector<double> x(200), y(200);
    data.FitCalcul(true, TCaractStyle::cs_Pmpp, 1000, 20.0, 70.0, x, y);
    EXPECT_DOUBLE_EQ(x[0], 20.0);
    EXPECT_NEAR(x[1], 20.0 + 50.0 / 199, 1e-12);
    EXPECT_DOUBLE_EQ(x[199], 70.0);
    // One string of 12 modules at 1000 W/m² and 20 °C.
    EXPECT_DOUBLE_EQ(y[0], data.Module()->GetPmpp({12}, 1000.0, 20.0));
    EXPECT_GT(y[0], y[199]);

    // An irradiance sweep at 25 °C in cs_UI puts Uoc in x and Isc in y, so the last point at 1000
    // W/m² matches the module's own values.
    data.FitCalcul(false, TCaractStyle::cs_UI, 25, 200.0, 1000.0, x, y);
    EXPECT_DOUBLE_EQ(x[199], data.Module()->GetUoc({12}, 1000.0, 25.0));
    EXPECT_DOUBLE_EQ(y[199], data.Module()->GetIsc({12}, 1000.0, 25.0));
}

TEST_F(ObservableFunction, FitWithoutModuleLeavesTheArrays)
{
    TdtmData& data = open(Columns, {{100.0, 1.0, 20.0}});
    // The configuration here holds only the power, so there is no module and both arrays stay
    // exactly as filled.
    std::vector<double> x(3, 7.0), y(3, 7.0);
    data.FitCalcul(true, TCaractStyle::cs_Pmpp, 1000, 20.0, 70.0, x, y);
    EXPECT_EQ(x, std::vector<double>(3, 7.0));
    EXPECT_EQ(y, std::vector<double>(3, 7.0));
}

} // namespace
