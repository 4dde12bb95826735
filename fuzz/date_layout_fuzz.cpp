// Fuzzes the date decoder: the first line of the input is the layout, the rest the texts to
// decode with it one after the other, separated by zero bytes. Layouts come from hand-edited
// import models, texts from the logs. The decoder of the import (its scanner first, which
// reads a text from where it differs from the one before) must decode every text as the
// regular expression alone does.
#include "import/decode_str_date_time.h"

#include <QByteArray>
#include <QList>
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
    const QList<QByteArray> texts =
        endOfLayout < 0 ? QList<QByteArray>{QByteArray()} : input.mid(endOfLayout + 1).split('\0');

    TDecodeStrDateTime scannerFirst(layout, TDecodeStrDateTime::Matching::ScannerFirst);
    TDecodeStrDateTime patternOnly(layout, TDecodeStrDateTime::Matching::PatternOnly);
    const auto decode = [](TDecodeStrDateTime& decoder, const QString& text) {
        std::array<std::uint16_t, 6> parts{};
        const bool decoded =
            decoder.DecodeStrDateTime(text, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
        return std::pair(decoded, parts);
    };
    for (const QByteArray& bytes : texts) {
        const QString text = QString::fromUtf8(bytes);
        if (decode(scannerFirst, text) != decode(patternOnly, text))
            std::abort();
    }
    return 0;
}
