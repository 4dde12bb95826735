// Fuzzes the date decoder: the first line of the input is the layout, the rest the text to
// decode with it. Layouts come from hand-edited import models, texts from the logs.
#include "import/decode_str_date_time.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype endOfLayout = input.indexOf('\n');
    const QString layout = QString::fromUtf8(endOfLayout < 0 ? input : input.left(endOfLayout));
    const QString text = endOfLayout < 0 ? QString() : QString::fromUtf8(input.mid(endOfLayout + 1));

    TDecodeStrDateTime decoder(layout);
    std::uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    decoder.DecodeStrDateTime(text, year, month, day, hour, minute, second);
    return 0;
}
