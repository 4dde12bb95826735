/*
 * Converts between the chart's QCustomPlot objects and plain style records. The read functions
 * take the live look of the title and legend, an axis, or a series into a record, and the apply
 * functions write a record back; penOf and penStyleOf translate pens both ways. A series'
 * transparency is kept as a percentage beside an opaque colour: reading moves the alpha into the
 * transparency, and applying folds it back into every colour it sets. Bars go through the
 * bar-style helpers, and marks and per-point colouring through their own setters.
 */
#include "ui/chart_style.h"

#include "ui/plot_bar_style.h"
#include "ui/plot_marks.h"

namespace {

// The index is the TPointShape value; pointShapeOf does the reverse lookup and maps any shape not
// in the table to a circle.
constexpr QCPScatterStyle::ScatterShape Shapes[PointShapeCount] = {
    QCPScatterStyle::ssCircle,      QCPScatterStyle::ssSquare,
    QCPScatterStyle::ssDiamond,     QCPScatterStyle::ssCross,
    QCPScatterStyle::ssPlus,        QCPScatterStyle::ssTriangle,
    QCPScatterStyle::ssStar,        QCPScatterStyle::ssDot,
    QCPScatterStyle::ssDisc,        QCPScatterStyle::ssTriangleInverted,
    QCPScatterStyle::ssCrossSquare, QCPScatterStyle::ssPlusSquare,
    QCPScatterStyle::ssCrossCircle, QCPScatterStyle::ssPlusCircle,
    QCPScatterStyle::ssPeace};

TPointShape pointShapeOf(QCPScatterStyle::ScatterShape shape)
{
    for (int index = 0; index < PointShapeCount; ++index) {
        if (Shapes[index] == shape)
            return static_cast<TPointShape>(index);
    }
    return psCircle;
}

} // namespace

QPen penOf(const TPenStyle& style)
{
    // A hidden pen becomes NoPen, which drops its colour and width; reading it back gives visible
    // false with the pen's colour.
    if (!style.visible)
        return QPen(Qt::NoPen);
    return QPen(style.color, style.width, style.style);
}

TPenStyle penStyleOf(const QPen& pen)
{
    TPenStyle style;
    style.visible = pen.style() != Qt::NoPen;
    style.color = pen.color();
    // The width is clamped to 1..10, so a zero-width cosmetic pen reads as width 1.
    style.width = std::clamp(pen.width(), 1, 10);
    // The pen style is kept only when it is one of the plain dash styles from SolidLine to
    // DashDotDotLine; a custom dash keeps the record's default style.
    if (style.visible && pen.style() <= Qt::DashDotDotLine)
        style.style = pen.style();
    return style;
}

QCPAxis* chartAxis(QCustomPlot& chart, TChartAxis which)
{
    switch (which) {
    case caLeft:
        return chart.yAxis;
    case caRight:
        return chart.yAxis2;
    case caTop:
        return chart.xAxis2;
    case caBottom:
        break;
    }
    // caBottom, and any value outside the enum, gives the bottom X axis.
    return chart.xAxis;
}

TGeneralStyle readGeneralStyle(const QCustomPlot& chart, const QCPTextElement* title,
                               const TGeneralStyle& known)
{
    // Starting from `known` keeps the fields not read here, such as the title text, background and
    // wall colours, at their stored values.
    TGeneralStyle style = known;
    if (title != nullptr) {
        style.titleVisible = title->visible();
        style.titleBold = title->font().bold();
        style.titleItalic = title->font().italic();
        style.titleUnderline = title->font().underline();
        style.titleStrikeOut = title->font().strikeOut();
        style.titleColor = title->textColor();
        const int flags = title->textFlags();
        // The left flag wins over the right one; with neither set, the title reads as centred.
        style.titleAlignment = (flags & Qt::AlignLeft) != 0    ? Qt::AlignLeft
                               : (flags & Qt::AlignRight) != 0 ? Qt::AlignRight
                                                               : Qt::AlignHCenter;
    }
    style.legendVisible = chart.legend->visible();
    style.legendTransparent = chart.legend->brush().style() == Qt::NoBrush;
    if (!style.legendTransparent)
        style.legendColor = chart.legend->brush().color();
    style.legendFrame = penStyleOf(chart.legend->borderPen());
    return style;
}

void applyGeneralStyle(QCustomPlot& chart, QCPTextElement* title, const TGeneralStyle& style)
{
    if (title != nullptr) {
        title->setVisible(style.titleVisible);
        QFont font = title->font();
        font.setBold(style.titleBold);
        font.setItalic(style.titleItalic);
        font.setUnderline(style.titleUnderline);
        font.setStrikeOut(style.titleStrikeOut);
        title->setFont(font);
        title->setTextColor(style.titleColor);
        // The chosen horizontal alignment is always combined with vertical centring and word wrap.
        title->setTextFlags(static_cast<int>(style.titleAlignment) | Qt::AlignVCenter | Qt::TextWordWrap);
    }
    chart.legend->setVisible(style.legendVisible);
    chart.legend->setBrush(style.legendTransparent ? QBrush(Qt::NoBrush) : QBrush(style.legendColor));
    chart.legend->setBorderPen(penOf(style.legendFrame));
    chart.setBackground(QBrush(style.backgroundColor));
    // The wall is the axis rect's background, cleared to no brush when hidden.
    chart.axisRect()->setBackground(style.wallVisible ? QBrush(style.wallColor) : QBrush(Qt::NoBrush));
}

TAxisStyle readAxisStyle(const QCPAxis& axis)
{
    TAxisStyle style;
    style.visible = axis.visible();
    style.minimum = axis.range().lower;
    style.maximum = axis.range().upper;
    style.logarithmic = axis.scaleType() == QCPAxis::stLogarithmic;
    style.labelsVisible = axis.tickLabels();
    // The rotation is rounded and folded into 0..359: -45 gives -45 % 360 = -45, which the next
    // step turns into 315.
    style.labelAngle = static_cast<int>(std::lround(axis.tickLabelRotation())) % 360;
    if (style.labelAngle < 0)
        style.labelAngle += 360;
    style.axisLine = penStyleOf(axis.basePen());
    style.grid = penStyleOf(axis.grid()->pen());
    style.grid.visible = axis.grid()->visible();
    return style;
}

void applyAxisStyle(QCPAxis& axis, const TAxisStyle& style)
{
    if (style.title)
        axis.setLabel(*style.title);
    axis.setVisible(style.visible);
    // The ticker is replaced only when the scale type actually changes, so an unchanged scale
    // keeps its current ticker.
    if (style.logarithmic != (axis.scaleType() == QCPAxis::stLogarithmic)) {
        axis.setScaleType(style.logarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
        if (style.logarithmic)
            axis.setTicker(QSharedPointer<QCPAxisTickerLog>::create());
        else
            axis.setTicker(QSharedPointer<QCPAxisTicker>::create());
    }
    // QCustomPlot turns labels turned beyond 90 degrees the other way round.
    const int angle = style.labelAngle > 180 ? style.labelAngle - 360 : style.labelAngle;
    // For example, 270 becomes -90, and 135 is clamped to 90.
    axis.setTickLabelRotation(std::clamp(angle, -90, 90));
    axis.setTickLabels(style.labelsVisible);
    axis.setBasePen(penOf(style.axisLine));
    axis.setTickPen(penOf(style.axisLine));
    axis.setSubTickPen(penOf(style.axisLine));
    // The grid pen is always built visible so its colour and width are kept; showing or hiding
    // goes through the grid's own visibility, which readAxisStyle reads the same way.
    TPenStyle grid = style.grid;
    grid.visible = true;
    axis.grid()->setPen(penOf(grid));
    axis.grid()->setVisible(style.grid.visible);
    // Automatic scaling leaves the current range untouched.
    if (!style.automatic)
        axis.setRange(style.minimum, style.maximum);
}

TSeriesStyle readSeriesStyle(const QCPAbstractPlottable& series)
{
    TSeriesStyle style;
    style.line = penStyleOf(series.pen());
    if (const auto* graph = qobject_cast<const QCPGraph*>(&series)) {
        style.color = series.pen().color();
        // The line counts as visible only when a line style is drawn and the pen is not NoPen.
        style.line.visible = graph->lineStyle() != QCPGraph::lsNone && series.pen().style() != Qt::NoPen;
        const QCPScatterStyle points = graph->scatterStyle();
        style.pointsVisible = !points.isNone();
        // The size is rounded and clamped to 1..50, the range of the tab's size box.
        style.pointSize = std::clamp(static_cast<int>(std::lround(points.size())), 1, 50);
        style.pointShape = pointShapeOf(points.shape());
        style.pointBorder =
            points.isPenDefined() ? penStyleOf(points.pen()) : TPenStyle{true, style.color, 1, Qt::SolidLine};
        style.pointBorder.color.setAlpha(255);
        if (points.brush().style() != Qt::NoBrush)
            style.pointFill = points.brush().color();
    }
    else {
        const auto& bars = static_cast<const QCPBars&>(series);
        const QBrush fill = BarsFill(bars);
        style.color = BarBrushColor(fill);
        style.barPattern = BarsPattern(bars);
        style.gradientDirection = GradientDirection(bars);
    }
    // Alpha becomes a transparency percentage: alpha 128 gives (255 - 128) × 100 / 255 ≈ 49.8,
    // rounded to 50.
    style.transparency = static_cast<int>(std::lround((255 - style.color.alpha()) * 100.0 / 255.0));
    style.color.setAlpha(255);
    style.line.color.setAlpha(255);
    style.colorEach = ColorEachPoint(series);
    style.marks = SeriesMarkStyle(series);
    return style;
}

void applySeriesStyle(QCPAbstractPlottable& series, const TSeriesStyle& style)
{
    QColor colour = style.color;
    // The percentage is clamped to 0..100 and turned back into alpha: 50 gives alphaF 0.5.
    colour.setAlphaF(1.0 - std::clamp(style.transparency, 0, 100) / 100.0);
    if (auto* graph = qobject_cast<QCPGraph*>(&series)) {
        TPenStyle line = style.line;
        line.color = colour;
        // The pen itself stays visible; a hidden line is expressed through lsNone.
        line.visible = true;
        graph->setPen(penOf(line));
        graph->setLineStyle(style.line.visible ? QCPGraph::lsLine : QCPGraph::lsNone);
        if (style.pointsVisible) {
            TPenStyle border = style.pointBorder;
            // The point border, and the fill when there is one, take the series alpha so points
            // fade with the line.
            border.color.setAlpha(colour.alpha());
            QColor fill = style.pointFill.value_or(Qt::transparent);
            if (style.pointFill)
                fill.setAlpha(colour.alpha());
            graph->setScatterStyle(QCPScatterStyle(Shapes[style.pointShape], penOf(border),
                                                   style.pointFill ? QBrush(fill) : QBrush(Qt::NoBrush),
                                                   style.pointSize));
        }
        else {
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
        }
    }
    else {
        TPenStyle outline = style.line;
        outline.color.setAlpha(colour.alpha());
        SetBarsLook(static_cast<QCPBars&>(series), colour, style.barPattern, style.gradientDirection,
                    penOf(outline));
    }
    SetColorEachPoint(series, style.colorEach);
    // An unset mark style leaves the series' current marks as they are.
    if (style.marks)
        SetSeriesMarkStyle(series, *style.marks);
}
