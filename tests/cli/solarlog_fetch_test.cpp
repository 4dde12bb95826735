// helionyx-cli against a local Solarlog site: the day files and import model that
// "solarlog fetch" writes, imported by "import", give the logger's own daily totals.

#include "cli_run.h"
#include "core/text_file.h"
#include "loopback_http_server.h"
#include "online/solarlog_pages.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a loopback server serving the Solarlog site folder from the test data, and an
// empty home folder.
class SolarlogCli : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // Built from a folder rather than an answer function; requestedPaths() later tells which files
    // were asked for.
    LoopbackHttpServer server{QStringLiteral(HELIONYX_SOLARLOG_SITE)};
    QTemporaryDir home;
};

TEST_F(SolarlogCli, FetchedDaysImportToTheLoggersDailyTotals)
{
    // Four days, 5 to 8 March 2012, fetched into home: day files, import model and data file all
    // go under --dir.
    const CliRun fetch =
        runCli({QStringLiteral("solarlog"), QStringLiteral("fetch"), server.hostAndPort(),
                QStringLiteral("maison"), QStringLiteral("--from"), QStringLiteral("2012-03-05"),
                QStringLiteral("--to"), QStringLiteral("2012-03-08"), QStringLiteral("--dir"), home.path()},
               home.path());
    ASSERT_EQ(fetch.exitCode, 0) << fetch.err.toStdString();
    // 4 days asked for, 3 written.
    EXPECT_TRUE(
        fetch.out.startsWith(u"jours_demandes;jours_ecrits;dossier_jours;modeles;modeles_conserves\n4;3;"))
        << fetch.out.toStdString();
    // The site has no file for 7 March: the 404 is listed on standard error, yet the run still
    // exits with 0.
    EXPECT_TRUE(
        fetch.err.contains(u"Jours non téléchargés (1) :\n- 07/03/2012 : absent du portail (HTTP 404)"))
        << fetch.err.toStdString();

    // fetch writes its model as Import/<installation name>.imp under --dir.
    const QString model = home.filePath(QStringLiteral("Import/maison.imp"));
    // The import fills Solarlog/Data/maison.cds under the same folder, which the table command
    // reads below.
    const CliRun import = runCli({QStringLiteral("import"), model, QStringLiteral("--yes")}, home.path());
    ASSERT_EQ(import.exitCode, 0) << import.err.toStdString();

    // The energy of each imported record, summed per day; the table is read as it was imported,
    // whatever share of the daylight its few records cover.
    const CliRun table =
        runCli({QStringLiteral("table"), home.filePath(QStringLiteral("Solarlog/Data/maison.cds")),
                QStringLiteral("--columns"), QStringLiteral("Date;AC Energie"), QStringLiteral("--json")},
               home.path());
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    // Imported energy summed per calendar day, in kWh, as the division by 1000 below assumes.
    std::map<QDate, double> imported; // [kWh]
    for (const QJsonValue& row : QJsonDocument::fromJson(table.out.toUtf8()).array()) {
        // Only the first ten characters of the Date text are parsed, as an ISO date, which keeps
        // the day and drops the time.
        const QDate day = QDate::fromString(row[QStringLiteral("Date")].toString().left(10), Qt::ISODate);
        imported[day] += row[QStringLiteral("AC Energie")].toDouble();
    }

    // The logger's own daily totals, read from the site's days_hist.js and parsed by
    // ParseDailyTotals.
    const auto totals = readTextLines(QStringLiteral(HELIONYX_SOLARLOG_SITE "/maison/days_hist.js"));
    ASSERT_TRUE(totals);
    const std::vector<TSolarlogDailyTotal> days = ParseDailyTotals(*totals);
    // Three days in that history, matching the three days written.
    ASSERT_EQ(days.size(), 3U);
    for (const TSolarlogDailyTotal& day : days) {
        ASSERT_EQ(imported.count(day.day), 1U) << day.day.toString().toStdString();
        // energiesWh[0] is in Wh, so dividing by 1000 gives kWh, e.g. 12500 Wh against 12.5 kWh,
        // to within 1e-9.
        EXPECT_NEAR(imported[day.day], day.energiesWh[0] / 1000.0, 1e-9) << day.day.toString().toStdString();
    }
    EXPECT_EQ(imported.count(QDate(2012, 3, 7)), 0U); // the day without a file
}

// A second fetch never writes over the import model the user has set up since.
TEST_F(SolarlogCli, FetchKeepsAnExistingModel)
{
    // Two days, enough to write the model once.
    const QStringList arguments{QStringLiteral("solarlog"), QStringLiteral("fetch"),
                                server.hostAndPort(),       QStringLiteral("maison"),
                                QStringLiteral("--from"),   QStringLiteral("2012-03-05"),
                                QStringLiteral("--to"),     QStringLiteral("2012-03-06"),
                                QStringLiteral("--dir"),    home.path()};
    ASSERT_EQ(runCli(arguments, home.path()).exitCode, 0);
    const QString model = home.filePath(QStringLiteral("Import/maison.imp"));
    // The model is edited as a user would: orientation changed, and the AC Puissance (W) column
    // mapping set to "-".
    QStringList lines = *readTextLines(model);
    lines.replaceInStrings(QStringLiteral("ORIENTATION=0"), QStringLiteral("ORIENTATION=-20"));
    lines.replaceInStrings(QStringLiteral("AC Puissance (W)=B"), QStringLiteral("AC Puissance (W)=-"));
    ASSERT_TRUE(writeTextLines(model, lines));

    // The same fetch again succeeds, but keeps the edited model and says so on standard error.
    const CliRun again = runCli(arguments, home.path());
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(
        QStringLiteral("Le modèle d'importation %1 existe déjà : il est conservé tel quel.").arg(model)))
        << again.err.toStdString();
    // The last two output fields, models written and models kept, are empty and the kept model's
    // path.
    EXPECT_TRUE(again.out.endsWith(QStringLiteral(";;%1\n").arg(model))) << again.out.toStdString();
    // The model holds line for line what the edit left.
    EXPECT_EQ(*readTextLines(model), lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("ORIENTATION=-20")));
}

TEST_F(SolarlogCli, NameWithPathCharactersWritesNothing)
{
    // "../x" as installation name, with a --dir inside home.
    const CliRun fetch =
        runCli({QStringLiteral("solarlog"), QStringLiteral("fetch"), server.hostAndPort(),
                QStringLiteral("../x"), QStringLiteral("--from"), QStringLiteral("2012-03-05"),
                QStringLiteral("--dir"), home.filePath(QStringLiteral("racine"))},
               home.path());
    EXPECT_EQ(fetch.exitCode, 1);
    EXPECT_TRUE(fetch.err.contains(QStringLiteral("Nom d'installation refusé"))) << fetch.err.toStdString();
    // No file was requested, so the name is refused before the site is contacted.
    EXPECT_TRUE(server.requestedPaths().isEmpty());
    // No model is written where the name would lead, nor inside --dir.
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("x.imp"))));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("racine/x.imp"))));
}

TEST_F(SolarlogCli, ConfigurationAndPortalList)
{
    // The configuration of installation "ferme", as a JSON object keyed by the logger's setting
    // names.
    const CliRun config = runCli({QStringLiteral("solarlog"), QStringLiteral("config"), server.hostAndPort(),
                                  QStringLiteral("ferme"), QStringLiteral("--json")},
                                 home.path());
    ASSERT_EQ(config.exitCode, 0) << config.err.toStdString();
    const QJsonObject c = QJsonDocument::fromJson(config.out.toUtf8()).object();
    EXPECT_EQ(c[QStringLiteral("Nb onduleur")].toInt(), 2);
    EXPECT_EQ(c[QStringLiteral("SensorPos")].toInt(), 2);
    EXPECT_EQ(c[QStringLiteral("Puissance")].toInt(), 15000);

    // The portal list for "fr" at the server's base URL, printed and also saved as
    // Solarlog/Solarlog.cds under --dir.
    const CliRun list =
        runCli({QStringLiteral("solarlog"), QStringLiteral("list"), QStringLiteral("fr"),
                QStringLiteral("--url"), server.baseUrl(), QStringLiteral("--dir"), home.path()},
               home.path());
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // Three installations, each with the server as its URL and with its code.
    EXPECT_EQ(list.out, QStringLiteral("Nom;URL;Code\nmaison;%1;69000\nLe Chalet d;%1;74000\n"
                                       "Gite;%1;33000\n")
                            .arg(server.hostAndPort()));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("Solarlog/Solarlog.cds"))));

    // An installation the site does not have: the 404 makes the run exit with 1.
    const CliRun missing = runCli({QStringLiteral("solarlog"), QStringLiteral("config"), server.hostAndPort(),
                                   QStringLiteral("absente")},
                                  home.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("HTTP 404"))) << missing.err.toStdString();
}

} // namespace
