// helionyx-cli expected run as a user runs it: three days of the demonstration installation
// under a weather file holding one bad row.

#include "cli_run.h"
#include "loopback_http_server.h"

#include "core/text_file.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// 1 to 3 January 2023, the hour before and the hour after, lit from 08:00 to 16:00 UTC; the row of 2 January
// 12:00 holds a text.
QStringList weatherLines()
{
    QStringList lines{QStringLiteral("time;ghi;dni;dhi;temp_air;wind_speed")};
    const QDateTime first(QDate(2022, 12, 31), QTime(23, 0), QTimeZone::utc());
    for (int h = 0; h <= 73; ++h) {
        const QDateTime end = first.addSecs(h * 3600LL);
        const bool lit = end.time().hour() > 8 && end.time().hour() <= 16;
        const QString ghi = end == QDateTime(QDate(2023, 1, 2), QTime(12, 0), QTimeZone::utc())
                                ? QStringLiteral("n/a")
                                : QString::fromLatin1(lit ? "300" : "0");
        lines << QStringLiteral("%1;%2;%3;%4;4.5;2")
                     .arg(end.toString(Qt::ISODate), ghi, lit ? "400" : "0", lit ? "120" : "0");
    }
    return lines;
}

class ExpectedCli : public testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TZ", "UTC"); // the computer's local time decides the days
        const CliRun demo =
            runCli({QStringLiteral("demo"), m_home.path(), QStringLiteral("--days"), QStringLiteral("3")},
                   m_home.path());
        ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
        ASSERT_TRUE(writeTextLines(weatherFile(), weatherLines()));
    }

    QString dataFile() const { return QDir(m_home.path()).filePath(QStringLiteral("Data/Demo.cds")); }
    QString weatherFile() const { return QDir(m_home.path()).filePath(QStringLiteral("meteo.csv")); }

    CliRun expected(QStringList options)
    {
        return runCli(QStringList{QStringLiteral("expected"), dataFile(), QStringLiteral("--weather-file"),
                                  weatherFile()}
                          << options,
                      m_home.path());
    }

    QTemporaryDir m_home;
};

} // namespace

TEST_F(ExpectedCli, PrintsTheHoursOfTheModelAndNamesTheBadRow)
{
    const CliRun run =
        expected({QStringLiteral("--by"), QStringLiteral("hour"), QStringLiteral("--from"),
                  QStringLiteral("2023-01-02"), QStringLiteral("--to"), QStringLiteral("2023-01-02")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral(
        "Ligne 39 : « n/a » n'est pas un nombre (colonne ghi) ; cette heure est laissée vide.")))
        << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 23); // the bad hour is left out
    EXPECT_EQ(lines[0], QStringLiteral("time;sun_elevation;sun_azimuth;poa_global;poa_direct;poa_diffuse;"
                                       "cell_temperature;dc_power;ac_power"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2023-01-02T01:00:00Z;"))) << lines[1].toStdString();
    // 10:00 to 11:00 UTC: the sun some 20° high, 20° east of south, a 30° plane facing south.
    const QStringList noon = lines[11].split(u';');
    ASSERT_EQ(noon.size(), 9);
    EXPECT_EQ(noon[0], QStringLiteral("2023-01-02T11:00:00Z"));
    EXPECT_NEAR(noon[1].toDouble(), 20.0, 2.0);
    EXPECT_NEAR(noon[2].toDouble(), -20.0, 6.0);
    EXPECT_GT(noon[3].toDouble(), 300.0); // the tilt catches more of the low sun than the ground
    EXPECT_GT(noon[7].toDouble(), noon[8].toDouble());
    EXPECT_NEAR(noon[8].toDouble(), 0.96 * noon[7].toDouble(), 0.1);
    const QStringList night = lines[2].split(u';');
    EXPECT_EQ(night[8], QStringLiteral("0"));
}

TEST_F(ExpectedCli, PrintsDaysWithGapsAndTheAlerts)
{
    const CliRun run = expected({QStringLiteral("--by"), QStringLiteral("day"), QStringLiteral("--from"),
                                 QStringLiteral("2023-01-01")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 3) << run.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("date;expected_kwh;measured_kwh;index;coverage"));
    const QStringList first = lines[1].split(u';');
    const QStringList second = lines[2].split(u';');
    EXPECT_EQ(first[0], QStringLiteral("2023-01-01"));
    EXPECT_GT(first[1].toDouble(), 1.0);
    EXPECT_GT(first[2].toDouble(), 0.0);
    EXPECT_FALSE(first[3].isEmpty());
    // The day of the bad row has no expectation and so no index, but keeps its measurement.
    EXPECT_EQ(second[0], QStringLiteral("2023-01-02"));
    EXPECT_TRUE(second[1].isEmpty());
    EXPECT_GT(second[2].toDouble(), 0.0);
    EXPECT_TRUE(second[3].isEmpty());

    const CliRun alerts = expected({QStringLiteral("--alerts")});
    ASSERT_EQ(alerts.exitCode, 0) << alerts.err.toStdString();
    EXPECT_EQ(alerts.out, QStringLiteral("first_day;last_day;days;lost_kwh\n"));
    EXPECT_TRUE(alerts.err.contains(QStringLiteral("Aucune sous-production")));
}

TEST_F(ExpectedCli, RefusesAMissingWeatherSource)
{
    const CliRun run = runCli({QStringLiteral("expected"), dataFile()}, m_home.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, QStringLiteral(
                           "Indiquez la météo : --weather open-meteo|pvgis ou --weather-file METEO.csv.\n"));
}

// The weather of the archive service: asked only once the user accepts it, for the days of the
// record and one more on each side (the hours are UTC), then taken from the cache.
TEST_F(ExpectedCli, TakesTheWeatherOfTheArchiveServiceOnceAccepted)
{
    LoopbackHttpServer server([](const LoopbackRequest& request) { return openMeteoAnswer(request); });
    QSettings(QDir(m_home.path()).filePath(QStringLiteral("Helionyx.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Meteo/OpenMeteoURL"), server.url());
    const QStringList arguments{QStringLiteral("expected"), dataFile(), QStringLiteral("--weather"),
                                QStringLiteral("open-meteo")};

    const CliRun refused = runCli(arguments, m_home.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Open-Meteo"))) << refused.err.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());

    const CliRun run = runCli(QStringList(arguments) << QStringLiteral("--yes"), m_home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(queryDate(server.requests()[0], "start_date"), QDate(2022, 12, 31));
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 3) << run.out.toStdString();
    for (const QString& line : lines.mid(1))
        EXPECT_GT(line.split(u';').value(1).toDouble(), 0.0) << line.toStdString();

    const CliRun again = runCli(arguments, m_home.path());
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, run.out);
    EXPECT_EQ(server.requests().size(), 1);
}
