#pragma once

// The title of a chart: QCustomPlot's text element with a box behind the text, filled and
// framed, either fitted to the text or across the whole width of the chart.

#include <qcustomplot.h>

class TChartTitle : public QCPTextElement {
    Q_OBJECT

public:
    TChartTitle(QCustomPlot* chart, const QString& text, const QFont& font);

    QPen framePen() const { return m_framePen; }
    void setFramePen(const QPen& pen) { m_framePen = pen; }
    QBrush fill() const { return m_fill; }
    void setFill(const QBrush& brush) { m_fill = brush; }
    bool frameFitted() const { return m_frameFitted; }
    void setFrameFitted(bool fitted) { m_frameFitted = fitted; }
    // The box the title draws behind its text [pixels], in chart coordinates.
    QRect boxRect(const QFontMetrics& metrics) const;

protected:
    void draw(QCPPainter* painter) override;

private:
    QPen m_framePen = Qt::NoPen;
    QBrush m_fill = Qt::NoBrush;
    bool m_frameFitted = true;
};
