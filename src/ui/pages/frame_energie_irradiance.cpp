/*
 * Builds the energy-versus-irradiance page. The constructor adds the DC-current and cumul boxes to
 * the action bar. InitialisePage reads the inverter table's columns to decide whether the
 * DC-current box is forced, hidden or left free. DrawPage draws one bar series per dataset, with
 * an optional cumulative line on the right axis. Clicking either box redraws the chart, but only
 * while the page is active.
 */
#include "ui/pages/frame_energie_irradiance.h"

#include "analysis/installation_dataset.h"
#include "ui/chart/frame_plot.h"
#include "ui/chart/plot_marks.h"
#include "ui/widgets/select_date.h"

#include <QCheckBox>
#include <QHBoxLayout>

TFrameEnergieIrradiance::TFrameEnergieIrradiance(QWidget* parent)
    : TFramePeriodChart(QStringLiteral("FramePlotEnergy"), parent),
      m_cbUseDCCurrent(new QCheckBox(QStringLiteral("Courant DC"), this)),
      m_cbCumul(new QCheckBox(QStringLiteral("Cumul"), this))
{
    m_cbUseDCCurrent->setObjectName(QStringLiteral("cbUseDCCurrent"));
    m_cbUseDCCurrent->setToolTip(
        QStringLiteral("Quand les données en irradiation ne sont pas disponible, on peut "
                       "utiliser à la place le courant DC"));
    m_cbCumul->setObjectName(QStringLiteral("cbCumul"));
    m_cbCumul->setToolTip(QStringLiteral("Affiche également les cumuls"));
    pAction()->addWidget(m_cbUseDCCurrent);
    pAction()->addWidget(m_cbCumul);
    pAction()->addStretch(1);
    plot()->setXAxisName(QStringLiteral("Jour"));
    plot()->setYAxisName(QStringLiteral("Energie kWh"));
    plot()->setY2AxisName(QStringLiteral("Energie cumulée %"));
    // Both boxes keep their state through keepChoice and redraw through ActionRedraw, which checks
    // that the page is active.
    for (QCheckBox* box : {m_cbUseDCCurrent, m_cbCumul}) {
        keepChoice(box);
        connect(box, &QCheckBox::clicked, this, &TFrameEnergieIrradiance::ActionRedraw);
    }
}

void TFrameEnergieIrradiance::InitialisePage(int aIDData)
{
    TFramePeriodChart::InitialisePage(aIDData);
    const TdtmData* dataset = dataAt(aIDData);
    if (dataset == nullptr)
        return;
    const MemoryTable& table = dataset->cdsOnduleur;
    // Only field indexes from 2 upward count, so the first two fields of the inverter table never
    // make a quantity present.
    const auto hasColumn = [&table](const QString& name) { return table.fieldIndex(name) >= 2; };
    const bool irradiance = hasColumn(QStringLiteral("Irradiance"));
    const bool dcCurrent = hasColumn(QStringLiteral("DC Courant"));
    // With no irradiance but a DC current, DC current is forced on and locked. With neither, the
    // box and the page's tab are hidden. With irradiance but no DC current, the box is hidden and
    // irradiance is used. With both, the user chooses.
    if (!irradiance && dcCurrent) {
        m_cbUseDCCurrent->setChecked(true);
        m_cbUseDCCurrent->setEnabled(false);
    }
    else if (!irradiance) {
        m_cbUseDCCurrent->setChecked(false);
        m_cbUseDCCurrent->setVisible(false);
        setTabShown(false);
    }
    else if (!dcCurrent) {
        m_cbUseDCCurrent->setChecked(false);
        m_cbUseDCCurrent->setVisible(false);
    }
}

void TFrameEnergieIrradiance::ActionRedraw()
{
    // A click while the page is inactive only changes the box; the next draw reads it.
    if (IsActive())
        Redraw();
}

void TFrameEnergieIrradiance::DrawPage()
{
    // Read once, so every dataset drawn in this pass uses the same source and axis name.
    const bool dcCurrent = m_cbUseDCCurrent->isChecked();
    const QString axis = dcCurrent ? QStringLiteral("Courant DC") : QStringLiteral("Irradiance");
    const QString shortName = dcCurrent ? QStringLiteral("Idc") : QStringLiteral("Irr");
    ForEachData(true, false, [&](bool aCompare) {
        FCompare = aCompare;
        // s is the first series after the ones kept by AutoClearSeries, so the bars take s and the
        // cumul line takes s + 1.
        const int s = plot()->AutoClearSeries(FCompare) + 1;
        plot()->setPlotTypeSeries(ptsBarSeries);
        plot()->setXAxisName(axis);
        // Recomputes the energy table from the chosen source before it is read, so a change of the
        // box takes effect here.
        FCurrentData->ComputeEnergyIrradiation(dcCurrent);
        const MemoryTable& table = FCurrentData->cdsEnergyIrradiation;
        const std::vector<ChartPoint> energy =
            TablePoints(table, QStringLiteral("Energie"), true, QStringLiteral("Irradiance"));
        // A dataset without energy points adds no series and also skips its cumul line.
        if (energy.empty())
            return;
        addPoints(s, energy);
        plot()->SetMultiBarSeries(mbSide);
        // Each bar's marks give its share of the series total.
        SetSeriesMarks(*plot()->GetSeries(s), smPercentTotal);
        plot()->SetSeriesName(s, MakeSeriesTitle(QStringLiteral("E=f(%1)").arg(shortName), true));
        if (!m_cbCumul->isChecked())
            return;
        plot()->setPlotTypeSeries(ptsLineSeries);
        addPoints(s + 1, TablePoints(table, QStringLiteral("Energie Cumul"), true));
        toRightAxis(s + 1);
        if (auto* graph = qobject_cast<QCPGraph*>(plot()->GetSeries(s + 1)))
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangle, 7));
        plot()->SetSeriesName(s + 1, MakeSeriesTitle(QStringLiteral("Cumul"), true));
        // Switching back to bars lets the next dataset's series start as bars.
        plot()->setPlotTypeSeries(ptsBarSeries);
    });
    setChartTitle(QStringLiteral("Energie fonction de %1").arg(axis) +
                  (m_cbCumul->isChecked() ? QStringLiteral(" et Cumul") : QString()));
}
