/*
 * Tests TDecodeStrDateTime, which turns a layout such as "DD.MM.YYYY hh:mm:ss" into a regular
 * expression with one capture group per token and reads year, month, day, hour, minute and second
 * from a text through it. The decode helper fills the six outputs with 99 before each call, so the
 * expected zeros show that the decoder clears all six before it reads, and a partly read failure
 * shows which parts it had already written. Further tests cover twelve-hour markers, the locale's
 * short month names, DecodeSerial on successive lines, and DateLayoutScanner, a direct matcher
 * that must agree with the regular expression alone and decline texts it leaves to it.
 */
#include "import/decode_str_date_time.h"

#include <QDateTime>

#include <tuple>

#include <gtest/gtest.h>

namespace {

// The success flag and the six parts from one decoding, held as int for comparison.
struct Decoded {
    bool ok;
    int year, month, day, hour, minute, second;
};

// Each call builds a fresh decoder, so no state carries over between cases.
Decoded decode(const QString& layout, const QVariant& text)
{
    TDecodeStrDateTime decoder(layout);
    std::uint16_t y = 99, mo = 99, d = 99, h = 99, mi = 99, s = 99;
    const bool ok = decoder.DecodeStrDateTime(text, y, mo, d, h, mi, s);
    return {ok, y, mo, d, h, mi, s};
}

// Every failure message names the layout and the text, since many cases share one test.
void expectDecoded(const QString& layout, const QVariant& text, const Decoded& expected)
{
    const Decoded actual = decode(layout, text);
    const std::string where = layout.toStdString() + " / " + text.toString().toStdString();
    EXPECT_EQ(actual.ok, expected.ok) << where;
    EXPECT_EQ(actual.year, expected.year) << where;
    EXPECT_EQ(actual.month, expected.month) << where;
    EXPECT_EQ(actual.day, expected.day) << where;
    EXPECT_EQ(actual.hour, expected.hour) << where;
    EXPECT_EQ(actual.minute, expected.minute) << where;
    EXPECT_EQ(actual.second, expected.second) << where;
}

struct Case {
    const char* layout;
    const char* text;
    Decoded expected;
};

void expectAll(const std::vector<Case>& cases)
{
    // Layouts and texts are given as UTF-8 literals, so their accented letters and symbols convert
    // correctly.
    for (const Case& c : cases)
        expectDecoded(QString::fromUtf8(c.layout), QString::fromUtf8(c.text), c.expected);
}

TEST(DecodeStrDateTime, DecodesTheLayoutsOfInverterLogs)
{
    // Two-digit years: 12 gives 2012 and 99 gives 2099. A slash matches the layout's '.' because
    // '.' is kept as the regular-expression wildcard. "hh:mm" takes "8:05" from "8:05:59" because
    // the match need not reach the end of the text.
    expectAll({
        {"DD.MM.YY hh:mm:ss", "05.03.12 14:35:00", {true, 2012, 3, 5, 14, 35, 0}},
        {"DD.MM.YY hh:mm:ss", "05/03/12 14:35:00", {true, 2012, 3, 5, 14, 35, 0}},
        {"DD/MM/YYYY", "5/3/2012", {true, 2012, 3, 5, 0, 0, 0}},
        {"YYYY-MM-DD hh:mm", "2012-03-05 08:05", {true, 2012, 3, 5, 8, 5, 0}},
        {"MM/DD/YYYY hh:mm:ss", "03/05/2012 23:59:59", {true, 2012, 3, 5, 23, 59, 59}},
        {"hh:mm:ss", "14:35:07", {true, 0, 0, 0, 14, 35, 7}},
        {"hh:mm", "8:05:59", {true, 0, 0, 0, 8, 5, 0}},
        {"YY", "99", {true, 2099, 0, 0, 0, 0, 0}},
        // No range check here: the caller finds month 13 when it builds the date.
        {"DD.MM.YYYY", "31.13.2012", {true, 2012, 13, 31, 0, 0, 0}},
    });
}

TEST(DecodeStrDateTime, ReadsATwelveHourClock)
{
    // "tt" reads AM or PM in either case, with or without dots: 01 PM gives 13, 12 am gives 0, and
    // 12 p.m. stays 12. An hour of 13 with PM fails but keeps the parts already read, while a
    // missing marker fails with all parts at zero.
    expectAll({
        {"DD/MM/YYYY hh:mm tt", "15/06/2016 01:05 PM", {true, 2016, 6, 15, 13, 5, 0}},
        {"DD/MM/YYYY hh:mm tt", "15/06/2016 01:05 AM", {true, 2016, 6, 15, 1, 5, 0}},
        {"DD/MM/YYYY hh:mm tt", "15/06/2016 12:30 am", {true, 2016, 6, 15, 0, 30, 0}},
        {"DD/MM/YYYY hh:mm tt", "15/06/2016 12:30 p.m.", {true, 2016, 6, 15, 12, 30, 0}},
        {"MM/DD/YYYY hh:mm:ss tt", "6/15/2016 11:59:59 PM", {true, 2016, 6, 15, 23, 59, 59}},
        {"tt hh:mm", "PM 3:00", {true, 0, 0, 0, 15, 0, 0}},
        // A 24-hour hour or no marker at all is no 12-hour time.
        {"DD/MM/YYYY hh:mm tt", "15/06/2016 13:05 PM", {false, 2016, 6, 15, 13, 5, 0}},
        {"DD/MM/YYYY hh:mm tt", "15/06/2016 01:05", {false, 0, 0, 0, 0, 0, 0}},
    });
}

TEST(DecodeStrDateTime, FailsWhenThePatternDoesNotMatchOrAPartDoesNotConvert)
{
    // "14:35" has no second colon, so "hh:mm:ss" does not match. A day of 99999 fails with every
    // part zero, unlike the empty month, which leaves the day already read. The '(' of "DD(MM"
    // goes into the pattern as regular-expression syntax, and that layout does not decode.
    expectAll({
        {"hh:mm:ss", "14:35", {false, 0, 0, 0, 0, 0, 0}},
        {"DD/MM/YYYY", "05-03-2012", {false, 0, 0, 0, 0, 0, 0}},
        // The empty month stops the decoding after the day.
        {"DD.MM.YY", "05..12", {false, 0, 0, 5, 0, 0, 0}},
        {"DD.MM.YYYY", "99999.01.2012", {false, 0, 0, 0, 0, 0, 0}},
        {"DD.MM.YYYY", "", {false, 0, 0, 0, 0, 0, 0}},
        {"DD(MM", "05(03", {false, 0, 0, 0, 0, 0, 0}},
    });
}

TEST(DecodeStrDateTime, ReadsMonthNamesOfTheUsersLocaleWithOrWithoutTheirDot)
{
    // The tests run in French: the short month names are janv., févr., mars, ... déc.
    expectDecoded(QStringLiteral("DD MMM YYYY"), QStringLiteral("05 févr. 2012"),
                  {true, 2012, 2, 5, 0, 0, 0});
    expectDecoded(QStringLiteral("DD MMM YYYY"), QStringLiteral("05 févr 2012"), {true, 2012, 2, 5, 0, 0, 0});
    expectDecoded(QStringLiteral("DD MMM YYYY"), QStringLiteral("14 juil. 2012"),
                  {true, 2012, 7, 14, 0, 0, 0});
    expectDecoded(QStringLiteral("DD MMM YYYY"), QStringLiteral("01 mai 2013"), {true, 2013, 5, 1, 0, 0, 0});
    // A word that is no month name decodes with month 0; the name test respects case.
    expectDecoded(QStringLiteral("DD MMM YYYY"), QStringLiteral("05 xyz 2012"), {true, 2012, 0, 5, 0, 0, 0});
    expectDecoded(QStringLiteral("DD MMM YYYY"), QStringLiteral("05 FÉVR. 2012"),
                  {true, 2012, 0, 5, 0, 0, 0});
}

TEST(DecodeStrDateTime, MatchesTextIgnoringCase)
{
    // The literal "T" of the layout matches "t" in the text, unlike the month names above, which
    // must match in case.
    expectDecoded(QStringLiteral("DD.MM.YYYY T hh:mm"), QStringLiteral("05.03.2012 t 14:35"),
                  {true, 2012, 3, 5, 14, 35, 0});
}

TEST(DecodeStrDateTime, CompilesTheLayoutIntoCaptureGroupsInLayoutOrder)
{
    // Each token becomes a digit group ([\d]*), and every other layout character is copied as it
    // is, so '.' stays a wildcard.
    const TDecodeStrDateTime decoder(QStringLiteral("DD.MM.YY hh:mm:ss"));
    EXPECT_EQ(decoder.pattern(), QStringLiteral("([\\d]*).([\\d]*).([\\d]*) ([\\d]*):([\\d]*):([\\d]*)"));
    const TDecodeStrDateTime named(QStringLiteral("DD MMM YYYY"));
    // A month name becomes (.*), and the name is then looked up in what that group takes.
    EXPECT_EQ(named.pattern(), QStringLiteral("([\\d]*) (.*) ([\\d]*)"));
}

TEST(DecodeStrDateTime, ALayoutWithoutTokensMatchesAnythingAndLeavesZeros)
{
    // An empty layout gives an empty pattern, which matches any text and captures nothing.
    expectDecoded(QStringLiteral(""), QStringLiteral("n'importe quoi"), {true, 0, 0, 0, 0, 0, 0});
}

TEST(DecodeStrDateTime, DecodesCellValuesThroughTheirText)
{
    // A QVariant decodes through its string; an empty QVariant fails with all parts at zero.
    expectDecoded(QStringLiteral("DD.MM.YYYY"), QVariant(QStringLiteral("05.03.2012")),
                  {true, 2012, 3, 5, 0, 0, 0});
    expectDecoded(QStringLiteral("hh:mm:ss"), QVariant(), {false, 0, 0, 0, 0, 0, 0});
}

TEST(DecodeStrDateTime, KeepsGroupNumbersOnceGiven)
{
    // A second layout compiles a new pattern, but the components keep their first groups.
    TDecodeStrDateTime decoder(QStringLiteral("DD.MM.YYYY"));
    // The new pattern puts the year in group 1 and the day in group 3, but the day still reads
    // group 1 and the year group 3 as set for "DD.MM.YYYY": group 1 holds 2012 and group 3 holds
    // 05.
    decoder.InitialiseDateFormat(QStringLiteral("YYYY-MM-DD"));
    std::uint16_t y, mo, d, h, mi, s;
    ASSERT_TRUE(decoder.DecodeStrDateTime(QStringLiteral("2012-03-05"), y, mo, d, h, mi, s));
    EXPECT_EQ(d, 2012);
    EXPECT_EQ(y, 5);
}

TEST(DecodeStrDateTime, DecodesSerialsOfSuccessiveLinesWithTheDayKeptOnlyWhenItIsTheSame)
{
    // One decoder reads the lines in turn, as the import does: a day met again, an impossible
    // date after a valid one of the same month, and a time out of range.
    TDecodeStrDateTime decoder(QStringLiteral("DD.MM.YYYY hh:mm:ss"));
    struct Line {
        const char* text;
        bool withTime;
        std::optional<TDateTime> serial;
    };
    // 29.02.2012 is a leap day and 29.02.2013 is not. 31.02 fails even after a valid February
    // line, and 24:00:00 fails with its time but gives the date alone. An all-zero date gives
    // nothing, and so does a text that does not match.
    const std::vector<Line> lines{
        {"29.02.2012 23:55:00", true, TryEncodeDateTime(2012, 2, 29, 23, 55, 0)},
        {"01.03.2012 00:00:00", true, TryEncodeDateTime(2012, 3, 1, 0, 0, 0)},
        {"01.03.2012 00:05:30", true, TryEncodeDateTime(2012, 3, 1, 0, 5, 30)},
        {"01.03.2012 00:05:30", false, TryEncodeDate(2012, 3, 1)},
        {"31.02.2012 00:00:00", true, std::nullopt},
        {"29.02.2012 12:00:00", true, TryEncodeDateTime(2012, 2, 29, 12, 0, 0)},
        {"29.02.2013 12:00:00", true, std::nullopt},
        {"29.02.2012 24:00:00", true, std::nullopt},
        {"29.02.2012 24:00:00", false, TryEncodeDate(2012, 2, 29)},
        {"00.00.0000 00:00:00", false, std::nullopt},
        {"29/02/2012", true, std::nullopt},
    };
    for (const Line& line : lines) {
        const std::optional<TDateTime> serial =
            decoder.DecodeSerial(QString::fromLatin1(line.text), line.withTime);
        EXPECT_EQ(serial, line.serial) << line.text << (line.withTime ? " with its time" : " as a date");
    }
}

TEST(DecodeStrDateTime, TheScannerDecodesEveryTextAsTheRegularExpressionAlone)
{
    const QStringList layouts{"DD.MM.YYYY hh:mm:ss",
                              "DD.MM.YY hh:mm:ss",
                              "DD/MM/YYYY",
                              "YYYY-MM-DD hh:mm:ss",
                              "YYYY-MM-DDThh:mm",
                              "MM/DD/YYYY hh:mm tt",
                              "DD/MM/YYYY hh:mm:ss tt",
                              "tt hh:mm",
                              "hh:mm:ss",
                              "hh:mm",
                              "hh",
                              "YYYYMMDD",
                              "DD.MM.YYYY T hh:mm",
                              "DD-MM-YYYY h hh",
                              "",
                              "DD MMM YYYY",
                              "DD(MM",
                              "[DD]"};
    // A lone high surrogate, appended to a text or placed inside one, checks that the scanner
    // treats broken UTF-16 as the regular expression does.
    const QString loneSurrogate(QChar(0xD800));
    // Extra and leading blanks, trailing words, line ends inside a date, no-break spaces,
    // non-ASCII characters and many shapes of the 12-hour marker, each run against every layout.
    const QStringList texts{
        "05.03.2012 14:35:00", "5.3.2012 4:35:00", "05/03/2012 14:35", "05.03.12 14:35:00",
        "2012-03-05 08:05:09", "2012-03-05T08:05", "2012-03-05t08:05", "2012-3-5 8:5", "20120305", "14:35:07",
        "14:35", "7", "05.03.2012  14:35:00", " 05.03.2012 14:35:00", "05.03.2012 14:35:00 reste",
        "date 05.03.2012", "03/05/2012 11:59 PM", "03/05/2012 11:59:30 p.m.", "03/05/2012 12:05 am",
        "03/05/2012 11:59 P.M", "03/05/2012 13:59 PM", "03/05/2012 00:59 AM", "03/05/2012 11:59 XM",
        "03/05/2012 11:59 Pm.x", "PM 3:00", "05.03.2012 t 14:35", "05-03-2012 H 14", "31.13.2012 25:61:61",
        "99999.01.2012", "05.03.99999 14:35:00", "05..12", "", "n'importe quoi", "05 févr. 2012", "05(03",
        "[05]", "05\n03.2012 14:35:00", "05\r03.2012 14:35:00", "05\u00A003\u00A02012 14\u00A035",
        "\u0660\u0665.\u0660\u0663.\u0662\u0660\u0661\u0662", "\uFF10\uFF15.03.2012",
        "05.03.2012 14:35:00" + loneSurrogate, "05" + loneSurrogate + "03.2012", "05.03.2012 \U0001F600",
        // Texts that begin as the one before them: the scanner takes again only
        // the steps that looked past what they share.
        "05.03.2012 14:35:00", "05.03.2012 14:35:00", "05.03.2012 14:35:0", "05.03.2012 14:35:05",
        "05.03.2012 14:35:051", "05.03.2012 14:4", "05.03.2012 14:45:00 x", "05.03.2012 14135:00",
        "05.03.2012 14:35:00", "05.03.2012 14:35", "05.03.2012 14:35:00", "05.03.2012 14:3\n:00",
        "05.03.2012 14:35:00", "03/05/2012 11:59 PM", "03/05/2012 11:59 AM", "03/05/2012 11:59 A.M.",
        "03/05/2012 11:59 AMx", "03/05/2012 11:59 P"};

    int scanned = 0;
    for (const QString& layout : layouts) {
        TDecodeStrDateTime fast(layout);
        // With Matching::PatternOnly, alone decodes through the regular expression only, so any
        // difference in the flag or the parts points to the path fast takes.
        TDecodeStrDateTime alone(layout, TDecodeStrDateTime::Matching::PatternOnly);
        // The scanner is compiled here separately to count how many texts it matches on its own;
        // compile gives nothing for patterns it does not handle.
        std::optional<DateLayoutScanner> scanner = DateLayoutScanner::compile(fast.pattern());
        for (const QString& text : texts) {
            std::uint16_t y1, mo1, d1, h1, mi1, s1, y2, mo2, d2, h2, mi2, s2;
            const bool ok1 = fast.DecodeStrDateTime(text, y1, mo1, d1, h1, mi1, s1);
            const bool ok2 = alone.DecodeStrDateTime(text, y2, mo2, d2, h2, mi2, s2);
            const std::string where = (layout + " / " + text).toStdString();
            EXPECT_EQ(ok1, ok2) << where;
            EXPECT_EQ(std::tie(y1, mo1, d1, h1, mi1, s1), std::tie(y2, mo2, d2, h2, mi2, s2)) << where;
            DateGroups groups;
            // A bool adds as 0 or 1, and a missing scanner counts as no match.
            scanned += scanner && scanner->match(text, groups);
        }
    }
    // Enough of the texts go through the scanner for the comparison to mean something.
    EXPECT_GT(scanned, 100);
}

TEST(DecodeStrDateTime, TheScannerReadsTheLayoutsOfLogsAtOnceAndLeavesTheRestToThePattern)
{
    struct ScanCase {
        const char* layout;
        const char* text;
        bool scanned;
    };
    // scanned is true only when compile gives a scanner and that scanner matches the text by
    // itself.
    const std::vector<ScanCase> cases{
        {"DD.MM.YYYY hh:mm:ss", "05.03.2012 14:35:00", true},
        {"DD.MM.YY hh:mm:ss", "05/03/12 14:35:00", true},
        {"MM/DD/YYYY hh:mm tt", "3/5/2012 1:05 p.m.", true},
        {"YYYY-MM-DD hh:mm:ss", "2012-03-05 08:05:09 UTC", true},
        {"DD.MM.YYYY T hh:mm", "05.03.2012 t 14:35", true},
        // The first try matches with an empty day (" " taken by "."), which does not convert.
        {"DD.MM.YYYY", " 05.03.2012", true},
        // The regular expression has to search further or backtrack.
        {"DD/MM/YYYY", " 05/03/2012", false},
        {"DD/MM/YYYY", "", false},
        {"DD/MM/YYYY hh:mm tt", "15/06/2016 01:05 PX", false},
        {"hh:mm", "14:35 \xf0\x9f\x98\x80", false}, // a surrogate pair
        // Month names and regular-expression syntax are left to the pattern.
        {"DD MMM YYYY", "05 mars 2012", false},
        {"DD(MM", "05(03", false},
    };
    for (const ScanCase& c : cases) {
        std::optional<DateLayoutScanner> scanner =
            DateLayoutScanner::compile(TDecodeStrDateTime(QString::fromUtf8(c.layout)).pattern());
        DateGroups groups;
        // Both the compile result and the match are checked: a layout the scanner cannot compile
        // counts as not scanned.
        EXPECT_EQ(scanner && scanner->match(QString::fromUtf8(c.text), groups), c.scanned)
            << c.layout << " / " << c.text;
    }
}

} // namespace

TEST(DecodeStrDateTime, ALayoutThatWouldBacktrackWithoutEndGivesUpAsNoMatch)
{
    // "(.*.*)*" tries every way of cutting the text before finding that "=" does not follow:
    // unbounded, this search would not end in the lifetime of the import.
    TDecodeStrDateTime decoder(QStringLiteral("DD(.*.*)*="));
    std::uint16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The text has '=' only at its start, before any day digits. The decoder must give up on the
    // long search and report failure rather than keep the import waiting.
    EXPECT_FALSE(decoder.DecodeStrDateTime(QStringLiteral("=01") + QString(60, u'x'), y, mo, d, h, mi, s));
    // The decoder stays usable for the next line.
    EXPECT_TRUE(decoder.DecodeStrDateTime(QStringLiteral("17 h ="), y, mo, d, h, mi, s));
    EXPECT_EQ(d, 17);
}
