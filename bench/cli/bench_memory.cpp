// Peak resident memory of helionyx-cli, each case in a fresh child process: importing ten
// years of daily five-minute logs (3,650 files, 1,051,200 rows) into a new data file, then
// opening that installation ("info": the table, its cache of daily maxima and the summary).
//
// The figure is the child's ru_maxrss from wait4. A child started by posix_spawn inherits the
// high-water mark of this program at the start, so "bench_MiB" gives this program's own peak:
// the child's figure is its own whenever it is larger. The table's own size is rows x columns
// x 8 bytes, the size of its values as doubles: what the measurements weigh whatever the file
// format adds (SQLite pages, free space); the data file's size is given beside it.

#include "child_process_support.h"
#include "daily_logs_support.h"
#include "import/import_model.h"
#include "physics/installation_editor.h"

#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace bench_logs;

constexpr int TenYears = 3650; // [days]
constexpr double MiB = 1024.0 * 1024.0;

// Runs helionyx-cli with `arguments`, its output dropped; its peak resident size [bytes], or -1
// when it could not run or failed.
double childPeakBytes(const std::vector<std::string>& arguments)
{
    const std::optional<rusage> usage = runCli(arguments);
    return usage ? static_cast<double>(usage->ru_maxrss) * 1024.0 : -1; // ru_maxrss is in KiB
}

// This program's own peak resident size [bytes].
double ownPeakBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// The number of rows and of columns of the table file `path`, read from its description.
std::pair<double, double> tableShape(const QString& path)
{
    sqlite3* db = nullptr;
    double rows = 0;
    double columns = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        const auto number = [db](const char* query) {
            sqlite3_stmt* statement = nullptr;
            double value = 0;
            if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_double(statement, 0);
            sqlite3_finalize(statement);
            return value;
        };
        rows = number("SELECT value FROM file_info WHERE key = 'row_count'");
        columns = number("SELECT count(*) FROM data_columns");
    }
    sqlite3_close_v2(db);
    return {rows, columns};
}

// Ten years of logs with their import model, written once.
const QString& tenYearsModel()
{
    static const QString model = [] {
        const QString folder = logFolder(TenYears);
        qputenv("HELIONYX_HOME", QFile::encodeName(folder));
        MessageRecorder messages;
        TInstallationEditor editor(folder, messages);
        TImportModel importModel(editor, messages);
        configure(importModel, folder);
        importModel.SaveMapping();
        return folder + QStringLiteral("/model.imp");
    }();
    return model;
}

QString tenYearsData()
{
    return logFolder(TenYears) + QStringLiteral("/data.cds");
}

void removeDataFiles()
{
    for (const char* extension : {".cds", ".bak", ".old", ".max"})
        QFile::remove(logFolder(TenYears) + QStringLiteral("/data") + QLatin1String(extension));
}

void report(benchmark::State& state, double peak)
{
    if (peak < 0) {
        state.SkipWithError("helionyx-cli failed");
        return;
    }
    const auto [rows, columns] = tableShape(tenYearsData());
    const double table = rows * columns * 8.0;
    state.counters["rows"] = rows;
    state.counters["columns"] = columns;
    state.counters["peak_MiB"] = peak / MiB;
    state.counters["table_MiB"] = table / MiB;
    state.counters["file_MiB"] = static_cast<double>(QFileInfo(tenYearsData()).size()) / MiB;
    state.counters["peak_per_table"] = table > 0 ? peak / table : 0;
    state.counters["bench_MiB"] = ownPeakBytes() / MiB;
}

void BM_PeakImportTenYears(benchmark::State& state)
{
    const std::string model = tenYearsModel().toStdString();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        removeDataFiles();
        state.ResumeTiming();
        const double run = childPeakBytes({"import", model, "--replace", "--yes"});
        peak = run < 0 ? run : std::max(peak, run);
    }
    report(state, peak);
}
BENCHMARK(BM_PeakImportTenYears)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(2);

// The first opening also builds the cache of daily maxima; the second reads it.
void BM_PeakOpenMillionRows(benchmark::State& state)
{
    if (!QFileInfo::exists(tenYearsData()) &&
        childPeakBytes({"import", tenYearsModel().toStdString(), "--replace", "--yes"}) < 0) {
        state.SkipWithError("the import failed");
        return;
    }
    QFile::remove(logFolder(TenYears) + QStringLiteral("/data.max"));
    const std::string data = tenYearsData().toStdString();
    double peak = 0;
    for (auto _ : state) {
        const double run = childPeakBytes({"info", data});
        peak = run < 0 ? run : std::max(peak, run);
    }
    report(state, peak);
}
BENCHMARK(BM_PeakOpenMillionRows)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
