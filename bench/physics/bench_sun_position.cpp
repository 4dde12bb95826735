// Sun positions: a table of a million consecutive five-minute records (about 9.5 years), and
// one direct evaluation of the complete VSOP87D series with nutation and sidereal time.

#include "physics/sun_position.h"
#include "physics/sun_position_table.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int RecordCount = 1'000'000;
constexpr double FiveMinutes = 5.0 / 1440.0; // [days]
constexpr double FirstRecord = 40909.0;      // 2012-01-01 00:00 [days since 1899-12-30]

TGPSPosition lyon()
{
    TGPSPosition site;
    site.Latitude = 45.76;
    site.Longitude = -4.84;
    return site;
}

void BM_FillSunPositions(benchmark::State& state)
{
    // The dates are built outside the timed loop, so only FillSunPositions is measured.
    std::vector<double> dates(RecordCount);
    for (int i = 0; i < RecordCount; ++i)
        dates[static_cast<std::size_t>(i)] = FirstRecord + i * FiveMinutes;
    std::vector<double> altitudes(RecordCount), azimuths(RecordCount);
    const TGPSPosition site = lyon();
    for (auto _ : state) {
        FillSunPositions(site, dates, altitudes, azimuths);
        benchmark::DoNotOptimize(altitudes.data());
        benchmark::DoNotOptimize(azimuths.data());
        // Forces the writes to both output vectors to count, even though nothing reads them
        // afterwards.
        benchmark::ClobberMemory();
    }
    // Each iteration fills all RecordCount positions.
    state.SetItemsProcessed(state.iterations() * RecordCount);
}
BENCHMARK(BM_FillSunPositions)->Unit(benchmark::kMillisecond);

void BM_GetSunPosition(benchmark::State& state)
{
    const TGPSPosition site = lyon();
    double date = FirstRecord;
    for (auto _ : state) {
        const THorizontalPosition position = GetSunPosition(site, date);
        benchmark::DoNotOptimize(position);
        // Each call gets a new time, so no result is ever repeated from one iteration to the next.
        date += FiveMinutes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetSunPosition)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
