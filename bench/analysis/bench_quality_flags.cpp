// The quality flags of 1,000,000 five-minute records of production (about nine and a half
// years: clear and cloudy days, nights at zero, a site for the time shifts), every detector run.

#include "analysis/quality_flags.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

struct Records {
    std::vector<double> times;
    std::vector<double> values;
};

const Records& records()
{
    static const Records made = [] {
        Records result;
        constexpr std::size_t Count = 1'000'000;
        constexpr double Step = 5.0 / 1440.0; // [days]
        std::mt19937 random(5);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        bool cloudy = false;
        for (std::size_t i = 0; i < Count; ++i) {
            const double time = 40179.0 + static_cast<double>(i) * Step; // from 2010-01-01
            const double hours = (time - std::floor(time)) * 24.0;
            if (i % 288 == 0)
                cloudy = unit(random) < 0.5;
            const double x = (hours - 12.7) / 6.5;
            double value =
                std::abs(x) < 1.0 ? 3000.0 * std::pow(std::cos(x * std::numbers::pi / 2.0), 1.5) : 0.0;
            value *= cloudy ? 0.3 + 0.7 * unit(random) : 0.97 + 0.03 * unit(random);
            result.times.push_back(time);
            result.values.push_back(value);
        }
        return result;
    }();
    return made;
}

// state.range(0): 1 with a site (the time shifts checked), 0 without.
void BM_QualityFlagsMillionRecords(benchmark::State& state)
{
    const Records& data = records();
    QualityOptions options;
    options.quantity = QStringLiteral("AC Puissance");
    if (state.range(0) != 0) {
        options.latitude = 45.0;
        options.longitude = -5.0;
    }
    for (auto _ : state) {
        const auto flags = DetectQualityFlags({data.times, data.values, 0.0}, options);
        benchmark::DoNotOptimize(flags.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(data.times.size()));
}
BENCHMARK(BM_QualityFlagsMillionRecords)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
