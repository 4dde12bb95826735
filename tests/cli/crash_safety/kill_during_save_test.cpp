// helionyx-cli killed (SIGKILL) at many points while it saves: an import of one more daily log
// into an installation (data file, ".old" copy, import model and configuration) and an archive
// export. After every kill the files must be those of before or those of after, never a mix
// inside one file: the data file opens by the program's own load rule (falling back on ".bak")
// with exactly the rows of before or of after, the model and configuration are byte for byte
// old or new, and an archive is whole or absent; a piece of archive left behind is refused.
//
// The kill times are spread over the save: each kind is run once to the end to measure the time
// from the first file the save creates to the end of the program, and the loop kills at evenly
// spaced delays after that first file appears, up to a little beyond the measured time.

#include "core/data_table.h"
#include "core/installation_archive.h"
#include "core/table_error.h"
#include "message_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Files = std::map<QString, QByteArray>; // file name -> content, of one folder

constexpr int KillsPerKind = 100;
constexpr double KillSpan = 1.2; // kill delays reach this multiple of the measured save time

struct ChildRun {
    bool killed = false;
    int exitCode = -1;                          // when not killed
    std::optional<Clock::duration> toFirstFile; // from the start to the first file created
    Clock::duration toFirstFileToEnd{};         // from that file to the end of the program
};

// What shows that a save has begun in the watched folder: a new name in it, or (for a file
// written unnamed and named only once complete) a file of the child open in it.
enum class SaveSign { NewName, OpenFile };

QStringList entryNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Whether process `pid` has a file open in `folder`, an unnamed one ("#123 (deleted)") included.
bool hasFileOpenIn(pid_t pid, const QString& folder)
{
    namespace fs = std::filesystem;
    const std::string prefix = QDir(folder).canonicalPath().toStdString() + '/';
    std::error_code error;
    for (const fs::directory_entry& descriptor :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(descriptor.path(), error);
        if (!error && target.native().starts_with(prefix))
            return true;
    }
    return false;
}

Files readFolder(const QString& folder)
{
    Files files;
    for (const QString& name : entryNames(folder)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files[name] = file.readAll();
    }
    return files;
}

// Makes `folder` hold exactly `files`.
void restoreFolder(const QString& folder, const Files& files)
{
    for (const QString& name : entryNames(folder))
        QFile::remove(QDir(folder).filePath(name));
    for (const auto& [name, bytes] : files) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            << name.toStdString();
    }
}

// Starts helionyx-cli with `arguments`, its data root `home`, its error output into
// `errorFile`; its process id, or 0 when it could not be started.
pid_t spawnCli(const QStringList& arguments, const QString& home, const QString& errorFile)
{
    std::vector<std::string> texts{HELIONYX_CLI};
    for (const QString& argument : arguments)
        texts.push_back(argument.toStdString());
    std::vector<std::string> environment{"HELIONYX_HOME=" + home.toStdString()};
    for (char** variable = environ; *variable; ++variable) {
        if (std::string_view(*variable).rfind("HELIONYX_HOME=", 0) != 0)
            environment.emplace_back(*variable);
    }
    const auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> result;
        for (std::string& s : strings)
            result.push_back(s.data());
        result.push_back(nullptr);
        return result;
    };
    std::vector<char*> argv = pointers(texts);
    std::vector<char*> envp = pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, QFile::encodeName(errorFile).constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "helionyx-cli could not be started";
        return 0;
    }
    return pid;
}

// Waits for the end of the child `pid`, killed after a minute; its exit code, -1 when killed.
int waitForExit(pid_t pid)
{
    const Clock::time_point start = Clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() - start > std::chrono::seconds(60)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "helionyx-cli ran over a minute";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs helionyx-cli with `arguments`, its data root `home`, its error output into `errorFile`.
// Once the names in `watched` change (the save has created its first file), the child is
// killed after `killDelay`; without a delay it runs to its end.
ChildRun runCli(const QStringList& arguments, const QString& home, const QString& watched, SaveSign sign,
                std::optional<Clock::duration> killDelay, const QString& errorFile)
{
    const QStringList namesBefore = entryNames(watched);
    ChildRun run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawnCli(arguments, home, errorFile);
    if (pid == 0)
        return run;
    std::optional<Clock::time_point> firstFile;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        const Clock::time_point now = Clock::now();
        if (!firstFile &&
            (sign == SaveSign::NewName ? entryNames(watched) != namesBefore : hasFileOpenIn(pid, watched)))
            firstFile = now;
        const bool due = firstFile && killDelay && now - *firstFile >= *killDelay;
        if (due || now - start > std::chrono::seconds(60)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.killed = true;
            if (!due)
                ADD_FAILURE() << "helionyx-cli ran over a minute";
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    const Clock::time_point end = Clock::now();
    if (!run.killed)
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (firstFile) {
        run.toFirstFile = *firstFile - start;
        run.toFirstFileToEnd = end - *firstFile;
    }
    return run;
}

QString errorText(const QString& errorFile)
{
    QFile file(errorFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every value of every row of the data file `path`, loaded as the program loads it.
std::vector<QVariant> tableValues(const QString& path)
{
    MessageRecorder messages;
    TMyClientDataSet table(&messages);
    table.LoadFromFile(true, path);
    std::vector<QVariant> values;
    const int columns = static_cast<int>(table.structure().size());
    for (const std::uint32_t row : table.rows()) {
        for (int c = 0; c < columns; ++c)
            values.push_back(table.column(c).value(row));
    }
    return values;
}

// Which of `before` and `after` the content `now` is, for the outcome counts; a failure when
// it is neither.
const char* whichState(const std::optional<QByteArray>& now, const std::optional<QByteArray>& before,
                       const std::optional<QByteArray>& after, const QString& what)
{
    if (now == after)
        return "après";
    if (now == before)
        return "avant";
    ADD_FAILURE() << what.toStdString() << " holds neither its former nor its new content ("
                  << (now ? now->size() : -1) << " bytes)";
    return "abîmé";
}

std::optional<QByteArray> fileIn(const Files& files, const QString& name)
{
    const auto found = files.find(name);
    return found == files.end() ? std::nullopt : std::optional<QByteArray>(found->second);
}

// The kill delay of kill `index` out of `count`, spread over `span`.
Clock::duration killDelay(int index, int count, Clock::duration span)
{
    return std::chrono::duration_cast<Clock::duration>(span * KillSpan * (index + 0.5) / count);
}

// A demonstration installation of 31 days, its cache of maxima and one more daily log to
// import, made once for every test.
class KillDuringSave : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_root = new QTemporaryDir;
        const QString home = s_root->filePath(QStringLiteral("home"));
        const QString longer = s_root->filePath(QStringLiteral("longer"));
        const QString latest = s_root->filePath(QStringLiteral("latest"));
        const QString errors = s_root->filePath(QStringLiteral("setup.err"));
        for (const auto& [root, days] : {std::pair{home, 31}, std::pair{longer, 32}, std::pair{latest, 33}}) {
            const ChildRun demo =
                runCli({QStringLiteral("demo"), root, QStringLiteral("--days"), QString::number(days)}, root,
                       s_root->path(), SaveSign::NewName, std::nullopt, errors);
            ASSERT_EQ(demo.exitCode, 0) << errorText(errors).toStdString();
        }
        const QString newLog = QStringLiteral("/Import/Demo/2023-02-01.csv");
        ASSERT_TRUE(QFile::copy(longer + newLog, home + newLog));
        const ChildRun info = runCli({QStringLiteral("info"), dataFile()}, home, s_root->path(),
                                     SaveSign::NewName, std::nullopt, errors);
        ASSERT_EQ(info.exitCode, 0) << errorText(errors).toStdString();
        ASSERT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("/Demo.max")));
        // As the desktop program leaves it once the cache is up to date: the import's
        // configuration save then changes the first line back.
        Files data = readFolder(dataFolder());
        QByteArray& conf = data[QStringLiteral("Demo.conf")];
        ASSERT_TRUE(conf.startsWith("Data_UpToDate=FALSE"));
        conf.replace(0, 19, "Data_UpToDate=TRUE");
        s_pristineData = new Files(data);
        restoreFolder(dataFolder(), data);
    }

    static void TearDownTestSuite()
    {
        delete s_pristineData;
        delete s_root;
    }

    static QString home() { return s_root->filePath(QStringLiteral("home")); }
    static QString dataFolder() { return home() + QStringLiteral("/Data"); }
    static QString dataFile() { return dataFolder() + QStringLiteral("/Demo.cds"); }
    static QString errorFile() { return s_root->filePath(QStringLiteral("run.err")); }

    static inline QTemporaryDir* s_root = nullptr;
    static inline Files* s_pristineData = nullptr;
};

// An import in append mode of one more day: the data file is saved with its ".bak" and ".old"
// copies, then the import model and the installation's configuration are written.
TEST_F(KillDuringSave, ImportLeavesEveryFileOldOrNew)
{
    const QString importFolder = home() + QStringLiteral("/Import");
    const QString modelName = QStringLiteral("Demo.imp");
    const Files pristineImport = readFolder(importFolder);
    const QStringList arguments{QStringLiteral("import"), importFolder + QLatin1Char('/') + modelName,
                                QStringLiteral("--yes")};
    const auto restore = [&] {
        restoreFolder(dataFolder(), *s_pristineData);
        restoreFolder(importFolder, pristineImport);
    };

    restore();
    const std::vector<QVariant> rowsBefore = tableValues(dataFile());
    restore();
    const ChildRun full =
        runCli(arguments, home(), dataFolder(), SaveSign::NewName, std::nullopt, errorFile());
    ASSERT_EQ(full.exitCode, 0) << errorText(errorFile()).toStdString();
    ASSERT_TRUE(full.toFirstFile);
    const Files dataAfter = readFolder(dataFolder());
    const Files importAfter = readFolder(importFolder);
    const std::vector<QVariant> rowsAfter = tableValues(dataFile());
    ASSERT_GT(rowsAfter.size(), rowsBefore.size());
    for (const QString& name : {QStringLiteral("Demo.conf"), QStringLiteral("Demo.max")})
        ASSERT_TRUE(dataAfter.contains(name)) << name.toStdString();
    ASSERT_NE(dataAfter.at(QStringLiteral("Demo.conf")), s_pristineData->at(QStringLiteral("Demo.conf")));
    ASSERT_NE(importAfter.at(modelName), pristineImport.at(modelName));

    // The longest save seen so far: the machine may be busier during the loop than at first.
    Clock::duration saveTime = full.toFirstFileToEnd;
    std::map<std::string, int> outcomes;
    for (int i = 0; i < KillsPerKind; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        restore();
        runCli(arguments, home(), dataFolder(), SaveSign::NewName, killDelay(i, KillsPerKind, saveTime),
               errorFile());
        const Files data = readFolder(dataFolder());
        const Files import = readFolder(importFolder);
        std::string outcome =
            std::string("modèle ") + whichState(fileIn(import, modelName), fileIn(pristineImport, modelName),
                                                fileIn(importAfter, modelName), modelName);
        for (const QString& name : {QStringLiteral("Demo.conf"), QStringLiteral("Demo.max")})
            whichState(fileIn(data, name), fileIn(*s_pristineData, name), fileIn(dataAfter, name), name);
        const std::optional<QByteArray> old = fileIn(data, QStringLiteral("Demo.old"));
        EXPECT_TRUE(!old || *old == s_pristineData->at(QStringLiteral("Demo.cds")))
            << "the .old copy is not the former data file";
        if (!data.contains(QStringLiteral("Demo.cds")))
            outcome += ", données par .bak";
        for (const auto& [name, bytes] : data) {
            if (!dataAfter.contains(name))
                outcome += ", reste " + name.toStdString();
        }
        try {
            const std::vector<QVariant> rows = tableValues(dataFile());
            EXPECT_TRUE(rows == rowsBefore || rows == rowsAfter)
                << "the data file holds " << rows.size()
                << " values, neither the rows of before nor of after";
            outcome += rows == rowsAfter ? ", données après" : ", données avant";
        }
        catch (const TableError& e) {
            ADD_FAILURE() << "the data file does not open: " << e.message().toStdString();
        }
        ++outcomes[outcome];
        // The next import ends with the rows of after and clears what the killed one left.
        const ChildRun again =
            runCli(arguments, home(), dataFolder(), SaveSign::NewName, std::nullopt, errorFile());
        EXPECT_EQ(again.exitCode, 0) << errorText(errorFile()).toStdString();
        saveTime = std::max(saveTime, again.toFirstFileToEnd);
        EXPECT_TRUE(tableValues(dataFile()) == rowsAfter) << "the import after the kill lost or doubled rows";
        for (const QString& name : entryNames(dataFolder()))
            EXPECT_TRUE(dataAfter.contains(name)) << name.toStdString() << " is left after the next import";
    }
    for (const auto& [outcome, count] : outcomes)
        std::cout << count << " x " << outcome << '\n';
    // The first kills, right after the save began, fell before the data file was replaced; how
    // many fell later depends on the machine's load, so the counts above are only shown.
    EXPECT_TRUE(std::any_of(outcomes.begin(), outcomes.end(), [](const auto& entry) {
        return entry.first.find("données avant") != std::string::npos;
    }));
}

// The rows of the data file `path` without their number, in date order: what two imports that
// took turns in either order leave alike.
std::vector<std::vector<QVariant>> rowsByDate(const QString& path)
{
    MessageRecorder messages;
    TMyClientDataSet table(&messages);
    table.LoadFromFile(true, path);
    std::vector<std::vector<QVariant>> rows;
    for (const std::uint32_t row : table.rows()) {
        std::vector<QVariant> values = table.rowValues(row);
        values.erase(values.begin());
        rows.push_back(std::move(values));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.front().toDouble() < b.front().toDouble();
    });
    return rows;
}

// A second import model of the installation, by hand: the logs of the folder "Import/Second",
// none imported yet, read whatever their date (a model of type "other").
QString writeSecondModel(const QString& home)
{
    const QString folder = home + QStringLiteral("/Import/Second");
    QFile demo(home + QStringLiteral("/Import/Demo.imp"));
    if (!demo.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 gives every byte back as it was, whatever the model's encoding.
    QString text = QString::fromLatin1(demo.readAll());
    text.replace(QRegularExpression(QStringLiteral("DIR_DATA=[^\\r\\n]*")),
                 QStringLiteral("DIR_DATA=") + folder);
    text.replace(QRegularExpression(QStringLiteral("LAST_FILE=[^\\r\\n]*")), QStringLiteral("LAST_FILE="));
    text.replace(QRegularExpression(QStringLiteral("DATA_ONDULEUR=[^\\r\\n]*")),
                 QStringLiteral("DATA_ONDULEUR=Autre"));
    const QByteArray model = text.toLatin1();
    QFile second(home + QStringLiteral("/Import/Second.imp"));
    if (!second.open(QIODevice::WriteOnly) || second.write(model) != model.size())
        return {};
    return second.fileName();
}

// Two imports into one data file started at once: the nightly one of the demonstration model
// (its folder holds the log of 2023-02-02) and one by hand of the log of 2023-02-01. They take
// turns, and the rows of both logs are in the data file, whichever went first.
TEST_F(KillDuringSave, TwoImportsStartedTogetherBothReachTheDataFile)
{
    const QString importFolder = home() + QStringLiteral("/Import");
    const Files pristineImport = readFolder(importFolder);
    const QStringList first{QStringLiteral("import"), importFolder + QStringLiteral("/Demo.imp"),
                            QStringLiteral("--yes")};
    const QStringList other{QStringLiteral("import"), importFolder + QStringLiteral("/Second.imp"),
                            QStringLiteral("--yes")};
    const QString demoLogs = importFolder + QStringLiteral("/Demo/");
    const QString secondLogs = importFolder + QStringLiteral("/Second/");
    const QString day1 = QStringLiteral("2023-02-01.csv");
    const QString day2 = QStringLiteral("2023-02-02.csv");
    // The logs of the two folders, or with `demoOnly` those of the other tests.
    const auto placeLogs = [&](bool demoOnly) {
        QDir(secondLogs).removeRecursively();
        QFile::remove(demoLogs + day1);
        QFile::remove(demoLogs + day2);
        const QString from = demoOnly ? demoLogs : secondLogs;
        ASSERT_TRUE(QDir().mkpath(from));
        ASSERT_TRUE(QFile::copy(s_root->filePath(QStringLiteral("longer/Import/Demo/")) + day1, from + day1));
        if (!demoOnly) {
            ASSERT_TRUE(
                QFile::copy(s_root->filePath(QStringLiteral("latest/Import/Demo/")) + day2, demoLogs + day2));
        }
    };
    const auto restore = [&] {
        restoreFolder(dataFolder(), *s_pristineData);
        restoreFolder(importFolder, pristineImport);
        placeLogs(false);
        ASSERT_FALSE(writeSecondModel(home()).isEmpty());
    };

    restore();
    std::vector<std::size_t> rowCounts{rowsByDate(dataFile()).size()};
    for (const QStringList& arguments : {first, other}) {
        ASSERT_EQ(waitForExit(spawnCli(arguments, home(), errorFile())), 0)
            << errorText(errorFile()).toStdString();
        rowCounts.push_back(rowsByDate(dataFile()).size());
    }
    const auto both = rowsByDate(dataFile());
    ASSERT_TRUE(rowCounts[0] < rowCounts[1] && rowCounts[1] < rowCounts[2]) << "each import adds its day";

    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        restore();
        const QString otherErrors = s_root->filePath(QStringLiteral("other.err"));
        const pid_t a = spawnCli(run % 2 == 0 ? first : other, home(), errorFile());
        const pid_t b = spawnCli(run % 2 == 0 ? other : first, home(), otherErrors);
        EXPECT_EQ(waitForExit(a), 0) << errorText(errorFile()).toStdString();
        EXPECT_EQ(waitForExit(b), 0) << errorText(otherErrors).toStdString();
        EXPECT_TRUE(rowsByDate(dataFile()) == both) << "rows of one of the imports are missing";
        EXPECT_FALSE(QFileInfo::exists(dataFile() + QStringLiteral(".lock")));
    }
    restoreFolder(importFolder, pristineImport);
    placeLogs(true);
}

// An import killed while a second one waits for its turn: the second takes over the lock the
// dead one left and ends with every row, whatever the moment of the kill.
TEST_F(KillDuringSave, ImportKilledWhileASecondWaitsLetsTheSecondFinish)
{
    const QString importFolder = home() + QStringLiteral("/Import");
    const Files pristineImport = readFolder(importFolder);
    const QStringList arguments{QStringLiteral("import"), importFolder + QStringLiteral("/Demo.imp"),
                                QStringLiteral("--yes")};
    const QString lock = dataFile() + QStringLiteral(".lock");
    const QString waitingErrors = s_root->filePath(QStringLiteral("waiting.err"));
    const auto restore = [&] {
        restoreFolder(dataFolder(), *s_pristineData);
        restoreFolder(importFolder, pristineImport);
    };
    restore();
    const ChildRun full =
        runCli(arguments, home(), dataFolder(), SaveSign::NewName, std::nullopt, errorFile());
    ASSERT_EQ(full.exitCode, 0) << errorText(errorFile()).toStdString();
    const Files dataAfter = readFolder(dataFolder());
    const std::vector<QVariant> rowsAfter = tableValues(dataFile());
    const Clock::duration importTime = full.toFirstFileToEnd;

    constexpr int Kills = 40;
    int waited = 0;
    for (int i = 0; i < Kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        restore();
        const pid_t killed = spawnCli(arguments, home(), errorFile());
        const Clock::time_point start = Clock::now();
        while (!QFileInfo::exists(lock) && waitpid(killed, nullptr, WNOHANG) == 0 &&
               Clock::now() - start < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        const bool holding = QFileInfo::exists(lock);
        const pid_t waiting = spawnCli(arguments, home(), waitingErrors);
        std::this_thread::sleep_for(killDelay(i, Kills, importTime));
        kill(killed, SIGKILL);
        waitpid(killed, nullptr, 0);
        waited += holding ? 1 : 0;
        EXPECT_EQ(waitForExit(waiting), 0) << errorText(waitingErrors).toStdString();
        EXPECT_TRUE(tableValues(dataFile()) == rowsAfter) << "the waiting import lost or doubled rows";
        for (const QString& name : entryNames(dataFolder()))
            EXPECT_TRUE(dataAfter.contains(name))
                << name.toStdString() << " is left after the waiting import";
    }
    // Most kills fell while the first import held the lock and the second waited for it.
    EXPECT_GT(waited, Kills / 2);
}

// An archive export over a former archive (every second kill) or into an empty folder.
TEST_F(KillDuringSave, ArchiveExportLeavesAWholeArchiveOrNone)
{
    restoreFolder(dataFolder(), *s_pristineData);
    const QString exportFolder = s_root->filePath(QStringLiteral("export"));
    const QString scratch = s_root->filePath(QStringLiteral("unpacked"));
    const QString archiveName = QStringLiteral("Demo.hnx");
    const QString archive = exportFolder + QLatin1Char('/') + archiveName;
    ASSERT_TRUE(QDir().mkpath(exportFolder));
    ASSERT_TRUE(WriteInstallationArchive(archive, {dataFile(), dataFolder() + QStringLiteral("/Demo.conf")}));
    const Files former = readFolder(exportFolder);
    const QStringList arguments{QStringLiteral("archive"), QStringLiteral("export"), dataFile(), archive};

    Clock::duration saveTime{};
    for (int run = 0; run < 3; ++run) {
        restoreFolder(exportFolder, {});
        const ChildRun full =
            runCli(arguments, home(), exportFolder, SaveSign::OpenFile, std::nullopt, errorFile());
        ASSERT_EQ(full.exitCode, 0) << errorText(errorFile()).toStdString();
        ASSERT_TRUE(full.toFirstFile);
        saveTime = std::max(saveTime, full.toFirstFileToEnd);
    }
    const Files written = readFolder(exportFolder);
    ASSERT_EQ(written.size(), 1u);
    ASSERT_NE(written.at(archiveName), former.at(archiveName));

    std::map<std::string, int> outcomes;
    for (int i = 0; i < KillsPerKind; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        const Files& start = i % 2 == 0 ? former : Files{};
        restoreFolder(exportFolder, start);
        runCli(arguments, home(), exportFolder, SaveSign::OpenFile, killDelay(i, KillsPerKind, saveTime),
               errorFile());
        const Files left = readFolder(exportFolder);
        const std::optional<QByteArray> now = fileIn(left, archiveName);
        ++outcomes[now ? whichState(now, fileIn(start, archiveName), fileIn(written, archiveName),
                                    archiveName)
                       : "absente"];
        EXPECT_TRUE(now || start.empty()) << "the former archive is gone";
        // Anything else left behind is a piece of an archive: it is refused unless it is whole.
        for (const auto& [name, bytes] : left) {
            if (name == archiveName)
                continue;
            ++outcomes["reste " + std::to_string(bytes.size() == written.at(archiveName).size())];
            ArchiveError error;
            const auto opened = UnpackInstallationArchive(exportFolder + QLatin1Char('/') + name, scratch,
                                                          home() + QStringLiteral("/Module"), &error);
            EXPECT_TRUE(opened ? bytes == written.at(archiveName) : !error.message.isEmpty())
                << name.toStdString() << " (" << bytes.size()
                << " bytes) is a part of an archive and was unpacked";
            QDir(scratch).removeRecursively();
        }
    }
    for (const auto& [outcome, count] : outcomes)
        std::cout << count << " x " << outcome << '\n';
    // The first kills, right after the archive was opened, fell before it was complete.
    EXPECT_GT(outcomes["absente"] + outcomes["avant"], 0);
}

} // namespace
