#pragma once

// Messages and questions of the layers below the user interface, shown in message boxes
// titled "Helionyx" over `parent`.

#include "core/user_feedback.h"

class QWidget;

class TDialogMessages : public UserMessages {
public:
    explicit TDialogMessages(QWidget* parent = nullptr) : m_parent(parent) {}
    void showMessage(const QString& text) override;
    bool askYesNo(const QString& question) override;

private:
    QWidget* m_parent;
};
