/*
 * Holds one table column in the vector its FieldKind uses: doubles for Float and DateTime, 32-bit
 * integers for Integer, AutoInc and Boolean, and texts for String and Memo. One bit per row in
 * m_nullBits is set for a null row. setValue runs values through normalize, which converts a
 * QVariant to the kind or raises TableError. appendConvertedNumber and appendRow add rows from
 * numbers, with NaN standing for null. appendRows and appendRowRun copy rows of another column,
 * values and null bits.
 */
#include "core/table_column.h"

#include "core/date_time.h"
#include "core/routines.h"
#include "core/table_error.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <sys/mman.h>

namespace {

TableError conversionError(const QVariant& value, FieldKind kind)
{
    return TableError(QStringLiteral("La valeur « %1 » ne convient pas à une colonne de type %2.")
                          .arg(value.toString(), fieldKindName(kind)));
}

double toDouble(const QVariant& value, FieldKind kind)
{
    // The stored type decides the conversion, not the column kind; a QDate counts from midnight
    // UTC.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return fromQDateTime(value.toDateTime());
    case QMetaType::QDate:
        return fromQDateTime(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
    case QMetaType::QString: {
        const QString text = value.toString();
        // A DateTime column first reads a text as a local date and time, and only then as a plain
        // number.
        if (kind == FieldKind::DateTime) {
            if (const auto parsed = parseLocalDateTime(text))
                return *parsed;
        }
        try {
            return StrToFloatAnySep(text);
        }
        catch (const ConversionError&) {
            // Every failed text becomes a TableError naming the value and the column kind.
            throw conversionError(value, kind);
        }
    }
    default: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            throw conversionError(value, kind);
        return number;
    }
    }
}

std::int32_t toInteger(const QVariant& value, FieldKind kind)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    // Under the default rounding mode, ties go to even: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(toDouble(value, kind));
    // NaN, infinities and values beyond the int32 range, such as 3e9, raise instead of wrapping.
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max())
        throw conversionError(value, kind);
    return static_cast<std::int32_t>(rounded);
}

bool toBoolean(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return value.toBool();
    const QString text = value.toString().trimmed();
    // Words are trimmed and compared ignoring case, so " VRAI " is true; any other text, the empty
    // one included, raises.
    for (const char* yes : {"true", "vrai", "1"}) {
        if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* no : {"false", "faux", "0"}) {
        if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return false;
    }
    throw conversionError(value, FieldKind::Boolean);
}

// Asks the kernel to back the storage of a large vector with huge pages, so that filling a
// column of a million rows takes a few hundred page faults instead of a few hundred thousand.
// Only whole 2 MB blocks inside the storage are concerned; a refusal changes nothing.
template <typename T>
void adviseHugePages(const std::vector<T>& values)
{
    constexpr std::uintptr_t HugePage = 2U * 1024U * 1024U;
    const auto start = reinterpret_cast<std::uintptr_t>(values.data());
    const std::uintptr_t end = start + values.capacity() * sizeof(T);
    // first is start rounded up to a 2 MB boundary, and the length is rounded down to whole
    // blocks. Storage from 1 MB to 9 MB gets the 6 MB from 2 MB to 8 MB.
    const std::uintptr_t first = (start + HugePage - 1) / HugePage * HugePage;
    if (end >= first + HugePage)
        ::madvise(reinterpret_cast<void*>(first), (end - first) / HugePage * HugePage, MADV_HUGEPAGE);
}

} // namespace

// Only String keeps a size, DefaultStringSize when none above 0 is given. Other kinds keep 0, so
// their texts are never cut.
TableColumn::TableColumn(FieldKind kind, int size)
    : m_kind(kind), m_size(kind == FieldKind::String ? (size > 0 ? size : DefaultStringSize) : 0)
{
}

void TableColumn::resize(std::size_t rowCount)
{
    if (isDoubleKind(m_kind))
        m_doubles.resize(rowCount);
    else if (isIntegerKind(m_kind))
        m_integers.resize(rowCount);
    else
        m_texts.resize(rowCount);
    const std::size_t oldCount = m_rowCount;
    // New words start all set, but the old last word may have clear bits past the old count, so
    // the loop sets those rows up to the next multiple of 64. Going from 70 to 200 rows, the loop
    // sets rows 70 to 127.
    m_nullBits.resize((rowCount + 63) / 64, ~std::uint64_t{0});
    for (std::size_t row = oldCount; row < rowCount && (row & 63) != 0; ++row)
        setNull(row);
    m_rowCount = rowCount;
}

void TableColumn::reserve(std::size_t rowCount)
{
    if (isDoubleKind(m_kind)) {
        m_doubles.reserve(rowCount);
        adviseHugePages(m_doubles);
    }
    else if (isIntegerKind(m_kind)) {
        m_integers.reserve(rowCount);
        adviseHugePages(m_integers);
    }
    else {
        m_texts.reserve(rowCount);
    }
    m_nullBits.reserve((rowCount + 63) / 64);
}

void TableColumn::setText(std::size_t row, const QString& value)
{
    m_texts[row] = m_size > 0 ? value.left(m_size) : value;
    clearNull(row);
}

bool TableColumn::appendConvertedNumber(double value)
{
    // NaN stands for null in every kind, the text kinds included.
    if (std::isnan(value)) {
        appendNull();
        return true;
    }
    switch (m_kind) {
    case FieldKind::DateTime:
    case FieldKind::Float:
        m_doubles.push_back(value);
        break;
    case FieldKind::AutoInc:
    case FieldKind::Integer: {
        // Rounded as toInteger does, but an out-of-range or infinite value returns false instead
        // of raising.
        const double rounded = std::nearbyint(value);
        if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
              rounded <= std::numeric_limits<std::int32_t>::max()))
            return false;
        m_integers.push_back(static_cast<std::int32_t>(rounded));
        break;
    }
    case FieldKind::Boolean:
        m_integers.push_back(value != 0.0 ? 1 : 0);
        break;
    case FieldKind::String:
    case FieldKind::Memo:
        return false;
    }
    appendNullBit(false);
    return true;
}

std::optional<std::size_t> TableColumn::appendRow(std::span<TableColumn> columns,
                                                  std::span<const double> values)
{
    if (columns.empty())
        return std::nullopt;
    // A non-null double goes to a column of as many rows as the first one through the null
    // bit of the new row, found once for all; a row that starts a word of null bits first
    // gives each such column its word.
    const std::size_t row = columns.front().m_rowCount;
    const auto takesPlainDouble = [row](const TableColumn& column, double value) {
        // The fast path needs a double column, a non-NaN value and exactly the first column's row
        // count. Any other case goes through appendNull or appendNumber.
        return isDoubleKind(column.m_kind) && !std::isnan(value) && column.m_rowCount == row;
    };
    // Row 128 opens word 2, which does not exist yet, so each fast-path column gets that word all
    // set before its bit is cleared.
    if ((row & 63) == 0) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (takesPlainDouble(columns[c], values[c]))
                columns[c].m_nullBits.push_back(~std::uint64_t{0});
        }
    }
    const std::size_t word = row >> 6;
    const std::uint64_t valueMask = ~(std::uint64_t{1} << (row & 63));
    for (std::size_t c = 0; c < columns.size(); ++c) {
        TableColumn& column = columns[c];
        if (!takesPlainDouble(column, values[c])) {
            if (std::isnan(values[c]))
                column.appendNull();
            else if (!column.appendNumber(values[c]))
                return c;
            continue;
        }
        column.m_doubles.push_back(values[c]);
        column.m_nullBits[word] &= valueMask;
        column.m_rowCount = row + 1;
    }
    return std::nullopt;
}

std::size_t TableColumn::growRows(std::size_t count)
{
    const std::size_t start = m_rowCount;
    m_rowCount += count;
    // New words come in as zero, not as null; appendRows and appendRowRun then write the bit of
    // every new row.
    m_nullBits.resize((m_rowCount + 63) / 64);
    return start;
}

void TableColumn::appendRows(const TableColumn& source, std::span<const std::uint32_t> rows)
{
    // Values are gathered into room made at once; those of null rows are copied too and stay
    // meaningless.
    const auto gather = [&](auto& values, const auto& from) {
        const std::size_t start = values.size();
        values.resize(start + rows.size());
        for (std::size_t k = 0; k < rows.size(); ++k)
            values[start + k] = from[rows[k]];
    };
    withValuesOf(source, gather);
    const std::size_t start = growRows(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k)
        putNullBit(start + k, source.isNull(rows[k]));
}

void TableColumn::appendRowRun(const TableColumn& source, std::size_t first, std::size_t count)
{
    const auto copy = [&](auto& values, const auto& from) {
        const auto begin = from.begin() + static_cast<std::ptrdiff_t>(first);
        values.insert(values.end(), begin, begin + static_cast<std::ptrdiff_t>(count));
    };
    withValuesOf(source, copy);
    const std::size_t start = growRows(count);
    // Up to 64 bits at a time, each piece ending at or before the end of a word of ours.
    for (std::size_t done = 0; done < count;) {
        const std::size_t to = start + done;
        const std::size_t from = first + done;
        // A piece stops at the end of our current word: writing from row 100, which is bit 36, a
        // piece holds at most 28 bits.
        const std::size_t piece = std::min<std::size_t>(64 - (to & 63), count - done);
        // Row from is shifted to bit 0, and a piece crossing a source word takes the rest from the
        // next word. From bit 50, a piece of 28 takes 14 bits from each word.
        std::uint64_t bits = source.m_nullBits[from >> 6] >> (from & 63);
        if ((from & 63) + piece > 64)
            bits |= source.m_nullBits[(from >> 6) + 1] << (64 - (from & 63));
        // A shift by 64 is undefined for a 64-bit value, hence the full mask on its own.
        const std::uint64_t mask = piece == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << piece) - 1;
        std::uint64_t& word = m_nullBits[to >> 6];
        word = (word & ~(mask << (to & 63))) | ((bits & mask) << (to & 63));
        done += piece;
    }
}

QVariant TableColumn::value(std::size_t row) const
{
    if (isNull(row))
        return {};
    switch (m_kind) {
    case FieldKind::DateTime:
    case FieldKind::Float:
        return m_doubles[row];
    case FieldKind::AutoInc:
    case FieldKind::Integer:
        return m_integers[row];
    case FieldKind::Boolean:
        return m_integers[row] != 0;
    case FieldKind::String:
    case FieldKind::Memo:
        return m_texts[row];
    }
    return {};
}

void TableColumn::setValue(std::size_t row, const QVariant& value)
{
    // normalize raises before the row is touched, so a value that fails leaves the row as it was.
    const QVariant normalized = normalize(value, m_kind, m_size);
    if (normalized.isNull())
        setNull(row);
    else if (isDoubleKind(m_kind))
        setDouble(row, normalized.value<double>());
    else if (isIntegerKind(m_kind))
        setInteger(row, normalized.toInt());
    else
        setText(row, normalized.toString());
}

QVariant TableColumn::normalize(const QVariant& value, FieldKind kind, int size)
{
    if (value.isNull())
        return {};
    switch (kind) {
    case FieldKind::DateTime:
    case FieldKind::Float: {
        // A double goes through as it is, with NaN becoming null.
        if (value.typeId() == QMetaType::Double)
            return std::isnan(value.value<double>()) ? QVariant() : value;
        const double number = toDouble(value, kind);
        return std::isnan(number) ? QVariant() : QVariant(number);
    }
    case FieldKind::AutoInc:
    case FieldKind::Integer:
        return toInteger(value, kind);
    case FieldKind::Boolean:
        return toBoolean(value);
    case FieldKind::String: {
        const QString text = value.toString();
        return size > 0 ? text.left(size) : text;
    }
    case FieldKind::Memo:
        return value.toString();
    }
    return {};
}

std::size_t TableColumn::byteSize() const
{
    // Capacities are counted, not sizes, so reserved room counts too; each text adds its own
    // capacity in characters.
    std::size_t bytes = m_doubles.capacity() * sizeof(double) + m_integers.capacity() * sizeof(std::int32_t) +
                        m_nullBits.capacity() * sizeof(std::uint64_t) + m_texts.capacity() * sizeof(QString);
    for (const QString& text : m_texts)
        bytes += static_cast<std::size_t>(text.capacity()) * sizeof(QChar);
    return bytes;
}
