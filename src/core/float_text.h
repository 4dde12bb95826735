#pragma once

// Numbers as text: the reading of a number written in a log, a model or a configuration file,
// the strict reading of a number typed in a numeric edit (which says where a text stops being a
// number), and the display formats of a floating-point value.

#include <QLocale>
#include <QString>
#include <QStringView>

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
