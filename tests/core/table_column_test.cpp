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

// A part of rows as the streamed save hands it over: consecutive rows from `first` (a run) or any rows.
struct Part {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::vector<std::uint32_t> scattered; // used when count is 0
};

// Parts land after the rows already there, with their values and null bits, whatever their
// positions against the 64-row words of the null bits; a run copied as one block gives what
// appendRows gives for the same rows.
TEST(TableColumnAppendRows, RunsAndScatteredRowsKeepValuesAndNullBits)
{
    const TableColumn source = sourceColumn(300);
    struct Case {
        const char* name;
        std::vector<Part> parts;
    };
    const std::vector<Case> cases{
        {"one word-aligned run", {{0, 128, {}}}},
        {"runs crossing words at odd offsets", {{5, 70, {}}, {75, 1, {}}, {130, 150, {}}}},
        {"a run after scattered rows", {{0, 0, {7, 3, 200}}, {63, 66, {}}}},
        {"a run reaching the last row", {{1, 63, {}}, {236, 64, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool asRuns : {false, true}) {
            TableColumn target(FieldKind::Float);
            target.appendNumber(-1.0); // one row before: the parts start off a word's start
            std::vector<std::uint32_t> expected;
            for (const Part& part : c.parts) {
                const std::vector<std::uint32_t> rows =
                    part.count > 0 ? rowRun(part.first, part.count) : part.scattered;
                if (asRuns && part.count > 0)
                    target.appendRowRun(source, part.first, part.count);
                else
                    target.appendRows(source, rows);
                expected.insert(expected.end(), rows.begin(), rows.end());
            }
            ASSERT_EQ(target.rowCount(), expected.size() + 1);
            EXPECT_FALSE(target.isNull(0));
            EXPECT_EQ(target.doubleAt(0), -1.0);
            for (std::size_t k = 0; k < expected.size(); ++k) {
                const std::uint32_t row = expected[k];
                ASSERT_EQ(target.isNull(k + 1), row % 3 == 0) << "row " << row << (asRuns ? " (runs)" : "");
                if (row % 3 != 0) {
                    EXPECT_EQ(target.doubleAt(k + 1), static_cast<double>(row));
                }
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
    textCopy.appendRowRun(texts, 2, 3);
    integerCopy.appendRowRun(integers, 2, 3);
    ASSERT_EQ(textCopy.rowCount(), 3U);
    ASSERT_EQ(integerCopy.rowCount(), 3U);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(textCopy.textAt(k), QString::number((k + 2) * 11));
        EXPECT_EQ(integerCopy.integerAt(k), static_cast<int>((k + 2) * 7));
        EXPECT_FALSE(textCopy.isNull(k));
    }
}
