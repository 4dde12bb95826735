// helionyx-cli and the ready-made import models: the list, a model written for a folder of
// meter index logs and imported by "import", and the mistakes that write nothing.

#include "cli_run.h"
#include "core/name_value_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The ready-made model the tests write; the name must match the list exactly, accents and
// apostrophe included.
const QString MeterModel = QStringLiteral("Compteur d'énergie, relevé d'index");

// Each test gets a home folder holding logs/index.csv, a meter index log copied from the test
// data.
class ReadyMadeCli : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("logs")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(HELIONYX_IMPORT_DATA "/ready_made/meter_counter/index.csv"),
                                home.filePath(QStringLiteral("logs/index.csv"))));
    }

    // Runs "import --ready-made" to write the named model into model(), reading from folder and
    // importing into dataFile(); the result is returned unchecked so tests can look at failures
    // too.
    CliRun write(const QString& name, const QString& folder)
    {
        return runCli({QStringLiteral("import"), QStringLiteral("--ready-made"), name, model(),
                       QStringLiteral("--folder"), folder, QStringLiteral("--data"), dataFile()},
                      home.path());
    }
    // Both paths lie in the temporary home, so each test starts without a model or data file.
    QString model() const { return home.filePath(QStringLiteral("compteur.imp")); }
    QString dataFile() const { return home.filePath(QStringLiteral("compteur.cds")); }

    QTemporaryDir home;
};

TEST_F(ReadyMadeCli, ListsTheModelsWithTheirDescriptions)
{
    // Without a model name, --ready-made lists the models, here as a JSON array of objects with
    // "nom" and "description".
    const CliRun list = runCli(
        {QStringLiteral("import"), QStringLiteral("--ready-made"), QStringLiteral("--json")}, home.path());
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    QStringList names;
    for (const QJsonValue& row : QJsonDocument::fromJson(list.out.toUtf8()).array()) {
        names.append(row[QStringLiteral("nom")].toString());
        EXPECT_FALSE(row[QStringLiteral("description")].toString().isEmpty());
    }
    // At least ten models, among them the two named here.
    EXPECT_GE(names.size(), 10);
    EXPECT_TRUE(names.contains(MeterModel));
    EXPECT_TRUE(names.contains(QStringLiteral("Sunny Explorer, fichier journalier (anglais, AM/PM)")));
}

TEST_F(ReadyMadeCli, AWrittenModelImportsItsFolder)
{
    const CliRun written = write(MeterModel, home.filePath(QStringLiteral("logs")));
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    // The model is read back as name=value lines: folder and data file are stored as given, and
    // DATA_DAILYCOUNTER is 1 for the meter model.
    const std::optional<NameValueLines> lines = NameValueLines::load(model());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->value(QStringLiteral("DIR_DATA")), home.filePath(QStringLiteral("logs")));
    EXPECT_EQ(lines->value(QStringLiteral("DATA_FILENAME")), dataFile());
    EXPECT_EQ(lines->value(QStringLiteral("DATA_DAILYCOUNTER")), QStringLiteral("1"));

    // Only the model path is given, so folder and data file come from the model just written.
    const CliRun imported = runCli({QStringLiteral("import"), model()}, home.path());
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // One file read and four lines written; the remaining counts are not checked.
    EXPECT_TRUE(imported.out.startsWith(
        u"fichiers_lus;lignes_ecrites;fichier_donnees;fichiers_en_erreur;fichiers_ignores\n1;4;"))
        << imported.out.toStdString();
    // The index increases of the log: 12.5, 7.5 and 11.5 kWh; the first day is unknown.
    const CliRun table = runCli(
        {QStringLiteral("table"), dataFile(), QStringLiteral("--columns"), QStringLiteral("AC Energie")},
        home.path());
    // The empty line is the first row's null value; the three increases follow in the order of the
    // log.
    EXPECT_EQ(table.out, QStringLiteral("AC Energie\n\n12.5\n7.5\n11.5\n"));
}

TEST_F(ReadyMadeCli, MistakesWriteNothing)
{
    struct Case {
        QString name;
        QString folder;
        int exitCode;
        QString message;
    };
    // A folder the meter model can read, used in the unknown-name case so that only the name is
    // wrong.
    const QString logs = home.filePath(QStringLiteral("logs"));
    // Month-first dates that the meter model, day first, cannot read.
    const QString portal = home.filePath(QStringLiteral("portal"));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("portal")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HELIONYX_IMPORT_DATA "/ready_made/portal_hourly/2016-06.csv"),
                            home.filePath(QStringLiteral("portal/2016-06.csv"))));
    // Each case exits with 1 and its message: files the model cannot read, named with their first
    // bad line and file; an unknown name; a folder that does not exist.
    const Case cases[] = {
        {MeterModel, portal, 1,
         QStringLiteral("Les fichiers du dossier ne conviennent pas au modèle « Compteur d'énergie, relevé "
                        "d'index », rien n'est écrit :\n  « \"06/15/2016 11:00 AM\",\"1.250\" », ligne 2 de "
                        "2016-06.csv : date non décodée avec le format « DD/MM/YYYY »")},
        {QStringLiteral("Rien"), logs, 1, QStringLiteral("Modèle prêt à l'emploi inconnu : Rien")},
        {MeterModel, home.filePath(QStringLiteral("absent")), 1,
         QStringLiteral("Le dossier des fichiers à importer n'existe pas")},
    };
    for (const Case& c : cases) {
        const CliRun run = write(c.name, c.folder);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // Checked after each case, so every refusal is shown to leave no model behind.
        EXPECT_FALSE(QFileInfo::exists(model()));
    }
    // Without model path and folder the run is a usage error: exit code 2 and the usage text.
    const CliRun incomplete =
        runCli({QStringLiteral("import"), QStringLiteral("--ready-made"), MeterModel}, home.path());
    EXPECT_EQ(incomplete.exitCode, 2);
    EXPECT_TRUE(incomplete.err.startsWith(u"Utilisation"));

    // An existing model file is kept as it was.
    QFile existing(model());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // A model file already in place, whose bytes must survive unchanged.
    existing.write("VERSION=3\r\n");
    existing.close();
    // Writing with good arguments is still refused with exit code 1 and a message that the file
    // exists.
    const CliRun again = write(MeterModel, logs);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("existe déjà"))) << again.err.toStdString();
    QFile kept(model());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("VERSION=3\r\n"));
}

} // namespace
