#include "core/date_time.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(DateTime, SerialsCountDaysFromTheLastDaysOf1899)
{
    EXPECT_EQ(TryEncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(TryEncodeDate(1900, 1, 1), 2.0);
    // 2000-01-01 12:00 is the J2000 epoch, serial 36526.5.
    EXPECT_EQ(TryEncodeDateTime(2000, 1, 1, 12, 0, 0), 36526.5);
    EXPECT_EQ(TryEncodeDate(2012, 3, 5), 40973.0);
    EXPECT_DOUBLE_EQ(*TryEncodeTime(18, 0, 0), 0.75);
}

TEST(DateTime, RejectsDatesAndTimesThatDoNotExist)
{
    EXPECT_FALSE(TryEncodeDate(2011, 2, 29));
    EXPECT_TRUE(TryEncodeDate(2012, 2, 29));
    EXPECT_FALSE(TryEncodeDate(2012, 13, 1));
    EXPECT_FALSE(TryEncodeDate(2012, 0, 0));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0));
    EXPECT_FALSE(TryEncodeTime(12, 60, 0));
    EXPECT_FALSE(TryEncodeDateTime(2012, 4, 31, 12, 0, 0));
}

TEST(DateTime, EncodesEveryDateAsQtsCalendarDoes)
{
    // QDate's proleptic Gregorian calendar, without year 0, is the reference, over whole
    // 400-year cycles on both sides of year 0, impossible days and months, and the ends of int.
    const auto expectLikeQDate = [](int year, int month, int day) {
        const QDate date(year, month, day);
        const std::optional<TDateTime> expected =
            date.isValid() ? std::optional<TDateTime>(date.toJulianDay() - QDate(1899, 12, 30).toJulianDay())
                           : std::nullopt;
        EXPECT_EQ(TryEncodeDate(year, month, day), expected) << year << "-" << month << "-" << day;
    };
    for (int year = -801; year <= 2401; ++year)
        for (int month = 0; month <= 13; ++month)
            for (const int day : {-1, 0, 1, 15, 28, 29, 30, 31, 32})
                expectLikeQDate(year, month, day);
    for (const int year :
         {std::numeric_limits<int>::min(), -1'000'000, 65'535, 1'000'000, std::numeric_limits<int>::max()})
        for (const int day : {1, 28, 29})
            expectLikeQDate(year, 2, day);
}

TEST(DateTime, DecodesBackToTheSamePartsToTheMillisecond)
{
    const TDateTime value = *TryEncodeDateTime(2012, 3, 5, 14, 35, 7);
    const DateParts date = DecodeDate(value);
    const TimeParts time = DecodeTime(value);
    EXPECT_EQ(date.year, 2012);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 5);
    EXPECT_EQ(time.hour, 14);
    EXPECT_EQ(time.minute, 35);
    EXPECT_EQ(time.second, 7);
    EXPECT_EQ(time.millisecond, 0);

    // Five-minute steps summed in floating point still decode to whole minutes.
    TDateTime stepped = *TryEncodeDate(2012, 3, 5);
    for (int i = 0; i < 288; ++i)
        stepped += 5.0 / 1440.0;
    EXPECT_EQ(DecodeDate(stepped).day, 6);
    EXPECT_EQ(DecodeTime(stepped).hour, 0);
    EXPECT_EQ(DecodeTime(stepped).minute, 0);
}

TEST(DateTime, ConvertsToQtDateTimeAsWallClockTime)
{
    // 2012-03-25 02:30 does not exist in Paris local time; the serial still means it.
    const TDateTime value = *TryEncodeDateTime(2012, 3, 25, 2, 30, 0);
    const QDateTime qt = toQDateTime(value);
    EXPECT_EQ(qt.date(), QDate(2012, 3, 25));
    EXPECT_EQ(qt.time(), QTime(2, 30));
    EXPECT_DOUBLE_EQ(fromQDateTime(qt), value);
}

} // namespace
