#pragma once

// The value marks of a chart: the value of each point written above it, for every visible
// series. Drawn from the series' data at paint time, only for the points inside the axes'
// ranges, so the marks cost nothing while they are hidden.

#include <qcustomplot.h>

#include <vector>

// What the marks of one series show: its values, nothing, each point's share of the series
// total in percent, or that share with the total.
enum TSeriesMarks { smValue, smNone, smPercent, smPercentTotal };

void SetSeriesMarks(QCPAbstractPlottable& series, TSeriesMarks marks);
TSeriesMarks SeriesMarks(const QCPAbstractPlottable& series);
// The mark of a point of `value` in a series of the marks `marks` whose values add up to
// `total` (gaps left out); empty for smNone.
QString MarkText(TSeriesMarks marks, double value, double total, const QLocale& locale);
// The marks of every point of `series` in order, an empty text for a gap.
QStringList SeriesMarkTexts(const QCPAbstractPlottable& series, const QLocale& locale);

// Which of the mark boxes `boxes` [px], in the order of their points, are drawn: a mark that
// would overlap the last mark drawn is left out, so that close points do not write over each
// other.
std::vector<bool> MarksThatFit(const std::vector<QRectF>& boxes);

class TPlotMarks : public QCPLayerable {
    Q_OBJECT

public:
    explicit TPlotMarks(QCustomPlot* chart);

protected:
    QRect clipRect() const override;
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    void drawSeries(QCPPainter* painter, QCPAbstractPlottable* series);
};
