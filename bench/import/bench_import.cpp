// Importing a folder of daily logs into a new data file: 365 or 3,650 files of 288 five-minute
// lines, 12 mapped columns (date, DC and AC voltage, current and power, energy counter,
// irradiance, module and ambient temperatures), ";" separated with decimal commas; reading,
// decoding, deriving, appending and saving all counted.

#include "daily_logs_support.h"
#include "import/data_import.h"
#include "import/import_model.h"
#include "physics/installation_editor.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bench_logs;

void BM_ImportDailyLogs(benchmark::State& state)
{
    const int days = static_cast<int>(state.range(0));
    const QString folder = logFolder(days);
    MessageRecorder messages;
    TInstallationEditor editor(folder, messages);
    TImportModel model(editor, messages);
    configure(model, folder);
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(model.Settings().DataFileName);
        QFile::remove(folder + QStringLiteral("/data.bak"));
        model.Settings().LastFile.clear();
        state.ResumeTiming();
        TdtmDataImport engine(model, messages);
        rows = engine.ImportData(model.Settings().DirData, model.Settings().DataFileName, true).rowsWritten;
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["files"] = days;
    if (rows != static_cast<std::int64_t>(days) * LinesPerDay)
        state.SkipWithError("rows missing");
}
BENCHMARK(BM_ImportDailyLogs)
    ->Arg(365)
    ->Arg(3650)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
