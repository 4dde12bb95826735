// The analysis computations on an installation of 1,000,000 five-minute records (about nine and
// a half years, nights included): energy per month and per day over the whole record, and over
// one year the distributions, the hourly profile, the performance and the observable function.

#include "bench_support.h"

#include "analysis/installation_dataset.h"
#include "core/table_file.h"
#include "core/text_file.h"
#include "core/user_feedback.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr std::size_t RecordCount = 1'000'000;
constexpr int StepSeconds = 300;

// Records from 1 January 2012: a sine of irradiance from 06:00 to 18:00 scaled by a daily
// cloudiness, the AC power and energies of a 3 kWc installation behind it, module temperature.
QString writeRecords(const QString& folder)
{
    const QStringList names{QStringLiteral("AC Puissance"),        QStringLiteral("AC Energie"),
                            QStringLiteral("AC Energie Cumul"),    QStringLiteral("Irradiance"),
                            QStringLiteral("Irradiation"),         QStringLiteral("DC Energie Cumul"),
                            QStringLiteral("DC Energie Cumul 25"), QStringLiteral("Temp Module")};
    std::vector<FieldDef> fields{{QStringLiteral("ID"), FieldKind::AutoInc},
                                 {QStringLiteral("Date"), FieldKind::DateTime}};
    for (const QString& name : names)
        fields.push_back({name, FieldKind::Float});
    std::vector<TableColumn> columns;
    for (const FieldDef& field : fields)
        columns.emplace_back(field.kind).resize(RecordCount);
    const double start = *TryEncodeDate(2012, 1, 1);
    const double hours = StepSeconds / 3600.0 / 1000.0; // kWh per W
    double acSum = 0.0, irradiationSum = 0.0, dcSum = 0.0;
    for (std::size_t r = 0; r < RecordCount; ++r) {
        const double date = start + static_cast<double>(r) * StepSeconds / SecondsPerDay;
        const auto day = static_cast<long>(date - start);
        const double hour = (date - std::floor(date)) * 24.0;
        if (hour == 0.0)
            acSum = irradiationSum = dcSum = 0.0;
        const double cloud = 0.55 + 0.45 * std::sin(static_cast<double>(day) * 1.7);
        const double g =
            hour > 6 && hour < 18 ? 1000.0 * cloud * std::sin((hour - 6.0) / 12.0 * std::numbers::pi) : 0.0;
        const double dc = g * 2.9;
        const double ac = dc * 0.96;
        acSum += ac * hours;
        irradiationSum += g * hours;
        dcSum += dc * hours;
        const std::array<double, 8> values{ac,    ac * hours,   acSum,          g, irradiationSum,
                                           dcSum, dcSum * 1.03, 10.0 + g / 40.0};
        columns[0].setInteger(r, static_cast<std::int32_t>(r + 1));
        columns[1].setDouble(r, date);
        for (std::size_t c = 0; c < values.size(); ++c)
            columns[c + 2].setDouble(r, values[c]);
    }
    std::vector<std::uint32_t> order(RecordCount);
    for (std::size_t r = 0; r < RecordCount; ++r)
        order[r] = static_cast<std::uint32_t>(r);
    const QString file = folder + QStringLiteral("/Bench.cds");
    writeTableFile(file, fields, columns, order);
    writeTextLines(folder + QStringLiteral("/Bench.conf"),
                   {QStringLiteral("Data_UpToDate=FALSE"), QStringLiteral("Puissance=3"),
                    QStringLiteral("NbMPP=1"), QStringLiteral("NbPhase=1"),
                    QStringLiteral("DataTimeStep=300"), QStringLiteral("Onduleur_P_Nominal=3"),
                    QStringLiteral("PRODUCTION_06=400")});
    return file;
}

// The installation, opened once (its cache of maxima built at the first opening).
TdtmData& installation()
{
    static Silent silent;
    static QTemporaryDir folder;
    static std::unique_ptr<TdtmData> data = [] {
        auto opened = std::make_unique<TdtmData>(silent, silent, folder.path());
        if (!opened->LoadData(writeRecords(folder.path())))
            throw std::runtime_error("the benchmark installation cannot be opened");
        return opened;
    }();
    return *data;
}

const TDateTime YearDay = *TryEncodeDate(2016, 6, 15);

void BM_EnergyPerMonth_WholeRecord(benchmark::State& state)
{
    TdtmData& data = installation();
    data.SetFilterDate(dfAll, YearDay, false);
    for (auto _ : state)
        data.ComputeEnergy(dfMonth, true);
    state.counters["lignes"] = static_cast<double>(data.cdsEnergy.recordCount());
}
BENCHMARK(BM_EnergyPerMonth_WholeRecord)->Unit(benchmark::kMillisecond);

void BM_EnergyPerDay_WholeRecord(benchmark::State& state)
{
    TdtmData& data = installation();
    data.SetFilterDate(dfAll, YearDay, false);
    for (auto _ : state)
        data.ComputeEnergy(dfDay, true);
    state.counters["lignes"] = static_cast<double>(data.cdsEnergy.recordCount());
}
BENCHMARK(BM_EnergyPerDay_WholeRecord)->Unit(benchmark::kMillisecond);

void BM_PerformancePerDay_WholeRecord(benchmark::State& state)
{
    TdtmData& data = installation();
    data.SetFilterDate(dfAll, YearDay, false);
    for (auto _ : state)
        data.ComputePerformance(dfDay, 1.0);
}
BENCHMARK(BM_PerformancePerDay_WholeRecord)->Unit(benchmark::kMillisecond);

// A computation over the year 2016 (105,408 records), the period set once.
template <typename Compute>
void overOneYear(benchmark::State& state, Compute compute)
{
    TdtmData& data = installation();
    data.SetFilterDate(dfYear, YearDay, true);
    for (auto _ : state)
        compute(data);
    state.counters["releves"] = static_cast<double>(data.cdsAnalyse.recordCount());
}

void BM_OpenAnalyse_OneYear(benchmark::State& state)
{
    overOneYear(state, [](TdtmData& data) { data.OpenAnalyse(); });
}
BENCHMARK(BM_OpenAnalyse_OneYear)->Unit(benchmark::kMillisecond);

void BM_EnergyIrradiation_OneYear(benchmark::State& state)
{
    overOneYear(state, [](TdtmData& data) { data.ComputeEnergyIrradiation(false); });
}
BENCHMARK(BM_EnergyIrradiation_OneYear)->Unit(benchmark::kMillisecond);

void BM_EnergyCharge_OneYear(benchmark::State& state)
{
    overOneYear(state, [](TdtmData& data) { data.ComputeEnergyCharge(1); });
}
BENCHMARK(BM_EnergyCharge_OneYear)->Unit(benchmark::kMillisecond);

void BM_PowerFonc_OneYear(benchmark::State& state)
{
    overOneYear(state, [](TdtmData& data) { data.ComputePowerFonc(100, false, false); });
}
BENCHMARK(BM_PowerFonc_OneYear)->Unit(benchmark::kMillisecond);

void BM_EnergyByDay_OneYear(benchmark::State& state)
{
    overOneYear(state, [](TdtmData& data) { data.ComputeEnergyByDay(); });
}
BENCHMARK(BM_EnergyByDay_OneYear)->Unit(benchmark::kMillisecond);

void BM_FunctionObservable_OneYear(benchmark::State& state)
{
    overOneYear(state, [](TdtmData& data) {
        data.ComputeFunctionF_ObservableConstant(QStringLiteral("AC Puissance"), QStringLiteral("Irradiance"),
                                                 QStringLiteral("Temp Module"), 25.0, 10.0, true);
    });
}
BENCHMARK(BM_FunctionObservable_OneYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithQt(argc, argv);
}
