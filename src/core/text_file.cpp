#include "core/text_file.h"
#include "core/file_replace.h"
#include "core/windows1252.h"

#include <QFile>

#include <QStringDecoder>

#include <array>

namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252. The five bytes the code page
// leaves undefined map to the control character of the same value.
constexpr std::array<char16_t, 32> Windows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte of `c`; none when the code page lacks it.
std::optional<char> windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < Windows1252High.size(); ++i) {
        if (Windows1252High[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

bool fitsWindows1252(const QStringList& lines)
{
    for (const QString& line : lines) {
        for (const QChar c : line) {
            if (!windows1252Byte(c.unicode()))
                return false;
        }
    }
    return true;
}

std::optional<QString> decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(Windows1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QString decodeText(const QByteArray& bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        // The decoder drops the byte-order mark itself.
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    if (auto utf8 = decodeWith(QStringConverter::Utf8, bytes))
        return *utf8;
    return decodeWindows1252(bytes);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QByteArray encodeWindows1252(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text)
        *out++ = windows1252Byte(c.unicode()).value_or('?');
    return bytes;
}

std::optional<QStringList> readTextLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return splitLines(decodeText(file.readAll()));
}

bool writeTextLines(const QString& path, const QStringList& lines, QString* error)
{
    const bool windows1252 = fitsWindows1252(lines);
    QByteArray bytes = windows1252 ? QByteArray() : QByteArray("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        bytes += windows1252 ? encodeWindows1252(line) : line.toUtf8();
        bytes += "\r\n";
    }
    return replaceFileContent(path, bytes, error);
}
