#include "dataset_fixture.h"

#include "physics/clear_sky.h"
#include "physics/sun_position.h"

#include <QFile>

#include <cmath>

namespace {

const QStringList Columns{QStringLiteral("Irradiance"), QStringLiteral("Temp Module"),
                          QStringLiteral("Temp Ambiante")};

// The site of the fixture's configuration.
TGPSPosition lyon(TAngstromCoeff sky)
{
    TGPSPosition site;
    site.Latitude = 45.76;
    site.Longitude = -4.84;
    site.Altitude = 170;
    site.Inclinaison = 30;
    site.Angstrom = sky;
    return site;
}

// The fixture's field: 12 modules of 1.6236 m² (19.4832 m²); overall efficiency = module
// efficiency 250 W / 1.6236 m² / 1000 W/m² times the inverter's 96 %.
const double Area = 12 * 1.640 * 0.990;                            // [m²]
const double Efficiency = 250.0 / (1.640 * 0.990) / 1000.0 * 96.0; // [%]
const double K = Area * Efficiency / 100.0;

double column(TMyClientDataSet& table, const char* name)
{
    return table.fieldByName(QString::fromUtf8(name)).asFloat();
}

class AnalyticData : public DatasetFolder {
protected:
    // A winter night, a June midday at 13:00 (sun at 12:00 UT with the shift of 60 minutes), a
    // record without ambient temperature and the next day.
    void open(bool withConf)
    {
        const std::vector<Record> records{
            {at(2012, 6, 21, 2), {0.0, 12.0, 14.0}},
            {at(2012, 6, 21, 13), {900.0, 50.0, 25.0}},
            {at(2012, 6, 21, 13, 30), {850.0, 48.0, std::nullopt}},
            {at(2012, 6, 22, 13), {800.0, 45.0, -300.0}},
        };
        const QString file = writeData(QStringLiteral("Th.cds"), Columns, records);
        if (withConf)
            writeConf(file, writeModule());
        else
            QFile::remove(path(QStringLiteral("Th.conf")));
        ASSERT_TRUE(dataset().LoadData(file));
        dataset().SetFilterDate(dfAll, 0.0, true);
    }
};

TEST_F(AnalyticData, IrradianceColumnsFollowTheClearSkyModel)
{
    open(true);
    TdtmData& d = dataset();
    d.FillAnalyticIrradiance(acBleu, 80, 60, 1.0);
    EXPECT_EQ(d.Irradiance_HR(), 80);
    EXPECT_EQ(d.Irradiance_Hour(), 60);
    TMyClientDataSet& a = d.cdsOnduleurAnalytic;
    ASSERT_EQ(a.recordCount(), 4U);
    const double tpp = -0.43;

    // Night: no irradiance, module at air temperature.
    a.first();
    EXPECT_EQ(column(a, "Irradiance"), 0.0);
    EXPECT_EQ(column(a, "AC Puissance"), 0.0);
    EXPECT_NEAR(column(a, "Temp Correction"), (14.0 - 25.0) * tpp / 100.0 + 1.0, 1e-12);
    EXPECT_EQ(column(a, "Energie"), 0.0);
    EXPECT_TRUE(a.fieldByName(QStringLiteral("DC Puissance")).isNull());

    // 13:00 local is 12:00 for the sun; air 25 °C.
    a.next();
    const double g = ClearSkyIrradiance(lyon(acBleu), 0.8, 25.0, at(2012, 6, 21, 12));
    EXPECT_GT(g, 900.0);
    EXPECT_NEAR(column(a, "Irradiance"), g, 1e-6);
    const double f = ((g / 800.0 * (45.0 - 20.0) + 25.0) - 25.0) * tpp / 100.0 + 1.0;
    EXPECT_NEAR(column(a, "Temp Correction"), f, 1e-9);
    EXPECT_NEAR(column(a, "AC Puissance"), g * K * f, 1e-6);
    // The first record has no predecessor: no energy; 11 hours later the power counts 11 h.
    EXPECT_NEAR(column(a, "Energie"), g * K * f * 11.0 / 1000.0, 1e-9);
    EXPECT_NEAR(column(a, "AC Puissance simulé"), 900.0 * K * ((50.0 - 25.0) * tpp / 100.0 + 1.0), 1e-9);

    // No ambient temperature, then one below −270 °C: the June mean of the configuration (9 °C).
    a.next();
    EXPECT_NEAR(column(a, "Irradiance"), ClearSkyIrradiance(lyon(acBleu), 0.8, 9.0, at(2012, 6, 21, 12, 30)),
                1e-6);
    const double evening = column(a, "Energie");
    a.next();
    EXPECT_NEAR(column(a, "Irradiance"), ClearSkyIrradiance(lyon(acBleu), 0.8, 9.0, at(2012, 6, 22, 12)),
                1e-6);
    // The first record of a day closes one time step (300 s), not the night since the evening.
    EXPECT_NEAR(column(a, "Energie"), evening + column(a, "AC Puissance") * (5.0 / 60.0) / 1000.0, 1e-9);
}

TEST_F(AnalyticData, HumidityIsHeldWithinOneAndOneHundredPercent)
{
    open(true);
    for (const auto& [hr, fraction] : {std::pair{0, 0.01}, std::pair{150, 1.0}}) {
        dataset().FillAnalyticIrradiance(acBleu, hr, 60, 1.0);
        TMyClientDataSet& a = dataset().cdsOnduleurAnalytic;
        a.first();
        a.next();
        EXPECT_NEAR(column(a, "Irradiance"),
                    ClearSkyIrradiance(lyon(acBleu), fraction, 25.0, at(2012, 6, 21, 12)), 1e-6)
            << hr;
    }
}

TEST_F(AnalyticData, UnknownSkyOrMissingConfigurationGivesNoTheoreticalIrradiance)
{
    open(true);
    dataset().FillAnalyticIrradiance(-1, 80, 60, 1.0);
    TMyClientDataSet& a = dataset().cdsOnduleurAnalytic;
    a.first();
    a.next();
    EXPECT_EQ(column(a, "Irradiance"), 0.0);
    EXPECT_EQ(column(a, "AC Puissance"), 0.0);
    EXPECT_GT(column(a, "AC Puissance simulé"), 1000.0); // from the measurements, still

    reopen();
    open(false);
    dataset().FillAnalyticIrradiance(acBleu, 80, 60, 1.0);
    TMyClientDataSet& b = dataset().cdsOnduleurAnalytic;
    ASSERT_EQ(b.recordCount(), 4U);
    for (b.first(); !b.eof(); b.next()) {
        for (const char* name : {"Irradiance", "AC Puissance", "Energie", "Temp Correction"})
            EXPECT_EQ(column(b, name), 0.0) << name;
    }
    // No module model either: the DC columns are not filled.
    dataset().FillAnalyticData(1.0);
    EXPECT_EQ(b.recordCount(), 4U);
    b.first();
    EXPECT_TRUE(b.fieldByName(QStringLiteral("DC Puissance")).isNull());
}

TEST_F(AnalyticData, DcColumnsAreTheFieldMaximumPowerPointWithDailyEnergies)
{
    open(true);
    TdtmData& d = dataset();
    d.FillAnalyticData(1.1);
    EXPECT_DOUBLE_EQ(d.Irradiance_Factor(), 1.1);
    TMyClientDataSet& a = d.cdsOnduleurAnalytic;
    ASSERT_EQ(a.recordCount(), 4U);
    const std::vector<int> strings{12};
    TModule& module = *d.Module();

    a.first();
    EXPECT_NEAR(column(a, "DC Puissance"), 0.0, 1e-6);
    a.next();
    double u = 0.0, i = 0.0, p = 0.0;
    module.GetmppPoint(strings, 990.0, 50.0, u, i, p);
    EXPECT_GT(p, 2000.0);
    EXPECT_NEAR(column(a, "DC Tension"), u, 1e-9);
    EXPECT_NEAR(column(a, "DC Courant"), i, 1e-9);
    EXPECT_NEAR(column(a, "DC Puissance"), p, 1e-9);
    const double e1 = p * 11.0 / 1000.0;
    EXPECT_NEAR(column(a, "DC Energie Cumul"), std::round(e1 * 100.0) / 100.0, 1e-12);
    const double e1At25 = module.GetPmpp(strings, 990.0, 25.0) * 11.0 / 1000.0;
    EXPECT_NEAR(column(a, "DC Energie Cumul 25"), std::round(e1At25 * 100.0) / 100.0, 1e-12);
    EXPECT_GT(e1At25, e1); // cooler modules give more

    a.next();
    const double p2 = module.GetPmpp(strings, 935.0, 48.0);
    EXPECT_NEAR(column(a, "DC Energie Cumul"), std::round((e1 + p2 * 0.5 / 1000.0) * 100.0) / 100.0, 1e-12);

    // A new day starts from the energy of its first interval alone, one time step of 300 s (the
    // night since 13:30 the day before is no production time).
    a.next();
    const double p3 = module.GetPmpp(strings, 880.0, 45.0);
    EXPECT_GT(p3 * (5.0 / 60.0) / 1000.0, 0.1);
    EXPECT_NEAR(column(a, "DC Energie Cumul"), std::round(p3 * (5.0 / 60.0) / 1000.0 * 100.0) / 100.0, 1e-12);
    EXPECT_TRUE(a.fieldByName(QStringLiteral("Irradiance")).isNull());
}

// The program fills the clear-sky columns, then the module field's: neither erases the other,
// in either order; a change of records starts afresh.
TEST_F(AnalyticData, EachFillingKeepsTheOtherColumns)
{
    open(true);
    TdtmData& d = dataset();
    TMyClientDataSet& a = d.cdsOnduleurAnalytic;
    d.FillAnalyticIrradiance(acBleu, 80, 60, 1.0);
    d.FillAnalyticData(1.0);
    a.first();
    a.next();
    const double irradiance = column(a, "Irradiance");
    const double power = column(a, "DC Puissance");
    EXPECT_GT(irradiance, 500.0);
    EXPECT_GT(power, 2000.0);

    d.FillAnalyticIrradiance(acBleu, 80, 60, 1.0);
    ASSERT_EQ(a.recordCount(), 4U);
    a.first();
    a.next();
    EXPECT_DOUBLE_EQ(column(a, "DC Puissance"), power);
    EXPECT_DOUBLE_EQ(column(a, "Irradiance"), irradiance);

    d.SetFilterDate(dfDay, at(2012, 6, 22, 0), true);
    d.FillAnalyticData(1.0);
    ASSERT_EQ(a.recordCount(), 1U);
    a.first();
    EXPECT_TRUE(a.fieldByName(QStringLiteral("Irradiance")).isNull());
}

} // namespace
