/*
 * Keeps the physical row numbers of a table in the order of the index's key columns. rebuild sorts
 * the natural row order, insertRow and removeRow keep that order as rows change, and
 * positionsWithin finds a numeric range of the first key column by binary search over the same
 * order.
 */
#include "core/table_index.h"

#include <algorithm>

namespace {

int compareValues(const TableColumn& column, std::uint32_t a, std::uint32_t b,
                  Qt::CaseSensitivity sensitivity)
{
    // A null sorts before every value, and two nulls are equal.
    const bool nullA = column.isNull(a);
    const bool nullB = column.isNull(b);
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    if (isDoubleKind(column.kind())) {
        const double x = column.doubleAt(a);
        const double y = column.doubleAt(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isIntegerKind(column.kind())) {
        const std::int32_t x = column.integerAt(a);
        const std::int32_t y = column.integerAt(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(column.textAt(a), column.textAt(b), sensitivity);
}

double numberAt(const TableColumn& column, std::uint32_t row)
{
    // Integers are widened to double so that both kinds compare against the double bounds of a
    // NumericRange.
    return isDoubleKind(column.kind()) ? column.doubleAt(row) : column.integerAt(row);
}

} // namespace

TableIndex::TableIndex(IndexDef def, std::vector<int> columns)
    : m_def(std::move(def)), m_columns(std::move(columns))
{
}

int TableIndex::compareRows(const std::vector<TableColumn>& columns, std::uint32_t a, std::uint32_t b) const
{
    const Qt::CaseSensitivity sensitivity = m_def.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Key columns are compared in index order and the first difference decides, so later columns
    // only separate rows that are equal on every earlier one.
    for (const int column : m_columns) {
        const int order = compareValues(columns[static_cast<std::size_t>(column)], a, b, sensitivity);
        if (order != 0)
            return order;
    }
    return 0;
}

void TableIndex::rebuild(const std::vector<TableColumn>& columns,
                         const std::vector<std::uint32_t>& naturalOrder)
{
    m_rows = naturalOrder;
    const auto before = [&](std::uint32_t a, std::uint32_t b) { return compareRows(columns, a, b) < 0; };
    // The sort is skipped when the natural order already follows the keys; the stable sort keeps
    // rows with equal keys in their natural order.
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), before))
        std::stable_sort(m_rows.begin(), m_rows.end(), before);
    m_stale = false;
}

std::size_t TableIndex::insertRow(const std::vector<TableColumn>& columns, std::uint32_t row)
{
    // Rows are mostly appended in key order: such a row goes last without a search, most often
    // found by its first key alone.
    if (m_rows.empty() || firstKeyAbove(columns, row, m_rows.back()) ||
        compareRows(columns, m_rows.back(), row) <= 0) {
        m_rows.push_back(row);
        return m_rows.size() - 1;
    }
    // upper_bound places the row after every row with an equal key, matching the order a stable
    // rebuild would give.
    const auto place =
        std::upper_bound(m_rows.begin(), m_rows.end(), row,
                         [&](std::uint32_t a, std::uint32_t b) { return compareRows(columns, a, b) < 0; });
    const auto inserted = m_rows.insert(place, row);
    return static_cast<std::size_t>(inserted - m_rows.begin());
}

bool TableIndex::usesAnyOf(const std::vector<bool>& changedColumns) const
{
    return std::any_of(m_columns.begin(), m_columns.end(),
                       [&](int column) { return changedColumns[static_cast<std::size_t>(column)]; });
}

void TableIndex::removeRow(std::uint32_t row)
{
    // This is a linear search; a row that is not in the index is ignored.
    const auto found = std::find(m_rows.begin(), m_rows.end(), row);
    if (found != m_rows.end())
        m_rows.erase(found);
}

bool TableIndex::numericFirstColumn(const std::vector<TableColumn>& columns) const
{
    // This is false for an index without columns; positionsWithin reads the first column, so it
    // needs this to be true.
    return !m_columns.empty() && !isTextKind(columns[static_cast<std::size_t>(m_columns.front())].kind());
}

std::pair<std::size_t, std::size_t> TableIndex::positionsWithin(const std::vector<TableColumn>& columns,
                                                                const NumericRange& range) const
{
    const TableColumn& column = columns[static_cast<std::size_t>(m_columns.front())];
    const auto belowLow = [&](std::uint32_t row) {
        if (column.isNull(row))
            return true;
        const double value = numberAt(column, row);
        return range.lowInclusive ? value < range.low : value <= range.low;
    };
    const auto notAboveHigh = [&](std::uint32_t row) {
        if (column.isNull(row))
            return true;
        const double value = numberAt(column, row);
        return range.highInclusive ? value <= range.high : value < range.high;
    };
    // Both searches work because nulls sort first and the rows are ordered by the first key. For
    // example, with values null, 1, 3, 5, 7, a low bound of 3 (inclusive) and a high bound of 5
    // (exclusive), first is 2 and last is 3, so only the 3 is in the range.
    const auto first = std::partition_point(m_rows.begin(), m_rows.end(), belowLow);
    const auto last = std::partition_point(first, m_rows.end(), notAboveHigh);
    return {static_cast<std::size_t>(first - m_rows.begin()),
            static_cast<std::size_t>(last - m_rows.begin())};
}
