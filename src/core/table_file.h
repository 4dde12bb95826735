#pragma once

// The table file: an SQLite 3 database holding one table. Its tables are
//   "file_info"    (key, value): "format" = "helionyx-table", "version" = 1, "row_count";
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

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

struct TableContent {
    std::vector<FieldDef> fields;
    std::vector<TableColumn> columns; // one per field, rows numbered 0 .. rowCount - 1
    std::size_t rowCount = 0;
};

// Reads a whole table file. Raises TableError (French message) when the file is missing,
// is not an SQLite database, is damaged, or is not a table file.
TableContent readTableFile(const QString& path);

// True when `path` holds something other than a table file this program can read: not an
// SQLite database, an SQLite database without the "file_info" table, or a table file of
// another format or version. A missing, empty or damaged table file is not foreign.
bool isForeignTableFile(const QString& path);

// The French message of a refusal to replace the foreign file `path`.
QString foreignTableFileMessage(const QString& path);

// Told the number of rows written so far and the number to write, now and then during a write.
using TableWriteProgress = std::function<void(std::size_t written, std::size_t total)>;

// Writes the rows `rows` (physical row numbers, in the order to keep) of `columns` to
// `path`. The file is written completely beside its place, flushed to disk, then renamed
// over `path`; `beforeReplace` runs between the two steps (the ".bak" copy of a save).
// A failure raises TableError and leaves `path` as it was, unless `beforeReplace` moved it.
// A foreign file at `path` (isForeignTableFile) is never replaced: TableError before writing.
// `progress`, when set, is told how far the write has come.
void writeTableFile(const QString& path, const std::vector<FieldDef>& fields,
                    const std::vector<TableColumn>& columns, std::span<const std::uint32_t> rows,
                    const std::function<void()>& beforeReplace = {}, const TableWriteProgress& progress = {});
