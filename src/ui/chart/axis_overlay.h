#pragma once

// What QCustomPlot's axes do not draw themselves: tick marks inside the axis rectangle with a pen
// of their own, and axis titles turned to any angle. One per chart, drawn over its axes.

#include <qcustomplot.h>

#include <QMap>

class TAxisOverlay : public QCPLayerable {
    Q_OBJECT

public:
    // The overlay of `chart`, made on first use.
    static TAxisOverlay& of(QCustomPlot& chart);
    // The overlay of `chart`, none when it has not been made.
    static const TAxisOverlay* find(const QCustomPlot& chart);

    // Draws the ticks of `axis` inside the axis rectangle, `length` pixels long; none with Qt::NoPen.
    void setInnerTicks(QCPAxis* axis, const QPen& pen, int length);
    // The pen of the inner ticks of `axis`; empty when the overlay does not draw them.
    std::optional<QPen> innerTickPen(const QCPAxis* axis) const;
    // Turns the title of `axis` by `angle` [degrees counter-clockwise from horizontal]; -1 leaves
    // it along the axis, as QCustomPlot draws it.
    void setTitleAngle(QCPAxis* axis, int angle);
    int titleAngle(const QCPAxis* axis) const;
    // Where the turned title of `axis` stands [pixels]: the box its text is turned in, centred on
    // its place; empty when the title is drawn by QCustomPlot.
    QRectF titleBox(const QCPAxis* axis) const;

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    explicit TAxisOverlay(QCustomPlot* chart);

    struct Extras {
        QPen innerPen = Qt::NoPen;
        int innerLength = 0; // [pixels]
        int titleAngle = -1; // [degrees counter-clockwise]; -1: along the axis
        QColor titleColor;   // of the turned title, which QCustomPlot draws transparent
        int padding = 0;     // [pixels] the axis had beyond its title before it was turned
    };

    // Gives each turned title the room it needs beyond the axis, before the chart is laid out.
    void makeRoom();
    // Lays the chart out once more when ticks that depend on the length of their axis were
    // chosen for the length before this layout.
    void followLayout();
    // The size of the title of `axis` before it is turned [pixels].
    static QSizeF titleSize(const QCPAxis& axis);
    void drawInnerTicks(QCPPainter& painter, const QCPAxis& axis, const Extras& extras) const;
    void drawTitle(QCPPainter& painter, const QCPAxis& axis, const Extras& extras) const;

    QMap<const QCPAxis*, Extras> m_axes;
    QSize m_followedSize; // of the chart's axes when a layout was last asked for [pixels]
};
