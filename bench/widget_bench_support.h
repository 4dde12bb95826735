#pragma once

// What the benchmarks of pages share: an offscreen application, silent messages and progress,
// and the demonstration installation cut to a number of records, alone or in a shown workspace.

#include "core/user_feedback.h"
#include "import/demo_installation.h"
#include "ui/app/frame_installation.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

class SilentMessages : public UserMessages {
public:
    void showMessage(const QString&) override {}
    bool askYesNo(const QString&) override { return true; }
};

class SilentProgress : public ProgressReporter {
public:
    void begin(const QString&, qint64) override {}
    bool advance(qint64) override { return true; }
    void end() override {}
};

// The application lives until the process ends and is never destroyed: the pages of a benchmark
// are function statics destroyed at exit, and a QApplication destroyed among the exit handlers
// outlives Qt's own globals (it crashed deleting its input devices).
inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* const app = new QApplication(argc, argv);
    return *app;
}

// Writes the demonstration installation of five-minute records from 1 January 2000 into the
// program folder `root` ("Data", "Module", "Import") and returns its data file: `records`
// records (0: no limit) over at most `days` days.
inline QString writeLongDemo(const QString& root, long long records, int days = 20 * 366)
{
    QDir(root).mkpath(QStringLiteral("Data"));
    QDir(root).mkpath(QStringLiteral("Module"));
    DemoInstallationOptions options;
    options.year = 2000;
    options.days = days;
    options.maxRecords = records;
    return WriteDemoInstallation(root + QStringLiteral("/Data"), root + QStringLiteral("/Module"),
                                 root + QStringLiteral("/Import"), options);
}

// A shown workspace holding the demonstration installation of `recordCount` five-minute records
// (0: no limit) over at most `days` days from 1 January 2000.
class DemoWorkspace {
public:
    explicit DemoWorkspace(long long recordCount, int days = 20 * 366)
    {
        application();
        const QString file = writeLongDemo(m_root.path(), recordCount, days);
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
    std::unique_ptr<TFrameInstallation> m_frame;
};
