// The ready-made import models: each reads a small log written in its layout, through a model
// file saved from it and loaded again as a user would, into the daily energies of the log.

#include "import/ready_made_models.h"
#include "import_support.h"

#include <QSet>

#include <algorithm>
#include <functional>

#include <xlsxwriter.h>

namespace {

struct ReadyMadeCase {
    const char* model;                   // name in the list
    const char* fixture;                 // folder under ready_made holding the logs
    QMap<QString, double> dailyEnergies; // [kWh], worked out from the fixture's own numbers
    const char* recordTime = nullptr;    // a time that must be among the rows, when given
};

void PrintTo(const ReadyMadeCase& aCase, std::ostream* aOut)
{
    *aOut << aCase.fixture;
}

// Imports the logs under "logs" of `aBench` with the ready-made model `aName`, changed by
// `aChange` when given, through a model file saved from it and loaded by a fresh model as the
// window does; returns the data file.
QString importWithReadyMade(ImportBench& aBench, const char* aName,
                            const std::function<void(TImportSettings&)>& aChange = {})
{
    const TReadyMadeModel* readyMade = FindReadyMadeModel(QString::fromUtf8(aName));
    if (!readyMade) {
        ADD_FAILURE() << "no ready-made model " << aName;
        return QString();
    }
    aBench.model.Settings().DirData = aBench.path(QStringLiteral("logs"));
    aBench.model.Settings().DataFileName = aBench.path(QStringLiteral("data.cds"));
    ApplyReadyMadeModel(*readyMade, aBench.model);
    EXPECT_EQ(aBench.model.Settings().DirData, aBench.path(QStringLiteral("logs")));
    if (aChange)
        aChange(aBench.model.Settings());
    aBench.model.SetFileName(aBench.path(QStringLiteral("model.imp")));
    EXPECT_TRUE(aBench.model.SaveMapping());

    ImportBench user;
    user.model.LoadMapping(aBench.path(QStringLiteral("model.imp")));
    const TImportSummary summary = user.import();
    EXPECT_TRUE(summary.failedFiles.isEmpty()) << user.messages.messages.join(u'\n').toStdString();
    EXPECT_TRUE(summary.dataSaved) << user.messages.messages.join(u'\n').toStdString();
    return aBench.path(QStringLiteral("data.cds"));
}

// Copies the logs of fixture folder `aFixture` (under ready_made) into the bench's "logs".
void copyFixture(ImportBench& aBench, const QString& aFixture)
{
    const QDir source(fixturePath(QStringLiteral("ready_made/") + aFixture));
    QDir(aBench.dir.path()).mkpath(QStringLiteral("logs"));
    const QStringList logs = source.entryList(QDir::Files);
    ASSERT_FALSE(logs.isEmpty());
    for (const QString& name : logs)
        ASSERT_TRUE(QFile::copy(source.filePath(name), aBench.path(QStringLiteral("logs/") + name)));
}

class ReadyMadeImport : public testing::TestWithParam<ReadyMadeCase> {};

TEST_P(ReadyMadeImport, GivesTheDailyEnergiesOfItsLayout)
{
    const ReadyMadeCase& c = GetParam();
    ImportBench bench;
    copyFixture(bench, QString::fromUtf8(c.fixture));
    const QString dataFile = importWithReadyMade(bench, c.model);
    EXPECT_EQ(dailyEnergy(dataFile), c.dailyEnergies);
    if (c.recordTime) {
        EXPECT_TRUE(columnText(dataFile, QStringLiteral("Date")).contains(QString::fromUtf8(c.recordTime)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadyMadeImport,
    testing::Values(
        // Last counter of the day minus the first: 10261.750 - 10250.000 and 10270.125 - 10261.750;
        // 01:00:00 PM is 13:00. The second day's file has the longer header ("sep=;", value kinds).
        ReadyMadeCase{"Sunny Explorer, fichier journalier (anglais, AM/PM)",
                      "sunny_explorer_daily_en",
                      {{"2016-06-15", 11.75}, {"2016-06-16", 8.375}},
                      "2016-06-15 13:00:00"},
        // 10261,750 - 10250,000, decimal commas.
        ReadyMadeCase{"Sunny Explorer, fichier journalier (allemand)",
                      "sunny_explorer_daily_de",
                      {{"2016-06-15", 11.75}}},
        // The day's yield column as it stands; 13/06 can only be read day first.
        ReadyMadeCase{
            "Sunny Explorer, fichier mensuel (anglais)",
            "sunny_explorer_monthly_en",
            {{"2016-06-01", 14.25}, {"2016-06-02", 9.125}, {"2016-06-03", 0}, {"2016-06-13", 6.125}}},
        ReadyMadeCase{"Sunny Explorer, fichier mensuel (allemand)",
                      "sunny_explorer_monthly_de",
                      {{"2016-06-01", 14.25}, {"2016-06-02", 9.125}, {"2016-06-13", 6.125}}},
        // Counter increase of each day file: 1012,500 - 1000,000 and 1020,125 - 1012,500.
        ReadyMadeCase{"Interface web d'onduleur, fichier de 5 minutes",
                      "web_interface_5min",
                      {{"2012-03-05", 12.5}, {"2012-03-06", 7.625}}},
        // The last energy of the day [Wh] / 1000, the day counting from 0 even when its first
        // record already holds energy (50 Wh on the 16th); the records are newest first.
        ReadyMadeCase{"Enregistreur, fichier des minutes (min_day.js)",
                      "data_logger_minutes",
                      {{"2016-06-15", 11.75}, {"2016-06-16", 8.375}}},
        // Each day's energy [Wh] / 1000, newest first.
        ReadyMadeCase{"Enregistreur, historique journalier (days_hist.js)",
                      "data_logger_days",
                      {{"2016-06-14", 9.04}, {"2016-06-15", 11.75}, {"2016-06-16", 8.375}}},
        // Sums of the hourly energies: 1.25 + 1.5 + 1.375 and 0 + 0.625 + 2; 06/15 can only be
        // read month first.
        ReadyMadeCase{"Portail, rapport horaire (mois en premier)",
                      "portal_hourly",
                      {{"2016-06-15", 4.125}, {"2016-06-16", 2.625}},
                      "2016-06-15 13:00:00"},
        // Index increases: 5012,5 - 5000, 5020 - 5012,5, 5031,5 - 5020; the first day's energy is
        // unknown and stays empty.
        ReadyMadeCase{"Compteur d'énergie, relevé d'index",
                      "meter_counter",
                      {{"2016-06-01", 0}, {"2016-06-02", 12.5}, {"2016-06-03", 7.5}, {"2016-06-04", 11.5}}}));

TEST(ReadyMadeImport, APortalWorkbookGivesItsDailyEnergies)
{
    // A title line, then the date as text or as a date cell, and the day's energy [kWh].
    ImportBench bench;
    QDir(bench.dir.path()).mkpath(QStringLiteral("logs"));
    lxw_workbook* book =
        workbook_new(QFile::encodeName(bench.path(QStringLiteral("logs/export.xlsx"))).constData());
    ASSERT_NE(book, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    worksheet_write_string(sheet, 0, 0, "Date", nullptr);
    worksheet_write_string(sheet, 0, 1, "Energie (kWh)", nullptr);
    worksheet_write_string(sheet, 1, 0, "14/06/2016", nullptr);
    worksheet_write_number(sheet, 1, 1, 9.04, nullptr);
    lxw_datetime day{2016, 6, 15, 0, 0, 0.0};
    worksheet_write_datetime(sheet, 2, 0, &day, dateFormat);
    worksheet_write_number(sheet, 2, 1, 11.75, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    EXPECT_EQ(dailyEnergy(importWithReadyMade(bench, "Portail, export journalier (.xls/.xlsx)")),
              (QMap<QString, double>{{"2016-06-14", 9.04}, {"2016-06-15", 11.75}}));
}

TEST(ReadyMadeImport, APortalXlsExportGivesItsDailyEnergies)
{
    // make_xls_fixtures.py writes day i (from 0) of 122 from 1 June 2016 with (i mod 10) +
    // 0.25 (i mod 4) kWh, the first date as text and the others as date cells.
    ImportBench bench;
    copyFixture(bench, QStringLiteral("portal_daily"));
    QMap<QString, double> expected;
    for (int day = 0; day < 122; ++day)
        expected[QDate(2016, 6, 1).addDays(day).toString(Qt::ISODate)] = (day % 10) + 0.25 * (day % 4);
    EXPECT_EQ(dailyEnergy(importWithReadyMade(bench, "Portail, export journalier (.xls/.xlsx)")), expected);
}

TEST(ReadyMadeImport, TlxPushFilesGiveEachDayTheEnergyOfItsLastRecord)
{
    // Three pushed files, the 15th spread over two of them; only the lines between the column
    // titles and "[wr_ende]" are records. E_DAY counts from 0 each morning, so a day's energy is
    // its last E_DAY: 48.350 and 36.204 kWh, whichever file the records came from.
    ImportBench bench;
    copyFixture(bench, QStringLiteral("tlx_ftp_push"));
    const QString dataFile = importWithReadyMade(bench, "Onduleur TLX, fichier envoyé par FTP");
    EXPECT_EQ(columnText(dataFile, QStringLiteral("Date")),
              (QStringList{"2014-06-15 05:41:00", "2014-06-15 05:42:00", "2014-06-15 09:14:00",
                           "2014-06-15 09:15:00", "2014-06-15 09:16:00", "2014-06-15 13:00:00",
                           "2014-06-15 20:58:00", "2014-06-15 20:59:00", "2014-06-16 05:38:00",
                           "2014-06-16 05:39:00", "2014-06-16 05:40:00", "2014-06-16 12:30:00",
                           "2014-06-16 20:40:00"}));
    EXPECT_EQ(dailyMaximum(dataFile), (QMap<QString, double>{{"2014-06-15", 48.35}, {"2014-06-16", 36.204}}));

    // 13:00 on the 15th: P_AC, the three phases (U_AC_2, I_AC_3, P_AC_3) and the inputs
    // 680.0 V x 6.150 A + 676.0 V x 6.090 A.
    const qsizetype noon =
        columnText(dataFile, QStringLiteral("Date")).indexOf(QStringLiteral("2014-06-15 13:00:00"));
    ASSERT_GE(noon, 0);
    const auto valueAt = [&](const char* aColumn) {
        return columnText(dataFile, QString::fromUtf8(aColumn)).value(noon).toDouble();
    };
    EXPECT_EQ(valueAt("AC Puissance Tot"), 8120.0);
    EXPECT_EQ(valueAt("AC2 Tension"), 231.0);
    EXPECT_EQ(valueAt("AC3 Courant"), 11.82);
    EXPECT_EQ(valueAt("AC3 Puissance"), 2706.0);
    EXPECT_EQ(valueAt("DC Puissance Tot"), 8298.84);
    EXPECT_EQ(valueAt("Fréquence"), 50.01);
    EXPECT_EQ(valueAt("Temp Onduleur"), 52.0);
}

TEST(ReadyMadeImport, TlxDaySpreadOverTwoFilesStartsOnceWithTheZeroStart)
{
    // With the day's energy counted from 0, the 15th starts at 0.001 kWh (05:42) in its first
    // file and goes on in the second: 48.350 - 0.001; the 16th starts at 0.001 (05:40).
    ImportBench bench;
    copyFixture(bench, QStringLiteral("tlx_ftp_push"));
    const QString dataFile =
        importWithReadyMade(bench, "Onduleur TLX, fichier envoyé par FTP",
                            [](TImportSettings& aSettings) { aSettings.ZeroEnergy = true; });
    EXPECT_EQ(dailyMaximum(dataFile),
              (QMap<QString, double>{{"2014-06-15", 48.349}, {"2014-06-16", 36.203}}));
}

TEST(ReadyMadeImport, TlxLeftoverRecordsOfThePreviousDayDoNotCountInTheNewDay)
{
    // Until its counter resets, the inverter pushes a new day's first records with the previous
    // day's E_DAY: two records at 48.350 on the 16th, three at 36.204 on the 17th. Each day's
    // highest cumulated energy is its last E_DAY: 48.350, 36.204 and 21.482 kWh.
    ImportBench bench;
    copyFixture(bench, QStringLiteral("tlx_ftp_leftover"));
    const QString dataFile = importWithReadyMade(bench, "Onduleur TLX, fichier envoyé par FTP");
    EXPECT_EQ(dailyMaximum(dataFile),
              (QMap<QString, double>{{"2014-06-15", 48.35}, {"2014-06-16", 36.204}, {"2014-06-17", 21.482}}));
}

TEST(ReadyMadeModels, EachHasItsOwnNameADescriptionAndNoFolder)
{
    QSet<QString> names;
    for (const TReadyMadeModel& model : ReadyMadeModels()) {
        EXPECT_FALSE(model.Description.isEmpty()) << model.Name.toStdString();
        EXPECT_FALSE(names.contains(model.Name.toLower())) << model.Name.toStdString();
        names.insert(model.Name.toLower());
        EXPECT_EQ(FindReadyMadeModel(model.Name.toUpper()), &model);
        const TImportSettings s = model.Settings();
        EXPECT_TRUE(s.DirData.isEmpty() && s.LastFile.isEmpty() && s.DataFileName.isEmpty());
    }
    EXPECT_EQ(FindReadyMadeModel(QStringLiteral("Aucun")), nullptr);
}

} // namespace
