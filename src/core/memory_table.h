#pragma once

// The in-memory table engine under every table of the system: typed columns held
// column-wise (contiguous vectors plus null bits), rows in insertion order, a cursor with
// browse, edit and insert states, named indexes, a filter, a change log, bookmarks,
// notifications to attached views, a read-only switch and a content-changed indication.
//
// Rows have a physical number that does not change while they live; the order of the
// rows (insertion order or the current index) and the filter give the visible rows. Fast
// scans read a column's vector at the physical numbers that rows() lists:
//     const auto dates = table.column(table.fieldIndex("Date")).doubles();
//     for (std::uint32_t row : table.rows()) use(dates[row]);

#include "core/field_kind.h"
#include "core/filter_expression.h"
#include "core/table_column.h"
#include "core/table_field.h"
#include "core/table_file.h"
#include "core/table_index.h"
#include "core/table_observer.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class StreamedTableSave;
class UserMessages;

enum class TableState { Inactive, Browse, Edit, Insert };

// A remembered row; it stays valid while that row lives in the table.
struct TableBookmark {
    std::uint32_t row = 0;
    std::uint64_t generation = 0;
    bool valid = false;
};

// One change since the last merge of the change log.
struct ChangeLogEntry {
    enum class Kind { Inserted, Modified, Deleted } kind;
    std::uint32_t row; // physical row number
    // The row's values before an edit or a deletion, one per column; empty for an insertion.
    std::vector<QVariant> before = {};
};

class MemoryTable {
public:
    MemoryTable();
    virtual ~MemoryTable();
    MemoryTable(const MemoryTable&) = delete;
    MemoryTable& operator=(const MemoryTable&) = delete;

    // --- Structure
    // Column definitions for the next createDataSet; a load sets them to the file's columns.
    std::vector<FieldDef>& fieldDefs() { return m_fieldDefs; }
    const std::vector<FieldDef>& fieldDefs() const { return m_fieldDefs; }
    // The columns the table holds now, whatever the definitions became since.
    const std::vector<FieldDef>& structure() const { return m_structure; }
    // Whether the table holds only a part of the rows or columns of the file it was read from
    // (see TablePart): such a table can be neither changed nor saved.
    bool partial() const { return m_partOf.has_value(); }
    // Every column of the file a partial table was read from, those it holds and the others;
    // the structure of any other table.
    const std::vector<FieldDef>& fileStructure() const { return m_partOf ? *m_partOf : m_structure; }
    void addFieldDef(const QString& name, FieldKind kind, int size = 0);
    // Creates an empty table from the definitions and opens it. Raises TableError for an
    // empty, duplicate (case-insensitive) or unprintable column name.
    void createDataSet();
    // The columns as fields. A field lives until the structure changes (createDataSet,
    // loadFromFile); keep references no longer.
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    TableField& field(int index) { return *m_fields.at(static_cast<std::size_t>(index)); }
    // The column of that name (case-insensitive); raises TableError when there is none.
    TableField& fieldByName(const QString& name);
    // The column of that name, or null.
    TableField* findField(const QString& name);
    // Position of the column of that name, or -1.
    int fieldIndex(const QString& name) const;

    // --- Opening, closing, files
    bool active() const { return m_state != TableState::Inactive; }
    TableState state() const { return m_state; }
    // Opens the table on its rows; a table that never had rows is loaded from its file name.
    void open();
    // Closes the table (a pending edit is cancelled). A table with a file name is first
    // written to it when its content changed or the file does not exist.
    void close();
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    // Closes the table, replaces structure and rows by those of the part `part` of the table
    // file (the whole file by default) and opens it. Indexes are dropped; filter text and switch
    // are kept. Raises TableError when the file cannot be read; the table then stays closed. The
    // file's stamp is kept: a later save to `path` replaces the file only while no other program
    // saved it (TableFileChangedError).
    void loadFromFile(const QString& path, const TablePart& part = {});
    // Closes the table, replaces structure and rows by `content` (rows in their order) and
    // opens it, as loadFromFile does with the content of a file.
    void loadContent(TableContent content);
    // Writes the rows in insertion order to a table file (see writeTableFile). Raises
    // TableError for a partial table, whose file would lose what it did not read. A file that
    // this table was read from or last written to must not have been saved by another program
    // since (TableFileChangedError, the file left as it is).
    void saveToFile(const QString& path, const std::function<void()>& beforeReplace = {});
    // The file this table was last read from or written to, and that file's stamp then; the
    // name is empty for a table that came from neither.
    const QString& stampedFile() const { return m_stampedFile; }
    const TableFileStamp& fileStamp() const { return m_fileStamp; }
    // Forgets the change log and takes the content as saved: the table will not write it.
    void discardChanges();
    // Told how far each later save has come (a long save keeps a window alive); empty: not told.
    void setSaveProgress(TableWriteProgress progress) { m_saveProgress = std::move(progress); }
    // Removes every row.
    void emptyDataSet();

    // --- Cursor
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return rows().empty(); }
    // Number of visible rows.
    std::size_t recordCount() const { return rows().size(); }
    // Position of the current row among the visible rows, from 1; 0 without one.
    std::size_t recNo() const;
    void setRecNo(std::size_t recNo);
    // Moves to the first visible row whose column equals `value` (converted to the column's
    // kind; a null value finds a null); false, without moving, when there is none.
    bool locate(const QString& fieldName, const QVariant& value, bool caseInsensitive = false);

    // --- Editing
    void append();
    // Appends a row holding `values`, one per column (NaN: null; integer columns take the
    // nearest integer, Boolean ones true for non-zero), and makes it current, as append, a
    // setFieldValue of each column and post would, without a variant per value. Raises
    // TableError when the count differs from the columns, a text column is given a value, or
    // a value does not fit its column or goes to a read-only one.
    void appendNumbers(std::span<const double> values);
    // Makes room for `rowCount` rows in all, so that appending up to that count moves no
    // memory; a smaller count changes nothing.
    void reserveRows(std::size_t rowCount);
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Posts a pending edit or insertion.
    void checkBrowseMode();

    // --- Indexes and order
    // Adds an index on the columns `fields` (names separated by ";"). Raises TableError for
    // an unknown column or a name already used.
    void addIndex(const QString& name, const QString& fields, bool caseInsensitive = false);
    void deleteIndex(const QString& name);
    std::vector<IndexDef> indexDefs() const;
    // The current index by name; empty: insertion order.
    const QString& indexName() const { return m_indexName; }
    void setIndexName(const QString& name);
    // The current order by a list of columns (case-sensitive); empty: insertion order.
    const QString& indexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString& fields);

    // --- Filter
    const QString& filter() const { return m_filterText; }
    // Raises TableError when the filter is on and the text is not a valid expression.
    void setFilter(const QString& text);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool filtered);

    // --- Change log and content-changed indication
    std::size_t changeCount() const { return m_changeLog.size(); }
    const std::vector<ChangeLogEntry>& changeLog() const { return m_changeLog; }
    // Forgets the change log; first hands the rows appended to a streamed save (see streamSaveTo).
    void MergeChangeLog();
    // Starts writing the table to `path` on a worker thread while rows are still appended, its
    // page size chosen for `expectedRows`. At each MergeChangeLog the rows appended at the end
    // since the previous one are handed to it, as long as the changes did nothing else; any
    // other change ends the stream, and the save then writes every row as usual. The next
    // saveToFile(path) completes it; closing or emptying the table, or endStreamedSave, drops
    // it and what it wrote. Nothing is streamed when `path` holds a foreign file or the file
    // cannot be started: the save then happens as usual.
    void streamSaveTo(const QString& path, std::size_t expectedRows);
    void endStreamedSave();
    // Whether a streamed save is under way (handing rows over).
    bool streamingSave() const { return m_stream != nullptr; }
    // True when the content differs from what was last loaded, created or saved.
    bool contentChanged() const { return m_changed; }

    // --- Notifications to attached views
    void disableControls() { ++m_disableCount; }
    // Resumes notifications; the views then read everything again if anything happened.
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }
    void addObserver(TableObserver* observer);
    void removeObserver(TableObserver* observer);

    // --- Bookmarks
    TableBookmark getBookmark() const;
    bool bookmarkValid(const TableBookmark& bookmark) const;
    // Moves to the bookmarked row; raises TableError when it is gone or filtered out.
    void gotoBookmark(const TableBookmark& bookmark);

    // --- Read-only switch
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // --- Column access for scans and views
    const TableColumn& column(int index) const { return m_columns.at(static_cast<std::size_t>(index)); }
    // Physical numbers of the visible rows, in the current order.
    std::span<const std::uint32_t> rows() const;
    // Physical numbers of all live rows in insertion order.
    std::span<const std::uint32_t> naturalRows() const { return m_order; }
    // Physical number of the current row; empty on an empty table.
    std::optional<std::uint32_t> currentRow() const;
    // Bytes of memory held by rows, order, indexes and filter.
    std::size_t byteSize() const;

    // --- Values of the current row (through TableField)
    QVariant fieldValue(int field) const;
    // The values of the physical row `row`, one per column (null: a null variant).
    std::vector<QVariant> rowValues(std::uint32_t row) const;
    double fieldDouble(int field) const;
    void setFieldValue(int field, const QVariant& value);

    // Where errors found while the table is destroyed are reported; may be null.
    void setUserMessages(UserMessages* messages) { m_messages = messages; }
    UserMessages* userMessages() const { return m_messages; }

protected:
    // Steps that a derived table adds to the life of the table.
    virtual void afterOpen() {}
    virtual void beforeClose() {}
    virtual void afterInsert() {}
    virtual void beforeCancel() {}
    // The row `row` that appendNumbers just wrote, before it takes its place: a derived table
    // stores the values it generates itself.
    virtual void afterAppendNumbers(std::uint32_t /*row*/) {}
    void setStoredInteger(int field, std::uint32_t row, std::int32_t value);

    // Writes a value into the pending row whatever the column's read-only switch.
    void storePendingValue(int field, const QVariant& value);
    void notify(TableChange change);
    // Physical numbers of all live rows, in the current order, without the filter.
    const std::vector<std::uint32_t>& orderedRows() const;

private:
    friend class TableField;
    // Keeps count of the read-only fields as a field's switch turns on (true) or off (false).
    void countReadOnlyField(bool readOnly) { m_readOnlyFields += readOnly ? 1 : -1; }
    // Raises TableError when one of `values` goes to a read-only field.
    void requireWritableFields(std::span<const double> values) const;
    void requireActive() const;
    void requireWritable() const;
    void requireEditing() const;
    void checkFieldNames() const;
    void createFields();
    void installEmptyRows();
    void writeOnClose();
    TableIndex* currentIndex();
    const TableIndex* currentIndex() const;
    void locateNamedIndex();
    void refreshCurrentIndex();
    void markIndexesStale(const std::vector<bool>& changedColumns);
    std::optional<FilterExpression> parseFilter(const QString& text, bool on) const;
    void rebuildFilteredRows();
    bool positionOn(std::uint32_t row);
    void clampPosition();
    void changeOrder(const QString& indexName, const QString& fieldNames);
    std::vector<int> resolveColumns(const QString& fields) const;
    // Counts one more physical row, which the columns are then given; returns its number.
    std::uint32_t countPhysicalRow();
    // Adds a physical row, null in every column; returns its number.
    std::uint32_t appendPhysicalRow();
    // Forgets the row appendPhysicalRow just added.
    void removeLastPhysicalRow();
    void postInsertion();
    // Gives the row just stored its place in the order and the indexes and makes it current.
    void placeInsertedRow(std::uint32_t row);
    void postEdit();
    // Makes `row` current after a post; `orderedPosition` is its place in the current order when known.
    void placeCursorOn(std::uint32_t row, std::optional<std::size_t> orderedPosition);
    void writePending(std::uint32_t row);
    // Hands the rows appended since the last call to the streamed save, or ends it when the
    // changes logged since then did more than append rows at the end.
    void feedStreamedSave();

    QString m_fileName;
    std::vector<FieldDef> m_fieldDefs;
    std::vector<FieldDef> m_structure;
    std::optional<std::vector<FieldDef>> m_partOf; // see TableContent::partOf
    std::vector<TableColumn> m_columns;
    std::vector<std::unique_ptr<TableField>> m_fields;
    // How many of m_fields are read-only: appending a row checks them only when some are.
    int m_readOnlyFields = 0;
    std::size_t m_physicalCount = 0;
    std::vector<bool> m_deleted;
    std::vector<std::uint32_t> m_order;
    std::uint64_t m_generation = 1;
    bool m_hasContent = false;

    TableState m_state = TableState::Inactive;
    std::size_t m_position = 0;
    bool m_bof = true;
    bool m_eof = true;
    std::vector<QVariant> m_pending;
    std::vector<bool> m_pendingChanged;
    bool m_insertAtEnd = true;
    std::optional<std::uint32_t> m_insertBefore;
    std::uint32_t m_editRow = 0;

    std::vector<TableIndex> m_indexes;
    QString m_indexName;
    // The place in m_indexes of the index named m_indexName, found again whenever either changes
    // (the cursor asks for it on every move).
    std::optional<std::size_t> m_namedIndexAt;
    QString m_indexFieldNames;
    std::optional<TableIndex> m_fieldNamesIndex;

    QString m_filterText;
    bool m_filtered = false;
    std::optional<FilterExpression> m_filter;
    std::vector<std::uint32_t> m_filteredRows;

    std::vector<ChangeLogEntry> m_changeLog;
    bool m_changed = false;
    // The streamed save and what it was given: the first m_streamedOrder rows of m_order, all
    // of physical number below m_streamedPhysical, with the changes before m_changeLogSeen.
    std::unique_ptr<StreamedTableSave> m_stream;
    std::size_t m_streamedOrder = 0;
    std::size_t m_streamedPhysical = 0;
    std::size_t m_changeLogSeen = 0;
    std::uint64_t m_streamGeneration = 0;
    TableWriteProgress m_saveProgress;
    QString m_stampedFile;
    TableFileStamp m_fileStamp;
    bool m_readOnly = false;
    int m_disableCount = 0;
    bool m_missedNotification = false;
    std::vector<TableObserver*> m_observers;
    UserMessages* m_messages = nullptr;
};
