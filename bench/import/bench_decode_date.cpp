// Decoding log time stamps: the cost of one text with the default layout of an import model.

#include "import/decode_str_date_time.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int TextCount = 1'000'000;

// One million distinct time stamps, five minutes apart, written "DD.MM.YY hh:mm:ss".
std::vector<QString> makeTimeStamps()
{
    std::vector<QString> texts;
    texts.reserve(TextCount);
    for (int i = 0; i < TextCount; ++i) {
        const int minutes = i * 5;
        const int day = minutes / 1440 % 28 + 1;
        const int month = minutes / (1440 * 28) % 12 + 1;
        const int year = minutes / (1440 * 28 * 12) % 100;
        texts.push_back(QString::asprintf("%02d.%02d.%02d %02d:%02d:%02d", day, month, year,
                                          minutes / 60 % 24, minutes % 60, i % 60));
    }
    return texts;
}

// Range 0: the import's decoder (scanner first); range 1: the regular expression alone.
void BM_DecodeStrDateTime(benchmark::State& state)
{
    static const std::vector<QString> texts = makeTimeStamps();
    TDecodeStrDateTime decoder(QStringLiteral("DD.MM.YY hh:mm:ss"),
                               state.range(0) == 0 ? TDecodeStrDateTime::Matching::ScannerFirst
                                                   : TDecodeStrDateTime::Matching::PatternOnly);
    std::size_t next = 0;
    for (auto _ : state) {
        std::uint16_t year, month, day, hour, minute, second;
        const bool ok = decoder.DecodeStrDateTime(texts[next], year, month, day, hour, minute, second);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(second);
        if (++next == texts.size())
            next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeStrDateTime)->Arg(0)->Arg(1)->Iterations(TextCount);

} // namespace

BENCHMARK_MAIN();
