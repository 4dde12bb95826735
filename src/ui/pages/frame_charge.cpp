/*
 * Builds the load page: a precision list and a cumul box in the action bar, and a chart whose
 * bottom axis is the load class and whose left axis is energy. Changing either control redraws the
 * chart. Each draw asks the current dataset to recompute its table of energy per load class at the
 * chosen class width. It then plots one bar per class, labelled with the row's ChargeTranche text,
 * and puts the total in the series name. With Cumul checked, the cumulative energy is added as a
 * line on the right axis.
 */
#include "ui/pages/frame_charge.h"

#include "analysis/column_values.h"
#include "analysis/installation_dataset.h"
#include "core/float_text.h"
#include "ui/chart/frame_plot.h"
#include "ui/chart/plot_marks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

int ChargePrecisionOfText(const QString& aText)
{
    // The last character is dropped whatever it is. So " 7 %" trims to "7" and gives 7, while "7"
    // reads as empty and gives 0, as does an empty text.
    bool ok = false;
    const int width = aText.left(aText.size() - 1).trimmed().toInt(&ok);
    return ok ? width : 0;
}

TFrameCharge::TFrameCharge(QWidget* parent) : TFrameAcPowerPage(QStringLiteral("FramePlotCharge"), parent)
{
    setObjectName(QStringLiteral("FrameCharge"));
    pAction()->addWidget(new QLabel(QStringLiteral("Précision :"), this));
    m_cbPrecision = new QComboBox(this);
    m_cbPrecision->setObjectName(QStringLiteral("cbPrecision"));
    // Editable, so any width can be typed besides the listed ones.
    m_cbPrecision->setEditable(true);
    m_cbPrecision->addItems(
        {QStringLiteral("1%"), QStringLiteral("2%"), QStringLiteral("5%"), QStringLiteral("10%")});
    // Index 2 is "5%", the width used until the user picks another.
    m_cbPrecision->setCurrentIndex(2);
    pAction()->addWidget(m_cbPrecision);
    m_cbCumul = new QCheckBox(QStringLiteral("Cumul"), this);
    m_cbCumul->setObjectName(QStringLiteral("cbCumul"));
    m_cbCumul->setToolTip(QStringLiteral("Affiche également les cumuls"));
    pAction()->addWidget(m_cbCumul);
    pAction()->addStretch(1);

    plot()->setXAxisName(QStringLiteral("Pac/Pinst (%)"));
    plot()->setYAxisName(QStringLiteral("Energie kWh"));
    plot()->setY2AxisName(QStringLiteral("Energie cumulée %"));

    // currentTextChanged fires on each keystroke in the editable list, so typing "10%" redraws at
    // 1 and then at 10.
    connect(m_cbPrecision, &QComboBox::currentTextChanged, this, &TFrameCharge::Redraw);
    connect(m_cbCumul, &QCheckBox::toggled, this, &TFrameCharge::Redraw);
}

void TFrameCharge::DrawData(bool aCompare)
{
    TFramePlot& chart = *plot();
    // The bar series is numbered one past what AutoClearSeries returns; the cumul line, when
    // drawn, takes the next number.
    const int series = chart.AutoClearSeries(aCompare) + 1;
    chart.setPlotTypeSeries(ptsBarSeries);
    // The table is recomputed at every draw, so a new width takes effect on the next redraw.
    FCurrentData->ComputeEnergyCharge(ChargePrecisionOfText(m_cbPrecision->currentText()));
    const TMyClientDataSet& table = FCurrentData->cdsEnergyCharge;
    // With no classes, the page shows nothing for this dataset and keeps its previous title.
    if (table.rows().empty())
        return;
    const ColumnValues classes(table, QStringLiteral("Charge"));
    const ColumnValues energies(table, QStringLiteral("Energie"));
    const ColumnValues cumul(table, QStringLiteral("Energie Cumul"));
    const TableColumn& labels = table.column(table.fieldIndex(QStringLiteral("ChargeTranche")));
    double total = 0.0; // [kWh]
    for (const std::uint32_t row : table.rows()) {
        chart.AddPoint(series, classes[row], energies[row], labels.value(row).toString());
        // The total is summed over every class row; it is formatted with 2 decimals in the series
        // name.
        total += energies[row];
    }
    chart.SetSeriesName(
        series,
        MakeSeriesTitle(QStringLiteral("E tot = %1kWh").arg(formatFloat(total, ffFixed, 15, 2)), true));
    chart.SetMultiBarSeries(mbSide);
    SetSeriesMarks(*chart.GetSeries(series), smPercent);
    QString title = QStringLiteral(
        "Energie produite par tranche de charge sur l'onduleur\n(Rapport puissance produite / puissance "
        "installée)");
    if (m_cbCumul->isChecked()) {
        // The plot type is switched to lines before the cumul points are added, so series + 1
        // becomes a line beside the bars.
        chart.setPlotTypeSeries(ptsLineSeries);
        for (const std::uint32_t row : table.rows())
            chart.AddPoint(series + 1, classes[row], cumul[row]);
        chart.SetSeriesName(series + 1, MakeSeriesTitle(QStringLiteral("Cumul"), true));
        // Only a line series can be moved to the right axis, which is named for the cumulated
        // percentage; otherwise it stays on the left axis.
        if (auto* line = qobject_cast<QCPGraph*>(chart.GetSeries(series + 1))) {
            line->setValueAxis(chart.TheGraph()->yAxis2);
            line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangle, 6));
        }
        title += QStringLiteral(" et Cumul");
    }
    chart.setPlotTitle({title});
}
