/*
 * Exercises the observable-quantity chart page of a workspace through its widgets and checks what
 * the chart draws. Each test writes installation files with InstallationFiles, usually through
 * sunny, which pairs a data file with a configuration giving the module, installed power, MPP
 * tracker count, time step and per-column display choices. The test then opens those files in a
 * Workspace. Quantities are picked with check and periods through the page's date selector, and
 * the drawn series are read back with titles and points. Tests that read the stored configuration
 * reset the workspace frame first, so the page writes its choices before the file is read.
 */
#include "widget_test_registry.h"

#include "workspace_fixture.h"

#include "analysis/installation_dataset.h"
#include "core/name_value_lines.h"
#include "ui/app/summer_time.h"
#include "ui/chart/frame_plot.h"
#include "ui/chart/plot_chart.h"
#include "ui/pages/frame_observable.h"
#include "ui/widgets/check_list_combo.h"
#include "ui/widgets/ellipsis_label.h"
#include "ui/widgets/math_edit.h"
#include "ui/widgets/select_date.h"

#include <QCheckBox>
#include <QTest>
#include <QToolButton>

// QtTest runs each private slot as one test function, and HELIONYX_UI_TEST at the end registers
// the class under this file's name.
class FrameObservableTest : public QObject {
    Q_OBJECT

private:
    // A workspace showing `dataFiles` from the program folder of `files`.
    struct Workspace : TestWorkspace {
        using TestWorkspace::TestWorkspace;
        // These accessors dereference the frame without checks, so tests call them only while the
        // frame is open, never after frame.reset().
        TFrameObservable& page() const { return *frame->frameObservable(); }
        TFramePlot& plot() const { return *page().FramePlotObs(); }
        void check(const QString& name) const
        {
            // Ticking an entry of the quantity list adds its series to the chart; indexOf finds
            // the entry by its displayed text, so `name` must match an entry exactly, such as "AC
            // Puissance".
            TCheckListCombo* list = page().observables();
            list->setChecked(list->indexOf(name), true);
        }
        QStringList titles() const { return seriesTitles(plot()); }
        // The values of series `number`, X then Y.
        QList<QPointF> points(int number) const { return seriesPoints(plot(), number); }
    };

    // Lines of the display choices: every quantity a line on the left axis.
    static QStringList lineChoices()
    {
        // Each line reads "<column>=FALSE,TRUE". The first flag is the right-axis choice, as the
        // tests that set it to TRUE and then find the Watt scale on the right axis show.
        QStringList lines;
        for (const QString& column : InstallationFiles::sunnyColumns())
            lines.append(column + QStringLiteral("=FALSE,TRUE"));
        return lines;
    }

    // Writes `days` days of data for installation `name` from `first`, then a configuration beside
    // it and returns the data file path for Workspace. The configuration holds a new module,
    // `power` (3.0 gives the 3000 W divisor of the normalising test), `mpp` trackers and `step`
    // seconds between records.
    static QString sunny(const InstallationFiles& files, const QString& name, TDateTime first, int days,
                         double power = 3.0, int mpp = 1, int step = 3600)
    {
        const QString file = files.writeSunny(name, first, days);
        files.writeConf(file, files.writeModule(), power, mpp, step, lineChoices());
        return file;
    }

private Q_SLOTS:
    // Expected texts below such as "mars 2012", "année 2012" and "2000,00W" use French month names
    // and decimal commas, so the default locale is set once before any test.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    // With hourly sun data the list first holds the 5 theoretical quantities and then the data
    // columns, 10 entries in all, so the first column "AC Puissance" sits at index 5. The
    // irradiance and analytic panels are shown and the period starts as a day.
    void offersTheTheoreticalQuantitiesThenTheColumns()
    {
        InstallationFiles files;
        const Workspace workspace(files, {sunny(files, QStringLiteral("Toit"), at(2012, 3, 1), 3)});
        const QStringList expected{QStringLiteral("Irradiance-th"), QStringLiteral("AC Puissance-th"),
                                   QStringLiteral("AC Puissance-sim"), QStringLiteral("AC Energie-th"),
                                   QStringLiteral("Temp Correction-th")};
        TCheckListCombo* list = workspace.page().observables();
        QCOMPARE(list->count(), 10);
        for (int entry = 0; entry < 5; ++entry)
            QCOMPARE(list->itemText(entry), expected[entry]);
        QCOMPARE(list->itemText(5), QStringLiteral("AC Puissance"));
        QVERIFY(!workspace.page().pIrradiance()->isHidden());
        QVERIFY(!workspace.page().pAnalytic()->isHidden());
        QCOMPARE(workspace.page().SelectDate()->DateFilter(), dfDay);
        QVERIFY(workspace.page().IsActive());
    }

    // Another program adds a day while the page shows a zoomed chart of an earlier day: the page
    // shows the new data as it was, with its quantities, period and zoom.
    void aReloadKeepsTheQuantitiesAndTheZoomOfAnUnchangedPeriod()
    {
        InstallationFiles files;
        const QString file = sunny(files, QStringLiteral("Toit"), at(2012, 3, 1), 3);
        const Workspace workspace(files, {file});
        workspace.check(QStringLiteral("AC Puissance"));
        QCustomPlot* chart = workspace.plot().TheGraph();
        workspace.page().SelectDate()->setDate(at(2012, 3, 2));
        const qsizetype points = workspace.points(0).size();
        QVERIFY(points > 0);
        // Setting the ranges by hand and then emitting panned makes the page treat them as a zoom
        // chosen by the user, which the reload must keep.
        chart->xAxis->setRange(0.4, 0.6); // hours of the day [days]
        chart->yAxis->setRange(1.0, 2.0); // [W], far below the power drawn
        Q_EMIT qobject_cast<TPlotChart*>(chart)->panned();

        // Appends 3 hours on 4 March without going through the page; QTRY_COMPARE then polls until
        // the selector's last date reaches that day, letting the event loop run meanwhile.
        addHoursElsewhere(file, at(2012, 3, 4, 8), 3);
        QTRY_COMPARE(workspace.page().SelectDate()->DateMax(), at(2012, 3, 4));
        QCOMPARE(workspace.page().SelectDate()->Date(), at(2012, 3, 2));
        QCOMPARE(workspace.page().observables()->checkedTexts(), QStringList{QStringLiteral("AC Puissance")});
        // An unchanged point count on 2 March shows that day was redrawn as before, with none of
        // the new hours.
        QCOMPARE(workspace.points(0).size(), points);
        QCOMPARE(chart->xAxis->range(), QCPRange(0.4, 0.6));
        QCOMPARE(chart->yAxis->range(), QCPRange(1.0, 2.0));
        // Another day is drawn whole.
        workspace.page().SelectDate()->setDate(at(2012, 3, 3));
        // A day that was not zoomed on is scaled to its own data, whose peak lies far above the
        // 1–2 W range kept for 2 March.
        QVERIFY(chart->yAxis->range().upper > 100.0);
    }

    void seriesTitlesCarryThePeriodAndWithSeveralInstallationsTheirName()
    {
        InstallationFiles files;
        {
            // The inner block closes the one-installation workspace before the second one opens on
            // a rewritten Toit file and a new Garage file.
            const Workspace workspace(files, {sunny(files, QStringLiteral("Toit"), at(2012, 3, 1), 3)});
            workspace.page().SelectDate()->setDateFilter(dfMonth);
            workspace.check(QStringLiteral("AC Puissance"));
            QCOMPARE(workspace.titles(), QStringList{QStringLiteral("AC Puissance - mars 2012")});
            // Three days of 13 hourly points each give 39, all drawn in the single series of the
            // month.
            QCOMPARE(workspace.points(0).size(), 3 * 13);
            workspace.page().SelectDate()->setDateFilter(dfYear);
            QCOMPARE(workspace.titles(), QStringList{QStringLiteral("AC Puissance - année 2012")});
            // The summary label shows the period's maximum AC power, 2000 W, in French number
            // format.
            QVERIFY(workspace.page().maxLabel()->BigText().contains(QStringLiteral("P_AC=2000,00W")));
        }
        const Workspace workspace(files, {sunny(files, QStringLiteral("Toit"), at(2012, 3, 1), 3),
                                          sunny(files, QStringLiteral("Garage"), at(2012, 3, 2), 2)});
        workspace.page().SelectDate()->setDateFilter(dfMonth);
        workspace.check(QStringLiteral("AC Puissance"));
        // With two installations each title ends with the installation's name in parentheses after
        // the period.
        QCOMPARE(workspace.titles(), (QStringList{QStringLiteral("AC Puissance - mars 2012 (Toit)"),
                                                  QStringLiteral("AC Puissance - mars 2012 (Garage)")}));
        // Garage holds 2 days from 2 March, so 2 × 13 = 26 points.
        QCOMPARE(workspace.points(1).size(), 2 * 13);
    }

    void supJourLaysEveryDayOverTheSameHours()
    {
        InstallationFiles files;
        const Workspace workspace(files, {sunny(files, QStringLiteral("Toit"), at(2012, 3, 1), 3)});
        TSelectDate* select = workspace.page().SelectDate();
        select->setDate(at(2012, 3, 1));
        // Ticking the by-day box before choosing the quantity makes each day its own series; from
        // 1 March, two clicks on next leave three series to read.
        workspace.page().cbByDay()->click();
        workspace.check(QStringLiteral("AC Puissance"));
        QTest::mouseClick(select->nextButton(), Qt::LeftButton);
        QTest::mouseClick(select->nextButton(), Qt::LeftButton);
        // SeriesCount is 2 while series 0, 1 and 2 are each read below with 13 points, which
        // matches the inclusive loop in seriesTitles.
        QCOMPARE(workspace.plot().SeriesCount(), 2);
        for (int number = 0; number <= 2; ++number) {
            const QList<QPointF> points = workspace.points(number);
            QCOMPARE(points.size(), 13);
            // X values in [0, 1) put every day's hours on the same scale of one day, so the curves
            // lie over each other.
            for (const QPointF& point : points)
                QVERIFY(point.x() >= 0.0 && point.x() < 1.0);
        }
    }

    void normaliseDividesPowersByTheInstalledPower()
    {
        InstallationFiles files;
        const Workspace workspace(files, {sunny(files, QStringLiteral("Toit"), at(2012, 3, 1), 1, 3.0)});
        workspace.check(QStringLiteral("AC Puissance"));
        workspace.check(QStringLiteral("DC Tension"));
        // Normalising divides AC power by the installed power, 3.0 written as 3000 W. The noon
        // peak of 2000 W becomes 2000 / 3000 ≈ 0.667, while the DC voltage of 300 V is left as it
        // is.
        workspace.page().cbNormelize()->click();
        // Under the default day filter with one installation, titles carry no period.
        QCOMPARE(workspace.titles(),
                 (QStringList{QStringLiteral("AC Puissance"), QStringLiteral("DC Tension")}));
        const QList<QPointF> power = workspace.points(0);
        QCOMPARE(power.size(), 13);
        QCOMPARE(power[6].y(), 2000.0 / 3000.0); // noon
        QCOMPARE(workspace.points(1)[6].y(), 300.0);
        QVERIFY(workspace.plot().YAxisName().contains(QStringLiteral("Watt (Normé)")));
    }

    void theoreticalDcCurrentIsSharedAmongTheMppTrackers()
    {
        InstallationFiles files;
        const Workspace workspace(files, {sunny(files, QStringLiteral("Toit"), at(2012, 6, 21), 1, 3.0, 2)});
        workspace.check(QStringLiteral("DC Courant"));
        workspace.page().cbAnalytic()->click();
        QCOMPARE(workspace.titles(),
                 (QStringList{QStringLiteral("DC Courant"), QStringLiteral("DC Courant-th")}));
        // The expected value comes from the page's own analytic table for the first installation,
        // read at its noon row, rather than from a fixed number.
        const MemoryTable& analytic = (*workspace.frame->dataList()[0]).cdsOnduleurAnalytic;
        const TableColumn& current = analytic.column(analytic.fieldIndex(QStringLiteral("DC Courant")));
        const QList<QPointF> drawn = workspace.points(1);
        QCOMPARE(drawn.size(), 13);
        const std::uint32_t noon = analytic.rows()[6];
        // Requiring more than 1 keeps the comparison meaningful, since a zero current would equal
        // its own half.
        QVERIFY(current.doubleAt(noon) > 1.0);
        // With mpp 2, the drawn theoretical current is the table's noon value divided by 2.
        QCOMPARE(drawn[6].y(), current.doubleAt(noon) / 2.0);
    }

    void eachAxisIsTitledWithTheUnitsOfItsSeriesAndAnEmptyAxisShowsNoScale()
    {
        InstallationFiles files;
        const QString file = files.writeSunny(QStringLiteral("Toit"), at(2012, 3, 1), 1);
        QStringList choices = lineChoices();
        choices[0] = QStringLiteral("AC Puissance=TRUE,TRUE"); // on the right axis
        // This is what sunny would write, with 3.0 installed power, one tracker and an hourly
        // step, except that AC Puissance is moved to the right axis.
        files.writeConf(file, files.writeModule(), 3.0, 1, 3600, choices);
        const Workspace workspace(files, {file});
        const QCustomPlot& chart = *workspace.plot().TheGraph();
        workspace.check(QStringLiteral("AC Puissance"));
        // With only right-axis series, the left axis gets an empty title and is hidden, and the
        // right scale tops out at the 2000 W peak.
        QCOMPARE(workspace.plot().Y2AxisName(), QStringLiteral("Watt"));
        QCOMPARE(workspace.plot().YAxisName(), QString());
        QVERIFY(chart.yAxis2->visible());
        QVERIFY(!chart.yAxis->visible());
        QCOMPARE(chart.yAxis2->range().upper, 2000.0);

        workspace.check(QStringLiteral("DC Tension"));
        workspace.check(QStringLiteral("DC Courant"));
        // The unit names of the left-axis series are joined with ", " in the order the quantities
        // were ticked.
        QCOMPARE(workspace.plot().YAxisName(), QStringLiteral("Volt, Amp."));
        QVERIFY(chart.yAxis->visible());

        // Hiding the only series of the right axis takes its scale away.
        workspace.plot().GetSeries(0)->setVisible(false);
        // UpdateChart recomputes which axes show after the series is hidden.
        workspace.plot().UpdateChart();
        QVERIFY(!chart.yAxis2->visible());
        QVERIFY(chart.yAxis->visible());
    }

    void dailyDataOfferNoTheoreticalQuantityAndStartByMonth()
    {
        InstallationFiles files;
        std::vector<Record> days;
        for (int day = 0; day < 40; ++day)
            days.push_back({at(2012, 3, 1) + day, {10.0 + day}});
        const QString file = files.writeData(QStringLiteral("Jours"), {QStringLiteral("AC Energie")}, days);
        files.writeConf(file, files.writeModule(), 3.0, 1, 86400);
        const Workspace workspace(files, {file});
        // Daily data offers only its own column: no theoretical quantity and no irradiance panel,
        // and the period starts as a month.
        QCOMPARE(workspace.page().observables()->count(), 1);
        QCOMPARE(workspace.page().NbMaxFieldTh(), 0);
        QVERIFY(workspace.page().pIrradiance()->isHidden());
        QCOMPARE(workspace.page().SelectDate()->DateFilter(), dfMonth);
    }

    // Under summer time the page shows the day's offset from universal time as the shift of the
    // theoretical curves; closing the workspace keeps the installation's own shift. Without it,
    // the shift the user types is the one kept.
    void theStoredIrradianceShiftSurvivesSummerTime()
    {
        InstallationFiles files;
        const QString file = files.writeSunny(QStringLiteral("Toit"), at(2012, 6, 1), 1);
        files.writeConf(file, files.writeModule(), 3.0, 1, 3600,
                        lineChoices() << QStringLiteral("IRRADIANCE_HOUR=45"));
        // Reads IRRADIANCE_HOUR back from the .conf file beside the data file, dereferencing the
        // loaded optional without a check.
        const auto storedShift = [&] {
            return NameValueLines::load(SiblingFile(file, QStringLiteral(".conf")))
                ->value(QStringLiteral("IRRADIANCE_HOUR"));
        };
        SetSummerTimeFlag(true);
        {
            Workspace workspace(files, {file});
            // Resetting the frame closes the page, which writes its choices; the check below runs
            // after the whole workspace is gone.
            workspace.frame.reset();
        }
        QCOMPARE(storedShift(), QStringLiteral("45"));
        SetSummerTimeFlag(false);
        {
            Workspace workspace(files, {file});
            // Without summer time the edit shows the stored 45 itself, and the typed 30 is what
            // closing writes.
            QCOMPARE(workspace.page().edShiftHour()->ValInt(), 45);
            workspace.page().edShiftHour()->setValInt(30);
            workspace.frame.reset();
        }
        QCOMPARE(storedShift(), QStringLiteral("30"));
        SetSummerTimeFlag(true);
    }

    void displayChoicesReachTheConfigurationWhenTheWorkspaceCloses()
    {
        InstallationFiles files;
        const QString file = sunny(files, QStringLiteral("Toit"), at(2012, 3, 1), 1);
        {
            Workspace workspace(files, {file});
            workspace.check(QStringLiteral("AC Puissance"));
            QCPAbstractPlottable* series = workspace.plot().GetSeries(0);
            series->setValueAxis(workspace.plot().TheGraph()->yAxis2);
            // Moving the series by hand does not update the page, but emitting OnAxisChange does.
            // The page's entry 5, AC Puissance after the 5 theoretical ones, then has IsRight set.
            Q_EMIT workspace.plot().OnAxisChange(series);
            QVERIFY(workspace.page().entries()[5].second.IsRight);
            QVERIFY(workspace.plot().Y2AxisName().contains(QStringLiteral("Watt")));
            workspace.frame.reset();
        }
        const std::optional<NameValueLines> conf =
            NameValueLines::load(SiblingFile(file, QStringLiteral(".conf")));
        QVERIFY(conf.has_value());
        // Only the moved quantity's right-axis flag changes; DC Tension, never touched, keeps the
        // FALSE,TRUE written by sunny.
        QVERIFY(conf->value(QStringLiteral("AC Puissance")).startsWith(QStringLiteral("TRUE,")));
        QCOMPARE(conf->value(QStringLiteral("DC Tension")), QStringLiteral("FALSE,TRUE"));
    }
};

// Registers the class as frame_observable_test, the name the test program takes as its first
// argument.
HELIONYX_UI_TEST(FrameObservableTest)
#include "frame_observable_test.moc"
