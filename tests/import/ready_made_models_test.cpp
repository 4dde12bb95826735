// The ready-made import models: each reads a small log written in its layout, through a model
// file saved from it and loaded again as a user would, into the daily energies of the log.

#include "import/ready_made_models.h"
#include "import_support.h"

#include <QSet>

namespace {

struct ReadyMadeCase {
    const char* model;                   // name in the list
    const char* fixture;                 // folder under ready_made holding the logs
    QMap<QString, double> dailyEnergies; // [kWh], worked out from the fixture's own numbers
};

void PrintTo(const ReadyMadeCase& aCase, std::ostream* aOut)
{
    *aOut << aCase.fixture;
}

class ReadyMadeImport : public testing::TestWithParam<ReadyMadeCase> {};

TEST_P(ReadyMadeImport, GivesTheDailyEnergiesOfItsLayout)
{
    const ReadyMadeCase& c = GetParam();
    const TReadyMadeModel* readyMade = FindReadyMadeModel(QString::fromUtf8(c.model));
    ASSERT_NE(readyMade, nullptr) << c.model;

    ImportBench bench;
    const QDir source(fixturePath(QStringLiteral("ready_made/") + QString::fromUtf8(c.fixture)));
    QDir(bench.dir.path()).mkpath(QStringLiteral("logs"));
    for (const QString& name : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), bench.path(QStringLiteral("logs/") + name)));
    bench.model.Settings().DirData = bench.path(QStringLiteral("logs"));
    bench.model.Settings().DataFileName = bench.path(QStringLiteral("data.cds"));
    ApplyReadyMadeModel(*readyMade, bench.model);
    EXPECT_EQ(bench.model.Settings().DirData, bench.path(QStringLiteral("logs")));
    bench.model.SetFileName(bench.path(QStringLiteral("model.imp")));
    ASSERT_TRUE(bench.model.SaveMapping());

    ImportBench user; // a fresh window loading the saved model
    user.model.LoadMapping(bench.path(QStringLiteral("model.imp")));
    const TImportSummary summary = user.import();
    EXPECT_TRUE(summary.failedFiles.isEmpty()) << user.messages.messages.join(u'\n').toStdString();
    EXPECT_TRUE(summary.dataSaved);
    EXPECT_EQ(dailyEnergy(bench.path(QStringLiteral("data.cds"))), c.dailyEnergies);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadyMadeImport,
    testing::Values(
        // Last counter of the day minus the first: 10261.750 - 10250.000 and 10270.125 - 10261.750;
        // a 12-hour clock read as 24 hours would put 01:00 PM before the morning.
        ReadyMadeCase{"Sunny Explorer, fichier journalier (anglais, AM/PM)",
                      "sunny_explorer_daily_en",
                      {{"2016-06-15", 11.75}, {"2016-06-16", 8.375}}}));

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
