#pragma once

// The save dialog of the program's exports: the extension of the chosen filter is added to a
// name typed without one (savedFilePath), and the user is asked before an existing file of that
// final name is replaced.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// What the user answered in a save dialog: the file as chosen and the filter chosen.
struct SaveDialogAnswer {
    QString file;
    QString filter;
};

// Shows the save dialog with the dialog filters `filters`; nothing when the user cancels.
std::optional<SaveDialogAnswer> showSaveDialog(QWidget* parent, const QString& caption, const QString& folder,
                                               const QStringList& filters);

// The path to write for `answer` (savedFilePath). When a file of that name exists the user is
// asked whether to replace it; empty when the user declines.
QString confirmSavePath(QWidget* parent, const SaveDialogAnswer& answer);

// Asks where to save; `filters` are dialog filters, `chosenFilter` (may be null) receives the
// one chosen. Returns the path to write, or an empty string when the user cancels or declines
// to replace the file.
QString askSavePath(QWidget* parent, const QString& caption, const QString& folder,
                    const QStringList& filters, QString* chosenFilter = nullptr);
