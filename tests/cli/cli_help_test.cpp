// "helionyx-cli COMMAND --help": the lines of the general help that describe that command.

#include "cli_run.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs once for each subcommand name given below.
class CommandHelp : public testing::TestWithParam<const char*> {};

// Both runs use the same empty home; the command's help must begin with its own line ("  NAME ")
// and appear word for word inside the general help, so it is an excerpt of it and not a separate
// text.
TEST_P(CommandHelp, PrintsTheCommandsPartOfTheGeneralHelp)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString name = QString::fromUtf8(GetParam());
    const CliRun general = runCli({QStringLiteral("--help")}, home.path());
    ASSERT_EQ(general.exitCode, 0);

    const CliRun help = runCli({name, QStringLiteral("--help")}, home.path());
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("  %1 ").arg(name))) << help.out.toStdString();
    EXPECT_TRUE(general.out.contains(help.out)) << help.out.toStdString();
}

// Test names may not contain '-', so the generator turns "decode-date" into "decode_date".
INSTANTIATE_TEST_SUITE_P(EverySubcommand, CommandHelp,
                         testing::Values("decode-date", "sun", "module", "table", "info", "theory", "demo",
                                         "import", "energy", "performance", "distribution", "fit", "archive",
                                         "folders", "pvgis", "solarlog"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Asked after other arguments, the help still wins and nothing is done.
TEST(CommandHelp, WinsOverTheOtherArguments)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The demo is given a target folder before --help; that folder still not existing afterwards
    // shows the demo never ran.
    const CliRun help =
        runCli({QStringLiteral("demo"), home.filePath(QStringLiteral("demo")), QStringLiteral("--help")},
               home.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("  demo ")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("demo"))));
}

} // namespace
