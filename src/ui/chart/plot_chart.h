#pragma once

// The chart of the chart frame: a QCustomPlot that pans with the right button (the left button
// drags a zoom rectangle when zooming is allowed) and draws a crosshair in exclusive-or mode
// over the finished picture, so that moving the crosshair never redraws the series.

#include <qcustomplot.h>

#include <optional>

class TPlotChart : public QCustomPlot {
    Q_OBJECT

public:
    explicit TPlotChart(QWidget* parent = nullptr);

    // Allows the zoom rectangle (left button) and panning (right button).
    void setZoomAllowed(bool allowed);
    bool zoomAllowed() const { return m_zoomAllowed; }

    // Draws the crosshair through `position` across the plot rectangle, or none.
    void setCrossHair(std::optional<QPoint> position);
    std::optional<QPoint> crossHair() const { return m_crossHair; }
    void setCrossHairPen(const QColor& color, Qt::PenStyle style);

Q_SIGNALS:
    // The user pressed the right button to move the axes, which have not moved yet.
    void panStarted();
    // The user moved the axes with the right button.
    void panned();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct PanStart {
        QPoint position;
        bool moved = false;
        QList<std::pair<QCPAxis*, QCPRange>> ranges;
    };

    bool m_zoomAllowed = true;
    std::optional<PanStart> m_pan;
    std::optional<QPoint> m_crossHair;
    QColor m_crossHairColor = Qt::yellow;
    Qt::PenStyle m_crossHairStyle = Qt::SolidLine;
};
