/*
 * Sets up what the page benchmarks need to run a real installation frame without a display or
 * user. application creates a single offscreen QApplication on its first call, and DemoWorkspace
 * calls it before building any widget. DemoWorkspace then writes a demonstration installation into
 * a temporary folder and loads it into a shown frame that is given silent message and progress
 * handlers.
 */
#pragma once

// What the page benchmarks share: an offscreen application, silent messages and progress, and
// a workspace of the demonstration installation cut to a number of records.

#include "core/user_feedback.h"
#include "import/demo_installation.h"
#include "ui/frame_installation.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

class SilentMessages : public UserMessages {
public:
    void showMessage(const QString&) override {}
    // Every question is answered yes, so no prompt waits for input.
    bool askYesNo(const QString&) override { return true; }
};

class SilentProgress : public ProgressReporter {
public:
    void begin(const QString&, qint64) override {}
    bool advance(qint64) override { return true; }
    void end() override {}
};

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_pages";
    static char* argv[] = {name, nullptr};
    // Must be set before the QApplication is constructed; only the first call constructs it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// A shown workspace holding the demonstration installation of `recordCount` five-minute records
// from 1 January 2000.
class DemoWorkspace {
public:
    explicit DemoWorkspace(long long recordCount)
    {
        // Widgets can only be created once a QApplication exists.
        application();
        QDir(m_root.path()).mkpath(QStringLiteral("Data"));
        QDir(m_root.path()).mkpath(QStringLiteral("Module"));
        DemoInstallationOptions options;
        options.year = 2000;
        options.days = 20 * 366;
        options.maxRecords = recordCount;
        const QString file = WriteDemoInstallation(m_root.filePath(QStringLiteral("Data")),
                                                   m_root.filePath(QStringLiteral("Module")),
                                                   m_root.filePath(QStringLiteral("Import")), options);
        m_frame = std::make_unique<TFrameInstallation>(m_messages, m_progress,
                                                       m_root.filePath(QStringLiteral("Module")));
        m_frame->resize(1400, 800);
        m_frame->show();
        m_frame->LoadData(file);
    }
    TFrameInstallation& frame() const { return *m_frame; }

private:
    QTemporaryDir m_root;
    SilentMessages m_messages;
    SilentProgress m_progress;
    // Declared last, so it is destroyed first, before the handlers and the folder it was given.
    std::unique_ptr<TFrameInstallation> m_frame;
};
