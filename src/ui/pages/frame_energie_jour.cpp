/*
 * Draws, for each dataset, the energy per hour of the day over the chosen period.
 * ComputeEnergyByDay refills cdsEnergy, and its "Energie Cumul" column becomes arrow-styled bars
 * with percent marks. When Cumul is ticked, its "Energie Pourcent" column becomes a triangle line
 * on the right axis. The title is set once, after all datasets.
 */
#include "ui/pages/frame_energie_jour.h"

#include "analysis/installation_dataset.h"
#include "ui/chart/date_axis_ticker.h"
#include "ui/chart/frame_plot.h"
#include "ui/chart/plot_bar_style.h"
#include "ui/chart/plot_marks.h"
#include "ui/widgets/select_date.h"

#include <QCheckBox>
#include <QHBoxLayout>

TFrameEnergieJour::TFrameEnergieJour(QWidget* parent)
    : TFramePeriodChart(QStringLiteral("FramePlotEnergieJour"), parent),
      m_cbCumul(new QCheckBox(QStringLiteral("Cumul"), this))
{
    m_cbCumul->setObjectName(QStringLiteral("cbCumul"));
    m_cbCumul->setToolTip(QStringLiteral("Affiche également les cumuls"));
    pAction()->addWidget(m_cbCumul);
    pAction()->addStretch(1);
    plot()->setXAxisName(QStringLiteral("Heure"));
    plot()->setYAxisName(QStringLiteral("Energie kWh"));
    plot()->setY2AxisName(QStringLiteral("Energie cumulée %"));
    // The hours on the x axis are read through the date ticker, not as plain numbers.
    plot()->TheGraph()->xAxis->setTicker(QSharedPointer<TDateAxisTicker>::create());
    keepChoice(m_cbCumul);
    // Unlike the irradiance page, the box calls Redraw directly, without checking that the page is
    // active.
    connect(m_cbCumul, &QCheckBox::clicked, this, &TFrameEnergieJour::Redraw);
}

void TFrameEnergieJour::DrawPage()
{
    ForEachData(true, false, [&](bool aCompare) {
        FCompare = aCompare;
        const int s = plot()->AutoClearSeries(FCompare) + 1;
        plot()->setPlotTypeSeries(ptsBarSeries);
        FCurrentData->ComputeEnergyByDay();
        // Both the bar heights and the total in the series title come from this column. For
        // example, values of 1.5 and 2.5 kWh give a title total of 4 kWh.
        const std::vector<ChartPoint> energy =
            TablePoints(FCurrentData->cdsEnergy, QStringLiteral("Energie Cumul"));
        if (energy.empty())
            return;
        addPoints(s, energy);
        plot()->SetMultiBarSeries(mbSide);
        // This depends on series s having been created as bars, which the ptsBarSeries type set
        // above provides.
        auto& bars = *qobject_cast<QCPBars*>(plot()->GetSeries(s));
        SetArrowBars(bars);
        SetSeriesMarks(bars, smPercent);
        plot()->SetSeriesName(
            s, MakeSeriesTitle(QStringLiteral("E tot = %1kWh").arg(KWhText(SumOfValues(energy))), true));
        if (!m_cbCumul->isChecked())
            return;
        // The cumul line takes series s + 1, and the type goes back to bars afterwards for the
        // next dataset.
        plot()->setPlotTypeSeries(ptsLineSeries);
        addPoints(s + 1, TablePoints(FCurrentData->cdsEnergy, QStringLiteral("Energie Pourcent")));
        toRightAxis(s + 1);
        if (auto* graph = qobject_cast<QCPGraph*>(plot()->GetSeries(s + 1)))
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangle, 7));
        plot()->SetSeriesName(s + 1, MakeSeriesTitle(QStringLiteral("Cumul"), true));
        plot()->setPlotTypeSeries(ptsBarSeries);
    });
    setChartTitle(m_cbCumul->isChecked() ? QStringLiteral("Répartition énergie par jour et Cumul")
                                         : QStringLiteral("Répartition énergie par jour"));
}
