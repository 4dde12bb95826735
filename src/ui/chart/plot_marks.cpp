/*
 * Computes and draws text marks over the points of series. Each series keeps its TMarkStyle as a
 * dynamic property. MarkText turns one value into text by mark kind, and SeriesMarkTexts does this
 * for every point. The chart's TPlotMarks child draws the marks on a "marks" layer above "main"
 * and supplies point labels through its m_labelOf callback. Drawing leaves out series with too
 * many points in view, gaps, and points outside the axes. MarksThatFit then drops each box that
 * overlaps the last one kept.
 */
#include "ui/chart/plot_marks.h"

#include "core/table_field.h"
#include "ui/chart/chart_style.h"
#include "ui/chart/chart_value_text.h"

#include <cmath>

// Lets a TMarkStyle be stored in a QVariant series property.
Q_DECLARE_METATYPE(TMarkStyle)

namespace {

// Beyond this many points in view the marks of a series would only cover each other.
constexpr int MaxMarksPerSeries = 2000;

const char* const MarksProperty = "seriesMarks";

// The sum of the values of `points`, gaps left out.
double totalOf(const QCPPlottableInterface1D& points)
{
    // Sums all points, not just those in view, so percentages do not change on zoom.
    double total = 0.0;
    for (int index = 0; index < points.dataCount(); ++index) {
        const double value = points.dataMainValue(index);
        if (!std::isnan(value))
            total += value;
    }
    return total;
}

bool usesTotal(TSeriesMarks marks)
{
    return marks == smPercent || marks == smPercentTotal || marks == smLabelPercent;
}

// `value` written with the picture `format`, or with the default picture when it is empty.
QString formatted(double value, const QString& format, const QString& fallback, const QLocale& locale)
{
    // A format made only of blanks counts as empty.
    return formatFloat(value, format.trimmed().isEmpty() ? fallback : format, locale);
}

// Label and number separated by a blank, either alone when the other is empty.
QString joined(const QString& label, const QString& number)
{
    return label.isEmpty() ? number : label + u' ' + number;
}

QString pointLabel(const QCPAbstractPlottable& series, double key)
{
    // A chart without a TPlotMarks gives no labels.
    const TPlotMarks* marks = series.parentPlot()->findChild<TPlotMarks*>();
    return marks != nullptr ? marks->PointLabel(series, key) : QString();
}

} // namespace

void SetSeriesMarks(QCPAbstractPlottable& series, TSeriesMarks marks)
{
    // Changes only the kind and keeps the rest of the stored style.
    TMarkStyle style = SeriesMarkStyle(series).value_or(TMarkStyle());
    style.kind = marks;
    SetSeriesMarkStyle(series, style);
}

TSeriesMarks SeriesMarks(const QCPAbstractPlottable& series)
{
    return SeriesMarkStyle(series).value_or(TMarkStyle()).kind;
}

void SetSeriesMarkStyle(QCPAbstractPlottable& series, const TMarkStyle& style)
{
    series.setProperty(MarksProperty, QVariant::fromValue(style));
}

std::optional<TMarkStyle> SeriesMarkStyle(const QCPAbstractPlottable& series)
{
    const QVariant style = series.property(MarksProperty);
    // No stored style gives nullopt, and callers use the default TMarkStyle.
    return style.isValid() ? std::optional(style.value<TMarkStyle>()) : std::nullopt;
}

QString MarkText(const TMarkStyle& style, double value, double total, const QString& xText,
                 const QString& label, const QLocale& locale)
{
    const TMarkStyle fallback;
    const auto valueText = [&] { return formatted(value, style.valueFormat, fallback.valueFormat, locale); };
    const auto shareText = [&] {
        // A zero total gives 0 % rather than dividing by zero. Value 25 out of 200 gives 12.5,
        // followed by " %".
        return formatted(total != 0.0 ? value / total * 100.0 : 0.0, style.percentFormat,
                         fallback.percentFormat, locale) +
               QStringLiteral(" %");
    };
    switch (style.kind) {
    case smNone:
        return {};
    case smValue:
        return valueText();
    case smPercent:
        return shareText();
    case smPercentTotal:
        return shareText() + QStringLiteral(" de ") +
               formatted(total, style.valueFormat, fallback.valueFormat, locale);
    case smLabel:
        return label;
    case smLabelValue:
        return joined(label, valueText());
    case smLabelPercent:
        return joined(label, shareText());
    case smXValue:
        return xText;
    case smXY:
        break;
    }
    // Reached for smXY and for any kind not listed, and writes "x ; y".
    return xText + QStringLiteral(" ; ") + valueText();
}

QStringList SeriesMarkTexts(const QCPAbstractPlottable& series, const QLocale& locale)
{
    QStringList texts;
    // interface1D is not const, so the const reference is cast away to reach it.
    const QCPPlottableInterface1D* points = const_cast<QCPAbstractPlottable&>(series).interface1D();
    if (points == nullptr)
        return texts;
    const TMarkStyle style = SeriesMarkStyle(series).value_or(TMarkStyle());
    const double total = usesTotal(style.kind) ? totalOf(*points) : 0.0;
    for (int index = 0; index < points->dataCount(); ++index) {
        const double key = points->dataMainKey(index);
        const double value = points->dataMainValue(index);
        // A gap still adds an empty text, so text i belongs to point i.
        texts << (std::isnan(value) ? QString()
                                    : MarkText(style, value, total, chartValueText(*series.keyAxis(), key),
                                               pointLabel(series, key), locale));
    }
    return texts;
}

// Greedy from first to last, checking only the last box kept. If A is kept, B overlaps A and C
// overlaps B but not A, then A and C are drawn.
std::vector<bool> MarksThatFit(const std::vector<QRectF>& boxes)
{
    std::vector<bool> drawn(boxes.size(), false);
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
}

void TPlotMarks::setShownByDefault(bool shown)
{
    m_shownByDefault = shown;
}

bool TPlotMarks::IsShown(const QCPAbstractPlottable& series) const
{
    const TMarkStyle style = SeriesMarkStyle(series).value_or(TMarkStyle());
    // smNone never shows. Otherwise the style's own visible setting decides, and the chart default
    // applies when it has none.
    return style.kind != smNone && style.visible.value_or(m_shownByDefault);
}

bool TPlotMarks::ShowsAny() const
{
    for (int index = 0; index < mParentPlot->plottableCount(); ++index) {
        const QCPAbstractPlottable* series = mParentPlot->plottable(index);
        if (series->visible() && IsShown(*series))
            return true;
    }
    return false;
}

QString TPlotMarks::PointLabel(const QCPAbstractPlottable& series, double key) const
{
    return m_labelOf ? m_labelOf(series, key) : QString();
}

// The whole chart: the mark of a point at the edge of the axes is written in full.
QRect TPlotMarks::clipRect() const
{
    return mParentPlot->viewport();
}

void TPlotMarks::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    applyAntialiasingHint(painter, true, QCP::aeOther);
}

void TPlotMarks::draw(QCPPainter* painter)
{
    for (int index = 0; index < mParentPlot->plottableCount(); ++index) {
        QCPAbstractPlottable* series = mParentPlot->plottable(index);
        if (series->visible() && IsShown(*series))
            drawSeries(painter, series);
    }
}

void TPlotMarks::drawSeries(QCPPainter* painter, QCPAbstractPlottable* series)
{
    QCPPlottableInterface1D* points = series->interface1D();
    if (points == nullptr)
        return;
    const TMarkStyle style = SeriesMarkStyle(*series).value_or(TMarkStyle());
    const QCPRange keys = series->keyAxis()->range();
    // Unexpanded bounds take only the points inside the key range.
    const int begin = points->findBegin(keys.lower, false);
    const int end = points->findEnd(keys.upper, false);
    // Too many marks in view means none are drawn for this series.
    if (end - begin > MaxMarksPerSeries)
        return;
    const QLocale locale = mParentPlot->locale();
    const double total = usesTotal(style.kind) ? totalOf(*points) : 0.0;
    // Text is drawn in the series' own pen colour.
    const QPen text(series->pen().color());
    const QPen frame = style.transparent ? QPen(Qt::NoPen) : penOf(style.frame);
    const QBrush background = style.transparent ? QBrush(Qt::NoBrush) : QBrush(style.background);
    const QFontMetrics metrics(painter->font());
    const QRectF axes = mParentPlot->axisRect()->rect();
    QStringList texts;
    std::vector<QRectF> boxes;
    for (int index = begin; index < end; ++index) {
        const double value = points->dataMainValue(index);
        if (std::isnan(value)) // a gap: nothing to mark
            continue;
        const double key = points->dataMainKey(index);
        const QString mark = MarkText(style, value, total, chartValueText(*series->keyAxis(), key),
                                      PointLabel(*series, key), locale);
        if (mark.isEmpty())
            continue;
        const QPointF at = points->dataPixelPosition(index);
        // A one-pixel margin keeps the mark of a point lying on the axes' border.
        if (!axes.adjusted(-1, -1, 1, 1).contains(at)) // a point outside the shown values
            continue;
        const double width = metrics.horizontalAdvance(mark) + 4;
        texts << mark;
        // The box is centred on the point, 4 pixels wider than the text, with its bottom 4 pixels
        // above the point.
        boxes.emplace_back(at.x() - width / 2.0, at.y() - metrics.height() - 4, width, metrics.height());
    }
    const std::vector<bool> drawn = MarksThatFit(boxes);
    for (std::size_t index = 0; index < boxes.size(); ++index) {
        if (!drawn[index])
            continue;
        painter->setPen(frame);
        painter->setBrush(background);
        painter->drawRect(boxes[index]);
        painter->setPen(text);
        // Texts and boxes are appended together, so the same index matches them.
        painter->drawText(boxes[index], Qt::AlignCenter, texts[static_cast<qsizetype>(index)]);
    }
}
