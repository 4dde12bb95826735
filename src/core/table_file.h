#pragma once

// The table file: an SQLite 3 database holding one table. Its tables are
//   "file_info"    (key, value): "format" = "helionyx-table", "version" = 1, "row_count",
//                  "generation" (saves of the file so far) and "save_id" (a random number of
//                  the save that wrote it); files written before the last two count as
//                  generation 0 without save number;
//   "data_columns" (position, name, kind, size): each column's name, kind name
//                  ("TFloatField"...) and text size, in column order;
//   "data"         the rows in order (rowid 1, 2, ...), one SQLite column per table column
//                  under the same name: doubles and date-times as REAL (IEEE doubles, so they
//                  read back exactly), integers and Booleans as INTEGER, texts as TEXT, nulls
//                  as NULL.
// Column names and values reach SQLite only as quoted identifiers and bound parameters.

#include "core/field_kind.h"
#include "core/table_column.h"

#include <QString>
#include <QStringList>

class QTemporaryFile;

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Which save wrote a table file: a file that another program saved since it was read has
// another stamp.
struct TableFileStamp {
    std::int64_t generation = 0;
    QString saveId;
    bool operator==(const TableFileStamp&) const = default;
};

struct TableContent {
    TableFileStamp stamp;
    std::vector<FieldDef> fields;
    std::vector<TableColumn> columns; // one per field, rows numbered 0 .. rowCount - 1
    std::size_t rowCount = 0;
    // Set when the content is only a part of the rows or columns of a table file (see
    // TablePart): every column of that file, read or not. A table holding such a content is
    // never written to a file.
    std::optional<std::vector<FieldDef>> partOf;
};

// The part of a table file that a read takes: the columns named (compared without regard to
// case; a name the file does not hold is passed over; every column when empty), in the file's
// order, and the rows from `firstRow` (0: the first) to the last.
struct TablePart {
    QStringList columns;
    std::size_t firstRow = 0;
};

// Reads the part `part` of a table file, the whole file by default. Raises TableError (French
// message) when the file is missing, is not an SQLite database, is damaged in what is read, or
// is not a table file.
TableContent readTableFile(const QString& path, const TablePart& part = {});

// The stamp of the table file at `path`; empty when there is none or it cannot be read.
std::optional<TableFileStamp> readTableFileStamp(const QString& path);

// The French message of a save refused because another program wrote `path` since it was read.
QString tableFileChangedMessage(const QString& path);

// True when `path` holds something other than a table file this program can read: not an
// SQLite database, an SQLite database without the "file_info" table, or a table file of
// another format or version. A missing, empty or damaged table file is not foreign.
bool isForeignTableFile(const QString& path);

// The French message of a refusal to replace the foreign file `path`.
QString foreignTableFileMessage(const QString& path);

// Told the number of rows written so far and the number to write, now and then during a write.
using TableWriteProgress = std::function<void(std::size_t written, std::size_t total)>;

// A table file being written: the file is written completely beside its place, flushed to
// disk, then renamed over its path. Until commit, the path keeps its former file; a writer
// destroyed before commit removes what it wrote.
class TableFileWriter {
public:
    // Starts the file of `fields` for `path`, its page size chosen for `expectedRows` rows.
    // Raises TableError for a foreign file at `path` (isForeignTableFile) or a file that cannot
    // be created.
    TableFileWriter(const QString& path, std::vector<FieldDef> fields, std::size_t expectedRows);
    ~TableFileWriter();
    TableFileWriter(const TableFileWriter&) = delete;
    TableFileWriter& operator=(const TableFileWriter&) = delete;

    // Appends the rows `rows` (physical row numbers, in order) of `columns` to the file's rows.
    // `progress`, when set, is told how far this call has come. Raises TableError.
    void writeRows(const std::vector<TableColumn>& columns, std::span<const std::uint32_t> rows,
                   const TableWriteProgress& progress = {});
    // Has the system start writing to disk what was written so far, once every few MiB, so
    // that commit has less to wait for.
    void startWriteBack();
    // Completes the file and puts it in place, holding the lock of `path` (DataFileLock);
    // `beforeReplace` runs just before (the ".bak" copy of a save). With `replaced`, the file at
    // `path` must still be the one of that stamp (or be missing or unreadable): when another
    // program saved it since, TableFileChangedError is raised and `path` is left alone. Raises
    // TableError; `path` is then as it was, unless `beforeReplace` moved it. Returns the stamp of
    // the file written.
    TableFileStamp commit(const std::function<void()>& beforeReplace = {},
                          const std::optional<TableFileStamp>& replaced = std::nullopt);

    std::size_t rowCount() const { return m_rowCount; }

private:
    struct Open;
    void writeEndInfo(const TableFileStamp& stamp);

    QString m_path;
    std::vector<FieldDef> m_fields;
    std::unique_ptr<QTemporaryFile> m_temporary;
    std::unique_ptr<Open> m_open; // the database, closed before its file is removed
    std::size_t m_rowCount = 0;
    int m_descriptor = -1;          // the temporary file, for startWriteBack
    std::int64_t m_writtenBack = 0; // size of the file when its write-back last started [bytes]
};

// Writes the rows `rows` (physical row numbers, in the order to keep) of `columns` to
// `path`. The file is written completely beside its place, flushed to disk, then renamed
// over `path`; `beforeReplace` runs between the two steps (the ".bak" copy of a save).
// A failure raises TableError and leaves `path` as it was, unless `beforeReplace` moved it.
// A foreign file at `path` (isForeignTableFile) is never replaced: TableError before writing.
// `progress`, when set, is told how far the write has come. `replaced`: see
// TableFileWriter::commit. Returns the stamp of the file written.
TableFileStamp writeTableFile(const QString& path, const std::vector<FieldDef>& fields,
                              const std::vector<TableColumn>& columns, std::span<const std::uint32_t> rows,
                              const std::function<void()>& beforeReplace = {},
                              const TableWriteProgress& progress = {},
                              const std::optional<TableFileStamp>& replaced = std::nullopt);
