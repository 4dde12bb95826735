// The web client and the Solarlog portal client against a local HTTP server that serves
// pages of the portal's shape and a few misbehaving answers.

#include "core/name_value_lines.h"
#include "core/text_file.h"
#include "loopback_http_server.h"
#include "message_recorder.h"
#include "online/solarlog_internet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

const QString SiteFolder = QStringLiteral(HELIONYX_TEST_DATA "/solarlog/site");

TEST(CustomInternet, SendsTheBrowserHeadersAndReadsTheAnswerAsLines)
{
    LoopbackHttpServer server(SiteFolder);
    TdtmCustomInternet client;
    ASSERT_TRUE(client.SubmitGet(server.baseUrl() + QStringLiteral("/maison/days_hist.js")))
        << client.ErrorText().toStdString();
    EXPECT_EQ(client.RequestResult().size(), 3);
    EXPECT_EQ(client.RequestResult().first(), u"da[dx++]=\"08.03.12|7250;2100\"");
    const QByteArray headers = server.requests().last().header;
    EXPECT_TRUE(headers.contains("User-Agent: Mozilla/4.0 (compatible; ICS)")) << headers.toStdString();
    EXPECT_TRUE(headers.contains("Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
    EXPECT_TRUE(headers.contains("Accept-Language: en, fr"));
    EXPECT_TRUE(headers.contains("Cache-Control: no-cache"));
}

TEST(CustomInternet, ReadsTheLoggerNoFasterThanTenThousandBytesASecond)
{
    // 15,000 lines of text: the first 10,000 bytes may come at once, the rest only once they
    // have left the window of one second.
    QByteArray body;
    for (int i = 0; body.size() < 15000; ++i)
        body += QByteArray::number(i % 10).repeated(9) + '\n';
    LoopbackHttpServer server(
        [&body](const LoopbackRequest&) { return LoopbackAnswer(200, body, "text/plain"); });
    TdtmCustomInternet client;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(client.SubmitGet(server.url(QStringLiteral("/min120305.js"))))
        << client.ErrorText().toStdString();
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_EQ(client.ResponseStream(), body);
    EXPECT_EQ(client.RequestResult().size(), body.count('\n'));
}

TEST(CustomInternet, FailuresEndTheRequestWithAReason)
{
    LoopbackHttpServer server(SiteFolder);
    TdtmCustomInternet client;
    // Only "/slow" waits for it; the others must end on their own reason even on a loaded machine.
    client.SetTimeout(2000); // [ms]
    client.SetMaxAnswerSize(1024 * 1024);
    // The size cap is tried here; at the loggers' pace a megabyte would take 100 s.
    client.SetBandwidthLimit(0);
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/absent.js", "HTTP 404"},         {"/redirect-loop", "Trop de redirections"},
        {"/slow", "délai dépassé"},         {"/garbage", "a échoué"},
        {"/huge-declared", "dépasse 1 Mo"}, {"/huge-stream", "dépasse 1 Mo"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(client.SubmitGet(server.baseUrl() + QString::fromLatin1(c.path))) << c.path;
        EXPECT_TRUE(client.Error());
        EXPECT_TRUE(client.ErrorText().contains(QString::fromUtf8(c.reason)))
            << client.ErrorText().toStdString();
        EXPECT_TRUE(client.RequestResult().isEmpty());
    }
    // Five redirections are followed, not more (Qt may send a request again when it meets the
    // server's closed connection: steps are counted, not requests).
    const QStringList paths = server.requestedPaths();
    EXPECT_TRUE(paths.contains(QStringLiteral("/redirect-loop/5")));
    EXPECT_FALSE(paths.contains(QStringLiteral("/redirect-loop/6")));
    EXPECT_FALSE(client.SubmitGet(QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(client.ErrorText().contains(u"Adresse invalide"));
}

TEST(CustomInternet, ADribblingAnswerEndsAtTheDeadlineOfTheWholeRequest)
{
    // One byte every 20 ms keeps the time limit without data from ever passing.
    LoopbackHttpServer server([](const LoopbackRequest&) { return LoopbackAnswer::trickling(20); });
    TdtmCustomInternet client;
    client.SetTimeout(200);  // [ms]
    client.SetDeadline(300); // [ms]
    client.SetBandwidthLimit(0);
    // Ends the request should the deadline not; the timer goes with the server, so that it never
    // fires in a later test.
    QTimer::singleShot(3000, &server, [&client] { client.AbortRequest(); });
    const QString url = server.url(QStringLiteral("/min120305.js"));
    EXPECT_FALSE(client.SubmitGet(url));
    EXPECT_EQ(client.ErrorText().toStdString(),
              QStringLiteral("La demande %1 n'a pas abouti en 0.3 secondes : délai total dépassé.")
                  .arg(url)
                  .toStdString());
}

// A client with its directory in memory and the installations of the test site.
class SolarlogClient : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        client.CreateDBData();
    }
    QString root() const { return folder.path() + u'/'; }
    // Adds the installation of the site folder `name` and reads its configuration.
    void addSite(const QString& name, const QString& urlSuffix = {})
    {
        ASSERT_TRUE(client.AddProducteur(0, 1, name, server.hostAndPort() + urlSuffix));
        ASSERT_TRUE(client.GetConfigProducteur()) << messages.messages.join(u'\n').toStdString();
    }
    QString field(const char* name)
    {
        return client.cdsSolarlog().fieldByName(QString::fromLatin1(name)).asString();
    }
    // Saves into the folder a directory of an earlier layout (names `nameSize` characters wide,
    // no "Echec") holding one row of these values.
    void saveFormerDirectory(int nameSize, const std::vector<std::pair<const char*, QVariant>>& row)
    {
        TMyClientDataSet former;
        former.addFieldDef(QStringLiteral("ID"), FieldKind::AutoInc);
        former.addFieldDef(QStringLiteral("Nouveau"), FieldKind::Boolean);
        former.addFieldDef(QStringLiteral("Pays"), FieldKind::String, 2);
        former.addFieldDef(QStringLiteral("Region"), FieldKind::Integer);
        former.addFieldDef(QStringLiteral("Nom"), FieldKind::String, nameSize);
        former.addFieldDef(QStringLiteral("URL"), FieldKind::String, 50);
        former.addFieldDef(QStringLiteral("Code"), FieldKind::String, 10);
        former.addFieldDef(QStringLiteral("Puissance"), FieldKind::Integer);
        former.createDataSet();
        former.append();
        for (const auto& [name, value] : row)
            former.fieldByName(QString::fromLatin1(name)).setValue(value);
        former.post();
        former.SaveToFile(folder.filePath(QStringLiteral("Solarlog.cds")));
    }

    LoopbackHttpServer server{SiteFolder};
    MessageRecorder messages;
    TdtmSolarlogInternet client{messages, TSolarlogPortal{QString(), QString()}};
    QTemporaryDir folder;
};

TEST_F(SolarlogClient, ListOfARegionFillsTheDirectoryWithoutDuplicates)
{
    TdtmSolarlogInternet portal(messages,
                                TSolarlogPortal{QStringLiteral("http://127.0.0.1:1"), server.baseUrl()});
    portal.LoadDBData(folder.path());
    ASSERT_TRUE(portal.GetListUser(0, 1));
    ASSERT_TRUE(portal.GetListUser(0, 1));
    EXPECT_EQ(server.requestedPaths().last(), u"/fr/solarmap/anlagen_1.js");
    TMyClientDataSet& table = portal.cdsSolarlog();
    EXPECT_EQ(table.recordCount(), 3U); // "../x" refused
    ASSERT_TRUE(portal.LocateProducteur(QStringLiteral("maison")));
    EXPECT_EQ(table.fieldByName(QStringLiteral("URL")).asString(), server.hostAndPort());
    EXPECT_EQ(table.fieldByName(QStringLiteral("Code")).asString(), u"69000");
    EXPECT_EQ(table.fieldByName(QStringLiteral("Pays")).asString(), u"fr");
    EXPECT_TRUE(table.fieldByName(QStringLiteral("Nouveau")).asBoolean());
    EXPECT_FALSE(portal.LocateProducteur(QStringLiteral("../x")));
    EXPECT_TRUE(messages.messages.last().contains(u"../x"));

    portal.SetFilterPays(QStringLiteral("de"));
    EXPECT_EQ(table.recordCount(), 0U);
    portal.SetFilterPays(QStringLiteral("fr"));
    EXPECT_EQ(table.recordCount(), 3U);
    portal.SetFilterRegion(2);
    EXPECT_EQ(table.recordCount(), 0U);

    // Germany asks the other map server; a failed request says so.
    EXPECT_FALSE(portal.GetListUser(1, 3));
    EXPECT_TRUE(messages.messages.last().startsWith(u"La requête a échouée"));
}

// A name longer than 50 characters is kept whole, through a second update and a save.
TEST_F(SolarlogClient, LongNameIsKeptWholeAndUpdatedInPlace)
{
    const QString name = QStringLiteral("Centrale-photovoltaique-de-la-ferme-du-Grand-Chemin-Neuf");
    {
        TdtmSolarlogInternet portal(messages, TSolarlogPortal{QString(), server.baseUrl()});
        portal.LoadDBData(folder.path());
        portal.SetFilterPays(QStringLiteral("be"));
        portal.SetFilterRegion(2);
        ASSERT_TRUE(portal.GetListUser(2, 2));
        ASSERT_TRUE(portal.GetListUser(2, 2));
        EXPECT_EQ(server.requestedPaths().last(), u"/be/solarmap/anlagen_2.js");
        EXPECT_EQ(portal.cdsSolarlog().recordCount(), 1U);
        EXPECT_EQ(portal.cdsSolarlog().fieldByName(QStringLiteral("Nom")).asString().toStdString(),
                  name.toStdString());
    }
    TdtmSolarlogInternet reopened(messages);
    reopened.LoadDBData(folder.path());
    ASSERT_TRUE(reopened.LocateProducteur(name));
    EXPECT_EQ(reopened.cdsSolarlog().fieldByName(QStringLiteral("Nom")).asString().toStdString(),
              name.toStdString());
}

// A directory saved when names were cut at 50 characters: the cut row gets its whole name back
// from the list instead of a second row.
TEST_F(SolarlogClient, DirectoryWithCutNamesGetsThemWhole)
{
    const QString name = QStringLiteral("Centrale-photovoltaique-de-la-ferme-du-Grand-Chemin-Neuf");
    saveFormerDirectory(50,
                        {{"Pays", QStringLiteral("be")}, {"Region", 2}, {"Nom", name}, {"Puissance", 9000}});
    TdtmSolarlogInternet portal(messages, TSolarlogPortal{QString(), server.baseUrl()});
    portal.LoadDBData(folder.path());
    portal.SetFilterPays(QStringLiteral("be"));
    portal.SetFilterRegion(2);
    ASSERT_TRUE(portal.GetListUser(2, 2));
    EXPECT_EQ(portal.cdsSolarlog().recordCount(), 1U);
    EXPECT_EQ(portal.cdsSolarlog().fieldByName(QStringLiteral("Nom")).asString().toStdString(),
              name.toStdString());
    EXPECT_EQ(portal.cdsSolarlog().fieldByName(QStringLiteral("Puissance")).asInteger(), 9000);
}

TEST_F(SolarlogClient, DirectoryIsSavedAndReadBack)
{
    {
        TdtmSolarlogInternet first(messages);
        first.LoadDBData(folder.path());
        ASSERT_TRUE(first.AddProducteur(2, 3, QStringLiteral("Grange"), QStringLiteral("h.example/grange")));
    }
    ASSERT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Solarlog.cds"))));
    TdtmSolarlogInternet second(messages);
    second.LoadDBData(folder.path());
    ASSERT_TRUE(second.LocateProducteur(QStringLiteral("GRANGE")));
    EXPECT_EQ(second.cdsSolarlog().fieldByName(QStringLiteral("Pays")).asString(), u"be");
    EXPECT_EQ(second.cdsSolarlog().fieldByName(QStringLiteral("Region")).asInteger(), 3);
}

TEST_F(SolarlogClient, ConfigurationIsStoredInTheRow)
{
    addSite(QStringLiteral("ferme"));
    EXPECT_EQ(field("Solarlog"), u"1000");
    EXPECT_EQ(field("Nb onduleur"), u"2");
    EXPECT_EQ(field("Onduleur string"),
              u"Grange=P:8000,S:2,O:0,T:1;Hangar=P:7000,S:3,O:0,T:0;Sensor Box=P:0,S:1,O:0,T:0");
    EXPECT_EQ(field("SensorPos"), u"2");
    EXPECT_EQ(field("Sensor"), u"Vrai");
    EXPECT_EQ(field("Nouveau"), u"Faux");
    EXPECT_EQ(client.GetUserURL(), QStringLiteral("http://%1/ferme").arg(server.hostAndPort()));
    EXPECT_EQ(server.requestedPaths().last(), u"/ferme/base_vars.js");

    // A page that cannot be read leaves the row as it was.
    ASSERT_TRUE(client.AddProducteur(0, 1, QStringLiteral("absente"), server.hostAndPort()));
    EXPECT_FALSE(client.GetConfigProducteur());
    EXPECT_TRUE(messages.messages.last().contains(u"HTTP 404"));
    EXPECT_TRUE(client.cdsSolarlog().fieldByName(QStringLiteral("Nouveau")).asBoolean());
    EXPECT_FALSE(client.AddProducteur(0, 1, QStringLiteral("../x"), server.hostAndPort()));
}

// An update of the directory reads every new row; the rows that cannot be read are marked with
// why, are no longer new, and are told in one message.
TEST_F(SolarlogClient, UpdateMarksTheRowsItCannotReadAndTellsThemOnce)
{
    // A directory written before rows kept their failure.
    saveFormerDirectory(255, {{"Nouveau", true},
                              {"Pays", QStringLiteral("fr")},
                              {"Region", 1},
                              {"Nom", QStringLiteral("absente")},
                              {"URL", server.hostAndPort()}});
    client.LoadDBData(folder.path());
    client.SetFilterPays(QStringLiteral("fr"));
    for (const char* name : {"maison", "disparue"})
        ASSERT_TRUE(client.AddProducteur(0, 1, QString::fromLatin1(name), server.hostAndPort()));

    EXPECT_EQ(client.GetBaseVar(false), 2);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().startsWith(
        QStringLiteral("La configuration de 2 installation(s) n'a pas pu être lue :\n- absente : ")))
        << messages.messages.first().toStdString();
    EXPECT_TRUE(messages.messages.first().contains(u"- disparue : "));
    for (const char* name : {"absente", "disparue"}) {
        ASSERT_TRUE(client.LocateProducteur(QString::fromLatin1(name)));
        EXPECT_EQ(field("Nouveau"), u"Faux") << name;
        EXPECT_TRUE(field("Echec").contains(u"HTTP 404")) << name;
    }
    ASSERT_TRUE(client.LocateProducteur(QStringLiteral("maison")));
    EXPECT_EQ(field("Echec"), QString());
    EXPECT_EQ(field("Puissance"), u"3000");

    // Nothing is new any more; a forced update reads every row again.
    const qsizetype asked = server.requestedPaths().size();
    EXPECT_EQ(client.GetBaseVar(false), 0);
    EXPECT_EQ(server.requestedPaths().size(), asked);
    EXPECT_EQ(client.GetBaseVar(true), 2);
    EXPECT_EQ(server.requestedPaths().size(), asked + 3);
    EXPECT_EQ(messages.messages.size(), 2);
}

TEST_F(SolarlogClient, ForwardDownloadWritesEachAvailableDayInTimeOrder)
{
    addSite(QStringLiteral("maison"));
    std::vector<int> progress;
    client.OnDownloadProgress = [&progress](int done) { progress.push_back(done); };
    EXPECT_TRUE(client.GetUserDataForward(root(), QDate(2012, 3, 5), QDate(2012, 3, 8)));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4}));
    const QString days = root() + QStringLiteral("Import/maison/");
    EXPECT_EQ(client.WrittenFiles(), (QStringList{days + QStringLiteral("maison_120305.csv"),
                                                  days + QStringLiteral("maison_120306.csv"),
                                                  days + QStringLiteral("maison_120308.csv")}));
    EXPECT_EQ(server.requestedPaths().mid(1),
              (QStringList{QStringLiteral("/maison/min120305.js"), QStringLiteral("/maison/min120306.js"),
                           QStringLiteral("/maison/min120307.js"), QStringLiteral("/maison/min120308.js")}));

    const QStringList lines = *readTextLines(days + QStringLiteral("maison_120305.csv"));
    EXPECT_EQ(lines.first(), u"Date;P_AC (W);P_DC (W);E_AC (Wh);U_DC (V)");
    EXPECT_EQ(lines[1], u"05.03.12 06:00:00;0;0;0;0");
    EXPECT_EQ(lines.last(), u"05.03.12 18:00:00;0;0;6400;0");

    // The energy of the last record of each day is the logger's own total of that day.
    TdtmCustomInternet totals;
    ASSERT_TRUE(totals.SubmitGet(server.baseUrl() + QStringLiteral("/maison/days_hist.js")));
    for (const TSolarlogDailyTotal& day : ParseDailyTotals(totals.RequestResult())) {
        const auto file =
            readTextLines(days + QStringLiteral("maison_%1.csv").arg(day.day.toString(u"yyMMdd")));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->last().split(u';')[3].toDouble(), day.energiesWh[0])
            << day.day.toString().toStdString();
    }
}

TEST_F(SolarlogClient, StopEndsTheDownloadAfterTheCurrentDayAndFutureDatesAskOneDay)
{
    addSite(QStringLiteral("maison"));
    client.OnDownloadProgress = [this](int) { client.StopDownload = true; };
    EXPECT_FALSE(client.GetUserDataForward(root(), QDate(2012, 3, 5), QDate(2012, 3, 8)));
    EXPECT_EQ(client.WrittenFiles().size(), 1);

    client.OnDownloadProgress = nullptr;
    const QDate future = QDate::currentDate().addDays(10);
    messages.messages.clear();
    EXPECT_TRUE(client.GetUserDataForward(root(), future));
    EXPECT_EQ(server.requestedPaths().last(),
              QStringLiteral("/maison/min%1.js").arg(future.toString(u"yyMMdd")));
    EXPECT_EQ(server.requestedPaths().count(), 3);
    EXPECT_EQ(client.LastDownload().MissingDays(), QList<QDate>{future});
    EXPECT_EQ(messages.messages.size(), 1);
}

// Today's file is missing until the logger's first upload: the days before it are written and
// the days that did not come are named in one message.
TEST_F(SolarlogClient, MissingLastDayKeepsTheDaysThatArrived)
{
    addSite(QStringLiteral("maison"));
    EXPECT_TRUE(client.GetUserDataForward(root(), QDate(2012, 3, 5), QDate(2012, 3, 9)));
    EXPECT_EQ(client.WrittenFiles().size(), 3);
    EXPECT_EQ(client.LastDownload().MissingDays(), (QList<QDate>{QDate(2012, 3, 7), QDate(2012, 3, 9)}));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.first().toStdString(),
              "Jours non téléchargés (2) :\n- 07/03/2012, 09/03/2012 : absent du portail (HTTP 404)");
}

TEST_F(SolarlogClient, StopAbandonsTheDayBeingDownloaded)
{
    addSite(QStringLiteral("maison"));
    LoopbackHttpServer dribbling([](const LoopbackRequest&) { return LoopbackAnswer::trickling(20); });
    // Ends the request should the stop not.
    client.SetDeadline(2000); // [ms]
    QTimer::singleShot(100, [this] { client.Stop(); });
    const QString title = QStringLiteral("Date;P_AC (W);P_DC (W);E_AC (Wh);U_DC (V)");
    EXPECT_FALSE(client.GetUserDataForward(root(), dribbling.hostAndPort(), QStringLiteral("maison"), title,
                                           QDate(2012, 3, 5), QDate(2012, 3, 8)));
    EXPECT_EQ(client.ErrorText().toStdString(), "Demande au service Solarlog arrêtée.");
    EXPECT_EQ(dribbling.requestedPaths(), QStringList{QStringLiteral("/maison/min120305.js")});
    EXPECT_TRUE(client.WrittenFiles().isEmpty());
}

TEST_F(SolarlogClient, UrlHoldingTheNameIsAskedDirectly)
{
    const QString title = QStringLiteral("Date;P_AC (W);P_DC (W);E_AC (Wh);U_DC (V)");
    EXPECT_TRUE(client.GetUserDataForward(root(), server.hostAndPort() + QStringLiteral("/maison"),
                                          QStringLiteral("maison"), title, QDate(2012, 3, 6),
                                          QDate(2012, 3, 6)));
    EXPECT_EQ(server.requestedPaths(), QStringList{QStringLiteral("/maison/min120306.js")});
    EXPECT_TRUE(client.GetUserDataForward(root(), server.hostAndPort(), QStringLiteral("maison"), title,
                                          QDate(2012, 3, 6), QDate(2012, 3, 6)));
    EXPECT_EQ(server.requestedPaths().last(), u"/maison/min120306.js");
}

// A record of another number of values than the title line is left out, its day written with
// the others; the days so touched are named once, at the end.
TEST_F(SolarlogClient, RecordOfAnotherShapeIsLeftOutAndToldOnce)
{
    addSite(QStringLiteral("maison"));
    // A site whose first day has a line of 4 fields instead of 5.
    QTemporaryDir site;
    QDir(site.path()).mkpath(QStringLiteral("courte"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HELIONYX_TEST_DATA "/solarlog/pages/short_line_min.js"),
                            site.filePath(QStringLiteral("courte/min120305.js"))));
    ASSERT_TRUE(QFile::copy(SiteFolder + QStringLiteral("/maison/min120306.js"),
                            site.filePath(QStringLiteral("courte/min120306.js"))));
    LoopbackHttpServer other(site.path());

    const QString days = root() + QStringLiteral("jours");
    messages.messages.clear();
    EXPECT_TRUE(client.GetUserDataForward(days, other.hostAndPort(), QStringLiteral("courte"),
                                          client.GetTitleLine(), QDate(2012, 3, 5), QDate(2012, 3, 6)));
    EXPECT_EQ(client.WrittenFiles(), (QStringList{days + QStringLiteral("/courte_120305.csv"),
                                                  days + QStringLiteral("/courte_120306.csv")}));
    EXPECT_EQ(*readTextLines(days + QStringLiteral("/courte_120305.csv")),
              (QStringList{client.GetTitleLine(), QStringLiteral("05.03.12 12:05:00;1500;1560;5600;320")}));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().contains(u"05/03/2012 (1)"))
        << messages.messages.first().toStdString();
    EXPECT_FALSE(messages.messages.first().contains(u"06/03/2012"));

    // A model made by hand has no title line: the shape of most records is kept, under the
    // column letters.
    EXPECT_TRUE(client.GetUserDataForward(days, other.hostAndPort(), QStringLiteral("courte"), QString(),
                                          QDate(2012, 3, 5), QDate(2012, 3, 6)));
    EXPECT_EQ(client.WrittenFiles().size(), 4);
    const QStringList handMade = *readTextLines(days + QStringLiteral("/courte_120306.csv"));
    EXPECT_EQ(handMade.first(), u"Date;B;C;D;E");
    EXPECT_EQ(handMade.size(), 6); // the title and the five records of the day

    // A name with path characters writes nothing anywhere.
    EXPECT_FALSE(client.GetUserDataForward(days, other.hostAndPort(), QStringLiteral("../x"),
                                           client.GetTitleLine(), QDate(2012, 3, 5), QDate(2012, 3, 5)));
    EXPECT_TRUE(messages.messages.last().contains(u"refusé"));
    EXPECT_EQ(client.WrittenFiles().size(), 4);
}

// The mapping lines of an import model written by MakeImportFile, by title.
std::map<QString, QString> mappingOf(const NameValueLines& model)
{
    std::map<QString, QString> mapping;
    const QStringList lines = model.lines();
    for (qsizetype i = lines.indexOf(QStringLiteral(";Mappage")) + 1; i < lines.size(); ++i)
        mapping[lines[i].section(u'=', 0, 0)] = lines[i].section(u'=', 1);
    return mapping;
}

TEST_F(SolarlogClient, ImportModelsOfTwoInvertersWithTheSensorBoxLast)
{
    addSite(QStringLiteral("ferme"));
    ASSERT_TRUE(client.MakeImportFile(root()));
    ASSERT_EQ(client.WrittenModels(), (QStringList{root() + QStringLiteral("Import/ferme_1.imp"),
                                                   root() + QStringLiteral("Import/ferme_2.imp")}));
    const NameValueLines first = *NameValueLines::load(client.WrittenModels()[0]);
    const NameValueLines second = *NameValueLines::load(client.WrittenModels()[1]);
    const std::map<QString, QString> expectedFirst{
        {QStringLiteral("NB_MPP"), QStringLiteral("2")},
        {QStringLiteral("NB_PHASE"), QStringLiteral("1")},
        {QStringLiteral("Date (+ éventuellement  Heure)"), QStringLiteral("A")},
        {QStringLiteral("Heure"), QStringLiteral("-")},
        {QStringLiteral("DC1 Tension (V)"), QStringLiteral("F")},
        {QStringLiteral("DC1 Courant (A)"), QStringLiteral("+")},
        {QStringLiteral("DC1 Puissance (W)"), QStringLiteral("C")},
        {QStringLiteral("DC2 Tension (V)"), QStringLiteral("G")},
        {QStringLiteral("DC2 Courant (A)"), QStringLiteral("+")},
        {QStringLiteral("DC2 Puissance (W)"), QStringLiteral("D")},
        {QStringLiteral("DC Puissance Tot (W)"), QStringLiteral("+")},
        {QStringLiteral("AC Tension (V)"), QStringLiteral("-")},
        {QStringLiteral("AC Courant (A)"), QStringLiteral("-")},
        {QStringLiteral("AC Puissance (W)"), QStringLiteral("B")},
        {QStringLiteral("AC Energie Cumul (kWh)"), QStringLiteral("E")},
        {QStringLiteral("Temp Onduleur (°C)"), QStringLiteral("H")},
        {QStringLiteral("Irradiance (W/m²)"), QStringLiteral("Q")},
        {QStringLiteral("Temp Module (°C)"), QStringLiteral("R")},
        {QStringLiteral("Temp Ambiante (°C)"), QStringLiteral("S")},
        {QStringLiteral("Vitesse Vent (m/s)"), QStringLiteral("T")},
    };
    EXPECT_EQ(mappingOf(first), expectedFirst);
    const std::map<QString, QString> secondMapping = mappingOf(second);
    EXPECT_EQ(secondMapping.at(QStringLiteral("AC Puissance (W)")), u"I");
    EXPECT_EQ(secondMapping.at(QStringLiteral("DC3 Puissance (W)")), u"L");
    EXPECT_EQ(secondMapping.at(QStringLiteral("AC Energie Cumul (kWh)")), u"M");
    EXPECT_EQ(secondMapping.at(QStringLiteral("DC3 Tension (V)")), u"P");
    EXPECT_EQ(secondMapping.count(QStringLiteral("Temp Onduleur (°C)")), 0U);
    EXPECT_EQ(secondMapping.at(QStringLiteral("Irradiance (W/m²)")), u"Q");

    const QString days = root() + QStringLiteral("Solarlog/Import/ferme");
    EXPECT_EQ(first.value(QStringLiteral("DIR_DATA")), days);
    EXPECT_EQ(first.value(QStringLiteral("SL_DIR")), days);
    EXPECT_EQ(second.value(QStringLiteral("DATA_FILENAME")),
              root() + QStringLiteral("Solarlog/Data/ferme_2.cds"));
    EXPECT_EQ(first.value(QStringLiteral("DATA_NBONDULEUR")), u"2");
    EXPECT_EQ(first.value(QStringLiteral("DATA_ONDULEUR")), u"Solarlog");
    EXPECT_EQ(first.value(QStringLiteral("MODULE_PUISSANCE")), u"8");
    EXPECT_EQ(second.value(QStringLiteral("MODULE_PUISSANCE")), u"7");
    // 13 % of 1000 kWh/kWc for 8 kWc in June.
    EXPECT_EQ(first.value(QStringLiteral("PRODUCTION_06")), u"1040");
    EXPECT_EQ(first.value(QStringLiteral("SL_USER")), u"ferme");
    EXPECT_EQ(first.value(QStringLiteral("SL_URL")), server.hostAndPort());
    EXPECT_EQ(first.value(QStringLiteral("SL_MAPPING")), client.GetTitleLine());
    EXPECT_TRUE(QFileInfo(days).isDir());
}

TEST_F(SolarlogClient, ImportModelsWithTheSensorBoxFirst)
{
    addSite(QStringLiteral("capteur"));
    ASSERT_TRUE(client.MakeImportFile(root()));
    ASSERT_EQ(client.WrittenModels().size(), 2);
    // Date;Irradiance..Vent (B-E);Est: P_AC F, P_DC G, E_AC H, U_DC I;Ouest: P_AC J ... Temp P.
    const std::map<QString, QString> est = mappingOf(*NameValueLines::load(client.WrittenModels()[0]));
    EXPECT_EQ(est.at(QStringLiteral("Irradiance (W/m²)")), u"B");
    EXPECT_EQ(est.at(QStringLiteral("Vitesse Vent (m/s)")), u"E");
    EXPECT_EQ(est.at(QStringLiteral("AC Puissance (W)")), u"F");
    EXPECT_EQ(est.at(QStringLiteral("DC Puissance (W)")), u"G");
    EXPECT_EQ(est.at(QStringLiteral("AC Energie Cumul (kWh)")), u"H");
    EXPECT_EQ(est.at(QStringLiteral("DC Tension (V)")), u"I");
    const std::map<QString, QString> ouest = mappingOf(*NameValueLines::load(client.WrittenModels()[1]));
    EXPECT_EQ(ouest.at(QStringLiteral("AC Puissance (W)")), u"J");
    EXPECT_EQ(ouest.at(QStringLiteral("AC Energie Cumul (kWh)")), u"M");
    EXPECT_EQ(ouest.at(QStringLiteral("Temp Onduleur (°C)")), u"P");
    EXPECT_EQ(SolarlogFieldCount(client.GetTitleLine()), 16);
}

// Making the models again keeps what the user set in them: only their column mapping may
// change, after a question; a caller that must not overwrite keeps them as they are.
TEST_F(SolarlogClient, MakingTheModelsAgainKeepsTheUsersValues)
{
    addSite(QStringLiteral("maison"));
    ASSERT_TRUE(client.MakeImportFile(root()));
    const QString path = root() + QStringLiteral("Import/maison.imp");
    ASSERT_EQ(client.WrittenModels(), QStringList{path});
    NameValueLines model = *NameValueLines::load(path);
    model.setValue(QStringLiteral("LATITUDE"), QStringLiteral("45°45'30\""));
    model.setValue(QStringLiteral("ORIENTATION"), QStringLiteral("-15"));
    model.setValue(QStringLiteral("MODULE_DATA"), QStringLiteral("Poly250.mod"));
    model.setValue(QStringLiteral("LAST_FILE"),
                   root() + QStringLiteral("Solarlog/Import/maison/maison_120306.csv"));
    ASSERT_TRUE(model.save(path));
    const QStringList userModel = *readTextLines(path);

    // The same columns: nothing asked, nothing written.
    messages.messages.clear();
    ASSERT_TRUE(client.MakeImportFile(root()));
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(client.WrittenModels().isEmpty());
    EXPECT_EQ(client.KeptModels(), QStringList{path});
    EXPECT_EQ(*readTextLines(path), userModel);

    // Other columns: "no" keeps the model, "yes" puts back the installation's mapping only.
    model.setValue(QStringLiteral("AC Puissance (W)"), QStringLiteral("Z"));
    ASSERT_TRUE(model.save(path));
    const QStringList changed = *readTextLines(path);
    messages.answer = false;
    ASSERT_TRUE(client.MakeImportFile(root()));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().contains(u"correspondance des colonnes"));
    EXPECT_EQ(*readTextLines(path), changed);
    messages.answer = true;
    ASSERT_TRUE(client.MakeImportFile(root()));
    EXPECT_EQ(client.WrittenModels(), QStringList{path});
    EXPECT_EQ(*readTextLines(path), userModel);

    // Told and kept, whatever its columns.
    ASSERT_TRUE(model.save(path));
    messages.messages.clear();
    ASSERT_TRUE(client.MakeImportFile(root(), TdtmSolarlogInternet::ExistingModel::Keep));
    EXPECT_EQ(
        messages.messages,
        QStringList{
            QStringLiteral("Le modèle d'importation %1 existe déjà : il est conservé tel quel.").arg(path)});
    EXPECT_EQ(*readTextLines(path), changed);
}

TEST_F(SolarlogClient, BackwardDownloadStopsAtTheFirstMissingDay)
{
    addSite(QStringLiteral("maison"));
    client.GetUserData(root(), QDate(2012, 3, 9));
    EXPECT_EQ(client.WrittenFiles(), QStringList{root() + QStringLiteral("maison/maison_120308.csv")});
    EXPECT_EQ(server.requestedPaths().mid(1),
              (QStringList{QStringLiteral("/maison/min120309.js"), QStringLiteral("/maison/min120308.js"),
                           QStringLiteral("/maison/min120307.js")}));
}

} // namespace
