#include "core/series_file.h"

#include "core/routines.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SeriesFile, SplitsAtBlanksKeepingQuotedPartsWhole)
{
    EXPECT_EQ(splitSeriesLine(QStringLiteral("  1,5\t 2   3 ")),
              (QStringList{QStringLiteral("1,5"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(splitSeriesLine(QStringLiteral("1 \"a b\" 2")),
              (QStringList{QStringLiteral("1"), QStringLiteral("\"a b\""), QStringLiteral("2")}));
    EXPECT_TRUE(splitSeriesLine(QStringLiteral("   ")).isEmpty());
}

TEST(SeriesFile, ReadsEitherDecimalSeparatorAndRefusesText)
{
    EXPECT_DOUBLE_EQ(seriesValue(QStringLiteral("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(seriesValue(QStringLiteral("-2.25")), -2.25);
    EXPECT_THROW(seriesValue(QStringLiteral("\"a b\"")), ConversionError);
}

// The point lines from a chosen line on: blank lines skipped, reading stopped at the first line
// holding text, the lines before it kept.
TEST(SeriesFile, ReadsPointLinesUntilTheFirstText)
{
    const QStringList lines{QStringLiteral("1 10 100"), QStringLiteral("  "), QStringLiteral("2,5\t20"),
                            QStringLiteral("3 30 x"), QStringLiteral("4 40")};
    const SeriesPoints all = readSeriesPoints(lines);
    ASSERT_EQ(all.lines.size(), 2U);
    EXPECT_EQ(all.lines[0].x, 1.0);
    EXPECT_EQ(all.lines[0].y, (std::vector<double>{10.0, 100.0}));
    EXPECT_EQ(all.lines[1].x, 2.5);
    EXPECT_EQ(all.lines[1].y, std::vector<double>{20.0});
    EXPECT_EQ(all.error, QStringLiteral("« x » n'est pas une valeur numérique correcte"));
    EXPECT_EQ(all.nextLine, 3);

    const SeriesPoints last = readSeriesPoints(lines, 4);
    ASSERT_EQ(last.lines.size(), 1U);
    EXPECT_EQ(last.lines[0].x, 4.0);
    EXPECT_TRUE(last.error.isEmpty());
    EXPECT_EQ(last.nextLine, 5);
    EXPECT_TRUE(readSeriesPoints(lines, 9).lines.empty());
}

TEST(SeriesFile, WritesTwoNumbersWithSixDecimalsInCrLfLines)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("serie.dat"));
    ASSERT_TRUE(writeSeriesFile(path, {{1.0, 2.5}, {-0.125, 1e6}, {40000.5, 0.0}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("1,000000 2,500000\r\n-0,125000 1000000,000000\r\n"
                                         "40000,500000 0,000000\r\n"));
}

} // namespace
