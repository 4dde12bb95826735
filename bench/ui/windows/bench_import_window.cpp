// Importing a folder of daily logs from the import window (shown offscreen, progress repainted)
// against the same import run directly as the recent-imports menu and the command line do, into
// a new data file each time. The window's counter "max_repaint_gap_ms" is the longest time
// between two repaints of its progress (the bar or the text beside it, which tells the save in
// percent) during the run, "tail_ms" the time from the last repaint to the end of the run.

#include "daily_logs_support.h"
#include "import/import_run.h"
#include "physics/installation_editor.h"
#include "ui/windows/form_import.h"
#include "ui/windows/import_status.h"
#include "widget_bench_support.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QProgressBar>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace bench_logs;

// The model file of the folder's logs, with no log imported yet, and no data file.
QString freshModel(const QString& folder)
{
    MessageRecorder messages;
    TInstallationEditor editor(folder, messages);
    TImportModel model(editor, messages);
    configure(model, folder);
    QFile::remove(model.Settings().DataFileName);
    QFile::remove(folder + QStringLiteral("/data.old"));
    model.SaveMapping();
    return model.FileName();
}

void BM_RunImport(benchmark::State& state)
{
    const QString folder = logFolder(static_cast<int>(state.range(0)));
    MessageRecorder messages;
    SilentProgress progress;
    TInstallationEditor editor(folder, messages);
    TImportModel model(editor, messages);
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString modelFile = freshModel(folder);
        state.ResumeTiming();
        bool ok = false;
        rows = RunImport(modelFile, model, messages, &progress, true, ok).rowsWritten;
    }
    state.counters["rows"] = static_cast<double>(rows);
    if (rows != state.range(0) * LinesPerDay)
        state.SkipWithError("rows missing");
}

// Times the gaps between the paint events of a widget [ms].
class PaintGaps : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (m_clock.isValid())
                maxGap = std::max(maxGap, m_clock.restart());
            else
                m_clock.start();
        }
        return QObject::eventFilter(watched, event);
    }
    qint64 maxGap = 0;
    // Time since the last paint [ms].
    qint64 sinceLast() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }

private:
    QElapsedTimer m_clock;
};

void BM_WindowImport(benchmark::State& state)
{
    application();
    const QString folder = logFolder(static_cast<int>(state.range(0)));
    QTemporaryDir root;
    std::int64_t rows = 0;
    qint64 maxGap = 0;
    qint64 tail = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString modelFile = freshModel(folder);
        TFormImport window{AppFolders(root.path())};
        window.show();
        QApplication::processEvents();
        window.LoadMapping(modelFile);
        PaintGaps gaps;
        for (QWidget* part : window.ImportStatus()->findChildren<QWidget*>())
            part->installEventFilter(&gaps);
        state.ResumeTiming();
        window.DoExecute(false);
        state.PauseTiming();
        tail = std::max(tail, gaps.sinceLast());
        rows = window.LastSummary().rowsWritten;
        maxGap = std::max(maxGap, gaps.maxGap);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["max_repaint_gap_ms"] = static_cast<double>(maxGap);
    state.counters["tail_ms"] = static_cast<double>(tail);
    if (rows != state.range(0) * LinesPerDay)
        state.SkipWithError("rows missing");
}

BENCHMARK(BM_RunImport)->Arg(365)->Arg(3650)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_WindowImport)->Arg(365)->Arg(3650)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
