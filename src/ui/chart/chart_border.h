#pragma once

// The border of a chart panel: one line around the whole chart, drawn over everything else, in
// the window as in printed and exported pictures.

#include <qcustomplot.h>

class TChartBorder : public QCPLayerable {
    Q_OBJECT

public:
    explicit TChartBorder(QCustomPlot* chart);

    QPen pen() const { return m_pen; }
    // Qt::NoPen: no border.
    void setPen(const QPen& pen) { m_pen = pen; }

protected:
    QRect clipRect() const override;
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    QPen m_pen = Qt::NoPen;
};
