/*
 * Keeps m_series, a vector indexed by series number, in step with FSeriesCount, its last index or
 * -1 when empty. Each entry holds a plottable, its graph or bars view, a check box and point
 * labels. GetSeries grows the vector on demand through createSeries, so AddPoint and AddPoints may
 * name a series that does not exist yet. The check boxes sit in a column at the chart's left; they
 * toggle visibility, open the series menu on right click and ask for a new name on double click.
 * ClearSeries and DeleteSeries undo this and reset FLastLoadSeriesCount, which stops file
 * refreshes.
 */
#include "ui/chart/frame_plot.h"

#include "ui/chart/chart_style.h"
#include "ui/chart/plot_bar_style.h"
#include "ui/chart/plot_chart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QVBoxLayout>

// The numbered series of the chart and the check boxes that show, hide and rename them.

namespace {

constexpr int CheckBoxLeft = 4;
constexpr int CheckBoxWidth = 100;
constexpr int CheckBoxTop = 8;
constexpr int CheckBoxGap = 2;
// 4 + 100 + 4 = 108 pixels are reserved left of the plot for the check boxes.
constexpr int CheckBoxColumn = CheckBoxLeft + CheckBoxWidth + 4; // room left of the chart [pixels]

// Colour of series number `number`: the ten colours of the palette, then random ones.
QColor seriesColor(int number)
{
    // Numbers 0 to 9 use fixed palette colours. From 10 on, a colour is drawn at random each time
    // a series is created, so it differs between runs.
    if (number < 10)
        return PaletteColor(number);
    QRandomGenerator* random = QRandomGenerator::global();
    return QColor(random->bounded(256), random->bounded(256), random->bounded(256));
}

// The check box caption of a series title: titles of 16 characters or more are cut.
QString checkBoxCaption(const QString& title)
{
    // For example, "Temperature_sensor" (18 characters) becomes "Temperature ...", while a
    // 15-character title is kept whole.
    return title.size() < 16 ? title : title.left(11) + QStringLiteral(" ...");
}

} // namespace

void TFramePlot::applyLeftMargin()
{
    // The user's margins come besides the column of the series check boxes.
    const QMargins user = m_chartSettings.general ? m_chartSettings.general->margins : QMargins();
    // For example, a user left margin of 10 with the boxes visible gives a left margin of 118.
    m_chart->plotLayout()->setMargins(user + QMargins(FCheckBoxVisible ? CheckBoxColumn : 0, 0, 0, 0));
}

QCPAbstractPlottable* TFramePlot::GetSeries(int aSerie)
{
    // Every missing number up to aSerie is created in order, so asking for series 3 on an empty
    // chart creates 0, 1, 2 and 3. A negative aSerie creates nothing and returns nullptr.
    while (FSeriesCount < aSerie)
        createSeries(++FSeriesCount);
    return aSerie >= 0 ? m_series[static_cast<size_t>(aSerie)].plottable : nullptr;
}

void TFramePlot::createSeries(int number)
{
    const QColor color = seriesColor(number);
    Series series{nullptr, nullptr, nullptr, nullptr, {}};
    makePlottable(series, FPlotTypeSeries, m_chart->xAxis, m_chart->yAxis, color);
    // A style stored for this number is applied at creation, so a series re-created under the same
    // number gets that look again.
    if (const auto style = m_chartSettings.series.find(number); style != m_chartSettings.series.end()) {
        keepPageSeriesLook(number, series);
        applySeriesStyle(*series.plottable, style->second);
    }
    // Every new series is called "Serie" until SetSeriesName renames it.
    series.plottable->setName(QStringLiteral("Serie"));
    series.checkBox = new QCheckBox(QStringLiteral("Serie"), m_chart);
    series.checkBox->setToolTip(QStringLiteral("Serie"));
    series.checkBox->setChecked(true);
    series.checkBox->setVisible(FCheckBoxVisible);
    // The filter catches double clicks on the box; see eventFilter.
    series.checkBox->installEventFilter(this);
    series.checkBox->setContextMenuPolicy(Qt::CustomContextMenu);
    QCheckBox* box = series.checkBox;
    // The box is looked up in m_series when the signal fires rather than through a captured index,
    // because DeleteSeries shifts the indexes of later series.
    connect(box, &QCheckBox::toggled, this, [this, box](bool checked) {
        for (const Series& each : m_series) {
            if (each.checkBox == box) {
                each.plottable->setVisible(checked);
                // Toggling a box also makes its series the current one, which SwitchLinePoint and
                // SetMultiBarSeries act on.
                FCurrentSeries = each.plottable;
            }
        }
        requestUpdate();
    });
    connect(box, &QCheckBox::customContextMenuRequested, this, [this, box](const QPoint& position) {
        for (size_t index = 0; index < m_series.size(); ++index) {
            if (m_series[index].checkBox != box)
                continue;
            // The menu gets the series' current index and is deleted once exec returns.
            QMenu* menu = createSeriesMenu(static_cast<int>(index));
            menu->exec(box->mapToGlobal(position));
            delete menu;
            return;
        }
    });
    // placeCheckBox and arrangeStoredMultiBar index m_series by number, so the entry must be
    // pushed first. GetSeries creates numbers in order, which keeps number equal to the new
    // entry's index.
    m_series.push_back(series);
    placeCheckBox(number);
    arrangeStoredMultiBar(number);
}

void TFramePlot::placeCheckBox(int number)
{
    QCheckBox* box = m_series[static_cast<size_t>(number)].checkBox;
    const int height = box->sizeHint().height();
    // For example, with a box height of 20, series 0 sits at y 8, series 1 at 30 and series 2 at
    // 52.
    box->setGeometry(CheckBoxLeft, number * (height + CheckBoxGap) + CheckBoxTop, CheckBoxWidth, height);
}

int TFramePlot::seriesNumber(const QCPAbstractPlottable* series) const
{
    for (size_t index = 0; index < m_series.size(); ++index) {
        if (m_series[index].plottable == series)
            return static_cast<int>(index);
    }
    // A null or unknown plottable gives -1, which SetMultiBarSeries treats as "no series".
    return -1;
}

QCheckBox* TFramePlot::seriesCheckBox(int aSerie) const
{
    if (aSerie < 0 || aSerie > FSeriesCount)
        return nullptr;
    return m_series[static_cast<size_t>(aSerie)].checkBox;
}

void TFramePlot::AddPoint(int Serie, double x, double y, const QString& aLabel)
{
    if (GetSeries(Serie) == nullptr)
        return;
    Series& series = m_series[static_cast<size_t>(Serie)];
    FCurrentSeries = series.plottable;
    // When the series has no graph view, its bars view receives the point.
    if (series.graph != nullptr)
        series.graph->addData(x, y);
    else
        series.bars->addData(x, y);
    // Labels are stored by x value, and empty labels are not stored.
    if (!aLabel.isEmpty())
        series.labels.insert(x, aLabel);
    // Button states are refreshed per point only while FLastButtonState is false.
    if (!FLastButtonState)
        updateButtons();
    requestUpdate();
}

void TFramePlot::AddPoints(int aSerie, const QVector<double>& x, const QVector<double>& y)
{
    if (GetSeries(aSerie) == nullptr)
        return;
    Series& series = m_series[static_cast<size_t>(aSerie)];
    FCurrentSeries = series.plottable;
    // The flag tells the data container whether the x values already increase, so it can skip its
    // own sort.
    const bool sorted = std::is_sorted(x.cbegin(), x.cend());
    if (series.graph != nullptr)
        series.graph->addData(x, y, sorted);
    else
        series.bars->addData(x, y, sorted);
    if (!FLastButtonState)
        updateButtons();
    requestUpdate();
}

void TFramePlot::SetSeriesName(int ASerie, const QString& AName)
{
    if (ASerie < 0 || ASerie > FSeriesCount)
        return;
    const Series& series = m_series[static_cast<size_t>(ASerie)];
    series.plottable->setName(AName);
    // Only the caption is shortened; the plottable name and the tooltip keep the full name.
    series.checkBox->setText(checkBoxCaption(AName));
    series.checkBox->setToolTip(AName);
    requestUpdate();
}

void TFramePlot::ClearSeries(bool aClearTitle)
{
    // The check boxes are deleted separately, because removing the plottables does not remove
    // them.
    m_chart->clearPlottables();
    for (const Series& series : m_series)
        delete series.checkBox;
    m_series.clear();
    delete m_barsGroup;
    m_barsGroup = nullptr;
    // With -1 the next series created is number 0.
    FSeriesCount = -1;
    FLastLoadSeriesCount = -1;
    FCurrentSeries = nullptr;
    if (aClearTitle)
        setPlotTitle({});
    updateButtons();
    requestUpdate();
}

int TFramePlot::AutoClearSeries(bool aCompare)
{
    // With aCompare set, the existing series are kept even when auto clear is on. The result is
    // the highest series number left, which is -1 after a clear.
    if (FAutoClear && !aCompare)
        ClearSeries(true);
    return FSeriesCount;
}

void TFramePlot::SwitchLinePoint(bool aPoint)
{
    auto* graph = qobject_cast<QCPGraph*>(FCurrentSeries);
    if (graph == nullptr)
        return;
    const QColor color = graph->pen().color();
    // Point mode draws no line and shows dots of size 1 in the line's colour. Line mode draws the
    // line and hides the markers.
    if (aPoint) {
        graph->setLineStyle(QCPGraph::lsNone);
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDot, color, 1));
    }
    else {
        graph->setLineStyle(QCPGraph::lsLine);
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone, color, 4));
    }
    requestUpdate();
}

void TFramePlot::SetMultiBarSeries(TMultiBar aMultiBar)
{
    const int number = seriesNumber(FCurrentSeries);
    if (number >= 0)
        arrangeMultiBar(number, storedMultiBar(number).value_or(aMultiBar));
}

void TFramePlot::arrangeMultiBar(int number, TMultiBar mode)
{
    QCPBars* bars = m_series[static_cast<size_t>(number)].bars;
    // Graph series have no bars arrangement.
    if (bars == nullptr)
        return;
    QCPBars* below = nullptr;
    // Stacking looks down for the nearest lower-numbered series that has bars. For example, series
    // 3 goes on series 1 when series 2 is a graph. When it is not stacking, below stays null and
    // moveAbove(nullptr) takes the bars out of any stack.
    for (int previous = number - 1; mode == mbStacked && below == nullptr && previous >= 0; --previous)
        below = m_series[static_cast<size_t>(previous)].bars;
    bars->moveAbove(below);
    QCPBarsGroup* group = nullptr;
    // Side-by-side bars share one group, which is created on first use with the chart as parent.
    if (mode == mbSide) {
        if (m_barsGroup == nullptr)
            m_barsGroup = new QCPBarsGroup(m_chart);
        group = m_barsGroup;
    }
    else if (below != nullptr) {
        // A stack stands where its bottom bars stand.
        group = below->barsGroup();
    }
    // A mode other than side by side, with nothing below, leaves the bars in no group.
    if (bars->barsGroup() != group)
        bars->setBarsGroup(group);
    requestUpdate();
}

void TFramePlot::DeleteSeries(int aSerie)
{
    if (aSerie < 0 || aSerie > FSeriesCount)
        return;
    // The vector index equals the series number.
    const auto position = m_series.begin() + aSerie;
    m_chart->removePlottable(position->plottable);
    delete position->checkBox;
    m_series.erase(position);
    --FSeriesCount;
    // Each later series moves down one number, so its check box moves up one slot.
    for (int number = aSerie; number <= FSeriesCount; ++number)
        placeCheckBox(number);
    FCurrentSeries = nullptr;
    // After a delete the numbers no longer match the loaded file, so refreshing stops.
    FLastLoadSeriesCount = -1;
    updateButtons();
    requestUpdate();
}

bool TFramePlot::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (size_t index = 0; index < m_series.size(); ++index) {
            if (m_series[index].checkBox == watched) {
                // The first click of the double click has toggled the box: put it back, and let
                // the release of the second click toggle nothing.
                m_series[index].checkBox->setDown(false);
                // toggle() restores the state from before the first click of the double click.
                m_series[index].checkBox->toggle();
                askSeriesName(static_cast<int>(index));
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TFramePlot::askSeriesName(int number)
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Série"), QStringLiteral("Nouveau nom :"),
                                               QLineEdit::Normal,
                                               m_series[static_cast<size_t>(number)].plottable->name(), &ok);
    if (ok)
        SetSeriesName(number, name);
}

int TFramePlot::chooseSeries()
{
    // With no series this returns -1. With only series 0 it returns 0 without showing the dialog.
    if (FSeriesCount <= 0)
        return FSeriesCount;
    QDialog choice(this);
    choice.setWindowTitle(QStringLiteral("Quelle série ?"));
    auto* layout = new QVBoxLayout(&choice);
    layout->addWidget(new QLabel(QStringLiteral("Sur quelle série souhaitez-vous travailler ?"), &choice));
    auto* titles = new QComboBox(&choice);
    for (const Series& series : m_series)
        titles->addItem(series.plottable->name());
    layout->addWidget(titles);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &choice);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &choice, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &choice, &QDialog::reject);
    // The combo index equals the series number, because the titles were added in m_series order.
    return choice.exec() == QDialog::Accepted ? titles->currentIndex() : -1;
}

void TFramePlot::clearAll()
{
    if (QMessageBox::question(this, QStringLiteral("Confirmation"),
                              QStringLiteral("Etes-vous sûr de vouloir supprimer toutes les séries ?")) ==
        QMessageBox::Yes)
        ClearSeries(true);
}

void TFramePlot::deleteChosenSeries()
{
    const int number = chooseSeries();
    if (number < 0)
        return;
    if (QMessageBox::question(this, QStringLiteral("Confirmation"),
                              QStringLiteral("Etes-vous sûr de vouloir supprimer cette série ?")) ==
        QMessageBox::Yes)
        DeleteSeries(number);
}
