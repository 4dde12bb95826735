/*
 * Exercises TdtmData loading an installation from a data file written by the fixture. The per-day
 * cache of DC maxima kept beside it in a .max file is built with progress, reused, extended from
 * its last day, and stopped part way. Missing, empty and unreadable inputs are covered, along with
 * the summary string of maxima, the column flags and the date filters. The display choices and
 * settings are read from the .conf file and saved back. A second LoadData through reopen() reads
 * the files the first load left on disk, which is how reuse and extension are observed.
 */
#include "dataset_fixture.h"

#include "core/table_error.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The three DC columns whose daily maxima go into the cache; cacheRows reads them back in this
// order by these names.
const QStringList DCColumns{QStringLiteral("DC Tension"), QStringLiteral("DC Courant"),
                            QStringLiteral("DC Puissance")};

// Hourly records from `from` to `to` inclusive; the voltage is 300 V plus the hour, the
// current the day of the month, the power their product.
std::vector<Record> hourly(TDateTime from, TDateTime to)
{
    std::vector<Record> records;
    // The span in days times 24, rounded, gives the count of steps: 1 March 08:00 to 3 March 18:00
    // is 58 hours, so the loop writes 59 records with both ends included. Rounding keeps an
    // inexact day fraction from dropping the last hour.
    const auto hours = std::lround((to - from) * 24.0);
    for (long h = 0; h <= hours; ++h) {
        // Each time is derived from the start rather than accumulated, so no error builds up
        // across the records.
        const TDateTime t = from + static_cast<double>(h) / 24.0;
        const double u = 300.0 + DecodeTime(t).hour;
        const double i = DecodeDate(t).day;
        // For example, 3 March at 18:00 gives 318 V, 3 A and 954 W.
        records.push_back({t, {u, i, u * i}});
    }
    return records;
}

// One row of the maxima cache: its day and the maxima in the order of DCColumns.
struct CacheRow {
    TDateTime date;
    std::vector<double> maxima;
};

std::vector<CacheRow> cacheRows(TdtmData& data)
{
    std::vector<CacheRow> rows;
    TMyClientDataSet& cache = data.cdsOnduleurMax;
    // The cache is unfiltered first so every cached day is walked; this changes the dataset's
    // filter state as a side effect.
    cache.setFiltered(false);
    for (cache.first(); !cache.eof(); cache.next()) {
        CacheRow row{cache.fieldByName(QStringLiteral("Date")).asDateTime(), {}};
        for (const QString& name : DCColumns)
            row.maxima.push_back(cache.fieldByName(name).asFloat());
        rows.push_back(row);
    }
    return rows;
}

using InstallationDataset = DatasetFolder;

// Without a configuration file, the load reports the missing installed power and falls back to 1
// kW. The installation name is the file name without its extension, and there is neither a module
// nor a time step.
TEST_F(InstallationDataset, ThreeDayCacheIsBuiltWithProgressAndOneKilowattWithoutConfiguration)
{
    const QString file =
        writeData(QStringLiteral("Toit.cds"), DCColumns, hourly(at(2012, 3, 1, 8), at(2012, 3, 3, 18)));
    ASSERT_TRUE(dataset().LoadData(file));

    EXPECT_EQ(m_messages.messages, QStringList{TdtmData::noInstalledPowerMessage()});
    EXPECT_EQ(dataset().PuissanceInst(), 1.0);
    EXPECT_EQ(dataset().InstallName(), QStringLiteral("Toit"));
    EXPECT_DOUBLE_EQ(dataset().DateMin(), at(2012, 3, 1, 8));
    EXPECT_DOUBLE_EQ(dataset().DateMax(), at(2012, 3, 3, 18));
    EXPECT_FALSE(dataset().DataModuleOk());
    EXPECT_EQ(dataset().DataTimeStep(), 0);

    // 2.75 days from the first midnight: three days, with progress.
    EXPECT_EQ(m_progress.begun, 1);
    EXPECT_EQ(m_progress.ended, 1);
    EXPECT_EQ(m_progress.caption, QStringLiteral("Calcul des valeurs max (Toit) ... "));
    EXPECT_EQ(m_progress.total, 3);
    // There is one progress step per day computed: 1, 2, 3.
    EXPECT_EQ(m_progress.steps, (std::vector<qint64>{1, 2, 3}));

    const std::vector<CacheRow> rows = cacheRows(dataset());
    ASSERT_EQ(rows.size(), 3U);
    for (int d = 0; d < 3; ++d) {
        EXPECT_DOUBLE_EQ(rows[d].date, at(2012, 3, 1 + d));
        // The last day stops at 18:00, so its voltage maximum is 318; the two other days reach
        // 23:00 and 323. The current is the day of the month, so the second maximum is 1 + d.
        const double lastHour = d == 2 ? 18.0 : 23.0;
        EXPECT_DOUBLE_EQ(rows[d].maxima[0], 300.0 + lastHour);
        EXPECT_DOUBLE_EQ(rows[d].maxima[1], 1.0 + d);
        EXPECT_DOUBLE_EQ(rows[d].maxima[2], (300.0 + lastHour) * (1.0 + d));
    }
    // The cache file sits beside the data under the same name with the .max extension.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Toit.max"))));
    // The data table is left on the last day computed.
    EXPECT_EQ(dataset().cdsOnduleur.recordCount(), 19U);
}

// Data spanning part of one day give one cache row and never start the progress.
TEST_F(InstallationDataset, DataWithinOneDayShowNoProgress)
{
    const QString file =
        writeData(QStringLiteral("Jour.cds"), DCColumns, hourly(at(2012, 3, 1, 8), at(2012, 3, 1, 18)));
    ASSERT_TRUE(dataset().LoadData(file));
    EXPECT_EQ(m_progress.begun, 0);
    EXPECT_EQ(cacheRows(dataset()).size(), 1U);
}

TEST_F(InstallationDataset, UpToDateCacheIsReusedWithoutRecomputation)
{
    const QString file =
        writeData(QStringLiteral("Toit.cds"), DCColumns, hourly(at(2012, 3, 1, 8), at(2012, 3, 3, 18)));
    // A configuration with a module lets the update mark the data as up to date; that marker is
    // what stops the next load from recomputing.
    writeConf(file, writeModule());
    ASSERT_TRUE(dataset().LoadData(file));
    // SaveAxis writes the configuration with the marker the update set.
    ASSERT_TRUE(dataset().SaveAxis({}, 0));
    EXPECT_EQ(readLines(path(QStringLiteral("Toit.conf"))).first(), QStringLiteral("Data_UpToDate=TRUE"));

    // Larger values in the data file do not reach the cache marked up to date.
    std::vector<Record> larger = hourly(at(2012, 3, 1, 8), at(2012, 3, 3, 18));
    // Only the last record rises to 900 V; a recomputed cache would show 900 instead of 318 for 3
    // March.
    larger.back().values = {900.0, 50.0, 45000.0};
    writeData(QStringLiteral("Toit.cds"), DCColumns, larger);
    ASSERT_TRUE(reopen().LoadData(file));
    // No progress is begun at all, so the cache is read back rather than rebuilt.
    EXPECT_EQ(m_progress.begun, 0);
    EXPECT_TRUE(m_progress.steps.empty());
    const std::vector<CacheRow> rows = cacheRows(dataset());
    ASSERT_EQ(rows.size(), 3U);
    // 318 is the 3 March 18:00 voltage from the first load, still in the cache.
    EXPECT_DOUBLE_EQ(rows[2].maxima[0], 318.0);
}

TEST_F(InstallationDataset, CacheIsExtendedFromItsLastDay)
{
    const QString file =
        writeData(QStringLiteral("Toit.cds"), DCColumns, hourly(at(2012, 3, 8, 8), at(2012, 3, 10, 12)));
    ASSERT_TRUE(dataset().LoadData(file));
    ASSERT_EQ(cacheRows(dataset()).size(), 3U);

    // New data up to 12 March; 8 March changed too, but only 10 March on is computed again.
    std::vector<Record> records = hourly(at(2012, 3, 8, 8), at(2012, 3, 12, 18));
    // The first record, 8 March 08:00, becomes 999 V, yet the cache keeps 323 for 8 March, so days
    // before the last cached one are not recomputed.
    records.front().values = {999.0, 99.0, 9999.0};
    writeData(QStringLiteral("Toit.cds"), DCColumns, records);
    ASSERT_TRUE(reopen().LoadData(file));

    // Three days are computed: 10 March, the last cached day redone, then 11 and 12 March.
    EXPECT_EQ(m_progress.total, 3);
    EXPECT_EQ(m_progress.steps, (std::vector<qint64>{1, 2, 3}));
    const std::vector<CacheRow> rows = cacheRows(dataset());
    ASSERT_EQ(rows.size(), 5U);
    EXPECT_DOUBLE_EQ(rows[0].maxima[0], 323.0); // 8 March as first cached
    EXPECT_DOUBLE_EQ(rows[2].date, at(2012, 3, 10));
    // 10 March was cached when its data stopped at 12:00 (maximum 312) and becomes 323 once the
    // day runs to 23:00.
    EXPECT_DOUBLE_EQ(rows[2].maxima[0], 323.0); // 10 March rewritten with the whole day
    EXPECT_DOUBLE_EQ(rows[3].date, at(2012, 3, 11));
    EXPECT_DOUBLE_EQ(rows[4].date, at(2012, 3, 12));
    // 12 March ends at 18:00 with current 12: 318 × 12.
    EXPECT_DOUBLE_EQ(rows[4].maxima[2], 318.0 * 12.0);
}

// A reading program (the command line, a second window) that opens an installation whose cache
// holds every day must not write the cache again; a last day that changed is written.
TEST_F(InstallationDataset, CompleteCacheIsNotWrittenAgainUnlessItsLastDayChanged)
{
    const QString file =
        writeData(QStringLiteral("Toit.cds"), DCColumns, hourly(at(2012, 3, 8, 8), at(2012, 3, 10, 12)));
    ASSERT_TRUE(dataset().LoadData(file));
    const QString cache = path(QStringLiteral("Toit.max"));
    // The file time is set to a fixed moment far in the past; any write of the cache during a load
    // moves it away from this value.
    const QDateTime marked(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    const auto markCache = [&] {
        QFile written(cache);
        // A fatal assertion inside the lambda returns only from the lambda, not from the test.
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        ASSERT_TRUE(written.setFileTime(marked, QFileDevice::FileModificationTime));
    };
    markCache();
    ASSERT_TRUE(reopen().LoadData(file));
    // With the data unchanged, the mark survives, so the load did not write the cache.
    EXPECT_EQ(QFileInfo(cache).lastModified(), marked);
    EXPECT_EQ(cacheRows(dataset()).size(), 3U);

    std::vector<Record> records = hourly(at(2012, 3, 8, 8), at(2012, 3, 10, 12));
    // Only the final record of the last day changes, to 900 V.
    records.back().values = {900.0, 10.0, 9000.0};
    writeData(QStringLiteral("Toit.cds"), DCColumns, records);
    markCache();
    ASSERT_TRUE(reopen().LoadData(file));
    // The changed last day makes the load write the cache, moving its file time.
    EXPECT_NE(QFileInfo(cache).lastModified(), marked);
    // A further load reads the rewritten cache back to check the new maximum of 900.
    ASSERT_TRUE(reopen().LoadData(file));
    const std::vector<CacheRow> rows = cacheRows(dataset());
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_DOUBLE_EQ(rows[2].maxima[0], 900.0);
}

TEST_F(InstallationDataset, StoppedUpdateSaysSoAndOpensWithTheDaysComputed)
{
    const QString file =
        writeData(QStringLiteral("Toit.cds"), DCColumns, hourly(at(2012, 3, 1, 8), at(2012, 3, 5, 18)));
    // The progress stub stops the update after two steps; the load itself still succeeds.
    m_progress.stopAfter = 2;
    ASSERT_TRUE(dataset().LoadData(file));
    EXPECT_EQ(m_progress.ended, 1);
    EXPECT_EQ(m_messages.messages.back(), TdtmData::maxUpdateStoppedMessage());
    // The cache keeps only the two days computed before the stop.
    EXPECT_FALSE(dataset().DataUpToDate());
    EXPECT_EQ(cacheRows(dataset()).size(), 2U);
    EXPECT_DOUBLE_EQ(dataset().DateMax(), at(2012, 3, 5, 18)); // the table itself is whole

    // The next opening goes on from the last day saved.
    ASSERT_TRUE(reopen().LoadData(file));
    // The next load computes four days, 2 to 5 March, starting again from the last day saved.
    EXPECT_EQ(m_progress.total, 4);
    EXPECT_EQ(cacheRows(dataset()).size(), 5U);
}

TEST_F(InstallationDataset, NegativeOrEmptyDayGivesZeroMaxima)
{
    // Negative and empty values count as zero. 2 March has no records yet still gets a row of
    // zeros, so the cache holds every day from the first to the last.
    std::vector<Record> records{{at(2012, 3, 1, 10), {-5.0, std::nullopt, -100.0}},
                                {at(2012, 3, 1, 11), {std::nullopt, -2.0, std::nullopt}},
                                {at(2012, 3, 3, 11), {310.0, 4.0, 1240.0}}};
    const QString file = writeData(QStringLiteral("Neg.cds"), DCColumns, records);
    ASSERT_TRUE(dataset().LoadData(file));
    const std::vector<CacheRow> rows = cacheRows(dataset());
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].maxima, (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(rows[1].maxima, (std::vector<double>{0.0, 0.0, 0.0})); // a day without rows
    EXPECT_EQ(rows[2].maxima, (std::vector<double>{310.0, 4.0, 1240.0}));
}

TEST_F(InstallationDataset, CacheWithoutAMaximumColumnFailsTheLoad)
{
    const QString file =
        writeData(QStringLiteral("Toit.cds"), DCColumns, hourly(at(2012, 3, 1, 8), at(2012, 3, 1, 18)));
    // A readable cache lacking two of the three maximum columns fails the load instead of being
    // rebuilt.
    writeData(QStringLiteral("Toit.max"), {QStringLiteral("DC Tension")}, {{at(2012, 3, 1), {310.0}}});
    EXPECT_FALSE(dataset().LoadData(file));
}

TEST_F(InstallationDataset, UnreadableCacheIsBuiltAgain)
{
    const QString file =
        writeData(QStringLiteral("Toit.cds"), DCColumns, hourly(at(2012, 3, 1, 8), at(2012, 3, 2, 18)));
    // A .max file that cannot be read as a table is built again from the data: two days, two rows.
    ASSERT_TRUE(writeTextLines(path(QStringLiteral("Toit.max")), {QStringLiteral("pas une table")}));
    ASSERT_TRUE(dataset().LoadData(file));
    EXPECT_EQ(cacheRows(dataset()).size(), 2U);
}

TEST_F(InstallationDataset, MissingOrEmptyDataFile)
{
    // A missing data file fails the load and leaves the installation name empty.
    EXPECT_FALSE(dataset().LoadData(path(QStringLiteral("Absent.cds"))));
    EXPECT_TRUE(dataset().InstallName().isEmpty());

    // An empty data file still loads: both dates fall within an hour of the current time and equal
    // each other, and the summary shows zeros with a decimal comma.
    const QString file = writeData(QStringLiteral("Vide.cds"), DCColumns, {});
    const TDateTime before = fromQDateTime(QDateTime::currentDateTime());
    ASSERT_TRUE(reopen().LoadData(file));
    EXPECT_NEAR(dataset().DateMin(), before, 1.0 / 24.0);
    EXPECT_EQ(dataset().DateMin(), dataset().DateMax());
    EXPECT_EQ(dataset().GetStringMax(), QStringLiteral("U_DC=0,00V, I_DC=0,00A, P_DC=0,00W"));
}

TEST_F(InstallationDataset, SummaryOfMaximaShowsTheEfficiencyInPercent)
{
    // The efficiency column holds P_AC / P_DC; its best value 0.9634 reads 96,34 %.
    const QStringList columns{QStringLiteral("DC Puissance"), QStringLiteral("Rendement")};
    const QString file =
        writeData(QStringLiteral("R.cds"), columns,
                  {{at(2012, 3, 1, 12), {1000.0, 0.9634}}, {at(2012, 3, 1, 13), {800.0, 0.95}}});
    ASSERT_TRUE(dataset().LoadData(file));
    // The DC power keeps two decimals in watts, while the best efficiency is shown times 100 as a
    // percentage.
    EXPECT_EQ(dataset().GetStringMax(), QStringLiteral("P_DC=1000,00W, Rendement=96,34%"));
}

TEST_F(InstallationDataset, FlagsAndDerivedTablesFollowTheColumns)
{
    // "DC1 Tension" counts as a DC field, while "Temp ambiante" in lower case does not set the
    // ambient temperature flag.
    const QStringList columns{QStringLiteral("DC1 Tension"), QStringLiteral("AC Puissance Tot"),
                              QStringLiteral("Irradiation"), QStringLiteral("Temp Module"),
                              QStringLiteral("Temp ambiante")};
    const QString file =
        writeData(QStringLiteral("F.cds"), columns, {{at(2012, 3, 1, 12), {300.0, 2000.0, 1.0, 40.0, 20.0}}});
    ASSERT_TRUE(dataset().LoadData(file));
    TdtmData& d = dataset();
    EXPECT_TRUE(d.HasDCField());
    EXPECT_TRUE(d.HasACPuissanceField());
    EXPECT_TRUE(d.HasIrradiationField());
    EXPECT_TRUE(d.HasModuleTemperatureField());
    EXPECT_FALSE(d.HasIrradianceField());
    EXPECT_FALSE(d.HasAmbianteTemperatureField()); // names compare exactly
    EXPECT_TRUE(d.cdsPerformance.active());
    EXPECT_TRUE(d.cdsEnergy.active());
    EXPECT_EQ(d.cdsOnduleurAnalytic.fieldCount(), 12);
    // The maxima list gives "Temp Ambiante" capitalised, though the file's column is "Temp
    // ambiante".
    EXPECT_EQ(d.ListFieldMax(),
              (QStringList{QStringLiteral("DC1 Tension"), QStringLiteral("AC Puissance Tot"),
                           QStringLiteral("Irradiation"), QStringLiteral("Temp Module"),
                           QStringLiteral("Temp Ambiante")}));
    EXPECT_EQ(d.cdsOnduleur.fieldByName(QStringLiteral("AC Puissance Tot")).displayFormat(),
              QStringLiteral("0.00"));
}

TEST_F(InstallationDataset, PeriodsRestrictTheCacheAndOnRequestTheData)
{
    // The records straddle month ends and the leap day: 31 January, 1 February at midnight, 15
    // February, 29 February at 23:00, 1 March at midnight and 1 January 2013. The current is the
    // day of the month and the power 100 times the month.
    std::vector<Record> records;
    for (const TDateTime day : {at(2012, 1, 31, 12), at(2012, 2, 1, 0), at(2012, 2, 15, 12),
                                at(2012, 2, 29, 23), at(2012, 3, 1, 0), at(2013, 1, 1, 12)})
        records.push_back({day, {400.0, DecodeDate(day).day, 100.0 * DecodeDate(day).month}});
    const QString file = writeData(QStringLiteral("P.cds"), DCColumns, records);
    TdtmData& d = dataset();
    ASSERT_TRUE(d.LoadData(file));
    d.cdsOnduleur.setFiltered(false);

    // With false, only the cache is restricted to the month, giving 29 rows for February 2012, and
    // the data stay unfiltered. The summary takes current 29 from 29 February and power 200 from
    // month 2.
    EXPECT_TRUE(d.SetFilterDate(dfMonth, at(2012, 2, 15, 17), false));
    EXPECT_EQ(d.cdsOnduleurMax.recordCount(), 29U);
    EXPECT_FALSE(d.cdsOnduleur.filtered());
    EXPECT_EQ(d.GetStringMax(), QStringLiteral("U_DC=400,00V, I_DC=29,00A, P_DC=200,00W"));

    // With true the data are filtered as well: February holds three records, while 1 March at
    // midnight falls outside.
    EXPECT_TRUE(d.SetFilterDate(dfMonth, at(2012, 2, 15), true));
    EXPECT_EQ(d.cdsOnduleur.recordCount(), 3U);
    ASSERT_TRUE(d.OpenAnalyse());
    EXPECT_EQ(d.cdsAnalyse.recordCount(), 3U);
    d.cdsAnalyse.first();
    EXPECT_EQ(d.cdsAnalyse.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    EXPECT_EQ(d.cdsAnalyse.fieldCount(), d.cdsOnduleur.fieldCount());

    // A day filter keeps the single record at 1 March midnight.
    EXPECT_TRUE(d.SetFilterDate(dfDay, at(2012, 3, 1, 15), true));
    EXPECT_EQ(d.cdsOnduleur.recordCount(), 1U);
    // Year 2012 keeps five records. The cache starts at the first data day, 31 January, and runs
    // to 31 December: 366 − 30 = 336 days.
    EXPECT_TRUE(d.SetFilterDate(dfYear, at(2012, 6, 1), true));
    EXPECT_EQ(d.cdsOnduleur.recordCount(), 5U);
    EXPECT_EQ(d.cdsOnduleurMax.recordCount(), 336U); // from 31 January
    // A day without data returns false, and the analysis cannot be opened on it.
    EXPECT_FALSE(d.SetFilterDate(dfDay, at(2014, 1, 1), true));
    EXPECT_FALSE(d.OpenAnalyse());
    // dfAll ignores the date given, clears the filter and shows all six records.
    EXPECT_TRUE(d.SetFilterDate(dfAll, at(2014, 1, 1), true));
    EXPECT_FALSE(d.cdsOnduleur.filtered());
    EXPECT_EQ(d.cdsOnduleur.recordCount(), 6U);

    ASSERT_TRUE(d.OpenAnalyse());
    // SelectDay narrows the analysis table to the one record of 29 February.
    EXPECT_TRUE(d.SelectDay(d.cdsAnalyse, at(2012, 2, 29, 10)));
    EXPECT_EQ(d.cdsAnalyse.recordCount(), 1U);
}

TEST_F(InstallationDataset, DisplayChoicesAreReadAndSaved)
{
    const QString file = writeData(QStringLiteral("A.cds"), {QStringLiteral("AC Puissance")},
                                   {{at(2012, 3, 1, 12), {2000.0}}});
    // Numbers use a decimal comma ("1,5"). A column entry reads axis then line style; the single
    // "FALSE" for AC Puissance gives axis false while its line stays true in the cases below.
    // Lookups ignore case, so "dc tension" finds "DC Tension", and an absent name reads false for
    // both.
    writeConf(file, writeModule(),
              {QStringLiteral("IRRADIANCE_HR=70"), QStringLiteral("IRRADIANCE_HOUR=120"),
               QStringLiteral("IRRADIANCE_FACTOR=1,5"), QStringLiteral("AC Puissance=FALSE"),
               QStringLiteral("DC Tension=TRUE,FALSE"), QStringLiteral("Irradiance=FALSE,FALSE"),
               QStringLiteral("Temp Module=TRUE,TRUE")});
    TdtmData& d = dataset();
    ASSERT_TRUE(d.LoadData(file));
    EXPECT_EQ(d.Irradiance_HR(), 70);
    EXPECT_EQ(d.Irradiance_Hour(), 120);
    EXPECT_DOUBLE_EQ(d.Irradiance_Factor(), 1.5);

    struct Case {
        const char* name;
        bool axis;
        bool line;
    };
    for (const Case& c :
         {Case{"AC Puissance", false, true}, Case{"dc tension", true, false},
          Case{"Irradiance", false, false}, Case{"Temp Module", true, true}, Case{"Absente", false, false}}) {
        EXPECT_EQ(d.GetAxis(QString::fromUtf8(c.name)), c.axis) << c.name;
        EXPECT_EQ(d.GetSeriesStyle(QString::fromUtf8(c.name)), c.line) << c.name;
    }

    d.SetIrradiance_HR(85);
    d.SetIrradiance_Factor(0.95);
    // The first entry is theoretical and always written; "Temp Ambiante" is no column of the data.
    ASSERT_TRUE(d.SaveAxis({{QStringLiteral("Irradiance-th"), {true, false}},
                            {QStringLiteral("AC Puissance"), {true, true}},
                            {QStringLiteral("Temp Ambiante"), {true, true}}},
                           1));
    const NameValueLines saved(readLines(path(QStringLiteral("A.conf"))));
    EXPECT_EQ(saved.value(QStringLiteral("IRRADIANCE_HR")), QStringLiteral("85"));
    EXPECT_EQ(saved.value(QStringLiteral("IRRADIANCE_HOUR")), QStringLiteral("120"));
    // The factor is written with eight decimals and a decimal comma.
    EXPECT_EQ(saved.value(QStringLiteral("IRRADIANCE_FACTOR")), QStringLiteral("0,95000000"));
    EXPECT_EQ(saved.value(QStringLiteral("Irradiance-th")), QStringLiteral("TRUE,FALSE"));
    EXPECT_EQ(saved.value(QStringLiteral("AC Puissance")), QStringLiteral("TRUE,TRUE"));
    // An entry naming no column of the data is dropped from the saved file.
    EXPECT_FALSE(saved.contains(QStringLiteral("Temp Ambiante")));
    // Saving also updates the choice held in memory.
    EXPECT_TRUE(d.GetAxis(QStringLiteral("AC Puissance")));
}

TEST_F(InstallationDataset, ConfigurationGivesPowerModuleAndStrings)
{
    const QString file = writeData(QStringLiteral("C.cds"), {QStringLiteral("AC Puissance")},
                                   {{at(2012, 3, 1, 12), {2000.0}}});
    writeConf(file, writeModule());
    TdtmData& d = dataset();
    ASSERT_TRUE(d.LoadData(file));
    EXPECT_TRUE(m_messages.messages.isEmpty());
    EXPECT_DOUBLE_EQ(d.PuissanceInst(), 3.0); // 12 modules of 250 W
    EXPECT_TRUE(d.DataModuleOk());
    // The configuration gives one string of 12 modules.
    EXPECT_EQ(d.Strings(), std::vector<int>{12});
    EXPECT_EQ(d.DataTimeStep(), 300);
    EXPECT_DOUBLE_EQ(d.GPSPosition().Latitude, 45.76);
    EXPECT_DOUBLE_EQ(d.GPSPosition().Longitude, -4.84);
    EXPECT_EQ(d.GPSPosition().Inclinaison, 30);
}

} // namespace
