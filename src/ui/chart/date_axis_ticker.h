#pragma once

// Ticks of an axis whose values are date-times [days since 1899-12-30]: steps of minutes,
// hours, days, months or years chosen from the shown range, labels in the user's locale
// (hours alone within two days, day and month within four months, month and year beyond).
// Values below 1 are times of day alone (charts that lay every day over the same 24 hours).
// The user's tick choices (a fixed step in days, a date format, ...) replace the automatic ones.

#include "ui/chart/chart_ticker.h"

class TDateAxisTicker : public TChartTicker {
public:
    // `value` written as a label of a range `span` wide [days].
    static QString labelOf(double value, double span, const QLocale& locale);
    // `value` written in full, as the chart's coordinate labels show it.
    static QString coordinateText(double value, const QLocale& locale);

protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    double m_span = 1.0;
};
