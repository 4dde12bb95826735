#include "analysis/column_values.h"

#include <algorithm>
#include <cmath>
#include <utility>

ColumnValues::ColumnValues(const MemoryTable& table, const QString& name)
{
    const int index = table.fieldIndex(name);
    if (index < 0)
        return;
    const TableColumn& column = table.column(index);
    if (isIntegerKind(column.kind())) {
        const std::span<const std::int32_t> integers = column.integers();
        m_converted.assign(integers.begin(), integers.end());
        m_values = m_converted;
    }
    else if (column.kind() == FieldKind::Float || column.kind() == FieldKind::DateTime) {
        m_values = column.doubles();
    }
    else {
        return;
    }
    m_nulls = column.nullBits();
}

std::vector<std::uint32_t> SortedRows(std::span<const std::uint32_t> rows, const ColumnValues& values)
{
    // Keys and row numbers side by side, so that the sort reads memory in order.
    std::vector<std::pair<double, std::uint32_t>> keyed;
    keyed.reserve(rows.size());
    for (const std::uint32_t row : rows)
        keyed.emplace_back(values[row], row);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint32_t> sorted;
    sorted.reserve(keyed.size());
    for (const auto& entry : keyed)
        sorted.push_back(entry.second);
    return sorted;
}

double RoundHalfEven(double value)
{
    return std::nearbyint(value);
}
