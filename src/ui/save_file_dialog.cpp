/*
 * Runs a Qt save dialog, then finishes the path itself: the chosen filter's extension is added
 * when the typed name has none, and replacing a file is confirmed for that final name only.
 */
#include "ui/save_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

QString filterExtension(const QString& filter)
{
    // The first match wins: a filter "(*.csv *.txt)" gives ".csv". "*.*" has no letters or digits
    // after the dot, so it gives nothing.
    static const QRegularExpression pattern(QStringLiteral("\\*(\\.[A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString askSavePath(QWidget* parent, const QString& caption, const QString& folder,
                    const QStringList& filters, QString* chosenFilter)
{
    QFileDialog dialog(parent, caption, folder, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog would check the typed name, before the extension is added: the check is made
    // below on the name actually written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // An accepted dialog with no file selected counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // When the dialog reports no filter, the first filter offered is used.
    const QString filter =
        dialog.selectedNameFilter().isEmpty() ? filters.value(0) : dialog.selectedNameFilter();
    if (chosenFilter != nullptr)
        *chosenFilter = filter;
    QString path = dialog.selectedFiles().first();
    // A name with any suffix is kept as typed; e.g. "report" becomes "report.dat", but
    // "report.txt" stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += filterExtension(filter);
    // Any answer but Yes, closing the box included, declines and returns empty.
    if (QFileInfo::exists(path) &&
        QMessageBox::question(parent, QStringLiteral("Confirmation"),
                              QStringLiteral("Le fichier %1 existe déjà. Voulez-vous le remplacer ?")
                                  .arg(QDir::toNativeSeparators(path))) != QMessageBox::Yes)
        return QString();
    return path;
}
