#include "ui/plot_marks.h"

#include "core/float_text.h"

#include <cmath>

namespace {

// Beyond this many points in view the marks of a series would only cover each other.
constexpr int MaxMarksPerSeries = 2000;

} // namespace

TPlotMarks::TPlotMarks(QCustomPlot* chart) : QCPLayerable(chart)
{
    // The marks have their own layer above the series, so no series covers them.
    const QString layerName = QStringLiteral("marks");
    chart->addLayer(layerName, chart->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    setLayer(layerName);
    setVisible(false);
}

QRect TPlotMarks::clipRect() const
{
    return mParentPlot->axisRect()->rect();
}

void TPlotMarks::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    applyAntialiasingHint(painter, true, QCP::aeOther);
}

void TPlotMarks::draw(QCPPainter* painter)
{
    for (int index = 0; index < mParentPlot->plottableCount(); ++index) {
        QCPAbstractPlottable* series = mParentPlot->plottable(index);
        if (series->visible())
            drawSeries(painter, series);
    }
}

void TPlotMarks::drawSeries(QCPPainter* painter, QCPAbstractPlottable* series)
{
    QCPPlottableInterface1D* points = series->interface1D();
    if (points == nullptr)
        return;
    const QCPRange keys = series->keyAxis()->range();
    const int begin = points->findBegin(keys.lower, false);
    const int end = points->findEnd(keys.upper, false);
    if (end - begin > MaxMarksPerSeries)
        return;
    const QLocale locale = mParentPlot->locale();
    painter->setPen(series->pen().color());
    const QFontMetrics metrics(painter->font());
    for (int index = begin; index < end; ++index) {
        const double value = points->dataMainValue(index);
        if (std::isnan(value)) // a gap: nothing to mark
            continue;
        const QPointF at = points->dataPixelPosition(index);
        const QString text = formatGroupedValue(value, 2, locale);
        const QRectF box(at.x() - metrics.horizontalAdvance(text) / 2.0 - 2, at.y() - metrics.height() - 4,
                         metrics.horizontalAdvance(text) + 4, metrics.height());
        painter->drawText(box, Qt::AlignCenter, text);
    }
}
