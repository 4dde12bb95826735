// The Analyse, daily-maximum, load and operating pages on one million records of the
// demonstration installation: the Analyse page's measured curve and a module characteristic
// over the whole record, and each other page from the change of period to "Toutes" to the drawn
// chart.

#include "ui/chart/frame_plot.h"
#include "ui/pages/frame_analyse.h"
#include "ui/pages/frame_charge.h"
#include "ui/pages/frame_fonctionnement.h"
#include "ui/pages/frame_observable_max.h"
#include "ui/widgets/check_list_combo.h"
#include "ui/widgets/math_edit.h"
#include "ui/widgets/select_date.h"
#include "widget_bench_support.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr long long RecordCount = 1'000'000;

DemoWorkspace& workspace()
{
    static DemoWorkspace instance(RecordCount);
    return instance;
}

template <class Page>
Page& page()
{
    return *workspace().frame().findChild<Page*>();
}

// Number of points of the first series of `plot`.
double firstSeriesPoints(TFramePlot& plot)
{
    QCPAbstractPlottable* series = plot.GetSeries(0);
    return series != nullptr ? static_cast<double>(series->interface1D()->dataCount()) : 0.0;
}

void BM_AnalyseCurveAndFitWholeRecord(benchmark::State& state)
{
    auto& analyse = page<TFrameAnalyse>();
    workspace().frame().pcDataInstallation()->setCurrentWidget(&analyse);
    analyse.SelectDate()->setDateFilter(dfAll);
    analyse.cbFunction()->setCurrentText(QStringLiteral("AC Puissance"));
    analyse.cbObservable()->setCurrentText(QStringLiteral("Irradiance"));
    analyse.cbCalculF()->setCurrentIndex(6); // Pmpp = F(Irr, T = constant)
    analyse.edFitConstant()->setValInt(25);
    QCustomPlot& chart = *analyse.FramePlotAnalyse()->TheGraph();
    for (auto _ : state) {
        analyse.bCalculAnalyse()->click();
        analyse.bFit()->click();
        chart.replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["points"] = firstSeriesPoints(*analyse.FramePlotAnalyse());
    state.counters["series"] = analyse.FramePlotAnalyse()->SeriesCount() + 1;
}
BENCHMARK(BM_AnalyseCurveAndFitWholeRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the change of period to "Toutes" to the drawn chart of `page`.
template <class Page>
void periodAllToDrawnChart(benchmark::State& state, Page& shown, TFramePlot& plot)
{
    workspace().frame().pcDataInstallation()->setCurrentWidget(&shown);
    for (auto _ : state) {
        state.PauseTiming();
        shown.SelectDate()->setDateFilter(dfMonth);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        shown.SelectDate()->setDateFilter(dfAll);
        plot.TheGraph()->replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["points"] = firstSeriesPoints(plot);
}

void BM_ObservableMaxPeriodAll(benchmark::State& state)
{
    auto& shown = page<TFrameObservableMax>();
    TCheckListCombo* list = shown.observables();
    list->setChecked(list->indexOf(QStringLiteral("AC Puissance")), true);
    list->setChecked(list->indexOf(QStringLiteral("Irradiance")), true);
    periodAllToDrawnChart(state, shown, *shown.FramePlotObsMax());
}
BENCHMARK(BM_ObservableMaxPeriodAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChargePeriodAll(benchmark::State& state)
{
    auto& shown = page<TFrameCharge>();
    periodAllToDrawnChart(state, shown, *shown.FramePlotCharge());
}
BENCHMARK(BM_ChargePeriodAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FonctionnementPeriodAll(benchmark::State& state)
{
    auto& shown = page<TFrameFonctionnement>();
    periodAllToDrawnChart(state, shown, *shown.FramePlotProd());
}
BENCHMARK(BM_FonctionnementPeriodAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
