/*
 * Drives the energy, day-profile, irradiance and performance pages through their widgets on
 * demonstration installations, and checks what they draw against the tables the installations
 * compute themselves. Two shared demonstrations, Demo and Toit, are written once in initTestCase.
 * Their configuration files are saved so that init can restore them before each test, undoing the
 * choices the pages store; tests that need other records build their own Demo. A Workspace opens
 * one or more data files, makes the first page of the requested type current, and choose sets its
 * filter and date. The tests then recompute the same period directly on the TdtmData and compare
 * its columns with the series points.
 */
#include "widget_test_registry.h"

#include "workspace_fixture.h"

#include "analysis/energy_chart.h"
#include "analysis/energy_coverage.h"
#include "analysis/installation_dataset.h"
#include "analysis/quality_installation.h"
#include "core/float_text.h"
#include "core/text_file.h"
#include "import/demo_installation.h"
#include "ui/app/frame_installation.h"
#include "ui/chart/date_axis_ticker.h"
#include "ui/chart/frame_plot.h"
#include "ui/chart/plot_bar_style.h"
#include "ui/chart/plot_marks.h"
#include "ui/pages/frame_energie.h"
#include "ui/pages/frame_energie_irradiance.h"
#include "ui/pages/frame_energie_jour.h"
#include "ui/pages/frame_performance.h"
#include "ui/widgets/math_edit.h"
#include "ui/widgets/select_date.h"
#include "ui/windows/form_update_progress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

// The energy and performance pages driven through their controls on demonstration installations
// of 40 days from 1 January 2023, alone and side by side; what they draw is checked against the
// analysis tables of the installations.
class FrameEnergyPagesTest : public QObject {
    Q_OBJECT

    // A demonstration installation written in a program folder of its own, renamed `name`.
    struct Demo {
        InstallationFiles files;
        QString file;

        // writeDemo writes the records in the fixture's own folder; when the written name differs
        // from the wanted one, the data file and its .conf sibling are renamed and the .max
        // sibling is deleted.
        Demo(const QString& name, unsigned seed, int days = 40, long long maxRecords = 0)
        {
            DemoInstallationOptions options;
            options.days = days;
            options.seed = seed;
            // Only aDayWithTooFewRecordsKeepsItsEnergyAndIsMarkedPartial passes a nonzero
            // maxRecords, 220, to cut the logs short.
            options.maxRecords = maxRecords;
            const QString written = files.writeDemo(options);
            file = files.dataFile(name);
            // When writeDemo already used the wanted name, nothing is moved.
            if (written != file) {
                QFile::rename(written, file);
                QFile::rename(SiblingFile(written, QStringLiteral(".conf")),
                              SiblingFile(file, QStringLiteral(".conf")));
                QFile::remove(SiblingFile(written, QStringLiteral(".max")));
            }
        }
    };

    // A workspace showing the installations of `files` with its page of type `Page` active.
    template <typename Page>
    struct Workspace : TestWorkspace {
        Page* page = nullptr;

        Workspace(const QString& moduleFolder, const QStringList& files) : TestWorkspace(moduleFolder, files)
        {
            QTabWidget* tabs = frame->pcDataInstallation();
            // The search stops at the first tab whose widget is a Page; if none matches, page
            // stays null.
            for (int index = 0; index < tabs->count() && page == nullptr; ++index)
                page = qobject_cast<Page*>(tabs->widget(index));
            tabs->setCurrentWidget(page);
        }
        TFramePlot& plot() const { return *page->plot(); }
        // The tests take index 0 as the first file passed to the constructor and index 1 as the
        // second.
        TdtmData& data(int index) const { return *(*page->DataList())[static_cast<std::size_t>(index)]; }
        void choose(TDateFilter filter, TDateTime date) const
        {
            page->SelectDate()->setDateFilter(filter);
            page->SelectDate()->setDate(date);
        }
    };

    // The values of column `name` of `table` from its first row.
    static QList<double> column(TMyClientDataSet& table, const QString& name)
    {
        QList<double> values;
        TableField& field = table.fieldByName(name);
        // Walks the table from its first row to eof, so it moves the table's cursor and leaves it
        // past the last row; an empty table gives an empty list.
        for (table.first(); !table.eof(); table.next())
            values.append(field.asFloat());
        return values;
    }
    static QList<double> ys(const QList<QPointF>& points)
    {
        QList<double> values;
        for (const QPointF& point : points)
            values.append(point.y());
        return values;
    }
    // A file that cannot be opened reads as an empty array, so two missing files would compare
    // equal.
    static QByteArray fileBytes(const QString& name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The initial 0.0 makes accumulate add in double; an integer 0 would truncate at each step.
    static double sum(const QList<double>& values)
    {
        return std::accumulate(values.begin(), values.end(), 0.0);
    }

    std::unique_ptr<Demo> m_demo;
    // The second shared installation, seed 7, named Toit and opened beside Demo in the comparison
    // tests.
    std::unique_ptr<Demo> m_roof;
    QList<std::pair<QString, QByteArray>>
        m_configurations; // as written, before the pages stored their choices

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        m_demo = std::make_unique<Demo>(QStringLiteral("Demo"), 2023);
        m_roof = std::make_unique<Demo>(QStringLiteral("Toit"), 7);
        // Each .conf is read right after the demos are written, before any workspace opens.
        for (const Demo* demo : {m_demo.get(), m_roof.get()}) {
            QFile file(SiblingFile(demo->file, QStringLiteral(".conf")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            m_configurations.append({file.fileName(), file.readAll()});
        }
    }

    // Each test starts from the pages' default choices.
    void init()
    {
        for (const auto& [path, content] : m_configurations) {
            QFile file(path);
            // Truncate drops any longer content the pages wrote since, so the file is exactly as
            // first written.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
    }

    void energyPageDrawsTheDaysOfTheMonthWithExpectationRatioAndMonotone()
    {
        const Workspace<TFrameEnergie> workspace(m_demo->files.folders().moduleFolder(), {m_demo->file});
        TFrameEnergie& page = *workspace.page;
        // With one installation, month is the default filter, the stacked-style choice is disabled
        // and the sum checkbox is hidden.
        QCOMPARE(page.SelectDate()->DateFilter(), dfMonth);
        QVERIFY(!page.cbStackedBarStyle()->isEnabled());
        QVERIFY(page.cbCumul()->isHidden());
        workspace.choose(dfMonth, at(2023, 1, 15));

        TdtmData& data = workspace.data(0);
        // The reference is computed for the same month, by day, on the data the page shows;
        // "Energie Cumul" holds each day's energy.
        data.SetFilterDate(dfMonth, at(2023, 1, 15), false);
        data.ComputeEnergy(dfDay, true);
        const QList<double> energy = column(data.cdsEnergy, QStringLiteral("Energie Cumul"));
        QCOMPARE(energy.size(), 31);
        const QList<QPointF> bars = seriesPoints(workspace.plot(), 0);
        QCOMPARE(bars.size(), 31);
        // By days of a month the x values are day numbers 1 to 31, not dates.
        QCOMPARE(bars.front().x(), 1.0);
        QCOMPARE(bars.back().x(), 31.0);
        QCOMPARE(ys(bars), energy);
        // The title totals the 31 values: days summing to 95.5 kWh would give "E tot = " followed
        // by KWhText of 95.5 and the month.
        QCOMPARE(seriesTitles(workspace.plot()),
                 QStringList{QStringLiteral("E tot = %1kWh - janv. 2023").arg(KWhText(sum(energy)))});
        QCOMPARE(workspace.plot().PlotTitle(), QStringLiteral("Energie"));
        QCOMPARE(page.statusLine()->text(), QStringLiteral("31 jours : tous avec données"));

        // The ratio is offered only once the estimation is ticked.
        QVERIFY(!page.cbRapport()->isEnabled());
        page.cbEstimation()->click();
        QVERIFY(page.cbRapport()->isEnabled());
        page.cbRapport()->click();
        QCOMPARE(workspace.plot().SeriesCount(), 2);
        const QList<double> expected = column(data.cdsEnergy, QStringLiteral("Production"));
        QCOMPARE(ys(seriesPoints(workspace.plot(), 1)), expected);
        // The first day's expectation is 130 divided by January's 31 days.
        QCOMPARE(expected.front(), 130.0 / 31.0);
        QCPAbstractPlottable* ratio = workspace.plot().GetSeries(2);
        QCOMPARE(ratio->valueAxis(), workspace.plot().TheGraph()->yAxis2);
        // The ratio is the deviation in percent, on the right axis: 5 kWh measured against 4 kWh
        // expected gives 25.
        QCOMPARE(seriesPoints(workspace.plot(), 2).front().y(),
                 (energy.front() / expected.front() - 1.0) * 100.0);
        // Gradient bars with their values; by days of a month the expectation and the ratio
        // leave the values to the bars.
        QVERIFY(qobject_cast<QCPBars*>(workspace.plot().GetSeries(0))->brush().gradient() != nullptr);
        QCOMPARE(SeriesMarks(*workspace.plot().GetSeries(0)), smValue);
        QCOMPARE(SeriesMarks(*workspace.plot().GetSeries(1)), smNone);
        QCOMPARE(SeriesMarks(*ratio), smNone);
        QCOMPARE(workspace.plot().PlotTitle(), QStringLiteral("Energie et production attendue"));

        page.cbNormelize()->click();
        // Normalising divides each bar by 3.0 here and renames the axis to kWh/kWc.
        QCOMPARE(seriesPoints(workspace.plot(), 0).front().y(), energy.front() / 3.0);
        QCOMPARE(workspace.plot().YAxisName(), QStringLiteral("Energie kWh/kWc"));

        page.cbMonotone()->click();
        // The monotone turns off the expectation, unticks the ratio and disables the sum.
        QVERIFY(!page.cbEstimation()->isEnabled());
        QVERIFY(!page.cbRapport()->isEnabled());
        QVERIFY(!page.cbRapport()->isChecked());
        QVERIFY(!page.cbCumul()->isEnabled());
        const QList<QPointF> monotone = seriesPoints(workspace.plot(), 0);
        QCOMPARE(monotone.size(), 31);
        // The monotone sorts the 31 days largest first and stays normalised, so its first point is
        // the month's largest day divided by 3.0.
        QCOMPARE(monotone.front().y(), *std::max_element(energy.begin(), energy.end()) / 3.0);
        // Reading the points backwards in ascending order checks that they decrease from the
        // front.
        QVERIFY(std::is_sorted(monotone.rbegin(), monotone.rend(),
                               [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); }));
        QCOMPARE(workspace.plot().PlotTitle(), QStringLiteral("Monotone d'énergie (normalisée)"));
    }

    // Choices made in one workspace are read back by a second workspace opened on the same files.
    void displayChoicesAreKeptWhenTheWorkspaceIsOpenedAgain()
    {
        // A three-day demo of its own, so the stored choices do not reach the shared
        // installations.
        const Demo demo(QStringLiteral("Choix"), 2023, 3);
        {
            // This first workspace lives only in the block and ends before the second opens, so
            // its choices are stored first.
            const TestWorkspace workspace(demo.files, {demo.file});
            auto* energy = workspace.frame->findChild<TFrameEnergie*>();
            energy->cbSelectDateStep()->setCurrentIndex(1);
            energy->cbEstimation()->click();
            energy->cbRapport()->click();
            energy->cbNormelize()->click();
            workspace.frame->findChild<TFrameEnergieJour*>()->cbCumul()->click();
            auto* performance = workspace.frame->findChild<TFramePerformance*>();
            performance->cbPerformance()->setCurrentIndex(4);
            performance->edIrrFactor()->setValFloat(1.25);
            performance->cbCumul()->click();
        }
        const TestWorkspace workspace(demo.files, {demo.file});
        const auto* energy = workspace.frame->findChild<TFrameEnergie*>();
        QCOMPARE(energy->cbSelectDateStep()->currentIndex(), 1);
        // Never set here: with one installation the stacked-style choice shows index 1.
        QCOMPARE(energy->cbStackedBarStyle()->currentIndex(), 1);
        QVERIFY(energy->cbEstimation()->isChecked());
        QVERIFY(energy->cbRapport()->isChecked());
        QVERIFY(energy->cbRapport()->isEnabled());
        QVERIFY(energy->cbNormelize()->isChecked());
        QVERIFY(!energy->cbMonotone()->isChecked());
        QVERIFY(workspace.frame->findChild<TFrameEnergieJour*>()->cbCumul()->isChecked());
        // The irradiance page's cumul stays unticked, since each page keeps its own checkbox.
        QVERIFY(!workspace.frame->findChild<TFrameEnergieIrradiance*>()->cbCumul()->isChecked());
        const auto* performance = workspace.frame->findChild<TFramePerformance*>();
        QCOMPARE(performance->cbPerformance()->currentIndex(), 4);
        QCOMPARE(performance->edIrrFactor()->ValFloat(), 1.25);
        QVERIFY(performance->cbCumul()->isChecked());
        QVERIFY(!performance->cbPerformance()->isEnabled()); // the split of the energy is shown
        QCOMPARE(workspace.frame->findChild<TFrameEnergie*>()->plot()->SeriesCount(), -1); // not active yet
    }

    void aDayWithTooFewRecordsKeepsItsEnergyAndIsMarkedPartial()
    {
        // Three January days of logs cut short after 220 records: the third has about an hour.
        const Demo shortened(QStringLiteral("Court"), 2023, 3, 220);
        const Workspace<TFrameEnergie> workspace(shortened.files.folders().moduleFolder(), {shortened.file});
        workspace.choose(dfMonth, at(2023, 1, 2));
        const std::vector<DayCoverage> days = PeriodCoverage(workspace.data(0), dfMonth, at(2023, 1, 2));
        QCOMPARE(days.size(), std::size_t{3});
        // MinimumCoverage separates full days from partial ones: 2 January reaches it, while 3
        // January has some records but fewer.
        QVERIFY(days[1].share >= MinimumCoverage);
        QVERIFY(days[2].share > 0.0 && days[2].share < MinimumCoverage);
        const QList<QPointF> bars = seriesPoints(workspace.plot(), 0);
        QCOMPARE(bars.size(), 3);
        QVERIFY(bars[1].y() > 0.0);
        QVERIFY(bars[2].y() > 0.0); // the energy it recorded, not a gap
        // The third bar is smaller than the full day before it.
        QVERIFY(bars[2].y() < bars[1].y());
        // Only the third day counts as partial in the status.
        QCOMPARE(workspace.page->statusLine()->text(), QStringLiteral("3 jours : 1 partiel"));
    }

    void energyPageByMonthOverTheYear()
    {
        const Workspace<TFrameEnergie> workspace(m_demo->files.folders().moduleFolder(), {m_demo->file});
        // Step index 1 with the year filter draws one bar per month, and the reference computes by
        // month to match.
        workspace.page->cbSelectDateStep()->setCurrentIndex(1);
        workspace.choose(dfYear, at(2023, 1, 15));
        TdtmData& data = workspace.data(0);
        data.SetFilterDate(dfYear, at(2023, 1, 15), false);
        data.ComputeEnergy(dfMonth, false);
        const QList<QPointF> bars = seriesPoints(workspace.plot(), 0);
        // The 40 days end on 9 February, so the year has two bars.
        QCOMPARE(bars.size(), 2);
        QCOMPARE(bars[1].x(), 2.0); // February, partly covered by the record
        QCOMPARE(ys(bars), column(data.cdsEnergy, QStringLiteral("Energie Cumul")));
    }

    void overTheWholeRecordTheBottomAxisWritesTheDates()
    {
        const Workspace<TFrameEnergie> workspace(m_demo->files.folders().moduleFolder(), {m_demo->file});
        // Over the whole record the x values are dates, from 1 January to 9 February, and the
        // bottom axis uses the date ticker.
        workspace.choose(dfAll, at(2023, 1, 15));
        const QList<QPointF> bars = seriesPoints(workspace.plot(), 0);
        QCOMPARE(bars.size(), 40);
        QCOMPARE(bars.front().x(), at(2023, 1, 1));
        QCOMPARE(bars.back().x(), at(2023, 2, 9));
        QCPAxis* bottom = workspace.plot().TheGraph()->xAxis;
        QVERIFY(dynamic_cast<TDateAxisTicker*>(bottom->ticker().data()) != nullptr);
        // Back on a month, the labels are day numbers again, written with two digits.
        workspace.choose(dfMonth, at(2023, 1, 15));
        QCOMPARE(bottom->tickVectorLabels().front(), QStringLiteral("01"));
    }

    void twoInstallationsAreComparedAndSummed()
    {
        const Workspace<TFrameEnergie> workspace(m_demo->files.folders().moduleFolder(),
                                                 {m_demo->file, m_roof->file});
        TFrameEnergie& page = *workspace.page;
        // With two installations the stacked style becomes available and the sum checkbox shows.
        QVERIFY(page.cbStackedBarStyle()->isEnabled());
        QVERIFY(!page.cbCumul()->isHidden());
        workspace.choose(dfMonth, at(2023, 1, 15));
        page.cbEstimation()->click();
        page.cbRapport()->click();
        page.cbCumul()->click();
        // Three series per installation, then the sum, the summed expectation and their ratio.
        QCOMPARE(workspace.plot().SeriesCount(), 8);
        const QStringList titles = seriesTitles(workspace.plot());
        // Each installation's titles end with its name in brackets; series 6 and 7 are the sum and
        // the summed expectation.
        QVERIFY(titles[0].endsWith(QStringLiteral("(Demo)")));
        QVERIFY(titles[3].endsWith(QStringLiteral("(Toit)")));
        QVERIFY(titles[6].startsWith(QStringLiteral("E cumul = ")));
        QVERIFY(titles[7].startsWith(QStringLiteral("E cumul attendue = ")));

        QList<double> sums;
        for (int index = 0; index < 2; ++index) {
            TdtmData& data = workspace.data(index);
            data.SetFilterDate(dfMonth, at(2023, 1, 15), false);
            data.ComputeEnergy(dfDay, true);
            const QList<double> energy = column(data.cdsEnergy, QStringLiteral("Energie Cumul"));
            // Installation i's bars are series 3·i, followed by its expectation and its ratio.
            QCOMPARE(ys(seriesPoints(workspace.plot(), 3 * index)), energy);
            // The first installation fills the list, and the second adds to it day by day.
            for (qsizetype day = 0; day < energy.size(); ++day) {
                if (index == 0)
                    sums.append(energy[day]);
                else
                    sums[day] += energy[day];
            }
        }
        QCOMPARE(ys(seriesPoints(workspace.plot(), 6)), sums);
        // The summed expectation's first day is twice one installation's 130/31.
        QCOMPARE(seriesPoints(workspace.plot(), 7).front().y(), 2 * 130.0 / 31.0);

        // Normalised, the summed bars are the mean per kWc, titled in kWh/kWc; the ratio is that
        // of the energies themselves, as before.
        const QString ratio = seriesTitles(workspace.plot())[8];
        page.cbNormelize()->click();
        // The loop adds up the normalised summed series, which is the total the title reports.
        double meanPerKWc = 0.0;
        for (const double y : ys(seriesPoints(workspace.plot(), 6)))
            meanPerKWc += y;
        // The normalised sum is the mean of the two installations' normalised bars; the first day
        // is checked.
        QCOMPARE(
            seriesPoints(workspace.plot(), 6).front().y(),
            (ys(seriesPoints(workspace.plot(), 0)).front() + ys(seriesPoints(workspace.plot(), 3)).front()) /
                2.0);
        QCOMPARE(seriesTitles(workspace.plot())[6],
                 QStringLiteral("E moyenne = %1kWh/kWc - janv. 2023").arg(KWhText(meanPerKWc)));
        QVERIFY(seriesTitles(workspace.plot())[7].startsWith(QStringLiteral("E moyenne attendue = ")));
        QVERIFY(seriesTitles(workspace.plot())[7].endsWith(QStringLiteral("kWh/kWc - janv. 2023")));
        // The ratio title taken before normalising is unchanged.
        QCOMPARE(seriesTitles(workspace.plot())[8], ratio);
        // Normalisation is turned off again before the bar style changes.
        page.cbNormelize()->click();

        page.cbStackedBarStyle()->setCurrentIndex(3); // stacked to 100 %: the shares alone
        // Stacked to 100 % leaves two series, one share per installation at indices 0 and 1, and
        // each day's shares add to 100.
        QCOMPARE(workspace.plot().SeriesCount(), 1);
        const QList<QPointF> first = seriesPoints(workspace.plot(), 0);
        const QList<QPointF> second = seriesPoints(workspace.plot(), 1);
        for (qsizetype day = 0; day < first.size(); ++day)
            QCOMPARE(first[day].y() + second[day].y(), 100.0);
    }

    // Each arrangement shows what its name says: one installation has none to choose (a stored
    // "Superposé 100%" no longer turns every bar into 100 %), and shares stacked to 100 % offer
    // neither the expected production nor the sum, which are in kWh.
    void sharesStackedTo100PercentShowOnlyShares()
    {
        const Demo single(QStringLiteral("Seule"), 2023, 3);
        const QString conf = SiblingFile(single.file, QStringLiteral(".conf"));
        QStringList lines = *readTextLines(conf);
        // The stored choice 3 is appended to the single installation's configuration before it
        // opens.
        lines << QStringLiteral("TFrameEnergie_cbStackedBarStyle=3");
        QVERIFY(writeTextLines(conf, lines));
        {
            const Workspace<TFrameEnergie> workspace(single.files.folders().moduleFolder(), {single.file});
            workspace.choose(dfMonth, at(2023, 1, 2));
            // With one installation the choice is disabled and shown as 1, and the bars keep their
            // raw energy.
            QVERIFY(!workspace.page->cbStackedBarStyle()->isEnabled());
            QCOMPARE(workspace.page->cbStackedBarStyle()->currentIndex(), 1);
            TdtmData& data = workspace.data(0);
            data.SetFilterDate(dfMonth, at(2023, 1, 2), false);
            data.ComputeEnergy(dfDay, false);
            QCOMPARE(ys(seriesPoints(workspace.plot(), 0)),
                     column(data.cdsEnergy, QStringLiteral("Energie Cumul")));
        }

        const Workspace<TFrameEnergie> workspace(m_demo->files.folders().moduleFolder(),
                                                 {m_demo->file, m_roof->file});
        TFrameEnergie& page = *workspace.page;
        workspace.choose(dfMonth, at(2023, 1, 15));
        page.cbEstimation()->click();
        page.cbCumul()->click();
        QCOMPARE(workspace.plot().SeriesCount(), 5); // bars and expectation twice, the sums
        page.cbStackedBarStyle()->setCurrentIndex(3);
        // Stacked to 100 % disables both the expectation and the sum.
        QVERIFY(!page.cbEstimation()->isEnabled());
        QVERIFY(!page.cbCumul()->isEnabled());
        QCOMPARE(workspace.plot().SeriesCount(), 1); // the shares of the two installations
        QCOMPARE(workspace.plot().TheGraph()->yAxis->label(), QStringLiteral("Part de l'énergie (%)"));
        QVERIFY(!workspace.plot().PlotTitle().contains(QStringLiteral("attendue")));
        page.cbStackedBarStyle()->setCurrentIndex(1);
        // Back on style 1, the expectation is offered again and was never unticked, so its series
        // return.
        QVERIFY(page.cbEstimation()->isEnabled() && page.cbEstimation()->isChecked());
        QCOMPARE(workspace.plot().SeriesCount(), 5);
    }

    void dayProfileAndIrradiancePages()
    {
        {
            const Workspace<TFrameEnergieJour> workspace(m_demo->files.folders().moduleFolder(),
                                                         {m_demo->file, m_roof->file});
            // One day with the cumulative curve: two series per installation, numbered 0 to 3.
            workspace.choose(dfDay, at(2023, 1, 20));
            workspace.page->cbCumul()->click();
            QCOMPARE(workspace.plot().SeriesCount(), 3);
            QCOMPARE(workspace.plot().PlotTitle(), QStringLiteral("Répartition énergie par jour et Cumul"));
            for (int index = 0; index < 2; ++index) {
                TdtmData& data = workspace.data(index);
                data.SetFilterDate(dfDay, at(2023, 1, 20), true);
                data.ComputeEnergyByDay();
                QCOMPARE(ys(seriesPoints(workspace.plot(), 2 * index)),
                         column(data.cdsEnergy, QStringLiteral("Energie Cumul")));
                // Arrows marked with their share of the day's energy.
                const auto& bars = *qobject_cast<QCPBars*>(workspace.plot().GetSeries(2 * index));
                QVERIFY(IsArrowBars(bars));
                const QStringList shares = SeriesMarkTexts(bars, QLocale());
                // More than five marks, each ending in " %".
                QVERIFY(shares.size() > 5 && shares.front().endsWith(QStringLiteral(" %")));
                const QList<QPointF> cumul = seriesPoints(workspace.plot(), 2 * index + 1);
                // The cumulative curve ends at 100 and is drawn on the right axis.
                QCOMPARE(cumul.back().y(), 100.0);
                QCOMPARE(workspace.plot().GetSeries(2 * index + 1)->valueAxis(),
                         workspace.plot().TheGraph()->yAxis2);
            }
        }
        const Workspace<TFrameEnergieIrradiance> workspace(m_demo->files.folders().moduleFolder(),
                                                           {m_demo->file, m_roof->file});
        // The DC-current choice is visible for these installations.
        QVERIFY(!workspace.page->cbUseDCCurrent()->isHidden());
        workspace.choose(dfMonth, at(2023, 1, 15));
        for (int index = 0; index < 2; ++index) {
            TdtmData& data = workspace.data(index);
            data.SetFilterDate(dfMonth, at(2023, 1, 15), true);
            data.ComputeEnergyIrradiation(false);
            // Installation i's irradiance classes are series i, and the first class starts at x 0.
            const QList<QPointF> bars = seriesPoints(workspace.plot(), index);
            QCOMPARE(ys(bars), column(data.cdsEnergyIrradiation, QStringLiteral("Energie")));
            QCOMPARE(bars.front().x(), 0.0);
            // Each class's share with the period's energy.
            const QString total = formatGroupedValue(sum(ys(bars)), 2, QLocale());
            // Each mark ends with the period's total written with two decimals in the default
            // locale.
            for (const QString& mark : SeriesMarkTexts(*workspace.plot().GetSeries(index), QLocale()))
                QVERIFY2(mark.endsWith(QStringLiteral(" % de ") + total), qPrintable(mark));
        }
        QCOMPARE(workspace.plot().XAxisName(), QStringLiteral("Irradiance"));
        // Switching to DC current renames the axis, the title and the series titles.
        workspace.page->cbUseDCCurrent()->click();
        QCOMPARE(workspace.plot().XAxisName(), QStringLiteral("Courant DC"));
        QCOMPARE(workspace.plot().PlotTitle(), QStringLiteral("Energie fonction de Courant DC"));
        QVERIFY(seriesTitles(workspace.plot()).front().startsWith(QStringLiteral("E=f(Idc)")));
    }

    void performancePageDrawsTheChosenEfficiencyOrTheEnergySplit()
    {
        const Workspace<TFramePerformance> workspace(m_demo->files.folders().moduleFolder(),
                                                     {m_demo->file, m_roof->file});
        TFramePerformance& page = *workspace.page;
        workspace.choose(dfMonth, at(2023, 1, 15));
        // Index 3 selects the inverter efficiency; SeriesCount 1 means one series per
        // installation.
        page.cbPerformance()->setCurrentIndex(3);
        QCOMPARE(workspace.plot().PlotTitle(), QStringLiteral("Rendement Onduleur"));
        QCOMPARE(workspace.plot().SeriesCount(), 1);
        for (int index = 0; index < 2; ++index) {
            TdtmData& data = workspace.data(index);
            data.SetFilterDate(dfMonth, at(2023, 1, 15), false);
            data.ComputePerformance(dfDay, 1.0);
            const QList<double> efficiency = column(data.cdsPerformance, QStringLiteral("R Onduleur"));
            QCOMPARE(ys(seriesPoints(workspace.plot(), index)), efficiency);
            // The title carries the mean of the 31 daily efficiencies.
            QVERIFY(seriesTitles(workspace.plot())[index].startsWith(
                QStringLiteral("R Onduleur moyen = %1%").arg(PercentText(sum(efficiency) / 31.0))));
        }
        QVERIFY(page.bInformation()->isHidden()); // the module file gives the surface

        // The energy split disables the efficiency choice and the irradiance factor, and draws six
        // bars, three per installation.
        page.cbCumul()->click();
        QVERIFY(!page.cbPerformance()->isEnabled());
        QVERIFY(!page.edIrrFactor()->isEnabled());
        QCOMPARE(workspace.plot().SeriesCount(), 5);
        QCOMPARE(workspace.plot().PlotTitle(), QStringLiteral("Répartition de l'énergie"));
        TdtmData& data = workspace.data(1);
        data.SetFilterDate(dfMonth, at(2023, 1, 15), false);
        data.ComputePerformanceCumul(dfDay);
        // Series 4 is the second installation's middle part, the inverter loss.
        QCOMPARE(ys(seriesPoints(workspace.plot(), 4)),
                 column(data.cdsPerformanceCumul, QStringLiteral("Perte Onduleur")));
        // One column per installation: each stacks its own three parts, the two stand side by side.
        QList<QCPBars*> bars;
        for (int index = 0; index < 6; ++index)
            bars << qobject_cast<QCPBars*>(workspace.plot().GetSeries(index));
        QVERIFY(!bars.contains(nullptr));
        // Within each installation the three parts stack on one another, starting at indices 0 and
        // 3.
        for (const int first : {0, 3}) {
            QCOMPARE(bars[first]->barBelow(), nullptr);
            QCOMPARE(bars[first + 1]->barBelow(), bars[first]);
            QCOMPARE(bars[first + 2]->barBelow(), bars[first + 1]);
        }
        // Both columns share one bars group, so they stand side by side.
        QVERIFY(bars[0]->barsGroup() != nullptr);
        QCOMPARE(bars[3]->barsGroup(), bars[0]->barsGroup());
    }

    void performancePageCanLeaveTheFlaggedDaysOut()
    {
        // A demo of its own with seed 11, so rewriting its quality cache leaves the shared
        // installations alone.
        const Demo demo(QStringLiteral("Signale"), 11);
        const Workspace<TFramePerformance> workspace(demo.files.folders().moduleFolder(), {demo.file});
        TFramePerformance& page = *workspace.page;
        workspace.choose(dfMonth, at(2023, 1, 15));
        page.cbPerformance()->setCurrentIndex(3);
        const QList<QPointF> all = seriesPoints(workspace.plot(), 0);
        QCOMPARE(all.size(), 31);

        // The flags of the installation are those of its cache: one that touches 5 and 6 January.
        InstallationQualityFlags(workspace.data(0));
        // Computing the flags writes the cache; it is then cut to its first two lines and given a
        // single flag row from noon on 5 January to 13:00 on 6 January.
        QFile cache(QualityCacheFile(demo.file));
        QVERIFY(cache.open(QIODevice::ReadOnly));
        const QList<QByteArray> header = cache.readAll().split('\n').mid(0, 2);
        cache.close();
        QVERIFY(cache.open(QIODevice::WriteOnly));
        cache.write(
            header.join('\n') + '\n' +
            QStringLiteral("fige;%1;%2;test\n").arg(at(2023, 1, 5, 12)).arg(at(2023, 1, 6, 13)).toUtf8());
        cache.close();
        // The data file's bytes are kept to show that leaving flagged days out does not change it.
        const QByteArray before = fileBytes(demo.file);

        // Ticking the option drops 5 and 6 January and says so in the title.
        page.cbSansSignales()->click();
        QCOMPARE(workspace.plot().PlotTitle(),
                 QStringLiteral("Rendement Onduleur (sans les jours signalés)"));
        // The later index is removed first, so removing it does not shift the earlier one.
        QList<QPointF> kept = all;
        kept.removeAt(5); // 6 January
        kept.removeAt(4); // 5 January
        QCOMPARE(seriesPoints(workspace.plot(), 0), kept);
        // The month's energy leaves them out too, and the data file keeps them.
        page.cbSelectDateStep()->setCurrentIndex(1);
        // By month the split has one bar; the reference computed directly keeps every day, so its
        // final energy is larger.
        page.cbCumul()->click();
        TdtmData& data = workspace.data(0);
        data.SetFilterDate(dfMonth, at(2023, 1, 15), false);
        data.ComputePerformanceCumul(dfMonth);
        const QList<double> withAll = column(data.cdsPerformanceCumul, QStringLiteral("E Final"));
        QCOMPARE(withAll.size(), 1);
        const QList<double> without = ys(seriesPoints(workspace.plot(), 0));
        QCOMPARE(without.size(), 1);
        QVERIFY(without[0] < withAll[0]);
        // The data file is byte for byte as before.
        QCOMPARE(fileBytes(demo.file), before);

        page.cbSansSignales()->click();
        // Unticking brings back the value that includes every day.
        QCOMPARE(ys(seriesPoints(workspace.plot(), 0)), withAll);
    }
};

HELIONYX_UI_TEST(FrameEnergyPagesTest)
#include "frame_energy_pages_test.moc"
