#pragma once

// Reading measured columns at physical row numbers for the analysis computations: an empty
// value, or a column the table does not hold, reads 0. Integer columns ("Statut", "Evènement")
// read as doubles like the others.

#include "core/memory_table.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

class ColumnValues {
public:
    // The numeric column `name` of `table` (double, date-time, integer or Boolean); a missing or
    // text column reads 0 everywhere.
    ColumnValues(const MemoryTable& table, const QString& name);
    ColumnValues(const ColumnValues&) = delete;
    ColumnValues& operator=(const ColumnValues&) = delete;
    // A move keeps the converted values' buffer, which the spans point into.
    ColumnValues(ColumnValues&&) = default;
    ColumnValues& operator=(ColumnValues&&) = default;

    bool present() const { return !m_values.empty(); }
    // Whether the column holds a value at `row` (not empty, and the column exists).
    bool has(std::uint32_t row) const
    {
        return !m_values.empty() && ((m_nulls[row >> 6] >> (row & 63)) & 1U) == 0;
    }
    double operator[](std::uint32_t row) const
    {
        return m_values.empty() || ((m_nulls[row >> 6] >> (row & 63)) & 1U) ? 0.0 : m_values[row];
    }

private:
    std::vector<double> m_converted; // the values of an integer column turned into doubles
    std::span<const double> m_values;
    std::span<const std::uint64_t> m_nulls;
};

// `rows` in increasing order of `values` (rows of equal value keep their order).
std::vector<std::uint32_t> SortedRows(std::span<const std::uint32_t> rows, const ColumnValues& values);

// `value` rounded to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);
