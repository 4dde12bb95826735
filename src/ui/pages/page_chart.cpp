/*
 * Moves the chart legend out of the axis-rect inset into a new bottom row of the plot layout.
 */
#include "ui/pages/page_chart.h"

#include "ui/chart/frame_plot.h"

void PlaceLegendAtBottom(TFramePlot& plot)
{
    QCustomPlot* chart = plot.TheGraph();
    chart->legend->setVisible(true);
    chart->axisRect()->insetLayout()->take(chart->legend);
    auto* legendLayout = new QCPLayoutGrid;
    chart->plotLayout()->addElement(chart->plotLayout()->rowCount(), 0, legendLayout);
    // A near-zero stretch keeps the legend row at its minimum height and leaves the rest to the
    // axis rect.
    chart->plotLayout()->setRowStretchFactor(chart->plotLayout()->rowCount() - 1, 0.001);
    legendLayout->setMargins(QMargins(5, 0, 5, 5));
    legendLayout->addElement(0, 0, chart->legend);
    chart->legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
}
