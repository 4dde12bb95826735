#pragma once

// Looks of bar series beyond their colour: a gradient fill, and arrows in place of rectangles.

#include <qcustomplot.h>

// Fills the bars of `bars` with a vertical gradient of their colour, lighter at the top. A series
// of more than MaxGradientBars points keeps its plain colour: its bars are a few pixels wide at
// most, and filling each with a gradient would slow every redraw for nothing to see.
inline constexpr int MaxGradientBars = 400;
void SetGradientBars(QCPBars& bars);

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
