/*
 * The chart title: before QCustomPlot draws the text, a box is filled and framed behind it, either
 * fitted to the text with a small padding or covering the element's whole rect.
 */
#include "ui/chart/chart_title.h"

namespace {

constexpr int BoxPadding = 3; // [pixels] between the text and its box

} // namespace

TChartTitle::TChartTitle(QCustomPlot* chart, const QString& text, const QFont& font)
    : QCPTextElement(chart, text, font)
{
}

QRect TChartTitle::boxRect(const QFontMetrics& metrics) const
{
    // Not fitted: the box is the element's rect, which spans the title row.
    if (!m_frameFitted)
        return mRect;
    // The text bounds plus 3 pixels on each side, kept within the element's outer rect.
    return metrics.boundingRect(mRect, mTextFlags, mText)
        .adjusted(-BoxPadding, -BoxPadding, BoxPadding, BoxPadding)
        .intersected(mOuterRect);
}

void TChartTitle::draw(QCPPainter* painter)
{
    if (m_fill.style() != Qt::NoBrush || m_framePen.style() != Qt::NoPen) {
        painter->setFont(mainFont());
        const QRect box = boxRect(painter->fontMetrics());
        painter->setPen(m_framePen);
        painter->setBrush(m_fill);
        const int inset = m_framePen.style() != Qt::NoPen ? m_framePen.width() / 2 : 0;
        // Inset by half the pen width so the stroke stays inside the box; the extra 1 is for
        // QRect's inclusive right and bottom.
        painter->drawRect(box.adjusted(inset, inset, -inset - 1, -inset - 1));
    }
    // Drawn last so the text lies over the fill.
    QCPTextElement::draw(painter);
}
