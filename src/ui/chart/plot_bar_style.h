#pragma once

// Looks of series beyond their colour: bar fills (patterns, gradients), a colour per point, and
// arrows in place of rectangles.

#include "ui/chart/chart_settings.h"

#include <qcustomplot.h>

// Colour `index` of the series palette of charts, from 0; the palette repeats after ten colours.
QColor PaletteColor(int index);

// A gradient from `start` to `end` across whatever shape it fills, in `direction`.
QBrush GradientBrush(TGradientDirection direction, const QColor& start, const QColor& end);
// The fill of bars of `colour`: the brush pattern `pattern`, or for Qt::LinearGradientPattern a
// gradient from `colour` to a lighter shade in `direction`, over each bar.
QBrush BarBrush(const QColor& colour, Qt::BrushStyle pattern, TGradientDirection direction);
// The colour a fill made by BarBrush was made of.
QColor BarBrushColor(const QBrush& brush);

// The fill of the bars of `bars` (the fill of its arrows for arrow bars), and its replacement.
QBrush BarsFill(const QCPBars& bars);
void SetBarsFill(QCPBars& bars, const QBrush& fill);

// Fills the bars of `bars` with a gradient of their colour, lighter at the end `direction` points
// to. A series of more than MaxGradientBars points keeps its plain colour: its bars are a few
// pixels wide at most, and filling each with a gradient would slow every redraw for nothing to see.
inline constexpr int MaxGradientBars = 400;
void SetGradientBars(QCPBars& bars, TGradientDirection direction = gdBottomTop);
TGradientDirection GradientDirection(const QCPBars& bars);

// Fills the bars of `bars` with `colour` in `pattern` (a gradient in `direction` for
// Qt::LinearGradientPattern) and outlines them with `outline`; arrow bars stay arrows.
void SetBarsLook(QCPBars& bars, const QColor& colour, Qt::BrushStyle pattern, TGradientDirection direction,
                 const QPen& outline);
// The fill pattern of `bars` as SetBarsLook takes it.
Qt::BrushStyle BarsPattern(const QCPBars& bars);

// Draws every point of `series` (each bar, each point marker) in its own colour of the palette
// instead of the series' colour, keeping the series' transparency and fill pattern.
void SetColorEachPoint(QCPAbstractPlottable& series, bool each);
bool ColorEachPoint(const QCPAbstractPlottable& series);
// The fill of bar `index` of `bars`, filled with `fill` as a whole.
QBrush PointFill(const QCPBars& bars, const QBrush& fill, int index);

// Bars that can draw each bar in its own colour.
class TPlotBars : public QCPBars {
    Q_OBJECT

public:
    using QCPBars::QCPBars;

protected:
    void draw(QCPPainter* painter) override;
};

// A line series whose point markers can each take their own colour.
class TPlotGraph : public QCPGraph {
    Q_OBJECT

public:
    using QCPGraph::QCPGraph;

protected:
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                         const QCPScatterStyle& style) const override;
};

// Draws each bar of `bars` as an arrow pointing from the base to the value, filled like the bar
// (its legend entry keeps the bar's look).
void SetArrowBars(QCPBars& bars);
bool IsArrowBars(const QCPBars& bars);

// The arrows of the arrow bar series of a chart, drawn on a layer of their own above the series.
class TPlotArrows : public QCPLayerable {
    Q_OBJECT

public:
    explicit TPlotArrows(QCustomPlot* chart);

    // The outline of the arrow of point `index` of `bars`, in pixels: a shaft half the bar's
    // width and a head of the bar's full width, a quarter of the height long at most.
    static QPolygonF ArrowOf(const QCPBars& bars, int index);

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;
};
