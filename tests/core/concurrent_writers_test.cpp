// Several writers of one table file: a save never replaces a file that another program saved
// since it was read, writers take turns through the lock beside the file (taken over from a
// process that died), and changes are made again on what the other program wrote.

#include "core/data_file_lock.h"
#include "core/data_table.h"
#include "core/table_error.h"
#include "core/table_file.h"
#include "core/table_reapply.h"
#include "core/user_feedback.h"

#include "table_test_support.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <thread>

namespace {

// Records each caption given to begin and whether end was called; advance always answers true, so
// it never cuts a wait short.
class RecordingProgress : public ProgressReporter {
public:
    void begin(const QString& caption, qint64) override { captions << caption; }
    bool advance(qint64) override { return true; }
    void end() override { ended = true; }
    QStringList captions;
    bool ended = false;
};

// Each test works in its own temporary folder, where the table file is always Site.cds.
class ConcurrentWriters : public testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // A data file of `count` measurements, one per hour of 2012-03-05 from 0:00, power = hour.
    QString writeMeasurements(int count)
    {
        TMyClientDataSet table;
        defineMeasurements(table);
        table.createDataSet();
        for (int hour = 0; hour < count; ++hour)
            appendMeasurement(table, dateOf(2012, 3, 5, hour), hour);
        const QString file = path(QStringLiteral("Site.cds"));
        // A fresh write gives the file generation 1, as the count of 2 after one further save in
        // the next test shows.
        table.saveToFile(file);
        return file;
    }

    // Opens `file` as a program does: loaded, writable.
    static void open(TMyClientDataSet& table, const QString& file)
    {
        // Afterwards SaveToFile() without a name writes back to file, and that save is checked
        // against the file's stamp as read here.
        table.LoadFromFile(true, file);
        table.setFileName(file);
    }

    static void setPowerOfRow(MemoryTable& table, int id, double power)
    {
        // ASSERT only leaves this helper; a missing row still marks the test failed.
        ASSERT_TRUE(table.locate(QStringLiteral("ID"), id));
        table.edit();
        table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(power);
        table.post();
    }

    // A separate table loaded from disk, so the result shows what is saved rather than what a
    // test's table holds.
    static std::vector<double> powersOnDisk(const QString& file)
    {
        TMyClientDataSet table;
        table.LoadFromFile(true, file);
        return columnValues(table, QStringLiteral("AC Puissance"));
    }

    QTemporaryDir m_folder;
};

TEST_F(ConcurrentWriters, SaveOverAFileAnotherProgramSavedIsRefusedAndLeavesItsRows)
{
    const QString file = writeMeasurements(3);
    TMyClientDataSet first;
    TMyClientDataSet second;
    open(first, file);
    open(second, file);
    appendMeasurement(first, dateOf(2012, 3, 6), 10.0);
    // This save moves the file past the generation that second read.
    first.SaveToFile();
    EXPECT_EQ(readTableFileStamp(file)->generation, 2); // written once, saved once

    setPowerOfRow(second, 1, 99.0);
    // second read generation 1 but the file is now at 2, so its save throws and the file keeps
    // first's rows; second's edit of row 1 never reaches disk.
    EXPECT_THROW(second.SaveToFile(), TableFileChangedError);
    EXPECT_EQ(powersOnDisk(file), (std::vector<double>{0.0, 1.0, 2.0, 10.0}));

    // The first program goes on saving over its own file.
    setPowerOfRow(first, 0, 5.0);
    // first's later saves still go through, since the file is the one it last wrote.
    EXPECT_NO_THROW(first.SaveToFile());
    EXPECT_EQ(powersOnDisk(file), (std::vector<double>{5.0, 1.0, 2.0, 10.0}));
    // Dropping second's pending edit keeps the table from writing it when destroyed.
    second.discardChanges();
}

TEST_F(ConcurrentWriters, FileOfAnEarlierVersionCountsAsGenerationZeroAndStaysReadable)
{
    const QString file = writeMeasurements(2);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    // Removing the generation and save_id rows leaves a file without a stamp, which reads as
    // generation 0 with an empty save id.
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM file_info WHERE key IN ('generation', 'save_id')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(readTableFileStamp(file), (TableFileStamp{0, QString()}));

    TMyClientDataSet table;
    open(table, file);
    setPowerOfRow(table, 0, 7.0);
    table.SaveToFile();
    // Saving such a file counts on from 0.
    EXPECT_EQ(readTableFileStamp(file)->generation, 1);
    EXPECT_EQ(powersOnDisk(file), (std::vector<double>{7.0, 1.0}));
}

TEST_F(ConcurrentWriters, SecondWriterWaitsWithProgressThenRefuses)
{
    const QString file = writeMeasurements(1);
    // held tells the main thread the lock is taken; release tells the holder thread to let it go.
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        const DataFileLock lock(file);
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    EXPECT_TRUE(QFileInfo::exists(DataFileLock::lockName(file)));

    RecordingProgress progress;
    try {
        // Waits up to 600 ms while reporting progress, then throws a TableError, since the holder
        // keeps the lock all that time.
        const DataFileLock lock(file, &progress, std::chrono::milliseconds(600));
        ADD_FAILURE() << "the lock of another writer was taken";
    }
    catch (const TableError& error) {
        EXPECT_EQ(error.message(), DataFileLock::busyMessage(file));
    }
    // One wait caption, and end is called although the wait failed.
    EXPECT_EQ(progress.captions, QStringList{DataFileLock::waitCaption(file)});
    EXPECT_TRUE(progress.ended);

    // A save of this thread waits for the writer too, and goes through once it is done.
    TMyClientDataSet table;
    open(table, file);
    setPowerOfRow(table, 0, 3.0);
    // The holder lets the lock go after about 300 ms; the save below waits for it and then writes.
    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        release.set_value();
    });
    EXPECT_NO_THROW(table.SaveToFile());
    finisher.join();
    holder.join();
    EXPECT_EQ(powersOnDisk(file), std::vector<double>{3.0});
    // The lock file is gone once both the holder and the save have released it.
    EXPECT_FALSE(QFileInfo::exists(DataFileLock::lockName(file)));
}

TEST_F(ConcurrentWriters, LockOfAProcessThatDiedIsTakenOver)
{
    const QString file = writeMeasurements(1);
    // The child exits at once and is reaped, so its pid belongs to no running process.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    QFile stale(DataFileLock::lockName(file));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // A lock file naming the dead child, with this machine's host name and ids, as a writer that
    // died would leave it.
    stale.write(QByteArray::number(child) + "\nhelionyx-cli\n" + QSysInfo::machineHostName().toUtf8() + '\n' +
                QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n');
    stale.close();

    // With no wait allowed, taking the lock succeeds only by taking over the stale one; the
    // temporary lock is released at the end of the statement, removing the file.
    EXPECT_NO_THROW(DataFileLock(file, nullptr, std::chrono::milliseconds(0)));
    EXPECT_FALSE(QFileInfo::exists(DataFileLock::lockName(file)));
}

TEST_F(ConcurrentWriters, ChangesAreMadeAgainOnWhatAnotherProgramSaved)
{
    const QString file = writeMeasurements(4);
    TMyClientDataSet mine;
    open(mine, file);
    setPowerOfRow(mine, 1, 11.0);
    ASSERT_TRUE(mine.locate(QStringLiteral("ID"), 3));
    mine.deleteRecord();
    appendMeasurement(mine, dateOf(2012, 3, 7), 70.0);
    // Three pending changes: row 1 edited, row 3 deleted, one row appended with number 4.
    const PendingChanges changes = pendingChanges(mine);
    ASSERT_EQ(changes.rows.size(), 3u);

    // The other program adds a day (its new row takes the number 4 too) and changes row 0.
    TMyClientDataSet other;
    open(other, file);
    appendMeasurement(other, dateOf(2012, 3, 6), 60.0);
    setPowerOfRow(other, 0, 50.0);
    other.SaveToFile();

    TMyClientDataSet merged;
    merged.LoadFromFile(true, file);
    // The other program changed row 0 and appended, rows none of mine touch, so there is no
    // conflict.
    EXPECT_EQ(countConflicts(merged, changes), 0u);
    reapplyChanges(merged, changes, true);
    EXPECT_EQ(columnValues(merged, QStringLiteral("AC Puissance")),
              (std::vector<double>{50.0, 11.0, 2.0, 60.0, 70.0}));
    // Row 3 is gone, the other's new row keeps 4, and mine's appended row becomes 5 since 4 is
    // taken: 50 and 60 come from the other program, 11 and 70 from mine.
    EXPECT_EQ(columnValues(merged, QStringLiteral("ID")), (std::vector<double>{0, 1, 2, 4, 5}));
    mine.discardChanges();
}

TEST_F(ConcurrentWriters, ConflictingChangeKeepsBothVersionsOrTheOtherProgramsOne)
{
    const QString file = writeMeasurements(3);
    TMyClientDataSet mine;
    open(mine, file);
    setPowerOfRow(mine, 1, 11.0);
    ASSERT_TRUE(mine.locate(QStringLiteral("ID"), 2));
    mine.deleteRecord();
    // The changes are captured, then the table drops them, so only the captured list carries them.
    const PendingChanges changes = pendingChanges(mine);
    mine.discardChanges();

    TMyClientDataSet other;
    open(other, file);
    setPowerOfRow(other, 1, 21.0);
    setPowerOfRow(other, 2, 22.0);
    other.SaveToFile();

    for (const bool keepBoth : {true, false}) {
        TMyClientDataSet merged;
        merged.LoadFromFile(true, file);
        // Two conflicts: row 1 edited by both, and row 2 deleted by mine but edited by the other.
        EXPECT_EQ(countConflicts(merged, changes), 2u);
        reapplyChanges(merged, changes, keepBoth);
        // Either way the other program's 21 and 22 stay and mine's deletion of row 2 is not made;
        // keeping both adds mine's version of row 1 as a new row with 11.
        const std::vector<double> expected =
            keepBoth ? std::vector<double>{0.0, 21.0, 22.0, 11.0} : std::vector<double>{0.0, 21.0, 22.0};
        EXPECT_EQ(columnValues(merged, QStringLiteral("AC Puissance")), expected)
            << "keep both: " << keepBoth;
    }
}

} // namespace
