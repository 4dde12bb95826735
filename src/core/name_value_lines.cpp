/*
 * Keeps a list of "name=value" text lines that are read from and written to a text file. Entries
 * are found by the text before the first "=", compared case-insensitively. setValue rewrites the
 * first match or appends a new line, and number and integer read a value as a number, giving zero
 * when parsing yields nothing. Free functions format numbers with the user's decimal separator and
 * turn a multi-line comment into one line and back.
 */
#include "core/name_value_lines.h"

#include "core/float_text.h"
#include "core/text_file.h"

#include <QLocale>

#include <cmath>
#include <limits>

std::optional<NameValueLines> NameValueLines::load(const QString& path)
{
    auto lines = readTextLines(path);
    if (!lines)
        return std::nullopt;
    return NameValueLines(std::move(*lines));
}

bool NameValueLines::save(const QString& path, QString* error) const
{
    return writeTextLines(path, m_lines, error);
}

void NameValueLines::append(const QString& name, const QString& value)
{
    m_lines.append(name + u'=' + value);
}

qsizetype NameValueLines::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines[i];
        const qsizetype equal = line.indexOf(u'=');
        // Only the first "=" splits name from value, so "Width=a=b" has the name "Width", and
        // lines without "=" never match.
        if (equal >= 0 && QStringView(line).left(equal).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString NameValueLines::value(const QString& name) const
{
    const qsizetype index = indexOf(name);
    if (index < 0)
        return {};
    const QString& line = m_lines[index];
    // For "Width=a=b" this gives "a=b".
    return line.mid(line.indexOf(u'=') + 1);
}

void NameValueLines::setValue(const QString& name, const QString& value)
{
    const qsizetype index = indexOf(name);
    if (index < 0)
        append(name, value);
    else
        m_lines[index] = name + u'=' + value;
}

void NameValueLines::remove(const QString& name)
{
    const qsizetype index = indexOf(name);
    if (index >= 0)
        m_lines.removeAt(index);
}

double NameValueLines::number(const QString& name) const
{
    return parseNumberAnySep(value(name)).value_or(0.0);
}

int NameValueLines::integer(const QString& name) const
{
    // The default rounding mode of the floating-point environment rounds ties to even.
    const double rounded = std::nearbyint(number(name));
    // NaN fails both comparisons and gives 0, as does a value outside the int range.
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(rounded);
}

namespace {

// A number printed with "." as decimal separator, given the user's separator instead.
QString withUserDecimalSeparator(QString text)
{
    const QString decimal = QLocale().decimalPoint();
    if (decimal != QStringLiteral("."))
        text.replace(u'.', decimal);
    return text;
}

} // namespace

QString formatNumber(double value, int decimals)
{
    return withUserDecimalSeparator(QString::asprintf("%.*f", decimals, value));
}

QString formatGeneralNumber(double value, int significantDigits)
{
    return withUserDecimalSeparator(QString::asprintf("%.*g", significantDigits, value));
}

QString encodeComment(const QString& comment)
{
    QString line = comment;
    // "\r\n" is replaced first, so it becomes a single "\r" mark rather than two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\\r"));
    line.replace(u'\n', QStringLiteral("\\r"));
    line.replace(u'\r', QStringLiteral("\\r"));
    return line;
}

QString decodeComment(const QString& line)
{
    QString comment = line;
    // Every mark comes back as "\r\n", even where the original was a lone "\n" or "\r".
    comment.replace(QStringLiteral("\\r"), QStringLiteral("\r\n"));
    return comment;
}
