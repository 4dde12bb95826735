#pragma once

// The save dialog of the program's exports: the extension of the chosen filter is added to a
// name typed without one, and the user is asked before an existing file of that final name is
// replaced.

#include <QString>
#include <QStringList>

class QWidget;

// The first extension of a dialog filter such as "Fichier data (*.dat)", with its dot
// (".dat"); empty when the filter names none or only "*.*".
QString filterExtension(const QString& filter);

// Asks where to save; `filters` are dialog filters, `chosenFilter` (may be null) receives the
// one chosen. Returns the path to write, or an empty string when the user cancels or declines
// to replace the file.
QString askSavePath(QWidget* parent, const QString& caption, const QString& folder,
                    const QStringList& filters, QString* chosenFilter = nullptr);
