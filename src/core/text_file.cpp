#include "core/text_file.h"
#include "core/file_replace.h"
#include "core/windows1252.h"

#include <QFile>

#include <QStringDecoder>

#include <algorithm>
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

namespace {

// UTF-16 without byte-order mark: in the first bytes of a text of Latin letters, the high bytes
// (odd positions in little-endian order, even ones in big-endian order) are nearly all zero
// and the low bytes nearly never.
std::optional<TextEncoding> utf16WithoutMark(QByteArrayView bytes)
{
    const qsizetype size = std::min<qsizetype>(bytes.size(), 1024) & ~qsizetype(1);
    if (size < 8)
        return std::nullopt;
    qsizetype zeroEven = 0, zeroOdd = 0;
    for (qsizetype i = 0; i < size; i += 2) {
        zeroEven += bytes[i] == 0 ? 1 : 0;
        zeroOdd += bytes[i + 1] == 0 ? 1 : 0;
    }
    const qsizetype pairs = size / 2;
    if (zeroOdd * 10 >= pairs * 9 && zeroEven * 10 <= pairs)
        return TextEncoding::Utf16Le;
    if (zeroEven * 10 >= pairs * 9 && zeroOdd * 10 <= pairs)
        return TextEncoding::Utf16Be;
    return std::nullopt;
}

// The encoding that a byte-order mark or the zero bytes of UTF-16 tell; none for an 8-bit text.
std::optional<TextEncoding> wideOrMarkedEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TextEncoding::Utf8Bom;
    if (bytes.startsWith("\xFF\xFE"))
        return TextEncoding::Utf16LeBom;
    if (bytes.startsWith("\xFE\xFF"))
        return TextEncoding::Utf16BeBom;
    return utf16WithoutMark(bytes);
}

} // namespace

TextEncoding textEncodingOf(QByteArrayView bytes)
{
    if (const std::optional<TextEncoding> encoding = wideOrMarkedEncoding(bytes))
        return *encoding;
    return decodeWith(QStringConverter::Utf8, bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

QString textEncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return QStringLiteral("UTF-8 avec BOM");
    case TextEncoding::Utf16LeBom:
        return QStringLiteral("UTF-16 LE avec BOM");
    case TextEncoding::Utf16BeBom:
        return QStringLiteral("UTF-16 BE avec BOM");
    case TextEncoding::Utf16Le:
        return QStringLiteral("UTF-16 LE sans BOM");
    case TextEncoding::Utf16Be:
        return QStringLiteral("UTF-16 BE sans BOM");
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Windows1252:
        break;
    }
    return QStringLiteral("Windows-1252");
}

QString decodeText(const QByteArray& bytes)
{
    switch (wideOrMarkedEncoding(bytes).value_or(TextEncoding::Utf8)) {
    case TextEncoding::Utf16Le:
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes);
    case TextEncoding::Utf16Be:
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes);
    case TextEncoding::Utf8Bom:
    case TextEncoding::Utf16LeBom:
    case TextEncoding::Utf16BeBom:
        // The decoder drops the byte-order mark itself.
        return QStringDecoder(*QStringConverter::encodingForData(bytes)).decode(bytes);
    case TextEncoding::Utf8:
    case TextEncoding::Windows1252:
        break;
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
