/*
 * Converts between the editable style records and a QCustomPlot chart in both directions: the read
 * functions build a record from the chart's current state, and the apply functions push a record
 * onto the chart. Looks that QCustomPlot does not keep itself live on helper objects: a
 * TAxisOverlay for inner ticks and title angles, a TChartBorder child for the panel border, a
 * TChartTicker for tick choices, and a TChartTitle for the title's box. The legend is placed
 * either in the axis rectangle's inset layout or in a grid cell inserted next to the axes, and
 * legendPlace reads that back from the layout. Fields that cannot be read back from the chart come
 * from a caller's known style or keep their defaults.
 */
#include "ui/chart/chart_style.h"

#include "ui/chart/axis_overlay.h"
#include "ui/chart/chart_border.h"
#include "ui/chart/chart_ticker.h"
#include "ui/chart/chart_title.h"
#include "ui/chart/chart_value_text.h"
#include "ui/chart/date_axis_ticker.h"
#include "ui/chart/plot_bar_style.h"
#include "ui/chart/plot_marks.h"

#include <QDir>

#include <algorithm>
#include <typeinfo>

namespace {

// Indexed by TPointShape, so its order must follow the enum: applySeriesStyle indexes it directly
// and pointShapeOf searches it.
constexpr QCPScatterStyle::ScatterShape Shapes[PointShapeCount] = {
    QCPScatterStyle::ssCircle,      QCPScatterStyle::ssSquare,
    QCPScatterStyle::ssDiamond,     QCPScatterStyle::ssCross,
    QCPScatterStyle::ssPlus,        QCPScatterStyle::ssTriangle,
    QCPScatterStyle::ssStar,        QCPScatterStyle::ssDot,
    QCPScatterStyle::ssDisc,        QCPScatterStyle::ssTriangleInverted,
    QCPScatterStyle::ssCrossSquare, QCPScatterStyle::ssPlusSquare,
    QCPScatterStyle::ssCrossCircle, QCPScatterStyle::ssPlusCircle,
    QCPScatterStyle::ssPeace};

// Linear search of Shapes; a shape missing from the table, such as ssNone or a custom shape, reads
// back as psCircle.
TPointShape pointShapeOf(QCPScatterStyle::ScatterShape shape)
{
    for (int index = 0; index < PointShapeCount; ++index) {
        if (Shapes[index] == shape)
            return static_cast<TPointShape>(index);
    }
    return psCircle;
}

// Indexed by TChartCursor. ccDefault's entry goes unused because applyGeneralStyle unsets the
// cursor for it; ccNone gives a blank cursor and ccBar an I-beam.
constexpr Qt::CursorShape Cursors[ChartCursorCount] = {Qt::ArrowCursor, Qt::BlankCursor, Qt::ArrowCursor,
                                                       Qt::CrossCursor, Qt::IBeamCursor};

// Indexed by TLegendPosition and used only for a legend over the axes; positionOfAlignment turns
// these back into positions.
constexpr Qt::Alignment LegendAlignments[LegendPositionCount] = {
    Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignTop | Qt::AlignHCenter,
    Qt::AlignBottom | Qt::AlignHCenter};

// Restored as the label precision whenever decimals is -1 (automatic).
constexpr int QCustomPlotPrecision = 6; // QCustomPlot's own number precision of labels

// Inverse of LegendAlignments: a horizontally centred legend is top or bottom, decided by the
// bottom flag; otherwise AlignLeft means left and anything else right. For example, AlignTop |
// AlignHCenter gives lpTop.
TLegendPosition positionOfAlignment(Qt::Alignment alignment)
{
    if ((alignment & Qt::AlignHCenter) != 0)
        return (alignment & Qt::AlignBottom) != 0 ? lpBottom : lpTop;
    return (alignment & Qt::AlignLeft) != 0 ? lpLeft : lpRight;
}

// The cell of `grid` that holds `element`, (-1, -1) when none does.
std::pair<int, int> cellOf(const QCPLayoutGrid& grid, const QCPLayoutElement* element)
{
    // Row-major scan that returns the first cell whose element is `element`.
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            if (grid.elementAt(grid.rowColToIndex(row, column)) == element)
                return {row, column};
        }
    }
    return {-1, -1};
}

// Gathers the ticker-related fields of the style; applyTickOptions compares the result with
// TTickOptions() to decide whether a custom ticker is needed at all.
TTickOptions tickOptionsOf(const TAxisStyle& style)
{
    return TTickOptions{style.increment,  style.minorTickCount, style.multiline,      style.dateFormat,
                        style.roundFirst, style.labelsOnAxis,   style.labelSeparation};
}

// The outer length goes to QCustomPlot and the inner length to the overlay; QCustomPlot's own
// inner length stays 0.
constexpr int TickLength = 5; // [pixels] of the ticks outside and inside the axis rectangle

// The size of `font` as the editor shows it [points]: 0 when it is the chart's own.
int textSizeOf(const QCPAxis& axis, const QFont& font)
{
    // A size equal to the chart's reports 0 (the chart's own size); any other size is clamped to
    // the editor's range. For example, a 14 pt label on a 9 pt chart reads as 10.
    const int size = font.pointSize();
    return size == axis.parentPlot()->font().pointSize() ? 0 : std::clamp(size, 1, 10);
}

// `font` at `size` [points], or at the chart's own size for 0.
QFont sizedFont(const QCPAxis& axis, QFont font, int size)
{
    // Size 0 resets the font to the chart's size only when the chart's font has a point size; a
    // pixel-sized chart font leaves `font` as it is.
    const QFont own = axis.parentPlot()->font();
    if (size > 0)
        font.setPointSize(size);
    else if (own.pointSizeF() > 0)
        font.setPointSizeF(own.pointSizeF());
    return font;
}

// The title and label looks QCustomPlot does not keep in its ticker: text sizes, the title's
// angle and the inner ticks.
void readAxisText(const QCPAxis& axis, TAxisStyle& style)
{
    // Visibility of the outer ticks depends on their length too, because applyAxisText hides them
    // by giving them zero length while ticks stay on.
    style.titleSize = textSizeOf(axis, axis.labelFont());
    style.labelSize = textSizeOf(axis, axis.tickLabelFont());
    style.ticks.visible = axis.ticks() && axis.tickLengthOut() > 0;
    style.innerTicks = penStyleOf(axis.tickPen());
    // The inner tick pen defaults to the axis' tick pen, and the overlay's own pen replaces it
    // when the overlay has one for this axis.
    style.innerTicks.visible = axis.ticks() && axis.tickLengthIn() > 0;
    // Without an overlay the title angle keeps its default of -1 (along the axis).
    if (const TAxisOverlay* overlay = TAxisOverlay::find(*axis.parentPlot())) {
        style.titleAngle = overlay->titleAngle(&axis);
        if (const std::optional<QPen> inner = overlay->innerTickPen(&axis))
            style.innerTicks = penStyleOf(*inner);
    }
}

// Creates the chart's overlay if there is none yet, so every axis styled here gets an entry for
// its inner ticks and title angle.
void applyAxisText(QCPAxis& axis, const TAxisStyle& style)
{
    axis.setLabelFont(sizedFont(axis, axis.labelFont(), style.titleSize));
    axis.setTickLabelFont(sizedFont(axis, axis.tickLabelFont(), style.labelSize));
    // QCustomPlot turns its labels clockwise, between -90 and 90 degrees.
    axis.setTickLabelRotation(style.labelAngle == 90 ? -90.0 : style.labelAngle == 270 ? 90.0 : 0.0);
    // Outer ticks are QCustomPlot's own; the inner ones, with their own pen, the overlay's.
    axis.setTickLength(0, style.ticks.visible ? TickLength : 0);
    TAxisOverlay& overlay = TAxisOverlay::of(*axis.parentPlot());
    overlay.setInnerTicks(&axis, penOf(style.innerTicks), TickLength);
    overlay.setTitleAngle(&axis, style.titleAngle);
}

// The tick choices the axis' ticker follows, none for a ticker that follows none.
const TTickOptions* tickOptionsOf(const QCPAxis& axis)
{
    // The returned pointer points into the ticker the axis holds, and it stays valid only while
    // the axis keeps that ticker.
    const auto* ticker = dynamic_cast<const TChartTicker*>(axis.ticker().data());
    return ticker != nullptr ? &ticker->options() : nullptr;
}

} // namespace

// A hidden style becomes a bare NoPen, so its colour, width and line style are lost; the callers
// that need them back keep them elsewhere.
QPen penOf(const TPenStyle& style)
{
    if (!style.visible)
        return QPen(Qt::NoPen);
    return QPen(style.color, style.width, style.style);
}

// Width is clamped to 1–10, so a cosmetic width of 0 reads as 1. Only the standard dash styles up
// to DashDotDotLine are kept; a custom dash pattern reads as the default solid line.
TPenStyle penStyleOf(const QPen& pen)
{
    TPenStyle style;
    style.visible = pen.style() != Qt::NoPen;
    style.color = pen.color();
    style.width = std::clamp(pen.width(), 1, 10);
    if (style.visible && pen.style() <= Qt::DashDotDotLine)
        style.style = pen.style();
    return style;
}

// Left and right are the two Y axes, and top is the second X axis; caBottom, or any other value,
// gives the main X axis.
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
    return chart.xAxis;
}

// Starts from `known` because the wall, background, gradient, picture, cursor and margins are not
// read back from the chart. Title fields are read only when there is a title, and the box fields
// only when the title is a TChartTitle.
TGeneralStyle readGeneralStyle(const QCustomPlot& chart, const QCPTextElement* title,
                               const TGeneralStyle& known)
{
    TGeneralStyle style = known;
    if (title != nullptr) {
        style.titleVisible = title->visible();
        style.titleBold = title->font().bold();
        style.titleItalic = title->font().italic();
        style.titleUnderline = title->font().underline();
        style.titleStrikeOut = title->font().strikeOut();
        style.titleColor = title->textColor();
        const int flags = title->textFlags();
        // Left wins over right when the flags hold both; with neither, the title counts as
        // centred.
        style.titleAlignment = (flags & Qt::AlignLeft) != 0    ? Qt::AlignLeft
                               : (flags & Qt::AlignRight) != 0 ? Qt::AlignRight
                                                               : Qt::AlignHCenter;
    }
    style.legendVisible = chart.legend->visible();
    style.legendTransparent = chart.legend->brush().style() == Qt::NoBrush;
    // A transparent legend keeps the colour from `known`, so switching transparency off again
    // restores it.
    if (!style.legendTransparent)
        style.legendColor = chart.legend->brush().color();
    style.legendFrame = penStyleOf(chart.legend->borderPen());
    if (const auto* box = dynamic_cast<const TChartTitle*>(title)) {
        style.titleFrame = penStyleOf(box->framePen());
        style.titleTransparent = box->fill().style() == Qt::NoBrush;
        if (!style.titleTransparent)
            style.titleBackColor = box->fill().color();
        style.titleFrameFitted = box->frameFitted();
        // Only the top margin is read, because applyGeneralStyle writes the same value above and
        // below.
        style.titleMargin = box->margins().top();
    }
    std::tie(style.legendPosition, style.legendBeside) = legendPlace(chart);
    style.panelBorder = panelBorderOf(chart, known.panelBorder);
    return style;
}

// Sets only the brush of the chart's background; the picture is set separately by
// applyBackgroundPicture.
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
        // Vertical centring and word wrap are always added to the chosen horizontal alignment.
        title->setTextFlags(static_cast<int>(style.titleAlignment) | Qt::AlignVCenter | Qt::TextWordWrap);
    }
    chart.legend->setVisible(style.legendVisible);
    chart.legend->setBrush(style.legendTransparent ? QBrush(Qt::NoBrush) : QBrush(style.legendColor));
    chart.legend->setBorderPen(penOf(style.legendFrame));
    chart.setBackground(panelBrush(style));
    chart.axisRect()->setBackground(style.wallVisible ? QBrush(style.wallColor) : QBrush(Qt::NoBrush));
    if (auto* box = dynamic_cast<TChartTitle*>(title)) {
        box->setFramePen(penOf(style.titleFrame));
        box->setFill(style.titleTransparent ? QBrush(Qt::NoBrush) : QBrush(style.titleBackColor));
        box->setFrameFitted(style.titleFrameFitted);
    }
    if (title != nullptr) {
        const QMargins margins = title->margins();
        // Only the space above and below the title changes; the side margins stay as they were.
        title->setMargins(QMargins(margins.left(), style.titleMargin, margins.right(), style.titleMargin));
    }
    placeLegend(chart, style.legendPosition, style.legendBeside);
    applyPanelBorder(chart, style.panelBorder);
    // ccDefault unsets the cursor, so the chart shows whatever cursor it inherits.
    if (style.cursor == ccDefault)
        chart.unsetCursor();
    else
        chart.setCursor(Cursors[style.cursor]);
}

void applyPanelBorder(QCustomPlot& chart, const TPenStyle& pen)
{
    // The border is a child object of the chart, created on first use and found again afterwards,
    // and it is deleted together with the chart.
    auto* border = chart.findChild<TChartBorder*>();
    if (border == nullptr)
        border = new TChartBorder(&chart);
    border->setPen(penOf(pen));
}

// Without a border the fallback is returned unchanged.
TPenStyle panelBorderOf(const QCustomPlot& chart, const TPenStyle& fallback)
{
    const auto* border = chart.findChild<TChartBorder*>();
    if (border == nullptr)
        return fallback;
    TPenStyle pen = penStyleOf(border->pen());
    // A hidden border keeps the colour and width it will have when shown again.
    if (!pen.visible)
        pen = TPenStyle{false, fallback.color, fallback.width, fallback.style};
    return pen;
}

// When the gradient is on it replaces the background colour; otherwise the plain colour is used.
QBrush panelBrush(const TGeneralStyle& style)
{
    if (!style.gradientVisible)
        return QBrush(style.backgroundColor);
    return GradientBrush(style.gradientDirection, style.gradientStart, style.gradientEnd);
}

QString unreadablePictureMessage(const QString& path)
{
    // The user sees the path written with the platform's native separators.
    return QStringLiteral("L'image « %1 » ne peut pas être lue : le fond du graphe reste tel qu'il était.")
        .arg(QDir::toNativeSeparators(path));
}

void applyBackgroundPicture(QCustomPlot& chart, const QPixmap& picture, bool inside, TPictureMode mode)
{
    // pmNormal draws the picture unscaled; pmStretch ignores the aspect ratio, pmFit keeps it
    // inside the area, and pmFill keeps it while covering the area.
    const bool scaled = mode != pmNormal;
    const Qt::AspectRatioMode aspect = mode == pmFit    ? Qt::KeepAspectRatio
                                       : mode == pmFill ? Qt::KeepAspectRatioByExpanding
                                                        : Qt::IgnoreAspectRatio;
    QCPAxisRect* axes = chart.axisRect();
    // The picture goes to exactly one of the panel and the axis rectangle, and the other gets an
    // empty pixmap, so a picture moved between them leaves no copy behind.
    chart.setBackground(inside ? QPixmap() : picture, scaled, aspect);
    axes->setBackground(inside ? picture : QPixmap(), scaled, aspect);
}

// Gives (-1, -1) when the axis rectangle is not a direct cell of the top layout.
std::pair<int, int> axisRectCell(const QCustomPlot& chart)
{
    return cellOf(*chart.plotLayout(), chart.axisRect());
}

std::pair<TLegendPosition, bool> legendPlace(const QCustomPlot& chart)
{
    QCPLayoutInset* inset = chart.axisRect()->insetLayout();
    const QCPLayout* holder = chart.legend->layout();
    // A legend in the inset, or in no layout at all, lies over the axes; if it is not found in the
    // inset it reads as lpRight.
    if (holder == inset || holder == nullptr) {
        const int index = inset->elements(false).indexOf(chart.legend);
        return {index < 0 ? lpRight : positionOfAlignment(inset->insetAlignment(index)), false};
    }
    // Beside the axes, alone or in a grid of its own.
    const QCPLayoutElement* cell = holder == chart.plotLayout() ? chart.legend : holder;
    const auto [row, column] = cellOf(*chart.plotLayout(), cell);
    const auto [axesRow, axesColumn] = axisRectCell(chart);
    // For example, axes at (1, 0) and the legend's grid at (2, 0) give lpBottom beside; in the
    // same row, the column decides left or right.
    if (row != axesRow)
        return {row < axesRow ? lpTop : lpBottom, true};
    return {column < axesColumn ? lpLeft : lpRight, true};
}

void placeLegend(QCustomPlot& chart, TLegendPosition position, bool beside)
{
    // Returns early when the legend is already in place, so re-applying the same style does not
    // rebuild the layout.
    if (legendPlace(chart) == std::pair(position, beside))
        return;
    QCPLegend* legend = chart.legend;
    QCPLayoutGrid* plot = chart.plotLayout();
    QCPLayoutInset* inset = chart.axisRect()->insetLayout();
    if (QCPLayout* holder = legend->layout()) {
        // The grid that held the legend is deleted by remove, and simplify then collapses the
        // empty row or column it leaves.
        holder->take(legend);
        // The grid that held it beside the axes goes with it.
        if (holder != inset && holder != plot)
            plot->remove(holder);
        plot->simplify();
    }
    if (!beside) {
        inset->addElement(legend, LegendAlignments[position]);
        return;
    }
    auto* holder = new QCPLayoutGrid;
    holder->setMargins(QMargins(5, 5, 5, 5));
    // Read only after the old holder is gone, because simplify can shift the axes' cell.
    auto [row, column] = axisRectCell(chart);
    if (position == lpTop || position == lpBottom) {
        // For example, with the axes at (0, 0), lpRight inserts column 1 and puts the grid at (0,
        // 1); legendPlace then reads this back as lpRight beside.
        row += position == lpBottom ? 1 : 0;
        plot->insertRow(row);
        plot->addElement(row, column, holder);
        // The tiny stretch factor keeps the new row or column near its minimum size, so the axes
        // keep almost all the room.
        plot->setRowStretchFactor(row, 0.001);
    }
    else {
        column += position == lpRight ? 1 : 0;
        plot->insertColumn(column);
        plot->addElement(row, column, holder);
        plot->setColumnStretchFactor(column, 0.001);
    }
    holder->addElement(0, 0, legend);
    if (position == lpLeft || position == lpRight) {
        // Beside the axes the legend keeps its own height, at the top of its column.
        holder->addElement(1, 0, new QCPLayoutElement(&chart));
        // The filler in row 1 takes the spare height, which pushes the legend to the top.
        holder->setRowStretchFactor(0, 0.001);
    }
}

TAxisStyle readAxisStyle(const QCPAxis& axis)
{
    // automatic is not read and stays true; minimum and maximum are the current range.
    TAxisStyle style;
    style.visible = axis.visible();
    style.minimum = axis.range().lower;
    style.maximum = axis.range().upper;
    style.logarithmic = axis.scaleType() == QCPAxis::stLogarithmic;
    style.labelsVisible = axis.tickLabels();
    const long rotation = std::lround(axis.tickLabelRotation());
    // For example, QCustomPlot's -90 becomes 90 (upwards), and anything between -45 and 45 lies
    // flat.
    style.labelAngle = rotation <= -45 ? 90 : rotation >= 45 ? 270 : 0;
    style.axisLine = penStyleOf(axis.basePen());
    style.grid = penStyleOf(axis.grid()->pen());
    style.grid.visible = axis.grid()->visible();
    style.ticks = penStyleOf(axis.tickPen());
    // readAxisText overrides this with a check on the outer length, so it must run afterwards.
    style.ticks.visible = axis.ticks();
    style.minorTicks = penStyleOf(axis.subTickPen());
    style.minorTicks.visible = axis.subTicks();
    style.minorGrid = penStyleOf(axis.grid()->subGridPen());
    style.minorGrid.visible = axis.grid()->subGridVisible();
    style.minorTickLength = std::clamp(axis.subTickLengthIn(), 0, 10);
    // Decimals are recovered only from a fixed "f" format; any other format reads as automatic.
    style.decimals = axis.numberFormat().startsWith(u'f') ? axis.numberPrecision() : -1;
    // Without a TChartTicker the tick choices keep their defaults.
    if (const TTickOptions* options = tickOptionsOf(axis)) {
        style.increment = options->step;
        style.minorTickCount = options->subTickCount;
        style.multiline = options->multiline;
        style.dateFormat = options->dateFormat;
        style.roundFirst = options->roundFirst;
        style.labelsOnAxis = options->labelsOnAxis;
        style.labelSeparation = options->separation;
    }
    readAxisText(axis, style);
    return style;
}

// The range is set last, and only when the axis is not automatic, so the range is applied after
// the scale and ticker are already in place.
void applyAxisStyle(QCPAxis& axis, const TAxisStyle& style)
{
    axis.setVisible(style.visible);
    // A change of scale swaps in a fresh logarithmic or plain ticker, which drops any previous
    // ticker and its choices; applyTickOptions then runs on the new one.
    if (style.logarithmic != (axis.scaleType() == QCPAxis::stLogarithmic)) {
        axis.setScaleType(style.logarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
        if (style.logarithmic)
            axis.setTicker(QSharedPointer<QCPAxisTickerLog>::create());
        else
            axis.setTicker(QSharedPointer<QCPAxisTicker>::create());
    }
    axis.setTickLabels(style.labelsVisible);
    axis.setBasePen(penOf(style.axisLine));
    // Tick marks and grid lines are switched on and off apart from their pens.
    const auto shownPen = [](TPenStyle pen) {
        pen.visible = true;
        return penOf(pen);
    };
    // QCustomPlot draws the tick labels of an axis with ticks only: hidden outer ticks are
    // ticks of no length, with flat ends so that they leave no dot.
    QPen ticks = shownPen(style.ticks);
    if (!style.ticks.visible)
        ticks.setCapStyle(Qt::FlatCap);
    // Ticks always stay on so that the labels are drawn; hiding them is done by tick length in
    // applyAxisText.
    axis.setTicks(true);
    axis.setTickPen(ticks);
    axis.setSubTicks(style.minorTicks.visible);
    axis.setSubTickPen(shownPen(style.minorTicks));
    axis.setSubTickLength(style.minorTickLength, 0);
    axis.grid()->setPen(shownPen(style.grid));
    axis.grid()->setVisible(style.grid.visible);
    axis.grid()->setSubGridPen(shownPen(style.minorGrid));
    axis.grid()->setSubGridVisible(style.minorGrid.visible);
    // For example, a decimals value of 2 gives fixed labels such as 1.50; -1 restores
    // QCustomPlot's "gbd" format at precision 6.
    if (style.decimals >= 0)
        axis.setNumberFormat(QStringLiteral("f"));
    else
        axis.setNumberFormat(QStringLiteral("gbd"));
    axis.setNumberPrecision(style.decimals >= 0 ? style.decimals : QCustomPlotPrecision);
    applyAxisText(axis, style);
    applyTickOptions(axis, style);
    if (!style.automatic)
        axis.setRange(style.minimum, style.maximum);
}

// An existing TChartTicker is updated in place and bound to this axis.
void applyTickOptions(QCPAxis& axis, const TAxisStyle& style)
{
    const TTickOptions options = tickOptionsOf(style);
    QSharedPointer<QCPAxisTicker> ticker = axis.ticker();
    if (const auto chosen = ticker.dynamicCast<TChartTicker>()) {
        chosen->setOptions(options);
        chosen->setAxis(&axis);
        return;
    }
    // Text, logarithmic and other special tickers keep their own steps and labels.
    if (options == TTickOptions() || typeid(*ticker) != typeid(QCPAxisTicker))
        return;
    // The new ticker copies the tick count, origin and step strategy, so the steps look unchanged
    // apart from the options.
    const auto values = QSharedPointer<TChartTicker>::create();
    values->setTickCount(ticker->tickCount());
    values->setTickOrigin(ticker->tickOrigin());
    values->setTickStepStrategy(ticker->tickStepStrategy());
    values->setOptions(options);
    values->setAxis(&axis);
    axis.setTicker(values);
}

// Anything other than a QCPGraph is treated as QCPBars, so the series must be one of the two.
TSeriesStyle readSeriesStyle(const QCPAbstractPlottable& series)
{
    TSeriesStyle style;
    style.line = penStyleOf(series.pen());
    if (const auto* graph = qobject_cast<const QCPGraph*>(&series)) {
        style.color = series.pen().color();
        // The line counts as visible only when it has both a line style and a pen;
        // applySeriesStyle keeps the pen and switches the line by its style.
        style.line.visible = graph->lineStyle() != QCPGraph::lsNone && series.pen().style() != Qt::NoPen;
        const QCPScatterStyle points = graph->scatterStyle();
        style.pointsVisible = !points.isNone();
        style.pointSize = std::clamp(static_cast<int>(std::lround(points.size())), 1, 50);
        style.pointShape = pointShapeOf(points.shape());
        // When the markers have no pen of their own, their border reads as the series colour at
        // width 1.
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
    // Transparency comes from the colour's alpha; for example, an alpha of 128 gives round(127 ×
    // 100 / 255) = 50 %. The alpha is then reset to opaque.
    style.transparency = static_cast<int>(std::lround((255 - style.color.alpha()) * 100.0 / 255.0));
    style.color.setAlpha(255);
    style.line.color.setAlpha(255);
    style.colorEach = ColorEachPoint(series);
    style.marks = SeriesMarkStyle(series);
    return style;
}

void setDateAxis(QCPAxis& axis, bool dates)
{
    // Returns early when the axis already matches, so a date ticker keeps its settings; switching
    // dates off installs a plain ticker and drops any TChartTicker options.
    if (isDateAxis(axis) == dates)
        return;
    if (dates)
        axis.setTicker(QSharedPointer<TDateAxisTicker>::create());
    else
        axis.setTicker(QSharedPointer<QCPAxisTicker>::create());
}

TMultiBar multiBarOf(const QCPBars& bars)
{
    // Stacking takes precedence over a group.
    if (bars.barBelow() != nullptr)
        return mbStacked;
    return bars.barsGroup() != nullptr ? mbSide : mbNone;
}

void applySeriesStyle(QCPAbstractPlottable& series, const TSeriesStyle& style)
{
    QColor colour = style.color;
    // For example, a transparency of 25 gives an alpha of 0.75, and values outside 0–100 are
    // clamped first.
    colour.setAlphaF(1.0 - std::clamp(style.transparency, 0, 100) / 100.0);
    if (auto* graph = qobject_cast<QCPGraph*>(&series)) {
        TPenStyle line = style.line;
        line.color = colour;
        // The pen always stays visible, in the series colour, so that readSeriesStyle can recover
        // the colour from it; only the line style hides the line.
        line.visible = true;
        graph->setPen(penOf(line));
        graph->setLineStyle(style.line.visible ? QCPGraph::lsLine : QCPGraph::lsNone);
        if (style.pointsVisible) {
            TPenStyle border = style.pointBorder;
            // The border, and a fill when one is set, take the series' transparency; an unset fill
            // leaves the markers hollow.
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
        // The bars' outline takes the series' transparency too.
        outline.color.setAlpha(colour.alpha());
        SetBarsLook(static_cast<QCPBars&>(series), colour, style.barPattern, style.gradientDirection,
                    penOf(outline));
    }
    SetColorEachPoint(series, style.colorEach);
    // Unset marks leave the series' current marks untouched.
    if (style.marks)
        SetSeriesMarkStyle(series, *style.marks);
}
