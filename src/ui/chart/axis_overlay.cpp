/*
 * Draws two extras on the chart's "axes" layer: tick marks pointing into the plot area, and axis
 * titles turned to any angle. The settings for each axis are kept in m_axes. A turned title hides
 * QCustomPlot's own label by making it transparent. makeRoom widens the axis padding before each
 * replot so that the turned text fits, and titleBox places the text in that band for drawTitle.
 */
#include "ui/chart/axis_overlay.h"

#include "ui/chart/chart_ticker.h"

#include <cmath>

namespace {

// Centred and unclipped, so the bounding rectangle of an empty QRect gives the text's own size,
// and drawText centres the text in its box.
constexpr int TextFlags = Qt::TextDontClip | Qt::AlignCenter;

bool isVertical(const QCPAxis& axis)
{
    return axis.orientation() == Qt::Vertical;
}

} // namespace

TAxisOverlay::TAxisOverlay(QCustomPlot* chart) : QCPLayerable(chart, QStringLiteral("axes"))
{
    connect(chart, &QCustomPlot::beforeReplot, this, &TAxisOverlay::makeRoom);
    connect(chart, &QCustomPlot::afterLayout, this, &TAxisOverlay::followLayout);
}

void TAxisOverlay::followLayout()
{
    QCPAxisRect& area = *parentPlot()->axisRect();
    // Once per size, so that labels whose width changes the layout cannot keep it going.
    if (area.rect().size() == m_followedSize)
        return;
    // When any TChartTicker reports chosenForAnotherLength, the size is recorded and one queued
    // replot is asked for.
    for (const QCPAxis* axis : area.axes()) {
        const auto ticker = axis->ticker().dynamicCast<TChartTicker>();
        if (ticker && ticker->chosenForAnotherLength()) {
            m_followedSize = area.rect().size();
            parentPlot()->replot(QCustomPlot::rpQueuedReplot);
            return;
        }
    }
}

TAxisOverlay& TAxisOverlay::of(QCustomPlot& chart)
{
    // Only direct children are searched, so repeated calls on one chart return the same overlay.
    if (auto* overlay = chart.findChild<TAxisOverlay*>(QString(), Qt::FindDirectChildrenOnly))
        return *overlay;
    return *new TAxisOverlay(&chart);
}

const TAxisOverlay* TAxisOverlay::find(const QCustomPlot& chart)
{
    return chart.findChild<const TAxisOverlay*>(QString(), Qt::FindDirectChildrenOnly);
}

void TAxisOverlay::setInnerTicks(QCPAxis* axis, const QPen& pen, int length)
{
    // operator[] creates the axis's entry when it is missing, so the inner ticks and the title
    // angle share one Extras per axis.
    Extras& extras = m_axes[axis];
    extras.innerPen = pen;
    extras.innerLength = length;
}

std::optional<QPen> TAxisOverlay::innerTickPen(const QCPAxis* axis) const
{
    const auto found = m_axes.constFind(axis);
    // Empty only for an axis with no entry; an axis given just a title angle still has one and
    // yields its stored pen.
    return found != m_axes.constEnd() ? std::optional(found->innerPen) : std::nullopt;
}

void TAxisOverlay::setTitleAngle(QCPAxis* axis, int angle)
{
    Extras& extras = m_axes[axis];
    // A negative angle means QCustomPlot draws the title itself.
    const bool turned = angle >= 0;
    // Drawn here: QCustomPlot's own title goes transparent, and comes back when no longer turned.
    if (turned && extras.titleAngle < 0) {
        // Saved only on the change to turned, so later angle changes keep the original base and
        // the room added by makeRoom never accumulates.
        extras.titleColor = axis->labelColor();
        extras.padding = axis->padding();
        axis->setLabelColor(Qt::transparent);
    }
    else if (!turned && extras.titleAngle >= 0) {
        axis->setLabelColor(extras.titleColor);
        axis->setPadding(extras.padding);
    }
    extras.titleAngle = angle;
    // Applies the new angle at once. An axis turned back got its saved padding above, because
    // makeRoom skips axes that are not turned.
    makeRoom();
}

int TAxisOverlay::titleAngle(const QCPAxis* axis) const
{
    return m_axes.value(axis).titleAngle;
}

QSizeF TAxisOverlay::titleSize(const QCPAxis& axis)
{
    return QFontMetrics(axis.labelFont()).boundingRect(QRect(), TextFlags, axis.label()).size();
}

void TAxisOverlay::makeRoom()
{
    for (auto each = m_axes.constBegin(); each != m_axes.constEnd(); ++each) {
        if (each->titleAngle < 0)
            continue;
        auto* axis = const_cast<QCPAxis*>(each.key());
        const QSizeF text = titleSize(*axis);
        const double turn = qDegreesToRadians(static_cast<double>(each->titleAngle));
        // The bounding box of the turned text. For example, a 60×12 title at 0° on a left axis has
        // wide 60, so extra is ceil(60 − 12) = 48 pixels added to the saved padding.
        const double wide =
            std::abs(text.width() * std::cos(turn)) + std::abs(text.height() * std::sin(turn));
        const double high =
            std::abs(text.width() * std::sin(turn)) + std::abs(text.height() * std::cos(turn));
        // QCustomPlot keeps the height of the title along the axis; the rest is added beyond it.
        const double depth = isVertical(*axis) ? wide : high;
        const int extra = std::max(0, static_cast<int>(std::ceil(depth - text.height())));
        axis->setPadding(each->padding + extra);
    }
}

QRectF TAxisOverlay::titleBox(const QCPAxis* axis) const
{
    const auto found = m_axes.constFind(axis);
    if (found == m_axes.constEnd() || found->titleAngle < 0 || axis->label().isEmpty())
        return {};
    // The title's band, from the outer edge of the chart's margin inwards: the padding the
    // axis had, then the room made for the turned text.
    const QCPAxisRect& area = *axis->axisRect();
    const QRect inner = area.rect();
    const QRect outer = area.outerRect();
    const QSizeF text = titleSize(*axis);
    // The padding added by makeRoom plus the text height, which is the depth of the turned text
    // rounded up.
    const double depth = axis->padding() - found->padding + text.height();
    QPointF centre;
    switch (axis->axisType()) {
    case QCPAxis::atLeft:
        centre = QPointF(outer.left() + found->padding + depth / 2.0, inner.center().y());
        break;
    case QCPAxis::atRight:
        // right() and bottom() of a QRect stop one pixel short of the edge, hence the +1 on those
        // sides.
        centre = QPointF(outer.right() + 1 - found->padding - depth / 2.0, inner.center().y());
        break;
    case QCPAxis::atTop:
        centre = QPointF(inner.center().x(), outer.top() + found->padding + depth / 2.0);
        break;
    case QCPAxis::atBottom:
        centre = QPointF(inner.center().x(), outer.bottom() + 1 - found->padding - depth / 2.0);
        break;
    }
    // The box keeps the size of the unturned text; drawTitle rotates around its centre.
    return QRectF(centre - QPointF(text.width() / 2.0, text.height() / 2.0), text);
}

void TAxisOverlay::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    applyAntialiasingHint(painter, false, QCP::aeAxes);
}

void TAxisOverlay::draw(QCPPainter* painter)
{
    for (auto each = m_axes.constBegin(); each != m_axes.constEnd(); ++each) {
        const QCPAxis& axis = *each.key();
        // Axes that are not really visible, through their own, their layer's or their parent's
        // visibility, get neither ticks nor a title.
        if (!axis.realVisibility())
            continue;
        drawInnerTicks(*painter, axis, *each);
        drawTitle(*painter, axis, *each);
    }
}

void TAxisOverlay::drawInnerTicks(QCPPainter& painter, const QCPAxis& axis, const Extras& extras) const
{
    if (extras.innerPen.style() == Qt::NoPen || extras.innerLength <= 0)
        return;
    painter.setPen(extras.innerPen);
    const QRect area = axis.axisRect()->rect();
    const double length = extras.innerLength;
    for (const double tick : axis.tickVector()) {
        if (!axis.range().contains(tick))
            continue;
        const double at = axis.coordToPixel(tick);
        // Each line starts at the plot area's edge on the axis side and points inwards. Screen y
        // grows downwards, so bottom ticks subtract the length.
        switch (axis.axisType()) {
        case QCPAxis::atLeft:
            painter.drawLine(QLineF(area.left(), at, area.left() + length, at));
            break;
        case QCPAxis::atRight:
            painter.drawLine(QLineF(area.right(), at, area.right() - length, at));
            break;
        case QCPAxis::atTop:
            painter.drawLine(QLineF(at, area.top(), at, area.top() + length));
            break;
        case QCPAxis::atBottom:
            painter.drawLine(QLineF(at, area.bottom(), at, area.bottom() - length));
            break;
        }
    }
}

void TAxisOverlay::drawTitle(QCPPainter& painter, const QCPAxis& axis, const Extras& extras) const
{
    const QRectF box = titleBox(&axis);
    if (box.isEmpty())
        return;
    painter.save();
    painter.setFont(axis.labelFont());
    painter.setPen(extras.titleColor);
    painter.translate(box.center());
    // QPainter turns clockwise for positive angles, so negating the angle turns the text
    // anticlockwise; at 90 it reads upwards.
    painter.rotate(-extras.titleAngle);
    painter.drawText(box.translated(-box.center()), TextFlags, axis.label());
    painter.restore();
}
