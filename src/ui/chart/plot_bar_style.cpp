/*
 * Keeps extra looks of QCustomPlot series as dynamic Qt properties on the series and applies them
 * while drawing. The fill is read and written through BarsFill and SetBarsFill. Once SetArrowBars
 * has made a series into arrows, these use the arrowBrush property, and the series itself is drawn
 * with no brush or pen. One TPlotArrows per chart then draws the arrows from the stored brush and
 * pen on an "arrows" layer above "main". The gradient-direction property marks a gradient fill.
 * PointFill recolours each bar from the palette when colour-per-point is set, and TPlotBars and
 * TPlotGraph call on it while drawing.
 */
#include "ui/chart/plot_bar_style.h"

#include <algorithm>
#include <cmath>

namespace {

// Dynamic properties of a bar series drawn as arrows: the fill and outline of its arrows (the
// series itself is drawn transparent).
const char* const ArrowBrush = "arrowBrush";
const char* const ArrowPen = "arrowPen";
// Dynamic properties of any series: each point in its own colour; the gradient direction of bars.
const char* const ColorEachProperty = "colorEachPoint";
const char* const GradientProperty = "gradientDirection";

// The legend entry of an arrow bar series: the bar's fill and outline, not the transparent ones
// the series is drawn with.
class TArrowLegendItem : public QCPPlottableLegendItem {
public:
    using QCPPlottableLegendItem::QCPPlottableLegendItem;

protected:
    // Swaps the stored arrow brush and pen in for this one draw, then restores the transparent
    // ones so the series stays invisible in the plot.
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

QColor PaletteColor(int index)
{
    static const QColor palette[] = {
        Qt::red,           Qt::blue,  QColor(255, 0, 255), QColor(0, 128, 0),   QColor(0, 255, 255),
        QColor(128, 0, 0), Qt::black, QColor(0, 255, 0),   QColor(128, 0, 128), QColor(128, 128, 0)};
    constexpr int size = sizeof(palette) / sizeof(palette[0]);
    // Wraps both ways: index 12 gives palette entry 2, and -1 gives ((−1 % 10) + 10) % 10 = 9.
    return palette[((index % size) + size) % size];
}

QBrush GradientBrush(TGradientDirection direction, const QColor& start, const QColor& end)
{
    // Start and end of the gradient in fractions of the filled shape, (0, 0) its top left corner.
    static const QLineF lines[GradientDirectionCount] = {
        {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 1, 0}, {0.5, 0.5, 1, 1}};
    // Out-of-range directions are clamped into the table. The radial case starts at the centre
    // with radius √0.5 ≈ 0.71, so it reaches the corners.
    const QLineF line = lines[std::clamp(static_cast<int>(direction), 0, GradientDirectionCount - 1)];
    QGradient gradient = direction == gdFromCenter ? QGradient(QRadialGradient(line.p1(), line.length()))
                                                   : QGradient(QLinearGradient(line.p1(), line.p2()));
    // ObjectMode measures the gradient against each filled shape's bounding box, so every bar
    // carries the whole gradient.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0.0, start);
    gradient.setColorAt(1.0, end);
    return QBrush(gradient);
}

QBrush BarBrush(const QColor& colour, Qt::BrushStyle pattern, TGradientDirection direction)
{
    if (pattern != Qt::LinearGradientPattern)
        return QBrush(colour, pattern);
    // The end colour is the start colour at 170 % brightness.
    return GradientBrush(direction, colour, colour.lighter(170));
}

QColor BarBrushColor(const QBrush& brush)
{
    const QGradient* gradient = brush.gradient();
    // Reads back the first stop of a gradient, which is the colour BarBrush started from. Any
    // other brush gives its own colour.
    return gradient != nullptr && !gradient->stops().isEmpty() ? gradient->stops().first().second
                                                               : brush.color();
}

QBrush BarsFill(const QCPBars& bars)
{
    return IsArrowBars(bars) ? bars.property(ArrowBrush).value<QBrush>() : bars.brush();
}

void SetBarsFill(QCPBars& bars, const QBrush& fill)
{
    if (IsArrowBars(bars))
        bars.setProperty(ArrowBrush, fill);
    else
        bars.setBrush(fill);
}

void SetGradientBars(QCPBars& bars, TGradientDirection direction)
{
    // The direction is recorded even when the plain fill is chosen, so BarsPattern still reports a
    // gradient.
    bars.setProperty(GradientProperty, static_cast<int>(direction));
    const QColor colour = BarBrushColor(BarsFill(bars));
    // The point count is read at call time. Data added later does not change the fill.
    SetBarsFill(bars, bars.dataCount() <= MaxGradientBars
                          ? BarBrush(colour, Qt::LinearGradientPattern, direction)
                          : QBrush(colour));
}

TGradientDirection GradientDirection(const QCPBars& bars)
{
    const QVariant direction = bars.property(GradientProperty);
    // A series with no recorded direction reports gdBottomTop.
    return direction.isValid() ? static_cast<TGradientDirection>(direction.toInt()) : gdBottomTop;
}

void SetBarsLook(QCPBars& bars, const QColor& colour, Qt::BrushStyle pattern, TGradientDirection direction,
                 const QPen& outline)
{
    if (IsArrowBars(bars))
        bars.setProperty(ArrowPen, outline);
    else
        bars.setPen(outline);
    if (pattern == Qt::LinearGradientPattern) {
        // A plain fill of the colour is set first because SetGradientBars takes its colour from
        // the current fill.
        SetBarsFill(bars, QBrush(colour));
        SetGradientBars(bars, direction);
        return;
    }
    // Clearing the property is what makes BarsPattern stop reporting a gradient.
    bars.setProperty(GradientProperty, QVariant());
    SetBarsFill(bars, QBrush(colour, pattern));
}

Qt::BrushStyle BarsPattern(const QCPBars& bars)
{
    if (bars.property(GradientProperty).isValid())
        return Qt::LinearGradientPattern;
    const Qt::BrushStyle pattern = BarsFill(bars).style();
    // Styles outside SolidPattern..DiagCrossPattern, such as Qt::NoBrush or a texture, are
    // reported as solid.
    return pattern >= Qt::SolidPattern && pattern <= Qt::DiagCrossPattern ? pattern : Qt::SolidPattern;
}

void SetColorEachPoint(QCPAbstractPlottable& series, bool each)
{
    series.setProperty(ColorEachProperty, each);
}

bool ColorEachPoint(const QCPAbstractPlottable& series)
{
    return series.property(ColorEachProperty).toBool();
}

QBrush PointFill(const QCPBars& bars, const QBrush& fill, int index)
{
    // The fill is returned unchanged when colour-per-point is off or the fill draws nothing.
    // Otherwise the bar takes palette colour `index` (index 1 gives blue), with the fill's alpha
    // and its pattern or gradient.
    if (!ColorEachPoint(bars) || fill.style() == Qt::NoBrush)
        return fill;
    QColor colour = PaletteColor(index);
    colour.setAlpha(BarBrushColor(fill).alpha());
    return BarBrush(colour, fill.gradient() != nullptr ? Qt::LinearGradientPattern : fill.style(),
                    GradientDirection(bars));
}

void TPlotBars::draw(QCPPainter* painter)
{
    // The stock drawing is used when colours are not per point or there is no data.
    if (!ColorEachPoint(*this) || mDataContainer->isEmpty()) {
        QCPBars::draw(painter);
        return;
    }
    QCPBarsDataContainer::const_iterator begin;
    QCPBarsDataContainer::const_iterator end;
    getVisibleDataBounds(begin, end);
    painter->setPen(mPen);
    for (auto point = begin; point != end; ++point) {
        // The index is counted from the start of all data, so a bar keeps its colour when the view
        // scrolls.
        painter->setBrush(PointFill(*this, mBrush, static_cast<int>(point - mDataContainer->constBegin())));
        applyDefaultAntialiasingHint(painter);
        painter->drawPolygon(QPolygonF(getBarRect(point->key, point->value)));
    }
}

void TPlotGraph::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                                 const QCPScatterStyle& style) const
{
    // As in TPlotBars::draw, the stock drawing is used when colours are not per point or there is
    // no data.
    if (!ColorEachPoint(*this) || mDataContainer->isEmpty()) {
        QCPGraph::drawScatterPlot(painter, scatters, style);
        return;
    }
    applyScattersAntialiasingHint(painter);
    const bool horizontal = mKeyAxis->orientation() == Qt::Horizontal;
    const auto first = mDataContainer->constBegin();
    for (const QPointF& at : scatters) {
        // The marker's point: the one whose key lies nearest to the marker's position.
        const double key = mKeyAxis->pixelToCoord(horizontal ? at.x() : at.y());
        // The first point whose key is at least the marker's key. With keys 0, 10 and 20 and a
        // marker at 12, this gives 20.
        auto point = mDataContainer->findBegin(key, false);
        if (point == mDataContainer->constEnd() ||
            (point != first && std::abs((point - 1)->key - key) < std::abs(point->key - key)))
            --point;
        QColor colour = PaletteColor(static_cast<int>(point - first));
        QCPScatterStyle pointStyle = style;
        // The marker pen keeps its alpha. The brush is recoloured only when the style fills its
        // markers.
        colour.setAlpha(style.pen().color().alpha());
        pointStyle.setPen(QPen(colour, style.pen().widthF()));
        if (style.brush().style() != Qt::NoBrush)
            pointStyle.setBrush(colour);
        pointStyle.applyTo(painter, mPen);
        pointStyle.drawShape(painter, at);
    }
}

void SetArrowBars(QCPBars& bars)
{
    // The series is drawn transparent: the arrows layer draws it.
    if (IsArrowBars(bars))
        return;
    QCustomPlot* chart = bars.parentPlot();
    // One arrows layerable per chart draws the arrows of every arrow series.
    if (chart->findChild<TPlotArrows*>() == nullptr)
        new TPlotArrows(chart);
    bars.setProperty(ArrowBrush, bars.brush());
    bars.setProperty(ArrowPen, bars.pen());
    bars.setBrush(Qt::NoBrush);
    bars.setPen(Qt::NoPen);
    QCPLegend* legend = chart->legend;
    // The legend entry is replaced only if the series already has one.
    if (QCPPlottableLegendItem* item = legend->itemWithPlottable(&bars)) {
        legend->removeItem(item);
        legend->addItem(new TArrowLegendItem(legend, &bars));
    }
}

bool IsArrowBars(const QCPBars& bars)
{
    // The stored arrow brush is what marks a series as arrows.
    return bars.property(ArrowBrush).isValid();
}

TPlotArrows::TPlotArrows(QCustomPlot* chart) : QCPLayerable(chart)
{
    // Between the series and their value marks.
    const QString layerName = QStringLiteral("arrows");
    // Created once per chart, guarded by the findChild check in SetArrowBars.
    chart->addLayer(layerName, chart->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    setLayer(layerName);
}

QPolygonF TPlotArrows::ArrowOf(const QCPBars& bars, int index)
{
    const QCPBarsData& point = *(bars.data()->constBegin() + index);
    // dataPixelPosition gives the pixel at the bar's value, which becomes the arrow's tip.
    const QPointF top = bars.dataPixelPosition(index);
    const QCPAxis& keys = *bars.keyAxis();
    const QCPAxis& values = *bars.valueAxis();
    const double width = std::abs(keys.coordToPixel(point.key + bars.width() / 2) -
                                  keys.coordToPixel(point.key - bars.width() / 2));
    const double height =
        values.coordToPixel(0.0) - values.coordToPixel(point.value); // [px] downwards to the base
    const double base = top.y() + height;
    // Width 20 and height 100 give a head of min(25, 20) = 20. With the tip at y 50, the shaft
    // runs from 150 up to 70, 5 pixels on either side of x.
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
    // The arrows are antialiased as other elements, not as series, which the chart draws without
    // antialiasing.
    applyAntialiasingHint(painter, true, QCP::aeOther);
}

void TPlotArrows::draw(QCPPainter* painter)
{
    for (int number = 0; number < mParentPlot->plottableCount(); ++number) {
        auto* bars = qobject_cast<QCPBars*>(mParentPlot->plottable(number));
        if (bars == nullptr || !bars->visible() || !IsArrowBars(*bars))
            continue;
        const QBrush fill = bars->property(ArrowBrush).value<QBrush>();
        painter->setPen(bars->property(ArrowPen).value<QPen>());
        const QCPRange range = bars->keyAxis()->range();
        // Expanded bounds include one point beyond each edge, so arrows partly in view are still
        // drawn.
        const int end = bars->findEnd(range.upper, true);
        for (int index = bars->findBegin(range.lower, true); index < end; ++index) {
            const double value = (bars->data()->constBegin() + index)->value;
            // A gap or a zero value has no height to draw.
            if (std::isnan(value) || value == 0.0)
                continue;
            painter->setBrush(PointFill(*bars, fill, index));
            painter->drawPolygon(ArrowOf(*bars, index));
        }
    }
}
