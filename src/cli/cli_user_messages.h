#pragma once

// Messages of the core for a person at a terminal: written on standard error, each carriage
// return inside a message starting a new line. Questions get the answer set beforehand ("no"
// unless told otherwise): a script is never stopped to wait for an answer.

#include "core/user_feedback.h"

#include <QTextStream>

class CliUserMessages : public UserMessages {
public:
    explicit CliUserMessages(QTextStream& err, bool answer = false) : m_err(err), m_answer(answer) {}
    void showMessage(const QString& text) override;
    bool askYesNo(const QString& question) override;
    // A file of another program is never replaced from the command line, whatever the answer set.
    bool confirmReplacingForeignFile(const QString&) override { return false; }

    // `text` with carriage returns turned into line ends, for a terminal.
    static QString forTerminal(const QString& text);

private:
    QTextStream& m_err;
    bool m_answer;
};
