#pragma once

// The tick choices the user makes for an axis in the chart editor (a fixed step, the number of
// minor ticks, labels on several lines, a date format), and the ticker that follows them: the
// ticker of value axes, and the base of the date axis ticker (date_axis_ticker.h).

#include <qcustomplot.h>

struct TTickOptions {
    double step = 0.0;     // between two ticks [axis units]; 0: chosen from the shown range
    int subTickCount = -1; // minor ticks between two ticks; -1: chosen by the ticker
    bool multiline = false;
    QString dateFormat; // Qt date-time format of date labels; empty: chosen from the shown range

    bool operator==(const TTickOptions&) const = default;
};

// The most ticks a fixed step may draw over an axis; beyond, the step is chosen automatically so
// that a step too small for the shown range never floods the chart.
constexpr double MaxFixedTicks = 2000.0;

// The fixed step of `options` over `range`, or 0 when the step is automatic there.
double fixedTickStep(const TTickOptions& options, const QCPRange& range);
// `label` as the options show it: broken into lines at its blanks when multi-line.
QString tickLabelText(const TTickOptions& options, const QString& label);

class TChartTicker : public QCPAxisTicker {
public:
    const TTickOptions& options() const { return m_options; }
    void setOptions(const TTickOptions& options) { m_options = options; }

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    TTickOptions m_options;
};
