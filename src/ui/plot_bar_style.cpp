/*
 * Draws QCustomPlot bar series with a vertical gradient or as arrows. SetArrowBars stores a
 * series' brush and pen in dynamic properties and blanks the series. It then makes sure the chart
 * has a single TPlotArrows layerable, which on each repaint draws an arrow polygon for every
 * visible arrow bar in the key range. The series' legend item is swapped for one that briefly
 * restores the stored brush and pen. SetGradientBars takes its colour from the stored brush for
 * arrow series, so called after SetArrowBars it shades the arrows.
 */
#include "ui/plot_bar_style.h"

#include <algorithm>
#include <cmath>

namespace {

// Dynamic properties of a bar series drawn as arrows: the fill and outline of its arrows (the
// series itself is drawn transparent).
const char* const ArrowBrush = "arrowBrush";
const char* const ArrowPen = "arrowPen";

// The legend entry of an arrow bar series: the bar's fill and outline, not the transparent ones
// the series is drawn with.
class TArrowLegendItem : public QCPPlottableLegendItem {
public:
    using QCPPlottableLegendItem::QCPPlottableLegendItem;

protected:
    // Swaps in the stored arrow fill and outline only for drawing the legend icon, then puts the
    // transparent ones back so the series stays invisible.
    void draw(QCPPainter* painter) override
    {
        auto* bars = static_cast<QCPBars*>(plottable());
        const QBrush drawn = bars->brush();
        const QPen outline = bars->pen();
        bars->setBrush(bars->property(ArrowBrush).value<QBrush>());
        bars->setPen(bars->property(ArrowPen).value<QPen>());
        QCPPlottableLegendItem::draw(painter);
        bars->setBrush(drawn);
        bars->setPen(outline);
    }
};

} // namespace

void SetGradientBars(QCPBars& bars)
{
    // Series with more than MaxGradientBars points keep their flat fill.
    if (bars.dataCount() > MaxGradientBars)
        return;
    const bool arrows = IsArrowBars(bars);
    // An arrow series' own brush is empty, so its colour comes from the stored arrow brush.
    const QColor colour = arrows ? bars.property(ArrowBrush).value<QBrush>().color() : bars.brush().color();
    QLinearGradient gradient(0.0, 0.0, 0.0, 1.0);
    // In object mode, 0 to 1 spans each bar's bounding box, top to bottom: lighter at the top, the
    // plain colour at the bottom.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0.0, colour.lighter(170));
    gradient.setColorAt(1.0, colour);
    if (arrows)
        bars.setProperty(ArrowBrush, QBrush(gradient));
    else
        bars.setBrush(QBrush(gradient));
}

void SetArrowBars(QCPBars& bars)
{
    // The series is drawn transparent: the arrows layer draws it.
    if (IsArrowBars(bars))
        return;
    QCustomPlot* chart = bars.parentPlot();
    // Only one arrows layerable per chart, whatever the number of arrow series.
    if (chart->findChild<TPlotArrows*>() == nullptr)
        new TPlotArrows(chart);
    bars.setProperty(ArrowBrush, bars.brush());
    bars.setProperty(ArrowPen, bars.pen());
    bars.setBrush(Qt::NoBrush);
    bars.setPen(Qt::NoPen);
    QCPLegend* legend = chart->legend;
    // The legend item is replaced only if the series already has one.
    if (QCPPlottableLegendItem* item = legend->itemWithPlottable(&bars)) {
        legend->removeItem(item);
        legend->addItem(new TArrowLegendItem(legend, &bars));
    }
}

bool IsArrowBars(const QCPBars& bars)
{
    return bars.property(ArrowBrush).isValid();
}

TPlotArrows::TPlotArrows(QCustomPlot* chart) : QCPLayerable(chart)
{
    // Between the series and their value marks.
    const QString layerName = QStringLiteral("arrows");
    // Creates the "arrows" layer just above "main", which this layerable then draws on.
    chart->addLayer(layerName, chart->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    setLayer(layerName);
}

QPolygonF TPlotArrows::ArrowOf(const QCPBars& bars, int index)
{
    const QCPBarsData& point = *(bars.data()->constBegin() + index);
    const QPointF top = bars.dataPixelPosition(index);
    const QCPAxis& keys = *bars.keyAxis();
    const QCPAxis& values = *bars.valueAxis();
    const double width = std::abs(keys.coordToPixel(point.key + bars.width() / 2) -
                                  keys.coordToPixel(point.key - bars.width() / 2));
    const double height =
        values.coordToPixel(0.0) - values.coordToPixel(point.value); // [px] downwards to the base
    const double base = top.y() + height;
    // The head is a quarter of the bar height, at most the bar width, and keeps the sign of the
    // height. For example, with width 20 px and height 40 px, the head is 10 px, the shaft is 10
    // px wide and the head 20 px wide. A negative value points the arrow down.
    const double head = std::copysign(std::min(std::abs(height) / 4.0, width), height);
    const double x = top.x();
    return QPolygonF{{{x - width / 4, base},
                      {x - width / 4, top.y() + head},
                      {x - width / 2, top.y() + head},
                      {x, top.y()},
                      {x + width / 2, top.y() + head},
                      {x + width / 4, top.y() + head},
                      {x + width / 4, base}}};
}

void TPlotArrows::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    applyAntialiasingHint(painter, true, QCP::aeOther);
}

void TPlotArrows::draw(QCPPainter* painter)
{
    for (int number = 0; number < mParentPlot->plottableCount(); ++number) {
        auto* bars = qobject_cast<QCPBars*>(mParentPlot->plottable(number));
        if (bars == nullptr || !bars->visible() || !IsArrowBars(*bars))
            continue;
        painter->setBrush(bars->property(ArrowBrush).value<QBrush>());
        painter->setPen(bars->property(ArrowPen).value<QPen>());
        const QCPRange range = bars->keyAxis()->range();
        // Only bars inside the visible key range are drawn; NaN and zero values draw no arrow.
        const int end = bars->findEnd(range.upper, true);
        for (int index = bars->findBegin(range.lower, true); index < end; ++index) {
            const double value = (bars->data()->constBegin() + index)->value;
            if (!std::isnan(value) && value != 0.0)
                painter->drawPolygon(ArrowOf(*bars, index));
        }
    }
}
