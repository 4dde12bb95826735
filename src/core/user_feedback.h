#pragma once

// How code below the user interface talks to the person using it. The desktop program
// answers with message boxes and progress windows, the command-line program with
// standard error and its options, tests with recorders. Texts are French.

#include <QString>

class UserMessages {
public:
    virtual ~UserMessages() = default;
    // An information or error message that needs no answer.
    virtual void showMessage(const QString& text) = 0;
    // A question answered by yes (true) or no (false).
    virtual bool askYesNo(const QString& question) = 0;
    // Asks whether a file of another program or format may be set aside and replaced; a
    // program that cannot ask a person refuses.
    virtual bool confirmReplacingForeignFile(const QString& question) { return askYesNo(question); }
};

class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    // Starts a piece of long work of `total` steps with a caption.
    virtual void begin(const QString& caption, qint64 total) = 0;
    // Reports that `done` steps are finished; returns false once the user asked to stop.
    virtual bool advance(qint64 done) = 0;
    // Shows what is being done now (the file being read, for instance); reporters without a
    // place for it ignore it.
    virtual void setText(const QString& text) { Q_UNUSED(text); }
    // Ends the piece of work.
    virtual void end() = 0;
};
