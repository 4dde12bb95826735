// Fuzzes the chart's series files (".dat"): text written by other programs, read through the
// same decoding and point reading as the chart frame's "Charger".
#include "core/series_file.h"
#include "core/text_file.h"
#include "fuzz_input.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<QStringList> lines =
        readTextLines(writeFuzzInput(QStringLiteral("series.dat"), data, size));
    if (lines)
        readSeriesPoints(*lines);
    return 0;
}
