#include "ui/frame_fonctionnement.h"

#include "analysis/column_values.h"
#include "analysis/installation_dataset.h"
#include "core/float_text.h"
#include "ui/date_axis_ticker.h"
#include "ui/frame_plot.h"
#include "ui/math_edit.h"
#include "ui/page_chart.h"
#include "ui/select_date.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

TFrameFonctionnement::TFrameFonctionnement(QWidget* parent) : TFrameCustomAnalyse(parent)
{
    setObjectName(QStringLiteral("FrameFonctionnement"));
    pAction()->addWidget(new QLabel(QStringLiteral("Tranche :"), this));
    m_edTranche = new TMathEdit(this);
    m_edTranche->setObjectName(QStringLiteral("edTranche"));
    m_edTranche->setEditType(etInteger);
    m_edTranche->setValInt(200);
    m_edTranche->setFixedWidth(60);
    pAction()->addWidget(m_edTranche);
    pAction()->addWidget(new QLabel(QStringLiteral("W"), this));
    m_bActualise = new QPushButton(QStringLiteral("Actualise"), this);
    m_bActualise->setObjectName(QStringLiteral("bActualise"));
    pAction()->addWidget(m_bActualise);
    m_cbNominal = new QCheckBox(QStringLiteral("En pourcent du nominal"), this);
    m_cbNominal->setObjectName(QStringLiteral("cbNominal"));
    m_cbNominal->setToolTip(
        QStringLiteral("Ecrit la puissance en pourcentage de la puissance nominale de l'onduleur"));
    pAction()->addWidget(m_cbNominal);
    m_cbEuro = new QCheckBox(QStringLiteral("Euro"), this);
    m_cbEuro->setObjectName(QStringLiteral("cbEuro"));
    m_cbEuro->setToolTip(QStringLiteral("Utilise le découpage en tranche de puissance Européen"));
    pAction()->addWidget(m_cbEuro);
    pAction()->addStretch(1);

    m_plot = new TFramePlot(this);
    m_plot->setObjectName(QStringLiteral("FramePlotProd"));
    m_plot->setAutoClear(true);
    m_plot->setXAxisName(QStringLiteral("Puissance (W)"));
    m_plot->setYAxisName(QStringLiteral("Durée fonctionnement (h)"));
    m_plot->setY2AxisName(QStringLiteral("Energie (kWh)"));
    PlaceLegendAtBottom(*m_plot);
    body()->addWidget(m_plot, 1);

    connect(m_bActualise, &QPushButton::clicked, this, &TFrameFonctionnement::cbPrecisionChange);
    connect(m_cbNominal, &QCheckBox::clicked, this, &TFrameFonctionnement::cbPrecisionChange);
    connect(m_cbEuro, &QCheckBox::clicked, this, &TFrameFonctionnement::cbPrecisionChange);
}

void TFrameFonctionnement::InitialisePage(int aIDData)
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

void TFrameFonctionnement::ClearPage()
{
    m_plot->ClearSeries(true);
}

void TFrameFonctionnement::DoDateChange()
{
    Redraw();
}

void TFrameFonctionnement::DoDateChoiceChange()
{
    Redraw();
}

void TFrameFonctionnement::DoActiveChange(bool aActive)
{
    if (aActive && FFirst) {
        FFirst = false;
        Redraw();
    }
}

void TFrameFonctionnement::cbPrecisionChange()
{
    m_edTranche->setEnabled(!m_cbEuro->isChecked());
    Redraw();
}

void TFrameFonctionnement::Redraw()
{
    if (DataList() == nullptr || DataList()->empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_plot->AutoClearSeries(false);
    const bool byDay = SelectDate()->DateFilter() == dfDay;
    // With a day chosen the durations are times of day [days], else hours.
    if (byDay)
        m_plot->TheGraph()->yAxis->setTicker(QSharedPointer<TDateAxisTicker>::create());
    else
        m_plot->TheGraph()->yAxis->setTicker(QSharedPointer<QCPAxisTicker>::create());
    for (std::size_t index = 0; index < DataList()->size(); ++index) {
        FCompare = index > 0;
        FCurrentData = (*DataList())[index].get();
        if (!FCurrentData->SetFilterDate(SelectDate()->DateFilter(), SelectDate()->Date(), true))
            continue;
        try {
            DrawFonctionnement();
        }
        catch (const std::exception& error) {
            qWarning("Fonctionnement : %s", error.what());
        }
    }
    QString title = QStringLiteral("Durée de fonctionnement par tranche");
    if (m_cbEuro->isChecked())
        title += QStringLiteral(" (Euro)");
    title += m_cbNominal->isChecked()
                 ? QStringLiteral(" de charge de la puissance nominale\n et énergie associée")
                 : QStringLiteral(" de puissance et énergie associée");
    if (m_plot->SeriesCount() >= 0)
        m_plot->setPlotTitle(title.split(u'\n'));
    m_plot->UpdateChart();
    QApplication::restoreOverrideCursor();
}

void TFrameFonctionnement::DrawFonctionnement()
{
    const int series = m_plot->AutoClearSeries(FCompare) + 1;
    m_plot->setPlotTypeSeries(ptsBarSeries);
    const bool byDay = SelectDate()->DateFilter() == dfDay;
    FCurrentData->ComputePowerFonc(m_edTranche->ValInt(), byDay, m_cbEuro->isChecked());
    const TMyClientDataSet& table = FCurrentData->cdsPowerFonc;
    if (table.rows().empty())
        return;
    const ColumnValues classes(table, QStringLiteral("Puissance"));
    const ColumnValues durations(table, QStringLiteral("Temps Fonctionnement"));
    const ColumnValues energies(table, QStringLiteral("Energie"));
    const TableColumn& labels = table.column(table.fieldIndex(
        m_cbNominal->isChecked() ? QStringLiteral("Charge") : QStringLiteral("PuissanceTranche")));
    double duration = 0.0; // [h], or [days] by day
    double energy = 0.0;   // [kWh]
    for (const std::uint32_t row : table.rows()) {
        m_plot->AddPoint(series, classes[row], durations[row], labels.value(row).toString());
        duration += durations[row];
    }
    if (byDay)
        duration *= 24.0;
    m_plot->SetSeriesName(
        series,
        MakeSeriesTitle(QStringLiteral("Durée tot = %1h").arg(formatFloat(duration, ffFixed, 15, 2)), true));
    m_plot->SetMultiBarSeries(mbSide);

    m_plot->setPlotTypeSeries(ptsLineSeries);
    for (const std::uint32_t row : table.rows()) {
        m_plot->AddPoint(series + 1, classes[row], energies[row]);
        energy += energies[row];
    }
    m_plot->SetSeriesName(
        series + 1,
        MakeSeriesTitle(QStringLiteral("E tot = %1kWh").arg(formatFloat(energy, ffFixed, 15, 2)), true));
    if (auto* line = qobject_cast<QCPGraph*>(m_plot->GetSeries(series + 1))) {
        line->setValueAxis(m_plot->TheGraph()->yAxis2);
        line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangle, 6));
    }
}
