#include "widget_test_registry.h"

#include "modal_answerer.h"
#include "workspace_fixture.h"

#include "analysis/column_values.h"
#include "analysis/degradation_trend.h"
#include "analysis/installation_dataset.h"
#include "core/field_catalogue.h"
#include "import/demo_installation.h"
#include "ui/chart/frame_plot.h"
#include "ui/chart/plot_marks.h"
#include "ui/pages/frame_analyse.h"
#include "ui/pages/frame_charge.h"
#include "ui/pages/frame_fonctionnement.h"
#include "ui/pages/frame_observable.h"
#include "ui/pages/frame_observable_max.h"
#include "ui/widgets/check_list_combo.h"
#include "ui/widgets/math_edit.h"
#include "ui/widgets/select_date.h"
#include "ui/windows/form_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The (X, Y) pairs of two columns of a table, in its row order.
QList<QPointF> pointsOf(const MemoryTable& table, const QString& x, const QString& y)
{
    const ColumnValues xs(table, x);
    const ColumnValues ys(table, y);
    QList<QPointF> result;
    for (const std::uint32_t row : table.rows())
        result.append({xs[row], ys[row]});
    return result;
}

// The characteristic that FitCalcul gives for `data`, in increasing X as a line series keeps it.
QList<QPointF> characteristic(TdtmData& data, bool inTemperature, TCaractStyle style, int constant,
                              double min, double max, std::size_t count)
{
    std::vector<double> xs(count);
    std::vector<double> ys(count);
    data.FitCalcul(inTemperature, style, constant, min, max, xs, ys);
    QList<QPointF> points;
    for (std::size_t i = 0; i < count; ++i)
        points.append({xs[i], ys[i]});
    std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    return points;
}

// The shares [%] that the marks of `series` write, one per point.
QList<double> markedShares(const QCPAbstractPlottable& series)
{
    QList<double> shares;
    for (QString text : SeriesMarkTexts(series, QLocale())) {
        bool ok = false;
        shares << QLocale().toDouble(text.remove(QStringLiteral(" %")), &ok);
        if (!ok)
            return {};
    }
    return shares;
}

// Whether `shares` [%] are those of a whole, rounded to two decimals.
bool addUpToAWhole(const QList<double>& shares)
{
    double sum = 0.0;
    for (const double share : shares)
        sum += share;
    return !shares.isEmpty() && std::abs(sum - 100.0) < 0.01 * shares.size();
}

QStringList titlesOf(TFramePlot& plot)
{
    QStringList names;
    for (int number = 0; number <= plot.SeriesCount(); ++number)
        names.append(plot.GetSeries(number)->name());
    return names;
}

} // namespace

class AnalysisPagesTest : public QObject {
    Q_OBJECT

private:
    // A workspace showing `dataFiles`.
    struct Workspace : TestWorkspace {
        using TestWorkspace::TestWorkspace;
        template <class Page>
        Page& page() const
        {
            auto* found = frame->findChild<Page*>();
            Q_ASSERT(found != nullptr);
            return *found;
        }
        TdtmData& data(int index) const { return *frame->dataList()[static_cast<std::size_t>(index)]; }
        // Shows the tab of `page`.
        void show(QWidget& page) const { frame->pcDataInstallation()->setCurrentWidget(&page); }
        bool tabVisible(QWidget& page) const
        {
            return frame->pcDataInstallation()->isTabVisible(frame->pcDataInstallation()->indexOf(&page));
        }
    };

    // Twenty days of the demonstration installation (five-minute records from 1 January 2023).
    static QString demo(const InstallationFiles& files)
    {
        DemoInstallationOptions options;
        options.days = 20;
        options.year = 2023;
        QString error;
        const QString file = files.writeDemo(options, &error);
        if (file.isEmpty())
            qFatal("demo: %s", qPrintable(error));
        return file;
    }

    // Hourly records of 1 to 3 January 2023 with an AC power arch of 2000 W, its energy and an
    // irradiance; "Irradiance" drawn on the right axis.
    static QString garage(const InstallationFiles& files)
    {
        std::vector<Record> records;
        for (const Record& record : InstallationFiles::sunnyDays(at(2023, 1, 1), 3)) {
            const double power = record.values[0].value_or(0.0);
            records.push_back({record.date, {power, power / 1000.0, record.values[3]}});
        }
        const QString file = files.writeData(
            QStringLiteral("Garage"),
            {QStringLiteral("AC Puissance"), QStringLiteral("AC Energie"), QStringLiteral("Irradiance")},
            records);
        files.writeConf(file, files.writeModule(), 2.0, 1, 3600, {QStringLiteral("Irradiance=TRUE,TRUE")});
        return file;
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void observableMaxDrawsTheDailyMaximaWithTheirMeanAndUnits()
    {
        InstallationFiles files;
        const Workspace workspace(files, {garage(files)});
        auto& page = workspace.page<TFrameObservableMax>();
        workspace.show(page);
        QCOMPARE(page.SelectDate()->DateFilter(), dfMonth);
        TCheckListCombo* list = page.observables();
        QVERIFY(list->indexOf(QStringLiteral("AC Puissance")) >= 0);
        list->setChecked(list->indexOf(QStringLiteral("AC Puissance")), true);
        list->setChecked(list->indexOf(QStringLiteral("Irradiance")), true);
        TFramePlot& plot = *page.FramePlotObsMax();
        QCOMPARE(plot.SeriesCount(), 1);
        const MemoryTable& maxima = workspace.data(0).cdsOnduleurMax;
        QCOMPARE(seriesPoints(plot.GetSeries(0)),
                 pointsOf(maxima, QStringLiteral("Date"), QStringLiteral("AC Puissance")));
        QCOMPARE(seriesPoints(plot.GetSeries(1)),
                 pointsOf(maxima, QStringLiteral("Date"), QStringLiteral("Irradiance")));
        QCOMPARE(seriesPoints(plot.GetSeries(0)).size(), 3);
        QCOMPARE(titlesOf(plot), (QStringList{QStringLiteral("AC Puissance (Moy = 2000,00) - janv. 2023"),
                                              QStringLiteral("Irradiance (Moy = 900,00) - janv. 2023")}));
        QCOMPARE(plot.GetSeries(1)->valueAxis(), plot.TheGraph()->yAxis2);
        QCOMPARE(plot.YAxisName(), unitOfFieldName(QStringLiteral("AC Puissance")));
        QCOMPARE(plot.Y2AxisName(), unitOfFieldName(QStringLiteral("Irradiance")));

        // Moving the power to the right axis gives the left axis no unit.
        plot.GetSeries(0)->setValueAxis(plot.TheGraph()->yAxis2);
        Q_EMIT plot.OnAxisChange(plot.GetSeries(0));
        QCOMPARE(plot.YAxisName(), QString());
        QVERIFY(plot.Y2AxisName().contains(unitOfFieldName(QStringLiteral("AC Puissance"))));

        list->deselectAll();
        QCOMPARE(plot.SeriesCount(), -1);
        QCOMPARE(plot.PlotTitle(), QString());
    }

    // Two records a day for `days` days from 1 January 2021, the output falling by 1 % a year; the
    // energy and the irradiation are running totals of the day.
    static QString ageingInstallation(InstallationFiles& files, int days)
    {
        std::vector<Record> records;
        for (int day = 0; day < days; ++day) {
            const double health = 1.0 - 0.01 * day / 365.25;
            for (const int hour : {1, 2})
                records.push_back({at(2021, 1, 1) + day + (10 + hour) / 24.0,
                                   {2500.0 * health, 2.5 * health * hour, 900.0, 0.9 * hour}});
        }
        const QString file =
            files.writeData(QStringLiteral("Vieux"),
                            {QStringLiteral("AC Puissance"), QStringLiteral("AC Energie Cumul"),
                             QStringLiteral("Irradiance"), QStringLiteral("Irradiation")},
                            records);
        files.writeConf(file, files.writeModule(), 3.0, 1, 3600);
        return file;
    }

    void observableMaxDrawsTheDegradationTrendOverThePeriod()
    {
        InstallationFiles files;
        const Workspace workspace(files, {ageingInstallation(files, 800)});
        auto& page = workspace.page<TFrameObservableMax>();
        workspace.show(page);
        page.cbTendance()->click();
        TFramePlot& plot = *page.FramePlotObsMax();
        // The year-on-year rate beside the least-squares ones: every day of 2022 and of 1 January to
        // 11 March 2023 is paired with the same day one year before.
        QCOMPARE(
            titlesOf(plot),
            (QStringList{QStringLiteral("Tendance P Max 25 : -1,00 %/an - mars 2023"),
                         QStringLiteral("Tendance PR : -1,00 %/an - mars 2023"),
                         QStringLiteral("Tendance année sur année : -1,00 %/an (IC 68 % : -1,00 à -1,00 ; "
                                        "435 paires) - mars 2023")}));
        QVERIFY(page.lDegradation()->isHidden());
        TdtmData& data = workspace.data(0);
        data.SetFilterDate(dfAll, 0, false);
        const DegradationTrend trend = ComputeDegradationTrend(
            data.cdsOnduleurMax, QStringLiteral("AC Puissance"), data.PuissanceInst());
        const QList<QPointF> drawn = seriesPoints(plot.GetSeries(1));
        QCOMPARE(drawn.size(), 11); // 1 to 11 March 2023
        QCOMPARE(drawn.first(), QPointF(at(2023, 3, 1), trend.ratio.valueAt(at(2023, 3, 1))));
        QCOMPARE(plot.GetSeries(1)->valueAxis(), plot.TheGraph()->yAxis2);
        QCOMPARE(plot.Y2AxisName(), QStringLiteral("%"));
        // The line of the year-on-year rate starts on the first day of the record from the median
        // index of its first year (2500 W of 3 kWc at 900 W/m², less half a year of ageing); each
        // pair loses 365 days of ageing over that median.
        const QList<QPointF> yearly = seriesPoints(plot.GetSeries(2));
        QCOMPARE(yearly.size(), 11);
        const double firstYearIndex = 2500.0 / 2700.0 * (1.0 - 0.01 * 182.0 / 365.25) * 100.0; // [%]
        const double rate = -0.01 * 365.0 / 365.25 / (1.0 - 0.01 * 182.0 / 365.25);            // [per year]
        QVERIFY(std::abs(yearly.first().y() - firstYearIndex * (1.0 + rate * 789.0 / 365.25)) < 1e-6);
        QCOMPARE(plot.GetSeries(2)->valueAxis(), plot.TheGraph()->yAxis2);
    }

    void observableMaxSaysWhyThereIsNoYearOnYearRate()
    {
        InstallationFiles files;
        const Workspace workspace(files, {ageingInstallation(files, 300)});
        auto& page = workspace.page<TFrameObservableMax>();
        workspace.show(page);
        page.cbTendance()->click();
        QVERIFY(!page.lDegradation()->isHidden());
        QCOMPARE(page.lDegradation()->text(),
                 QStringLiteral("La dégradation d'une année sur l'autre demande au "
                                "moins deux années de mesures (300 jours ici)."));
        page.cbTendance()->click();
        QVERIFY(page.lDegradation()->isHidden());
    }

    void loadPageDrawsTheEnergyPerLoadClassOfEachInstallation()
    {
        InstallationFiles files;
        const Workspace workspace(files, {demo(files), garage(files)});
        auto& page = workspace.page<TFrameCharge>();
        TFramePlot& plot = *page.FramePlotCharge();
        QCOMPARE(plot.SeriesCount(), -1); // nothing before the first activation
        page.SelectDate()->setDateFilter(dfAll);
        workspace.show(page);
        page.cbPrecision()->setCurrentText(QStringLiteral("10%"));
        page.cbCumul()->click();
        QCOMPARE(plot.SeriesCount(), 3);
        for (int index = 0; index < 2; ++index) {
            TdtmData& data = workspace.data(index);
            data.SetFilterDate(dfAll, 0, true);
            data.ComputeEnergyCharge(10);
            const MemoryTable& table = data.cdsEnergyCharge;
            QVERIFY(!table.rows().empty());
            QCOMPARE(seriesPoints(plot.GetSeries(2 * index)),
                     pointsOf(table, QStringLiteral("Charge"), QStringLiteral("Energie")));
            const QList<QPointF> cumul = seriesPoints(plot.GetSeries(2 * index + 1));
            QCOMPARE(cumul, pointsOf(table, QStringLiteral("Charge"), QStringLiteral("Energie Cumul")));
            QCOMPARE(cumul.last().y(), 100.0);
            QCOMPARE(plot.GetSeries(2 * index + 1)->valueAxis(), plot.TheGraph()->yAxis2);
            // Each bar's mark is its share of the installation's energy.
            QCOMPARE(SeriesMarks(*plot.GetSeries(2 * index)), smPercent);
            QVERIFY(addUpToAWhole(markedShares(*plot.GetSeries(2 * index))));
        }
        QVERIFY(plot.GetSeries(0)->name().startsWith(QStringLiteral("E tot = ")));
        QVERIFY(plot.GetSeries(0)->name().endsWith(QStringLiteral("kWh (Demo)")));
        QCOMPARE(plot.GetSeries(3)->name(), QStringLiteral("Cumul (Garage)"));
        QVERIFY(plot.PlotTitle().endsWith(QStringLiteral("installée) et Cumul")));
    }

    void operatingPageDrawsDurationsAndEnergyPerPowerClass()
    {
        InstallationFiles files;
        const Workspace workspace(files, {demo(files)});
        auto& page = workspace.page<TFrameFonctionnement>();
        TFramePlot& plot = *page.FramePlotProd();
        page.SelectDate()->setDateFilter(dfMonth);
        workspace.show(page);
        QCOMPARE(plot.SeriesCount(), 1);
        TdtmData& data = workspace.data(0);
        data.ComputePowerFonc(200, false, false);
        const QList<QPointF> hours =
            pointsOf(data.cdsPowerFonc, QStringLiteral("Puissance"), QStringLiteral("Temps Fonctionnement"));
        QCOMPARE(seriesPoints(plot.GetSeries(0)), hours);
        QCOMPARE(seriesPoints(plot.GetSeries(1)),
                 pointsOf(data.cdsPowerFonc, QStringLiteral("Puissance"), QStringLiteral("Energie")));
        QCOMPARE(plot.PlotTitle(),
                 QStringLiteral("Durée de fonctionnement par tranche de puissance et énergie associée"));
        // Durations and energies are marked with their shares, the durations on a sky-blue ground,
        // whatever the chart's switch for marks says.
        for (const int index : {0, 1}) {
            const std::optional<TMarkStyle> marks = SeriesMarkStyle(*plot.GetSeries(index));
            QVERIFY(marks && marks->visible.value_or(false) && marks->kind == smPercent);
            QVERIFY(addUpToAWhole(markedShares(*plot.GetSeries(index))));
        }
        QCOMPARE(SeriesMarkStyle(*plot.GetSeries(0))->background, QColor(135, 206, 235));
        QVERIFY(!SeriesMarkStyle(*plot.GetSeries(0))->transparent);

        // With a day chosen, durations are days and the title's total is in hours.
        page.SelectDate()->setDateFilter(dfDay);
        data.ComputePowerFonc(200, true, false);
        double days = 0.0;
        for (const QPointF& point :
             pointsOf(data.cdsPowerFonc, QStringLiteral("Puissance"), QStringLiteral("Temps Fonctionnement")))
            days += point.y();
        QVERIFY(days > 0.1 && days < 1.0);
        QCOMPARE(plot.GetSeries(0)->name(),
                 QStringLiteral("Durée tot = %1h").arg(QLocale().toString(days * 24.0, 'f', 2)));

        // European classes in percent of the nominal power.
        page.SelectDate()->setDateFilter(dfMonth);
        page.cbNominal()->click();
        page.cbEuro()->click();
        QVERIFY(!page.edTranche()->isEnabled());
        QVERIFY(plot.PlotTitle().startsWith(
            QStringLiteral("Durée de fonctionnement par tranche (Euro) de charge")));
        data.ComputePowerFonc(200, false, true);
        QCOMPARE(seriesPoints(plot.GetSeries(0)), pointsOf(data.cdsPowerFonc, QStringLiteral("Puissance"),
                                                           QStringLiteral("Temps Fonctionnement")));
        QCOMPARE(seriesPoints(plot.GetSeries(0)).first().x(), 0.0);
        page.cbEuro()->click();
        QVERIFY(page.edTranche()->isEnabled());
    }

    void installationWithoutAcPowerHidesTheLoadAndOperatingTabs()
    {
        InstallationFiles files;
        const QString file = files.writeData(QStringLiteral("Sans"), {QStringLiteral("DC Tension")},
                                             {{at(2023, 1, 1, 12), {300.0}}, {at(2023, 1, 1, 13), {310.0}}});
        files.writeConf(file, files.writeModule(), 3.0, 1, 3600);
        const Workspace workspace(files, {file});
        QVERIFY(!workspace.tabVisible(workspace.page<TFrameCharge>()));
        QVERIFY(!workspace.tabVisible(workspace.page<TFrameFonctionnement>()));
        QVERIFY(workspace.tabVisible(workspace.page<TFrameAnalyse>()));
    }

    void analyseDrawsTheMeasuredCurveOfEachInstallation()
    {
        InstallationFiles files;
        const Workspace workspace(files, {demo(files), garage(files)});
        auto& page = workspace.page<TFrameAnalyse>();
        workspace.show(page);
        QVERIFY(!page.pFit()->isHidden());
        QCOMPARE(page.cbObservable()->currentText(), QStringLiteral("AC Puissance"));
        QCOMPARE(page.cbConstant()->itemText(0), QString());
        QVERIFY(workspace.page<TFrameAnalyse>().FramePlotAnalyse()->SeriesCount() == -1);
        page.cbFunction()->setCurrentText(QStringLiteral("AC Puissance"));
        page.cbObservable()->setCurrentText(QStringLiteral("Irradiance"));
        page.SelectDate()->setDateFilter(dfAll);
        TFramePlot& plot = *page.FramePlotAnalyse();
        QCOMPARE(plot.SeriesCount(), -1); // a change of date computes nothing
        page.bCalculAnalyse()->click();
        QCOMPARE(titlesOf(plot), (QStringList{QStringLiteral("AC Puissance = F(Irradiance) - Demo"),
                                              QStringLiteral("AC Puissance = F(Irradiance) - Garage")}));
        for (int index = 0; index < 2; ++index) {
            TdtmData& data = workspace.data(index);
            data.SetFilterDate(dfAll, 0, true);
            data.ComputeFunctionF_ObservableConstant(QStringLiteral("AC Puissance"),
                                                     QStringLiteral("Irradiance"), {}, 0, 1, true);
            QVERIFY(!data.cdsFunctionObs.rows().empty());
            QCOMPARE(
                seriesPoints(plot.GetSeries(index)),
                pointsOf(data.cdsFunctionObs, QStringLiteral("Irradiance"), QStringLiteral("AC Puissance")));
        }
        const QList<QPointF> garage = seriesPoints(plot.GetSeries(1));
        QCOMPARE(page.edFitMin()->ValFloat(), garage.first().x());
        QCOMPARE(page.edFitMax()->ValFloat(), garage.last().x());
        QCOMPARE(plot.XAxisName(),
                 QStringLiteral("Irradiance (%1)").arg(unitOfFieldName(QStringLiteral("Irradiance"))));
        QCOMPARE(plot.PlotTitle(), QStringLiteral("AC Puissance = F(Irradiance)"));

        // A window on the module temperature keeps fewer records.
        page.cbConstant()->setCurrentText(QStringLiteral("Temp Module"));
        page.edConstantValue()->setValFloat(30);
        page.edConstantPlusMoins()->setValFloat(5);
        page.SelectDate()->setDateFilter(dfMonth);
        page.bCalculAnalyse()->click();
        TdtmData& data = workspace.data(0);
        data.SetFilterDate(dfMonth, page.SelectDate()->Date(), true);
        data.ComputeFunctionF_ObservableConstant(QStringLiteral("AC Puissance"), QStringLiteral("Irradiance"),
                                                 QStringLiteral("Temp Module"), 30, 5, true);
        QCOMPARE(seriesPoints(plot.GetSeries(0)),
                 pointsOf(data.cdsFunctionObs, QStringLiteral("Irradiance"), QStringLiteral("AC Puissance")));
    }

    void fitDrawsTheModuleCharacteristicAfterItsChecks()
    {
        InstallationFiles files;
        const Workspace workspace(files, {demo(files)});
        auto& page = workspace.page<TFrameAnalyse>();
        TFramePlot& plot = *page.FramePlotAnalyse();
        page.edFitMin()->setValFloat(20);
        page.edFitMax()->setValFloat(20);
        {
            const ModalAnswerer answerer = ModalAnswerer::pressing(QMessageBox::Ok);
            page.bFit()->click();
            QCOMPARE(answerer.texts, QStringList{QStringLiteral("L'intervalle Min-Max est nul !")});
        }
        QCOMPARE(plot.SeriesCount(), -1);

        page.cbCalculF()->setCurrentIndex(10);
        QVERIFY(page.FitInTemperature());
        page.edFitConstant()->setValInt(1000);
        page.edFitMax()->setValFloat(120);
        {
            const ModalAnswerer answerer = ModalAnswerer::pressing(QMessageBox::No);
            page.bFit()->click();
            QCOMPARE(answerer.texts.size(), 1);
        }
        QCOMPARE(plot.SeriesCount(), -1);
        {
            const ModalAnswerer answerer = ModalAnswerer::pressing(QMessageBox::Yes);
            page.bFit()->click();
        }
        QCOMPARE(titlesOf(plot), QStringList{QStringLiteral("(Uoc, Isc) = F(T, Irr=1000W/m²)")});
        const QList<QPointF> expected =
            characteristic(workspace.data(0), true, TCaractStyle::cs_UI, 1000, 20, 120, 200);
        QCOMPARE(seriesPoints(plot.GetSeries(0)), expected);
        QVERIFY(expected.first().x() > 250.0 && expected.last().y() > 8.0); // 12 modules in series
        QCOMPARE(plot.XAxisName(), QStringLiteral("Tension (V)"));
        QCOMPARE(plot.YAxisName(), QStringLiteral("Courant (A)"));

        page.cbCalculF()->setCurrentIndex(5);
        QVERIFY(!page.FitInTemperature());
        QCOMPARE(page.edFitMin()->toolTip(), QStringLiteral("Valeur minimal de l'intervalle : IRRADIANCE"));
    }

    void operatingWindowDrawsFourCurvesPerInstallation()
    {
        InstallationFiles files;
        const Workspace workspace(files, {demo(files), garage(files)});
        auto& page = workspace.page<TFrameAnalyse>();
        TFramePlot& plot = *page.FramePlotAnalyse();
        {
            const ModalAnswerer answerer([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
            page.bWindows()->click();
        }
        QCOMPARE(plot.SeriesCount(), -1);
        {
            const ModalAnswerer answerer([](QWidget* modal) {
                auto* dialog = qobject_cast<TFormWindows*>(modal);
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Fenêtre des variables"));
                QCOMPARE(dialog->edFitTMin()->ValInt(), 40);
                QCOMPARE(dialog->edFitIrrMax()->ValInt(), 1000);
                dialog->accept();
            });
            page.bWindows()->click();
        }
        const QStringList window{QStringLiteral("(Umpp, Impp) = F(T, Irr=800W/m²)"),
                                 QStringLiteral("(Umpp, Impp) = F(T, Irr=1000W/m²)"),
                                 QStringLiteral("(Umpp, Impp) = F(Irr, T=40°C)"),
                                 QStringLiteral("(Umpp, Impp) = F(Irr, T=70°C)")};
        QCOMPARE(titlesOf(plot), window + window);
        QCOMPARE(seriesPoints(plot.GetSeries(0)).size(), 200);
        QCOMPARE(seriesPoints(plot.GetSeries(2)).size(), 1000);
        QCOMPARE(seriesPoints(plot.GetSeries(1)),
                 characteristic(workspace.data(0), true, TCaractStyle::cs_UImpp, 1000, 40, 70, 200));
        QCOMPARE(seriesPoints(plot.GetSeries(7)),
                 characteristic(workspace.data(1), false, TCaractStyle::cs_UImpp, 70, 800, 1000, 1000));
    }

    void pagesFitTheRoomALaptopScreenLeavesThem()
    {
        // A 1366 x 768 screen less the workspace tab strip (width), the title bar, the blue bar
        // and the page tabs (height) [pixels].
        const QSize room(1366 - 60, 768 - 32 - 38 - 30);
        InstallationFiles files;
        const Workspace workspace(files, {demo(files)});
        for (QWidget* page :
             QList<QWidget*>{workspace.frame->frameObservable(), &workspace.page<TFrameObservableMax>(),
                             &workspace.page<TFrameAnalyse>(), &workspace.page<TFrameCharge>(),
                             &workspace.page<TFrameFonctionnement>()}) {
            QVERIFY2(page->minimumSizeHint().width() <= room.width(), qPrintable(page->objectName()));
            QVERIFY2(page->minimumSizeHint().height() <= room.height(), qPrintable(page->objectName()));
        }
    }

    void withoutModuleDataTheFitRowIsHidden()
    {
        InstallationFiles files;
        const QString file = files.writeSunny(QStringLiteral("Toit"), at(2023, 1, 1), 1);
        files.writeConf(file, QStringLiteral("absent.mpv"), 3.0, 1, 3600);
        const Workspace workspace(files, {file});
        QVERIFY(workspace.page<TFrameAnalyse>().pFit()->isHidden());
        QCOMPARE(workspace.page<TFrameAnalyse>().cbFunction()->currentIndex(), 0);
    }
};

HELIONYX_UI_TEST(AnalysisPagesTest)
#include "analysis_pages_test.moc"
