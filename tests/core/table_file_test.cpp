// Table files: exact round trips of every column kind, names and values that SQL must not
// interpret, and damaged or foreign files.

#include "core/data_table.h"
#include "core/memory_table.h"
#include "core/table_error.h"
#include "core/table_file.h"

#include "table_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <sys/resource.h>

namespace {

// Every kind, with names that hold blanks, accents, quotes and SQL.
std::vector<FieldDef> allKinds()
{
    return {
        {QStringLiteral("ID"), FieldKind::AutoInc, 0},
        {QStringLiteral("Date"), FieldKind::DateTime, 0},
        {QStringLiteral("AC Puissance simulé"), FieldKind::Float, 0},
        {QStringLiteral("Région"), FieldKind::Integer, 0},
        {QStringLiteral("Evènement"), FieldKind::String, 12},
        {QStringLiteral("Actif"), FieldKind::Boolean, 0},
        {QStringLiteral("Note \"x\"; DROP TABLE data; --"), FieldKind::Memo, 0},
        {QStringLiteral("[Pays]"), FieldKind::String, 2},
    };
}

struct Row {
    QVariantList values;
};

std::vector<Row> sampleRows()
{
    const double tiny = std::numeric_limits<double>::denorm_min();
    return {
        {{0, dateOf(2012, 3, 5, 14, 35), 1.0 / 3.0, std::numeric_limits<std::int32_t>::min(),
          QStringLiteral("l'été"), true, QStringLiteral("a'); DELETE FROM data; --"), QStringLiteral("fr")}},
        {{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}},
        {{7, -693593.5, tiny, std::numeric_limits<std::int32_t>::max(), QString(), false,
          QString(5000, QChar(0x20AC)), QStringLiteral("\"")}},
        {{2, 0.0, std::numeric_limits<double>::max(), 0, QStringLiteral("0123456789AB"), QVariant(),
          QStringLiteral("ligne\r\nsuivante\u0001"), QVariant()}},
        {{3, 41000.999988425923, -1e-300, -1, QStringLiteral(" "), true, QString(), QStringLiteral("de")}},
    };
}

void fill(MemoryTable& table, const std::vector<FieldDef>& fields, const std::vector<Row>& rows)
{
    table.fieldDefs() = fields;
    table.createDataSet();
    for (int i = 0; i < table.fieldCount(); ++i)
        table.field(i).setReadOnly(false);
    for (const Row& row : rows) {
        table.append();
        for (int i = 0; i < table.fieldCount(); ++i)
            table.field(i).setValue(row.values[i]);
        table.post();
    }
}

// Compares value by value; doubles bit for bit.
// Sets the power of the row being edited or inserted, and posts it.
void postPower(MemoryTable& table, double power)
{
    table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(power);
    table.post();
}

void expectSameRows(MemoryTable& table, const std::vector<Row>& rows)
{
    ASSERT_EQ(table.recordCount(), rows.size());
    table.first();
    for (const Row& row : rows) {
        for (int i = 0; i < table.fieldCount(); ++i) {
            const QVariant actual = table.field(i).value();
            const QVariant& wanted = row.values[i];
            SCOPED_TRACE(table.field(i).fieldName().toStdString());
            EXPECT_EQ(actual.isNull(), wanted.isNull());
            if (wanted.isNull())
                continue;
            if (actual.typeId() == QMetaType::Double)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.toDouble()),
                          std::bit_cast<std::uint64_t>(wanted.toDouble()));
            else
                EXPECT_EQ(actual, wanted);
        }
        table.next();
    }
}

class TableFileTest : public testing::Test {
protected:
    QString path(const char* name = "t.cds") const { return folder.filePath(QString::fromLatin1(name)); }
    // Damages the saved file "t.cds" by the statements `sql`, then expects its reading to fail
    // with a message holding `expected`.
    void expectRefusedOnceDamaged(const char* sql, const QString& expected) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        MemoryTable damaged;
        try {
            damaged.loadFromFile(path());
            ADD_FAILURE() << "the damaged table was read";
        }
        catch (const TableError& error) {
            EXPECT_TRUE(error.message().contains(expected)) << error.message().toStdString();
        }
    }
    QTemporaryDir folder;
};

TEST_F(TableFileTest, EveryKindRoundTripsExactly)
{
    MemoryTable written;
    fill(written, allKinds(), sampleRows());
    written.saveToFile(path());
    EXPECT_FALSE(written.contentChanged());

    MemoryTable read;
    read.loadFromFile(path());
    EXPECT_EQ(read.fieldDefs(), allKinds());
    std::vector<Row> expected = sampleRows();
    expected[3].values[4] = QStringLiteral("0123456789AB"); // exactly the size: kept whole
    expectSameRows(read, expected);
    EXPECT_FALSE(read.contentChanged());
}

TEST_F(TableFileTest, RowsKeepInsertionOrderAfterInsertsAndDeletes)
{
    MemoryTable table;
    defineMeasurements(table);
    table.createDataSet();
    for (int i = 0; i < 5; ++i)
        appendMeasurement(table, dateOf(2012, 1, 5 - i), i);
    table.setRecNo(3);
    table.insert();
    table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(2.5);
    table.post();
    table.first();
    table.deleteRecord();
    table.addIndex(QStringLiteral("IXDate"), QStringLiteral("Date"));
    table.setIndexName(QStringLiteral("IXDate"));
    table.saveToFile(path());

    MemoryTable read;
    read.loadFromFile(path());
    EXPECT_EQ(columnValues(read, QStringLiteral("AC Puissance")), (std::vector<double>{1, 2.5, 2, 3, 4}));
    EXPECT_TRUE(read.indexDefs().empty());
}

TEST_F(TableFileTest, AnyToolReadsTheRowsUnderTheirNames)
{
    MemoryTable table;
    fill(table, allKinds(), sampleRows());
    table.saveToFile(path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT \"Evènement\", \"AC Puissance simulé\" FROM data ORDER BY rowid",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "l'été");
    EXPECT_EQ(sqlite3_column_double(statement, 1), 1.0 / 3.0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(TableFileTest, DamagedEmptyAndForeignFilesAreUnreadable)
{
    MemoryTable table;
    defineMeasurements(table);
    table.createDataSet();
    for (int i = 0; i < 20000; ++i)
        appendMeasurement(table, dateOf(2012, 1, 1) + i / 288.0, i * 0.5);
    table.saveToFile(path("good.cds"));
    QFile good(path("good.cds"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();

    const auto writeBytes = [&](const char* name, const QByteArray& content) {
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return path(name);
    };
    QByteArray scrambled = bytes;
    for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 8192; ++i)
        scrambled[i] = static_cast<char>(i * 37);
    QByteArray badHeader = bytes;
    badHeader[100] = '\x7f';
    badHeader[101] = '\x7f';

    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path("foreign.cds")).constData(), &db);
    sqlite3_exec(db, "CREATE TABLE data (x REAL); INSERT INTO data VALUES (1.5);", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    const QStringList unreadable{
        path("missing.cds"),
        writeBytes("empty.cds", {}),
        writeBytes("text.cds", "Date;AC Puissance\r\n01/01/2012;5\r\n"),
        writeBytes("truncated.cds", bytes.left(bytes.size() / 2)),
        writeBytes("header.cds", bytes.left(1024)),
        writeBytes("scrambled.cds", scrambled),
        writeBytes("pagecount.cds", badHeader),
        path("foreign.cds"),
    };
    for (const QString& file : unreadable) {
        MemoryTable victim;
        try {
            victim.loadFromFile(file);
            ADD_FAILURE() << "read: " << file.toStdString();
        }
        catch (const TableError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Le fichier")))
                << error.message().toStdString();
        }
        EXPECT_FALSE(victim.active());
    }
}

// A file that announces more rows than it can hold is refused before memory is taken for them:
// a few kilobytes must not make the reader allocate gigabytes.
TEST_F(TableFileTest, RowCountsBeyondTheFileAreRefusedBeforeAllocating)
{
    const std::vector<std::pair<const char*, const char*>> cases{
        {"count only", "UPDATE file_info SET value = 4000000000 WHERE key = 'row_count'"},
        {"count and last row number", "UPDATE file_info SET value = 3000000000 WHERE key = 'row_count';"
                                      "UPDATE data SET rowid = 3000000000 WHERE rowid = 2"},
    };
    for (const auto& [name, sql] : cases) {
        SCOPED_TRACE(name);
        MemoryTable table;
        defineMeasurements(table);
        table.createDataSet();
        appendMeasurement(table, dateOf(2012, 1, 1), 1);
        appendMeasurement(table, dateOf(2012, 1, 2), 2);
        table.saveToFile(path());
        expectRefusedOnceDamaged(sql, QStringLiteral("nombre de lignes incorrect"));
    }
}

// A write that fails midway (file size limit reached, as on a full disk) raises an error and
// leaves the former file whole and no temporary file behind.
TEST_F(TableFileTest, WriteFailingMidwayKeepsTheFormerFile)
{
    MemoryTable table;
    defineMeasurements(table);
    table.createDataSet();
    appendMeasurement(table, dateOf(2012, 1, 1), 1);
    table.saveToFile(path());
    for (int i = 0; i < 50000; ++i)
        appendMeasurement(table, dateOf(2012, 1, 1) + i / 288.0, i);

    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    EXPECT_THROW(table.saveToFile(path()), TableError);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(table.contentChanged());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("t.cds")});
    MemoryTable read;
    read.loadFromFile(path());
    EXPECT_EQ(read.recordCount(), 1U);
}

// Large tables are read in blocks at once; every row must land in its place, and a missing
// row anywhere makes the file unreadable.
TEST_F(TableFileTest, LargeTablesReadInBlocksKeepEveryRow)
{
    constexpr int Rows = 140'003; // whole batches of rows and a few rows over
    TMyClientDataSet table;
    defineMeasurements(table);
    table.createDataSet();
    for (int i = 0; i < Rows; ++i) {
        table.append();
        table.fieldByName(QStringLiteral("Date")).setAsDateTime(dateOf(2012, 1, 1) + i / 288.0);
        if (i % 1000 != 999)
            table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(i * 0.25);
        table.post();
    }
    // The save tells how far it has come, in increasing counts, up to every row.
    std::vector<std::size_t> told;
    table.setSaveProgress([&](std::size_t written, std::size_t total) {
        EXPECT_EQ(total, static_cast<std::size_t>(Rows));
        told.push_back(written);
    });
    table.saveToFile(path());
    ASSERT_GE(told.size(), 10u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_LT(told.front(), told.back());
    EXPECT_EQ(told.back(), static_cast<std::size_t>(Rows));

    MemoryTable read;
    read.loadFromFile(path());
    ASSERT_EQ(read.recordCount(), static_cast<std::size_t>(Rows));
    const TableColumn& ids = read.column(0);
    const TableColumn& power = read.column(2);
    int wrong = 0;
    for (const std::uint32_t row : read.rows()) {
        const bool expectNull = row % 1000 == 999;
        if (ids.isNull(row) || ids.integerAt(row) != static_cast<std::int32_t>(row))
            ++wrong;
        if (power.isNull(row) != expectNull || (!expectNull && power.doubleAt(row) != row * 0.25))
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);

    expectRefusedOnceDamaged("DELETE FROM data WHERE rowid = 100000", QStringLiteral("ligne 100000 absente"));
}

// A part of a file: the columns named, whatever their case, in the file's order, from a row on;
// names the file does not hold are passed over. Only a part is marked as such.
TEST_F(TableFileTest, PartsHoldTheNamedColumnsFromARowOn)
{
    MemoryTable table;
    fill(table, allKinds(), sampleRows());
    table.saveToFile(path());
    struct Case {
        QStringList columns;
        std::size_t firstRow;
        std::vector<int> fields; // positions in allKinds
        std::size_t rowFrom;     // first of sampleRows expected
    };
    const std::vector<Case> cases{
        {{QStringLiteral("région"), QStringLiteral("DATE")}, 0, {1, 3}, 0},
        {{}, 3, {0, 1, 2, 3, 4, 5, 6, 7}, 3},
        {{QStringLiteral("Evènement"), QStringLiteral("Absente")}, 2, {4}, 2},
        {{QStringLiteral("Date")}, 9, {1}, 5},
    };
    for (const Case& part : cases) {
        SCOPED_TRACE(part.columns.join(u',').toStdString() + " from " + std::to_string(part.firstRow));
        MemoryTable read;
        read.loadFromFile(path(), {part.columns, part.firstRow});
        ASSERT_TRUE(read.partial());
        EXPECT_EQ(read.fileStructure().size(), allKinds().size());
        ASSERT_EQ(read.structure().size(), part.fields.size());
        std::vector<Row> expected;
        for (std::size_t r = part.rowFrom; r < sampleRows().size(); ++r) {
            Row row;
            for (const int field : part.fields)
                row.values.append(sampleRows()[r].values[field]);
            expected.push_back(row);
        }
        for (std::size_t i = 0; i < part.fields.size(); ++i)
            EXPECT_EQ(read.structure()[i].name, allKinds()[static_cast<std::size_t>(part.fields[i])].name);
        expectSameRows(read, expected);
    }
    QStringList every;
    for (const FieldDef& field : allKinds())
        every << field.name;
    for (const TablePart& whole : {TablePart{}, TablePart{every, 0}}) {
        MemoryTable read;
        read.loadFromFile(path(), whole);
        EXPECT_FALSE(read.partial());
        expectSameRows(read, sampleRows());
    }
}

// A table read in part can never be written back: its file would lose the rest.
TEST_F(TableFileTest, APartialTableIsNeitherChangedNorSaved)
{
    MemoryTable table;
    fill(table, allKinds(), sampleRows());
    table.saveToFile(path());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();

    TMyClientDataSet part;
    part.LoadFromFile(true, path(), {{QStringLiteral("Date")}, 0});
    part.setFileName(path());
    ASSERT_TRUE(part.partial());
    EXPECT_THROW(part.saveToFile(path()), TableError);
    EXPECT_THROW(part.saveToFile(path("copie.cds")), TableError);
    EXPECT_FALSE(QFile::exists(path("copie.cds")));
    part.streamSaveTo(path("flux.cds"), 5);
    EXPECT_FALSE(part.streamingSave());
    EXPECT_THROW(part.edit(), TableError);
    EXPECT_THROW(part.append(), TableError);
    EXPECT_THROW(part.deleteRecord(), TableError);
    EXPECT_THROW(part.emptyDataSet(), TableError);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    file.close();
    // Closing a table whose file is gone writes it again, unless it holds only a part.
    ASSERT_TRUE(QFile::remove(path()));
    part.close();
    EXPECT_FALSE(QFile::exists(path()));
}

// Which visible rows of a column are null, in order.
std::vector<bool> nullRows(MemoryTable& table, const QString& name)
{
    std::vector<bool> nulls;
    for (table.first(); !table.eof(); table.next())
        nulls.push_back(table.fieldByName(name).isNull());
    return nulls;
}

// A table written behind its filling: whatever the changes between the hand-overs, the file
// holds the rows of the table as a plain save would, and the stream carries on only while
// rows are merely appended at the end.
TEST_F(TableFileTest, StreamedSaveWritesTheTableAsItEndsUp)
{
    struct Case {
        const char* name;
        std::function<void(MemoryTable&)> change; // made after 3 rows were handed over
        bool keepsStreaming;
    };
    const std::vector<Case> cases{
        {"appends, one of them edited before the hand-over",
         [](MemoryTable& t) {
             appendMeasurement(t, dateOf(2012, 1, 4), 40);
             t.edit();
             postPower(t, 41);
         },
         true},
        {"a row inserted among rows not handed yet",
         [](MemoryTable& t) {
             appendMeasurement(t, dateOf(2012, 1, 5), 50);
             t.setRecNo(4);
             t.insert();
             postPower(t, 45);
         },
         true},
        {"a handed row edited",
         [](MemoryTable& t) {
             t.first();
             t.edit();
             postPower(t, -1);
         },
         false},
        {"a row inserted among the handed ones",
         [](MemoryTable& t) {
             t.setRecNo(2);
             t.insert();
             postPower(t, 15);
         },
         false},
        {"a handed row deleted",
         [](MemoryTable& t) {
             t.last();
             t.deleteRecord();
         },
         false},
        {"the table emptied and filled again",
         [](MemoryTable& t) {
             t.emptyDataSet();
             appendMeasurement(t, dateOf(2013, 1, 1), 7);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryTable table;
        defineMeasurements(table);
        table.createDataSet();
        table.streamSaveTo(path(), 10);
        ASSERT_TRUE(table.streamingSave());
        for (int i = 0; i < 3; ++i)
            appendMeasurement(table, dateOf(2012, 1, 1 + i), i == 1 ? std::nan("") : 10 * i);
        table.MergeChangeLog();
        c.change(table);
        appendMeasurement(table, dateOf(2012, 2, 1), 99);
        table.MergeChangeLog();
        EXPECT_EQ(table.streamingSave(), c.keepsStreaming);
        appendMeasurement(table, dateOf(2012, 3, 1), 100); // left for the save itself
        const std::vector<double> wanted = columnValues(table, QStringLiteral("AC Puissance"));
        const std::vector<bool> wantedNulls = nullRows(table, QStringLiteral("AC Puissance"));
        table.saveToFile(path());
        EXPECT_FALSE(table.streamingSave());

        MemoryTable read;
        read.loadFromFile(path());
        EXPECT_EQ(columnValues(read, QStringLiteral("AC Puissance")), wanted);
        EXPECT_EQ(nullRows(read, QStringLiteral("AC Puissance")), wantedNulls);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("t.cds")});
    }
}

TEST_F(TableFileTest, DroppedOrFailedStreamedSaveKeepsTheFormerFile)
{
    MemoryTable table;
    defineMeasurements(table);
    table.createDataSet();
    appendMeasurement(table, dateOf(2012, 1, 1), 1);
    table.saveToFile(path());
    const auto onlyTheFormerFile = [&] {
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("t.cds")});
        MemoryTable read;
        read.loadFromFile(path());
        EXPECT_EQ(read.recordCount(), 1U);
    };

    // Dropped after some rows were written: nothing of it stays.
    table.streamSaveTo(path(), 100);
    for (int i = 0; i < 1000; ++i)
        appendMeasurement(table, dateOf(2012, 1, 1) + i / 288.0, i);
    table.MergeChangeLog();
    table.endStreamedSave();
    onlyTheFormerFile();

    // The worker's write fails (file size limit): the save raises it, nothing is replaced.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    table.streamSaveTo(path(), 100);
    for (int part = 0; part < 10; ++part) {
        for (int i = 0; i < 5000; ++i)
            appendMeasurement(table, dateOf(2013, 1, 1) + (part * 5000 + i) / 288.0, i);
        table.MergeChangeLog();
    }
    EXPECT_THROW(table.saveToFile(path()), TableError);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(table.contentChanged());
    onlyTheFormerFile();

    // Started over a table that already holds many rows: they are handed over in parts, all kept.
    table.streamSaveTo(path(), table.recordCount());
    table.MergeChangeLog();
    ASSERT_TRUE(table.streamingSave());
    const std::vector<double> wanted = columnValues(table, QStringLiteral("AC Puissance"));
    table.saveToFile(path());
    MemoryTable read;
    read.loadFromFile(path());
    EXPECT_EQ(wanted.size(), 51001U);
    EXPECT_EQ(columnValues(read, QStringLiteral("AC Puissance")), wanted);
}

TEST(TableStructure, BadColumnNamesAreRefused)
{
    const QStringList bad{QString(), QStringLiteral("  "), QStringLiteral("a\tb"), QString(QChar(0))};
    for (const QString& name : bad) {
        MemoryTable table;
        table.addFieldDef(name, FieldKind::Float);
        EXPECT_THROW(table.createDataSet(), TableError);
    }
    MemoryTable twice;
    twice.addFieldDef(QStringLiteral("Date"), FieldKind::DateTime);
    twice.addFieldDef(QStringLiteral("DATE"), FieldKind::Float);
    EXPECT_THROW(twice.createDataSet(), TableError);
}

} // namespace
