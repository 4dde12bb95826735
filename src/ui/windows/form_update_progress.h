#pragma once

// The progress window of the cache of daily maxima: a small window on top of the main window,
// without system buttons, with a bar across its width and a note that the first computation
// may take long. Its "Arrêter" button asks the computation to stop.

#include "core/user_feedback.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TFormUpdateProgress : public QDialog, public ProgressReporter {
    Q_OBJECT

public:
    explicit TFormUpdateProgress(QWidget* parent = nullptr);

    // The bar from 1 to `aCount`, at 1.
    void InitProgressBar(int aCount);

    void begin(const QString& caption, qint64 total) override;
    bool advance(qint64 done) override;
    void end() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QProgressBar* m_bar;
    QPushButton* m_stop;
    bool m_stopAsked = false;
};
