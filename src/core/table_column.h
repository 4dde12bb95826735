#pragma once

// The values of one column of a data table, held column-wise: one contiguous vector of
// doubles (date-time and double kinds), of 32-bit integers (auto-increment, integer and
// Boolean kinds) or of texts, plus one null bit per row. Rows are addressed by their
// physical number, which a row keeps for as long as it lives in the table.

#include "core/field_kind.h"

#include <QString>
#include <QVariant>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class TableColumn {
public:
    explicit TableColumn(FieldKind kind, int size = 0);

    FieldKind kind() const { return m_kind; }
    // Maximum length of a text column [characters]; 0 for other kinds.
    int size() const { return m_size; }
    std::size_t rowCount() const { return m_rowCount; }

    // Changes the number of rows; new rows are null.
    void resize(std::size_t rowCount);
    void reserve(std::size_t rowCount);
    // Adds one null row (resize by one, without its general work).
    void appendNull()
    {
        if (isDoubleKind(m_kind))
            m_doubles.emplace_back();
        else if (isIntegerKind(m_kind))
            m_integers.emplace_back();
        else
            m_texts.emplace_back();
        appendNullBit(true);
    }
    // Adds one row holding `value`: NaN is null, the auto-increment and integer kinds take the
    // nearest integer, the Boolean kind true for non-zero. False, adding nothing, when the value
    // does not fit the column (a text kind, an integer out of range).
    bool appendNumber(double value)
    {
        if (!isDoubleKind(m_kind) || std::isnan(value))
            return appendConvertedNumber(value);
        m_doubles.push_back(value);
        appendNullBit(false);
        return true;
    }
    // Adds one row to each of `columns`, `values[c]` to column c as appendNumber does. Returns
    // the first column that refuses its value (those before it keep the row added), none when
    // every column took its value.
    static std::optional<std::size_t> appendRow(std::span<TableColumn> columns,
                                                std::span<const double> values);
    // Adds the rows `rows` of `source`, a column of the same kind, in that order.
    void appendRows(const TableColumn& source, std::span<const std::uint32_t> rows);
    // Adds the rows first .. first + count - 1 of `source`, a column of the same kind: as
    // appendRows, with the values copied as one block and the null bits a word at a time.
    void appendRowRun(const TableColumn& source, std::size_t first, std::size_t count);
    void clear() { resize(0); }

    bool isNull(std::size_t row) const { return (m_nullBits[row >> 6] >> (row & 63)) & 1U; }
    void setNull(std::size_t row) { m_nullBits[row >> 6] |= std::uint64_t{1} << (row & 63); }
    void clearNull(std::size_t row) { m_nullBits[row >> 6] &= ~(std::uint64_t{1} << (row & 63)); }

    // Raw values; meaningless where the row is null.
    double doubleAt(std::size_t row) const { return m_doubles[row]; }
    std::int32_t integerAt(std::size_t row) const { return m_integers[row]; }
    const QString& textAt(std::size_t row) const { return m_texts[row]; }

    // Stores a value of the column's own representation and clears the null bit. A NaN
    // double is stored as null.
    void setDouble(std::size_t row, double value)
    {
        if (std::isnan(value)) {
            setNull(row);
            return;
        }
        m_doubles[row] = value;
        clearNull(row);
    }
    void setInteger(std::size_t row, std::int32_t value)
    {
        m_integers[row] = value;
        clearNull(row);
    }
    void setText(std::size_t row, const QString& value);

    // Whole-column access for fast scans: index the spans by physical row number and test
    // isNull (or the null bits: bit r % 64 of word r / 64, 1 = null).
    std::span<const double> doubles() const { return m_doubles; }
    std::span<const std::int32_t> integers() const { return m_integers; }
    std::span<const std::uint64_t> nullBits() const { return m_nullBits; }

    // The value of a row as a variant: double (date-time and double kinds), int, bool or
    // QString; a null QVariant for null.
    QVariant value(std::size_t row) const;
    // Stores a variant converted to the column's kind (see normalize).
    void setValue(std::size_t row, const QVariant& value);

    // `value` converted to the representation of `kind`: double, int, bool or QString
    // (texts cut to `size` characters for the text kind of fixed length); null stays null.
    // Raises TableError when the value cannot be converted.
    static QVariant normalize(const QVariant& value, FieldKind kind, int size);

    // Bytes of memory held by the column's vectors.
    std::size_t byteSize() const;

private:
    // Calls `action` with the vector of values of this column's kind and that of `source`.
    template <typename Action>
    void withValuesOf(const TableColumn& source, Action action)
    {
        if (isDoubleKind(m_kind))
            action(m_doubles, source.m_doubles);
        else if (isIntegerKind(m_kind))
            action(m_integers, source.m_integers);
        else
            action(m_texts, source.m_texts);
    }
    // Counts `count` more rows, whose values were just added, with room for their null bits
    // (left to be set); returns the first of them.
    std::size_t growRows(std::size_t count);
    // appendNumber for a NaN or a column of another kind than double.
    bool appendConvertedNumber(double value);
    // Counts one more row, whose value was just added, and its null bit.
    void appendNullBit(bool null)
    {
        if ((m_rowCount & 63) == 0)
            m_nullBits.push_back(~std::uint64_t{0});
        putNullBit(m_rowCount++, null);
    }
    // Sets or clears the null bit of `row`; bits past the last row may hold either.
    void putNullBit(std::size_t row, bool null)
    {
        const std::uint64_t bit = std::uint64_t{1} << (row & 63);
        if (null)
            m_nullBits[row >> 6] |= bit;
        else
            m_nullBits[row >> 6] &= ~bit;
    }

    FieldKind m_kind;
    int m_size;
    std::size_t m_rowCount = 0;
    std::vector<double> m_doubles;
    std::vector<std::int32_t> m_integers;
    std::vector<QString> m_texts;
    std::vector<std::uint64_t> m_nullBits;
};
