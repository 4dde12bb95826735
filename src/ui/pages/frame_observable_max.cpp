/*
 * Draws the chosen columns of each installation's table of daily maxima as one series each, with
 * its mean in the legend, plus optional degradation trend lines. Ticking a quantity, toggling
 * "Tendance" or changing the date or its choice all lead to Redraw, which runs DrawObservables
 * once per dataset through ForEachData. m_choices runs parallel to the entries of m_list and holds
 * each quantity's axis and line/bar choice. Moving a series to another axis or kind on the chart
 * writes back into m_choices by matching series names. Reasons why no year-on-year rate can be
 * given collect in m_lDegradation across datasets.
 */
#include "ui/pages/frame_observable_max.h"

#include "analysis/column_values.h"
#include "analysis/degradation_trend.h"
#include "analysis/observable_rules.h"
#include "analysis/year_on_year_degradation.h"
#include "core/float_text.h"
#include "ui/chart/date_axis_ticker.h"
#include "ui/chart/frame_plot.h"
#include "ui/pages/page_chart.h"
#include "ui/widgets/check_list_combo.h"
#include "ui/widgets/select_date.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

#include <tuple>

TFrameObservableMax::TFrameObservableMax(QWidget* parent) : TFrameCustomAnalyse(parent)
{
    setObjectName(QStringLiteral("FrameObservableMax"));
    pAction()->addWidget(new QLabel(QStringLiteral("Observable :"), this));
    m_list = new TCheckListCombo(this);
    m_list->setObjectName(QStringLiteral("JvCheckedComboBox"));
    pAction()->addWidget(m_list);
    m_cbTendance = new QCheckBox(QStringLiteral("Tendance"), this);
    m_cbTendance->setObjectName(QStringLiteral("cbTendance"));
    m_cbTendance->setToolTip(
        QStringLiteral("Tendance annuelle des jours clairs : puissance maximale ramenée à "
                       "1000 W/m² et 25 °C, et ratio de performance, en %/an ; et dégradation d'une "
                       "année sur l'autre, avec son intervalle à 68 %"));
    pAction()->addWidget(m_cbTendance);
    m_lDegradation = new QLabel(this);
    m_lDegradation->setObjectName(QStringLiteral("lDegradation"));
    m_lDegradation->setVisible(false);
    pAction()->addWidget(m_lDegradation);
    pAction()->addStretch(1);

    m_plot = new TFramePlot(this);
    m_plot->setObjectName(QStringLiteral("FramePlotObsMax"));
    m_plot->setAutoClear(true);
    m_plot->setXAxisName(QStringLiteral("Date - Heure"));
    m_plot->setYAxisName(QStringLiteral("Watt, Volt, Ampère, °C"));
    m_plot->setY2AxisName(QStringLiteral("%, Watt/m²"));
    // The x values are the table's "Date" column, so the ticker shows dates rather than raw
    // numbers.
    m_plot->TheGraph()->xAxis->setTicker(QSharedPointer<TDateAxisTicker>::create());
    PlaceLegendAtBottom(*m_plot);
    body()->addWidget(m_plot, 1);

    connect(m_list, &TCheckListCombo::changed, this, &TFrameObservableMax::Redraw);
    connect(m_cbTendance, &QCheckBox::toggled, this, &TFrameObservableMax::Redraw);
    // Changes made on the chart itself are fed back into m_choices, so the next redraw keeps them.
    connect(m_plot, &TFramePlot::OnAxisChange, this, &TFrameObservableMax::axisChanged);
    connect(m_plot, &TFramePlot::OnLineBarreChange, this, &TFrameObservableMax::lineBarChanged);
}

TSelectYAxisList TFrameObservableMax::entries() const
{
    TSelectYAxisList list;
    // m_choices must hold exactly one choice per list entry; InitialisePage and RestoreChoices
    // keep the two in step.
    for (int index = 0; index < m_list->count(); ++index)
        list.emplace_back(m_list->itemText(index), m_choices[static_cast<std::size_t>(index)]);
    return list;
}

const TSelectYAxis& TFrameObservableMax::choiceOf(const QString& name) const
{
    // Names absent from the list get a default choice instead of an index error.
    static const TSelectYAxis none;
    const int index = m_list->indexOf(name);
    return index >= 0 ? m_choices[static_cast<std::size_t>(index)] : none;
}

bool TFrameObservableMax::anyChecked() const
{
    for (int index = 0; index < m_list->count(); ++index) {
        if (m_list->checked(index))
            return true;
    }
    return false;
}

void TFrameObservableMax::InitialisePage(int aIDData)
{
    TFrameCustomAnalyse::InitialisePage(aIDData);
    const TdtmData* dataset = dataAt(aIDData);
    if (dataset == nullptr)
        return;
    // Blocks the list's changed signal so that adding items does not start a Redraw for each one.
    const QSignalBlocker blocker(m_list);
    // The list is rebuilt only when the first dataset arrives; each later dataset adds only names
    // not yet listed, so the list is the union of all tables' columns, and a name's choice comes
    // from the first dataset that has it.
    if (DataList()->size() == 1) {
        m_list->clear();
        m_choices.clear();
    }
    const MemoryTable& table = dataset->cdsOnduleurMax;
    // Columns 0 and 1 of the table are never offered.
    for (int field = 2; field < table.fieldCount(); ++field) {
        const QString name = table.structure()[static_cast<std::size_t>(field)].name;
        if (m_list->indexOf(name) >= 0)
            continue;
        m_list->addItem(name);
        m_choices.push_back(TSelectYAxis{dataset->GetAxis(name), dataset->GetSeriesStyle(name)});
    }
    SelectDate()->setDateFilter(dfMonth);
}

void TFrameObservableMax::ClearPage()
{
    m_plot->ClearSeries(true);
}

void TFrameObservableMax::DoDateChange()
{
    Redraw();
}

void TFrameObservableMax::RememberChoices()
{
    m_keptChoices.remember(*m_list, m_choices);
}

void TFrameObservableMax::RestoreChoices()
{
    m_keptChoices.restore(*m_list, m_choices);
}

void TFrameObservableMax::DoDateChoiceChange()
{
    Redraw();
}

void TFrameObservableMax::Redraw()
{
    // Cleared up front because drawYearOnYear appends one line per installation during this pass.
    m_lDegradation->clear();
    m_lDegradation->hide();
    // With no dataset, or nothing ticked and no trend asked for, the chart is emptied and nothing
    // is drawn.
    if (DataList() == nullptr || DataList()->empty() || (!anyChecked() && !m_cbTendance->isChecked())) {
        m_plot->ClearSeries(true);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A first installation without rows in the period must not leave the former drawing.
    m_plot->AutoClearSeries(false);
    ForEachData(false, true, [this](bool aCompare) {
        FCompare = aCompare;
        FListField.clear();
        // Only ticked quantities that this installation's table actually has are drawn, in list
        // order.
        for (int entry = 0; entry < m_list->count(); ++entry) {
            const QString name = m_list->itemText(entry);
            if (m_list->checked(entry) && FCurrentData->cdsOnduleurMax.fieldIndex(name) >= 0)
                FListField.append(name);
        }
        DrawObservables();
    });
    m_plot->UpdateChart();
    // The label shows only if some installation gave a reason.
    m_lDegradation->setVisible(!m_lDegradation->text().isEmpty());
    QApplication::restoreOverrideCursor();
}

void TFrameObservableMax::DrawObservables()
{
    const MemoryTable& table = FCurrentData->cdsOnduleurMax;
    if (!table.active() || (FListField.isEmpty() && !m_cbTendance->isChecked()))
        return;
    // This installation's series start one past the number AutoClearSeries returns, so compared
    // installations take the numbers after the previous one's.
    const int first = m_plot->AutoClearSeries(FCompare) + 1;
    const std::span<const std::uint32_t> rows = table.rows();
    const ColumnValues dates(table, QStringLiteral("Date"));
    std::vector<ColumnValues> values;
    for (const QString& name : FListField)
        values.emplace_back(table, name);
    if (!rows.empty()) {
        // The kind is set just before GetSeries for each number, following the line/bar choice of
        // its quantity; with no rows no series is requested.
        for (int k = 0; k < FListField.size(); ++k) {
            m_plot->setPlotTypeSeries(choiceOf(FListField[k]).IsLine ? ptsLineSeries : ptsBarSeries);
            m_plot->GetSeries(first + k);
        }
    }
    // Running totals per quantity, used for the mean in each legend title.
    std::vector<double> sums(values.size(), 0.0);
    QVector<double> x;
    for (const std::uint32_t row : rows)
        x.append(dates[row]);
    for (std::size_t k = 0; k < values.size() && !rows.empty(); ++k) {
        QVector<double> y;
        y.reserve(x.size());
        for (const std::uint32_t row : rows) {
            sums[k] += values[k][row];
            y.append(values[k][row]);
        }
        m_plot->AddPoints(first + static_cast<int>(k), x, y);
    }
    QCustomPlot* chart = m_plot->TheGraph();
    for (int k = 0; k < FListField.size(); ++k) {
        // Example: rows holding 10, 20 and 30 give a sum of 60 over 3 rows, so the title reads
        // "(Moy = 20.00)"; an empty period gives 0.
        const double mean =
            rows.empty() ? 0.0 : sums[static_cast<std::size_t>(k)] / static_cast<double>(rows.size());
        const QString title =
            QStringLiteral("%1 (Moy = %2)").arg(FListField[k], formatFloat(mean, ffFixed, 15, 2));
        m_plot->SetSeriesName(first + k, MakeSeriesTitle(title, true));
        if (QCPAbstractPlottable* series = m_plot->GetSeries(first + k))
            series->setValueAxis(choiceOf(FListField[k]).IsRight ? chart->yAxis2 : chart->yAxis);
    }
    // Trend series follow the quantity series: with first = 1 and two quantities, the trends start
    // at series 3.
    if (m_cbTendance->isChecked())
        drawTrend(first + static_cast<int>(FListField.size()));
    UpdateAxisTitles();
}

void TFrameObservableMax::drawTrend(int first)
{
    const MemoryTable& table = FCurrentData->cdsOnduleurMax;
    const ColumnValues dates(table, QStringLiteral("Date"));
    // The days of the period are taken before the filter is widened, so the trend lines are
    // plotted only over the chosen period.
    std::vector<TDateTime> days;
    for (const std::uint32_t row : table.rows())
        days.push_back(dates[row]);
    // The trend is fitted over the whole record, then the page's own date filter is put back;
    // drawing after this point relies on that restored filter.
    FCurrentData->SetFilterDate(dfAll, 0.0, false);
    const DegradationTrend trend = ComputeDegradationTrend(
        table, AcPowerField(FCurrentData->Installation().NbPhase()), FCurrentData->PuissanceInst());
    FCurrentData->SetFilterDate(SelectDate()->DateFilter(), SelectDate()->Date(), false);
    m_plot->setPlotTypeSeries(ptsLineSeries);
    int series = first;
    for (const auto& [line, name, right] :
         {std::tuple{&trend.power, QStringLiteral("Tendance P Max 25"), false},
          std::tuple{&trend.ratio, QStringLiteral("Tendance PR"), true}}) {
        // A trend that could not be computed is skipped and uses no series number, so the next
        // line takes its number.
        if (!line->valid)
            continue;
        for (const TDateTime day : days)
            m_plot->AddPoint(series, day, line->valueAt(day));
        const QString title =
            QStringLiteral("%1 : %2 %/an").arg(name, formatFloat(line->percentPerYear, ffFixed, 15, 2));
        m_plot->SetSeriesName(series, MakeSeriesTitle(title, true));
        if (right)
            m_plot->GetSeries(series)->setValueAxis(m_plot->TheGraph()->yAxis2);
        ++series;
    }
    drawYearOnYear(series, days);
}

void TFrameObservableMax::drawYearOnYear(int series, const std::vector<TDateTime>& days)
{
    const YearOnYearDegradation result = ComputeYearOnYearDegradation(*FCurrentData);
    if (!result.valid) {
        // With several datasets each reason is prefixed by the installation name, so the stacked
        // lines can be told apart.
        const QString reason = DataList()->size() > 1
                                   ? QStringLiteral("%1 : %2").arg(FCurrentData->InstallName(), result.reason)
                                   : result.reason;
        m_lDegradation->setText(m_lDegradation->text().isEmpty() ? reason
                                                                 : m_lDegradation->text() + u'\n' + reason);
        return;
    }
    for (const TDateTime day : days)
        m_plot->AddPoint(series, day, result.indexAt(toQDateTime(day).date()) * 100.0);
    const QString title =
        QStringLiteral("Tendance année sur année : %1 %/an (IC 68 % : %2 à %3 ; %4 paires)")
            .arg(formatFloat(result.rate, ffFixed, 15, 2), formatFloat(result.low, ffFixed, 15, 2),
                 formatFloat(result.high, ffFixed, 15, 2), QString::number(result.pairs));
    m_plot->SetSeriesName(series, MakeSeriesTitle(title, true));
    m_plot->GetSeries(series)->setValueAxis(m_plot->TheGraph()->yAxis2);
}

void TFrameObservableMax::UpdateAxisTitles()
{
    QStringList left;
    QStringList right;
    for (const QString& name : FListField)
        (choiceOf(name).IsRight ? right : left).append(name);
    QString rightTitle = JoinUnits(right);
    // Trend lines add power on the left and % on the right; "%" is appended only if the right
    // title lacks it, becoming "%" alone when the title is empty or ", %" otherwise.
    if (m_cbTendance->isChecked()) {
        left.append(QStringLiteral("AC Puissance"));
        if (!rightTitle.contains(u'%'))
            rightTitle += rightTitle.isEmpty() ? QStringLiteral("%") : QStringLiteral(", %");
    }
    m_plot->setYAxisName(JoinUnits(left));
    m_plot->setY2AxisName(rightTitle);
}

void TFrameObservableMax::axisChanged(QCPAbstractPlottable* series)
{
    // Every entry whose text occurs in the series title is updated, since titles carry the name
    // plus its mean; only m_choices changes here.
    const bool right = series->valueAxis() == m_plot->TheGraph()->yAxis2;
    for (int entry = 0; entry < m_list->count(); ++entry) {
        if (series->name().contains(m_list->itemText(entry)))
            m_choices[static_cast<std::size_t>(entry)].IsRight = right;
    }
    UpdateAxisTitles();
}

void TFrameObservableMax::lineBarChanged(QCPAbstractPlottable* series)
{
    // A graph counts as a line; any other plottable is taken as a bar.
    const bool line = qobject_cast<QCPGraph*>(series) != nullptr;
    for (int entry = 0; entry < m_list->count(); ++entry) {
        if (series->name().contains(m_list->itemText(entry)))
            m_choices[static_cast<std::size_t>(entry)].IsLine = line;
    }
}
