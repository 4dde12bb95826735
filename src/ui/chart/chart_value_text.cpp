/*
 * Converts axis values to and from the text of the editors. A date axis is recognised by its
 * ticker; its values go through the date-time conversions of core/date_time.h, other values
 * through the plot's locale for output and parseMathText for input, so that writing then reading a
 * value gives it back.
 */
#include "ui/chart/chart_value_text.h"

#include "core/date_time.h"
#include "core/float_text.h"
#include "ui/chart/date_axis_ticker.h"

#include <qcustomplot.h>

namespace {

constexpr double MillisecondsPerDay = 86400000.0;

std::optional<double> readDateTime(const QLocale& locale, const QString& text)
{
    // Formats are tried from the fullest to the shortest; each must match the whole text.
    for (const QString& format : {QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy HH:mm"),
                                  QStringLiteral("dd/MM/yyyy")}) {
        const QDateTime value = locale.toDateTime(text, format);
        if (value.isValid())
            return fromQDateTime(value);
    }
    for (const QString& format : {QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")}) {
        const QTime time = locale.toTime(text, format);
        if (time.isValid())
            return time.msecsSinceStartOfDay() / MillisecondsPerDay;
    }
    return std::nullopt;
}

} // namespace

bool isDateAxis(const QCPAxis& axis)
{
    // Subclasses of TDateAxisTicker count as date tickers too.
    return !axis.ticker().dynamicCast<TDateAxisTicker>().isNull();
}

QString chartValueText(const QCPAxis& axis, double value)
{
    const QLocale locale = axis.parentPlot()->locale();
    if (isDateAxis(axis))
        return TDateAxisTicker::coordinateText(value, locale);
    QLocale plain = locale;
    // Without group separators, and with 15 significant digits, the text reads back through
    // readChartValue, which turns each comma into a decimal point.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}

std::optional<double> readChartValue(const QCPAxis& axis, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (isDateAxis(axis))
        return readDateTime(axis.parentPlot()->locale(), trimmed);
    QString number = trimmed;
    // "3,5" and "3.5" both read as 3.5.
    number.replace(u',', u'.');
    const MathTextValue read = parseMathText(number);
    // Any other parse status counts as unreadable.
    if (read.status != MathTextValue::Parsed)
        return std::nullopt;
    return read.value;
}
