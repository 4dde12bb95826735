// The Observable page of the demonstration installation, two quantities checked: on one million
// records, from the change of period to "Toutes" to the drawn chart and one redraw after a zoom
// or a pan; on ten whole years of five-minute records, from the click on "Sup. Jour" to the
// drawn chart.

#include "core/date_time.h"
#include "ui/chart/frame_plot.h"
#include "ui/pages/frame_observable.h"
#include "ui/widgets/check_list_combo.h"
#include "ui/widgets/select_date.h"
#include "widget_bench_support.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>

namespace {

constexpr long long RecordCount = 1'000'000;
constexpr int TenYears = 3653; // [days] 2000 to 2009, three leap years

// The workspace of the demonstration installation of `recordCount` records (0: no limit) over at
// most `days` days, with "AC Puissance" and "DC Puissance" checked on its Observable page.
class ObservableBench {
public:
    ObservableBench(long long recordCount, int days) : m_workspace(recordCount, days)
    {
        TCheckListCombo* list = page().observables();
        list->setChecked(list->indexOf(QStringLiteral("AC Puissance")), true);
        list->setChecked(list->indexOf(QStringLiteral("DC Puissance")), true);
        QCoreApplication::processEvents();
    }
    TFrameObservable& page() const { return *m_workspace.frame().frameObservable(); }
    QCustomPlot& chart() const { return *page().FramePlotObs()->TheGraph(); }

private:
    DemoWorkspace m_workspace;
};

// One million records from 2000 (daylight records only: about eighteen years).
ObservableBench& bench()
{
    static ObservableBench instance(RecordCount, 20 * 366);
    return instance;
}

// Every five-minute record of the ten years 2000 to 2009.
ObservableBench& tenYears()
{
    static ObservableBench instance(0, TenYears);
    return instance;
}

void BM_PeriodAllToDrawnChart(benchmark::State& state)
{
    ObservableBench& observable = bench();
    TSelectDate& select = *observable.page().SelectDate();
    for (auto _ : state) {
        state.PauseTiming();
        select.setDateFilter(dfDay);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        select.setDateFilter(dfAll);
        observable.chart().replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["points"] =
        static_cast<double>(observable.page().FramePlotObs()->GetSeries(0)->interface1D()->dataCount());
}
BENCHMARK(BM_PeriodAllToDrawnChart)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the click on "Sup. Jour" (days laid over one another) to the drawn chart, on the whole
// year 2005 (state.range(0) = dfYear) or on the whole record of ten years (dfAll).
void BM_SupJourToDrawnChart(benchmark::State& state)
{
    ObservableBench& observable = tenYears();
    TSelectDate& select = *observable.page().SelectDate();
    QCheckBox& byDay = *observable.page().cbByDay();
    select.setDateFilter(static_cast<TDateFilter>(state.range(0)));
    select.setDate(*TryEncodeDate(2005, 6, 15));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        if (byDay.isChecked())
            byDay.click();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        byDay.click();
        QCoreApplication::processEvents();
        observable.chart().replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["points"] =
        static_cast<double>(observable.page().FramePlotObs()->GetSeries(0)->interface1D()->dataCount());
    byDay.click();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_SupJourToDrawnChart)->Arg(dfYear)->Arg(dfAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// One redraw after the X window moved: state.range(0) is the shown share of the record in percent.
void BM_ZoomOrPanRepaint(benchmark::State& state)
{
    ObservableBench& observable = bench();
    observable.page().SelectDate()->setDateFilter(dfAll);
    QCoreApplication::processEvents();
    QCPAxis* x = observable.chart().xAxis;
    bool found = false;
    const QCPRange all = observable.page().FramePlotObs()->GetSeries(0)->getKeyRange(found);
    const double span = all.size() * static_cast<double>(state.range(0)) / 100.0;
    double start = all.lower;
    for (auto _ : state) {
        start = start + span * 1.1 > all.upper ? all.lower : start + span / 10.0;
        x->setRange(start, start + span);
        observable.chart().replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_ZoomOrPanRepaint)->Arg(100)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
