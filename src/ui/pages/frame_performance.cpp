/*
 * The performance page: a bar of controls, a chart drawn once per installation and a warning
 * button. DrawPage leaves flagged days out when that box is checked. With "Graphique cumul"
 * checked it computes the cumulated performance and draws the energy split as bars on the right
 * (kWh) axis. Otherwise it computes the chosen efficiency with the irradiance factor and draws it
 * as a line. The cumul box disables the efficiency list and the factor, since the split path reads
 * neither of them.
 */
#include "ui/pages/frame_performance.h"

#include "analysis/installation_dataset.h"
#include "analysis/quality_installation.h"
#include "ui/chart/frame_plot.h"
#include "ui/widgets/busy_cursor.h"
#include "ui/widgets/math_edit.h"
#include "ui/widgets/select_date.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QStyle>
#include <QToolButton>

TFramePerformance::TFramePerformance(QWidget* parent)
    : TFramePeriodChart(QStringLiteral("FramePlotPerformance"), parent),
      m_cbSelectDateStep(new QComboBox(this)), m_cbPerformance(new QComboBox(this)),
      m_edIrrFactor(new TMathEdit(this)), m_cbCumul(new QCheckBox(QStringLiteral("Graphique cumul"), this)),
      m_cbSansSignales(new QCheckBox(QStringLiteral("Sans les jours signalés"), this)),
      m_bInformation(new QToolButton(this))
{
    TFlowLayout* bar = pAction();
    m_cbSelectDateStep->setObjectName(QStringLiteral("cbSelectDateStep"));
    // The list position goes through StepFilter, so these three entries must keep this order.
    m_cbSelectDateStep->addItems({QStringLiteral("Jour"), QStringLiteral("Mois"), QStringLiteral("Année")});
    bar->addWidget(m_cbSelectDateStep);
    m_cbPerformance->setObjectName(QStringLiteral("cbPerformance"));
    // The list position goes through PerformanceColumn to name the plotted column, so the order of
    // these six entries is significant.
    m_cbPerformance->addItems(
        {QStringLiteral("Rendement Module 25°C"), QStringLiteral("Rendement Module Temp"),
         QStringLiteral("Rendement Module Global"), QStringLiteral("Rendement Onduleur"),
         QStringLiteral("Rendement Global"), QStringLiteral("Ratio Performance")});
    bar->addWidget(m_cbPerformance);
    m_edIrrFactor->setObjectName(QStringLiteral("edIrrFactor"));
    m_edIrrFactor->setEditType(etFloat);
    m_edIrrFactor->setEditDigit(2);
    m_edIrrFactor->setValFloat(1.0);
    m_edIrrFactor->setFixedWidth(50);
    m_edIrrFactor->setToolTip(QStringLiteral("Facteur d'ajustement de l'irradiance"));
    bar->addWidget(m_edIrrFactor);
    m_cbCumul->setObjectName(QStringLiteral("cbCumul"));
    bar->addWidget(m_cbCumul);
    m_cbSansSignales->setObjectName(QStringLiteral("cbSansSignales"));
    m_cbSansSignales->setToolTip(QStringLiteral(
        "Laisse hors des calculs les jours touchés par un signalement de qualité des données"));
    bar->addWidget(m_cbSansSignales);
    m_bInformation->setObjectName(QStringLiteral("bInformation"));
    m_bInformation->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_bInformation->setToolTip(QStringLiteral("Avertissement"));
    // Hidden until DrawPage finds an installation whose module surface is zero.
    m_bInformation->setVisible(false);
    bar->addWidget(m_bInformation);
    bar->addStretch(1);

    plot()->setXAxisName({});
    plot()->setYAxisName(QStringLiteral("%"));
    // The right axis carries the energy-split bars, which toRightAxis moves there.
    plot()->setY2AxisName(QStringLiteral("kWh"));

    // These five choices are saved and restored by name; the warning button is not kept.
    keepChoice(m_cbSelectDateStep);
    keepChoice(m_cbPerformance);
    keepChoice(m_edIrrFactor);
    keepChoice(m_cbCumul);
    keepChoice(m_cbSansSignales);

    connect(m_cbSelectDateStep, &QComboBox::currentIndexChanged, this, &TFramePerformance::Redraw);
    connect(m_cbPerformance, &QComboBox::currentIndexChanged, this, &TFramePerformance::Redraw);
    connect(m_edIrrFactor, &TMathEdit::OnChange, this, &TFramePerformance::Redraw);
    // Reacts to `clicked`, not `toggled`, so a restored check state (set with signals blocked)
    // does not pass through cbCumulClick; InitialisePage syncs the enabled states afterwards
    // instead.
    connect(m_cbCumul, &QCheckBox::clicked, this, &TFramePerformance::cbCumulClick);
    connect(m_cbSansSignales, &QCheckBox::clicked, this, &TFramePerformance::Redraw);
    connect(m_bInformation, &QToolButton::clicked, this,
            [this] { QMessageBox::warning(this, QStringLiteral("Avertissement"), surfaceWarning()); });
}

QString TFramePerformance::surfaceWarning()
{
    return QStringLiteral(
        "Attention, les dimensions du module sont inconnues\nUn rendement de 140Wc/m² est utilisé");
}

void TFramePerformance::InitialisePage(int aIDData)
{
    // The base restores the kept choices first, so the enabled states below follow the restored
    // cumul box.
    TFramePeriodChart::InitialisePage(aIDData);
    const TdtmData* dataset = dataAt(aIDData);
    if (dataset == nullptr)
        return;
    // This only ever hides the tab: an already hidden tab stays hidden, and so does one whose
    // dataset lacks irradiation or DC data.
    setTabShown(tabShown() && dataset->HasIrradiationField() && dataset->HasDCField());
    m_cbPerformance->setEnabled(!m_cbCumul->isChecked());
    m_edIrrFactor->setEnabled(!m_cbCumul->isChecked());
    SelectDate()->setDateFilter(dfMonth);
}

void TFramePerformance::cbCumulClick()
{
    m_cbPerformance->setEnabled(!m_cbCumul->isChecked());
    m_edIrrFactor->setEnabled(!m_cbCumul->isChecked());
    Redraw();
}

void TFramePerformance::DrawPage()
{
    // Reset before drawing, so the warning reflects only the installations drawn this time.
    m_bInformation->setVisible(false);
    const TDateFilter step = StepFilter(m_cbSelectDateStep->currentIndex());
    // Runs once per installation. A `return` inside only ends that installation's drawing.
    ForEachData(false, false, [&](bool aCompare) {
        FCompare = aCompare;
        plot()->AutoClearSeries(FCompare);
        std::vector<QDate> leftOut;
        if (m_cbSansSignales->isChecked()) {
            BusyCursor busy;
            // Computing the flagged days may take a while, hence the busy cursor just for this
            // step.
            leftOut = InstallationFlaggedDays(*FCurrentData);
        }
        if (m_cbCumul->isChecked()) {
            FCurrentData->ComputePerformanceCumul(step, leftOut);
            drawEnergySplit();
            return;
        }
        FCurrentData->ComputePerformance(step, m_edIrrFactor->ValFloat(), leftOut);
        // Any single installation with a zero surface makes the warning visible for the whole
        // drawing.
        if (FCurrentData->Installation().Surface() == 0.0)
            m_bInformation->setVisible(true);
        drawEfficiency();
    });
}

void TFramePerformance::setTitle(const QString& title)
{
    // For example, "Ratio Performance" becomes "Ratio Performance (sans les jours signalés)" when
    // flagged days are left out.
    setChartTitle(m_cbSansSignales->isChecked() ? title + QStringLiteral(" (sans les jours signalés)")
                                                : title);
}

void TFramePerformance::drawEfficiency()
{
    const QString column = PerformanceColumn(m_cbPerformance->currentIndex());
    const std::vector<ChartPoint> points =
        PeriodPoints(FCurrentData->cdsPerformance, column, StepFilter(m_cbSelectDateStep->currentIndex()),
                     SelectDate()->DateFilter());
    // The title is set even when there are no points, so an empty chart still says what was asked.
    setTitle(m_cbPerformance->currentText());
    if (points.empty())
        return;
    // Series numbers are 1-based and follow those of installations drawn before. For example,
    // after three split series, this one is number 4.
    const int s = plot()->SeriesCount() + 1;
    // Lines are chosen only while this series is created; the kind goes back to bars at the end,
    // which is the page's default.
    plot()->setPlotTypeSeries(ptsLineSeries);
    addPoints(s, points);
    if (auto* graph = qobject_cast<QCPGraph*>(plot()->GetSeries(s)))
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, 6));
    plot()->SetSeriesName(
        s, MakeSeriesTitle(QStringLiteral("%1 moyen = %2%").arg(column, PercentText(MeanOfNonZero(points))),
                           true));
    plot()->setPlotTypeSeries(ptsBarSeries);
}

void TFramePerformance::drawEnergySplit()
{
    setTitle(QStringLiteral("Répartition de l'énergie"));
    const TDateFilter step = StepFilter(m_cbSelectDateStep->currentIndex());
    const TDateFilter choice = SelectDate()->DateFilter();
    const MemoryTable& table = FCurrentData->cdsPerformanceCumul;
    // An empty cumul table draws nothing, but the title is already set.
    if (table.isEmpty())
        return;
    const int s = plot()->SeriesCount() + 1;
    plot()->setPlotTypeSeries(ptsBarSeries);
    const QStringList columns{QStringLiteral("E Final"), QStringLiteral("Perte Onduleur"),
                              QStringLiteral("Perte Temperature")};
    const QStringList titles{QStringLiteral("Energie finale = %1kWh"),
                             QStringLiteral("Perte onduleur = %1kWh"),
                             QStringLiteral("Perte température = %1kWh")};
    // One column per installation, beside the others', stacking its three parts.
    for (int c = 0; c < columns.size(); ++c) {
        const std::vector<ChartPoint> points = PeriodPoints(table, columns[c], step, choice);
        addPoints(s + c, points);
        toRightAxis(s + c);
        // The first part is placed beside the other installations' columns; the next two stack on
        // it.
        plot()->SetMultiBarSeries(c == 0 ? mbSide : mbStacked);
        // Each part is named with the sum of its points in kWh.
        plot()->SetSeriesName(s + c, MakeSeriesTitle(titles[c].arg(KWhText(SumOfValues(points))), true));
    }
}
