/*
 * A QCustomPlot where the right button pans and a crosshair is painted over the finished picture.
 * A right press inside the axis rectangle records the press point and every axis range. Each later
 * move restores those ranges and shifts each axis by the pixel offset from the press, so repeated
 * moves do not add up rounding. Release emits panned only if the mouse moved.
 */
#include "ui/chart/plot_chart.h"

TPlotChart::TPlotChart(QWidget* parent) : QCustomPlot(parent)
{
    setLocale(QLocale());
    setMouseTracking(true);
    // Series are drawn without antialiasing: a redraw of large series takes about half the time.
    setNotAntialiasedElements(QCP::aePlottables);
    setZoomAllowed(true);
}

void TPlotChart::setZoomAllowed(bool allowed)
{
    m_zoomAllowed = allowed;
    setSelectionRectMode(allowed ? QCP::srmZoom : QCP::srmNone);
}

void TPlotChart::setCrossHair(std::optional<QPoint> position)
{
    // An unchanged position causes no repaint.
    if (position == m_crossHair)
        return;
    m_crossHair = position;
    // Only a widget repaint: paintEvent draws QCustomPlot's buffers again and then the crosshair,
    // with no replot of the series.
    update();
}

void TPlotChart::setCrossHairPen(const QColor& color, Qt::PenStyle style)
{
    m_crossHairColor = color;
    m_crossHairStyle = style;
    update();
}

void TPlotChart::paintEvent(QPaintEvent* event)
{
    QCustomPlot::paintEvent(event);
    if (!m_crossHair)
        return;
    const QRect plot = axisRect()->rect();
    QPainter painter(this);
    // XOR keeps the lines visible on any background colour.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(m_crossHairColor, 1, m_crossHairStyle));
    painter.drawLine(m_crossHair->x(), plot.top(), m_crossHair->x(), plot.bottom());
    painter.drawLine(plot.left(), m_crossHair->y(), plot.right(), m_crossHair->y());
}

void TPlotChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (m_zoomAllowed && axisRect()->rect().contains(event->position().toPoint())) {
            PanStart start{event->position().toPoint(), false, {}};
            for (QCPAxis* axis : axisRect()->axes())
                start.ranges.append({axis, axis->range()});
            m_pan = start;
            emit panStarted();
        }
        // Every right press is kept from QCustomPlot, even one outside the plot.
        return;
    }
    QCustomPlot::mousePressEvent(event);
}

void TPlotChart::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pan) {
        const QPoint now = event->position().toPoint();
        m_pan->moved = m_pan->moved || now != m_pan->position;
        for (const auto& [axis, range] : m_pan->ranges) {
            axis->setRange(range);
            const bool horizontal = axis->orientation() == Qt::Horizontal;
            const int from = horizontal ? m_pan->position.x() : m_pan->position.y();
            const int to = horizontal ? now.x() : now.y();
            // Dragging right makes from − to negative, so the range moves left and the data
            // follows the mouse.
            axis->moveRange(axis->pixelToCoord(from) - axis->pixelToCoord(to));
        }
        // A queued replot merges the moves that arrive before the next redraw.
        replot(rpQueuedReplot);
    }
    // The base handler still runs, so QCustomPlot's own mouse handling continues during a pan.
    QCustomPlot::mouseMoveEvent(event);
}

void TPlotChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const bool moved = m_pan && m_pan->moved;
        m_pan.reset();
        if (moved)
            emit panned();
        return;
    }
    QCustomPlot::mouseReleaseEvent(event);
}
