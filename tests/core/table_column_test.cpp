#include "core/table_column.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

// A double column of `count` rows whose row r holds r, every third row null.
TableColumn sourceColumn(std::size_t count)
{
    TableColumn column(FieldKind::Float);
    for (std::size_t r = 0; r < count; ++r)
        column.appendNumber(r % 3 == 0 ? NAN : static_cast<double>(r));
    return column;
}

std::vector<std::uint32_t> rowRun(std::uint32_t first, std::uint32_t count)
{
    std::vector<std::uint32_t> rows(count);
    std::iota(rows.begin(), rows.end(), first);
    return rows;
}

} // namespace

// Rows handed over in parts land after the rows already there, with their values and null bits,
// whatever the positions of the parts against the 64-row words of the null bits.
TEST(TableColumnAppendRows, RunsAndScatteredRowsKeepValuesAndNullBits)
{
    const TableColumn source = sourceColumn(300);
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint32_t>> parts;
    };
    const std::vector<Case> cases{
        {"one word-aligned run", {rowRun(0, 128)}},
        {"runs crossing words at odd offsets", {rowRun(5, 70), rowRun(75, 1), rowRun(130, 150)}},
        {"a run after scattered rows", {{7, 3, 200}, rowRun(63, 66)}},
        {"rising but not consecutive", {{10, 11, 13, 14}}},
        {"a run reaching the last row", {rowRun(1, 63), rowRun(236, 64)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableColumn target(FieldKind::Float);
        target.appendNumber(-1.0); // one row before: the parts start off a word's start
        std::vector<std::uint32_t> expected;
        for (const std::vector<std::uint32_t>& part : c.parts) {
            target.appendRows(source, part);
            expected.insert(expected.end(), part.begin(), part.end());
        }
        ASSERT_EQ(target.rowCount(), expected.size() + 1);
        EXPECT_FALSE(target.isNull(0));
        EXPECT_EQ(target.doubleAt(0), -1.0);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const std::uint32_t row = expected[k];
            ASSERT_EQ(target.isNull(k + 1), row % 3 == 0) << "row " << row;
            if (row % 3 != 0) {
                EXPECT_EQ(target.doubleAt(k + 1), static_cast<double>(row));
            }
        }
    }
}

TEST(TableColumnAppendRows, TextAndIntegerRunsAreCopied)
{
    TableColumn texts(FieldKind::String, 10);
    TableColumn integers(FieldKind::Integer);
    for (int r = 0; r < 5; ++r) {
        texts.appendNull();
        texts.setText(static_cast<std::size_t>(r), QString::number(r * 11));
        integers.appendNumber(r * 7);
    }
    TableColumn textCopy(FieldKind::String, 10);
    TableColumn integerCopy(FieldKind::Integer);
    textCopy.appendRows(texts, rowRun(2, 3));
    integerCopy.appendRows(integers, rowRun(2, 3));
    ASSERT_EQ(textCopy.rowCount(), 3U);
    ASSERT_EQ(integerCopy.rowCount(), 3U);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(textCopy.textAt(k), QString::number((k + 2) * 11));
        EXPECT_EQ(integerCopy.integerAt(k), static_cast<int>((k + 2) * 7));
        EXPECT_FALSE(textCopy.isNull(k));
    }
}
