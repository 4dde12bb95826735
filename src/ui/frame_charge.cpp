#include "ui/frame_charge.h"

#include "analysis/column_values.h"
#include "analysis/installation_dataset.h"
#include "core/float_text.h"
#include "ui/frame_plot.h"
#include "ui/page_chart.h"
#include "ui/select_date.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

int ChargePrecisionOfText(const QString& aText)
{
    bool ok = false;
    const int width = aText.left(aText.size() - 1).trimmed().toInt(&ok);
    return ok ? width : 0;
}

TFrameCharge::TFrameCharge(QWidget* parent) : TFrameCustomAnalyse(parent)
{
    setObjectName(QStringLiteral("FrameCharge"));
    pAction()->addWidget(new QLabel(QStringLiteral("Précision :"), this));
    m_cbPrecision = new QComboBox(this);
    m_cbPrecision->setObjectName(QStringLiteral("cbPrecision"));
    m_cbPrecision->setEditable(true);
    m_cbPrecision->addItems(
        {QStringLiteral("1%"), QStringLiteral("2%"), QStringLiteral("5%"), QStringLiteral("10%")});
    m_cbPrecision->setCurrentIndex(2);
    pAction()->addWidget(m_cbPrecision);
    m_cbCumul = new QCheckBox(QStringLiteral("Cumul"), this);
    m_cbCumul->setObjectName(QStringLiteral("cbCumul"));
    m_cbCumul->setToolTip(QStringLiteral("Affiche également les cumuls"));
    pAction()->addWidget(m_cbCumul);
    pAction()->addStretch(1);

    m_plot = new TFramePlot(this);
    m_plot->setObjectName(QStringLiteral("FramePlotCharge"));
    m_plot->setAutoClear(true);
    m_plot->setXAxisName(QStringLiteral("Pac/Pinst (%)"));
    m_plot->setYAxisName(QStringLiteral("Energie kWh"));
    m_plot->setY2AxisName(QStringLiteral("Energie cumulée %"));
    PlaceLegendAtBottom(*m_plot);
    body()->addWidget(m_plot, 1);

    connect(m_cbPrecision, &QComboBox::currentTextChanged, this, &TFrameCharge::Redraw);
    connect(m_cbCumul, &QCheckBox::clicked, this, &TFrameCharge::Redraw);
}

void TFrameCharge::InitialisePage(int aIDData)
{
    TFrameCustomAnalyse::InitialisePage(aIDData);
    const TdtmData* dataset = dataAt(aIDData);
    auto* tabs =
        parentWidget() != nullptr ? qobject_cast<QTabWidget*>(parentWidget()->parentWidget()) : nullptr;
    if (dataset == nullptr || tabs == nullptr)
        return;
    const int tab = tabs->indexOf(this);
    tabs->setTabVisible(tab, tabs->isTabVisible(tab) && dataset->HasACPuissanceField());
}

void TFrameCharge::ClearPage()
{
    m_plot->ClearSeries(true);
}

void TFrameCharge::DoDateChange()
{
    Redraw();
}

void TFrameCharge::DoDateChoiceChange()
{
    Redraw();
}

void TFrameCharge::DoActiveChange(bool aActive)
{
    if (aActive && FFirst) {
        FFirst = false;
        Redraw();
    }
}

void TFrameCharge::Redraw()
{
    if (DataList() == nullptr || DataList()->empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_plot->AutoClearSeries(false);
    for (std::size_t index = 0; index < DataList()->size(); ++index) {
        FCompare = index > 0;
        FCurrentData = (*DataList())[index].get();
        if (!FCurrentData->SetFilterDate(SelectDate()->DateFilter(), SelectDate()->Date(), true))
            continue;
        try {
            DrawCharge();
        }
        catch (const std::exception& error) {
            qWarning("Charge : %s", error.what());
        }
    }
    m_plot->UpdateChart();
    QApplication::restoreOverrideCursor();
}

void TFrameCharge::DrawCharge()
{
    const int series = m_plot->AutoClearSeries(FCompare) + 1;
    m_plot->setPlotTypeSeries(ptsBarSeries);
    FCurrentData->ComputeEnergyCharge(ChargePrecisionOfText(m_cbPrecision->currentText()));
    const TMyClientDataSet& table = FCurrentData->cdsEnergyCharge;
    if (table.rows().empty())
        return;
    const ColumnValues classes(table, QStringLiteral("Charge"));
    const ColumnValues energies(table, QStringLiteral("Energie"));
    const ColumnValues cumul(table, QStringLiteral("Energie Cumul"));
    const TableColumn& labels = table.column(table.fieldIndex(QStringLiteral("ChargeTranche")));
    double total = 0.0; // [kWh]
    for (const std::uint32_t row : table.rows()) {
        m_plot->AddPoint(series, classes[row], energies[row], labels.value(row).toString());
        total += energies[row];
    }
    m_plot->SetSeriesName(
        series,
        MakeSeriesTitle(QStringLiteral("E tot = %1kWh").arg(formatFloat(total, ffFixed, 15, 2)), true));
    m_plot->SetMultiBarSeries(mbSide);
    QString title = QStringLiteral(
        "Energie produite par tranche de charge sur l'onduleur\n(Rapport puissance produite / puissance "
        "installée)");
    if (m_cbCumul->isChecked()) {
        m_plot->setPlotTypeSeries(ptsLineSeries);
        for (const std::uint32_t row : table.rows())
            m_plot->AddPoint(series + 1, classes[row], cumul[row]);
        m_plot->SetSeriesName(series + 1, MakeSeriesTitle(QStringLiteral("Cumul"), true));
        if (auto* line = qobject_cast<QCPGraph*>(m_plot->GetSeries(series + 1))) {
            line->setValueAxis(m_plot->TheGraph()->yAxis2);
            line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangle, 6));
        }
        title += QStringLiteral(" et Cumul");
    }
    m_plot->setPlotTitle({title});
}
