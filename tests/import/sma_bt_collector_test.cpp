// The run of the collector of SMA Bluetooth plants with a stand-in script, its export range,
// its failures, and the plant password kept in the keychain.

#include "import/sma_bt_collector.h"
#include "import_support.h"
#include "memory_secret_store.h"

#include <QFile>
#include <QSignalSpy>

#include <cstring>

namespace {

// A fixed "today" keeps every expected date stable: the five-minute default start is two months
// back (2012-04-20) and the daily default start is two years back (2010-06-20).
const QDate Today(2012, 6, 20);

QString collector()
{
    return fixturePath(QStringLiteral("sma_bt/collector.sh"));
}

// Settings that run the stand-in script in `aMode` with the export folder under `aBench`.
TImportSettings standIn(const ImportBench& aBench, const QString& aMode, const QStringList& aMore = {})
{
    TImportSettings settings;
    settings.SunnyExProgram = collector();
    // The mode comes first so the script knows how to behave; %EXPORT% and %FROM% are placeholders
    // that the collector replaces before the script starts, as %KIND% is replaced below.
    settings.SunnyExArguments =
        QStringList{aMode, QStringLiteral("%EXPORT%"), QStringLiteral("%FROM%")} + aMore;
    settings.SunnyExExportDir = aBench.path(QStringLiteral("export"));
    return settings;
}

// The date is read from the last imported file name: eight digits for five-minute records, six for
// daily ones. An empty or unusable name gives the default start for the record kind.
TEST(SmaBtCollector, ExportRangeStartsAtTheLastImportedFile)
{
    struct Case {
        const char* lastFile;
        bool fiveMinutes;
        QDate expected;
    };
    // For example, "Maison-201203.csv" with daily records gives 2012-03-01. A five-minute start
    // after that month file also falls back to the first of the month rather than to the default.
    const Case cases[] = {
        {"/logs/Maison-20120305.csv", true, QDate(2012, 3, 5)},
        {"", true, QDate(2012, 4, 20)},
        {"/logs/Maison-201203.csv", false, QDate(2012, 3, 1)},
        {"", false, QDate(2010, 6, 20)},
        // Daily records after a five-minute file start on the first of its month, and the reverse.
        {"/logs/SB3000-20120305.csv", false, QDate(2012, 3, 1)},
        {"/logs/SB3000-201203.csv", true, QDate(2012, 3, 1)},
        // Too short, not a date, a two-digit year, a day after today or long before: the default range.
        {"1203.csv", true, QDate(2012, 4, 20)},
        {"/logs/Maison-2012AB05.csv", true, QDate(2012, 4, 20)},
        {"/logs/SB3000-120305.csv", false, QDate(2010, 6, 20)},
        {"/logs/SB3000-120305.csv", true, QDate(2012, 4, 20)},
        {"/logs/Maison-20991231.csv", true, QDate(2012, 4, 20)},
        {"/logs/Maison-209912.csv", false, QDate(2010, 6, 20)},
        {"/logs/Maison-18990305.csv", true, QDate(2012, 4, 20)},
    };
    // The file name is streamed so that a failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(SmaBtExportStart(QString::fromUtf8(c.lastFile), c.fiveMinutes, Today), c.expected)
            << c.lastFile;
}

// The download start follows the file's modification time. Without the flag it is clamped to two
// months before now. With the flag a year-old time is kept, and a missing file falls back to two
// years back.
TEST(SmaBtCollector, DownloadCountStartsAtTheLastFileChangeAtMostTwoMonthsBack)
{
    ImportBench bench;
    const QDateTime now(Today, QTime(12, 0));
    const QString last = bench.path(QStringLiteral("Maison-20120305.csv"));
    writeTextLines(last, {QStringLiteral("x")});
    QFile file(last);
    // Qt changes a file's time only through an open handle, so the file is opened before
    // setFileTime is called.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(now.addDays(-10), QFileDevice::FileModificationTime));
    EXPECT_EQ(DaysUntil(SmaBtDownloadStart(last, false, now), now), 10);
    ASSERT_TRUE(file.setFileTime(now.addYears(-1), QFileDevice::FileModificationTime));
    EXPECT_EQ(SmaBtDownloadStart(last, false, now), now.addMonths(-2));
    EXPECT_EQ(SmaBtDownloadStart(last, true, now), now.addYears(-1));
    EXPECT_EQ(SmaBtDownloadStart(bench.path(QStringLiteral("absent.csv")), true, now), now.addYears(-2));
    EXPECT_EQ(SmaBtDownloadStart(QString(), false, now), now.addMonths(-2));
}

// With no custom arguments, the program is SunnyExplorer.exe under SunnyExDir and the default
// argument list is used. The export dir passes through verbatim, %TO% included, and the range runs
// from the given start to today.
TEST(SmaBtCollector, DefaultArgumentsWithTheirValues)
{
    TImportSettings settings;
    settings.SunnyExDir = QStringLiteral("/opt/collecteur");
    settings.SunnyExPlant = QStringLiteral("/plants/Ma maison.sxp");
    settings.SunnyExExportDir = QStringLiteral("/exports/%TO%");
    EXPECT_EQ(SmaBtProgram(settings), QStringLiteral("/opt/collecteur/SunnyExplorer.exe"));
    EXPECT_EQ(SmaBtArguments(settings, QStringLiteral("1234"), QDate(2012, 3, 5), Today, false),
              QStringList({"/plants/Ma maison.sxp", "-userlevel", "user", "-password", "1234", "-exportdir",
                           "/exports/%TO%", "-exportrange", "20120305-20120620", "-export", "energydaily"}));
    // A custom list replaces the defaults entirely; %KIND% becomes energy5min when five-minute
    // records are requested and energydaily otherwise.
    settings.SunnyExArguments = QStringList{QStringLiteral("--kind=%KIND%")};
    EXPECT_EQ(SmaBtArguments(settings, QString(), Today, Today, true), QStringList{"--kind=energy5min"});
}

// What the user is asked to let run: the program and its arguments, the password masked.
TEST(SmaBtCollector, CommandLineShowsWhatRunsWithoutThePassword)
{
    TImportSettings settings;
    settings.SunnyExProgram = QStringLiteral("/opt/collecteur/SunnyExplorer.exe");
    settings.SunnyExPlant = QStringLiteral("/plants/Ma maison.sxp");
    settings.SunnyExExportDir = QStringLiteral("/exports");
    settings.LastFile = QStringLiteral("/exports/SB3000-20120305.csv");
    EXPECT_EQ(SmaBtCommandLine(settings, true, Today),
              QStringLiteral("/opt/collecteur/SunnyExplorer.exe \"/plants/Ma maison.sxp\" -userlevel user "
                             "-password ******** -exportdir /exports -exportrange 20120305-20120620 "
                             "-export energy5min"));
}

// The write mode makes the script create one file per day from the %FROM% date (2012-03-05 from
// LastFile) and print its progress.
TEST(SmaBtCollector, RunWritesFilesAndCountsTheChanges)
{
    ImportBench bench;
    TImportSettings settings = standIn(bench, QStringLiteral("write"));
    settings.LastFile = QStringLiteral("/logs/Maison-20120305.csv");
    TSmaBtCollector run;
    QSignalSpy changes(&run, &TSmaBtCollector::CountChanged);
    QSignalSpy lines(&run, &TSmaBtCollector::OutputLine);

    ASSERT_TRUE(run.ImportSMA_BTData(settings, QStringLiteral("1234"), true, Today))
        << run.ErrorText().toStdString();
    EXPECT_EQ(QDir(settings.SunnyExExportDir).entryList(QDir::Files),
              QStringList({"Maison-20120305.csv", "Maison-20120306.csv", "Maison-20120307.csv"}));
    // CountChanged fires once per counted change, so the number of signals equals CountChange()
    // and the last signal carries the total.
    EXPECT_GE(run.CountChange(), 1); // the system may report several changes at once
    ASSERT_EQ(changes.size(), run.CountChange());
    EXPECT_EQ(changes.last().first().toInt(), run.CountChange());
    // Each line the program prints reaches OutputLine in order, from the first export line to the
    // completion line.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.first().first().toString(), QStringLiteral("Export 20120305"));
    EXPECT_EQ(lines.last().first().toString(), QStringLiteral("Export completed"));
}

// The plant path carries quoting, command substitution and backticks that would each create the
// marker file if a shell parsed the command line.
TEST(SmaBtCollector, ArgumentsReachTheProgramAsTheyAreWithoutAShell)
{
    ImportBench bench;
    const QString marker = bench.path(QStringLiteral("injected"));
    TImportSettings settings = standIn(bench, QStringLiteral("arguments"),
                                       {QStringLiteral("%PLANT%"), QStringLiteral("%PASSWORD%")});
    settings.SunnyExPlant = QStringLiteral("/plants/a b\"; touch %1 $(touch %1) `touch %1`").arg(marker);
    TSmaBtCollector run;
    QSignalSpy lines(&run, &TSmaBtCollector::OutputLine);
    ASSERT_TRUE(run.ImportSMA_BTData(settings, QStringLiteral("p w;d"), true, Today))
        << run.ErrorText().toStdString();
    // The script echoes the plant and the password unchanged, then prints a third line; the silent
    // case below shows that a run without a completion line fails.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].first().toString(), settings.SunnyExPlant);
    EXPECT_EQ(lines[1].first().toString(), QStringLiteral("p w;d"));
    EXPECT_FALSE(QFile::exists(marker));
}

// Each case checks one failure path: an unknown program, an empty program, a non-zero exit code,
// no completion line, too much output, and a timeout. Every failure must also leave the collector
// not running.
TEST(SmaBtCollector, FailuresAreToldInFrench)
{
    ImportBench bench;
    struct Case {
        const char* mode;
        const char* program;
        const char* message;
    };
    const Case cases[] = {
        {"write", "/nulle/part/collecteur",
         "Le programme de récupération « /nulle/part/collecteur » est introuvable"},
        {"write", "", "Aucun programme de récupération n'est indiqué."},
        {"fail", nullptr, "s'est terminé avec le code d'erreur 3."},
        {"silent", nullptr, "n'a pas annoncé la fin de l'export (« completed »)."},
        {"flood", nullptr, "a écrit plus de 1 Mio de texte"},
        {"hang", nullptr, "n'a pas fini en 1 s ; il a été arrêté."},
    };
    for (const Case& c : cases) {
        TImportSettings settings = standIn(bench, QString::fromUtf8(c.mode));
        if (c.program != nullptr)
            settings.SunnyExProgram = QString::fromUtf8(c.program);
        // Only the hang case gets a one-second timeout, which keeps the other cases from waiting
        // on it.
        settings.SunnyExTimeOut = std::strcmp(c.mode, "hang") == 0 ? 1 : 60;
        TSmaBtCollector run;
        EXPECT_FALSE(run.ImportSMA_BTData(settings, QString(), true, Today)) << c.mode;
        EXPECT_TRUE(run.ErrorText().contains(QString::fromUtf8(c.message))) << run.ErrorText().toStdString();
        EXPECT_FALSE(run.Running());
    }
}

TEST(SmaBtCollector, StopEndsTheProgram)
{
    ImportBench bench;
    TImportSettings settings = standIn(bench, QStringLiteral("hang"));
    TSmaBtCollector run;
    // Stop is called from inside the run, on the first output line, while ImportSMA_BTData is
    // still blocked in the hanging script.
    const QMetaObject::Connection stop =
        QObject::connect(&run, &TSmaBtCollector::OutputLine, &run, [&run] { run.Stop(); });
    EXPECT_FALSE(run.ImportSMA_BTData(settings, QString(), true, Today));
    EXPECT_EQ(run.ErrorText(), QStringLiteral("La récupération des données a été arrêtée."));
    // The connection is dropped first; otherwise the write run's own output would stop it as well.
    QObject::disconnect(stop);
    // A second run after the stop works.
    EXPECT_TRUE(run.ImportSMA_BTData(standIn(bench, QStringLiteral("write")), QString(), true, Today));
}

// A model that still holds the plant password in the clear.
QString clearPasswordModel(ImportBench& bench)
{
    // The case file is copied, the empty plant entry is filled in and the stored 0000 password
    // becomes 4321, giving a password that loading must move out.
    const QString file = bench.copyCase(QStringLiteral("sma_bt"));
    QStringList lines = *readTextLines(file);
    lines.replaceInStrings(QStringLiteral("SUNNYEX_PLANT="),
                           QStringLiteral("SUNNYEX_PLANT=/plants/maison.sxp"));
    lines.replaceInStrings(QStringLiteral("SUNNYEX_PASSWORD=0000"), QStringLiteral("SUNNYEX_PASSWORD=4321"));
    writeTextLines(file, lines);
    return file;
}

// With a working keychain, loading stores the password under a key derived from the plant path and
// strips the entry from the saved file and the model. No message is shown.
TEST(SmaBtPassword, MovesFromTheModelToTheKeychainOnLoad)
{
    ImportBench bench;
    const QString file = clearPasswordModel(bench);
    MemorySecretStore secrets;
    bench.model.SetSecretStore(&secrets);
    bench.model.LoadMapping(file);

    const QString key = SmaBtPasswordKey(QStringLiteral("/plants/maison.sxp"));
    EXPECT_EQ(secrets.secrets.value(key), QStringLiteral("4321"));
    EXPECT_FALSE(readTextLines(file)->join(u'\n').contains(QStringLiteral("SUNNYEX_PASSWORD")));
    EXPECT_FALSE(bench.model.ModelLines().contains(QStringLiteral("SUNNYEX_PASSWORD")));
    QString error;
    EXPECT_EQ(SmaBtPassword(bench.model.Settings(), secrets, error), QStringLiteral("4321"));
    EXPECT_TRUE(bench.messages.messages.isEmpty());
    // Nothing kept for another plant: the factory password.
    TImportSettings other;
    other.SunnyExPlant = QStringLiteral("/plants/autre.sxp");
    EXPECT_EQ(SmaBtPassword(other, secrets, error), SunnyExplorerFactoryPassword);
}

// The unmodified case is loaded with the keychain unavailable, yet nothing is written and no
// message is raised. The factory password is dropped from the model without ever being stored.
TEST(SmaBtPassword, TheFactoryPasswordIsLeftOutWithoutTouchingTheKeychain)
{
    ImportBench bench;
    const QString file = bench.copyCase(QStringLiteral("sma_bt"));
    const QStringList before = *readTextLines(file);
    MemorySecretStore secrets;
    secrets.available = false;
    bench.model.SetSecretStore(&secrets);
    bench.model.LoadMapping(file);
    EXPECT_TRUE(bench.messages.messages.isEmpty());
    EXPECT_EQ(*readTextLines(file), before);
    EXPECT_FALSE(bench.model.ModelLines().contains(QStringLiteral("SUNNYEX_PASSWORD")));
    // Making the keychain available afterwards shows that nothing was stored, since the lookup
    // still yields the factory password.
    secrets.available = true;
    QString error;
    EXPECT_EQ(SmaBtPassword(bench.model.Settings(), secrets, error), SunnyExplorerFactoryPassword);
}

// While the keychain refuses the password, it stays in both the model and the file so it is not
// lost. The user gets exactly one warning, and SmaBtPassword reads the value from the model.
TEST(SmaBtPassword, StaysInTheModelWhileTheKeychainCannotTakeIt)
{
    ImportBench bench;
    const QString file = clearPasswordModel(bench);
    MemorySecretStore secrets;
    secrets.available = false;
    bench.model.SetSecretStore(&secrets);
    bench.model.LoadMapping(file);

    EXPECT_EQ(bench.model.ModelLines().value(QStringLiteral("SUNNYEX_PASSWORD")), QStringLiteral("4321"));
    EXPECT_TRUE(readTextLines(file)->contains(QStringLiteral("SUNNYEX_PASSWORD=4321")));
    ASSERT_EQ(bench.messages.messages.size(), 1);
    EXPECT_TRUE(bench.messages.messages.first().startsWith(QStringLiteral("Trousseau indisponible.")));
    QString error;
    EXPECT_EQ(SmaBtPassword(bench.model.Settings(), secrets, error), QStringLiteral("4321"));
}

TEST(SmaBtCollector, CommandSettingsRoundTripThroughTheModel)
{
    ImportBench bench;
    const QString file = bench.copyCase(QStringLiteral("sma_bt"));
    bench.model.LoadMapping(file);
    TImportSettings& settings = bench.model.Settings();
    settings.SunnyExProgram = QStringLiteral("/opt/collecteur/run");
    // An empty argument in the middle and one containing a space test that the saved list keeps
    // its positions and does not split on blanks.
    settings.SunnyExArguments = {QStringLiteral("%PLANT%"), QString(), QStringLiteral("a=b c")};
    settings.SunnyExTimeOut = 90;
    bench.model.SetFileName(file);
    ASSERT_TRUE(bench.model.SaveMapping());

    // A fresh bench loads the saved file, so the values can only come from the file and not from
    // the first model's memory.
    ImportBench other;
    other.model.LoadMapping(file);
    EXPECT_EQ(other.model.Settings().SunnyExProgram, settings.SunnyExProgram);
    EXPECT_EQ(other.model.Settings().SunnyExArguments, settings.SunnyExArguments);
    EXPECT_EQ(other.model.Settings().SunnyExTimeOut, 90);
}

} // namespace
