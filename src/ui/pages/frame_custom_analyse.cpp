/*
 * Implements the base page: a control bar holding the date choice followed by pAction's flow
 * layout, stacked above a body layout that takes the remaining height. Date signals reach the
 * virtual DoDateChange and DoDateChoiceChange only after InitialisePage has set the initialised
 * flag and SetIsActive has made the page active. Each such signal first resets the zoom of every
 * chart. ForEachData makes each dataset current in turn, and MakeSeriesTitle reads that current
 * dataset to name the installation. ReloadPage reinitialises with the date choice's signals
 * blocked, then draws once itself if the page is active.
 */
#include "ui/pages/frame_custom_analyse.h"

#include "analysis/installation_dataset.h"
#include "ui/chart/frame_plot.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/select_date.h"

#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

TFrameCustomAnalyse::TFrameCustomAnalyse(QWidget* parent) : QFrame(parent), m_selectDate(new TSelectDate)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* pControl = new QWidget(this);
    pControl->setObjectName(QStringLiteral("pControl"));
    m_pAction = new TFlowLayout(pControl);
    m_pAction->setContentsMargins(0, 0, 4, 0);
    // The date choice is created without a parent in the initialiser list and is adopted here by
    // the control widget.
    m_selectDate->setParent(pControl);
    m_selectDate->setObjectName(QStringLiteral("SelectDate"));
    m_pAction->addWidget(m_selectDate);
    layout->addWidget(pControl);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 lets the body take all height the bar does not use.
    layout->addLayout(m_body, 1);
    connect(m_selectDate, &TSelectDate::OnDateChange, this, &TFrameCustomAnalyse::SelectDateDateChange);
    connect(m_selectDate, &TSelectDate::OnDateChoiceChange, this,
            &TFrameCustomAnalyse::SelectDateDateChoiceChange);
}

void TFrameCustomAnalyse::SetIsActive(bool Value)
{
    // The flag is stored before the page is told, so overrides that read IsActive, such as the
    // data page's InitialisePage, see the new state.
    FIsActive = Value;
    DoActiveChange(Value);
}

TdtmData* TFrameCustomAnalyse::dataAt(int index) const
{
    // A missing list, a negative index or one at or past the end (index 3 of a list of 3) gives
    // nullptr.
    if (FDataList == nullptr || index < 0 || static_cast<std::size_t>(index) >= FDataList->size())
        return nullptr;
    return (*FDataList)[static_cast<std::size_t>(index)].get();
}

void TFrameCustomAnalyse::ForEachData(bool aNeedAll, bool aSkipEmpty,
                                      const std::function<void(bool aCompare)>& draw)
{
    if (FDataList == nullptr)
        return;
    for (std::size_t index = 0; index < FDataList->size(); ++index) {
        FCurrentData = (*FDataList)[index].get();
        // SetFilterDate runs for every dataset. Its false result (no rows in the period) skips a
        // dataset only with aSkipEmpty; otherwise the dataset is drawn empty.
        if (!FCurrentData->SetFilterDate(m_selectDate->DateFilter(), m_selectDate->Date(), aNeedAll) &&
            aSkipEmpty)
            continue;
        try {
            // Only the first dataset draws with aCompare false; the others are drawn as
            // comparisons onto the same charts. After the loop, FCurrentData stays on the last
            // dataset.
            draw(index > 0);
        }
        catch (const std::exception& error) {
            // Only std::exception is caught here, logged under the page's object name; other
            // exceptions leave the loop.
            qWarning("%s : %s", qPrintable(objectName()), error.what());
        }
    }
}

void TFrameCustomAnalyse::InitialisePage(int aIDData)
{
    // An out-of-range index leaves the date choice as it was but still marks the page initialised.
    if (const TdtmData* dataset = dataAt(aIDData)) {
        m_selectDate->setDateMax(dataset->DateMax());
        m_selectDate->setDateMin(dataset->DateMin());
        m_selectDate->setDate(dataset->DateMax());
    }
    FIsInitialised = true;
    // Several datasets make MultiUser true, which adds installation names to series titles.
    FMultiUser = FDataList != nullptr && FDataList->size() > 1;
}

void TFrameCustomAnalyse::ClearPage() {}

void TFrameCustomAnalyse::ReloadPage(int aDatasets, std::optional<TDateTime> aDate)
{
    // Date and filter are taken before reinitialising, because InitialisePage moves the date to
    // the dataset's last day and overrides may change the filter, as the energy page does by
    // forcing months.
    const TDateTime before = m_selectDate->Date();
    const TDateFilter filter = m_selectDate->DateFilter();
    RememberChoices();
    {
        // Blocked so that the per-dataset date settings fire no date change and thus no draw.
        const QSignalBlocker quiet(m_selectDate);
        for (int dataset = 0; dataset < aDatasets; ++dataset)
            InitialisePage(dataset);
        m_selectDate->setDateFilter(filter);
        // Without aDate, the date stays where the last InitialisePage left it; with aDatasets 0
        // that is the date before the reload.
        m_selectDate->setDate(aDate.value_or(m_selectDate->Date()));
    }
    RestoreChoices();
    // Only a different date drops the zoom; the same date keeps it, even if only the filter was
    // reapplied.
    if (m_selectDate->Date() != before)
        resetChartZoom();
    // The blocked signals drew nothing, so an initialised, active page is drawn here once.
    if (FIsInitialised && FIsActive)
        DoDateChange();
}

void TFrameCustomAnalyse::DoDateChange() {}

void TFrameCustomAnalyse::DoDateChoiceChange() {}

void TFrameCustomAnalyse::DoActiveChange(bool) {}

QString TFrameCustomAnalyse::MakeSeriesTitle(const QString& aSeries, bool aDataName) const
{
    QString title = aSeries;
    const QDate date = toQDateTime(m_selectDate->Date()).date();
    // Day and whole-record choices leave the series text unchanged; month and year append the
    // period.
    switch (m_selectDate->DateFilter()) {
    case dfMonth:
        title = QStringLiteral("%1 - %2").arg(aSeries, QLocale().toString(date, QStringLiteral("MMM yyyy")));
        break;
    case dfYear:
        title = QStringLiteral("%1 - année %2").arg(aSeries).arg(date.year());
        break;
    case dfDay:
    case dfAll:
        break;
    }
    // The installation name is added only when asked for, when several datasets are open and one
    // is current.
    if (aDataName && FMultiUser && FCurrentData != nullptr)
        title = QStringLiteral("%1 (%2)").arg(title, FCurrentData->InstallName());
    return title;
}

void TFrameCustomAnalyse::SelectDateDateChange()
{
    // Changes made before initialisation or while the page is hidden are ignored; activating the
    // page has to draw through DoActiveChange.
    if (!FIsInitialised || !FIsActive)
        return;
    resetChartZoom();
    DoDateChange();
}

void TFrameCustomAnalyse::SelectDateDateChoiceChange()
{
    if (!FIsInitialised || !FIsActive)
        return;
    resetChartZoom();
    DoDateChoiceChange();
}

void TFrameCustomAnalyse::resetChartZoom()
{
    // A zoom belongs to the period it was made on: a new period is drawn whole.
    for (TFramePlot* chart : findChildren<TFramePlot*>())
        chart->ResetZoom();
}
