// The PVGIS client against a loopback server that answers as the service does: the request
// parameters, the months read, the cache, the proxy and the messages of every failure.

#include "loopback_http_server.h"
#include "online/pvgis_estimate.h"
#include "physics/installation_fields.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// 3 kWc at 45°46'N 2°15'E, south, 30°.
PVGisSite lyonSite()
{
    // Fields as checked in the PVcalc query below: latitude, longitude, aspect 0, angle 30 and
    // peak power 3; 45°46' gives 45 + 46/60 ≈ 45.7667 and 2°15' gives 2.25.
    return PVGisSite{45.7667, 2.25, 0, 30, 3.0};
}

} // namespace

TEST(PVGisStringList, FlagsAndOutputChoiceKeepOneEntryInPlace)
{
    TPVGisStringList list;
    ASSERT_EQ(list.lines().size(), 16);
    EXPECT_EQ(list.lines().first(), QStringLiteral("MAX_FILE_SIZE=10000"));
    EXPECT_EQ(list.lines().last(), QStringLiteral("language=fr_fr"));

    list.SetPlotDataGraph(true);
    EXPECT_EQ(list.value(QStringLiteral("plotdatagraph")), QStringLiteral("true"));
    // Choosing CSV output drops plotdatagraph, and while CSV is chosen a later
    // SetPlotDataGraph(true) adds nothing back.
    list.SetOutputFormatChoice(gisCSV);
    EXPECT_TRUE(list.IsCsvFormat());
    EXPECT_FALSE(list.contains(QStringLiteral("plotdatagraph")));
    EXPECT_EQ(list.value(QStringLiteral("outputchoicebuttons")), QStringLiteral("csv"));
    list.SetPlotDataGraph(true);
    EXPECT_FALSE(list.contains(QStringLiteral("plotdatagraph")));

    // Setting a flag twice keeps a single twoaxis=true line; clearing it removes the line instead
    // of writing false.
    list.SetTwoAxis(true);
    list.SetTwoAxis(true);
    EXPECT_EQ(list.lines().count(QStringLiteral("twoaxis=true")), 1);
    list.SetTwoAxis(false);
    EXPECT_FALSE(list.contains(QStringLiteral("twoaxis")));

    // The test program runs in the French locale: numbers still use ".".
    list.SetPeakPower(2.75);
    list.SetLatitude(-33.5);
    // peakpower stays at index 3, so setting a value replaces its entry in place instead of
    // appending one.
    EXPECT_EQ(list.lines()[3], QStringLiteral("peakpower=2.75"));
    EXPECT_EQ(list.value(QStringLiteral("latitude")), QStringLiteral("-33.5"));
}

TEST(PVGisEstimate, SiteOfFieldsGivesTheServiceSigns)
{
    TInstallationFields fields;
    fields.longitude = QStringLiteral("02°15'00\"");
    fields.latitude = QStringLiteral("45°46'00\"");
    fields.puissance = QStringLiteral("3");
    QString error;
    // The hemisphere choice gives the sign: East and North keep the degrees positive, West and
    // South negate them; 02°15'00" is exactly 2.25, hence DOUBLE_EQ, while 45°46'00" is
    // 45.7666..., hence the 1e-4 tolerance.
    for (const auto& [eastWest, northSouth, longitude, latitude] :
         {std::tuple{TInstallationFields::East, TInstallationFields::North, 2.25, 45.7667},
          std::tuple{TInstallationFields::West, TInstallationFields::South, -2.25, -45.7667}}) {
        fields.eastWest = eastWest;
        fields.northSouth = northSouth;
        const std::optional<PVGisSite> site = PVGisSiteOfFields(fields, error);
        ASSERT_TRUE(site);
        EXPECT_DOUBLE_EQ(site->longitude, longitude);
        EXPECT_NEAR(site->latitude, latitude, 1e-4);
    }
    // A zero peak power is refused, with a message naming the field.
    fields.puissance = QStringLiteral("0");
    EXPECT_FALSE(PVGisSiteOfFields(fields, error));
    EXPECT_TRUE(error.contains(QStringLiteral("puissance")));
}

TEST(PVGisClient, EstimateReadsTheMonthsAndAsksOnceForTheSameSite)
{
    // The server replays recorded service answers, and the cache directory starts empty, so the
    // first estimate must reach the server.
    LoopbackHttpServer server(pvgisRecordedAnswer);
    QTemporaryDir cache;
    TdtmIndyPVGis client(server.url(), cache.path());

    const std::optional<PVGisEstimate> estimate = EstimatePVGis(client, lyonSite());
    ASSERT_TRUE(estimate) << client.LastError().toStdString();
    // Productions cut to whole kWh (261.7 gives 261); temperatures averaged over 2019 and 2020.
    const TIndy_DataMonth production{127, 170, 261, 300, 322, 338, 365, 335, 279, 203, 133, 109};
    const TIndy_DataMonth temperature{3.1, 4.4, 8.6, 11.9, 16.0, 20.1, 22.6, 22.1, 17.9, 13.4, 7.6, 4.0};
    EXPECT_EQ(estimate->production, production);
    // The total equals the sum of the twelve cut months: 127 + 170 + 261 + ... + 109 = 2942.
    EXPECT_DOUBLE_EQ(estimate->productionTotal, 2942.0);
    for (int month = 0; month < 12; ++month)
        EXPECT_NEAR(estimate->temperature[month], temperature[month], 1e-9) << month + 1;

    // One estimate costs two requests: PVcalc for the production, then MRcalc for the monthly
    // temperatures.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[0].line.startsWith("GET /api/PVcalc?"));
    const QUrlQuery pv = queryOf(server.requests()[0]);
    for (const auto& [name, value] : {std::pair{"lat", "45.7667"},
                                      {"lon", "2.25"},
                                      {"peakpower", "3"},
                                      {"loss", "14"},
                                      {"angle", "30"},
                                      {"aspect", "0"},
                                      {"mountingplace", "building"},
                                      {"pvtechchoice", "crystSi"},
                                      {"outputformat", "json"}})
        EXPECT_EQ(pv.queryItemValue(QString::fromLatin1(name)), QString::fromLatin1(value)) << name;
    EXPECT_TRUE(server.requests()[1].line.startsWith("GET /api/MRcalc?"));
    const QUrlQuery mr = queryOf(server.requests()[1]);
    // MRcalc is asked with a fixed angle of 90 and avtemp=1, and without the site's aspect, so its
    // query does not carry the installation's orientation.
    EXPECT_EQ(mr.queryItemValue(QStringLiteral("angle")), QStringLiteral("90"));
    EXPECT_EQ(mr.queryItemValue(QStringLiteral("avtemp")), QStringLiteral("1"));
    EXPECT_FALSE(mr.hasQueryItem(QStringLiteral("aspect")));

    // A second estimate of the same installation is answered from the cache.
    TdtmIndyPVGis again(server.url(), cache.path());
    const std::optional<PVGisEstimate> cached = EstimatePVGis(again, lyonSite());
    ASSERT_TRUE(cached);
    EXPECT_TRUE(again.FromCache());
    EXPECT_EQ(cached->production, production);
    EXPECT_EQ(server.requests().size(), 2);
    // Another tilt asks the production again; the site's temperatures do not depend on it.
    PVGisSite tilted = lyonSite();
    tilted.inclinaison = 35;
    EXPECT_TRUE(EstimatePVGis(again, tilted));
    // Only one new request is made, the PVcalc with angle 35; the MRcalc answer is taken from the
    // cache again.
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(queryOf(server.requests()[2]).queryItemValue(QStringLiteral("angle")), QStringLiteral("35"));
}

TEST(PVGisClient, FailuresGiveAFrenchMessageAndCacheNothing)
{
    const QByteArray pvcalc = LoopbackHttpServer::recorded("pvcalc.json");
    // Renaming month 7 to 70 leaves the answer well formed but without July; ASSERT_NE checks that
    // the recorded file really contained that text.
    QByteArray missingMonth = pvcalc;
    missingMonth.replace("\"month\": 7,", "\"month\": 70,");
    ASSERT_NE(missingMonth, pvcalc);
    struct Case {
        const char* name;
        LoopbackAnswer answer;
        const char* message;
    };
    // Each case pairs an answer with a fragment of the expected French message, checked with
    // contains so that more text may surround it; the two size cases differ in that one only
    // announces 100 MB in its headers while the other really sends 8 MB, and the last case
    // promises 5000 bytes by Content-Length but closes after 200.
    const std::vector<Case> cases{
        {"service refusal",
         LoopbackAnswer(400,
                        R"({"message":"Location over the sea. Please, check your input.","status":400})"),
         "refuse la demande : Location over the sea"},
        {"HTML error page", LoopbackAnswer(503, "<html><body>Service Unavailable</body></html>", "text/html"),
         "erreur HTTP 503"},
        {"HTML instead of JSON", LoopbackAnswer(200, "<html><body>Maintenance</body></html>", "text/html"),
         "illisible"},
        {"malformed JSON", LoopbackAnswer(200, pvcalc.left(pvcalc.size() / 2)), "illisible"},
        {"missing month", LoopbackAnswer(200, missingMonth), "il manque la valeur E_m du mois 7"},
        {"redirect loop", LoopbackAnswer::redirect("/api/PVcalc?again=1"), "renvoie d'adresse en adresse"},
        {"100 MB announced", LoopbackAnswer::announcing(100LL * 1024 * 1024), "dépasse"},
        {"8 MB sent", LoopbackAnswer(200, QByteArray(8 * 1024 * 1024, ' ')), "dépasse"},
        {"no answer", LoopbackAnswer::withheld(), "n'a pas répondu"},
        {"answer cut short",
         LoopbackAnswer::raw("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" +
                             pvcalc.left(200)),
         "a échoué"},
    };
    for (const Case& c : cases) {
        // A fresh server, cache and client for each case keep one failure from leaking into the
        // next; the 500 ms timeout makes the withheld answer end quickly.
        LoopbackHttpServer server([&](const LoopbackRequest&) { return c.answer; });
        QTemporaryDir cache;
        TdtmIndyPVGis client(server.url(), cache.path());
        client.SetTimeout(500);
        EXPECT_FALSE(EstimatePVGis(client, lyonSite())) << c.name;
        EXPECT_TRUE(client.LastError().contains(QString::fromUtf8(c.message)))
            << c.name << ": " << client.LastError().toStdString();
        // No failure may leave a file in the cache, so a later estimate cannot read a broken
        // answer back.
        EXPECT_TRUE(QDir(cache.path()).isEmpty()) << c.name;
    }
}

TEST(PVGisClient, NoServiceAndStoppedRequestAreTold)
{
    // The server is closed after its URL is taken, so its port refuses connections and the client
    // cannot reach the service.
    LoopbackHttpServer closed(pvgisRecordedAnswer);
    const QString url = closed.url();
    closed.close();
    TdtmIndyPVGis unreachable(url);
    EXPECT_FALSE(EstimatePVGis(unreachable, lyonSite()));
    EXPECT_TRUE(unreachable.LastError().startsWith(QStringLiteral("Impossible de joindre le service PVGIS")))
        << unreachable.LastError().toStdString();

    LoopbackHttpServer silent([](const LoopbackRequest&) { return LoopbackAnswer::withheld(); });
    TdtmIndyPVGis client(silent.url());
    // The abort fires 50 ms later while the server withholds its answer, so EstimatePVGis must
    // keep processing events while it waits for the reply.
    QTimer::singleShot(50, [&client] { client.Abort(); });
    EXPECT_FALSE(EstimatePVGis(client, lyonSite()));
    EXPECT_EQ(client.LastError(), QStringLiteral("Demande au service PVGIS arrêtée."));
}

TEST(PVGisClient, RequestsGoThroughTheProxy)
{
    LoopbackHttpServer proxy(pvgisRecordedAnswer);
    // The service host is fictional: only the proxy, listening on loopback, can answer, and it
    // receives absolute URLs in its request lines.
    TdtmIndyPVGis client(QStringLiteral("http://pvgis.example/api/v5_3/"));
    // The second field becomes the Proxy-Connection header checked below; the port is given as
    // text.
    ASSERT_TRUE(client.SetProxy(
        {QStringLiteral("127.0.0.1"), QStringLiteral("keep-alive"), QString::number(proxy.port()), {}, {}}));
    ASSERT_TRUE(EstimatePVGis(client, lyonSite())) << client.LastError().toStdString();
    ASSERT_EQ(proxy.requests().size(), 2);
    EXPECT_TRUE(proxy.requests()[0].line.startsWith("GET http://pvgis.example/api/v5_3/PVcalc?"));
    EXPECT_TRUE(proxy.requests()[0].header.contains("Proxy-Connection: keep-alive"));

    // A port that is not a number makes SetProxy fail and sets LastError.
    EXPECT_FALSE(client.SetProxy({QStringLiteral("proxy.example"), {}, QStringLiteral("80a"), {}, {}}));
    EXPECT_TRUE(client.LastError().contains(QStringLiteral("port du proxy")));
}
