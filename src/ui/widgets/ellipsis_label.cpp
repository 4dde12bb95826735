/*
 * Draws its text itself, cut at the right with "..." to the width inside the margins, and asks
 * only for the width of the ellipsis. Left-button drags are read in steps: a mouse move more than
 * DragThreshold pixels from the last counted x is one step. FIncrement, shared by both scroll
 * methods, counts the leading characters of FBigText hidden behind a leading ellipsis.
 */
#include "ui/widgets/ellipsis_label.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int DragThreshold = 5; // horizontal move that counts as one step [pixels]
const QString Ellipsis = QStringLiteral("...");

} // namespace

TEllipsisLabel::TEllipsisLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void TEllipsisLabel::setBigText(const QString& text)
{
    FBigText = text;
    setText(text);
}

QSize TEllipsisLabel::sizeHint() const
{
    return minimumSizeHint();
}

QSize TEllipsisLabel::minimumSizeHint() const
{
    const QMargins frame = contentsMargins();
    return {fontMetrics().horizontalAdvance(Ellipsis) + 2 * margin() + frame.left() + frame.right(),
            fontMetrics().height() + 2 * margin() + frame.top() + frame.bottom()};
}

QRect TEllipsisLabel::textArea() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QString TEllipsisLabel::elidedText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textArea().width());
}

void TEllipsisLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Elides the shown text, which may already begin with the scroll ellipsis, so both ends can
    // carry one.
    painter.drawText(textArea(), static_cast<int>(alignment()) | Qt::TextSingleLine, elidedText());
}

void TEllipsisLabel::enterEvent(QEnterEvent* event)
{
    setCursor(Qt::SizeHorCursor);
    QLabel::enterEvent(event);
}

void TEllipsisLabel::leaveEvent(QEvent* event)
{
    unsetCursor();
    FDown = false;
    QLabel::leaveEvent(event);
}

void TEllipsisLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        FDown = true;
        // FX starts at 0, the left edge, not at the press point, so the first move more than 5
        // pixels into the label counts as a step right.
        FX = 0;
    }
    QLabel::mousePressEvent(event);
}

void TEllipsisLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FDown = false;
    QLabel::mouseReleaseEvent(event);
}

void TEllipsisLabel::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    // One step per move event however far the mouse went: a 30-pixel jump hides or shows a single
    // character.
    if (FDown && std::abs(x - FX) > DragThreshold) {
        if (x < FX)
            scrollLeft();
        else
            scrollRight();
        FX = x;
    }
    QLabel::mouseMoveEvent(event);
}

void TEllipsisLabel::scrollLeft()
{
    const int length = static_cast<int>(FBigText.size());
    ++FIncrement;
    // With "abcdef", steps give "...bcdef", "...cdef" up to "...f"; the sixth step shows the whole
    // text again.
    if (FIncrement < length) {
        setText(Ellipsis + FBigText.mid(FIncrement));
        return;
    }
    FIncrement = length;
    setText(FBigText);
}

void TEllipsisLabel::scrollRight()
{
    FIncrement = std::max(FIncrement - 1, 0);
    // At 1 or 0 the whole text is shown, so from "...cdef" (2) the next step shows "abcdef"
    // directly.
    setText(FIncrement >= 2 ? Ellipsis + FBigText.mid(FIncrement) : FBigText);
}
