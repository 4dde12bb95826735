// Opening an installation of 1,000,000 five-minute records (DC, AC, irradiance and temperature
// columns): with its cache of daily maxima up to date, with the cache built from nothing, and
// with its last day computed again, the whole file or only its dates read;
// restricting it to a month; filling the theoretical columns over a year.

#include "bench_support.h"

#include "analysis/installation_dataset.h"
#include "core/name_value_lines.h"
#include "core/table_file.h"
#include "core/user_feedback.h"
#include "import/demo_installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>

namespace {

struct Installation {
    QTemporaryDir root;
    QString file;
};

// The demonstration installation with `records` records (0: one year).
const QString& installation(long long records)
{
    static std::map<long long, std::unique_ptr<Installation>> made;
    auto& entry = made[records];
    if (!entry) {
        entry = std::make_unique<Installation>();
        DemoInstallationOptions options;
        options.days = records > 0 ? 36600 : 365;
        options.maxRecords = records;
        entry->file = WriteDemoInstallation(entry->root.filePath(QStringLiteral("Data")),
                                            entry->root.filePath(QStringLiteral("Module")),
                                            entry->root.filePath(QStringLiteral("Import")), options);
    }
    return entry->file;
}

void setUpToDate(const QString& file, bool upToDate)
{
    const QString conf = SiblingFile(file, QStringLiteral(".conf"));
    NameValueLines lines = *NameValueLines::load(conf);
    lines.setValue(QStringLiteral("Data_UpToDate"),
                   upToDate ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    lines.save(conf);
}

constexpr long long MillionRecords = 1'000'000;

void BM_LoadDataCacheUpToDate(benchmark::State& state)
{
    const QString& file = installation(MillionRecords);
    Silent silent;
    {
        TdtmData first(silent, silent, {});
        first.LoadData(file);
    }
    setUpToDate(file, true);
    for (auto _ : state) {
        TdtmData data(silent, silent, {});
        if (!data.LoadData(file))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(data.DateMax());
    }
}
BENCHMARK(BM_LoadDataCacheUpToDate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadDataCacheFromNothing(benchmark::State& state)
{
    const QString& file = installation(MillionRecords);
    Silent silent;
    setUpToDate(file, false);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(SiblingFile(file, QStringLiteral(".max")));
        state.ResumeTiming();
        TdtmData data(silent, silent, {});
        if (!data.LoadData(file))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(data.cdsOnduleurMax.recordCount());
    }
}
BENCHMARK(BM_LoadDataCacheFromNothing)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening as the energy command does: the cache complete but not marked up to date, so that its
// last day is computed again; the data file read whole (dates_only:0) or only its dates (1).
void BM_LoadDataLastDayAgain(benchmark::State& state)
{
    const QString& file = installation(MillionRecords);
    Silent silent;
    setUpToDate(file, false);
    {
        TdtmData first(silent, silent, {});
        first.LoadData(file);
    }
    const auto columns = state.range(0) != 0 ? std::optional<QStringList>(QStringList{}) : std::nullopt;
    for (auto _ : state) {
        TdtmData data(silent, silent, {});
        if (!data.LoadData(file, columns))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(data.cdsOnduleurMax.recordCount());
    }
}
BENCHMARK(BM_LoadDataLastDayAgain)
    ->ArgName("dates_only")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_SetFilterDateMonthNeedAll(benchmark::State& state)
{
    const QString& file = installation(MillionRecords);
    Silent silent;
    TdtmData data(silent, silent, {});
    data.LoadData(file);
    const TDateTime middle = (data.DateMin() + data.DateMax()) / 2.0;
    int month = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.SetFilterDate(dfMonth, middle + 31.0 * (month++ % 12), true));
    }
}
BENCHMARK(BM_SetFilterDateMonthNeedAll)->Unit(benchmark::kMillisecond);

// A year of five-minute records around the clock (105,120 rows).
const QString& yearAroundTheClock()
{
    static QTemporaryDir root;
    static QString file;
    if (file.isEmpty()) {
        const QString source = installation(0);
        file = root.filePath(QStringLiteral("Year.cds"));
        TMyClientDataSet table;
        table.LoadFromFile(true, source);
        const std::vector<FieldDef> fields = table.structure();
        TableContent content;
        content.fields = fields;
        content.rowCount = 105'120;
        for (const FieldDef& field : fields)
            content.columns.emplace_back(field.kind).resize(content.rowCount);
        const double start = table.column(1).doubleAt(0) - 0.5;
        const auto rows = table.naturalRows();
        for (std::size_t r = 0; r < content.rowCount; ++r) {
            content.columns[0].setInteger(r, static_cast<std::int32_t>(r + 1));
            content.columns[1].setDouble(r, start + static_cast<double>(r) / 288.0);
            const std::uint32_t from = rows[r % rows.size()];
            for (std::size_t c = 2; c < fields.size(); ++c)
                content.columns[c].setDouble(r, table.column(static_cast<int>(c)).doubleAt(from));
        }
        std::vector<std::uint32_t> order(content.rowCount);
        for (std::size_t r = 0; r < order.size(); ++r)
            order[r] = static_cast<std::uint32_t>(r);
        writeTableFile(file, content.fields, content.columns, order);
        QFile::copy(SiblingFile(source, QStringLiteral(".conf")), SiblingFile(file, QStringLiteral(".conf")));
    }
    return file;
}

void BM_FillAnalyticIrradianceYear(benchmark::State& state)
{
    Silent silent;
    TdtmData data(silent, silent, {});
    data.LoadData(yearAroundTheClock());
    data.SetFilterDate(dfAll, 0.0, true);
    for (auto _ : state)
        data.FillAnalyticIrradiance(acBleu, 80, 60, 1.0);
    state.counters["rows"] = static_cast<double>(data.cdsOnduleurAnalytic.recordCount());
}
BENCHMARK(BM_FillAnalyticIrradianceYear)->Unit(benchmark::kMillisecond);

void BM_FillAnalyticDataYear(benchmark::State& state)
{
    Silent silent;
    TdtmData data(silent, silent, {});
    data.LoadData(yearAroundTheClock());
    data.SetFilterDate(dfAll, 0.0, true);
    for (auto _ : state)
        data.FillAnalyticData(1.0);
    state.counters["rows"] = static_cast<double>(data.cdsOnduleurAnalytic.recordCount());
}
BENCHMARK(BM_FillAnalyticDataYear)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithQt(argc, argv);
}
