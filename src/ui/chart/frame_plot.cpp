/*
 * The chart frame: a scrollable column of controls beside a TPlotChart and its horizontal scroll
 * bar. Setters keep their value in a field, mirror it in the matching check box and ask for a
 * redraw; requestUpdate merges the requests of one pass of the event loop into a single queued
 * UpdateChart. UpdateChart sizes the bars, rescales the automatic axes with room for bars and
 * marks unless the user has zoomed, then chooses the shown axes, the tickers and the legend order
 * before replotting. Zooming with a rectangle and panning both remember the home view when they
 * start and call afterZoom when they end.
 */
#include "ui/chart/frame_plot.h"

#include "core/app_folders.h"
#include "ui/chart/chart_style.h"
#include "ui/chart/chart_title.h"
#include "ui/chart/plot_chart.h"
#include "ui/chart/plot_marks.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr double MarksRoom = 0.08; // room above the highest point for its mark, of the value range
constexpr double BarShare = 0.7;   // share of the gap between neighbouring X that bars fill

// `column` in a frameless area that scrolls it vertically, so the column never makes the chart
// frame taller than its page; the area is as wide as the column and its scroll bar.
QScrollArea* verticalScroller(QWidget* column)
{
    // Parented before setWidget takes the column in.
    auto* area = new QScrollArea(column->parentWidget());
    area->setObjectName(QStringLiteral("sbControls"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setWidget(column);
    // Fixed at the column's width plus the scroll bar, so the column is never squeezed and never
    // scrolls sideways.
    area->setFixedWidth(column->sizeHint().width() + area->verticalScrollBar()->sizeHint().width());
    return area;
}

} // namespace

TFramePlot::TFramePlot(QWidget* parent)
    : QFrame(parent), FApplicationPath(AppFolders::forRunningProgram().dataRoot()),
      m_chart(new TPlotChart(this)), m_marks(new TPlotMarks(m_chart)), FLabelSeriesValue(new QLabel(m_chart)),
      FScrollBarXAxis(new QScrollBar(Qt::Horizontal, this))
{
    QFont bold = FLabelSeriesValue->font();
    bold.setBold(true);
    FLabelSeriesValue->setFont(bold);
    FLabelSeriesValue->setGeometry(260, 4, 5, FLabelSeriesValue->sizeHint().height());
    FLabelSeriesValue->hide();
    FScrollBarXAxis->setRange(0, 100);
    FScrollBarXAxis->hide();

    // Wheel zoom acts on both X axes and both Y axes together.
    m_chart->axisRect()->setRangeZoomAxes({m_chart->xAxis, m_chart->xAxis2},
                                          {m_chart->yAxis, m_chart->yAxis2});
    m_chart->xAxis->grid()->setVisible(false);
    m_chart->yAxis->grid()->setVisible(false);
    m_chart->yAxis2->grid()->setVisible(false);
    // The frame sets the margins itself, as applyLeftMargin does below.
    m_chart->plotLayout()->setAutoMargins(QCP::msNone);
    m_chart->setCrossHairPen(FCrossHairColor, FCrossHairStyle);
    // The default ticker, put back by applyPointLabels when the axis no longer shows the points'
    // labels.
    m_plainTicker = m_chart->xAxis->ticker();
    m_marks->setLabelSource([this](const QCPAbstractPlottable& series, double key) {
        const int number = seriesNumber(&series);
        // A series that is not found, or a key without a label, gives an empty label.
        return number < 0 ? QString() : m_series[static_cast<size_t>(number)].labels.value(key);
    });

    auto* chartColumn = new QVBoxLayout;
    chartColumn->setContentsMargins(0, 0, 0, 0);
    chartColumn->setSpacing(0);
    chartColumn->addWidget(m_chart, 1);
    chartColumn->addWidget(FScrollBarXAxis);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(verticalScroller(createControls()));
    layout->addLayout(chartColumn, 1);
    applyLeftMargin();
    updateButtons();

    // Each replot removes the cross hair, so none is left from before the redraw; FOldX goes back
    // to -1 with it.
    connect(m_chart, &QCustomPlot::beforeReplot, this, [this] {
        FOldX = -1;
        m_chart->setCrossHair(std::nullopt);
    });
    connect(m_chart, &QCustomPlot::mouseMove, this, &TFramePlot::mouseOverChart);
    connect(m_chart->selectionRect(), &QCPSelectionRect::started, this, &TFramePlot::rememberHome);
    connect(m_chart->selectionRect(), &QCPSelectionRect::accepted, this, &TFramePlot::afterZoom);
    connect(m_chart, &TPlotChart::panStarted, this, &TFramePlot::rememberHome);
    connect(m_chart, &TPlotChart::panned, this, &TFramePlot::afterZoom);
    connect(FScrollBarXAxis, &QScrollBar::valueChanged, this, &TFramePlot::UpdateScrollBar);
    // Once a second once started; the timer is not started here.
    m_refreshTimer.setInterval(1000);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TFramePlot::RefreshSeriesFile);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TFramePlot::requestUpdate()
{
    // A redraw is already queued: the changes made since are drawn by it.
    if (m_updatePending)
        return;
    m_updatePending = true;
    // A page that calls UpdateChart itself has drawn already: the queued redraw is then skipped.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_updatePending)
                UpdateChart();
        },
        Qt::QueuedConnection);
}

void TFramePlot::UpdateChart()
{
    // Cleared first, so a redraw still queued sees that this one has run.
    m_updatePending = false;
    // Before the rescale, as the bar slot sets the room beside the first and last keys.
    const double barSlot = arrangeBars();
    if (!m_zoomed) {
        if (FBottomAxisAutomatic) {
            // Only the visible plottables count.
            m_chart->xAxis->rescale(true);
            const QCPRange keys = m_chart->xAxis->range();
            // Marks are centred on their points: the first and last need room beside the curve.
            const double room =
                barSlot > 0.0 ? barSlot / 2 : (m_marks->ShowsAny() ? MarksRoom / 2 * keys.size() : 0.0);
            m_chart->xAxis->setRange(keys.lower - room, keys.upper + room);
        }
        if (AxisAutomatic(caTop))
            m_chart->xAxis2->setRange(m_chart->xAxis->range());
        for (const auto& [axis, which] :
             {std::pair(m_chart->yAxis, caLeft), std::pair(m_chart->yAxis2, caRight)}) {
            if (!AxisAutomatic(which))
                continue;
            axis->rescale(true);
            if (m_marks->ShowsAny()) {
                // Room above the highest point for its mark, and below the lowest unless the
                // scale starts at zero (bars).
                const QCPRange values = axis->range();
                // Values from 10 to 60 become 8 to 64; a range that starts at 0 keeps 0 as its
                // lower end.
                axis->setRange(values.lower == 0.0 ? 0.0 : values.lower - MarksRoom / 2 * values.size(),
                               values.upper + MarksRoom * values.size());
            }
        }
    }
    // Axes, labels and tickers are set before the replot, which generates the ticks from them.
    showScalesOfUsedAxes();
    applyPointLabels();
    applyDateAxes();
    applyUserTicks();
    orderLegend();
    m_chart->replot();
    CalcScrollBarPos(false);
}

void TFramePlot::showScalesOfUsedAxes()
{
    bool left = false;
    bool right = false;
    // A named top axis shows even when no series uses it.
    bool top = !m_chart->xAxis2->label().isEmpty();
    for (const Series& series : m_series) {
        if (!series.plottable->visible())
            continue;
        left = left || series.plottable->valueAxis() == m_chart->yAxis;
        right = right || series.plottable->valueAxis() == m_chart->yAxis2;
        top = top || series.plottable->keyAxis() == m_chart->xAxis2;
    }
    // An axis the user hid stays hidden, and so do all when the user hid the axes.
    const auto shown = [this](TChartAxis which) {
        const std::optional<TAxisStyle>& style = m_chartSettings.axes[which];
        return m_chartSettings.axesVisible && (!style || style->visible);
    };
    m_chart->xAxis->setVisible(shown(caBottom));
    // An empty chart keeps its left axis as a frame.
    m_chart->yAxis->setVisible((left || !right) && shown(caLeft));
    m_chart->yAxis2->setVisible(right && shown(caRight));
    m_chart->xAxis2->setVisible(top && shown(caTop));
}

double TFramePlot::arrangeBars()
{
    double gap = 0.0;
    bool anyBars = false;
    for (const Series& series : m_series) {
        if (series.bars == nullptr)
            continue;
        anyBars = true;
        const QSharedPointer<QCPBarsDataContainer> points = series.bars->data();
        // The smallest positive gap between neighbouring keys over all bar series; a series of one
        // point adds none.
        for (auto point = points->constBegin(); point + 1 < points->constEnd(); ++point) {
            const double step = (point + 1)->key - point->key;
            if (step > 0 && (gap == 0.0 || step < gap))
                gap = step;
        }
    }
    // A gap of 2 gives a slot of 1.4; without any gap a gap of 1 is taken, so 0.7.
    const double slot = BarShare * (gap > 0 ? gap : 1.0);
    // Stacked bars stand where the bottom bars of their stack stand, which may have moved since.
    for (const Series& series : m_series) {
        const QCPBars* bottom = series.bars;
        // Down the stack to its bottom bars.
        while (bottom != nullptr && bottom->barBelow() != nullptr)
            bottom = bottom->barBelow();
        // Only when series.bars lies on another series; a series without bars has bottom equal to
        // series.bars and is skipped.
        if (bottom != series.bars && series.bars->barsGroup() != bottom->barsGroup())
            series.bars->setBarsGroup(bottom->barsGroup());
    }
    // Side by side stand the stacks of the group, a single bar series being a stack of one.
    int sideBySide = 0;
    if (m_barsGroup != nullptr) {
        for (const QCPBars* member : m_barsGroup->bars())
            sideBySide += member->barBelow() == nullptr ? 1 : 0;
    }
    for (const Series& series : m_series) {
        if (series.bars != nullptr)
            series.bars->setWidth(series.bars->barsGroup() != nullptr ? slot / std::max(1, sideBySide)
                                                                      : slot);
    }
    // 0 tells UpdateChart there are no bars, so the room comes from the marks.
    return anyBars ? slot : 0.0;
}

void TFramePlot::applyPointLabels()
{
    QMap<double, QString> labels;
    for (const Series& series : m_series)
        labels.insert(series.labels);
    QCPAxis* bottom = m_chart->xAxis;
    const std::optional<TAxisStyle>& look = m_chartSettings.axes[caBottom];
    const TAxisLabelStyle kind = look ? look->labelStyle : alAuto;
    // "Auto" shows the points' labels where the series have some, else the values.
    if (kind == alValue || (kind == alAuto && labels.isEmpty())) {
        // The plain ticker comes back only in place of the label ticker, so a ticker set by
        // another page stays.
        if (m_labelTicker && bottom->ticker() == m_labelTicker)
            bottom->setTicker(m_plainTicker);
        return;
    }
    if (!m_labelTicker)
        m_labelTicker = QSharedPointer<QCPAxisTickerText>::create();
    if (bottom->ticker() != m_labelTicker) {
        // Whatever ticker the axis had is kept for the way back.
        m_plainTicker = bottom->ticker();
        bottom->setTicker(m_labelTicker);
    }
    m_labelTicker->setTicks(labels);
}

void TFramePlot::setPlotTitle(const QStringList& lines)
{
    m_pageTitle = lines;
    showTitle();
}

void TFramePlot::showTitle()
{
    const std::optional<TGeneralStyle>& look = m_chartSettings.general;
    const QString page = m_pageTitle.join(u'\n');
    const QString text = shownText(m_typedTitle, page);
    QCPLayoutGrid* layout = m_chart->plotLayout();
    if (text.isEmpty()) {
        if (m_title != nullptr) {
            layout->remove(m_title);
            // Removing the title leaves an empty row, which simplify takes out.
            layout->simplify();
            m_title = nullptr;
        }
    }
    else if (m_title == nullptr) {
        // A new top row, above the axes.
        layout->insertRow(0);
        QFont font = m_chart->font();
        font.setBold(true);
        m_title = new TChartTitle(m_chart, text, font);
        // Over the axes, whatever stands beside them.
        layout->addElement(0, axisRectCell(*m_chart).second, m_title);
    }
    else {
        m_title->setText(text);
    }
    // Applied even without a title, which applyGeneralStyle allows.
    if (look)
        applyGeneralStyle(*m_chart, m_title, *look);
    requestUpdate();
}

QString TFramePlot::PlotTitle() const
{
    return m_title != nullptr ? m_title->text() : QString();
}

QString TFramePlot::XAxisName() const
{
    return m_chart->xAxis->label();
}

void TFramePlot::setXAxisName(const QString& name)
{
    setPageAxisName(caBottom, name);
}

QString TFramePlot::YAxisName() const
{
    return m_chart->yAxis->label();
}

void TFramePlot::setYAxisName(const QString& name)
{
    setPageAxisName(caLeft, name);
}

QString TFramePlot::X2AxisName() const
{
    return m_chart->xAxis2->label();
}

void TFramePlot::setX2AxisName(const QString& name)
{
    setPageAxisName(caTop, name);
    // showScalesOfUsedAxes decides again at the next UpdateChart.
    m_chart->xAxis2->setVisible(!name.isEmpty());
}

QString TFramePlot::Y2AxisName() const
{
    return m_chart->yAxis2->label();
}

void TFramePlot::setY2AxisName(const QString& name)
{
    setPageAxisName(caRight, name);
}

void TFramePlot::setXCoord(const QString& text)
{
    FXCoord = text;
    m_lX->setText(text);
}

void TFramePlot::setYCoord(const QString& text)
{
    FYCoord = text;
    m_lY->setText(text);
}

QCustomPlot* TFramePlot::TheGraph() const
{
    return m_chart;
}

void TFramePlot::setCheckBoxVisible(bool visible)
{
    FCheckBoxVisible = visible;
    m_cbSeriesVisible->setChecked(visible);
    for (const Series& series : m_series)
        series.checkBox->setVisible(visible);
    applyLeftMargin();
    requestUpdate();
}

void TFramePlot::setShowLabel(bool show)
{
    FShowLabel = show;
    m_cbLabel->setChecked(show);
    m_marks->setShownByDefault(show);
    requestUpdate();
}

void TFramePlot::setShowSeriesValue(bool show)
{
    FShowSeriesValue = show;
    m_cbSouris->setChecked(show);
    // Turned off, the value label goes at once.
    if (!show)
        FLabelSeriesValue->hide();
}

void TFramePlot::setShowGrilleX(bool show)
{
    FShowGrilleX = show;
    m_cbGrilleX->setChecked(show);
    m_chart->xAxis->grid()->setVisible(show);
    requestUpdate();
}

void TFramePlot::setShowGrilleY(bool show)
{
    FShowGrilleY = show;
    m_cbGrilleY->setChecked(show);
    m_chart->yAxis->grid()->setVisible(show);
    requestUpdate();
}

void TFramePlot::setShowGrilleY2(bool show)
{
    FShowGrilleY2 = show;
    m_cbGrilleY2->setChecked(show);
    m_chart->yAxis2->grid()->setVisible(show);
    requestUpdate();
}

void TFramePlot::setAutoClear(bool autoClear)
{
    const bool changed = autoClear != FAutoClear;
    FAutoClear = autoClear;
    m_cbAutoEfface->setChecked(autoClear);
    // Signalled only when the value changes, not on each call.
    if (changed)
        emit OnAutoClearChange(this);
}

void TFramePlot::showError(const QString& message)
{
    QMessageBox::critical(this, QStringLiteral("Erreur"), message);
}
