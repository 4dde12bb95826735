#pragma once

// Changes made to a table since it was read, made again on the content that another program
// saved in the meantime. Rows are matched by their first column (the key, an auto-increment
// number in the tables of this system). A change conflicts when the other program changed or
// removed the row it was made on.

#include "core/memory_table.h"

#include <QVariant>

#include <optional>
#include <vector>

// The change of one row since the table was read.
struct PendingRowChange {
    std::vector<QVariant> before; // the row as read, one value per column; empty for a row added
    std::optional<std::vector<QVariant>> after; // the row now; empty for a row deleted
};

struct PendingChanges {
    std::vector<FieldDef> fields; // the columns of `before` and `after`
    std::vector<PendingRowChange> rows;
};

// The changes of `table`'s change log, one per row, in the order of their first change. A row
// added and deleted again is left out.
PendingChanges pendingChanges(const MemoryTable& table);

// How many of `changes` conflict with the content of `target`.
std::size_t countConflicts(MemoryTable& target, const PendingChanges& changes);

// Makes `changes` in `target` (open, writable). A change that conflicts is made, with
// `keepBoth`, as a row added beside the other program's version (a deletion then leaves that
// version); without, it is left out. Rows added get a new key when the key is an
// auto-increment column, which `target` numbers.
void reapplyChanges(MemoryTable& target, const PendingChanges& changes, bool keepBoth);
