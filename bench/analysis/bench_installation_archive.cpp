// Export and import of an installation of 1,000,000 five-minute records through an archive:
// the data file, its configuration, its cache of daily maxima and its module file.

#include "bench_support.h"

#include "analysis/installation_archive_files.h"
#include "analysis/installation_dataset.h"
#include "core/installation_archive.h"
#include "core/user_feedback.h"
#include "import/demo_installation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Installation {
    QTemporaryDir root;
    QStringList files;
    QString archive;
};

// The demonstration installation of 1,000,000 records, opened once so that its cache exists.
Installation& installation()
{
    static Installation made;
    if (made.files.isEmpty()) {
        DemoInstallationOptions options;
        options.days = 36600;
        options.maxRecords = 1'000'000;
        const QString module = made.root.filePath(QStringLiteral("Module"));
        const QString file = WriteDemoInstallation(made.root.filePath(QStringLiteral("Data")), module,
                                                   made.root.filePath(QStringLiteral("Import")), options);
        Silent silent;
        TdtmData data(silent, silent, module);
        data.LoadData(file);
        made.files = InstallationArchiveFiles(file, data.Installation());
        made.archive = made.root.filePath(QStringLiteral("Demo.hnx"));
    }
    return made;
}

void BM_ExportMillionRecords(benchmark::State& state)
{
    Installation& demo = installation();
    for (auto _ : state) {
        if (!WriteInstallationArchive(demo.archive, demo.files))
            state.SkipWithError("export failed");
    }
    qint64 bytes = 0;
    for (const QString& file : demo.files)
        bytes += QFileInfo(file).size();
    state.counters["files_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["archive_MB"] = static_cast<double>(QFileInfo(demo.archive).size()) / 1e6;
}
BENCHMARK(BM_ExportMillionRecords)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ImportMillionRecords(benchmark::State& state)
{
    Installation& demo = installation();
    if (!QFileInfo::exists(demo.archive))
        WriteInstallationArchive(demo.archive, demo.files);
    const QString target = demo.root.filePath(QStringLiteral("Ailleurs"));
    const QString noModules = demo.root.filePath(QStringLiteral("Vide"));
    for (auto _ : state) {
        if (!UnpackInstallationArchive(demo.archive, target, noModules))
            state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportMillionRecords)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithQt(argc, argv);
}
