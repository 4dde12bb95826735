/*
 * Draws the inverter's operating time per class of AC power. For each dataset, ComputePowerFonc
 * fills cdsPowerFonc from the step in watts, the by-day choice and the Euro choice. Its durations
 * become bars labelled by power class or by load, and its energies become a triangle line on the
 * right axis. PrepareDraw picks the value-axis ticker, DrawData draws one dataset, and FinishDraw
 * sets the title.
 */
#include "ui/pages/frame_fonctionnement.h"

#include "analysis/column_values.h"
#include "analysis/installation_dataset.h"
#include "core/float_text.h"
#include "ui/chart/date_axis_ticker.h"
#include "ui/chart/frame_plot.h"
#include "ui/chart/plot_marks.h"
#include "ui/widgets/math_edit.h"
#include "ui/widgets/select_date.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Marks always shown, each point's share of its series' total, on `background` when given.
TMarkStyle shownPercentMarks(std::optional<QColor> background)
{
    // Marks are visible and show percentages. The background becomes opaque only when a colour is
    // given, and otherwise keeps the style's default.
    TMarkStyle style;
    style.visible = true;
    style.kind = smPercent;
    if (background) {
        style.background = *background;
        style.transparent = false;
    }
    return style;
}

} // namespace

TFrameFonctionnement::TFrameFonctionnement(QWidget* parent)
    : TFrameAcPowerPage(QStringLiteral("FramePlotProd"), parent)
{
    setObjectName(QStringLiteral("FrameFonctionnement"));
    pAction()->addWidget(new QLabel(QStringLiteral("Tranche :"), this));
    m_edTranche = new TMathEdit(this);
    m_edTranche->setObjectName(QStringLiteral("edTranche"));
    m_edTranche->setEditType(etInteger);
    // The default class width is 200 W.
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

    plot()->setXAxisName(QStringLiteral("Puissance (W)"));
    plot()->setYAxisName(QStringLiteral("Durée fonctionnement (h)"));
    plot()->setY2AxisName(QStringLiteral("Energie (kWh)"));

    // No signal is connected to the step edit, so a new step takes effect only through Actualise
    // or by toggling a box.
    connect(m_bActualise, &QPushButton::clicked, this, &TFrameFonctionnement::cbPrecisionChange);
    connect(m_cbNominal, &QCheckBox::toggled, this, &TFrameFonctionnement::cbPrecisionChange);
    connect(m_cbEuro, &QCheckBox::toggled, this, &TFrameFonctionnement::cbPrecisionChange);
}

void TFrameFonctionnement::cbPrecisionChange()
{
    // The Euro classes ignore the step, so the edit is disabled while Euro is ticked.
    m_edTranche->setEnabled(!m_cbEuro->isChecked());
    Redraw();
}

void TFrameFonctionnement::PrepareDraw()
{
    // With a day chosen the durations are times of day [days], else hours.
    if (SelectDate()->DateFilter() == dfDay)
        plot()->TheGraph()->yAxis->setTicker(QSharedPointer<TDateAxisTicker>::create());
    else
        plot()->TheGraph()->yAxis->setTicker(QSharedPointer<QCPAxisTicker>::create());
}

void TFrameFonctionnement::FinishDraw()
{
    QString title = QStringLiteral("Durée de fonctionnement par tranche");
    if (m_cbEuro->isChecked())
        title += QStringLiteral(" (Euro)");
    // The nominal wording holds a line break, which the split below turns into a two-line title.
    title += m_cbNominal->isChecked()
                 ? QStringLiteral(" de charge de la puissance nominale\n et énergie associée")
                 : QStringLiteral(" de puissance et énergie associée");
    if (plot()->SeriesCount() >= 0)
        plot()->setPlotTitle(title.split(u'\n'));
}

void TFrameFonctionnement::DrawData(bool aCompare)
{
    TFramePlot& chart = *plot();
    // The bars take this series and the energy line takes the next one.
    const int series = chart.AutoClearSeries(aCompare) + 1;
    chart.setPlotTypeSeries(ptsBarSeries);
    const bool byDay = SelectDate()->DateFilter() == dfDay;
    FCurrentData->ComputePowerFonc(m_edTranche->ValInt(), byDay, m_cbEuro->isChecked());
    const TMyClientDataSet& table = FCurrentData->cdsPowerFonc;
    // An empty table adds no series for this dataset; FinishDraw still sets the title.
    if (table.rows().empty())
        return;
    const ColumnValues classes(table, QStringLiteral("Puissance"));
    const ColumnValues durations(table, QStringLiteral("Temps Fonctionnement"));
    const ColumnValues energies(table, QStringLiteral("Energie"));
    // Each bar's label comes from the load column when the nominal box is ticked, and from the
    // power class otherwise.
    const TableColumn& labels = table.column(table.fieldIndex(
        m_cbNominal->isChecked() ? QStringLiteral("Charge") : QStringLiteral("PuissanceTranche")));
    double duration = 0.0; // [h], or [days] by day
    double energy = 0.0;   // [kWh]
    for (const std::uint32_t row : table.rows()) {
        chart.AddPoint(series, classes[row], durations[row], labels.value(row).toString());
        duration += durations[row];
    }
    // By day the durations are in days, so the total is converted to hours for the title: a sum of
    // 0.25 day gives 6 h.
    if (byDay)
        duration *= 24.0;
    chart.SetSeriesName(
        series,
        MakeSeriesTitle(QStringLiteral("Durée tot = %1h").arg(formatFloat(duration, ffFixed, 15, 2)), true));
    chart.SetMultiBarSeries(mbSide);
    // Duration bars get percent marks on an opaque sky-blue background.
    SetSeriesMarkStyle(*chart.GetSeries(series), shownPercentMarks(QColor(135, 206, 235))); // sky blue

    // The energies use the same power classes as x values, drawn as a line.
    chart.setPlotTypeSeries(ptsLineSeries);
    for (const std::uint32_t row : table.rows()) {
        chart.AddPoint(series + 1, classes[row], energies[row]);
        energy += energies[row];
    }
    chart.SetSeriesName(
        series + 1,
        MakeSeriesTitle(QStringLiteral("E tot = %1kWh").arg(formatFloat(energy, ffFixed, 15, 2)), true));
    // The energy line moves to the right axis, titled in kWh, with triangles and transparent
    // percent marks.
    if (auto* line = qobject_cast<QCPGraph*>(chart.GetSeries(series + 1))) {
        line->setValueAxis(chart.TheGraph()->yAxis2);
        line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangle, 6));
        SetSeriesMarkStyle(*line, shownPercentMarks(std::nullopt));
    }
}
