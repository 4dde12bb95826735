// Fuzzes the date decoder: the first line of the input is the layout, the rest the text to
// decode with it. Layouts come from hand-edited import models, texts from the logs. The
// decoder of the import (its scanner first) must decode every text as the regular expression
// alone does.
#include "import/decode_str_date_time.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype endOfLayout = input.indexOf('\n');
    const QString layout = QString::fromUtf8(endOfLayout < 0 ? input : input.left(endOfLayout));
    const QString text = endOfLayout < 0 ? QString() : QString::fromUtf8(input.mid(endOfLayout + 1));

    const auto decode = [&](TDecodeStrDateTime::Matching matching) {
        TDecodeStrDateTime decoder(layout, matching);
        std::array<std::uint16_t, 6> parts{};
        const bool decoded =
            decoder.DecodeStrDateTime(text, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
        return std::pair(decoded, parts);
    };
    if (decode(TDecodeStrDateTime::Matching::ScannerFirst) !=
        decode(TDecodeStrDateTime::Matching::PatternOnly))
        std::abort();
    return 0;
}
