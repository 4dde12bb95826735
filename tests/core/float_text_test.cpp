#include "core/float_text.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ParseCase {
    QString text;
    MathTextValue::Status status;
    double value;
    int position;
};

TEST(ParseMathText, ReadsNumbersAndLocatesTheFirstFault)
{
    const std::vector<ParseCase> cases{
        {QStringLiteral("12.7"), MathTextValue::Parsed, 12.7, 0},
        {QStringLiteral("  -1.5e3"), MathTextValue::Parsed, -1500.0, 0},
        {QStringLiteral("+.5"), MathTextValue::Parsed, 0.5, 0},
        {QStringLiteral("3."), MathTextValue::Parsed, 3.0, 0},
        {QStringLiteral("1e0"), MathTextValue::Parsed, 1.0, 0},
        {QStringLiteral("abc"), MathTextValue::SyntaxError, 0.0, 1},
        {QStringLiteral("-x"), MathTextValue::SyntaxError, 0.0, 2},
        {QStringLiteral("1.2.3"), MathTextValue::SyntaxError, 0.0, 4},
        {QStringLiteral("12 "), MathTextValue::SyntaxError, 0.0, 3},
        {QStringLiteral("1e"), MathTextValue::SyntaxError, 0.0, 3},
        {QStringLiteral("1,5"), MathTextValue::SyntaxError, 0.0, 2},
        {QStringLiteral("1e400"), MathTextValue::OutOfRange, 0.0, 0},
        {QStringLiteral("-1e400"), MathTextValue::OutOfRange, 0.0, 0},
        {QStringLiteral("1e-400"), MathTextValue::OutOfRange, 0.0, 0},
        {QStringLiteral("0e-400"), MathTextValue::Parsed, 0.0, 0},
    };
    for (const ParseCase& c : cases) {
        const MathTextValue result = parseMathText(c.text);
        EXPECT_EQ(result.status, c.status) << c.text.toStdString();
        EXPECT_EQ(result.errorPosition, c.position) << c.text.toStdString();
        if (c.status == MathTextValue::Parsed) {
            EXPECT_DOUBLE_EQ(result.value, c.value) << c.text.toStdString();
        }
    }
}

struct FormatCase {
    double value;
    TFloatFormat format;
    int precision;
    int digits;
    QString text;
};

TEST(FormatFloat, WritesEachFormatWithTheFrenchDecimalComma)
{
    const QLocale french(QLocale::French, QLocale::France);
    const QString group = french.groupSeparator();
    const std::vector<FormatCase> cases{
        {1234.5, ffGeneral, 15, 0, QStringLiteral("1234,5")},
        {0.1 + 0.2, ffGeneral, 15, 0, QStringLiteral("0,3")},
        {0.0, ffGeneral, 15, 0, QStringLiteral("0")},
        {1234.5, ffFixed, 15, 2, QStringLiteral("1234,50")},
        {1234.567, ffNumber, 15, 2, QStringLiteral("1") + group + QStringLiteral("234,57")},
        {-1234.5, ffExponent, 4, 2, QStringLiteral("-1,235E+03")},
        {0.00012, ffExponent, 3, 0, QStringLiteral("1,20E-4")},
        {1.0e20, ffFixed, 15, 2, QStringLiteral("1,00000000000000E+20")},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatFloat(c.value, c.format, c.precision, c.digits, french), c.text) << c.value;
}

TEST(FormatGroupedValue, GroupsThousandsAndDropsTrailingZeros)
{
    const QLocale french(QLocale::French, QLocale::France);
    const QString group = french.groupSeparator();
    EXPECT_EQ(formatGroupedValue(1234.5, 2, french), QStringLiteral("1") + group + QStringLiteral("234,5"));
    EXPECT_EQ(formatGroupedValue(-2.004, 2, french), QStringLiteral("-2"));
    EXPECT_EQ(formatGroupedValue(0.125, 2, french), QStringLiteral("0,13"));
    EXPECT_EQ(formatGroupedValue(1500.0, 0, french), QStringLiteral("1") + group + QStringLiteral("500"));
}

TEST(ParseNumberAnySep, ReadsOneRuleForLogsModelsAndConfigurationFiles)
{
    const QLocale saved;
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const std::vector<Case> cases{
        {"1,5", 1.5},
        {"1.5", 1.5},
        {"-0,45", -0.45},
        {"+7", 7.0},
        {"+,5", 0.5},
        {"3,", 3.0},
        {" \t250 \r", 250.0},
        {"2,5E3", 2500.0},
        {"1e-3", 0.001},
        {"-4E+2", -400.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {",", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1.000,5", std::nullopt},
        {"1 000", std::nullopt},
        {"12 V", std::nullopt},
        {"1e", std::nullopt},
        {"0x1A", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
        // Blanks of any kind around the number, none inside it.
        {"\xC2\xA0"
         "12,5\xC2\xA0",
         12.5},
        {"\xE2\x80\x83"
         "-3",
         -3.0},
        {"\t1,5", 1.5},
        {"1,5\n", 1.5},
        {"- 1", std::nullopt},
        {"1 ,5", std::nullopt},
        {"1-", std::nullopt},
        {"-", std::nullopt},
        {"-,", std::nullopt},
        {"+", std::nullopt},
        {"1..5", std::nullopt},
        {"1,.5", std::nullopt},
        {".5", 0.5},
        {"-,25", -0.25},
        {"007", 7.0},
        {"1234567890123456", 1234567890123456.0},
        {"0,000000000000000000000000001", 1e-27},
        {"\xD9\xA3", std::nullopt},     // an Arabic-Indic digit
        {"\xEF\xBC\x91", std::nullopt}, // a full-width digit
    };
    // The reading is the same whatever the user's decimal separator.
    for (const QLocale& locale : {QLocale(QLocale::French, QLocale::France), QLocale(QLocale::C)}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases)
            EXPECT_EQ(parseNumberAnySep(QString::fromUtf8(c.text)), c.value) << "\"" << c.text << "\"";
    }
    QLocale::setDefault(saved);
}

TEST(ParseNumberAnySep, GivesTheCorrectlyRoundedValueOfEveryDecimal)
{
    // Decimals of 1 to 18 digits, the separator anywhere, either sign: the value is the one
    // from_chars gives for the same digits (the correctly rounded double).
    QRandomGenerator random(12);
    for (int n = 0; n < 20000; ++n) {
        const int digitCount = 1 + static_cast<int>(random.bounded(18));
        std::string digits;
        for (int d = 0; d < digitCount; ++d)
            digits += static_cast<char>('0' + random.bounded(10));
        const auto point = static_cast<std::size_t>(random.bounded(digitCount + 1));
        const std::string sign = random.bounded(2) == 0 ? "" : "-";
        const std::string dotted = sign + digits.substr(0, point) + "." + digits.substr(point);
        double expected = 0.0;
        std::from_chars(dotted.data(), dotted.data() + dotted.size(), expected);
        std::string comma = dotted;
        comma[sign.size() + point] = ',';
        for (const std::string& text : {dotted, comma})
            EXPECT_EQ(parseNumberAnySep(QString::fromStdString(text)), expected) << text;
    }
    EXPECT_TRUE(std::signbit(*parseNumberAnySep(u"-0,0")));
}

// A splitter of cells rejects a cell at its first character that mayBeInNumber refuses: no text
// holding such a character is a number.
TEST(ParseNumberAnySep, ReadsNoTextHoldingACharacterRefusedForNumbers)
{
    int refused = 0;
    for (char16_t c = 0; c < 0x3000; ++c) {
        if (mayBeInNumber(c))
            continue;
        ++refused;
        const QString one(QChar{c});
        for (const QString& text : {one, "1" + one, one + "1", "-1,5" + one + "5", " 2" + one + " "})
            EXPECT_EQ(parseNumberAnySep(text), std::nullopt) << static_cast<int>(c);
    }
    // The ASCII characters but the digits, the signs and separators, "e", "E" and the blanks.
    EXPECT_EQ(refused, 128 - 10 - 4 - 2 - 6);
}

} // namespace
