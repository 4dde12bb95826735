#pragma once

// The tick choices the user makes for an axis in the chart editor (a fixed step, the number of
// minor ticks, labels on several lines, a date format, the room between labels, ...), and the
// ticker that follows them: the ticker of value axes, and the base of the date axis ticker
// (date_axis_ticker.h).

#include <qcustomplot.h>

#include <QPointer>

struct TTickOptions {
    double step = 0.0;     // between two ticks [axis units]; 0: chosen from the shown range
    int subTickCount = -1; // minor ticks between two ticks; -1: chosen by the ticker
    bool multiline = false;
    QString dateFormat;        // Qt date-time format of date labels; empty: chosen from the shown range
    bool roundFirst = true;    // ticks at whole multiples of the step; else from the start of the range
    bool labelsOnAxis = false; // a label that would stick out past an end of the axis is left out
    int separation = 10;       // [% of a label's length] kept free between two labels of an automatic step

    bool operator==(const TTickOptions&) const = default;
};

// The most ticks a fixed step may draw over an axis; beyond, the step is chosen automatically so
// that a step too small for the shown range never floods the chart.
constexpr double MaxFixedTicks = 2000.0;

// The fixed step of `options` over `range`, or 0 when the step is automatic there.
double fixedTickStep(const TTickOptions& options, const QCPRange& range);
// `label` as the options show it: broken into lines at its blanks when multi-line.
QString tickLabelText(const TTickOptions& options, const QString& label);
// The smallest of 1, 2, 2.5 and 5 times a power of ten that is at least `step` (> 0).
double roundStepUp(double step);

class TChartTicker : public QCPAxisTicker {
public:
    const TTickOptions& options() const { return m_options; }
    void setOptions(const TTickOptions& options) { m_options = options; }
    // The axis whose length and label font set the room between labels; none: no such limit.
    void setAxis(QCPAxis* axis) { m_axis = axis; }
    // Whether the ticks were chosen for another length of the axis than it has now: QCustomPlot
    // chooses them before it lays the chart out, so a new size needs one more layout.
    bool chosenForAnotherLength() const;

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;
    // The smallest automatic step over `range` [axis units] that keeps the chosen room between
    // two labels; 0 when the axis is not known or not laid out yet.
    double leastStep(const QCPRange& range);

private:
    // The length of `label` along the axis [pixels], as the axis draws it.
    double labelLength(const QString& label) const;
    // Empties the labels of `ticks` that would stick out past an end of the axis.
    void dropOverhangingLabels(const QVector<double>& ticks, QVector<QString>& labels) const;

    TTickOptions m_options;
    QPointer<QCPAxis> m_axis;
    int m_length = 0; // [pixels] of the axis when the ticks were last chosen
    // The label format of the running generation, to measure labels while the step is chosen.
    QLocale m_locale;
    QChar m_formatChar = u'g';
    int m_precision = 6;
};
