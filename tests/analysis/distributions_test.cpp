/*
 * Tests the energy distributions of a `TdtmData` dataset: energy by irradiance or DC current
 * class, energy by load class, and operating time and energy by power class. The `Distributions`
 * fixture writes one-minute records with the given columns and configuration lines, loads the file
 * and filters the day of 1 June 2012. Each test then calls one `Compute…` method and reads columns
 * of the resulting table (`cdsEnergyIrradiation`, `cdsEnergyCharge` or `cdsPowerFonc`) through
 * `texts` and `numbers`.
 */
#include "result_reading.h"

namespace {

// Records one minute apart from 1 June 2012 at 08:00, each with the values of `columns`.
std::vector<Record> minutes(const std::vector<std::vector<std::optional<double>>>& values)
{
    std::vector<Record> records;
    // Dates are in days, so i/1440 adds i minutes; the record with i = 3 is dated 08:03.
    for (std::size_t i = 0; i < values.size(); ++i)
        records.push_back({at(2012, 6, 1, 8) + static_cast<double>(i) / 1440.0, values[i]});
    return records;
}

class Distributions : public DatasetFolder {
protected:
    // Checks use EXPECT rather than ASSERT because gtest's fatal assertions can only be used in
    // functions returning void. The returned reference is the fixture's own dataset, not a copy.
    TdtmData& open(const QStringList& columns, const std::vector<std::vector<std::optional<double>>>& values,
                   const QStringList& conf)
    {
        const QString file = writeData(QStringLiteral("Toit.cds"), columns, minutes(values));
        // An empty configuration writes no configuration lines, so the dataset runs on its
        // defaults.
        if (!conf.isEmpty())
            writeConfLines(file, conf);
        EXPECT_TRUE(dataset().LoadData(file));
        // Every record falls on 1 June while there are fewer than 960 of them, since they start at
        // 08:00.
        EXPECT_TRUE(dataset().SetFilterDate(dfDay, at(2012, 6, 1), true));
        return dataset();
    }
};

const QStringList IrradianceColumns{QStringLiteral("Irradiance"), QStringLiteral("AC Energie")};

// Total energy is 8: class 100-200 holds 1 + 1 = 2 (25 %), 400-500 holds 2 (50 % cumulated), and
// 800-900 holds 4 from 899.4. The 1000-1100 class of 1049 has no energy and is not listed. Empty
// classes in between show no energy, while their running share repeats the one before.
TEST_F(Distributions, IrradianceClassesWithoutEnergyAreRemovedFromTheTopAndSharesStayLevel)
{
    TdtmData& data = open(IrradianceColumns,
                          {{0.0, 0.0}, {150.0, 1.0}, {180.0, 1.0}, {420.0, 2.0}, {899.4, 4.0}, {1049.0, 0.0}},
                          {QStringLiteral("Puissance=3")});
    data.ComputeEnergyIrradiation(false);
    EXPECT_EQ(texts(data.cdsEnergyIrradiation, QStringLiteral("Irradiance")),
              (QStringList{"0-100", "100-200", "200-300", "300-400", "400-500", "500-600", "600-700",
                           "700-800", "800-900"}));
    expectNumbers(numbers(data.cdsEnergyIrradiation, QStringLiteral("Energie")),
                  {0.0, 2.0, Empty, Empty, 2.0, Empty, Empty, Empty, 4.0});
    expectNumbers(numbers(data.cdsEnergyIrradiation, QStringLiteral("Energie Cumul")),
                  {0.0, 25.0, 25.0, 25.0, 50.0, 50.0, 50.0, 50.0, 100.0});
}

TEST_F(Distributions, NightRowsAloneLeaveNoIrradianceClass)
{
    // Every record has an energy of 0, so no class is produced even though irradiance reaches 250.
    TdtmData& data =
        open(IrradianceColumns, {{0.0, 0.0}, {20.0, 0.0}, {250.0, 0.0}}, {QStringLiteral("Puissance=3")});
    data.ComputeEnergyIrradiation(false);
    EXPECT_TRUE(data.cdsEnergyIrradiation.isEmpty());
}

TEST_F(Distributions, DCCurrentClassesWidenAboveTwentyAmperes)
{
    struct Case {
        double highest;
        QString lastLabel;
        int classes;
    };
    // At 20.4 A the classes are 1 A wide, giving 21 classes up to "20-21". At 20.6 A they are 2 A
    // wide, giving 11 classes up to "20-22".
    for (const Case& c : {Case{20.4, "20-21", 21}, Case{20.6, "20-22", 11}}) {
        TdtmData& data =
            open({QStringLiteral("DC Courant"), QStringLiteral("AC Energie")}, {{5.0, 1.0}, {c.highest, 1.0}},
                 {QStringLiteral("Puissance=3"), QStringLiteral("NbMPP=1")});
        data.ComputeEnergyIrradiation(true);
        const QStringList labels = texts(data.cdsEnergyIrradiation, QStringLiteral("Irradiance"));
        EXPECT_EQ(labels.size(), c.classes) << c.highest;
        EXPECT_EQ(labels.last(), c.lastLabel);
        EXPECT_DOUBLE_EQ(numbers(data.cdsEnergyIrradiation, QStringLiteral("Energie Cumul")).back(), 100.0);
        // Gives the next case a fresh dataset to write and load its own file into.
        reopen();
    }
}

TEST_F(Distributions, MissingClassifiedColumnGivesNoClass)
{
    // Two MPP trackers classify "DC1 Courant", which this installation does not log; no
    // irradiance column either.
    TdtmData& data =
        open({QStringLiteral("DC Courant"), QStringLiteral("AC Energie")}, {{5.0, 1.0}, {7.0, 1.0}},
             {QStringLiteral("Puissance=3"), QStringLiteral("NbMPP=2")});
    // Both the DC-current and the irradiance classification must leave the table empty.
    for (const bool dcCurrent : {true, false}) {
        data.ComputeEnergyIrradiation(dcCurrent);
        EXPECT_TRUE(data.cdsEnergyIrradiation.isEmpty()) << dcCurrent;
    }
}

const QStringList PowerColumns{QStringLiteral("AC Puissance"), QStringLiteral("AC Energie")};

TEST_F(Distributions, LoadClassesOfFivePercent)
{
    // 3 kWc: 1000 W is a load of 33.3 %, class 7 (35-40); records of 0 W form class 0.
    TdtmData& data = open(PowerColumns, {{1000.0, 1.0}, {0.0, 0.0}, {366.0, 0.0}, {1100.0, 3.0}, {0.0, 0.0}},
                          {QStringLiteral("Puissance=3"), QStringLiteral("NbPhase=1")});
    // Energy total 4 falls wholly in class 7 (1 + 3 from 1000 W and 1100 W). The 0 W and 366 W
    // classes appear with 0 energy.
    data.ComputeEnergyCharge(5);
    expectNumbers(numbers(data.cdsEnergyCharge, QStringLiteral("Charge")), {0.0, 2.0, 7.0});
    EXPECT_EQ(texts(data.cdsEnergyCharge, QStringLiteral("ChargeTranche")),
              (QStringList{"0-5", "10-15", "35-40"}));
    expectNumbers(numbers(data.cdsEnergyCharge, QStringLiteral("Energie")), {0.0, 0.0, 4.0});
    expectNumbers(numbers(data.cdsEnergyCharge, QStringLiteral("Energie Cumul")), {0.0, 0.0, 100.0});
    // The class index column is shown with three decimals.
    EXPECT_EQ(data.cdsEnergyCharge.fieldByName(QStringLiteral("Charge")).displayFormat(),
              QStringLiteral("0.000"));

    // Classes of 1 % are labelled by their upper bound: 366 W is 12.2 %, labelled 13.
    data.ComputeEnergyCharge(1);
    EXPECT_EQ(texts(data.cdsEnergyCharge, QStringLiteral("ChargeTranche")),
              (QStringList{"1", "13", "34", "38"}));
}

TEST_F(Distributions, LoadClassesWithoutEnergyKeepRunningTotalsAndNoLabels)
{
    TdtmData& data = open(PowerColumns, {{366.0, 0.0}, {0.0, 0.0}},
                          {QStringLiteral("Puissance=3"), QStringLiteral("NbPhase=1")});
    // With no energy at all, rows are still written but their labels stay empty. `Charge` holds
    // the class index, here 12 for 366 W, whose label would be 13 in the test above.
    data.ComputeEnergyCharge(1);
    EXPECT_EQ(texts(data.cdsEnergyCharge, QStringLiteral("ChargeTranche")), (QStringList{"", ""}));
    expectNumbers(numbers(data.cdsEnergyCharge, QStringLiteral("Charge")), {0.0, 12.0});
    expectNumbers(numbers(data.cdsEnergyCharge, QStringLiteral("Energie Cumul")), {0.0, 0.0});
}

// 3 kW inverter, 300 s records: one record at 100 W, ten from 250 W to 340 W, one at 1500 W,
// one at 5000 W, and records of 0 W and below, which are not operating.
const std::vector<std::vector<std::optional<double>>> PowerRecords{
    {0.0, 0.0},   {-3.0, 0.0},  {100.0, 0.0}, {250.0, 0.0},  {260.0, 0.0},
    {270.0, 0.0}, {280.0, 0.0}, {290.0, 0.0}, {300.0, 0.0},  {310.0, 0.0},
    {320.0, 0.0}, {330.0, 0.0}, {340.0, 0.0}, {1500.0, 0.0}, {5000.0, 0.0}};
// DataTimeStep=300 makes each record count 1/12 h. Onduleur_P_Nominal=3 gives the 3000 W that the
// load percentages refer to.
const QStringList InverterConf{QStringLiteral("Puissance=3"), QStringLiteral("NbPhase=1"),
                               QStringLiteral("DataTimeStep=300"), QStringLiteral("Onduleur_P_Nominal=3")};

TEST_F(Distributions, OperatingTimeInStepsOfWatts)
{
    TdtmData& data = open(PowerColumns, PowerRecords, InverterConf);
    // 0 W and -3 W are skipped. 100 W falls in class 0, 250-340 W in class 1, 1500 W in class 7
    // and 5000 W in class 25. A 200 W step is 6.67 % of 3000 W, so the labels read "0-7%".
    data.ComputePowerFonc(200, false, false);
    EXPECT_EQ(texts(data.cdsPowerFonc, QStringLiteral("PuissanceTranche")),
              (QStringList{"0-200", "200-400", "1400-1600", "5000-5200"}));
    EXPECT_EQ(texts(data.cdsPowerFonc, QStringLiteral("Charge")),
              (QStringList{"0-7%", "7-13%", "47-53%", "167-173%"}));
    // Classes without records are absent: 1500 W lies in class 7, not in the class after 200-400.
    expectNumbers(numbers(data.cdsPowerFonc, QStringLiteral("Puissance")), {0.0, 1.0, 7.0, 25.0});
    // Ten records of 300 s: 0.8333 h; at the class middle of 300 W, 0.25 kWh.
    expectNumbers(numbers(data.cdsPowerFonc, QStringLiteral("Temps Fonctionnement")),
                  {1.0 / 12, 10.0 / 12, 1.0 / 12, 1.0 / 12});
    // Energy is the class middle times its time: 100 W × 1/12 h is 100/12000 kWh, and 5100 W is
    // the middle of 5000-5200.
    expectNumbers(numbers(data.cdsPowerFonc, QStringLiteral("Energie")),
                  {100.0 / 12000, 0.25, 1500.0 / 12000, 5100.0 / 12000});

    // The second flag turns times from hours into days: 1/12 h is 1/288 day.
    data.ComputePowerFonc(200, true, false);
    expectNumbers(numbers(data.cdsPowerFonc, QStringLiteral("Temps Fonctionnement")),
                  {1.0 / 288, 10.0 / 288, 1.0 / 288, 1.0 / 288});
}

TEST_F(Distributions, OperatingTimeInEuropeanClasses)
{
    TdtmData& data = open(PowerColumns, PowerRecords, InverterConf);
    // 250-290 W (five records) fall in 150-300 and 300-340 W in 300-600, so a lower boundary
    // belongs to its class. 1500 W starts 1500-3000, and 5000 W is dropped.
    data.ComputePowerFonc(200, false, true);
    // Boundaries of 3000 W: 150, 300, 600, 900, 1500, 3000; 5000 W lies beyond 150 %.
    EXPECT_EQ(texts(data.cdsPowerFonc, QStringLiteral("PuissanceTranche")),
              (QStringList{"0-150", "150-300", "300-600", "1500-3000"}));
    EXPECT_EQ(texts(data.cdsPowerFonc, QStringLiteral("Charge")),
              (QStringList{"0-5%", "5-10%", "10-20%", "50-100%"}));
    expectNumbers(numbers(data.cdsPowerFonc, QStringLiteral("Puissance")), {0.0, 1.0, 2.0, 5.0});
    expectNumbers(numbers(data.cdsPowerFonc, QStringLiteral("Temps Fonctionnement")),
                  {1.0 / 12, 5.0 / 12, 5.0 / 12, 1.0 / 12});
    // Energies use the class middles 75, 225, 450 and 2250 W over 1/12 h each.
    expectNumbers(numbers(data.cdsPowerFonc, QStringLiteral("Energie")),
                  {75.0 / 12000, 5 * 225.0 / 12000, 5 * 450.0 / 12000, 2250.0 / 12000});
}

TEST_F(Distributions, WithoutConfigurationTheStepIsTakenFromTheRecords)
{
    // No configuration: several phases assumed, 1 kWc, records one minute apart.
    TdtmData& data = open({QStringLiteral("AC Puissance Tot"), QStringLiteral("AC Energie")},
                          {{100.0, 0.0}, {200.0, 0.0}, {0.0, 0.0}}, {});
    // 100 W and 200 W share class 0-500 of 500 W width, which is 50 % of the 1 kW assumed. The 0 W
    // record is not operating.
    data.ComputePowerFonc(500, false, false);
    EXPECT_EQ(texts(data.cdsPowerFonc, QStringLiteral("Charge")), (QStringList{"0-50%"}));
    expectNumbers(numbers(data.cdsPowerFonc, QStringLiteral("Temps Fonctionnement")), {2.0 / 60});
    // Two one-minute records at the class middle of 250 W.
    expectNumbers(numbers(data.cdsPowerFonc, QStringLiteral("Energie")), {2 * 250.0 / 60 / 1000});
}

} // namespace
