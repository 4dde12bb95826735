#pragma once

// Decoding of Windows-1252 bytes, for texts whose code page is known (text files without a
// byte-order mark that are not UTF-8, names stored in installation archives).

#include <QByteArrayView>
#include <QString>

// Decodes bytes as Windows-1252, whatever they hold; the five bytes the code page leaves
// undefined give the control character of the same value.
QString decodeWindows1252(QByteArrayView bytes);
