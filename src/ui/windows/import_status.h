#pragma once

// The status frame of an import: the file being read, a bar of the files done and an
// "Arrêter" button. The engine reports through it as a ProgressReporter; its repaints are
// throttled so that a folder of thousands of small logs is not slowed by drawing, yet the
// window keeps answering (events are processed at least every RepaintInterval).

#include "core/user_feedback.h"

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class TImportStatus : public QWidget, public ProgressReporter {
    Q_OBJECT

public:
    // Longest time between two repaints while the engine runs [ms].
    static constexpr qint64 RepaintInterval = 100;

    explicit TImportStatus(QWidget* parent = nullptr);

    void begin(const QString& caption, qint64 total) override;
    bool advance(qint64 done) override;
    void setText(const QString& text) override;
    void end() override;

    // Shows a text with no work running ("Terminé.").
    void SetStatus(const QString& text);
    // Days of a download in progress, for DownloadProgress.
    void SetCountDownload(int aDays) { m_countDownload = aDays; }
    int CountDownload() const { return m_countDownload; }
    // `aCount` days downloaded: the bar shows their share of CountDownload.
    void DownloadProgress(int aCount);
    // Whether the user pressed "Arrêter" since the work began.
    bool StopAsked() const { return m_stopAsked; }

    QLabel* text() const { return m_text; }
    QProgressBar* bar() const { return m_bar; }
    QPushButton* stopButton() const { return m_stop; }

signals:
    void stopRequested();

private:
    void repaintNow();

    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_stop;
    QElapsedTimer m_sinceRepaint;
    QString m_pendingText;
    qint64 m_done = 0;
    int m_countDownload = 0;
    bool m_stopAsked = false;
};
