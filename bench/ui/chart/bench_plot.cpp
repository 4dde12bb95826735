// Drawing large series in the chart frame: adding two series of one million five-minute
// records each through the pages' AddPoint and drawing them once, then one repaint after a zoom
// or a pan, the cost the user feels while moving along the chart: the chart's layers drawn again
// and the widget painted, here into a pixmap.

#include "ui/chart/frame_plot.h"
#include "widget_bench_support.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int PointCount = 1'000'000;
constexpr double FirstDay = 40000.0;         // [days since 1899-12-30]
constexpr double Step = 5.0 / (24.0 * 60.0); // five minutes [days]

// AC power of a clear day with a little noise [W]: a sine arch from 6 h to 20 h.
double power(int record)
{
    const double hour = std::fmod(record * Step, 1.0) * 24.0;
    const double arch = hour > 6.0 && hour < 20.0 ? std::sin((hour - 6.0) / 14.0 * M_PI) : 0.0;
    return 3000.0 * arch + 20.0 * std::sin(record * 0.7);
}

std::unique_ptr<TFramePlot> shownFrame()
{
    application();
    auto frame = std::make_unique<TFramePlot>();
    frame->resize(1400, 800);
    frame->show();
    QCoreApplication::processEvents();
    return frame;
}

void fill(TFramePlot& frame)
{
    for (int record = 0; record < PointCount; ++record) {
        const double day = FirstDay + record * Step;
        const double ac = power(record);
        frame.AddPoint(0, day, ac);
        frame.AddPoint(1, day, ac * 0.25 + 15.0);
    }
}

// Draws the chart's layers again and paints the chart widget into a pixmap, as a repaint of the
// screen would; the pixmap's width [px].
int repaint(TFramePlot& frame)
{
    QCustomPlot& chart = *frame.TheGraph();
    chart.replot(QCustomPlot::rpImmediateRefresh);
    return chart.grab().width();
}

void BM_AddTwoSeriesOfOneMillionPointsAndDraw(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TFramePlot> frame = shownFrame();
        state.ResumeTiming();
        fill(*frame);
        frame->UpdateChart();
        frame->TheGraph()->replot(QCustomPlot::rpImmediateRefresh);
        state.PauseTiming();
        frame.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddTwoSeriesOfOneMillionPointsAndDraw)->Unit(benchmark::kMillisecond)->Iterations(3);

// One repaint of both series after the X window moved: state.range(0) is the shown share of
// the record in percent (100: the whole record, as after "Restaure").
void BM_ZoomOrPanRepaint(benchmark::State& state)
{
    std::unique_ptr<TFramePlot> frame = shownFrame();
    fill(*frame);
    frame->UpdateChart();
    QCPAxis* x = frame->TheGraph()->xAxis;
    const double span = PointCount * Step * static_cast<double>(state.range(0)) / 100.0;
    double start = FirstDay;
    for (auto _ : state) {
        start = start + span / 10.0 + span > FirstDay + PointCount * Step ? FirstDay : start + span / 10.0;
        x->setRange(start, start + span);
        benchmark::DoNotOptimize(repaint(*frame));
    }
    state.counters["points"] = 2.0 * PointCount;
}
BENCHMARK(BM_ZoomOrPanRepaint)->Arg(100)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
