// helionyx-cli and layout detection: the proposal with its reasons, the model written for a
// folder and imported by "import", and the refusals that write nothing.

#include "cli_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary home holding the two daily logs, and the model and data paths
// lie in that home, so the model file exists only if a command in that test wrote it.
class DetectCli : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Two days of a web interface's five-minute logs: a lifetime counter in kWh.
        writeLog(QStringLiteral("logs/2012-03-05.csv"),
                 "Date;Upv;Ipv;Pac;E-Total;Temp\r\n"
                 "05.03.2012 08:00:00;0;0;0;1000,000;5,5\r\n"
                 "05.03.2012 12:00:00;320,0;8,10;2500;1008,250;30,0\r\n"
                 "05.03.2012 17:00:00;300,0;0,40;100;1012,500;12,0\r\n");
        // The second day opens at 1012,500, the value the first day closed on, so the counter
        // keeps rising across both files with no reset, which is what the expected "cumulative
        // counter" reason describes.
        writeLog(QStringLiteral("logs/2012-03-06.csv"),
                 "Date;Upv;Ipv;Pac;E-Total;Temp\r\n"
                 "06.03.2012 08:10:00;0;0;0;1012,500;4,0\r\n"
                 "06.03.2012 13:00:00;330,0;7,00;2250;1017,000;28,0\r\n"
                 "06.03.2012 17:30:00;0;0;0;1020,125;9,0\r\n");
    }
    // Parent folders are created first so that nested names such as "logs/…" or "notes/lettre.txt"
    // can be written; a failed open stops only this helper, through the ASSERT in a void function.
    void writeLog(const QString& name, const QByteArray& text)
    {
        QDir(home.path()).mkpath(QFileInfo(home.filePath(name)).path());
        QFile file(home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Runs detection on the given folder with --write and --data, in the home folder, so the model
    // goes to toit.imp and its import target is toit.cds.
    CliRun write(const QString& folder) const
    {
        return runCli({QStringLiteral("import"), QStringLiteral("--detect"), folder,
                       QStringLiteral("--write"), model(), QStringLiteral("--data"), dataFile()},
                      home.path());
    }
    QString model() const { return home.filePath(QStringLiteral("toit.imp")); }
    QString dataFile() const { return home.filePath(QStringLiteral("toit.cds")); }

    QTemporaryDir home;
};

TEST_F(DetectCli, PrintsTheProposalWithItsReasons)
{
    // Without --write, detection only prints its proposal, here as JSON.
    const CliRun run = runCli({QStringLiteral("import"), QStringLiteral("--detect"),
                               home.filePath(QStringLiteral("logs")), QStringLiteral("--json")},
                              home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject proposal = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(proposal[QStringLiteral("date")].toString(), QStringLiteral("DD.MM.YYYY hh:mm:ss"));
    QStringList reasons;
    // The "raison" of every decision is collected and joined, so the counter reason may come from
    // any decision in the list.
    for (const QJsonValue& decision : proposal[QStringLiteral("decisions")].toArray())
        reasons.append(decision[QStringLiteral("raison")].toString());
    EXPECT_TRUE(reasons.join(u'\n').contains(
        QStringLiteral("compteur cumulé : valeurs croissantes, remise à zéro jamais observée")))
        << reasons.join(u'\n').toStdString();
    // A proposal that is only printed must leave no model behind.
    EXPECT_FALSE(QFileInfo::exists(model()));
}

TEST_F(DetectCli, AWrittenModelImportsItsFolderAndIsNeverReplaced)
{
    const CliRun written = write(home.filePath(QStringLiteral("logs")));
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    const CliRun imported = runCli({QStringLiteral("import"), model()}, home.path());
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // The counter's rise on each day: 1012,5 - 1000 and 1020,125 - 1012,5.
    const CliRun table = runCli({QStringLiteral("table"), dataFile(), QStringLiteral("--columns"),
                                 QStringLiteral("AC Energie Cumul")},
                                home.path());
    EXPECT_TRUE(table.out.contains(QStringLiteral("\n12.5\n"))) << table.out.toStdString();
    // endsWith makes 7.625 the last row, so the days come out in date order with 6 March after 5
    // March.
    EXPECT_TRUE(table.out.endsWith(QStringLiteral("\n7.625\n"))) << table.out.toStdString();

    QFile before(model());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // The bytes are read before the second write so the comparison below shows that the refused
    // write left the model unchanged.
    const QByteArray kept = before.readAll();
    const CliRun again = write(home.filePath(QStringLiteral("logs")));
    // Exit code 1 is a refusal, distinct from the usage error with code 2 tested below.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("existe déjà, il n'est pas remplacé")))
        << again.err.toStdString();
    QFile after(model());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), kept);
}

TEST_F(DetectCli, AFolderWithoutLogsIsRefusedAndNothingIsWritten)
{
    // The folder holds only a text letter with no date or value columns, so detection finds no
    // layout.
    writeLog(QStringLiteral("notes/lettre.txt"), "Bonjour,\r\nvoici les photos du toit.\r\n");
    const CliRun run = write(home.filePath(QStringLiteral("notes")));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Aucune disposition de relevé reconnue\n")))
        << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(model()));
    // With no folder after --detect, the command fails on usage with exit code 2 before any
    // detection runs.
    const CliRun usage = runCli({QStringLiteral("import"), QStringLiteral("--detect")}, home.path());
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.startsWith(u"Utilisation"));
}

} // namespace
