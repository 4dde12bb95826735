/*
 * Ticks for date-time axes on top of TChartTicker. getTickStep chooses the first step of the table
 * from a minute to a year (a month being 365.25 / 12 = 30.4375 days) that is at least the wanted
 * one, and stores the shown span; getTickLabel, called after it by QCustomPlot, uses that span to
 * pick a label format unless the user gave one.
 */
#include "ui/chart/date_axis_ticker.h"

#include "core/date_time.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double Minute = 1.0 / 1440.0; // [days]
constexpr double Hour = 1.0 / 24.0;     // [days]
constexpr std::array<double, 19> Steps{Minute, 5 * Minute, 10 * Minute, 15 * Minute, 30 * Minute,
                                       Hour,   2 * Hour,   3 * Hour,    6 * Hour,    12 * Hour,
                                       1.0,    2.0,        7.0,         14.0,        30.4375,
                                       60.875, 91.3125,    182.625,     365.25};

} // namespace

QString TDateAxisTicker::labelOf(double value, double span, const QLocale& locale)
{
    const QDateTime moment = toQDateTime(value);
    // Within two days, or for a time of day alone, hours and minutes; within 122 days, day and
    // month; beyond, month and year.
    if (span <= 2.0 || std::abs(value) < 1.0)
        return locale.toString(moment, QStringLiteral("HH:mm"));
    if (span <= 122.0)
        return locale.toString(moment, QStringLiteral("dd/MM"));
    return locale.toString(moment, QStringLiteral("MM/yyyy"));
}

QString TDateAxisTicker::coordinateText(double value, const QLocale& locale)
{
    const QString format =
        std::abs(value) < 1.0 ? QStringLiteral("HH:mm:ss") : QStringLiteral("dd/MM/yyyy HH:mm:ss");
    return locale.toString(toQDateTime(value), format);
}

double TDateAxisTicker::getTickStep(const QCPRange& range)
{
    m_span = range.size();
    if (const double fixed = fixedTickStep(options(), range); fixed > 0.0)
        return fixed;
    // The span shared among the wanted tick count, but no less than the room labels need; the
    // 1e-10 keeps a tick count of 0 from dividing by zero. Over 3 days with 5 ticks 0.6 days is
    // wanted and 1 day is chosen, as 12 hours falls short.
    const double wanted = std::max(m_span / (tickCount() + 1e-10), leastStep(range));
    for (const double step : Steps) {
        if (step >= wanted)
            return step;
    }
    // Beyond the table, whole years rounded by the base ticker's cleanMantissa.
    return cleanMantissa(wanted / 365.25) * 365.25;
}

QString TDateAxisTicker::getTickLabel(double tick, const QLocale& locale, QChar, int)
{
    const QString label = options().dateFormat.isEmpty()
                              ? labelOf(tick, m_span, locale)
                              : locale.toString(toQDateTime(tick), options().dateFormat);
    // The multi-line option applies to both the automatic and the user's format.
    return tickLabelText(options(), label);
}
