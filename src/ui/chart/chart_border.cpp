#include "ui/chart/chart_border.h"

TChartBorder::TChartBorder(QCustomPlot* chart) : QCPLayerable(chart)
{
    // Above the axes and the legend, below the buffered overlay.
    const QString layerName = QStringLiteral("border");
    if (chart->layer(layerName) == nullptr)
        chart->addLayer(layerName, chart->layer(QStringLiteral("legend")), QCustomPlot::limAbove);
    setLayer(layerName);
}

QRect TChartBorder::clipRect() const
{
    // QCustomPlot moves every layerable's clip rectangle one pixel up before drawing: moved down
    // here, the clip is the whole panel, bottom row included.
    return mParentPlot->viewport().translated(0, 1);
}

void TChartBorder::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    // A rectangle on whole pixels stays sharp without antialiasing.
    applyAntialiasingHint(painter, false, QCP::aeOther);
}

void TChartBorder::draw(QCPPainter* painter)
{
    if (m_pen.style() == Qt::NoPen)
        return;
    // The line lies inside the panel, its outer edge on the panel's edge [pixels].
    const QRect panel = mParentPlot->viewport();
    const int width = m_pen.width();
    if (width <= 1) {
        painter->setPen(m_pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(panel.adjusted(0, 0, -1, -1));
        return;
    }
    // A wide line is solid: four bands along the edges, exactly `width` pixels each (a wide pen
    // stroked without antialiasing rounds its two sides differently).
    const QColor color = m_pen.color();
    painter->fillRect(QRect(panel.left(), panel.top(), panel.width(), width), color);
    painter->fillRect(QRect(panel.left(), panel.bottom() - width + 1, panel.width(), width), color);
    painter->fillRect(QRect(panel.left(), panel.top(), width, panel.height()), color);
    painter->fillRect(QRect(panel.right() - width + 1, panel.top(), width, panel.height()), color);
}
