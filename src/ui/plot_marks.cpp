/*
 * Writes each point's value, its share of the series total, or that share with the total, above
 * the point for every visible series of a chart. A series' choice of marks is kept as a Qt dynamic
 * property on the series object, and a series never set shows its values. At paint time
 * TPlotMarks::draw walks the chart's plottables, and drawSeries builds the text and box of each
 * point in the key range that lies inside the axes. MarksThatFit then picks the boxes to draw.
 * MarkText makes the same texts for SeriesMarkTexts, which lists one per point.
 */
#include "ui/plot_marks.h"

#include "core/float_text.h"

#include <cmath>

namespace {

// Beyond this many points in view the marks of a series would only cover each other.
constexpr int MaxMarksPerSeries = 2000;

// Name of the dynamic property that holds a series' TSeriesMarks as an int; SetSeriesMarks and
// SeriesMarks both rely on it.
const char* const MarksProperty = "seriesMarks";

// The sum of the values of `points`, gaps left out.
double totalOf(const QCPPlottableInterface1D& points)
{
    double total = 0.0;
    // Runs over all the data, not just the points in view, so a percentage is a share of the whole
    // series.
    for (int index = 0; index < points.dataCount(); ++index) {
        const double value = points.dataMainValue(index);
        // NaN marks a gap; adding it would turn the total, and every percentage after it, into
        // NaN.
        if (!std::isnan(value))
            total += value;
    }
    return total;
}

} // namespace

void SetSeriesMarks(QCPAbstractPlottable& series, TSeriesMarks marks)
{
    series.setProperty(MarksProperty, static_cast<int>(marks));
}

TSeriesMarks SeriesMarks(const QCPAbstractPlottable& series)
{
    const QVariant marks = series.property(MarksProperty);
    // A series whose property was never set gives an invalid QVariant and shows its values.
    return marks.isValid() ? static_cast<TSeriesMarks>(marks.toInt()) : smValue;
}

QString MarkText(TSeriesMarks marks, double value, double total, const QLocale& locale)
{
    switch (marks) {
    case smNone:
        return {};
    case smValue:
        return formatGroupedValue(value, 2, locale);
    case smPercent:
    case smPercentTotal:
        break;
    }
    // A zero total gives a share of 0 instead of a division by zero; e.g. value 25 of total 200
    // gives a share of 12.5 before formatting, then " %" is appended.
    const QString share = formatGroupedValue(total != 0.0 ? value / total * 100.0 : 0.0, 2, locale) + " %";
    // smPercentTotal appends " de " and the total, so the text for 25 of 200 ends in " de "
    // followed by 200 formatted.
    return marks == smPercent ? share : share + QStringLiteral(" de ") + formatGroupedValue(total, 2, locale);
}

QStringList SeriesMarkTexts(const QCPAbstractPlottable& series, const QLocale& locale)
{
    QStringList texts;
    // QCustomPlot's interface1D is not const, hence the cast; a plottable without one-dimensional
    // data returns null and gets no texts.
    const QCPPlottableInterface1D* points = const_cast<QCPAbstractPlottable&>(series).interface1D();
    if (points == nullptr)
        return texts;
    const TSeriesMarks marks = SeriesMarks(series);
    const double total = totalOf(*points);
    for (int index = 0; index < points->dataCount(); ++index) {
        const double value = points->dataMainValue(index);
        // A gap keeps its slot with an empty text, so text i stays the mark of point i.
        texts << (std::isnan(value) ? QString() : MarkText(marks, value, total, locale));
    }
    return texts;
}

std::vector<bool> MarksThatFit(const std::vector<QRectF>& boxes)
{
    std::vector<bool> drawn(boxes.size(), false);
    // Each box is tested only against the last box drawn; e.g. for boxes A, B, C where B overlaps
    // A and C overlaps B but not A, A and C are drawn and B is skipped.
    const QRectF* last = nullptr;
    for (std::size_t index = 0; index < boxes.size(); ++index) {
        if (last != nullptr && last->intersects(boxes[index]))
            continue;
        drawn[index] = true;
        last = &boxes[index];
    }
    return drawn;
}

TPlotMarks::TPlotMarks(QCustomPlot* chart) : QCPLayerable(chart)
{
    // The marks have their own layer above the series, so no series covers them.
    const QString layerName = QStringLiteral("marks");
    chart->addLayer(layerName, chart->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    setLayer(layerName);
    // Starts hidden; the chart draws no layerable that is not visible, so the owner must call
    // setVisible(true) to show marks.
    setVisible(false);
}

// The whole chart: the mark of a point at the edge of the axes is written in full.
QRect TPlotMarks::clipRect() const
{
    return mParentPlot->viewport();
}

void TPlotMarks::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    // Text is antialiased unless the chart turns antialiasing off for aeOther elements.
    applyAntialiasingHint(painter, true, QCP::aeOther);
}

void TPlotMarks::draw(QCPPainter* painter)
{
    // Marks follow the chart's plottable order; hidden series get none.
    for (int index = 0; index < mParentPlot->plottableCount(); ++index) {
        QCPAbstractPlottable* series = mParentPlot->plottable(index);
        if (series->visible())
            drawSeries(painter, series);
    }
}

void TPlotMarks::drawSeries(QCPPainter* painter, QCPAbstractPlottable* series)
{
    QCPPlottableInterface1D* points = series->interface1D();
    const TSeriesMarks marks = SeriesMarks(*series);
    if (points == nullptr || marks == smNone)
        return;
    const QCPRange keys = series->keyAxis()->range();
    // With expandedRange false, findBegin and findEnd give the index range, end exclusive, of the
    // points whose keys lie in the visible key range.
    const int begin = points->findBegin(keys.lower, false);
    const int end = points->findEnd(keys.upper, false);
    // Too many points in view drops every mark of the series, not just some of them.
    if (end - begin > MaxMarksPerSeries)
        return;
    const QLocale locale = mParentPlot->locale();
    // The total is only needed for percentages, and it covers the whole series, not just the
    // points in view.
    const double total = marks == smPercent || marks == smPercentTotal ? totalOf(*points) : 0.0;
    // Marks take the colour of the series' line.
    painter->setPen(series->pen().color());
    const QFontMetrics metrics(painter->font());
    const QRectF axes = mParentPlot->axisRect()->rect();
    QStringList texts;
    std::vector<QRectF> boxes;
    for (int index = begin; index < end; ++index) {
        const double value = points->dataMainValue(index);
        if (std::isnan(value)) // a gap: nothing to mark
            continue;
        const QPointF at = points->dataPixelPosition(index);
        // The axes' rectangle is widened by one pixel on each side, so a point lying on its border
        // is still marked.
        if (!axes.adjusted(-1, -1, 1, 1).contains(at)) // a point outside the shown values
            continue;
        const QString text = MarkText(marks, value, total, locale);
        texts << text;
        // The box is centred on the point with 2 px of padding each side and ends 4 px above it;
        // e.g. a 40 px text at (100, 200) with a 12 px line gives x 78, y 184, 44 wide and 12
        // high.
        boxes.emplace_back(at.x() - metrics.horizontalAdvance(text) / 2.0 - 2, at.y() - metrics.height() - 4,
                           metrics.horizontalAdvance(text) + 4, metrics.height());
    }
    // texts and boxes were appended together, so index i of drawn, boxes and texts refers to the
    // same point.
    const std::vector<bool> drawn = MarksThatFit(boxes);
    for (std::size_t index = 0; index < boxes.size(); ++index) {
        if (drawn[index])
            painter->drawText(boxes[index], Qt::AlignCenter, texts[static_cast<qsizetype>(index)]);
    }
}
