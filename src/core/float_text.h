#pragma once

// Numbers as text: the reading of a number written in a log, a model or a configuration file,
// the strict reading of a number typed in a numeric edit (which says where a text stops being a
// number), and the display formats of a floating-point value.

#include <QLocale>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

// Display formats of a floating-point value.
enum TFloatFormat {
    ffGeneral,  // shortest form with `precision` significant digits, scientific for large or tiny values
    ffExponent, // d,ddd…E+xx with `precision` significant digits and at least `digits` exponent digits
    ffFixed,    // `digits` decimals, scientific when the integer part has more than `precision` digits
    ffNumber    // as ffFixed, with thousands separators
};

// `value` written in `format` with the decimal separator of `locale`.
QString formatFloat(double value, TFloatFormat format, int precision, int digits,
                    const QLocale& locale = QLocale());

// `value` with thousands separators and at most `decimals` decimals, trailing zeros dropped
// (the picture "#,##0.##" for two decimals).
QString formatGroupedValue(double value, int decimals, const QLocale& locale = QLocale());

// The outcome of reading a number.
struct MathTextValue {
    enum Status { Parsed, SyntaxError, OutOfRange };
    Status status = Parsed;
    double value = 0.0;
    int errorPosition = 0; // position of the first character that is not part of a number, from 1
};

// Reads `text` as [blanks][+|-]digits[.digits][(E|e)[+|-]digits] with "." as decimal separator
// (leading blanks allowed, digits on one side of the point at least). A text cut short gives the
// position just after its end. A value beyond the double range (overflow, or a non-zero value
// below 5.0e-324) is OutOfRange.
MathTextValue parseMathText(const QString& text);

// Reads a number written in a file: [blanks][+|-]digits[(.|,)digits][(E|e)[+|-]digits][blanks],
// with "." or "," as decimal separator (one at most: no thousands separators) and digits on one
// side of it at least, whatever the user's locale. Empty for any other text, and for a value
// beyond the double range.
std::optional<double> parseNumberAnySep(QStringView text);
// The same into `aValue`; false, `aValue` then unspecified, for no number. For the reading of
// many cells: an optional returned is passed through memory, which stalls each reading.
bool parseNumberAnySep(QStringView text, double& aValue);

// The plain decimal form "[-]digits[(.|,)digits]" read from the start of a text, the common form
// of the numbers of a log. The readers of numbers above use it; a reader that splits a text
// into cells reads a cell's number with it as it looks for the cell's end.
struct PlainDecimal {
    // The most digits whose integer stays below 2^53 (exact as a double).
    static constexpr int MaxDigits = 15;

    const char16_t* end = nullptr; // the first character past the form
    std::uint64_t digits = 0;      // the digits as one integer (wrapped past 19 digits)
    std::ptrdiff_t digitCount = 0;
    std::ptrdiff_t fractionDigits = 0; // digits after the decimal separator
    bool negative = false;

    // Whether value() gives the number of the form as from_chars reads it: one digit at least,
    // MaxDigits at most (a longer form needs the general reading).
    bool exact() const { return digitCount >= 1 && digitCount <= MaxDigits; }
    // The correctly rounded value when exact(): the integer of the digits and the power of ten
    // (exact up to 10^22) are exact doubles, so one division rounds once.
    double value() const
    {
        static constexpr std::array<double, MaxDigits + 1> PowersOfTen{
            1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double magnitude = static_cast<double>(static_cast<std::int64_t>(digits)) /
                                 PowersOfTen[static_cast<std::size_t>(fractionDigits)];
        return negative ? -magnitude : magnitude;
    }
};

// Whether a text holding `c` may still be read as a number by parseNumberAnySep: false for a
// character that is neither part of the number form nor a blank (any character past ASCII may
// be a blank).
inline bool mayBeInNumber(char16_t c)
{
    // Bit c of the first word for c below 64, bit c - 64 of the second one above.
    constexpr std::uint64_t Blanks = 0x3E00ULL | (1ULL << u' ');
    constexpr std::uint64_t Signs = (1ULL << u'+') | (1ULL << u',') | (1ULL << u'-') | (1ULL << u'.');
    constexpr std::uint64_t Digits = 0x3FFULL << u'0';
    constexpr std::uint64_t Exponents = (1ULL << (u'E' - 64)) | (1ULL << (u'e' - 64));
    if (c >= 128)
        return true;
    return (((c < 64 ? Blanks | Signs | Digits : Exponents) >> (c & 63)) & 1) != 0;
}

// The end of a text read by scanPlainDecimal: a position...
struct TextBound {
    const char16_t* end;
    bool reached(const char16_t* aAt) const { return aAt == end; }
};
// ... or none: the text goes on up to a character that is no part of the form (a splitter of
// lines ends its text with a line end), so that reading needs no check of its end.
struct UnboundedText {
    static constexpr bool reached(const char16_t*) { return false; }
};

// Reads the plain decimal form at `aAt`, up to `aEnd` (a TextBound or UnboundedText). Its decimal
// separators are "." and `aComma`: "," for a number alone, "." when a comma separates cells.
template <typename End>
PlainDecimal scanPlainDecimal(const char16_t* aAt, End aEnd, char16_t aComma = u',')
{
    PlainDecimal form;
    form.negative = !aEnd.reached(aAt) && *aAt == u'-';
    if (form.negative)
        ++aAt;
    std::uint64_t digits = 0; // kept apart from `form` so that it stays in a register
    const auto readDigits = [&digits, &aAt, aEnd] {
        const char16_t* const from = aAt;
        for (; !aEnd.reached(aAt); ++aAt) {
            const unsigned digit = static_cast<unsigned>(*aAt) - u'0';
            if (digit > 9)
                break;
            digits = digits * 10 + digit;
        }
        return aAt - from;
    };
    form.digitCount = readDigits();
    if (!aEnd.reached(aAt) && (*aAt == u'.' || *aAt == aComma)) {
        ++aAt;
        form.fractionDigits = readDigits();
        form.digitCount += form.fractionDigits;
    }
    form.digits = digits;
    form.end = aAt;
    return form;
}
