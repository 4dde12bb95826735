// The data table on ten years of five-minute records: 1,000,000 rows of "ID", "Date" and
// 20 double columns. Saving and loading the table file, filtering one month on "Date" with
// the "IXDate" order current and walking its rows, and the memory the loaded table holds
// compared with the raw size of its values (4 bytes per ID, 8 per date and double).

#include "core/data_table.h"
#include "core/date_time.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

constexpr int RowCount = 1'000'000;
constexpr int DoubleColumns = 20;
constexpr double RawBytes = RowCount * (4.0 + 8.0 * (1 + DoubleColumns));

// Where the table files go: a folder on the working directory's disk.
QTemporaryDir& benchFolder()
{
    static QTemporaryDir folder(QDir::current().filePath(QStringLiteral("bench_data_table-XXXXXX")));
    return folder;
}

QString tablePath()
{
    return benchFolder().filePath(QStringLiteral("Ond.cds"));
}

// Values like a PV log: zero at night, a daily curve by day.
std::unique_ptr<TMyClientDataSet> makeTable()
{
    auto table = std::make_unique<TMyClientDataSet>();
    table->Backup = false;
    table->addFieldDef(QStringLiteral("ID"), FieldKind::AutoInc);
    table->addFieldDef(QStringLiteral("Date"), FieldKind::DateTime);
    for (int c = 0; c < DoubleColumns; ++c)
        table->addFieldDef(QStringLiteral("Mesure %1").arg(c + 1), FieldKind::Float);
    table->createDataSet();
    table->disableControls();
    const TDateTime start = *TryEncodeDate(2012, 1, 1);
    for (int row = 0; row < RowCount; ++row) {
        table->append();
        const int step = row % 288;
        table->field(1).setAsDateTime(start + row / 288.0);
        const double sun = step < 84 || step > 240 ? 0.0 : std::sin((step - 84) * M_PI / 156.0);
        for (int c = 0; c < DoubleColumns; ++c)
            table->field(2 + c).setAsFloat(sun * (100.0 + c) + (sun > 0 ? row % 97 * 0.01 : 0.0));
        table->post();
    }
    table->MergeChangeLog();
    table->enableControls();
    return table;
}

TMyClientDataSet& sourceTable()
{
    static std::unique_ptr<TMyClientDataSet> table = makeTable();
    return *table;
}

double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Loads the table as an installation is opened: the file, then the "IXDate" order.
std::unique_ptr<TMyClientDataSet> loadTable()
{
    auto table = std::make_unique<TMyClientDataSet>();
    table->LoadFromFile(false, tablePath());
    table->AddIndexOnField(QStringLiteral("Date"), true);
    return table;
}

void BM_SaveTable(benchmark::State& state)
{
    TMyClientDataSet& table = sourceTable();
    for (auto _ : state)
        table.saveToFile(tablePath());
    state.counters["file_MB"] = static_cast<double>(QFile(tablePath()).size()) / 1e6;
}
BENCHMARK(BM_SaveTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadTable(benchmark::State& state)
{
    if (!QFile::exists(tablePath()))
        sourceTable().saveToFile(tablePath());
    double heldBytes = 0.0;
    double residentGrowth = 0.0;
    for (auto _ : state) {
        const double before = residentBytes();
        auto table = loadTable();
        residentGrowth = residentBytes() - before;
        heldBytes = static_cast<double>(table->byteSize());
        benchmark::DoNotOptimize(table->recordCount());
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.counters["held_over_raw"] = heldBytes / RawBytes;
    state.counters["rss_growth_over_raw"] = residentGrowth / RawBytes;
    state.counters["raw_MB"] = RawBytes / 1e6;
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FilterMonthAndWalk(benchmark::State& state)
{
    if (!QFile::exists(tablePath()))
        sourceTable().saveToFile(tablePath());
    auto table = loadTable();
    const QLocale locale;
    const QString filter = QStringLiteral("Date >= '%1' and Date < '%2'")
                               .arg(locale.toString(QDate(2015, 6, 1), QLocale::ShortFormat),
                                    locale.toString(QDate(2015, 7, 1), QLocale::ShortFormat));
    TableField& date = table->fieldByName(QStringLiteral("Date"));
    TableField& power = table->fieldByName(QStringLiteral("Mesure 1"));
    std::size_t rows = 0;
    for (auto _ : state) {
        table->setFilter(filter);
        table->setFiltered(true);
        double sum = 0.0;
        rows = 0;
        for (table->first(); !table->eof(); table->next()) {
            sum += date.asDateTime() + power.asFloat();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        table->setFiltered(false);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_FilterMonthAndWalk)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Dates in filters are written in the user's short date format; our users are French.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
