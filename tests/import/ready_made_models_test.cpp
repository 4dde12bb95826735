// The ready-made import models: each reads a small log written in its layout, through a model
// file saved from it and loaded again as a user would, into the daily energies of the log.

#include "import/ready_made_models.h"
#include "import_support.h"

#include <QSet>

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

// Imports the logs under "logs" of `aBench` with the ready-made model `aName`, through a model
// file saved from it and loaded by a fresh model as the window does; returns the data file.
QString importWithReadyMade(ImportBench& aBench, const char* aName)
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
    aBench.model.SetFileName(aBench.path(QStringLiteral("model.imp")));
    EXPECT_TRUE(aBench.model.SaveMapping());

    ImportBench user;
    user.model.LoadMapping(aBench.path(QStringLiteral("model.imp")));
    const TImportSummary summary = user.import();
    EXPECT_TRUE(summary.failedFiles.isEmpty()) << user.messages.messages.join(u'\n').toStdString();
    EXPECT_TRUE(summary.dataSaved) << user.messages.messages.join(u'\n').toStdString();
    return aBench.path(QStringLiteral("data.cds"));
}

class ReadyMadeImport : public testing::TestWithParam<ReadyMadeCase> {};

TEST_P(ReadyMadeImport, GivesTheDailyEnergiesOfItsLayout)
{
    const ReadyMadeCase& c = GetParam();
    ImportBench bench;
    const QDir source(fixturePath(QStringLiteral("ready_made/") + QString::fromUtf8(c.fixture)));
    QDir(bench.dir.path()).mkpath(QStringLiteral("logs"));
    const QStringList logs = source.entryList(QDir::Files);
    ASSERT_FALSE(logs.isEmpty());
    for (const QString& name : logs)
        ASSERT_TRUE(QFile::copy(source.filePath(name), bench.path(QStringLiteral("logs/") + name)));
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
        // 01:00:00 PM is 13:00.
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
