// Year-on-year degradation of ten years of five-minute records (1,051,200 records, nights
// included): the daily performance index from the measured irradiance and module temperature,
// then the median of the yearly changes with its bootstrap interval.

#include "analysis/table_builder.h"
#include "analysis/year_on_year_degradation.h"
#include "core/data_table.h"
#include "core/date_time.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int Days = 3650;
constexpr int StepsPerDay = 288; // five minutes

// A sine of irradiance from 06:00 to 18:00 scaled by a daily cloudiness, the AC power of a
// 3 kWc field losing 0.7 % a year behind it, and the module temperature.
const MemoryTable& records()
{
    static TMyClientDataSet table;
    if (table.active())
        return table;
    const std::vector<FieldDef> fields{{QStringLiteral("Date"), FieldKind::DateTime},
                                       {QStringLiteral("AC Puissance"), FieldKind::Float},
                                       {QStringLiteral("Irradiance"), FieldKind::Float},
                                       {QStringLiteral("Temp Module"), FieldKind::Float}};
    const std::size_t count = static_cast<std::size_t>(Days) * StepsPerDay;
    TableContent content = EmptyContent(fields, count);
    const double start = *TryEncodeDate(2012, 1, 1);
    for (std::size_t r = 0; r < count; ++r) {
        const auto day = static_cast<double>(r / StepsPerDay);
        const double hour = static_cast<double>(r % StepsPerDay) * 24.0 / StepsPerDay;
        const double cloud = 0.55 + 0.45 * std::sin(day * 1.7);
        const double g =
            hour > 6 && hour < 18 ? 1000.0 * cloud * std::sin((hour - 6.0) / 12.0 * std::numbers::pi) : 0.0;
        const double module = 10.0 + g / 40.0;
        content.columns[0].setDouble(r, start + day + hour / 24.0);
        content.columns[1].setDouble(r, 3.0 * g * (1.0 - 0.0043 * (module - 25.0)) *
                                            (1.0 - 0.007 * day / 365.25));
        content.columns[2].setDouble(r, g);
        content.columns[3].setDouble(r, module);
    }
    table.loadContent(std::move(content));
    return table;
}

IndexReference reference()
{
    IndexReference measured;
    measured.installedKWc = 3.0;
    measured.temperatureCoefficient = -0.43;
    measured.configuredStepSeconds = 300;
    return measured;
}

void BM_DailyPerformanceIndex(benchmark::State& state)
{
    const MemoryTable& table = records();
    for (auto _ : state)
        benchmark::DoNotOptimize(DailyPerformanceIndex(table, QStringLiteral("AC Puissance"), reference()));
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(Days) * StepsPerDay);
}
BENCHMARK(BM_DailyPerformanceIndex)->Unit(benchmark::kMillisecond);

void BM_DegradationYearOnYear(benchmark::State& state)
{
    const std::vector<DailyIndex> days =
        DailyPerformanceIndex(records(), QStringLiteral("AC Puissance"), reference());
    for (auto _ : state)
        benchmark::DoNotOptimize(DegradationYearOnYear(days, {}));
    state.counters["paires"] = DegradationYearOnYear(days, {}).pairs;
}
BENCHMARK(BM_DegradationYearOnYear)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
