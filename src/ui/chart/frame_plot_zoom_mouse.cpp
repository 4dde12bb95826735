/*
 * Moves and reads the X window and zoom state of TFramePlot, and reports what the mouse is over in
 * its chart. The scroll bar holds a percentage of the key span of all series. CalcScrollBarPos
 * turns the axis range into that percentage, and UpdateScrollBar turns it back into a window of
 * half-width FXScrollBarStep around it. FChangingBars makes UpdateScrollBar do nothing while
 * CalcScrollBarPos sets the bar. rememberHome stores each axis range before a zoom, RestoreZoom
 * puts them back and ResetZoom forgets them. Mouse moves drive the crosshair, the X/Y labels and a
 * value label next to the cursor.
 */
#include "ui/chart/frame_plot.h"

#include "core/float_text.h"
#include "ui/chart/date_axis_ticker.h"
#include "ui/chart/plot_chart.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>
#include <optional>

// Zoom, panning, the scroll bar that moves a fixed-width X window, and what the mouse reads
// over the chart (crosshair coordinates, value under the cursor).

namespace {

// The same limit serves twice: the largest selectTest distance, and the largest distance from a
// graph's point itself.
constexpr int HitTolerance = 4; // a point under the mouse [pixels]

// `value` written as `axis` writes its tick labels.
QString axisValueText(const QCPAxis* axis, double value)
{
    const QLocale locale = axis->parentPlot()->locale();
    // The custom date ticker is tried before QCustomPlot's date-time ticker, and numbers come
    // last.
    if (axis->ticker().dynamicCast<TDateAxisTicker>())
        return TDateAxisTicker::coordinateText(value, locale);
    if (const auto dates = axis->ticker().dynamicCast<QCPAxisTickerDateTime>())
        return locale.toString(QCPAxisTickerDateTime::keyToDateTime(value), dates->dateTimeFormat());
    const QString format = axis->numberFormat();
    // The first letter of a QCustomPlot number format is the printf-style letter, so "gb" gives
    // 'g'. An empty format also falls back to 'g'.
    const char letter = format.isEmpty() ? 'g' : format.at(0).toLatin1();
    QLocale plain = locale;
    // Without thousands separators, for example "12345.6" rather than a grouped form.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, letter, axis->numberPrecision());
}

// The smallest and largest X of all series; empty when there is no point.
std::optional<QCPRange> dataKeyRange(QCustomPlot* chart)
{
    std::optional<QCPRange> all;
    for (int index = 0; index < chart->plottableCount(); ++index) {
        bool found = false;
        const QCPRange range = chart->plottable(index)->getKeyRange(found);
        // A series with no key range, such as an empty one, adds nothing. If every series is like
        // this, the result stays empty.
        if (!found)
            continue;
        // The union of the ranges: [0, 10] and [5, 20] give [0, 20].
        all = all ? QCPRange(std::min(all->lower, range.lower), std::max(all->upper, range.upper)) : range;
    }
    return all;
}

} // namespace

double TFramePlot::XScrollBarStep() const
{
    // The field stores half the window width, so a stored 5 is reported as 10. Any negative value
    // means the axis is automatic.
    return FXScrollBarStep < 0 ? -1.0 : FXScrollBarStep * 2.0;
}

void TFramePlot::setXScrollBarStep(double step)
{
    // Only exactly -1 turns the axis back to automatic. Any other step is stored halved: 10
    // becomes a half-width of 5.
    if (step != -1.0) {
        FXScrollBarStep = step / 2.0;
        setBottomAxisAutomatic(false);
    }
    else {
        FXScrollBarStep = -1.0;
        setBottomAxisAutomatic(true);
    }
    FScrollBarXAxis->setVisible(!FBottomAxisAutomatic);
    // Moves the bar to the current range without a replot.
    CalcScrollBarPos(false);
}

void TFramePlot::setBottomAxisAutomatic(bool automatic)
{
    // When leaving automatic mode while not zoomed, X is first fitted to the visible series. This
    // makes the fixed window start from the data.
    if (!automatic && FBottomAxisAutomatic && !m_zoomed)
        m_chart->xAxis->rescale(true);
    FBottomAxisAutomatic = automatic;
    FScrollBarXAxis->setVisible(!automatic);
    requestUpdate();
}

void TFramePlot::CalcScrollBarPos(bool aUpdate)
{
    FChangingBars = true;
    if (FBottomAxisAutomatic) {
        FScrollBarXAxis->setEnabled(false);
    }
    else {
        if (aUpdate)
            m_chart->replot();
        FScrollBarXAxis->setEnabled(true);
        const std::optional<QCPRange> extent = dataKeyRange(m_chart);
        // A zero span would divide by zero, so the bar is left where it is.
        if (extent && extent->size() > 0) {
            const double position =
                (m_chart->xAxis->range().lower + FXScrollBarStep - extent->lower) * 100.0 / extent->size();
            FScrollBarXAxis->setValue(static_cast<int>(std::lround(position)));
        }
    }
    FChangingBars = false;
}

void TFramePlot::UpdateScrollBar()
{
    // Set only inside CalcScrollBarPos. A call made while it moves the bar leaves the axis
    // unchanged.
    if (FChangingBars)
        return;
    const std::optional<QCPRange> extent = dataKeyRange(m_chart);
    if (!extent)
        return;
    // The inverse of CalcScrollBarPos. Value 25 on data 0..200 gives centre 50, so the range
    // becomes 40..60. The top axis copies the bottom one.
    const double centre = extent->size() * FScrollBarXAxis->value() / 100.0 + extent->lower;
    m_chart->xAxis->setRange(centre - FXScrollBarStep, centre + FXScrollBarStep);
    m_chart->xAxis2->setRange(m_chart->xAxis->range());
    m_chart->replot();
}

void TFramePlot::rememberHome()
{
    // After the first zoom, later zooms keep the unzoomed ranges, so RestoreZoom returns all the
    // way out.
    if (m_zoomed)
        return;
    m_homeRanges.clear();
    for (QCPAxis* axis : m_chart->axisRect()->axes())
        m_homeRanges.append({axis, axis->range()});
}

void TFramePlot::afterZoom()
{
    m_zoomed = true;
    CalcScrollBarPos(false);
}

void TFramePlot::RestoreZoom()
{
    if (m_zoomed) {
        // Only the ranges saved by rememberHome are restored. The chart is updated whether or not
        // it was zoomed.
        for (const auto& [axis, range] : std::as_const(m_homeRanges))
            axis->setRange(range);
    }
    m_zoomed = false;
    UpdateChart();
}

void TFramePlot::ResetZoom()
{
    // Forgets the saved ranges without moving any axis.
    m_zoomed = false;
    m_homeRanges.clear();
}

// ---------------------------------------------------------------------------------------------
// Mouse over the chart

void TFramePlot::mouseOverChart(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (m_cbMagnetise->isChecked()) {
        // The value label is hidden while the crosshair moves. showValueUnderMouse shows it again
        // if a point is near.
        if (FShowSeriesValue)
            FLabelSeriesValue->hide();
        if (m_chart->axisRect()->rect().contains(position)) {
            m_chart->setCrossHair(position);
            FOldX = position.x();
            FOldY = position.y();
        }
        else {
            m_chart->setCrossHair(std::nullopt);
            // -1 records that no crosshair is shown.
            FOldX = -1;
        }
        // Coordinates are written even outside the plot rectangle.
        showCoordinates(position);
    }
    if (FShowSeriesValue)
        showValueUnderMouse(position);
}

void TFramePlot::showCoordinates(const QPoint& position)
{
    // Each series overwrites the X label, so the key axis of the last series wins. The Y or Y2
    // label is chosen by the series' value axis. With no series, the labels keep their old text.
    for (const Series& series : m_series) {
        const QCPAxis* keys = series.plottable->keyAxis();
        const QCPAxis* values = series.plottable->valueAxis();
        m_lX->setText(QStringLiteral("X = ") + axisValueText(keys, keys->pixelToCoord(position.x())));
        const QString y = axisValueText(values, values->pixelToCoord(position.y()));
        if (values == m_chart->yAxis2)
            m_lY2->setText(QStringLiteral("Y2 = ") + y);
        else
            m_lY->setText(QStringLiteral("Y = ") + y);
    }
}

void TFramePlot::showValueUnderMouse(const QPoint& position)
{
    // Cleared first, so an empty text after the loop means nothing was hit.
    FLabelSeriesValue->hide();
    FLabelSeriesValue->clear();
    for (const Series& series : m_series) {
        QCPPlottableInterface1D* points = series.plottable->interface1D();
        if (!series.plottable->visible() || points == nullptr || points->dataCount() == 0)
            continue;
        QVariant details;
        const double distance = series.plottable->selectTest(position, false, &details);
        const QCPDataSelection hit = details.value<QCPDataSelection>();
        // A negative distance means no hit. Hits farther than HitTolerance, or hits with no data,
        // are skipped too.
        if (distance < 0 || distance > HitTolerance || hit.isEmpty())
            continue;
        const int index = hit.dataRange().begin();
        const double value = points->dataMainValue(index);
        const QPointF at = series.plottable->coordsToPixels(points->dataMainKey(index), value);
        // A graph can be hit on the line between two points. This keeps only hits within
        // HitTolerance pixels of the point itself.
        if (series.graph != nullptr && QLineF(at, position).length() > HitTolerance)
            continue;
        // Every later hit overwrites the text, so the last series hit is shown.
        FLabelSeriesValue->setText(formatGroupedValue(value, 2, m_chart->locale()));
    }
    if (FLabelSeriesValue->text().isEmpty())
        return;
    FLabelSeriesValue->adjustSize();
    // Placed 4 pixels right of the cursor and 20 pixels above it.
    FLabelSeriesValue->move(position.x() + 4, position.y() - 20);
    FLabelSeriesValue->show();
}
