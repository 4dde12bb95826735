#include "ui/app/dialog_messages.h"

#include <QApplication>
#include <QMessageBox>

void TDialogMessages::showMessage(const QString& text)
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    QMessageBox::information(m_parent, QStringLiteral("Helionyx"), text);
    QApplication::restoreOverrideCursor();
}

bool TDialogMessages::askYesNo(const QString& question)
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool yes = QMessageBox::question(m_parent, QStringLiteral("Helionyx"), question,
                                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    QApplication::restoreOverrideCursor();
    return yes;
}
