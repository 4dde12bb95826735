#pragma once

// A named order of the rows of a data table on one or several columns. It holds the
// physical numbers of the live rows sorted by their keys (nulls first, equal keys in
// insertion order), so that a range of a numeric first column is found by bisection.

#include "core/filter_expression.h"
#include "core/table_column.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

struct IndexDef {
    QString name;
    QString fields; // column names separated by ";"
    bool caseInsensitive = false;
};

class TableIndex {
public:
    TableIndex(IndexDef def, std::vector<int> columns);

    const IndexDef& def() const { return m_def; }
    const std::vector<int>& columns() const { return m_columns; }

    // A stale index no longer follows the rows; rebuild it before use.
    bool stale() const { return m_stale; }
    void markStale() { m_stale = true; }
    // True when one of the index's columns is flagged in `changedColumns`.
    bool usesAnyOf(const std::vector<bool>& changedColumns) const;

    // The physical row numbers in key order.
    const std::vector<std::uint32_t>& rows() const { return m_rows; }

    // Sorts `naturalOrder` (the live rows in insertion order) by the keys.
    void rebuild(const std::vector<TableColumn>& columns, const std::vector<std::uint32_t>& naturalOrder);
    // Puts `row` after the rows of equal or smaller key; returns its position.
    std::size_t insertRow(const std::vector<TableColumn>& columns, std::uint32_t row);
    void removeRow(std::uint32_t row);

    // Negative, zero or positive as row `a` sorts before, with or after row `b`.
    int compareRows(const std::vector<TableColumn>& columns, std::uint32_t a, std::uint32_t b) const;

    // True when the first column holds numbers, so that positionsWithin applies.
    bool numericFirstColumn(const std::vector<TableColumn>& columns) const;
    // The half-open range [first, last) of positions whose first column lies in `range`.
    std::pair<std::size_t, std::size_t> positionsWithin(const std::vector<TableColumn>& columns,
                                                        const NumericRange& range) const;

private:
    // True when row `row` sorts after row `other` by a first key of doubles, neither null;
    // false when that key does not tell.
    bool firstKeyAbove(const std::vector<TableColumn>& columns, std::uint32_t row, std::uint32_t other) const
    {
        if (m_columns.empty())
            return false;
        const TableColumn& column = columns[static_cast<std::size_t>(m_columns.front())];
        return isDoubleKind(column.kind()) && !column.isNull(row) && !column.isNull(other) &&
               column.doubleAt(row) > column.doubleAt(other);
    }

    IndexDef m_def;
    std::vector<int> m_columns;
    std::vector<std::uint32_t> m_rows;
    bool m_stale = true;
};
