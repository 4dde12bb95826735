/*
 * Asks for a save path in two steps: showSaveDialog returns the chosen file and filter, or nothing
 * on cancel, and confirmSavePath turns them into the path written through savedFilePath, asking
 * before an existing file is replaced. askSavePath chains both and returns an empty string on
 * cancel or refusal.
 */
#include "ui/widgets/save_file_dialog.h"

#include "core/save_path.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

std::optional<SaveDialogAnswer> showSaveDialog(QWidget* parent, const QString& caption, const QString& folder,
                                               const QStringList& filters)
{
    // QFileDialog takes its filters as one string separated by ";;".
    QFileDialog dialog(parent, caption, folder, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog would check the typed name, before the extension is added: the check is made
    // by confirmSavePath on the name actually written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Without a selected filter the first of the list is used, or an empty string if the list is
    // empty.
    const QString filter =
        dialog.selectedNameFilter().isEmpty() ? filters.value(0) : dialog.selectedNameFilter();
    return SaveDialogAnswer{dialog.selectedFiles().first(), filter};
}

QString confirmSavePath(QWidget* parent, const SaveDialogAnswer& answer)
{
    const QString path = savedFilePath(answer.file, answer.filter);
    if (QFileInfo::exists(path) &&
        QMessageBox::question(parent, QStringLiteral("Confirmation"),
                              QStringLiteral("Le fichier %1 existe déjà. Voulez-vous le remplacer ?")
                                  .arg(QDir::toNativeSeparators(path))) != QMessageBox::Yes)
        return QString();
    return path;
}

QString askSavePath(QWidget* parent, const QString& caption, const QString& folder,
                    const QStringList& filters, QString* chosenFilter)
{
    const std::optional<SaveDialogAnswer> answer = showSaveDialog(parent, caption, folder, filters);
    if (!answer)
        return QString();
    // The filter is reported even when the replacement is then refused.
    if (chosenFilter != nullptr)
        *chosenFilter = answer->filter;
    return confirmSavePath(parent, *answer);
}
