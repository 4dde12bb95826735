// helionyx-cli pvgis run as a user runs it, against a loopback server answering as PVGIS does.

#include "cli_run.h"
#include "loopback_http_server.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Arguments of one run at latitude 45.76, longitude -4.84, peak 3, tilt 30 and orientation 0, sent
// to the given url; callers append further options to the returned list.
QStringList lyonArguments(const QString& url)
{
    return {QStringLiteral("pvgis"),
            QStringLiteral("--lat"),
            QStringLiteral("45.76"),
            QStringLiteral("--lon"),
            QStringLiteral("-4.84"),
            QStringLiteral("--peak"),
            QStringLiteral("3"),
            QStringLiteral("--tilt"),
            QStringLiteral("30"),
            QStringLiteral("--orientation"),
            QStringLiteral("0"),
            QStringLiteral("--url"),
            url};
}

} // namespace

TEST(PVGisCli, PrintsTheRecordedMonthsThenAnswersFromTheCache)
{
    LoopbackHttpServer server(pvgisRecordedAnswer);
    QTemporaryDir home;
    const CliRun run = runCli(lyonArguments(server.url()), home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A header line and one line per month make 13; the trailing empty line is skipped.
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], QStringLiteral("mois;production_kwh;temperature_c"));
    EXPECT_EQ(lines[1], QStringLiteral("1;127;3.1"));
    EXPECT_EQ(lines[3], QStringLiteral("3;261;8.6"));
    EXPECT_EQ(lines[12], QStringLiteral("12;109;4"));
    // West-positive 4.84 on the command line is the service's east-positive 4.84.
    ASSERT_EQ(server.requests().size(), 2);
    // The longitude actually sent is read from the query of the first request.
    const QUrlQuery query(QUrl(QString::fromLatin1(server.requests()[0].target())).query());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("lon")), QStringLiteral("4.84"));

    // The same run with --json in the same home folder; since no further request is made (checked
    // below), the answer comes from what the first run kept there.
    const CliRun again = runCli(lyonArguments(server.url()) << QStringLiteral("--json"), home.path());
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_TRUE(
        again.out.startsWith(QStringLiteral(R"([{"mois":1,"production_kwh":127,"temperature_c":3.1},)")))
        << again.out.toStdString();
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(PVGisCli, ServiceRefusalIsPrintedAndFails)
{
    // Every request is refused with status 400 and a JSON body whose message field is what the
    // program must print.
    LoopbackHttpServer server([](const LoopbackRequest&) {
        return LoopbackAnswer(
            400, R"({"message":"Location over the sea. Please, check your input.","status":400})");
    });
    QTemporaryDir home;
    const CliRun run = runCli(lyonArguments(server.url()), home.path());
    EXPECT_EQ(run.exitCode, 1);
    // On refusal nothing goes to standard output; the service's message goes to standard error
    // after a French prefix.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err,
              QStringLiteral("Le service PVGIS refuse la demande : Location over the sea. Please, check your "
                             "input.\n"));
}
