// The energy and performance pages on three installations of one million records each (the
// demonstration installation and two copies of it): from the change of period to "Toutes" to
// the drawn chart, for each page, and one day's change on the energy page shown by days.

#include "analysis/installation_dataset.h"
#include "ui/app/frame_installation.h"
#include "ui/chart/frame_plot.h"
#include "ui/pages/frame_energie.h"
#include "ui/pages/frame_period_chart.h"
#include "ui/widgets/select_date.h"
#include "ui/windows/form_update_progress.h"
#include "widget_bench_support.h"

#include <QComboBox>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr long long RecordCount = 1'000'000;

// Pages in the order of their tabs.
const QStringList PageCaptions{QStringLiteral("Energie"), QStringLiteral("Energie/irradiance"),
                               QStringLiteral("Energie/jour"), QStringLiteral("Performance")};

class EnergyPagesBench {
public:
    EnergyPagesBench()
    {
        application();
        const QString demo = writeLongDemo(m_root.path(), RecordCount);
        QStringList files{demo};
        for (const QString& name : {QStringLiteral("Toit"), QStringLiteral("Garage")}) {
            const QString copy = m_root.filePath(QStringLiteral("Data/%1.cds").arg(name));
            QFile::copy(demo, copy);
            QFile::copy(SiblingFile(demo, QStringLiteral(".conf")),
                        SiblingFile(copy, QStringLiteral(".conf")));
            QFile::copy(SiblingFile(demo, QStringLiteral(".max")), SiblingFile(copy, QStringLiteral(".max")));
            files << copy;
        }
        m_frame = std::make_unique<TFrameInstallation>(m_messages, m_progress,
                                                       m_root.filePath(QStringLiteral("Module")));
        m_frame->resize(1400, 800);
        m_frame->show();
        for (const QString& file : files)
            m_frame->LoadData(file);
        QCoreApplication::processEvents();
    }
    // Activates the page of `caption` and returns it.
    TFramePeriodChart& show(const QString& caption) const
    {
        QTabWidget* tabs = m_frame->pcDataInstallation();
        for (int index = 0; index < tabs->count(); ++index) {
            if (tabs->tabText(index) == caption)
                tabs->setCurrentIndex(index);
        }
        QCoreApplication::processEvents();
        return *qobject_cast<TFramePeriodChart*>(tabs->currentWidget());
    }

private:
    QTemporaryDir m_root;
    SilentMessages m_messages;
    SilentProgress m_progress;
    std::unique_ptr<TFrameInstallation> m_frame;
};

EnergyPagesBench& bench()
{
    static EnergyPagesBench instance;
    return instance;
}

// state.range(0): the page, in the order of PageCaptions.
void BM_PeriodAllToDrawnChart(benchmark::State& state)
{
    const QString caption = PageCaptions[static_cast<qsizetype>(state.range(0))];
    TFramePeriodChart& page = bench().show(caption);
    TSelectDate& select = *page.SelectDate();
    for (auto _ : state) {
        state.PauseTiming();
        select.setDateFilter(dfMonth);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        select.setDateFilter(dfAll);
        page.plot()->TheGraph()->replot(QCustomPlot::rpImmediateRefresh);
    }
    state.SetLabel(caption.toStdString());
    state.counters["series"] = page.plot()->SeriesCount() + 1;
}
BENCHMARK(BM_PeriodAllToDrawnChart)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// The energy page shown by days of one day: the next day, drawn.
void BM_EnergyNextDay(benchmark::State& state)
{
    auto& page = static_cast<TFrameEnergie&>(bench().show(PageCaptions[0]));
    TSelectDate& select = *page.SelectDate();
    select.setDateFilter(dfDay);
    TDateTime day = select.DateMin() + 100;
    for (auto _ : state) {
        day += 1;
        select.setDate(day);
        page.plot()->TheGraph()->replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["series"] = page.plot()->SeriesCount() + 1;
}
BENCHMARK(BM_EnergyNextDay)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
