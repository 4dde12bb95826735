#include "ui/chart_ticker.h"

#include <cmath>

double fixedTickStep(const TTickOptions& options, const QCPRange& range)
{
    if (!(options.step > 0.0) || !std::isfinite(options.step))
        return 0.0;
    return range.size() / options.step <= MaxFixedTicks ? options.step : 0.0;
}

QString tickLabelText(const TTickOptions& options, const QString& label)
{
    if (!options.multiline)
        return label;
    return label.simplified().replace(u' ', u'\n');
}

double TChartTicker::getTickStep(const QCPRange& range)
{
    const double step = fixedTickStep(m_options, range);
    return step > 0.0 ? step : QCPAxisTicker::getTickStep(range);
}

int TChartTicker::getSubTickCount(double tickStep)
{
    return m_options.subTickCount >= 0 ? m_options.subTickCount : QCPAxisTicker::getSubTickCount(tickStep);
}

QString TChartTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision)
{
    return tickLabelText(m_options, QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision));
}
