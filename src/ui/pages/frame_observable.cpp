/*
 * Builds the observable page: a checkable list of quantities drawn against date, or against time
 * of day when "Sup. Jour" is ticked. For datasets whose time step is not one day, the list starts
 * with FNbMaxFieldTh theoretical entries, followed by the inverter table's columns. m_choices runs
 * parallel to the list items and holds each entry's axis side and line-or-bar style. Chart
 * notifications update it, and saveAxisChoices writes it to every dataset. Redraw filters each
 * dataset by date, then draws measured, theoretical and theoretical-DC series in consecutive
 * series numbers. m_updatingControls blocks redraws while code sets the controls.
 */
#include "ui/pages/frame_observable.h"

#include "analysis/observable_rules.h"
#include "core/field_catalogue.h"
#include "core/routines.h"
#include "ui/app/summer_time.h"
#include "ui/chart/date_axis_ticker.h"
#include "ui/chart/frame_plot.h"
#include "ui/pages/page_chart.h"
#include "ui/widgets/check_list_combo.h"
#include "ui/widgets/ellipsis_label.h"
#include "ui/widgets/math_edit.h"
#include "ui/widgets/select_date.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace {

// A dataset with exactly this step gets no theoretical entries and is switched to the month
// filter.
constexpr int DayTimeStep = 86400; // [s]: one row per day
const QString LeftAxisTitle = QStringLiteral("Watt, Volt, Ampère, °C");
const QString RightAxisTitle = QStringLiteral("%, Watt/m²");

// The chosen index is passed as the sky choice to FillAnalyticIrradiance. The combo starts with no
// selection, so -1 is passed until the user picks one.
const QStringList SkyColours{
    QStringLiteral("Bleu profond (B = 0,01)"), QStringLiteral("Bleu foncé (B = 0,02)"),
    QStringLiteral("Bleu pur (B = 0,035)"),    QStringLiteral("Bleu (B = 0,05)"),
    QStringLiteral("Bleu délavé (B = 0,07)"),  QStringLiteral("Bleu laiteux (B = 0,15)"),
    QStringLiteral("Bleu voilé (B = 0,25)"),   QStringLiteral("Bleu blanc (B = 0,5)")};

// Reads the values of one column of a table by physical row number; empty values read as 0.
class ColumnReader {
public:
    // Float and DateTime columns are read through their doubles span, and other kinds by
    // converting each value. A null reads as 0, so a gap is drawn as a zero value.
    explicit ColumnReader(const TableColumn& column) : m_column(column)
    {
        if (column.kind() == FieldKind::Float || column.kind() == FieldKind::DateTime)
            m_doubles = column.doubles();
    }
    double operator()(std::uint32_t row) const
    {
        if (m_column.isNull(row))
            return 0.0;
        if (!m_doubles.empty())
            return m_doubles[row];
        return m_column.value(row).toDouble();
    }

private:
    // The reader holds references, so the column must outlive it.
    const TableColumn& m_column;
    std::span<const double> m_doubles;
};

// Adds, for each row, the values of `values` divided by their divisors as points of the series
// q, q + 1, ... at the row's date, or at its time of day when drawing by day.
void addPoints(TFramePlot& plot, int q, std::span<const std::uint32_t> rows, const ColumnReader& dates,
               bool byDay, const std::vector<ColumnReader>& values, const std::vector<double>& divisors)
{
    // The x values are computed once and shared by all series. By day only the fractional part is
    // kept, so 45000.75 and 45001.75 both land at 0.75 and the days overlay.
    QVector<double> x;
    x.reserve(static_cast<qsizetype>(rows.size()));
    for (const std::uint32_t row : rows) {
        const double date = dates(row);
        x.append(byDay ? date - std::floor(date) : date);
    }
    // Value column k becomes series q + k, in the order given.
    for (std::size_t k = 0; k < values.size(); ++k) {
        QVector<double> y;
        y.reserve(x.size());
        for (const std::uint32_t row : rows)
            y.append(values[k](row) / divisors[k]);
        // A column with no rows adds no series.
        if (!y.isEmpty())
            plot.AddPoints(q + static_cast<int>(k), x, y);
    }
}

TMathEdit* integerEdit(QWidget* parent, int value, const QString& hint)
{
    auto* edit = new TMathEdit(parent);
    edit->setEditType(etInteger);
    edit->setValInt(value);
    edit->setToolTip(hint);
    edit->setFixedWidth(50);
    return edit;
}

} // namespace

TFrameObservable::TFrameObservable(QWidget* parent) : TFrameCustomAnalyse(parent)
{
    setObjectName(QStringLiteral("FrameObservable"));
    createControls();
}

void TFrameObservable::createControls()
{
    TFlowLayout* bar = pAction();
    bar->addWidget(new QLabel(QStringLiteral("Observable :"), this));
    m_cbObservable = new TCheckListCombo(this);
    bar->addWidget(m_cbObservable);
    m_cbByDay = new QCheckBox(QStringLiteral("Sup. Jour"), this);
    m_cbByDay->setToolTip(QStringLiteral("Superpose les données sur un même jour"));
    bar->addWidget(m_cbByDay);
    m_cbNormelize = new QCheckBox(QStringLiteral("Normalise"), this);
    m_cbNormelize->setToolTip(
        QStringLiteral("Normalise les puissances et les énergies par rapport à la puissance installée"));
    bar->addWidget(m_cbNormelize);

    m_pIrradiance = new QWidget(this);
    auto* irradiance = new QHBoxLayout(m_pIrradiance);
    irradiance->setContentsMargins(0, 0, 0, 0);
    irradiance->addWidget(new QLabel(QStringLiteral("Irradiance :"), m_pIrradiance));
    m_cbLieu = new QComboBox(m_pIrradiance);
    m_cbLieu->addItems(SkyColours);
    // Nothing is selected at first, so FillAnalyticIrradiance receives index -1.
    m_cbLieu->setCurrentIndex(-1);
    m_cbLieu->setToolTip(QStringLiteral(
        "La couleur du ciel permet d'évaluer le coefficient d'Angstöm puis d'évaluer le trouble de Linke"));
    irradiance->addWidget(m_cbLieu);
    // Defaults are 80 % humidity and a 60-minute shift; InitialisePage replaces them from the
    // dataset where it has values.
    m_edHR = integerEdit(m_pIrradiance, 80, QStringLiteral("Humidité relative en pourcentage"));
    irradiance->addWidget(m_edHR);
    m_edShiftHour = integerEdit(m_pIrradiance, 60,
                                QStringLiteral("Décalage horaire par rapport à l'heure solaire, en minute"));
    irradiance->addWidget(m_edShiftHour);
    bar->addWidget(m_pIrradiance);

    m_pAnalytic = new QWidget(this);
    auto* analytic = new QHBoxLayout(m_pAnalytic);
    analytic->setContentsMargins(0, 0, 0, 0);
    m_cbAnalytic = new QCheckBox(QStringLiteral("Théorique"), m_pAnalytic);
    m_cbAnalytic->setToolTip(QStringLiteral("Rajoute la courbe théorique DC"));
    analytic->addWidget(m_cbAnalytic);
    m_edIrrFactor = new TMathEdit(m_pAnalytic);
    m_edIrrFactor->setEditType(etFloat);
    m_edIrrFactor->setEditDigit(2);
    m_edIrrFactor->setValFloat(1.0);
    m_edIrrFactor->setFixedWidth(50);
    m_edIrrFactor->setToolTip(QStringLiteral("Facteur d'ajustement de l'irradiance"));
    analytic->addWidget(m_edIrrFactor);
    bar->addWidget(m_pAnalytic);
    bar->addStretch(1);

    m_plot = new TFramePlot(this);
    m_plot->setObjectName(QStringLiteral("FramePlotObs"));
    m_plot->setXCoord(QStringLiteral("X="));
    m_plot->setYCoord(QStringLiteral("Y="));
    m_plot->setCheckBoxVisible(false);
    m_plot->setAutoClear(true);
    m_plot->setBottomAxisAutomatic(true);
    m_plot->setXAxisName(QStringLiteral("Date - Heure"));
    m_plot->setYAxisName(LeftAxisTitle);
    m_plot->setY2AxisName(RightAxisTitle);
    QCustomPlot* chart = m_plot->TheGraph();
    chart->xAxis->setTicker(QSharedPointer<TDateAxisTicker>::create());
    PlaceLegendAtBottom(*m_plot);
    body()->addWidget(m_plot, 1);
    m_lMax = new TEllipsisLabel(this);
    m_lMax->setObjectName(QStringLiteral("lMax"));
    body()->addWidget(m_lMax);

    // Every control change goes through this guard, so values set by code while m_updatingControls
    // is true never trigger a redraw.
    const auto redraw = [this] {
        if (!m_updatingControls)
            Redraw();
    };
    connect(m_cbObservable, &TCheckListCombo::changed, this, redraw);
    // All series are cleared first, because the old x values are dates and the new ones are times
    // of day, or the reverse.
    connect(m_cbByDay, &QCheckBox::clicked, this, [this, redraw] {
        m_plot->ClearSeries(true);
        redraw();
    });
    connect(m_cbNormelize, &QCheckBox::clicked, this, redraw);
    connect(m_cbLieu, &QComboBox::currentIndexChanged, this, redraw);
    connect(m_cbAnalytic, &QCheckBox::clicked, this, redraw);
    for (TMathEdit* edit : {m_edHR, m_edShiftHour, m_edIrrFactor})
        connect(edit, &TMathEdit::OnChange, this, redraw);
    connect(m_plot, &TFramePlot::OnAxisChange, this, &TFrameObservable::axisChanged);
    connect(m_plot, &TFramePlot::OnLineBarreChange, this, &TFrameObservable::lineBarChanged);
    connect(m_plot, &TFramePlot::OnAutoClearChange, this, &TFrameObservable::autoClearChanged);
}

// ---------------------------------------------------------------------------------------------
// List of observables

TSelectYAxisList TFrameObservable::entries() const
{
    // Pairs each item with m_choices at the same index. addEntry and clearEntries keep both the
    // same length.
    TSelectYAxisList list;
    for (int index = 0; index < m_cbObservable->count(); ++index)
        list.emplace_back(m_cbObservable->itemText(index), m_choices[static_cast<std::size_t>(index)]);
    return list;
}

void TFrameObservable::addEntry(const QString& name, const TdtmData& dataset)
{
    // A name already listed is skipped, so it keeps the axis and style taken from the first
    // dataset that had it.
    if (m_cbObservable->indexOf(name) >= 0)
        return;
    m_cbObservable->addItem(name);
    m_choices.push_back(TSelectYAxis{dataset.GetAxis(name), dataset.GetSeriesStyle(name)});
}

void TFrameObservable::clearEntries()
{
    m_cbObservable->clear();
    m_choices.clear();
}

bool TFrameObservable::anyChecked() const
{
    for (int index = 0; index < m_cbObservable->count(); ++index) {
        if (m_cbObservable->checked(index))
            return true;
    }
    return false;
}

const TSelectYAxis& TFrameObservable::choiceOf(const QString& name) const
{
    // An unknown name returns a default-constructed choice, which lives for the whole run.
    static const TSelectYAxis none;
    const int index = m_cbObservable->indexOf(name);
    return index >= 0 ? m_choices[static_cast<std::size_t>(index)] : none;
}

// ---------------------------------------------------------------------------------------------
// Page operations

void TFrameObservable::InitialisePage(int aIDData)
{
    TFrameCustomAnalyse::InitialisePage(aIDData);
    const TdtmData* dataset = dataAt(aIDData);
    if (dataset == nullptr)
        return;
    m_updatingControls = true;
    // Entries are rebuilt only when one dataset is loaded; with more, this dataset's names are
    // added to the existing list.
    if (DataList()->size() == 1)
        clearEntries();
    // Theoretical entries exist only when the time step is not one day. Otherwise FNbMaxFieldTh
    // becomes 0, so every loop over theoretical entries does nothing.
    FTheoricField = dataset->DataTimeStep() != DayTimeStep;
    if (!FTheoricField)
        FNbMaxFieldTh = 0;
    else {
        // The theoretical entries take list indexes 0 to FNbMaxFieldTh - 1, and entry k matches
        // FieldDescriptionsTH[k + 1], as drawTheoretical assumes.
        for (int field = 1; field <= FNbMaxFieldTh; ++field)
            addEntry(catalogueText(FieldDescriptionsTH[static_cast<std::size_t>(field)].Nom), *dataset);
    }
    const MemoryTable& table = dataset->cdsOnduleur;
    // Measured entries follow, from field 2 upward, matching the presence rule used on the other
    // pages.
    for (int field = 2; field < table.fieldCount(); ++field)
        addEntry(table.structure()[static_cast<std::size_t>(field)].name, *dataset);
    // isHidden is read first, so a panel hidden by an earlier call stays hidden.
    m_pIrradiance->setVisible(!m_pIrradiance->isHidden() && FTheoricField);
    m_pAnalytic->setVisible(!m_pAnalytic->isHidden() && dataset->HasIrradianceField() &&
                            dataset->HasModuleTemperatureField() && dataset->HasDCField());
    // Zero stored values leave the edits unchanged.
    if (dataset->Irradiance_HR() != 0)
        m_edHR->setValInt(dataset->Irradiance_HR());
    // Under summer time the shift shown is the local offset at the chosen date; SaveCombo then
    // keeps the installation's own shift.
    if (SummerTimeFlag())
        m_edShiftHour->setValInt(GetLocalUTCOffset(SelectDate()->Date()));
    else
        m_edShiftHour->setValInt(dataset->Irradiance_Hour());
    if (dataset->Irradiance_Factor() != 0.0)
        m_edIrrFactor->setValFloat(dataset->Irradiance_Factor());
    // Data at a daily step is switched to the month filter.
    if (!FTheoricField)
        SelectDate()->setDateFilter(dfMonth);
    m_updatingControls = false;
    SetIsActive(true);
}

void TFrameObservable::ClearPage()
{
    m_plot->ClearSeries(true);
}

void TFrameObservable::SaveCombo()
{
    if (DataList() == nullptr)
        return;
    // The same edit values are written to every loaded dataset.
    for (const auto& dataset : *DataList()) {
        dataset->SetIrradiance_HR(m_edHR->ValInt());
        // Under summer time the shift shown is the day's offset from universal time, not the
        // installation's own shift, which stays as it is.
        if (!SummerTimeFlag())
            dataset->SetIrradiance_Hour(m_edShiftHour->ValInt());
        dataset->SetIrradiance_Factor(m_edIrrFactor->ValFloat());
    }
    saveAxisChoices();
}

void TFrameObservable::saveAxisChoices()
{
    if (DataList() == nullptr)
        return;
    // The list is built once and saved into each dataset together with the number of theoretical
    // entries.
    const TSelectYAxisList list = entries();
    for (const auto& dataset : *DataList())
        dataset->SaveAxis(list, FNbMaxFieldTh);
}

void TFrameObservable::followSummerTime()
{
    if (!SummerTimeFlag())
        return;
    // The guard stops the edit's OnChange from redrawing; the callers redraw once afterwards.
    m_updatingControls = true;
    m_edShiftHour->setValInt(GetLocalUTCOffset(SelectDate()->Date()));
    m_updatingControls = false;
}

void TFrameObservable::DoDateChange()
{
    followSummerTime();
    Redraw();
}

void TFrameObservable::RememberChoices()
{
    m_keptChoices.remember(*m_cbObservable, m_choices);
}

void TFrameObservable::RestoreChoices()
{
    m_keptChoices.restore(*m_cbObservable, m_choices);
}

void TFrameObservable::DoDateChoiceChange()
{
    followSummerTime();
    Redraw();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TFrameObservable::Redraw()
{
    // Without data or without a ticked entry, the chart is emptied rather than left stale.
    if (DataList() == nullptr || DataList()->empty() || !anyChecked()) {
        m_plot->ClearSeries(true);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (std::size_t index = 0; index < DataList()->size(); ++index) {
        // Every dataset after the first is drawn as a comparison, and its index chooses its block
        // of series in firstSeries.
        FCompare = index > 0;
        FIDSerie = static_cast<int>(index);
        FCurrentData = (*DataList())[index].get();
        // A dataset whose date filter fails is skipped and draws nothing.
        if (!FCurrentData->SetFilterDate(SelectDate()->DateFilter(), SelectDate()->Date(), true))
            continue;
        FListField.clear();
        // Only ticked measured entries that exist as columns in this dataset's table are drawn, so
        // datasets with different columns can share the list.
        for (int entry = FNbMaxFieldTh; entry < m_cbObservable->count(); ++entry) {
            const QString name = m_cbObservable->itemText(entry);
            if (m_cbObservable->checked(entry) && FCurrentData->cdsOnduleur.fieldIndex(name) >= 0)
                FListField.append(name);
        }
        FTheoricDC = false;
        // This flag is true when any theoretical entry is ticked; it selects drawTheoretical in
        // DrawObservables.
        for (int entry = 0; entry < FNbMaxFieldTh; ++entry)
            FTheoricDC = FTheoricDC || m_cbObservable->checked(entry);
        FNbMPP = FCurrentData->Installation().NbMPP();
        // An exception in one dataset is logged, and the remaining datasets are still drawn.
        try {
            DrawObservables();
        }
        catch (const std::exception& error) {
            qWarning("Observable : %s", error.what());
        }
    }
    if (!m_plot->AutoClear())
        m_plot->UpdateScrollBar();
    UpdateAxisTitles();
    m_plot->UpdateChart();
    QApplication::restoreOverrideCursor();
}

// When days overlap, new series go after all existing ones. Otherwise they start after the
// auto-cleared ones, or at a fixed block per dataset.
int TFrameObservable::firstSeries()
{
    if (m_cbByDay->isChecked())
        return m_plot->SeriesCount() + 1;
    if (m_plot->AutoClear())
        return m_plot->AutoClearSeries(FCompare) + 1;
    // Without automatic clearing each dataset extends its own block of series: one per
    // entry and one theoretical DC curve per entry at most.
    return FIDSerie * 2 * m_cbObservable->count();
}

void TFrameObservable::DrawObservables()
{
    if (!FCurrentData->cdsOnduleur.active() || !anyChecked())
        return;
    int q = firstSeries();
    // Only a drawing that starts at series 0 turns the bottom axis back to automatic.
    if (q == 0)
        m_plot->setBottomAxisAutomatic(true);
    const double divisor = NormalisationDivisor(m_cbNormelize->isChecked(), FCurrentData->PuissanceInst());
    q = drawMeasured(q, divisor);
    // Theoretical DC curves need the Théorique box and at least one drawn field whose name starts
    // with "DC".
    const bool theoreticalDC = m_cbAnalytic->isChecked() &&
                               std::any_of(FListField.cbegin(), FListField.cend(), [](const QString& name) {
                                   return name.startsWith(QStringLiteral("DC"));
                               });
    if (FTheoricDC) {
        // The analytic table is filled before drawTheoretical reads it.
        FCurrentData->FillAnalyticIrradiance(m_cbLieu->currentIndex(), m_edHR->ValInt(),
                                             m_edShiftHour->ValInt(), m_edIrrFactor->ValFloat());
        q = drawTheoretical(q, divisor);
        UpdateAxisTitles();
    }
    if (theoreticalDC)
        drawTheoreticalDC(q, divisor);
    // When viewing a single day and any series is drawn as bars, the bottom axis is taken off
    // automatic scaling.
    if (SelectDate()->DateFilter() == dfDay) {
        bool anyBars = false;
        for (int number = 0; number <= m_plot->SeriesCount(); ++number)
            anyBars = anyBars || qobject_cast<QCPBars*>(m_plot->GetSeries(number)) != nullptr;
        if (anyBars)
            m_plot->setBottomAxisAutomatic(false);
    }
    m_lMax->setBigText(FCurrentData->GetStringMax());
}

void TFrameObservable::styleSeries(int number, const TSelectYAxis& choice)
{
    // An existing series keeps its type. For a new one, the plot type is set from the entry's
    // choice before the series is requested.
    if (number <= m_plot->SeriesCount())
        return;
    m_plot->setPlotTypeSeries(choice.IsLine ? ptsLineSeries : ptsBarSeries);
    m_plot->GetSeries(number);
}

void TFrameObservable::finishSeries(int number, const QString& title, const TSelectYAxis& choice)
{
    // A series that was never created gets no name or axis.
    QCPAbstractPlottable* series = m_plot->GetSeries(number);
    if (series == nullptr)
        return;
    m_plot->SetSeriesName(number, title);
    QCustomPlot* chart = m_plot->TheGraph();
    series->setValueAxis(choice.IsRight ? chart->yAxis2 : chart->yAxis);
}

int TFrameObservable::drawMeasured(int q, double divisor)
{
    const MemoryTable& table = FCurrentData->cdsOnduleur;
    const std::span<const std::uint32_t> rows = table.rows();
    const ColumnReader dates(table.column(table.fieldIndex(QStringLiteral("Date"))));
    std::vector<ColumnReader> values;
    std::vector<double> divisors;
    for (int k = 0; k < FListField.size(); ++k) {
        const QString& name = FListField[k];
        values.emplace_back(table.column(table.fieldIndex(name)));
        // Quantities that IsNormalisedQuantity accepts are divided by the normalisation divisor;
        // the others are kept as measured.
        divisors.push_back(IsNormalisedQuantity(name) ? divisor : 1.0);
        // Series are styled only when there are rows, as addPoints adds no points otherwise.
        if (!rows.empty())
            styleSeries(q + k, choiceOf(name));
    }
    addPoints(*m_plot, q, rows, dates, m_cbByDay->isChecked(), values, divisors);
    for (int k = 0; k < FListField.size(); ++k)
        finishSeries(q + k, MakeSeriesTitle(FListField[k], true), choiceOf(FListField[k]));
    // Returns the next free series number for the theoretical series.
    return q + static_cast<int>(FListField.size());
}

int TFrameObservable::drawTheoretical(int q, double divisor)
{
    const MemoryTable& table = FCurrentData->cdsOnduleurAnalytic;
    const std::span<const std::uint32_t> rows = table.rows();
    const ColumnReader dates(table.column(table.fieldIndex(QStringLiteral("Date"))));
    QStringList names;
    std::vector<ColumnReader> values;
    std::vector<double> divisors;
    for (int entry = 0; entry < FNbMaxFieldTh; ++entry) {
        if (!m_cbObservable->checked(entry))
            continue;
        const QString name = m_cbObservable->itemText(entry);
        // List entry k reads the column named by FieldDescriptionsTH[k + 1], matching the order in
        // which InitialisePage added them.
        const QString column =
            catalogueText(FieldDescriptionsTH[static_cast<std::size_t>(entry) + 1].FieldName);
        values.emplace_back(table.column(table.fieldIndex(column)));
        divisors.push_back(IsNormalisedQuantity(column) ? divisor : 1.0);
        if (!rows.empty())
            styleSeries(q + static_cast<int>(names.size()), choiceOf(name));
        names.append(name);
    }
    addPoints(*m_plot, q, rows, dates, m_cbByDay->isChecked(), values, divisors);
    for (int k = 0; k < names.size(); ++k)
        finishSeries(q + k, MakeSeriesTitle(names[k], true), choiceOf(names[k]));
    return q + static_cast<int>(names.size());
}

void TFrameObservable::drawTheoreticalDC(int q, double divisor)
{
    // The analytic table is refilled with the irradiance factor before its DC columns are read.
    FCurrentData->FillAnalyticData(m_edIrrFactor->ValFloat());
    const MemoryTable& table = FCurrentData->cdsOnduleurAnalytic;
    const std::span<const std::uint32_t> rows = table.rows();
    const ColumnReader dates(table.column(table.fieldIndex(QStringLiteral("Date"))));
    QStringList names;
    std::vector<ColumnReader> values;
    std::vector<double> divisors;
    for (const QString& name : FListField) {
        if (!name.startsWith(QStringLiteral("DC")))
            continue;
        // A DC field with no theoretical column is skipped and keeps no series number.
        const QString column = TheoreticalDCColumn(name);
        if (column.isEmpty())
            continue;
        values.emplace_back(table.column(table.fieldIndex(column)));
        // The divisor depends on the column, the number of MPP trackers and the normalisation
        // divisor.
        divisors.push_back(TheoreticalDCDivisor(column, FNbMPP, divisor));
        if (!rows.empty())
            styleSeries(q + static_cast<int>(names.size()), choiceOf(name));
        names.append(name);
    }
    addPoints(*m_plot, q, rows, dates, m_cbByDay->isChecked(), values, divisors);
    for (int k = 0; k < names.size(); ++k)
        finishSeries(q + k, MakeSeriesTitle(names[k] + QStringLiteral("-th"), true), choiceOf(names[k]));
}

void TFrameObservable::UpdateAxisTitles()
{
    // Each vertical axis is titled with the units of the quantities drawn on it, and only those.
    QStringList left;
    QStringList right;
    for (int entry = 0; entry < m_cbObservable->count(); ++entry) {
        if (!m_cbObservable->checked(entry))
            continue;
        // Entries without a unit leave the axis titles as they are.
        QString unit = unitOfFieldName(m_cbObservable->itemText(entry));
        if (unit.isEmpty())
            continue;
        // Power and energy units are marked as normalised while the Normalise box is ticked.
        if (m_cbNormelize->isChecked() &&
            (unit.contains(QStringLiteral("Watt")) || unit.contains(QStringLiteral("kWh"))))
            unit += QStringLiteral(" (Normé)");
        // Each unit goes to the side held in m_choices, once per side.
        QStringList& units = m_choices[static_cast<std::size_t>(entry)].IsRight ? right : left;
        if (!units.contains(unit))
            units.append(unit);
    }
    m_plot->setYAxisName(left.join(QStringLiteral(", ")));
    m_plot->setY2AxisName(right.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------------------------------------
// Chart notifications

void TFrameObservable::axisChanged(QCPAbstractPlottable* series)
{
    // Every entry whose text occurs in the series title takes the new side, so a title containing
    // several entry texts updates each of them.
    const bool right = series->valueAxis() == m_plot->TheGraph()->yAxis2;
    for (int entry = 0; entry < m_cbObservable->count(); ++entry) {
        if (series->name().contains(m_cbObservable->itemText(entry)))
            m_choices[static_cast<std::size_t>(entry)].IsRight = right;
    }
    UpdateAxisTitles();
    saveAxisChoices();
}

void TFrameObservable::lineBarChanged(QCPAbstractPlottable* series)
{
    // A series counts as a line when it is a graph, and as a bar otherwise.
    const bool line = qobject_cast<QCPGraph*>(series) != nullptr;
    for (int entry = 0; entry < m_cbObservable->count(); ++entry) {
        if (series->name().contains(m_cbObservable->itemText(entry)))
            m_choices[static_cast<std::size_t>(entry)].IsLine = line;
    }
    saveAxisChoices();
}

void TFrameObservable::autoClearChanged()
{
    // With auto clear or overlapping days the scroll step is -1, otherwise 1.
    m_plot->setXScrollBarStep(m_plot->AutoClear() || m_cbByDay->isChecked() ? -1.0 : 1.0);
}
