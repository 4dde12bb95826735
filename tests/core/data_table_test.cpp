// The table engine and TMyClientDataSet: numbering, cursor and editing, indexes, bookmarks,
// notifications, duplication, and the save and load rules with their ".bak" copy.

#include "core/data_table.h"
#include "core/table_error.h"
#include "core/table_file.h"

#include "table_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>

#include <unistd.h>

namespace {

// Walks the table from first() to eof() in the current index order, collecting each row's ID; the
// cursor is left past the last row.
std::vector<int> ids(MemoryTable& table)
{
    std::vector<int> values;
    for (table.first(); !table.eof(); table.next())
        values.push_back(table.fieldByName(QStringLiteral("ID")).asInteger());
    return values;
}

// Records each yes/no question and answers no, so a load that needs the user's agreement is
// refused.
class RefusingMessages : public RecordingMessages {
public:
    bool askYesNo(const QString& question) override
    {
        shown << question;
        return false;
    }
};

// Keeps every change kind the table reports, in order, so tests can check both that a notification
// came and that none did.
class RecordingObserver : public TableObserver {
public:
    void tableChanged(const MemoryTable&, TableChange change) override { changes.push_back(change); }
    std::vector<TableChange> changes;
};

// --- Auto-increment numbering

TEST(AutoIncrement, NumbersFromAutoIncMinAndReusesOnlyAfterReopening)
{
    QTemporaryDir folder;
    TMyClientDataSet table;
    defineMeasurements(table);
    table.createDataSet();
    table.setFileName(folder.filePath(QStringLiteral("t.cds")));
    for (int i = 0; i < 3; ++i)
        appendMeasurement(table, dateOf(2012, 1, 1 + i), i);
    // Numbering starts at 0 when AutoIncMin is left as it is.
    EXPECT_EQ(ids(table), (std::vector<int>{0, 1, 2}));

    table.last();
    table.deleteRecord();
    // The deleted number 2 is not given again while the table stays open: the new row gets 3.
    appendMeasurement(table, dateOf(2012, 1, 9), 9);
    EXPECT_EQ(ids(table), (std::vector<int>{0, 1, 3}));
    table.last();
    table.deleteRecord();

    // After close and open, numbering resumes after the rows present, 0 and 1, so 2 is given
    // again.
    table.close();
    table.open();
    appendMeasurement(table, dateOf(2012, 1, 9), 9);
    EXPECT_EQ(ids(table), (std::vector<int>{0, 1, 2}));
}

TEST(AutoIncrement, CancelledInsertionGivesItsNumberAgain)
{
    TMyClientDataSet table;
    // Numbering starts at 100 instead of 0.
    table.AutoIncMin = 100;
    defineMeasurements(table);
    table.createDataSet();
    table.append();
    EXPECT_EQ(table.fieldByName(QStringLiteral("ID")).asInteger(), 100);
    // Cancelling the append gives its number back, so the insertion also gets 100 and the next row
    // 101.
    table.cancel();
    table.insert();
    EXPECT_EQ(table.fieldByName(QStringLiteral("ID")).asInteger(), 100);
    table.post();
    appendMeasurement(table, dateOf(2012, 1, 1), 1);
    EXPECT_EQ(ids(table), (std::vector<int>{100, 101}));
}

TEST(AutoIncrement, OffLeavesTheColumnEmptyAndReadOnly)
{
    TMyClientDataSet table;
    // With AutoInc off the ID column stays empty and refuses values, yet its provider flags and
    // GetAutoIncField still treat it as the table's auto-increment key.
    table.AutoInc = false;
    defineMeasurements(table);
    table.createDataSet();
    table.append();
    EXPECT_TRUE(table.fieldByName(QStringLiteral("ID")).isNull());
    EXPECT_THROW(table.fieldByName(QStringLiteral("ID")).setAsInteger(5), TableError);
    table.post();
    EXPECT_EQ(table.fieldByName(QStringLiteral("ID")).providerFlags(), pfInUpdate | pfInWhere);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Date")).providerFlags(), pfInUpdate);
    EXPECT_EQ(table.GetAutoIncField(), QStringLiteral("ID"));
}

TEST(AutoIncrement, ApplyUpdatesWithoutProviderPostsAndAcceptsTheChanges)
{
    TMyClientDataSet table;
    defineMeasurements(table);
    table.createDataSet();
    appendMeasurement(table, dateOf(2012, 1, 1), 1);
    table.append();
    table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(2);
    // With -1 and no provider, the pending append is posted, 0 is returned and the change log
    // emptied, while the numbers given so far are kept.
    EXPECT_EQ(table.ApplyUpdates(-1), 0);
    EXPECT_EQ(table.state(), TableState::Browse);
    EXPECT_EQ(table.changeCount(), 0U);
    EXPECT_EQ(ids(table), (std::vector<int>{0, 1})); // numbers kept
    table.close();
    EXPECT_EQ(table.ApplyUpdates(0), 0);
}

// --- Cursor and editing

TEST(Editing, InsertEditDeleteAndCancelKeepRowsInOrder)
{
    TMyClientDataSet table;
    defineMeasurements(table);
    table.createDataSet();
    // An empty table is at both ends at once.
    EXPECT_TRUE(table.eof());
    EXPECT_TRUE(table.bof());
    for (int i = 0; i < 4; ++i)
        appendMeasurement(table, dateOf(2012, 1, 1 + i), 10.0 * i);
    EXPECT_TRUE(table.contentChanged());
    // Each posted append counts as one change.
    EXPECT_EQ(table.changeCount(), 4U);

    // Row numbers start at 1: insert() puts the new row before row 2 and the cursor stays on it,
    // so 0, 10, 20, 30 become 0, 5, 10, 20, 30.
    table.setRecNo(2);
    table.insert(); // before row 2
    table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(5.0);
    table.post();
    EXPECT_EQ(table.recNo(), 2U);
    EXPECT_EQ(columnValues(table, QStringLiteral("AC Puissance")), (std::vector<double>{0, 5, 10, 20, 30}));

    table.setRecNo(3);
    table.edit();
    table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(11.0);
    // The cancelled edit leaves 10 in row 3; the next edit clears it, and a null reads as 0.0
    // through asFloat.
    table.cancel();
    table.edit();
    table.fieldByName(QStringLiteral("AC Puissance")).clear();
    table.post();
    EXPECT_TRUE(table.fieldByName(QStringLiteral("AC Puissance")).isNull());
    EXPECT_EQ(table.fieldByName(QStringLiteral("AC Puissance")).asFloat(), 0.0);

    table.first();
    // Deleting the first row moves the cursor to the row that followed, now row 1.
    table.deleteRecord();
    EXPECT_EQ(table.recNo(), 1U);
    EXPECT_EQ(columnValues(table, QStringLiteral("AC Puissance")), (std::vector<double>{5, 0, 20, 30}));
    // Seven changes: four appends, the insert, the posted edit and the delete; the cancelled edit
    // counts for nothing.
    EXPECT_EQ(table.changeCount(), 7U);
    // Merging empties the change log, yet the table still counts as changed.
    table.MergeChangeLog();
    EXPECT_EQ(table.changeCount(), 0U);
    EXPECT_TRUE(table.contentChanged());

    table.last();
    // Moving past the last row sets eof but keeps that row current, so its 30 is still read.
    table.next();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.fieldByName(QStringLiteral("AC Puissance")).asFloat(), 30.0);
}

TEST(Editing, MovingPostsAPendingEditAndRulesAreEnforced)
{
    TMyClientDataSet table;
    defineMeasurements(table);
    table.createDataSet();
    appendMeasurement(table, dateOf(2012, 1, 1), 1);
    appendMeasurement(table, dateOf(2012, 1, 2), 2);
    table.first();
    table.edit();
    // Text with a decimal comma is read as a number: "1,5" becomes 1.5.
    table.fieldByName(QStringLiteral("AC Puissance")).setAsString(QStringLiteral("1,5"));
    // Moving the cursor posts the pending edit first.
    table.next();
    EXPECT_EQ(table.state(), TableState::Browse);
    table.first();
    EXPECT_EQ(table.fieldByName(QStringLiteral("AC Puissance")).asFloat(), 1.5);

    // Fields refuse values outside edit or insert state.
    EXPECT_THROW(table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(3), TableError); // not editing
    EXPECT_THROW(table.fieldByName(QStringLiteral("Absente")), TableError);
    // findField returns null for an unknown name and matches names without regard to case.
    EXPECT_EQ(table.findField(QStringLiteral("Absente")), nullptr);
    EXPECT_EQ(table.findField(QStringLiteral("ac puissance")),
              &table.fieldByName(QStringLiteral("AC Puissance")));
    table.edit();
    // Text that is not a number is refused by a float column.
    EXPECT_THROW(table.fieldByName(QStringLiteral("AC Puissance")).setAsString(QStringLiteral("abc")),
                 TableError);
    table.cancel();

    // A read-only table refuses every change of rows.
    table.setReadOnly(true);
    EXPECT_THROW(table.edit(), TableError);
    EXPECT_THROW(table.append(), TableError);
    EXPECT_THROW(table.deleteRecord(), TableError);
    table.setReadOnly(false);

    // A closed table refuses cursor moves and field reads.
    table.close();
    EXPECT_THROW(table.first(), TableError);
    EXPECT_THROW(table.fieldByName(QStringLiteral("Date")).asFloat(), TableError);
}

TEST(Editing, DuplicateCopiesTheRowWithANewNumber)
{
    TMyClientDataSet table;
    defineMeasurements(table);
    table.createDataSet();
    int before = 0;
    int after = 0;
    // Each Duplicate call runs both callbacks once, so two calls count 2 each.
    table.BeforeDuplicate = [&](TMyClientDataSet&) { ++before; };
    table.AfterDuplicate = [&](TMyClientDataSet&) { ++after; };
    appendMeasurement(table, dateOf(2012, 5, 1), 7.5);
    appendMeasurement(table, dateOf(2012, 5, 2), 8.5);
    table.first();
    // Duplicate(true, true) copies row 0 (7.5) to the end with number 2; Duplicate(false, false)
    // copies row 2, ID 1 (8.5), to just before it with number 3 and leaves the insertion open
    // until post, giving IDs 0, 3, 1, 2.
    table.Duplicate(true, true);
    table.setRecNo(2);
    table.Duplicate(false, false);
    EXPECT_EQ(table.state(), TableState::Insert);
    table.post();
    EXPECT_EQ(ids(table), (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(columnValues(table, QStringLiteral("AC Puissance")), (std::vector<double>{7.5, 8.5, 8.5, 7.5}));
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
}

TEST(Editing, LocateFindsByValueThroughAnIndexOrAScan)
{
    TMyClientDataSet table;
    table.addFieldDef(QStringLiteral("ID"), FieldKind::AutoInc);
    table.addFieldDef(QStringLiteral("Nom"), FieldKind::String, 30);
    table.addFieldDef(QStringLiteral("Date"), FieldKind::DateTime);
    table.createDataSet();
    const QStringList names{QStringLiteral("Écully"), QStringLiteral("Annecy"), QStringLiteral("Brest")};
    for (int i = 0; i < names.size(); ++i) {
        table.append();
        table.fieldByName(QStringLiteral("Nom")).setAsString(names[i]);
        table.fieldByName(QStringLiteral("Date")).setAsDateTime(dateOf(2012, 3, 3 - i));
        table.post();
    }
    // A true third argument compares without case, so "annecy" finds "Annecy" with ID 1; without
    // it the search fails and the cursor stays on that row.
    EXPECT_TRUE(table.locate(QStringLiteral("Nom"), QStringLiteral("annecy"), true));
    EXPECT_EQ(table.fieldByName(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_FALSE(table.locate(QStringLiteral("Nom"), QStringLiteral("annecy")));
    EXPECT_EQ(table.fieldByName(QStringLiteral("ID")).asInteger(), 1);

    // With the Date index in place, locate goes through it; Écully has the latest date, 3 March,
    // so it is row 3 in that order.
    table.AddIndexOnField(QStringLiteral("Date"), true);
    EXPECT_TRUE(table.locate(QStringLiteral("Date"), dateOf(2012, 3, 3)));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Nom")).asString(), QStringLiteral("Écully"));
    EXPECT_EQ(table.recNo(), 3U);
    EXPECT_FALSE(table.locate(QStringLiteral("Date"), dateOf(2012, 3, 4)));
}

// --- Indexes

TEST(Indexes, IxOperationsNameAndOrderAsDescribed)
{
    TMyClientDataSet table;
    table.addFieldDef(QStringLiteral("ID"), FieldKind::AutoInc);
    table.addFieldDef(QStringLiteral("Nom"), FieldKind::String, 30);
    table.addFieldDef(QStringLiteral("Pays"), FieldKind::String, 2);
    table.addFieldDef(QStringLiteral("Date"), FieldKind::DateTime);
    table.addFieldDef(QStringLiteral("Note"), FieldKind::Memo);
    table.addFieldDef(QStringLiteral("Region"), FieldKind::Integer);
    table.createDataSet();

    // With "Pays" given, each indexable column gets a case-insensitive index named IX plus the
    // column, with Pays added as second key to the others: IXNom on Nom;Pays, IXPays, and one on
    // Region;Pays.
    table.AddIndexTable(QStringLiteral("Pays"));
    const std::vector<IndexDef> defs = table.indexDefs();
    ASSERT_EQ(defs.size(), 3U);
    EXPECT_EQ(defs[0].name, QStringLiteral("IXNom"));
    EXPECT_EQ(defs[0].fields, QStringLiteral("Nom;Pays"));
    EXPECT_EQ(defs[1].name, QStringLiteral("IXPays"));
    EXPECT_EQ(defs[1].fields, QStringLiteral("Pays"));
    EXPECT_EQ(defs[2].fields, QStringLiteral("Region;Pays"));
    EXPECT_TRUE(defs[0].caseInsensitive);

    // Clearing the indexes also closes the table.
    table.ClearIndexDataSet();
    EXPECT_FALSE(table.active());
    EXPECT_TRUE(table.indexDefs().empty());
    table.open();
    table.AddIndexTable();
    EXPECT_EQ(table.indexDefs().size(), 3U); // Nom, Pays, Region: no date-time, memo or auto-increment

    table.setIndexName(QStringLiteral("IXPays"));
    // An unknown column or an empty name adds no index and leaves the chosen index as it was.
    table.AddIndexOnField(QStringLiteral("Ville"), true);
    table.AddIndexOnField(QString(), true);
    EXPECT_EQ(table.indexName(), QStringLiteral("IXPays"));
    EXPECT_EQ(table.indexDefs().size(), 3U);
    // IXID is created on the auto-increment column and its name returned.
    EXPECT_EQ(table.AddIndexAutoInc(), QStringLiteral("IXID"));
    // In a list only known names count: Date gets an index, the empty and unknown names are
    // skipped, making 5.
    table.AddIndexOnField(QStringList{QStringLiteral("Date"), QString(), QStringLiteral("Rien")});
    EXPECT_EQ(table.indexDefs().size(), 5U);
    // A second index under an existing name is refused, as is choosing an index that does not
    // exist.
    EXPECT_THROW(table.addIndex(QStringLiteral("IXDate"), QStringLiteral("Date")), TableError);
    EXPECT_THROW(table.setIndexName(QStringLiteral("IXRien")), TableError);

    // Without an auto-increment column both calls give an empty name.
    TMyClientDataSet plain;
    plain.addFieldDef(QStringLiteral("X"), FieldKind::Float);
    plain.createDataSet();
    EXPECT_EQ(plain.GetAutoIncField(), QString());
    EXPECT_EQ(plain.AddIndexAutoInc(), QString());
}

TEST(Indexes, OrderFollowsEditsAndCaseOption)
{
    MemoryTable table;
    table.addFieldDef(QStringLiteral("Nom"), FieldKind::String, 10);
    table.addFieldDef(QStringLiteral("N"), FieldKind::Integer);
    table.createDataSet();
    int n = 0;
    // Rows in insertion order b, A, a, C, B, with N numbered 0 to 4.
    for (const char* name : {"b", "A", "a", "C", "B"}) {
        table.append();
        table.fieldByName(QStringLiteral("Nom")).setAsString(QString::fromLatin1(name));
        table.fieldByName(QStringLiteral("N")).setAsInteger(n++);
        table.post();
    }
    const auto order = [&] {
        QString text;
        for (table.first(); !table.eof(); table.next())
            text += table.fieldByName(QStringLiteral("Nom")).asString();
        return text;
    };
    // The true argument makes the index ignore case.
    table.addIndex(QStringLiteral("ci"), QStringLiteral("Nom"), true);
    table.setIndexName(QStringLiteral("ci"));
    EXPECT_EQ(order(), QStringLiteral("AabBC")); // equal keys keep insertion order
    // Naming fields directly sorts with case, capitals first.
    table.setIndexFieldNames(QStringLiteral("Nom"));
    EXPECT_EQ(order(), QStringLiteral("ABCab"));
    // N is a second key; editing the first row, A, to z moves it to the end, and the cursor with
    // it.
    table.setIndexFieldNames(QStringLiteral("Nom;N"));
    table.first();
    table.edit();
    table.fieldByName(QStringLiteral("Nom")).setAsString(QStringLiteral("z"));
    table.post();
    EXPECT_EQ(table.recNo(), 5U); // the cursor follows the row to its new place
    EXPECT_EQ(order(), QStringLiteral("BCabz"));
    // An empty list goes back to insertion order, where the edited row keeps its original place.
    table.setIndexFieldNames(QString());
    EXPECT_EQ(order(), QStringLiteral("bzaCB"));
}

TEST(Editing, AppendNumbersGivesTheRowsThatAppendSetAndPostGive)
{
    // One table filled through the record interface, one by appendNumbers: same rows, same
    // numbering, same order on the date index, same current row after each append.
    const auto defineTable = [](TMyClientDataSet& table) {
        defineMeasurements(table);
        table.addFieldDef(QStringLiteral("Etat"), FieldKind::Integer);
        table.addFieldDef(QStringLiteral("Ok"), FieldKind::Boolean);
        table.addFieldDef(QStringLiteral("Note"), FieldKind::String, 8);
        table.createDataSet();
        table.AddIndexOnField(QStringLiteral("Date"), true);
    };
    TMyClientDataSet byRecord;
    TMyClientDataSet byNumbers;
    defineTable(byRecord);
    defineTable(byNumbers);
    // NaN in appendNumbers stands for null; the record table gets an empty QVariant at the same
    // places.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    //                                      Date                 Puissance  Etat   Ok
    const std::vector<std::array<double, 4>> rows{{dateOf(2012, 3, 5, 10), 1234.5, 2.5, 1.0},
                                                  {dateOf(2012, 3, 5, 11), nan, -3.4, 0.0},
                                                  {dateOf(2012, 3, 5, 9), 0.0, nan, nan},
                                                  {dateOf(2012, 3, 5, 12), 7.25, 4.0, 2.0}};
    // Columns are ID, Date, AC Puissance, Etat, Ok and Note; setFieldValue uses those positions,
    // and ID is left to the numbering.
    for (const auto& [date, power, state, ok] : rows) {
        byRecord.append();
        byRecord.setFieldValue(1, date);
        byRecord.setFieldValue(2, std::isnan(power) ? QVariant() : QVariant(power));
        // Etat is an integer column: values are rounded to nearest, 2.5 to 2 and -3.4 to -3 under
        // the default rounding mode, which appendNumbers must match.
        byRecord.setFieldValue(3, std::isnan(state) ? QVariant()
                                                    : QVariant(static_cast<int>(std::nearbyint(state))));
        // Ok is boolean: any non-zero number, 2.0 included, is true.
        byRecord.setFieldValue(4, std::isnan(ok) ? QVariant() : QVariant(ok != 0.0));
        byRecord.post();
        // Six numbers, one per column: NaN for ID lets the numbering give it, NaN for Note leaves
        // the text column null.
        const std::array<double, 6> values{nan, date, power, state, ok, nan};
        byNumbers.appendNumbers(values);
        // After each append both tables stand on the new row at the same place in date order, e.g.
        // the 9:00 row becomes row 1.
        EXPECT_EQ(byNumbers.recNo(), byRecord.recNo());
    }
    for (const TMyClientDataSet* table : {&byRecord, &byNumbers})
        EXPECT_EQ(table->changeCount(), rows.size());
    EXPECT_TRUE(byNumbers.contentChanged());
    for (byRecord.first(), byNumbers.first(); !byRecord.eof(); byRecord.next(), byNumbers.next()) {
        ASSERT_FALSE(byNumbers.eof());
        for (int c = 0; c < byRecord.fieldCount(); ++c)
            EXPECT_EQ(byNumbers.fieldValue(c), byRecord.fieldValue(c))
                << "colonne " << c << ", ligne " << byRecord.recNo();
    }
    EXPECT_TRUE(byNumbers.eof());
    EXPECT_EQ(ids(byNumbers), ids(byRecord));

    // Refused rows leave the table as it was: a wrong count, a text, an integer out of range,
    // a read-only column.
    const std::array<double, 6> text{nan, dateOf(2012, 3, 6), 1.0, 1.0, 1.0, 5.0};
    const std::array<double, 6> tooLarge{nan, dateOf(2012, 3, 6), 1.0, 3e9, 1.0, nan};
    EXPECT_THROW(byNumbers.appendNumbers(std::span(text).first(5)), TableError);
    for (const auto& refused : {text, tooLarge})
        EXPECT_THROW(byNumbers.appendNumbers(refused), TableError);
    // A fitting value for a column switched read-only, whichever way the switch went before.
    const std::array<double, 6> toReadOnly{nan, dateOf(2012, 3, 6), 1.0, 1.0, 1.0, nan};
    // Only Etat ends read-only: Ok was switched to writable and AC Puissance switched back, so the
    // refusal comes from Etat alone.
    byNumbers.field(3).setReadOnly(true);
    byNumbers.field(4).setReadOnly(false);
    byNumbers.field(2).setReadOnly(true);
    byNumbers.field(2).setReadOnly(false);
    EXPECT_THROW(byNumbers.appendNumbers(toReadOnly), TableError);
    byNumbers.field(3).setReadOnly(false);
    // None of the refused rows was added, neither in the cursor's view nor in natural order.
    EXPECT_EQ(byNumbers.recordCount(), rows.size());
    EXPECT_EQ(byNumbers.naturalRows().size(), rows.size());
    // A refused row leaves nothing behind in any column: the next row lands whole.
    const std::array<double, 6> next{nan, dateOf(2012, 3, 6), 8.5, nan, 1.0, nan};
    // Etat null, AC Puissance and Ok as given: nothing from the refused rows was left in any
    // column.
    byNumbers.appendNumbers(next);
    EXPECT_EQ(byNumbers.fieldValue(2), QVariant(8.5));
    EXPECT_TRUE(byNumbers.fieldValue(3).isNull());
    EXPECT_EQ(byNumbers.fieldValue(4), QVariant(true));
}

TEST(Editing, AppendNumbersKeepsNullsAndIndexOrderOverManyRows)
{
    // Enough rows to fill several words of null bits, a null value now and then in the middle
    // of them, and dates that mostly rise but sometimes repeat, go back or are missing: the
    // date index places them as a stable sort would (missing dates first).
    TMyClientDataSet table;
    defineMeasurements(table);
    table.createDataSet();
    table.AddIndexOnField(QStringLiteral("Date"), true);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr std::uint32_t RowCount = 200;
    std::vector<double> dates;
    for (std::uint32_t i = 0; i < RowCount; ++i) {
        // Five-minute steps, 288 per day.
        double date = dateOf(2012, 3, 5) + i / 288.0;
        // Every tenth row from the fifth repeats the date before it; otherwise multiples of 17 go
        // back one day and multiples of 23 have no date, row 0 being one of the 17s.
        if (i % 10 == 5)
            date = dates.back();
        else if (i % 17 == 0)
            date -= 1.0;
        else if (i % 23 == 0)
            date = nan;
        dates.push_back(date);
        // Every third row from row 0 has a null power, the others 1.5 times their number.
        const double power = i % 3 == 0 ? nan : i * 1.5;
        // Three numbers for ID, Date and AC Puissance; the ID comes from the numbering.
        table.appendNumbers(std::array<double, 3>{nan, date, power});
    }
    const TableColumn& power = table.column(2);
    for (std::uint32_t row = 0; row < RowCount; ++row) {
        ASSERT_EQ(power.isNull(row), row % 3 == 0) << "ligne " << row;
        if (row % 3 != 0) {
            EXPECT_EQ(power.doubleAt(row), row * 1.5) << "ligne " << row;
        }
        // IDs follow append order from 0, whatever the index does.
        EXPECT_EQ(table.column(0).integerAt(row), static_cast<std::int32_t>(row)) << "ligne " << row;
    }
    std::vector<std::uint32_t> expected(RowCount);
    std::iota(expected.begin(), expected.end(), 0U);
    // The expected order: rows without a date first, then by date, equal dates keeping append
    // order.
    std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
        return !std::isnan(dates[b]) && (std::isnan(dates[a]) || dates[a] < dates[b]);
    });
    // rows() gives the natural row numbers in the current index's order.
    const auto rows = table.rows();
    EXPECT_EQ(std::vector<std::uint32_t>(rows.begin(), rows.end()), expected);
}

// --- Bookmarks, filter and notifications

TEST(Cursor, BookmarksSurviveReorderingButNotDeletion)
{
    MemoryTable table;
    defineMeasurements(table);
    table.createDataSet();
    // Dates run backwards: row i has 5 - i January and power i.
    for (int i = 0; i < 5; ++i)
        appendMeasurement(table, dateOf(2012, 1, 5 - i), i);
    // Row 2 is power 1 on 4 January; in date order it becomes row 4, and the bookmark still finds
    // it there.
    table.setRecNo(2);
    const TableBookmark mark = table.getBookmark();
    table.addIndex(QStringLiteral("IXDate"), QStringLiteral("Date"));
    table.setIndexName(QStringLiteral("IXDate"));
    table.first();
    table.gotoBookmark(mark);
    EXPECT_EQ(table.fieldByName(QStringLiteral("AC Puissance")).asFloat(), 1.0);
    EXPECT_EQ(table.recNo(), 4U);

    // The filter hides the marked row (power 1), so its bookmark is not valid while the filter is
    // on, and going to it throws.
    table.setFilter(QStringLiteral("[AC Puissance] > 2"));
    table.setFiltered(true);
    EXPECT_FALSE(table.bookmarkValid(mark));
    EXPECT_THROW(table.gotoBookmark(mark), TableError);
    table.setFiltered(false);
    table.gotoBookmark(mark);
    // A deleted row's bookmark is no longer valid, and an empty bookmark never is.
    table.deleteRecord();
    EXPECT_FALSE(table.bookmarkValid(mark));
    EXPECT_FALSE(table.bookmarkValid(TableBookmark{}));
}

TEST(Cursor, EditedRowLeavesAndJoinsTheFilter)
{
    MemoryTable table;
    defineMeasurements(table);
    table.createDataSet();
    for (int i = 0; i < 4; ++i)
        appendMeasurement(table, dateOf(2012, 1, 1 + i), i);
    // Rows with power 2 and 3 pass; editing the first to 0.5 drops it from the filtered count, and
    // of the two appended rows only 9 joins.
    table.setFilter(QStringLiteral("[AC Puissance] >= 2"));
    table.setFiltered(true);
    EXPECT_EQ(table.recordCount(), 2U);
    table.first();
    table.edit();
    table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(0.5);
    table.post();
    EXPECT_EQ(table.recordCount(), 1U);
    appendMeasurement(table, dateOf(2012, 1, 9), 9);
    appendMeasurement(table, dateOf(2012, 1, 9), -9);
    EXPECT_EQ(columnValues(table, QStringLiteral("AC Puissance")), (std::vector<double>{3, 9}));
}

TEST(Cursor, SuspendedNotificationsResumeWithOneRefresh)
{
    MemoryTable table;
    defineMeasurements(table);
    RecordingObserver observer;
    table.addObserver(&observer);
    // Creating the data set already notifies.
    table.createDataSet();
    EXPECT_FALSE(observer.changes.empty());
    observer.changes.clear();
    // Suspensions nest: changes made while suspended are not reported at the first enable, only
    // once both are undone, as one Layout change.
    table.disableControls();
    table.disableControls();
    appendMeasurement(table, dateOf(2012, 1, 1), 1);
    table.enableControls();
    EXPECT_TRUE(observer.changes.empty());
    table.enableControls();
    EXPECT_EQ(observer.changes, (std::vector<TableChange>{TableChange::Layout}));
    observer.changes.clear();
    table.edit();
    table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(2);
    // Posting an edit reports at least a Record change.
    table.post();
    EXPECT_NE(std::find(observer.changes.begin(), observer.changes.end(), TableChange::Record),
              observer.changes.end());
    // A removed observer hears nothing more, even of emptying the table.
    table.removeObserver(&observer);
    observer.changes.clear();
    table.emptyDataSet();
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_TRUE(table.isEmpty());
}

TEST(Fields, DisplayFormatsAndTexts)
{
    // formatFloat uses a decimal comma and groups thousands with a narrow or plain no-break space,
    // both turned into spaces before comparing, e.g. 1234567 with "#,##0.0" gives "1 234 567,0".
    const struct {
        double value;
        const char* format;
        const char* text;
    } cases[] = {
        {1234.5678, "0.00", "1234,57"},
        {2.5, "0.000", "2,500"},
        {2.5, "0.##", "2,5"},
        {2.0, "0.##", "2"},
        {1234567.0, "#,##0.0", "1 234 567,0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(c.value, QString::fromLatin1(c.format))
                      .replace(QChar(0x202F), u' ')
                      .replace(QChar(0xA0), u' '),
                  QString::fromUtf8(c.text))
            << c.format;

    MemoryTable table;
    defineMeasurements(table);
    table.addFieldDef(QStringLiteral("Actif"), FieldKind::Boolean);
    table.createDataSet();
    table.append();
    // Date text is read day first; asString gives it back with seconds.
    table.fieldByName(QStringLiteral("Date")).setAsString(QStringLiteral("05/03/2012 14:35"));
    table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(1234.5);
    // "vrai" sets the boolean, shown as "Vrai".
    table.fieldByName(QStringLiteral("Actif")).setAsString(QStringLiteral("vrai"));
    table.post();
    // The display format changes displayText only: asString keeps "1234,5" while displayText gives
    // two decimals.
    table.fieldByName(QStringLiteral("AC Puissance")).setDisplayFormat(QStringLiteral("0.00"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Date")).asString(), QStringLiteral("05/03/2012 14:35:00"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Date")).asDateTime(), dateOf(2012, 3, 5, 14, 35));
    EXPECT_EQ(table.fieldByName(QStringLiteral("AC Puissance")).asString(), QStringLiteral("1234,5"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("AC Puissance")).displayText(), QStringLiteral("1234,50"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Actif")).displayText(), QStringLiteral("Vrai"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("ID")).displayText(), QString());
}

// --- Saving and loading

class TableFileRules : public testing::Test {
protected:
    // The table file and its backup share the name Ond and differ in extension, as aside() does
    // for other extensions.
    QString path() const { return folder.filePath(QStringLiteral("Ond.cds")); }
    QString backup() const { return folder.filePath(QStringLiteral("Ond.bak")); }

    // A saved table of `count` rows with powers 0, 1, ...
    void writeTable(const QString& file, int count)
    {
        TMyClientDataSet table;
        // No backup while writing the tests' own files, so a .bak appears only when a test makes
        // one.
        table.Backup = false;
        defineMeasurements(table);
        table.createDataSet();
        // Five-minute steps from 1 January 2012, power equal to the row number.
        for (int i = 0; i < count; ++i)
            appendMeasurement(table, dateOf(2012, 1, 1) + i / 288.0, i);
        table.SaveToFile(file);
        table.close();
    }

    std::size_t rowsIn(const QString& file)
    {
        // A separate table loaded from the file, so the count is what is on disk.
        TMyClientDataSet table;
        table.LoadFromFile(true, file);
        return table.recordCount();
    }

    static void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    // A damaged table file: an SQLite header, then noise.
    static void corrupt(const QString& file)
    {
        // The 15-character SQLite header and its terminating zero byte, then 200 filler bytes: the
        // file looks like SQLite but cannot be loaded.
        writeFile(file, QByteArray("SQLite format 3", 16) + QByteArray(200, '\x5a'));
    }
    static QByteArray contentOf(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Ond with another extension, e.g. ".bad" or ".bad2" for files set aside.
    QString aside(const QString& extension) const
    {
        return folder.filePath(QStringLiteral("Ond") + extension);
    }

    QTemporaryDir folder;
    RecordingMessages messages;
};

TEST_F(TableFileRules, UnchangedTableIsNotWrittenAndChangedOneKeepsABackup)
{
    writeTable(path(), 3);
    TMyClientDataSet table(&messages);
    int saves = 0;
    // Both callbacks run even for a save of an unchanged table.
    table.BeforeSaveToFile = [&](TMyClientDataSet&) { ++saves; };
    table.AfterSaveToFile = [&](TMyClientDataSet&) { ++saves; };
    table.LoadFromFile(true, path());
    table.setFileName(path());
    // The table is unchanged since loaded, so no .bak appears.
    table.SaveToFile();
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(QFileInfo::exists(backup()));

    table.setRecNo(2);
    appendMeasurement(table, dateOf(2013, 1, 1), 99);
    table.setRecNo(2);
    // A changed table saved with these arguments keeps the former file as .bak (3 rows), writes 4
    // rows and leaves the cursor on row 2.
    table.SaveToFile({}, dfBinary, true);
    EXPECT_EQ(table.recNo(), 2U);
    EXPECT_EQ(rowsIn(backup()), 3U);
    EXPECT_EQ(rowsIn(path()), 4U);

    appendMeasurement(table, dateOf(2013, 1, 2), 100);
    // With Backup off, the .bak keeps the 3 rows of the earlier save while the file gets 5.
    table.Backup = false;
    table.SaveToFile();
    EXPECT_EQ(rowsIn(backup()), 3U);
    EXPECT_EQ(rowsIn(path()), 5U);
    // None of these saves showed a message.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(TableFileRules, UnreadableFileFallsBackToTheBackup)
{
    writeTable(path(), 2);
    writeTable(backup(), 7);
    corrupt(path());
    const QByteArray damaged = contentOf(path());
    // Ond.bad already exists, so the damaged file is set aside as Ond.bad2 and the older file
    // stays.
    writeFile(aside(QStringLiteral(".bad")), "plus ancien"); // an earlier one is kept too
    TMyClientDataSet table(&messages);
    int loads = 0;
    table.AfterLoadFromFile = [&](TMyClientDataSet&) { ++loads; };
    // The damaged file is read from the backup instead: its 7 rows, one load callback, and
    // controls left disabled afterwards.
    table.LoadFromFile(false, path());
    EXPECT_EQ(table.recordCount(), 7U);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(table.controlsDisabled());
    // Two messages: one that the backup is tried, one naming where the damaged file went.
    EXPECT_EQ(messages.shown,
              (QStringList{TMyClientDataSet::backupAttemptMessage(),
                           TMyClientDataSet::setAsideMessage(aside(QStringLiteral(".bad2")))}));
    EXPECT_EQ(
        messages.shown.front(),
        QStringLiteral(
            "Erreur lors de la lecture des données.\rLe programme essaie avec le fichier de sauvegarde ..."));
    EXPECT_TRUE(messages.shown.back().endsWith(QStringLiteral("Ond.bad2 ».")));
    // The backup took the file's place: the .bak is gone, Ond.cds reads 7 rows, and Ond.bad2 holds
    // the damaged bytes exactly.
    EXPECT_FALSE(QFileInfo::exists(backup()));
    EXPECT_EQ(rowsIn(path()), 7U);
    EXPECT_EQ(contentOf(aside(QStringLiteral(".bad2"))), damaged);
    EXPECT_EQ(contentOf(aside(QStringLiteral(".bad"))), QByteArray("plus ancien"));
}

TEST_F(TableFileRules, FailedLoadsGiveTheMessageAndLeaveTheTableClosed)
{
    const QString expected = QStringLiteral("Impossible de lire le fichier de donnée <Ond.cds>.\rEssayez de "
                                            "faire une restauration des bases ...");
    TMyClientDataSet table(&messages);
    // Returns the load's error message, or "chargé" if the load did not throw.
    const auto failure = [&] {
        try {
            table.LoadFromFile(true, path());
        }
        catch (const TableError& error) {
            return error.message();
        }
        return QStringLiteral("chargé");
    };
    EXPECT_EQ(failure(), expected); // no file, no backup
    corrupt(path());
    EXPECT_EQ(failure(), expected); // corrupt, no backup
    // Without a backup the damaged file stays where it is.
    EXPECT_TRUE(QFileInfo::exists(path()));
    corrupt(backup());
    EXPECT_EQ(failure(), expected); // corrupt backup too
    // Two messages over the three attempts; the table stays closed, no .bak remains after the last
    // attempt, and a file is set aside as .bad.
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_FALSE(table.active());
    EXPECT_FALSE(QFileInfo::exists(backup()));
    EXPECT_TRUE(QFileInfo::exists(aside(QStringLiteral(".bad"))));
}

// Files of another program or format: not SQLite, SQLite without the table file's tables,
// a table file of a newer version.
class ForeignFiles : public TableFileRules, public testing::WithParamInterface<int> {
protected:
    void writeForeign()
    {
        // 0: a text file; 1: SQLite with an unrelated table; otherwise a table file whose version
        // in file_info is set to 2.
        switch (GetParam()) {
        case 0:
            writeFile(path(), "Date;Puissance\n05/03/2012;1234\n");
            break;
        case 1:
            sqlite(QStringLiteral("CREATE TABLE mesures (jour TEXT, valeur REAL)"));
            break;
        default:
            writeTable(path(), 3);
            sqlite(QStringLiteral("UPDATE file_info SET value = '2' WHERE key = 'version'"));
        }
        // Each kind must be recognised as foreign before the test goes on.
        ASSERT_TRUE(isForeignTableFile(path()));
    }
    void sqlite(const QString& statement)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
};

TEST_P(ForeignFiles, AreReplacedOnlyOnceTheUserAgreesAndAreSetAside)
{
    writeForeign();
    writeTable(backup(), 5);
    const QByteArray foreign = contentOf(path());
    // The user refuses: the load throws the foreign-file message after one question, which names
    // the file and where it would be set aside.
    RefusingMessages refusing;
    TMyClientDataSet refused(&refusing);
    try {
        refused.LoadFromFile(true, path());
        ADD_FAILURE() << "loaded";
    }
    catch (const TableError& error) {
        EXPECT_EQ(error.message(), foreignTableFileMessage(path()));
    }
    ASSERT_EQ(refusing.shown.size(), 1);
    EXPECT_EQ(refusing.shown.front(),
              TMyClientDataSet::foreignFileQuestion(path(), aside(QStringLiteral(".bad"))));
    // Refusal touches nothing: the foreign bytes and the 5-row backup are as they were.
    EXPECT_EQ(contentOf(path()), foreign);
    EXPECT_EQ(rowsIn(backup()), 5U);

    // A save over it is refused as well, by the table and by the plain write of its destructor.
    {
        TMyClientDataSet table(&refusing);
        defineMeasurements(table);
        table.createDataSet();
        appendMeasurement(table, dateOf(2014, 1, 1), 1);
        table.setFileName(path());
        // The explicit save throws, and the write at the end of this block is refused too, its
        // message being the last shown.
        EXPECT_THROW(table.SaveToFile(), TableError);
    }
    EXPECT_EQ(refusing.shown.back(), foreignTableFileMessage(path()));
    EXPECT_EQ(contentOf(path()), foreign);

    // With RecordingMessages the replacement goes through: the backup's 5 rows are loaded and the
    // foreign bytes kept as Ond.bad.
    TMyClientDataSet agreed(&messages);
    agreed.LoadFromFile(true, path());
    EXPECT_EQ(agreed.recordCount(), 5U);
    EXPECT_EQ(contentOf(aside(QStringLiteral(".bad"))), foreign);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ForeignFiles, testing::Values(0, 1, 2));

// Missing, empty and damaged files and a proper table file are all not foreign.
TEST_F(TableFileRules, MissingEmptyOrDamagedFilesAreNotForeign)
{
    EXPECT_FALSE(isForeignTableFile(path()));
    writeFile(path(), {});
    EXPECT_FALSE(isForeignTableFile(path()));
    corrupt(path());
    EXPECT_FALSE(isForeignTableFile(path()));
    writeTable(path(), 1);
    EXPECT_FALSE(isForeignTableFile(path()));
}

// A save stopped after the former file became the ".bak" copy and before the new file took
// its place leaves the copy alone (and a stray temporary file); the next load restores it.
TEST_F(TableFileRules, InterruptedSaveIsRestoredByTheNextLoad)
{
    writeTable(path(), 4);
    // The former file is now only the .bak, and a partial temporary file named after it lies
    // hidden in the folder.
    ASSERT_TRUE(QFile::rename(path(), backup()));
    QFile stray(folder.filePath(QStringLiteral(".Ond.cds.a1b2c3")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("partiel");
    stray.close();
    TMyClientDataSet table(&messages);
    // The load brings back the 4 rows of the .bak, shows one message and puts Ond.cds back.
    table.LoadFromFile(true, path());
    EXPECT_EQ(table.recordCount(), 4U);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(path()));
}

TEST_F(TableFileRules, ClosingAndDestroyingWriteAChangedTable)
{
    writeTable(path(), 2);
    {
        TMyClientDataSet table(&messages);
        // With AutoMergeChange on, closing a changed table saves it and empties the change log.
        table.AutoMergeChange = true;
        table.LoadFromFile(true, path());
        table.setFileName(path());
        appendMeasurement(table, dateOf(2014, 1, 1), 1);
        table.close(); // saved as by SaveToFile, with the ".bak" copy
        EXPECT_EQ(table.changeCount(), 0U);
        EXPECT_EQ(rowsIn(path()), 3U);
        EXPECT_EQ(rowsIn(backup()), 2U);
        table.open();
        appendMeasurement(table, dateOf(2014, 1, 2), 2);
    } // destroyed: a plain write, no new ".bak"
    EXPECT_EQ(rowsIn(path()), 4U);
    EXPECT_EQ(rowsIn(backup()), 2U);

    {
        TMyClientDataSet table;
        defineMeasurements(table);
        table.createDataSet();
        // Only a file name is given and no row is added.
        table.setFileName(folder.filePath(QStringLiteral("neuve.cds")));
    } // an unchanged table whose file does not exist is written too
    EXPECT_EQ(rowsIn(folder.filePath(QStringLiteral("neuve.cds"))), 0U);
}

TEST_F(TableFileRules, SaveIntoAReadOnlyFolderFailsAndKeepsTheFile)
{
    // Permissions do not stop the super-user, so the save could not fail as root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the super-user writes into read-only folders";
    writeTable(path(), 2);
    TMyClientDataSet table(&messages);
    table.LoadFromFile(true, path());
    appendMeasurement(table, dateOf(2014, 1, 1), 1);
    // The owner may read and enter the folder but not create or rename files in it.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(table.SaveToFile(path()), TableError);
    // Write permission comes back so the temporary folder can be removed.
    QFile::setPermissions(folder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The failed save leaves the table marked changed and the file with its 2 rows, with no
    // temporary or .bak file: one file in the folder, hidden ones counted.
    EXPECT_TRUE(table.contentChanged());
    EXPECT_EQ(rowsIn(path()), 2U);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
