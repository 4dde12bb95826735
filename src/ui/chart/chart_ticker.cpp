/*
 * A ticker that follows the user's tick options on top of QCustomPlot's default ticker. generate
 * stores the label format and the axis length, then lets the base generate call back into
 * getTickStep, getSubTickCount, createTickVector and getTickLabel, and afterwards empties labels
 * that stick out past the axis ends. The step is the fixed one while it draws at most
 * MaxFixedTicks ticks; otherwise it is the automatic step, raised to leastStep so that labels keep
 * their room. leastStep measures the end labels with the stored format, so those fields must be
 * set before the base generate runs.
 */
#include "ui/chart/chart_ticker.h"

#include <cmath>

double fixedTickStep(const TTickOptions& options, const QCPRange& range)
{
    // Zero, negative and NaN steps all fail "> 0"; an infinite step is refused on its own.
    if (!(options.step > 0.0) || !std::isfinite(options.step))
        return 0.0;
    // Over a range of 100 a step of 0.1 draws 1000 ticks and is kept; a step of 0.01 would draw
    // 10000, so 0 hands the choice back to the automatic step.
    return range.size() / options.step <= MaxFixedTicks ? options.step : 0.0;
}

QString tickLabelText(const TTickOptions& options, const QString& label)
{
    if (!options.multiline)
        return label;
    // simplified() trims the label and collapses runs of blanks, so "12  Jan 2024 " becomes three
    // lines with no empty one between them.
    return label.simplified().replace(u' ', u'\n');
}

namespace {

// The length of `axis` [pixels].
int lengthOf(const QCPAxis& axis)
{
    // A horizontal axis runs along the width of its axis rect, a vertical one along its height.
    const QRect area = axis.axisRect()->rect();
    return axis.orientation() == Qt::Horizontal ? area.width() : area.height();
}

} // namespace

double roundStepUp(double step)
{
    // For a step of 37 the power is 10; 10, 20 and 25 fall short and 50 is returned. For 60 every
    // mantissa falls short and the loop ends on 100.
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    for (const double mantissa : {1.0, 2.0, 2.5, 5.0}) {
        if (mantissa * power >= step)
            return mantissa * power;
    }
    return 10.0 * power;
}

void TChartTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                            QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    // getTickStep is given no format, so leastStep renders its trial labels with these values.
    m_locale = locale;
    m_formatChar = formatChar;
    m_precision = precision;
    // Kept for chosenForAnotherLength; 0 without an axis makes leastStep impose no limit.
    m_length = m_axis.isNull() ? 0 : lengthOf(*m_axis);
    // QCustomPlot's generate chooses the step, builds the tick vector, trims it, then asks for
    // sub-ticks and labels through the overrides below.
    QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
    // tickLabels is null when the caller wants no labels.
    if (m_options.labelsOnAxis && tickLabels != nullptr)
        dropOverhangingLabels(ticks, *tickLabels);
}

double TChartTicker::getTickStep(const QCPRange& range)
{
    if (const double step = fixedTickStep(m_options, range); step > 0.0)
        return step;
    const double automatic = QCPAxisTicker::getTickStep(range);
    const double least = leastStep(range);
    // An automatic step of 5 under a least step of 7.3 becomes roundStepUp(7.3) = 10, so raised
    // steps stay on 1, 2, 2.5 or 5 times a power of ten.
    return automatic >= least ? automatic : roundStepUp(least);
}

int TChartTicker::getSubTickCount(double tickStep)
{
    // Any count of 0 or more is the user's, 0 meaning no minor ticks.
    return m_options.subTickCount >= 0 ? m_options.subTickCount : QCPAxisTicker::getSubTickCount(tickStep);
}

QString TChartTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision)
{
    return tickLabelText(m_options, QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision));
}

QVector<double> TChartTicker::createTickVector(double tickStep, const QCPRange& range)
{
    // A step that is not positive would loop without end below; the base ticker handles it.
    if (m_options.roundFirst || !(tickStep > 0.0))
        return QCPAxisTicker::createTickVector(tickStep, range);
    // The first tick on the start of the range, whatever its value.
    QVector<double> ticks;
    // The 1e-9 absorbs rounding: over [3, 13] with a step of 2.5 the count is 4 + 1 = 5 ticks, at
    // 3, 5.5, 8, 10.5 and 13, even when the division lands just under 4.
    const auto count = static_cast<qsizetype>(std::floor(range.size() / tickStep + 1e-9)) + 1;
    ticks.reserve(count);
    for (qsizetype index = 0; index < count; ++index)
        ticks.append(range.lower + static_cast<double>(index) * tickStep);
    return ticks;
}

bool TChartTicker::chosenForAnotherLength() const
{
    // False without an axis, as no length was recorded then.
    return !m_axis.isNull() && lengthOf(*m_axis) != m_length;
}

double TChartTicker::labelLength(const QString& label) const
{
    // Without a width limit and with TextDontClip the box spans every line of a multi-line label.
    const QRect box = QFontMetrics(m_axis->tickLabelFont())
                          .boundingRect(QRect(), Qt::TextDontClip | Qt::AlignCenter, label);
    // The rotated box projected on the axis: at 90 degrees a horizontal axis measures the label's
    // height, at 0 its width.
    const double turn = qDegreesToRadians(m_axis->tickLabelRotation());
    const double across = std::abs(box.width() * std::cos(turn)) + std::abs(box.height() * std::sin(turn));
    const double along = std::abs(box.width() * std::sin(turn)) + std::abs(box.height() * std::cos(turn));
    return m_axis->orientation() == Qt::Horizontal ? across : along;
}

double TChartTicker::leastStep(const QCPRange& range)
{
    // With no axis or an empty range there is no room to keep.
    if (m_axis.isNull() || !(range.size() > 0.0))
        return 0.0;
    if (m_length <= 0)
        return 0.0;
    // The labels at both ends stand for the others: the longest of them sets the room.
    const double length =
        std::max(labelLength(getTickLabel(range.lower, m_locale, m_formatChar, m_precision)),
                 labelLength(getTickLabel(range.upper, m_locale, m_formatChar, m_precision)));
    // A 40-pixel label with 10% separation needs 44 pixels; over a range of 100 units drawn on 400
    // pixels that is 44 × 100 / 400 = 11 units per step.
    return length * (1.0 + m_options.separation / 100.0) * range.size() / m_length;
}

void TChartTicker::dropOverhangingLabels(const QVector<double>& ticks, QVector<QString>& labels) const
{
    if (m_axis.isNull())
        return;
    const QRect area = m_axis->axisRect()->rect();
    const bool horizontal = m_axis->orientation() == Qt::Horizontal;
    const double first = horizontal ? area.left() : area.top();
    // QRect's right and bottom are the last pixel inside, so one is added to reach the far edge.
    const double last = horizontal ? area.right() + 1 : area.bottom() + 1;
    for (qsizetype index = 0; index < ticks.size() && index < labels.size(); ++index) {
        const double centre = m_axis->coordToPixel(ticks[index]);
        const double half = labelLength(labels[index]) / 2.0;
        // The half-pixel slack keeps a label that ends exactly on the edge; only the text goes,
        // the tick stays.
        if (centre - half < first - 0.5 || centre + half > last + 0.5)
            labels[index].clear();
    }
}
