#pragma once

// The file a save writes for the answer of a save dialog: a name typed without an extension gets
// the extension of the chosen filter, and that final name is the one checked before replacing.

#include <QString>

// The first extension of a dialog filter such as "Fichier data (*.dat)", with its dot
// (".dat"); empty when the filter names none or only "*.*".
QString filterExtension(const QString& filter);

// The path written for the file `chosen` in the dialog under the filter `filter`: `chosen`
// itself when its name has an extension, otherwise `chosen` with the filter's extension (a final
// dot of `chosen` is not doubled).
QString savedFilePath(const QString& chosen, const QString& filter);
