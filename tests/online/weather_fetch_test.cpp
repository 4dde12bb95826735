// The weather archive clients (Open-Meteo's archive, PVGIS hourly series) and their cache against
// a loopback server answering in the services' shape: the hours of a year, the days asked only
// once, the first-use question, stopping, and the failures that keep nothing.

#include "loopback_http_server.h"
#include "message_recorder.h"
#include "online/open_meteo_archive.h"
#include "online/pvgis_client.h"
#include "online/pvgis_series.h"
#include "online/weather_cache.h"
#include "online/weather_fetch.h"
#include "physics/installation_data.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 45°46'N 4°50'E, modules tilted 30° and turned 10° east of south.
const WeatherSite LyonSite{45.7667, 4.8412, 30, -10};

// An answer of PVGIS seriescalc with components for the years the request asks, stamped at
// minute 10 of each hour as with the SARAH databases.
LoopbackAnswer pvgisAnswer(const LoopbackRequest& request)
{
    // Every day from the first of January of startyear to the end of endyear gets 24 hourly
    // entries, so the answer always covers whole years, whatever days the fetch needs.
    const QUrlQuery query = queryOf(request);
    QJsonArray hourly;
    for (QDate day(query.queryItemValue(QStringLiteral("startyear")).toInt(), 1, 1);
         day.year() <= query.queryItemValue(QStringLiteral("endyear")).toInt(); day = day.addDays(1)) {
        for (int hour = 0; hour < 24; ++hour) {
            // The stamp is "yyyyMMdd:HH10", minute 10 of the hour. T2m is the day of the month
            // plus 0.5, and the three plane components are offset by 0, 1 and 2, so a test can
            // tell which field and which day a value came from.
            hourly.append(QJsonObject{{"time", QStringLiteral("%1:%2%3")
                                                   .arg(day.toString(QStringLiteral("yyyyMMdd")))
                                                   .arg(hour, 2, 10, QLatin1Char('0'))
                                                   .arg(QStringLiteral("10"))},
                                      {"Gb(i)", irradianceAt(hour)},
                                      {"Gd(i)", irradianceAt(hour) + 1},
                                      {"Gr(i)", irradianceAt(hour) + 2},
                                      {"H_sun", 0.0},
                                      {"T2m", day.day() + 0.5},
                                      {"WS10m", 3.2},
                                      {"Int", 0.0}});
        }
    }
    // The inputs echo the location, the databases and the fixed mounting the service answers with,
    // and the meta block declares the hourly series as hourly averages.
    const QJsonObject inputs{
        {"location", QJsonObject{{"latitude", 45.77}, {"longitude", 4.84}, {"elevation", 170.0}}},
        {"meteo_data", QJsonObject{{"radiation_db", "PVGIS-SARAH3"}, {"meteo_db", "ERA5"}}},
        {"mounting_system",
         QJsonObject{{"fixed", QJsonObject{{"slope", QJsonObject{{"value", 30}, {"optimal", false}}},
                                           {"azimuth", QJsonObject{{"value", -10}, {"optimal", false}}}}}}}};
    const QJsonObject answer{
        {"inputs", inputs},
        {"outputs", QJsonObject{{"hourly", hourly}}},
        {"meta",
         QJsonObject{{"outputs", QJsonObject{{"hourly", QJsonObject{{"type", "time series"},
                                                                    {"timestamp", "hourly averages"}}}}}}}};
    return LoopbackAnswer(200, QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

std::int64_t utcSeconds(const char* isoTime)
{
    // Parses an ISO text with its Z as UTC. Times before 1970 give negative seconds.
    return QDateTime::fromString(QString::fromLatin1(isoTime), Qt::ISODate).toSecsSinceEpoch();
}

// The files under `folder`.
QStringList filesUnder(const QString& folder)
{
    // Used both to count the day files the cache writes and to prove that a failed fetch leaves
    // the data folder empty.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// A data folder, a settings file where both services are already accepted, and a fetch from
// `source` at `server`.
struct Home {
    // The temporary folder holds both the data folder and the settings file, and both disappear
    // with the object, so no test sees another's cache.
    QTemporaryDir dir;
    MessageRecorder messages;

    Home()
    {
        // Marking both services as accepted keeps the first-use question away from the tests that
        // are not about it. The QSettings object writes its values when it goes out of scope,
        // before any fetch reads the file.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Meteo/AccepteOpenMeteo"), true);
        settings.setValue(QStringLiteral("Meteo/AcceptePVGIS"), true);
    }
    QString dataFolder() const { return dir.filePath(QStringLiteral("Data")); }
    QString settingsFile() const { return dir.filePath(QStringLiteral("Helionyx.ini")); }
    std::unique_ptr<TWeatherFetch> fetch(WeatherSource source, const LoopbackHttpServer& server)
    {
        std::unique_ptr<TWeatherArchive> archive;
        // A PVGIS client gets the server's base URL and sends its requests under /api/seriescalc;
        // the Open-Meteo client gets the /v1/archive path.
        if (source == WeatherSource::PVGis)
            archive = std::make_unique<TPVGisSeries>(server.url());
        else
            archive = std::make_unique<TOpenMeteoArchive>(server.url(QStringLiteral("/v1/archive")));
        auto fetch =
            std::make_unique<TWeatherFetch>(std::move(archive), dataFolder(), settingsFile(), messages);
        // A fixed "today" makes the choice of past years and recent days independent of the clock.
        // The test refusing the current year depends on it.
        fetch->SetToday(QDate(2026, 12, 14));
        return fetch;
    }
};

// Records the step total announced by begin. advance answers false, which the fetch takes as a
// request to stop.
class StoppingProgress : public ProgressReporter {
public:
    void begin(const QString&, qint64 total) override { steps = total; }
    bool advance(qint64) override { return false; }
    void end() override {}
    qint64 steps = 0;
};

} // namespace

TEST(WeatherDays, AnHourBelongsToTheDayOfItsStartEvenBefore1970)
{
    // An hour is stamped at its end, so an hour ending at midnight belongs to the day before. The
    // cases before 1970 have negative seconds, where a day taken by integer division would round
    // toward zero instead of down. One case also crosses a leap day.
    for (const auto& [end, day] : {std::pair{"1970-01-01T00:00:00Z", QDate(1969, 12, 31)},
                                   {"1970-01-01T01:00:00Z", QDate(1970, 1, 1)},
                                   {"1940-03-01T00:00:00Z", QDate(1940, 2, 29)},
                                   {"1940-03-01T05:00:00Z", QDate(1940, 3, 1)},
                                   {"2021-01-01T00:00:00Z", QDate(2020, 12, 31)}})
        EXPECT_EQ(DayOfHour(utcSeconds(end)), day) << end;
    // UtcSecondsOfDay gives the UTC midnight that starts the day.
    EXPECT_EQ(UtcSecondsOfDay(QDate(1940, 3, 1)), utcSeconds("1940-03-01T00:00:00Z"));
}

TEST(WeatherSite, AnInstallationWestOfGreenwichHasANegativeLongitudeAndIsRoundedToAKilometre)
{
    MessageRecorder messages;
    TInstallationData installation({}, messages);
    installation.SetLatitude(47.21834);
    installation.SetLongitude(1.55361); // west positive: Nantes
    installation.SetInclinaison(35);
    installation.SetOrientation(20);
    // The installation stores longitude as positive west, and the site turns it negative. Rounding
    // to two decimals, about a kilometre, gives 47.21834 → 47.22 and 1.55361 → -1.55; tilt and
    // orientation pass through unchanged.
    const WeatherSite site = RoundedWeatherSite(WeatherSiteOfInstallation(installation));
    EXPECT_DOUBLE_EQ(site.latitude, 47.22);
    EXPECT_DOUBLE_EQ(site.longitude, -1.55);
    EXPECT_EQ(site.tilt, 35);
    EXPECT_EQ(site.orientation, 20);
}

TEST(OpenMeteoArchive, AYearBecomesHoursEndingAtTheirStampAndIsKeptByDay)
{
    LoopbackHttpServer server([](const LoopbackRequest& request) { return openMeteoAnswer(request); });
    Home home;
    const std::optional<WeatherSeries> year =
        home.fetch(WeatherSource::OpenMeteo, server)->Fetch(LyonSite, QDate(2020, 1, 1), QDate(2020, 12, 31));
    ASSERT_TRUE(year);

    // A whole year takes a single request.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].line.startsWith("GET /v1/archive?"));
    const QUrlQuery query = queryOf(server.requests()[0]);
    for (const auto& [name, value] :
         {std::pair{"latitude", "45.77"},
          {"longitude", "4.84"},
          {"start_date", "2020-01-01"},
          {"end_date", "2021-01-01"}, // its 00:00 hour is the last hour of 2020
          {"hourly",
           "shortwave_radiation,direct_normal_irradiance,diffuse_radiation,temperature_2m,wind_speed_10m"},
          {"wind_speed_unit", "ms"},
          {"timezone", "GMT"}})
        EXPECT_EQ(query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded),
                  QString::fromLatin1(value))
            << name;

    // 2020 is a leap year: 366 days of 24 hours, the first ending at 01:00, the last at midnight.
    ASSERT_EQ(year->size(), 366u * 24u);
    // The first hour ends at 01:00, so 366 · 24 = 8784 hours run up to the hour ending at midnight
    // after the year.
    EXPECT_EQ(year->front().endUtcSeconds, utcSeconds("2020-01-01T01:00:00Z"));
    EXPECT_EQ(year->back().endUtcSeconds, utcSeconds("2021-01-01T00:00:00Z"));
    // A step of exactly 3600 s between neighbours shows that no hour is lost or repeated.
    for (std::size_t i = 1; i < year->size(); ++i)
        ASSERT_EQ((*year)[i].endUtcSeconds - (*year)[i - 1].endUtcSeconds, 3600) << i;
    // The value stamped 13:00 on 14 July is the mean of 12:00-13:00, the hour ending at 13:00.
    const WeatherHour& noon = (*year)[(195u * 24u) + 12u];
    // Index 195 · 24 + 12: day 195 counted from 0 (31+29+31+30+31+30+13 days come before it in a
    // leap year), then the thirteenth hour, the one ending at 13:00.
    EXPECT_EQ(noon.endUtcSeconds, utcSeconds("2020-07-14T13:00:00Z"));
    // Global, direct normal and diffuse values arrive as 130, 131 and 132. Open-Meteo gives no
    // plane-of-array components, so planeOfArray stays empty.
    EXPECT_DOUBLE_EQ(noon.globalHorizontal_Wm2, 130.0);
    EXPECT_DOUBLE_EQ(noon.directNormal_Wm2, 131.0);
    EXPECT_DOUBLE_EQ(noon.diffuseHorizontal_Wm2, 132.0);
    EXPECT_DOUBLE_EQ(noon.airTemperature_C, 14.5);
    EXPECT_DOUBLE_EQ(noon.windSpeed_ms, 3.2);
    EXPECT_FALSE(noon.planeOfArray);

    // Every day is kept in its own file, and the kept hours are those received.
    const TWeatherCache cache(TWeatherCache::Folder(home.dataFolder()), WeatherSource::OpenMeteo,
                              RoundedWeatherSite(LyonSite));
    // One file per day: 366 files under the folder of the rounded site.
    EXPECT_EQ(filesUnder(cache.SiteFolder()).size(), 366);
    EXPECT_TRUE(cache.DayFile(QDate(2020, 7, 14))
                    .endsWith(u"/Meteo/open-meteo/lat45.77_lon4.84/2020/2020-07-14.csv"));
    // A new fetch object on the same folder answers from the cache. The request count stays at 1,
    // and the hours read back equal those received.
    const std::optional<WeatherSeries> again =
        home.fetch(WeatherSource::OpenMeteo, server)->Fetch(LyonSite, QDate(2020, 1, 1), QDate(2020, 12, 31));
    ASSERT_TRUE(again);
    EXPECT_EQ(server.requests().size(), 1);
    ASSERT_EQ(again->size(), year->size());
    for (std::size_t i = 0; i < year->size(); ++i) {
        ASSERT_EQ((*again)[i].endUtcSeconds, (*year)[i].endUtcSeconds);
        ASSERT_EQ((*again)[i].globalHorizontal_Wm2, (*year)[i].globalHorizontal_Wm2);
        ASSERT_EQ((*again)[i].airTemperature_C, (*year)[i].airTemperature_C);
        ASSERT_FALSE((*again)[i].planeOfArray);
    }
}

TEST(OpenMeteoArchive, OnlyTheDaysTheCacheLacksAreAskedAndRecentGapsAreAskedAgain)
{
    // The archive does not have 9 January yet.
    LoopbackHttpServer server(
        [](const LoopbackRequest& request) { return openMeteoAnswer(request, QDate(2020, 1, 9)); });
    Home home;
    std::unique_ptr<TWeatherFetch> fetch = home.fetch(WeatherSource::OpenMeteo, server);
    const std::optional<WeatherSeries> first = fetch->Fetch(LyonSite, QDate(2020, 1, 1), QDate(2020, 1, 10));
    ASSERT_TRUE(first);
    // The day the server lacks still takes 24 places: 10 days give 240 hours, and its hours (index
    // 8·24+12 is on the ninth day) are NaN.
    ASSERT_EQ(first->size(), 240u);
    EXPECT_TRUE(std::isnan((*first)[8 * 24 + 12].globalHorizontal_Wm2)); // a gap, not a zero

    const std::optional<WeatherSeries> wider = fetch->Fetch(LyonSite, QDate(2020, 1, 5), QDate(2020, 1, 20));
    ASSERT_TRUE(wider);
    // Only one more request is sent. It starts at the gap day, because recent missing days are
    // asked again, and ends the day after the last day wanted. The days before the gap come from
    // the cache, and the answer covers 16 days, 384 hours.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(queryDate(server.requests()[1], "start_date"), QDate(2020, 1, 9));
    EXPECT_EQ(queryDate(server.requests()[1], "end_date"), QDate(2020, 1, 21));
    EXPECT_EQ(wider->size(), 16u * 24u);
    EXPECT_EQ(wider->front().endUtcSeconds, utcSeconds("2020-01-05T01:00:00Z"));
}

TEST(OpenMeteoArchive, ALongPeriodIsAskedInPiecesThatJoinWithoutLosingAnHour)
{
    LoopbackHttpServer server([](const LoopbackRequest& request) { return openMeteoAnswer(request); });
    Home home;
    const std::optional<WeatherSeries> hours =
        home.fetch(WeatherSource::OpenMeteo, server)->Fetch(LyonSite, QDate(2019, 1, 1), QDate(2020, 1, 5));
    ASSERT_TRUE(hours);
    // The 370 days are asked in two pieces, and the second starts inside the first one's last day.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(queryDate(server.requests()[1], "start_date"), QDate(2020, 1, 2));
    // The first answer ends with 23 hours of 2 January, which the second gives whole.
    ASSERT_EQ(hours->size(), 370u * 24u);
    // No NaN anywhere shows the pieces join with no hour dropped at the seam.
    for (std::size_t i = 0; i < hours->size(); ++i)
        ASSERT_FALSE(std::isnan((*hours)[i].globalHorizontal_Wm2)) << i;
}

TEST(PVGisSeries, AWholeYearOnThePlaneIsAskedOnceForAnyOfItsDays)
{
    LoopbackHttpServer server(pvgisAnswer);
    Home home;
    std::unique_ptr<TWeatherFetch> fetch = home.fetch(WeatherSource::PVGis, server);
    const std::optional<WeatherSeries> june = fetch->Fetch(LyonSite, QDate(2019, 6, 1), QDate(2019, 6, 30));
    ASSERT_TRUE(june) << fetch->LastError().toStdString();

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].line.startsWith("GET /api/seriescalc?"));
    const QUrlQuery query = queryOf(server.requests()[0]);
    // The tilt goes as angle and the orientation as aspect, negative toward the east. components=1
    // asks for the beam, sky-diffuse and ground-reflected parts separately.
    for (const auto& [name, value] : {std::pair{"lat", "45.77"},
                                      {"lon", "4.84"},
                                      {"startyear", "2019"},
                                      {"endyear", "2019"},
                                      {"angle", "30"},
                                      {"aspect", "-10"}, // 10° east of south, as the service counts it
                                      {"components", "1"},
                                      {"outputformat", "json"}})
        EXPECT_EQ(query.queryItemValue(QString::fromLatin1(name)), QString::fromLatin1(value)) << name;

    // The answer holds the whole year, but the series is cut to the 30 days asked: 720 hours.
    ASSERT_EQ(june->size(), 30u * 24u);
    // "20190601:1210" is the hour 12:00-13:00.
    const WeatherHour& noon = (*june)[12];
    EXPECT_EQ(noon.endUtcSeconds, utcSeconds("2019-06-01T13:00:00Z"));
    ASSERT_TRUE(noon.planeOfArray);
    EXPECT_DOUBLE_EQ(noon.planeOfArray->beam_Wm2, 120.0);
    EXPECT_DOUBLE_EQ(noon.planeOfArray->skyDiffuse_Wm2, 121.0);
    EXPECT_DOUBLE_EQ(noon.planeOfArray->groundReflected_Wm2, 122.0);
    EXPECT_DOUBLE_EQ(noon.airTemperature_C, 1.5);
    // PVGIS gives no global horizontal value, so it is NaN.
    EXPECT_TRUE(std::isnan(noon.globalHorizontal_Wm2));

    // The whole year came and was kept: another month of it needs no request, and the kept
    // hours still carry their plane components.
    const std::optional<WeatherSeries> july = fetch->Fetch(LyonSite, QDate(2019, 7, 1), QDate(2019, 7, 31));
    ASSERT_TRUE(july);
    EXPECT_EQ(server.requests().size(), 1);
    ASSERT_EQ(july->size(), 31u * 24u);
    ASSERT_TRUE((*july)[12].planeOfArray);
    EXPECT_DOUBLE_EQ((*july)[12].planeOfArray->groundReflected_Wm2, 122.0);
    // Another orientation is another site.
    WeatherSite west = LyonSite;
    west.orientation = 45;
    ASSERT_TRUE(fetch->Fetch(west, QDate(2019, 7, 1), QDate(2019, 7, 1)));
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(PVGisSeries, TheCurrentYearIsNeverAsked)
{
    LoopbackHttpServer server(pvgisAnswer);
    Home home;
    std::unique_ptr<TWeatherFetch> fetch = home.fetch(WeatherSource::PVGis, server);
    // With today fixed in the current year, a range inside that year fails at once, with a message
    // asking for whole past years.
    EXPECT_FALSE(fetch->Fetch(LyonSite, QDate(2026, 3, 1), QDate(2026, 3, 31)));
    EXPECT_TRUE(fetch->LastError().contains(QStringLiteral("années passées entières")))
        << fetch->LastError().toStdString();
    // Across the new year: the past year's days, the current ones are gaps.
    const std::optional<WeatherSeries> hours = fetch->Fetch(LyonSite, QDate(2025, 12, 31), QDate(2026, 1, 2));
    ASSERT_TRUE(hours);
    EXPECT_EQ(hours->size(), 24u);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(queryOf(server.requests()[0]).queryItemValue(QStringLiteral("startyear")),
              QStringLiteral("2025"));
}

TEST(WeatherFetch, FailuresAreToldInFrenchAndNothingIsKept)
{
    // Each case gives a name, the source, the server's fixed answer and a fragment the French
    // error must contain.
    struct Case {
        const char* name;
        WeatherSource source;
        LoopbackAnswer answer;
        const char* message;
    };
    const QByteArray html = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    const std::vector<Case> cases{
        {"Open-Meteo error JSON", WeatherSource::OpenMeteo,
         LoopbackAnswer(
             400,
             R"({"error":true,"reason":"Parameter 'start_date' is out of allowed range from 1940-01-01 to 2026-12-09"})"),
         "Le service Open-Meteo refuse la demande : Parameter 'start_date' is out of allowed range"},
        {"PVGIS error JSON", WeatherSource::PVGis,
         LoopbackAnswer(400,
                        R"({"message":"Location over the sea. Please, check your input.","status":400})"),
         "Le service PVGIS refuse la demande : Location over the sea."},
        {"HTML error page", WeatherSource::OpenMeteo, LoopbackAnswer(502, html, "text/html"),
         "erreur HTTP 502"},
        {"HTML instead of JSON", WeatherSource::PVGis, LoopbackAnswer(200, html, "text/html"),
         "illisible (ce n'est pas une réponse JSON)"},
        {"empty answer", WeatherSource::OpenMeteo, LoopbackAnswer(200, ""),
         "La réponse du service Open-Meteo est vide."},
        {"series of another length", WeatherSource::OpenMeteo,
         LoopbackAnswer(
             200, R"({"utc_offset_seconds":0,"hourly":{"time":["2020-01-01T00:00","2020-01-01T01:00"],)"
                  R"("shortwave_radiation":[0],"direct_normal_irradiance":[0,0],"diffuse_radiation":[0,0],)"
                  R"("temperature_2m":[1,1],"wind_speed_10m":[2,2]}})"),
         "incomplète : la série shortwave_radiation"},
        {"no hours", WeatherSource::PVGis, LoopbackAnswer(200, R"({"inputs":{},"outputs":{"hourly":[]}})"),
         "incomplète : elle ne donne aucune heure"},
        {"no answer", WeatherSource::PVGis, LoopbackAnswer::withheld(), "Le service PVGIS n'a pas répondu"},
        {"100 MB announced", WeatherSource::OpenMeteo, LoopbackAnswer::announcing(100LL * 1024 * 1024),
         "La réponse du service Open-Meteo dépasse 16 Mo"},
    };
    // A fresh server and home for each case, so no cached day or setting carries over.
    for (const Case& c : cases) {
        LoopbackHttpServer server([&](const LoopbackRequest&) { return c.answer; });
        Home home;
        std::unique_ptr<TWeatherFetch> fetch = home.fetch(c.source, server);
        // The shortened timeout keeps the "no answer" case, where the server never replies, from
        // waiting long.
        fetch->Archive().SetTimeout(300);
        EXPECT_FALSE(fetch->Fetch(LyonSite, QDate(2020, 1, 1), QDate(2020, 1, 3))) << c.name;
        EXPECT_TRUE(fetch->LastError().contains(QString::fromUtf8(c.message)))
            << c.name << ": " << fetch->LastError().toStdString();
        // Whatever the failure, including a refusal, an unreadable body, an incomplete series or a
        // size over 16 MB, nothing is written to the data folder.
        EXPECT_TRUE(filesUnder(home.dataFolder()).isEmpty()) << c.name;
    }
}

TEST(WeatherFetch, TheFirstUseAsksNamingTheServiceAndAYesIsKept)
{
    LoopbackHttpServer server([](const LoopbackRequest& request) { return openMeteoAnswer(request); });
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath(QStringLiteral("Helionyx.ini"));
    MessageRecorder messages;
    // The recorder answers no to the first-use question.
    messages.answer = false;
    TWeatherFetch fetch(std::make_unique<TOpenMeteoArchive>(server.url(QStringLiteral("/v1/archive"))),
                        dir.path(), settingsFile, messages);
    fetch.SetToday(QDate(2026, 12, 14));

    // A refusal fails the fetch before any request. The single message names the service and the
    // host the requests would go to.
    EXPECT_FALSE(fetch.Fetch(LyonSite, QDate(2020, 1, 1), QDate(2020, 1, 2)));
    EXPECT_TRUE(fetch.LastError().contains(QStringLiteral("vous ne l'avez pas accepté")));
    EXPECT_TRUE(server.requests().isEmpty());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("au service Open-Meteo (127.0.0.1)")))
        << messages.messages[0].toStdString();

    // A yes lets the fetch run, asks once more, and saves the acceptance in the settings file.
    messages.answer = true;
    ASSERT_TRUE(fetch.Fetch(LyonSite, QDate(2020, 1, 1), QDate(2020, 1, 2)));
    EXPECT_EQ(messages.messages.size(), 2);
    EXPECT_TRUE(QSettings(settingsFile, QSettings::IniFormat)
                    .value(QStringLiteral("Meteo/AccepteOpenMeteo"))
                    .toBool());
    // Accepted once: no question any more, neither for new days nor for another program run.
    messages.answer = false;
    // New days bring a second request but no question, even though the recorder would now refuse.
    ASSERT_TRUE(fetch.Fetch(LyonSite, QDate(2020, 2, 1), QDate(2020, 2, 2)));
    EXPECT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(server.requests().size(), 2);
    // The other service is asked about on its own.
    MessageRecorder refusing;
    refusing.answer = false;
    // Accepting Open-Meteo does not cover PVGIS: it gets its own question, naming its default
    // host.
    EXPECT_FALSE(AcceptWeatherService(WeatherSource::PVGis, TdtmIndyPVGis::DefaultServiceUrl(), settingsFile,
                                      refusing));
    ASSERT_EQ(refusing.messages.size(), 1);
    EXPECT_TRUE(refusing.messages[0].contains(QStringLiteral("PVGIS (re.jrc.ec.europa.eu)")));
}

TEST(WeatherFetch, StoppingEndsTheRequestsAndKeepsOnlyWhatCame)
{
    LoopbackHttpServer silent([](const LoopbackRequest&) { return LoopbackAnswer::withheld(); });
    Home home;
    std::unique_ptr<TWeatherFetch> fetch = home.fetch(WeatherSource::OpenMeteo, silent);
    // The single-shot timer can only fire if Fetch keeps the event loop running while it waits for
    // the silent server. Stop then ends the request with a French message.
    QTimer::singleShot(50, [&fetch] { fetch->Stop(); });
    EXPECT_FALSE(fetch->Fetch(LyonSite, QDate(2020, 1, 1), QDate(2020, 1, 2)));
    EXPECT_EQ(fetch->LastError(), QStringLiteral("Demande au service Open-Meteo arrêtée."));

    // "Arrêter" in the progress ends the running request...
    StoppingProgress stopping;
    std::unique_ptr<TWeatherFetch> watched = home.fetch(WeatherSource::OpenMeteo, silent);
    // The first advance call returns false, and this ends the request still waiting.
    watched->SetProgress(&stopping);
    EXPECT_FALSE(watched->Fetch(LyonSite, QDate(2020, 1, 1), QDate(2020, 1, 2)));
    EXPECT_EQ(watched->LastError(), QStringLiteral("Demande au service Open-Meteo arrêtée."));

    // ... and the requests still to come: of two years, the second is not asked.
    LoopbackHttpServer server(pvgisAnswer);
    std::unique_ptr<TWeatherFetch> years = home.fetch(WeatherSource::PVGis, server);
    StoppingProgress progress;
    years->SetProgress(&progress);
    // Four days across the new year need two PVGIS years: begin announces 2 steps, and after the
    // first answer the stop keeps the second from being sent.
    EXPECT_FALSE(years->Fetch(LyonSite, QDate(2018, 12, 30), QDate(2019, 1, 2)));
    EXPECT_EQ(years->LastError(), QStringLiteral("Demande au service PVGIS arrêtée."));
    EXPECT_EQ(progress.steps, 2);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(WeatherCache, AnUnreadableDayIsAskedAgainAndReplaced)
{
    LoopbackHttpServer server([](const LoopbackRequest& request) { return openMeteoAnswer(request); });
    Home home;
    std::unique_ptr<TWeatherFetch> fetch = home.fetch(WeatherSource::OpenMeteo, server);
    ASSERT_TRUE(fetch->Fetch(LyonSite, QDate(2020, 1, 1), QDate(2020, 1, 1)));
    const TWeatherCache cache(TWeatherCache::Folder(home.dataFolder()), WeatherSource::OpenMeteo,
                              RoundedWeatherSite(LyonSite));
    QFile file(cache.DayFile(QDate(2020, 1, 1)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // A day file is ";"-separated with a header line. The hour is stamped at its end, and the
    // three plane columns are empty for Open-Meteo.
    ASSERT_TRUE(bytes.startsWith("time;ghi;dni;dhi;temp_air;wind_speed;poa_beam;poa_sky_diffuse;poa_ground\n"
                                 "2020-01-01T01:00:00Z;10;11;12;1.5;3.2;;;\n"));
    // A decimal comma makes the day unreadable, so Day gives nothing.
    bytes.replace("1.5;3.2", "1,5;3.2");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    EXPECT_FALSE(cache.Day(QDate(2020, 1, 1)));

    // The unreadable day is asked again, making a second request, and the rewritten file reads
    // back.
    const std::optional<WeatherSeries> again = fetch->Fetch(LyonSite, QDate(2020, 1, 1), QDate(2020, 1, 1));
    ASSERT_TRUE(again);
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(cache.Day(QDate(2020, 1, 1)));
}

TEST(WeatherFetch, RequestsGoThroughTheConfiguredProxy)
{
    LoopbackHttpServer proxy([](const LoopbackRequest& request) { return openMeteoAnswer(request); });
    QTemporaryDir dir;
    MessageRecorder messages;
    TWeatherFetch fetch(
        std::make_unique<TOpenMeteoArchive>(QStringLiteral("http://archive.example/v1/archive")), dir.path(),
        dir.filePath(QStringLiteral("Helionyx.ini")), messages);
    fetch.SetToday(QDate(2026, 12, 14));
    // The proxy comes from a function. When the second call replaces it, the next fetch uses the
    // new one.
    fetch.SetProxy([&proxy] {
        return TProxyData{
            QStringLiteral("127.0.0.1"), QStringLiteral("keep-alive"), QString::number(proxy.port()), {}, {}};
    });
    ASSERT_TRUE(fetch.Fetch(LyonSite, QDate(2020, 1, 1), QDate(2020, 1, 1)))
        << fetch.LastError().toStdString();
    // Through the proxy, the request line carries the absolute URL of the archive.
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_TRUE(proxy.requests()[0].line.startsWith("GET http://archive.example/v1/archive?"));

    fetch.SetProxy([] {
        return TProxyData{QStringLiteral("proxy.example"), {}, QStringLiteral("80a"), {}, {}};
    });
    // A port that is not a number fails the fetch with a message about the proxy port.
    EXPECT_FALSE(fetch.Fetch(LyonSite, QDate(2020, 2, 1), QDate(2020, 2, 1)));
    EXPECT_TRUE(fetch.LastError().contains(QStringLiteral("port du proxy")))
        << fetch.LastError().toStdString();
}
