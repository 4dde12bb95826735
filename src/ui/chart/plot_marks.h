#pragma once

// The value marks of a chart: a text above each point (its value, its share of the series
// total, its label, its X...), for every visible series whose marks are shown. Drawn from the
// series' data at paint time, only for the points inside the axes' ranges, so the marks cost
// nothing while they are hidden.

#include "ui/chart/chart_settings.h"

#include <qcustomplot.h>

#include <functional>
#include <vector>

// What the marks of `series` show, leaving the rest of its mark style as it is.
void SetSeriesMarks(QCPAbstractPlottable& series, TSeriesMarks marks);
TSeriesMarks SeriesMarks(const QCPAbstractPlottable& series);
void SetSeriesMarkStyle(QCPAbstractPlottable& series, const TMarkStyle& style);
// The mark style a page or the user gave `series`; unset when none did.
std::optional<TMarkStyle> SeriesMarkStyle(const QCPAbstractPlottable& series);

// The mark of a point of value `value`, X written `xText` and label `label`, in a series whose
// values add up to `total` (gaps left out); empty for smNone.
QString MarkText(const TMarkStyle& style, double value, double total, const QString& xText,
                 const QString& label, const QLocale& locale);
// The marks of every point of `series` in order, an empty text for a gap.
QStringList SeriesMarkTexts(const QCPAbstractPlottable& series, const QLocale& locale);

// Which of the mark boxes `boxes` [px], in the order of their points, are drawn: a mark that
// would overlap the last mark drawn is left out, so that close points do not write over each
// other.
std::vector<bool> MarksThatFit(const std::vector<QRectF>& boxes);

class TPlotMarks : public QCPLayerable {
    Q_OBJECT

public:
    // The label of the point at X `key` of a series.
    using LabelSource = std::function<QString(const QCPAbstractPlottable& series, double key)>;

    explicit TPlotMarks(QCustomPlot* chart);

    // Whether the marks of series that were not told otherwise are shown.
    void setShownByDefault(bool shown);
    // Whether `series` shows its marks when it is visible.
    bool IsShown(const QCPAbstractPlottable& series) const;
    // Whether some visible series shows its marks.
    bool ShowsAny() const;
    void setLabelSource(LabelSource source) { m_labelOf = std::move(source); }
    QString PointLabel(const QCPAbstractPlottable& series, double key) const;

protected:
    QRect clipRect() const override;
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    void drawSeries(QCPPainter* painter, QCPAbstractPlottable* series);

    bool m_shownByDefault = false;
    LabelSource m_labelOf;
};
