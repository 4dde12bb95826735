#include "core/float_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Index just after the digits starting at `index`.
qsizetype skipDigits(const QString& text, qsizetype index, bool* nonZero = nullptr)
{
    while (index < text.size() && isDigit(text[index])) {
        if (nonZero != nullptr && text[index] != u'0')
            *nonZero = true;
        ++index;
    }
    return index;
}

QLocale withoutGroups(const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain;
}

// Scientific form "d,ddd…E+xx": `precision` significant digits, at least `digits` exponent digits.
QString exponentText(double value, int precision, int digits, const QLocale& locale)
{
    const QString text = withoutGroups(locale).toString(value, 'e', std::max(precision, 1) - 1);
    const qsizetype e = text.lastIndexOf(u'e', -1, Qt::CaseInsensitive);
    if (e < 0)
        return text;
    QString exponent = text.mid(e + 1);
    const QChar sign = exponent.startsWith(locale.negativeSign()) ? u'-' : u'+';
    while (!exponent.isEmpty() && !isDigit(exponent.front()))
        exponent.remove(0, 1);
    while (exponent.size() > 1 && exponent.front() == u'0')
        exponent.remove(0, 1);
    return text.left(e) + u'E' + sign + exponent.rightJustified(std::max(digits, 1), u'0');
}

bool integerPartTooLong(double value, int precision)
{
    return std::fabs(value) >= std::pow(10.0, precision);
}

} // namespace

QString formatFloat(double value, TFloatFormat format, int precision, int digits, const QLocale& locale)
{
    switch (format) {
    case ffGeneral:
        break;
    case ffExponent:
        return exponentText(value, precision, digits, locale);
    case ffFixed:
        if (integerPartTooLong(value, precision))
            return exponentText(value, precision, digits, locale);
        return withoutGroups(locale).toString(value, 'f', digits);
    case ffNumber:
        if (integerPartTooLong(value, precision))
            return exponentText(value, precision, digits, locale);
        return locale.toString(value, 'f', digits);
    }
    return withoutGroups(locale).toString(value, 'g', precision);
}

QString formatGroupedValue(double value, int decimals, const QLocale& locale)
{
    QString text = locale.toString(value, 'f', decimals);
    const QString point = locale.decimalPoint();
    if (decimals > 0 && text.contains(point)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

MathTextValue parseMathText(const QString& text)
{
    MathTextValue result;
    qsizetype index = 0;
    while (index < text.size() && text[index] == u' ')
        ++index;
    const qsizetype start = index;
    if (index < text.size() && (text[index] == u'+' || text[index] == u'-'))
        ++index;
    bool nonZero = false;
    const qsizetype integerEnd = skipDigits(text, index, &nonZero);
    qsizetype mantissaEnd = integerEnd;
    if (mantissaEnd < text.size() && text[mantissaEnd] == u'.')
        mantissaEnd = skipDigits(text, mantissaEnd + 1, &nonZero);
    const bool hasDigits = integerEnd > index || mantissaEnd > integerEnd + 1;
    index = mantissaEnd;
    if (hasDigits && index < text.size() && (text[index] == u'e' || text[index] == u'E')) {
        ++index;
        if (index < text.size() && (text[index] == u'+' || text[index] == u'-'))
            ++index;
        const qsizetype exponentStart = index;
        index = skipDigits(text, index);
        if (index == exponentStart) {
            result.status = MathTextValue::SyntaxError;
            result.errorPosition = static_cast<int>(index + 1);
            return result;
        }
    }
    if (!hasDigits || index < text.size()) {
        result.status = MathTextValue::SyntaxError;
        result.errorPosition = static_cast<int>((hasDigits ? index : std::max(mantissaEnd, start)) + 1);
        return result;
    }
    // from_chars reads the C form whatever the process locale, but takes no "+" sign.
    const QByteArray number = text.mid(text[start] == u'+' ? start + 1 : start).toLatin1();
    const auto [end, error] =
        std::from_chars(number.constData(), number.constData() + number.size(), result.value);
    if (error != std::errc() || end != number.constData() + number.size() || std::isinf(result.value) ||
        (result.value == 0.0 && nonZero))
        result.status = MathTextValue::OutOfRange;
    return result;
}

namespace {

// The plain decimal form "[-]digits[(.|,)digits]" of PlainDecimal::MaxDigits digits at most
// into `aValue`, as from_chars reads it. False for any other form.
bool readPlainDecimal(QStringView text, double& aValue)
{
    const char16_t* const end = text.utf16() + text.size();
    const PlainDecimal form = scanPlainDecimal(text.utf16(), TextBound{end});
    if (form.end != end || !form.exact())
        return false;
    aValue = form.value();
    return true;
}

// The general form [-]digits[.digits][(E|e)[+|-]digits] (a "," read as ".") into `aValue`, as
// from_chars reads it. False for any other text and for a value beyond the double range. Kept
// out of line: its buffer would otherwise weigh on every call of the plain form.
[[gnu::noinline]] bool readGeneralNumber(QStringView text, double& aValue)
{
    // A number longer than this holds no more precision; it is read as no number.
    constexpr qsizetype MaxLength = 128;
    if (text.isEmpty() || text.size() > MaxLength)
        return false;
    std::array<char, MaxLength> bytes; // the first text.size() are written below
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Only the characters of a decimal number: from_chars would also read "inf" and "nan".
        const bool numeric = (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'-' || c == u'+' ||
                             c == u'e' || c == u'E';
        if (!numeric)
            return false;
        bytes[static_cast<std::size_t>(i)] = c == u',' ? '.' : static_cast<char>(c);
    }
    const char* end = bytes.data() + text.size();
    const auto [last, error] = std::from_chars(bytes.data(), end, aValue, std::chars_format::general);
    return error == std::errc() && last == end && std::isfinite(aValue);
}

} // namespace

bool parseNumberAnySep(QStringView text, double& aValue)
{
    // Most numbers have no blank around them: an end above the blanks of ASCII and below its
    // end is none.
    const auto maybeBlank = [](QChar c) {
        return (c.unicode() <= u' ' || c.unicode() >= 0x7F) && c.isSpace();
    };
    if (!text.isEmpty() && (maybeBlank(text.front()) || maybeBlank(text.back())))
        text = text.trimmed();
    if (!text.isEmpty() && text.front() == u'+') {
        text = text.mid(1);
        // from_chars alone would accept a second sign after the "+".
        if (!text.isEmpty() && text.front() == u'-')
            return false;
    }
    return readPlainDecimal(text, aValue) || readGeneralNumber(text, aValue);
}

std::optional<double> parseNumberAnySep(QStringView text)
{
    double value = 0.0;
    return parseNumberAnySep(text, value) ? std::optional(value) : std::nullopt;
}
