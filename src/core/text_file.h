#pragma once

// Text files that move between systems (configurations, import models, module files,
// chart series): written with CR LF line ends in Windows-1252 when the code page holds every
// character, else in UTF-8 with a byte-order mark; read in UTF-8 or UTF-16
// when a byte-order mark says so, else in UTF-16 when the zero bytes of a text of Latin
// letters say so, else in UTF-8 when the bytes are valid UTF-8, else in
// Windows-1252. CR LF, LF and CR all end a line.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The encodings a text file is read in.
enum class TextEncoding { Utf8Bom, Utf16LeBom, Utf16BeBom, Utf16Le, Utf16Be, Utf8, Windows1252 };

// The encoding of the bytes of a text file by the rules above.
TextEncoding textEncodingOf(QByteArrayView bytes);
// Its French name: "UTF-8 avec BOM", "UTF-16 LE sans BOM", "Windows-1252", ...
QString textEncodingName(TextEncoding encoding);

// Decodes the bytes of a text file by the rules above.
QString decodeText(const QByteArray& bytes);

// Splits a text into lines at CR LF, LF or CR; a final line end adds no empty line.
QStringList splitLines(const QString& text);

// Encodes a text in Windows-1252; a character that the code page lacks becomes "?".
QByteArray encodeWindows1252(const QString& text);

// The lines of a text file; empty when the file cannot be read.
std::optional<QStringList> readTextLines(const QString& path);

// Writes `lines`, each ended by CR LF, in Windows-1252 when every character fits, else in
// UTF-8 after a byte-order mark. The file is written beside its
// final place and renamed over it, so a failed write leaves the former file whole.
// Returns false, with a French reason in `error` when given, on failure.
bool writeTextLines(const QString& path, const QStringList& lines, QString* error = nullptr);
