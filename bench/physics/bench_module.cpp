// The module model's hot paths: the maximum power point of one module and of a field of two
// strings of 12 modules at an (irradiance, temperature) that changes at every call, and the
// identification of a module from its datasheet (one module, and each datasheet of the test
// library), and one keystroke of the module library search.

#include "module_datasheets.h"

#include "core/memory_table.h"
#include "physics/module.h"
#include "physics/module_library.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Datasheet of a 144 half-cell 540 W monocrystalline module (72 cells in series):
// temperature coefficients Uoc −0.27 %/K, Isc +0.048 %/K, Pmpp −0.35 %/K.
TModuleData halfCellModule()
{
    TModuleData data;
    data.NbCell = 72;
    data.Puissance = 540.0;
    data.U_MPP = 41.65;
    data.I_MPP = 12.97;
    data.U_CO = 49.50;
    data.I_CC = 13.85;
    data.T_U_CO = -0.270 * data.U_CO / 100.0;
    data.T_I_CC = 0.048 * data.I_CC / 100.0;
    data.T_P = -0.350 * data.U_MPP * data.I_MPP / 100.0;
    return data;
}

// Benchmarks with the argument "literal" run with the Newton solver (0) or with the step
// searches that define the model's tolerances (1).

// 4096 distinct daytime conditions: irradiance 50 to 1150 W/m², module temperature −5 to 65 °C.
struct Condition {
    double G;
    double T;
};

const std::vector<Condition>& conditions()
{
    static const std::vector<Condition> list = [] {
        std::vector<Condition> result;
        for (int i = 0; i < 4096; ++i)
            result.push_back(
                {50.0 + 1100.0 * ((i * 37) % 4096) / 4096.0, -5.0 + 70.0 * ((i * 101) % 4096) / 4096.0});
        return result;
    }();
    return list;
}

void BM_ModuleMaximumPowerPoint(benchmark::State& state)
{
    TModule module(true);
    module.SetSolver(static_cast<TModuleSolver>(state.range(0)));
    module.Initialize(halfCellModule());
    std::size_t next = 0;
    for (auto _ : state) {
        const Condition& c = conditions()[next++ % conditions().size()];
        double U = 0.0, I = 0.0, P = 0.0;
        module.GetmppPoint(c.G, c.T, U, I, P);
        benchmark::DoNotOptimize(P);
    }
}
BENCHMARK(BM_ModuleMaximumPowerPoint)->Arg(static_cast<int>(TModuleSolver::Newton))->ArgName("literal");
BENCHMARK(BM_ModuleMaximumPowerPoint)->Arg(static_cast<int>(TModuleSolver::Steps))->ArgName("literal");

void BM_ModuleIdentification(benchmark::State& state)
{
    // 72 cells in series, or the 144 half cells as the datasheet counts them (50 shunt raises).
    TModuleData data = halfCellModule();
    data.NbCell = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TModule module(true);
        benchmark::DoNotOptimize(module.Initialize(data));
    }
}
BENCHMARK(BM_ModuleIdentification)->Arg(72)->Arg(144)->ArgName("cells")->Unit(benchmark::kMicrosecond);

// Identification of each datasheet of the test library (the argument is its index; the
// library lists the 36- to 144-cell crystalline, string-ribbon, heterojunction, TOPCon, CdTe and
// CIS modules of the identification tests).
void BM_LibraryIdentification(benchmark::State& state)
{
    static const std::vector<PublishedModule> library = datasheetLibrary();
    const PublishedModule& published = library.at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(published.description);
    for (auto _ : state) {
        TModule module(true);
        benchmark::DoNotOptimize(module.Initialize(published.data));
    }
}
const int LibrarySize = static_cast<int>(datasheetLibrary().size());
BENCHMARK(BM_LibraryIdentification)->DenseRange(0, LibrarySize - 1)->Unit(benchmark::kMicrosecond);

// One keystroke of the library search over 20,000 modules: each prefix of a typed query in turn.
void BM_LibrarySearchKeystroke(benchmark::State& state)
{
    MemoryTable table;
    table.addFieldDef(LibraryMakerColumn, FieldKind::String, 80);
    table.addFieldDef(LibraryNameColumn, FieldKind::String, 120);
    table.createDataSet();
    for (int k = 0; k < 20000; ++k) {
        table.append();
        const QString maker = QStringLiteral("Fabricant %1 Solar Co., Ltd.").arg(k % 700);
        table.fieldByName(LibraryMakerColumn).setAsString(maker);
        table.fieldByName(LibraryNameColumn)
            .setAsString(QStringLiteral("%1 SP%2-%3M").arg(maker).arg(k).arg(200 + k % 400));
        table.post();
    }
    TModuleLibrarySearch search;
    search.build(table);
    const QString typed = QStringLiteral("fabricant 123 sp 455");
    std::size_t next = 0;
    for (auto _ : state) {
        const QString query = typed.left(static_cast<qsizetype>(next++ % typed.size()) + 1);
        benchmark::DoNotOptimize(search.find(query, 500));
    }
}
BENCHMARK(BM_LibrarySearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_FieldMaximumPowerPoint(benchmark::State& state)
{
    TModule module(true);
    module.SetSolver(static_cast<TModuleSolver>(state.range(0)));
    module.Initialize(halfCellModule());
    const std::vector<int> strings{12, 12};
    module.GetPmpp(strings, 1000.0, 25.0); // builds the field once
    std::size_t next = 0;
    for (auto _ : state) {
        const Condition& c = conditions()[next++ % conditions().size()];
        double U = 0.0, I = 0.0, P = 0.0;
        module.GetmppPoint(strings, c.G, c.T, U, I, P);
        benchmark::DoNotOptimize(P);
    }
}
BENCHMARK(BM_FieldMaximumPowerPoint)
    ->Arg(static_cast<int>(TModuleSolver::Newton))
    ->ArgName("literal")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldMaximumPowerPoint)
    ->Arg(static_cast<int>(TModuleSolver::Steps))
    ->ArgName("literal")
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
