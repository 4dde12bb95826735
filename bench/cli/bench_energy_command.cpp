// The whole process of "helionyx-cli energy FILE --by day" on an installation of 1,000,000
// five-minute records (the demonstration installation over the years it takes): start, opening
// of the data file, its configuration and its cache of daily maxima, the energy of every day,
// and the output. The cache is built by a first run that is not measured. Wall time of the
// child process; the median of the repetitions is the figure.

#include "bench_support.h"
#include "child_process_support.h"

#include "import/demo_installation.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr long long MillionRecords = 1'000'000;

// The data file of the installation, written once.
const std::string& millionRecordInstallation()
{
    static QTemporaryDir root;
    static const std::string file = [] {
        DemoInstallationOptions options;
        options.days = 36600;
        options.maxRecords = MillionRecords;
        return WriteDemoInstallation(root.filePath(QStringLiteral("Data")),
                                     root.filePath(QStringLiteral("Module")),
                                     root.filePath(QStringLiteral("Import")), options)
            .toStdString();
    }();
    return file;
}

void BM_EnergyByDayMillionRecords(benchmark::State& state)
{
    const std::vector<std::string> arguments{"energy", millionRecordInstallation(), "--by", "day"};
    if (!runCli(arguments)) {
        state.SkipWithError("helionyx-cli energy failed");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ran = runCli(arguments).has_value();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!ran) {
            state.SkipWithError("helionyx-cli energy failed");
            return;
        }
    }
}
BENCHMARK(BM_EnergyByDayMillionRecords)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithQt(argc, argv);
}
