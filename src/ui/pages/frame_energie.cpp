/*
 * Implements the energy page: per-period energy bars for each installation, with optional expected
 * production, production/expectation ratio, expectation under real weather, a sum or mean across
 * installations, a monotone curve, and normalisation by installed power. DrawPage first collects
 * one Installation record of chart points per dataset, every value divided by that record's
 * divisor. It then draws the records in order, setting FCompare and FCurrentData for each.
 * applyChoiceRules keeps the boxes consistent with the style and monotone choices and runs before
 * each redraw those controls trigger. chosen() counts a box only when it is checked, enabled and
 * not hidden. Each installation's series are numbered from s: bars, then expectation and ratio, or
 * weather bars and index, at s+1 and s+2.
 */
#include "ui/pages/frame_energie.h"

#include "analysis/energy_coverage.h"
#include "analysis/installation_dataset.h"
#include "core/app_folders.h"
#include "ui/chart/frame_plot.h"
#include "ui/chart/plot_bar_style.h"
#include "ui/chart/plot_marks.h"
#include "ui/widgets/select_date.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

QCheckBox* addCheckBox(TFlowLayout* bar, QWidget* parent, const QString& name, const QString& text,
                       const QString& hint)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    bar->addWidget(box);
    return box;
}

// The bar arrangement of an entry of the style list: none, side by side, stacked, stacked to
// 100 % (stacked shares).
TMultiBar multiBarOf(int style)
{
    // Indices 2 and 3 give the same stacked arrangement; the 100 % entry differs only by the
    // shares DrawPage puts in place of the energies.
    return style == 0 ? mbNone : style == 1 ? mbSide : mbStacked;
}

// The point of the period of `date` by `step` in the chart of `choice`. Over the whole record the
// axis writes the dates: thousands of labels would only cover each other.
ChartPoint periodPoint(TDateTime date, TDateFilter step, TDateFilter choice, double value)
{
    // Under dfAll the label is empty; the bottom axis then writes dates itself, as DrawPage asks.
    return {PeriodPosition(date, step, choice), value,
            choice == dfAll ? QString() : PeriodLabel(date, step, choice)};
}

// Indices in the style list: 1 is "Cote à cote", 3 is "Superposé 100%".
constexpr int SideBySide = 1;
constexpr int Stacked100 = 3;

} // namespace

TFrameEnergie::TFrameEnergie(QWidget* parent)
    : TFramePeriodChart(QStringLiteral("FramePlotEnergy"), parent), m_cbSelectDateStep(new QComboBox(this)),
      m_cbStackedBarStyle(new QComboBox(this))
{
    TFlowLayout* bar = pAction();
    m_cbSelectDateStep->setObjectName(QStringLiteral("cbSelectDateStep"));
    // Indices 0, 1 and 2 are passed to StepFilter; drawExpected tests index 0 for days.
    m_cbSelectDateStep->addItems({QStringLiteral("Jour"), QStringLiteral("Mois"), QStringLiteral("Année")});
    bar->addWidget(m_cbSelectDateStep);
    m_cbStackedBarStyle->setObjectName(QStringLiteral("cbStackedBarStyle"));
    m_cbStackedBarStyle->addItems({QStringLiteral("Aligné"), QStringLiteral("Cote à cote"),
                                   QStringLiteral("Superposé"), QStringLiteral("Superposé 100%")});
    m_cbStackedBarStyle->setCurrentIndex(1);
    bar->addWidget(m_cbStackedBarStyle);
    m_cbNormelize =
        addCheckBox(bar, this, QStringLiteral("cbNormelize"), QStringLiteral("Normalise"),
                    QStringLiteral("Normalise la production par rapport à la puissance installée"));
    m_cbEstimation = addCheckBox(bar, this, QStringLiteral("cbEstimation"), QStringLiteral("Estimation"),
                                 QStringLiteral("Affiche l'estimation de production attendue"));
    m_cbRapport = addCheckBox(bar, this, QStringLiteral("cbRapport"), QStringLiteral("Rapport"),
                              QStringLiteral("Affiche le rapport entre production et estimation"));
    // Disabled until an estimation is chosen; applyChoiceRules enables it.
    m_cbRapport->setEnabled(false);
    m_cbCumul = addCheckBox(bar, this, QStringLiteral("cbCumul"), QStringLiteral("Cumul"),
                            QStringLiteral("Affiche le cumul des séries"));
    // Hidden until InitialisePage finds more than one dataset.
    m_cbCumul->setVisible(false);
    m_cbMonotone = addCheckBox(bar, this, QStringLiteral("cbMonotone"), QStringLiteral("Monotone"),
                               QStringLiteral("Affiche la monotone d'énergie"));
    m_cbMeteoReelle = addCheckBox(
        bar, this, QStringLiteral("cbMeteoReelle"), QStringLiteral("Météo réelle"),
        QStringLiteral(
            "Affiche la production attendue sous la météo réelle de chaque jour (archive Open-Meteo)"));
    bar->addStretch(1);

    plot()->setXAxisName({});
    plot()->setYAxisName(QStringLiteral("Energie (kWh)"));
    plot()->setY2AxisName(QStringLiteral("Rapport Production/Estimation (%)"));

    for (QComboBox* box : {m_cbSelectDateStep, m_cbStackedBarStyle})
        keepChoice(box);
    // m_cbMeteoReelle is not in either list given to keepChoice.
    for (QCheckBox* box : {m_cbNormelize, m_cbEstimation, m_cbRapport, m_cbCumul, m_cbMonotone})
        keepChoice(box);

    // The page shows one expectation at a time.
    connect(m_cbEstimation, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_cbMeteoReelle->setChecked(false);
    });
    connect(m_cbMeteoReelle, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_cbEstimation->setChecked(false);
    });
    // A step change only redraws; the other controls go through ActionRedraw so that the rules are
    // applied first.
    connect(m_cbSelectDateStep, &QComboBox::currentIndexChanged, this, &TFrameEnergie::Redraw);
    connect(m_cbStackedBarStyle, &QComboBox::currentIndexChanged, this, &TFrameEnergie::ActionRedraw);
    for (QCheckBox* box :
         {m_cbNormelize, m_cbEstimation, m_cbRapport, m_cbCumul, m_cbMonotone, m_cbMeteoReelle})
        connect(box, &QCheckBox::clicked, this, &TFrameEnergie::ActionRedraw);
}

void TFrameEnergie::InitialisePage(int aIDData)
{
    TFramePeriodChart::InitialisePage(aIDData);
    // With no datasets, only the base initialisation is done.
    if (DataList() == nullptr || DataList()->empty())
        return;
    const bool several = DataList()->size() > 1;
    m_cbStackedBarStyle->setEnabled(several);
    // One installation has nothing to arrange: its bars stand as the list then shows.
    if (!several) {
        // Forcing the index under a blocker keeps ActionRedraw from drawing during initialisation.
        const QSignalBlocker blocker(m_cbStackedBarStyle);
        m_cbStackedBarStyle->setCurrentIndex(SideBySide);
    }
    // Only the first dataset's first ProductionEstime value is tested. If it is 0.0, the
    // estimation box is disabled and unchecked for every dataset.
    FEstimationExist = DataList()->front()->Installation().ProductionEstime()[0] != 0.0;
    m_cbEstimation->setEnabled(FEstimationExist);
    m_cbCumul->setVisible(several);
    if (!FEstimationExist)
        m_cbEstimation->setChecked(false);
    applyChoiceRules();
    // Months are forced on each initialisation; ReloadPage puts the user's filter back afterwards.
    SelectDate()->setDateFilter(dfMonth);
}

void TFrameEnergie::ActionRedraw()
{
    applyChoiceRules();
    Redraw();
}

void TFrameEnergie::applyChoiceRules()
{
    // Shares stacked to 100 % have no kWh axis for an expectation or a sum of energies.
    const bool monotone = m_cbMonotone->isChecked();
    // Shares apply only to style 3 without the monotone, which draws lines whatever the style is.
    const bool shares = m_cbStackedBarStyle->currentIndex() == Stacked100 && !monotone;
    m_cbEstimation->setEnabled(FEstimationExist && !monotone && !shares);
    m_cbCumul->setEnabled(!monotone && !shares);
    m_cbMeteoReelle->setEnabled(!monotone && !shares);
    // chosen() reads the enabled state set just above, so this line must follow the estimation
    // rule.
    m_cbRapport->setEnabled(chosen(m_cbEstimation));
    if (!m_cbRapport->isEnabled())
        m_cbRapport->setChecked(false);
}

bool TFrameEnergie::chosen(const QCheckBox* box) const
{
    // isEnabledTo(this) looks at ancestors up to the page only, and isHidden checks an explicit
    // hide. So a box still counts while the page itself is disabled or not shown.
    return box->isChecked() && box->isEnabledTo(this) && !box->isHidden();
}

void TFrameEnergie::DrawPage()
{
    const TDateFilter choice = SelectDate()->DateFilter();
    const TDateFilter step = StepFilter(m_cbSelectDateStep->currentIndex());
    const bool estimation = chosen(m_cbEstimation);
    const bool monotone = m_cbMonotone->isChecked();
    std::vector<Installation> installations;
    // One note per dataset compared, rebuilt at each draw.
    m_weatherNotes.clear();
    for (const auto& dataset : *DataList()) {
        // Before the energies: the comparison goes over the record's days and leaves them unfiltered.
        const std::optional<WeatherComparison> weather =
            chosen(m_cbMeteoReelle) ? compareWithWeather(*dataset, step) : std::nullopt;
        const std::vector<EnergyPeriod> periods =
            EnergyPeriods(*dataset, choice, SelectDate()->Date(), step, estimation);
        // The loop stops at the first dataset without periods; the datasets after it are not
        // collected.
        if (periods.empty())
            break;
        Installation& installation = installations.emplace_back();
        installation.data = dataset.get();
        // Energy and expectation are stored divided by the divisor; totals multiply back by it to
        // show kWh.
        installation.divisor = EnergyDivisor(m_cbNormelize->isChecked(), dataset->PuissanceInst());
        for (const EnergyPeriod& period : periods) {
            installation.energy.push_back(
                periodPoint(period.date, step, choice, period.energy / installation.divisor));
            installation.expected.push_back(
                periodPoint(period.date, step, choice, period.expected / installation.divisor));
        }
        // shown begins as the energies; under the 100 % style it is replaced by shares below.
        installation.shown = installation.energy;
        if (weather)
            addWeather(installation, *weather, step);
    }
    if (m_cbStackedBarStyle->currentIndex() == Stacked100) {
        std::vector<std::vector<ChartPoint>> energies;
        for (const Installation& installation : installations)
            energies.push_back(installation.energy);
        // The shares of one installation depend on all the others' energies for the same period,
        // so they can only be computed once every dataset has been collected.
        const std::vector<std::vector<ChartPoint>> shares = SharesOfSeries(energies);
        for (std::size_t i = 0; i < installations.size(); ++i)
            installations[i].shown = shares[i];
    }
    plot()->AutoClearSeries(false);
    // The axis writes dates only over the whole record, where the points carry no labels, and not
    // for the monotone.
    showDatesOnBottomAxis(choice == dfAll && !monotone);
    for (std::size_t index = 0; index < installations.size(); ++index) {
        // Each installation after the first is a comparison, so drawBars and drawMonotone keep
        // FStartSeriesCounter from the first.
        FCompare = index > 0;
        FCurrentData = installations[index].data;
        if (monotone)
            drawMonotone(installations[index]);
        else
            drawBars(installations[index]);
        // Titles are set again for each installation, so the last one's divisor decides the left
        // axis unit.
        setTitles(installations[index].divisor != 1.0);
    }
    // Sum only with several installations, the only case in which the Cumul box is shown.
    if (chosen(m_cbCumul) && installations.size() > 1)
        drawSum(installations);
}

void TFrameEnergie::drawBars(const Installation& installation)
{
    // FStartSeriesCounter records the first installation's bar series number only.
    const int s = plot()->AutoClearSeries(FCompare) + 1;
    if (!FCompare)
        FStartSeriesCounter = s;
    plot()->setPlotTypeSeries(ptsBarSeries);
    addPoints(s, installation.shown);
    plot()->SetMultiBarSeries(multiBarOf(m_cbStackedBarStyle->currentIndex()));
    SetGradientBars(*qobject_cast<QCPBars*>(plot()->GetSeries(s)));
    plot()->SetSeriesName(
        s, MakeSeriesTitle(QStringLiteral("E tot = %1kWh")
                               .arg(KWhText(SumOfValues(installation.energy) * installation.divisor)),
                           true));
    if (chosen(m_cbMeteoReelle))
        drawWeather(s + 1, installation);
    if (!chosen(m_cbEstimation))
        return;
    // The expectation takes s + 1; the handlers keep it from being chosen together with the
    // weather series, which uses that number too.
    drawExpected(s + 1, installation.expected,
                 MakeSeriesTitle(QStringLiteral("E attendue = %1kWh")
                                     .arg(KWhText(SumOfValues(installation.expected) * installation.divisor)),
                                 true));
    if (chosen(m_cbRapport))
        drawRatio(s + 2, installation.energy, installation.expected, true);
}

void TFrameEnergie::drawExpected(int number, const std::vector<ChartPoint>& points, const QString& title)
{
    plot()->setPlotTypeSeries(ptsLineSeries);
    addPoints(number, points);
    if (auto* graph = qobject_cast<QCPGraph*>(plot()->GetSeries(number))) {
        graph->setLineStyle(QCPGraph::lsNone);
        QPainterPath flat;
        // An 18 by 2 rectangle centred on the point: each expected value shows as a flat dash,
        // with no line between points.
        flat.addRect(-9.0, -1.0, 18.0, 2.0);
        graph->setScatterStyle(QCPScatterStyle(flat, graph->pen(), graph->pen().color(), 6.0));
        // By days of a month the values would cover the bars' own.
        const bool daysOfMonth =
            SelectDate()->DateFilter() == dfMonth && m_cbSelectDateStep->currentIndex() == 0;
        SetSeriesMarks(*graph, daysOfMonth ? smNone : smValue);
    }
    plot()->SetSeriesName(number, title);
    // The plot type goes back to bars, so series added next default to bars as drawBars expects.
    plot()->setPlotTypeSeries(ptsBarSeries);
}

void TFrameEnergie::drawRatio(int number, const std::vector<ChartPoint>& energy,
                              const std::vector<ChartPoint>& expected, bool dataName)
{
    // Nothing is drawn for an installation without energy points, and the number stays unused.
    if (energy.empty())
        return;
    plot()->setPlotTypeSeries(ptsLineSeries);
    addPoints(number, RatioPoints(energy, expected));
    styleRightLine(number);
    plot()->SetSeriesName(
        number,
        MakeSeriesTitle(QStringLiteral("E rapport = %1%").arg(PercentText(SeriesRatio(energy, expected))),
                        dataName));
    plot()->setPlotTypeSeries(ptsBarSeries);
}

void TFrameEnergie::styleRightLine(int number)
{
    // The ratio and the index go to the right axis, which setTitles names in percent.
    toRightAxis(number);
    if (auto* graph = qobject_cast<QCPGraph*>(plot()->GetSeries(number))) {
        QPen pen = graph->pen();
        pen.setWidth(2);
        graph->setPen(pen);
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDiamond, 7));
        SetSeriesMarks(*graph, smNone);
    }
}

std::optional<WeatherComparison> TFrameEnergie::compareWithWeather(TdtmData& dataset, TDateFilter step)
{
    QString error;
    std::optional<WeatherComparison> comparison =
        CompareWithWeather(dataset, SelectDate()->DateFilter(), SelectDate()->Date(), step,
                           AppFolders::forRunningProgram(), error);
    // The installation name prefixes the note only when several datasets are open.
    const QString name = MultiUser() ? dataset.InstallName() + QStringLiteral(" : ") : QString();
    if (!comparison)
        m_cbMeteoReelle->setChecked(false);
    // A note is added on success, with the comparison's runs, and on failure, with the error text.
    m_weatherNotes << name + (comparison ? comparison->runs : error);
    return comparison;
}

void TFrameEnergie::addWeather(Installation& installation, const WeatherComparison& comparison,
                               TDateFilter step) const
{
    const TDateFilter choice = SelectDate()->DateFilter();
    for (const WeatherComparisonPeriod& period : comparison.periods) {
        installation.weatherExpected.push_back(
            periodPoint(period.date, step, choice, period.expected / installation.divisor));
        // The index is scaled to percent for the right axis: 0.93 becomes 93.
        installation.weatherIndex.push_back(periodPoint(period.date, step, choice, period.index * 100.0));
    }
}

void TFrameEnergie::drawWeather(int number, const Installation& installation)
{
    plot()->setPlotTypeSeries(ptsBarSeries);
    addPoints(number, installation.weatherExpected);
    // The weather bars stand beside the measured bars.
    plot()->SetMultiBarSeries(mbSide);
    plot()->SetSeriesName(number, MakeSeriesTitle(QStringLiteral("E météo réelle = %1kWh")
                                                      .arg(KWhText(SumOfValues(installation.weatherExpected) *
                                                                   installation.divisor)),
                                                  true));
    plot()->setPlotTypeSeries(ptsLineSeries);
    addPoints(number + 1, installation.weatherIndex);
    styleRightLine(number + 1);
    plot()->SetSeriesName(number + 1, MakeSeriesTitle(QStringLiteral("Indice mesuré/attendu"), true));
    plot()->setPlotTypeSeries(ptsBarSeries);
}

void TFrameEnergie::drawMonotone(const Installation& installation)
{
    const int s = plot()->AutoClearSeries(FCompare) + 1;
    if (!FCompare)
        FStartSeriesCounter = s;
    plot()->setPlotTypeSeries(ptsLineSeries);
    // The monotone is built from the energies rather than shown, so the style list does not change
    // it.
    addPoints(s, MonotonePoints(installation.energy));
    plot()->SetSeriesName(
        s, MakeSeriesTitle(QStringLiteral("E tot = %1kWh")
                               .arg(KWhText(SumOfValues(installation.energy) * installation.divisor)),
                           true));
    plot()->setPlotTypeSeries(ptsBarSeries);
}

void TFrameEnergie::drawSum(const std::vector<Installation>& installations)
{
    // Normalised, the bars are the installations' mean [kWh/kWc]; otherwise their sum [kWh]. The
    // ratio is that of the energies themselves [kWh].
    const bool mean = m_cbNormelize->isChecked();
    std::vector<std::vector<ChartPoint>> energies;
    std::vector<std::vector<ChartPoint>> expectations;
    std::vector<std::vector<ChartPoint>> energiesKWh;
    std::vector<std::vector<ChartPoint>> expectationsKWh;
    for (const Installation& installation : installations) {
        energies.push_back(installation.energy);
        expectations.push_back(installation.expected);
        // Scaled back by each divisor into kWh, so that the summed ratio compares energies and not
        // normalised values.
        energiesKWh.push_back(ScaledPoints(installation.energy, installation.divisor));
        expectationsKWh.push_back(ScaledPoints(installation.expected, installation.divisor));
    }
    const QString unit = mean ? QStringLiteral("kWh/kWc") : QStringLiteral("kWh");
    const QString name = mean ? QStringLiteral("E moyenne") : QStringLiteral("E cumul");
    // The second argument asks for the mean instead of the sum when normalised.
    const std::vector<ChartPoint> shown = SumOfSeries(energies, mean);
    // The sum series is numbered after all series already drawn, since every installation has been
    // drawn by now.
    const int s = plot()->SeriesCount() + 1;
    plot()->setPlotTypeSeries(ptsBarSeries);
    addPoints(s, shown);
    plot()->SetMultiBarSeries(multiBarOf(m_cbStackedBarStyle->currentIndex()));
    SetGradientBars(*qobject_cast<QCPBars*>(plot()->GetSeries(s)));
    plot()->SetSeriesName(
        s, MakeSeriesTitle(QStringLiteral("%1 = %2%3").arg(name, KWhText(SumOfValues(shown)), unit), false));
    if (!chosen(m_cbEstimation))
        return;
    const std::vector<ChartPoint> expected = SumOfSeries(expectations, mean);
    drawExpected(
        s + 1, expected,
        MakeSeriesTitle(QStringLiteral("%1 attendue = %2%3").arg(name, KWhText(SumOfValues(expected)), unit),
                        false));
    if (chosen(m_cbRapport))
        drawRatio(s + 2, SumOfSeries(energiesKWh, false), SumOfSeries(expectationsKWh, false), false);
}

void TFrameEnergie::setTitles(bool divided)
{
    plot()->setXAxisName({});
    const bool shares = m_cbStackedBarStyle->currentIndex() == Stacked100 && !m_cbMonotone->isChecked();
    // Shares take precedence over kWh/kWc, which takes precedence over kWh.
    plot()->setYAxisName(shares    ? QStringLiteral("Part de l'énergie (%)")
                         : divided ? QStringLiteral("Energie kWh/kWc")
                                   : QStringLiteral("Energie kWh"));
    QString title = QStringLiteral("Energie");
    if (chosen(m_cbEstimation))
        title += QStringLiteral(" et production attendue");
    if (chosen(m_cbMeteoReelle))
        title += QStringLiteral(" et production attendue sous la météo réelle");
    plot()->setY2AxisName(chosen(m_cbMeteoReelle) ? QStringLiteral("Indice mesuré/attendu (%)")
                                                  : QStringLiteral("Rapport Production/Estimation (%)"));
    // The monotone replaces the title built so far; the normalised suffix is still added after it.
    if (m_cbMonotone->isChecked())
        title = QStringLiteral("Monotone d'énergie");
    if (m_cbNormelize->isChecked())
        title += QStringLiteral(" (normalisée)");
    setChartTitle(title);
}
