// The command line reaches the web services through the proxy set in the desktop program's
// settings file, as the desktop program does.

#include "cli_run.h"
#include "loopback_http_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A proxy on 127.0.0.1 that answers in place of the services it is asked for: PVGIS from its
// recorded answers, the Solarlog portal from the local site.
LoopbackAnswer serviceAnswer(const LoopbackRequest& request)
{
    const QUrl url(QString::fromLatin1(request.target()));
    // The PVGIS case below passes a URL ending in "/api/", so its requests take this branch; any
    // other path is served from the local Solarlog site.
    if (url.path().startsWith(QStringLiteral("/api/")))
        return pvgisRecordedAnswer(request);
    LoopbackRequest local = request;
    local.line.replace(request.target(), url.path(QUrl::FullyEncoded).toLatin1());
    return LoopbackHttpServer::siteAnswer(QDir(QStringLiteral(HELIONYX_SOLARLOG_SITE)), local);
}

// Each test gets a loopback proxy and an empty home folder; the program is run with that home,
// where writeSettings puts the settings file.
class ProxyCli : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    void writeSettings(const QString& port) const
    {
        QFile settings(home.filePath(QStringLiteral("Helionyx.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        // The port is written as given text, so a test can also write one that is not a number;
        // the host is the loopback proxy.
        settings.write("[FormProxy]\nNom=127.0.0.1\nAdresse=keep-alive\nPort=" + port.toLatin1() + "\n");
    }

    LoopbackHttpServer proxy{serviceAnswer};
    QTemporaryDir home;
};

TEST_F(ProxyCli, EveryServiceIsReachedThroughTheConfiguredProxy)
{
    // Settings are written before the first run so that both cases below go through this proxy.
    writeSettings(QString::number(proxy.port()));
    const struct {
        QStringList arguments;
        QByteArray requestLine; // start of the first request the proxy relays
    } cases[] = {
        {{QStringLiteral("pvgis"), QStringLiteral("--lat"), QStringLiteral("45.76"), QStringLiteral("--lon"),
          QStringLiteral("-4.84"), QStringLiteral("--peak"), QStringLiteral("3"), QStringLiteral("--tilt"),
          QStringLiteral("30"), QStringLiteral("--orientation"), QStringLiteral("0"), QStringLiteral("--url"),
          QStringLiteral("http://pvgis.example/api/")},
         "GET http://pvgis.example/api/PVcalc?"},
        {{QStringLiteral("solarlog"), QStringLiteral("config"), QStringLiteral("portal.example"),
          QStringLiteral("ferme")},
         "GET http://portal.example/ferme/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // The proxy's request log grows across cases, so the count before the run is the index at
        // which this run's first request will sit.
        const qsizetype before = proxy.requests().size();
        const CliRun run = runCli(c.arguments, home.path());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Asserted rather than expected, since the next line indexes that request.
        ASSERT_GT(proxy.requests().size(), before);
        const LoopbackRequest& first = proxy.requests()[before];
        EXPECT_TRUE(first.line.startsWith(c.requestLine)) << first.line.toStdString();
        EXPECT_EQ(first.headerValue("Proxy-Connection"), "keep-alive");
    }
}

TEST_F(ProxyCli, AProxyThatCannotBeUsedStopsBeforeAnyRequest)
{
    // "huit" is not a port number, so the run must stop on the settings alone.
    writeSettings(QStringLiteral("huit"));
    const CliRun run = runCli({QStringLiteral("solarlog"), QStringLiteral("list"), QStringLiteral("fr"),
                               QStringLiteral("--url"), QStringLiteral("http://portal.example")},
                              home.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("Le port du proxy « huit » n'est pas un nombre entre 1 et 65535.\n"));
    // No request reached the proxy, so the refusal comes before anything is sent through it.
    EXPECT_TRUE(proxy.requests().isEmpty());
}

} // namespace
