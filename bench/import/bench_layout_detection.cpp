// Recognising the layout of a folder of 3,650 daily logs (288 five-minute lines each, 11
// columns, ";" separated with decimal commas): listing the folder, reading the first logs'
// first lines and deciding every setting. The goal is 200 ms at most.

#include "daily_logs_support.h"
#include "import/layout_detection.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DetectLayout(benchmark::State& state)
{
    const QString logs = bench_logs::logFolder(static_cast<int>(state.range(0))) + QStringLiteral("/logs");
    for (auto _ : state) {
        const TLayoutProposal proposal = DetectLayout(logs);
        if (!proposal.recognised)
            state.SkipWithError("layout not recognised");
        benchmark::DoNotOptimize(proposal.settings.MappingLines.size());
    }
}

BENCHMARK(BM_DetectLayout)->Arg(3650)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
