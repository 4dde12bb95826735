#include "core/table_reapply.h"

#include <map>

namespace {

using Kind = ChangeLogEntry::Kind;

// The position in `target` of each column of `fields`, -1 for a column it lacks.
std::vector<int> targetColumns(const MemoryTable& target, const std::vector<FieldDef>& fields)
{
    std::vector<int> columns;
    for (const FieldDef& field : fields)
        columns.push_back(target.fieldIndex(field.name));
    return columns;
}

// Moves `target` to the row of key `key`; false when it has none.
bool locateKey(MemoryTable& target, const std::vector<FieldDef>& fields, const QVariant& key)
{
    return !key.isNull() && target.locate(fields.front().name, key);
}

// Whether the current row of `target` holds `values` in the columns it shares with them.
bool currentRowHolds(const MemoryTable& target, const std::vector<int>& columns,
                     const std::vector<QVariant>& values)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] >= 0 && target.fieldValue(columns[i]) != values[i])
            return false;
    }
    return true;
}

bool conflicts(MemoryTable& target, const PendingChanges& changes, const std::vector<int>& columns,
               const PendingRowChange& change)
{
    if (change.before.empty())
        return false; // a row added touches no row of the other program
    if (!locateKey(target, changes.fields, change.before.front()))
        return change.after.has_value(); // deleted by both is no conflict
    return !currentRowHolds(target, columns, change.before);
}

// Writes `values` into the row being edited or added, the key of an added row excepted when
// `target` numbers it.
void storeValues(MemoryTable& target, const std::vector<int>& columns, const std::vector<QVariant>& values,
                 bool keepKey)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] < 0 || (i == 0 && !keepKey))
            continue;
        target.setFieldValue(columns[i], values[i]);
    }
}

void addRow(MemoryTable& target, const PendingChanges& changes, const std::vector<int>& columns,
            const std::vector<QVariant>& values)
{
    target.append();
    storeValues(target, columns, values, changes.fields.front().kind != FieldKind::AutoInc);
    target.post();
}

} // namespace

PendingChanges pendingChanges(const MemoryTable& table)
{
    PendingChanges changes{table.structure(), {}};
    std::map<std::uint32_t, std::size_t> changeOfRow; // physical row -> place in changes.rows
    for (const ChangeLogEntry& entry : table.changeLog()) {
        if (changeOfRow.contains(entry.row))
            continue;
        changeOfRow[entry.row] = changes.rows.size();
        changes.rows.push_back({entry.kind == Kind::Inserted ? std::vector<QVariant>() : entry.before, {}});
    }
    for (const std::uint32_t row : table.naturalRows()) {
        const auto found = changeOfRow.find(row);
        if (found != changeOfRow.end())
            changes.rows[found->second].after = table.rowValues(row);
    }
    std::erase_if(changes.rows, [](const PendingRowChange& change) {
        return change.before.empty() && !change.after; // added, then deleted
    });
    return changes;
}

std::size_t countConflicts(MemoryTable& target, const PendingChanges& changes)
{
    const std::vector<int> columns = targetColumns(target, changes.fields);
    std::size_t count = 0;
    for (const PendingRowChange& change : changes.rows)
        count += conflicts(target, changes, columns, change) ? 1 : 0;
    return count;
}

void reapplyChanges(MemoryTable& target, const PendingChanges& changes, bool keepBoth)
{
    const std::vector<int> columns = targetColumns(target, changes.fields);
    for (const PendingRowChange& change : changes.rows) {
        if (conflicts(target, changes, columns, change)) {
            if (keepBoth && change.after)
                addRow(target, changes, columns, *change.after);
            continue;
        }
        if (change.before.empty()) {
            addRow(target, changes, columns, *change.after);
        }
        else if (locateKey(target, changes.fields, change.before.front())) {
            if (change.after) {
                target.edit();
                storeValues(target, columns, *change.after, true);
                target.post();
            }
            else {
                target.deleteRecord();
            }
        }
    }
}
