/*
 * Checks the energy page's real-weather expectation against an archive service served from a
 * loopback server, on a 40-day demonstration installation written once in initTestCase. Each test
 * first points the settings at its own server with setServiceAddress, then opens an EnergyPage on
 * January 2023 and drives the checkboxes. init deletes the settings file and the kept weather, so
 * every test meets the service question and makes a fresh fetch. The drawn series are compared
 * with a reference that januaryDays rebuilds directly through the analysis functions. The failing
 * cases check that the choice is unticked and that the status line gives the reason.
 */
#include "widget_test_registry.h"

#include "workspace_fixture.h"

#include "analysis/installation_dataset.h"
#include "analysis/weather_expected_energy.h"
#include "import/demo_installation.h"
#include "installation_records.h"
#include "loopback_http_server.h"
#include "online/weather_fetch.h"
#include "online/weather_site.h"
#include "ui/chart/frame_plot.h"
#include "ui/pages/frame_energie.h"
#include "ui/widgets/select_date.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

// The energy page's expectation under the real weather, on a demonstration installation of 40
// days from 1 January 2023 whose weather comes from an archive service on a loopback server.
class FrameEnergieMeteoTest : public QObject {
    Q_OBJECT

    // The energy page of a workspace showing the demonstration installation, on January 2023.
    struct EnergyPage : TestWorkspace {
        // Set by the constructor to the first energy page found in the workspace frame.
        TFrameEnergie* page = nullptr;

        explicit EnergyPage(const InstallationFiles& files, const QString& dataFile)
            : TestWorkspace(files, {dataFile})
        {
            // The page is made current, then given the month filter before the date, so the shown
            // period is the whole of January 2023.
            page = frame->findChild<TFrameEnergie*>();
            frame->pcDataInstallation()->setCurrentWidget(page);
            page->SelectDate()->setDateFilter(dfMonth);
            page->SelectDate()->setDate(at(2023, 1, 15));
        }
        TFramePlot& plot() const { return *page->plot(); }
        // The first installation of the page's data list, which is the single file this fixture
        // opens.
        TdtmData& data() const { return *page->DataList()->front(); }
    };

    // The days of January 2023 as the analysis compares them, from the weather the page kept.
    std::vector<WeatherComparisonPeriod> januaryDays(TdtmData& data, MessageRecorder& messages) const
    {
        QString error;
        const std::optional<InstallationModel> model = ModelOfInstallation(data, error);
        const AppFolders folders = m_files.folders();
        // Weather is asked from 31 December to 1 February, one day beyond January on each side;
        // the loop below keeps only January's days.
        const std::optional<WeatherSeries> weather = FetchWeather(
            WeatherSource::OpenMeteo, WeatherSiteOfInstallation(data.Installation()), QDate(2022, 12, 31),
            QDate(2023, 2, 1), folders.dataFolder(), folders.settingsFile(), {}, messages, nullptr, error);
        // Without a model or weather no reference can be built, so the whole run stops with the
        // error text.
        if (!model || !weather)
            qFatal("%s", qPrintable(error));
        std::vector<WeatherComparisonPeriod> days;
        // Only days from 1 January up to but excluding 1 February are kept, so the result lines up
        // index by index with the 31 points the page draws for the month.
        for (const WeatherComparisonPeriod& day :
             CompareDays(data, RunWeatherChain(model->site, *weather, model->array, model->inverter),
                         ComputerLocalTime))
            if (day.date >= at(2023, 1, 1) && day.date < at(2023, 2, 1))
                days.push_back(day);
        return days;
    }

    void setServiceAddress(const QString& url) const
    {
        // The temporary QSettings writes the address to the settings file when it is destroyed at
        // the end of the statement, before the test opens its workspace.
        QSettings(m_files.folders().settingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Meteo/OpenMeteoURL"), url);
    }

    InstallationFiles m_files;
    // Path of the demonstration data file, filled by initTestCase and shared by every test.
    QString m_dataFile;

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // The fixture's data root is exported for the whole run and unset again in
        // cleanupTestCase.
        qputenv("HELIONYX_HOME", m_files.folders().dataRoot().toLocal8Bit());
        DemoInstallationOptions options;
        options.days = 40;
        // A fixed seed gives the same demonstration records in every run, and 40 days cover all of
        // January.
        options.seed = 2023;
        m_dataFile = m_files.writeDemo(options);
        QVERIFY(!m_dataFile.isEmpty());
    }

    void cleanupTestCase() { qunsetenv("HELIONYX_HOME"); }

    // Each test starts without accepted service nor kept weather.
    void init()
    {
        // Without the settings file no service is accepted yet, so the page asks again; removing
        // the Meteo folder drops weather kept by an earlier test.
        QFile::remove(m_files.folders().settingsFile());
        QVERIFY(
            QDir(QDir(m_files.folders().dataFolder()).filePath(QStringLiteral("Meteo"))).removeRecursively());
    }

    void drawsTheExpectedBarsAndTheIndexWithGapsWhereTheWeatherIsMissing()
    {
        // The archive has no weather from 20 January on.
        LoopbackHttpServer server(
            [](const LoopbackRequest& request) { return openMeteoAnswer(request, QDate(2023, 1, 20)); });
        // Set before the workspace opens, so the page reads this server's address.
        setServiceAddress(server.url());
        const EnergyPage workspace(m_files, m_dataFile);
        TFrameEnergie& page = *workspace.page;
        page.cbEstimation()->click();
        // Estimation is ticked first so that this click can show the two expectations exclude each
        // other.
        page.cbMeteoReelle()->click();

        QVERIFY(!page.cbEstimation()->isChecked()); // one expectation at a time
        // Left unset, the recorder's answer lets the fetch go ahead: exactly one question is asked
        // and exactly one request reaches the server.
        QCOMPARE(workspace.messages.messages,
                 QStringList{WeatherServiceQuestion(WeatherSource::OpenMeteo, server.url())});
        QCOMPARE(server.requests().size(), 1);
        // SeriesCount gives the index of the last series: 2 means measured bars, expected bars and
        // the index, numbered 0 to 2.
        QCOMPARE(workspace.plot().SeriesCount(), 2);
        QVERIFY(qobject_cast<QCPBars*>(workspace.plot().GetSeries(1)) != nullptr);
        QCOMPARE(workspace.plot().GetSeries(2)->valueAxis(), workspace.plot().TheGraph()->yAxis2);

        // A separate recorder keeps the reference fetch's messages out of the workspace's list
        // checked above.
        MessageRecorder quiet;
        const std::vector<WeatherComparisonPeriod> days = januaryDays(workspace.data(), quiet);
        QCOMPARE(days.size(), std::size_t{31});
        const QList<QPointF> measured = seriesPoints(workspace.plot(), 0);
        const QList<QPointF> expected = seriesPoints(workspace.plot(), 1);
        const QList<QPointF> index = seriesPoints(workspace.plot(), 2);
        QCOMPARE(expected.size(), 31);
        QCOMPARE(index.size(), 31);
        int gaps = 0;
        for (int day = 0; day < 31; ++day) {
            const WeatherComparisonPeriod& reference = days[static_cast<std::size_t>(day)];
            QCOMPARE(expected[day].x(), day + 1.0);
            QCOMPARE(index[day].x(), day + 1.0);
            if (day >= 20) { // no weather: a gap, neither the expectation nor the index is 0
                QVERIFY2(std::isnan(expected[day].y()), qPrintable(QString::number(day + 1)));
                QVERIFY(std::isnan(index[day].y()));
                ++gaps;
                continue;
            }
            // Only the first 18 days are asserted to have an expectation; 19 and 20 January are
            // checked against the reference alone, which may or may not have one there.
            if (day < 18) {
                QVERIFY(expected[day].y() > 0.0);
                // The index is measured over expected in percent: 4 kWh measured against 5 kWh
                // expected gives 80.
                QCOMPARE(index[day].y(), measured[day].y() / expected[day].y() * 100.0);
            }
            QCOMPARE(std::isnan(expected[day].y()), std::isnan(reference.expected));
            if (!std::isnan(reference.expected))
                QCOMPARE(expected[day].y(), reference.expected);
        }
        // Indices 20 to 30 are 21 to 31 January, 11 days.
        QCOMPARE(gaps, 11);
        const QStringList status = page.statusLine()->text().split(u'\n');
        QCOMPARE(status.size(), 2);
        // The second status line is the underproduction text for these days with default
        // comparison settings.
        QCOMPARE(status[1], UnderproductionText(FindUnderproduction(days, WeatherComparisonSettings{})));
        QCOMPARE(workspace.plot().Y2AxisName(), QStringLiteral("Indice mesuré/attendu (%)"));

        // Normalised, the expectation is per installed kWc like the bars.
        page.cbNormelize()->click();
        QCOMPARE(seriesPoints(workspace.plot(), 1).front().y(), expected.front().y() / 3.0);
    }

    void aRefusedOrFailingServiceUnticksTheChoiceAndSaysWhy()
    {
        // Every request gets a 500 answer with an HTML body.
        LoopbackHttpServer server([](const LoopbackRequest&) {
            return LoopbackAnswer(500, "<html><body>Panne</body></html>", "text/html");
        });
        setServiceAddress(server.url());
        EnergyPage workspace(m_files, m_dataFile);
        TFrameEnergie& page = *workspace.page;

        // Refusing the question must stop before any request: the choice unticks, only the
        // measured bars stay, and the status names the service.
        workspace.messages.answer = false;
        page.cbMeteoReelle()->click();
        QVERIFY(!page.cbMeteoReelle()->isChecked());
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(workspace.plot().SeriesCount(), 0);
        QVERIFY2(page.statusLine()->text().contains(QStringLiteral("Open-Meteo")),
                 qPrintable(page.statusLine()->text()));

        // Once accepted, the request goes out but fails; the choice unticks again and the second
        // status line names the service.
        workspace.messages.answer = true;
        page.cbMeteoReelle()->click();
        QVERIFY(!page.cbMeteoReelle()->isChecked());
        QVERIFY(!server.requests().isEmpty());
        QCOMPARE(workspace.plot().SeriesCount(), 0);
        const QStringList status = page.statusLine()->text().split(u'\n');
        QCOMPARE(status.size(), 2);
        QVERIFY2(status[1].contains(QStringLiteral("Open-Meteo")), qPrintable(status[1]));
    }

    void arreterEndsTheRequestThatDoesNotAnswer()
    {
        LoopbackHttpServer server([](const LoopbackRequest&) { return LoopbackAnswer::withheld(); });
        setServiceAddress(server.url());
        EnergyPage workspace(m_files, m_dataFile);
        TFrameEnergie& page = *workspace.page;
        // The stop button of the workspace's progress window, expected to read "Arrêter".
        auto* stop = workspace.progress.findChild<QPushButton*>();
        QVERIFY(stop != nullptr);
        QCOMPARE(stop->text(), QStringLiteral("Arrêter"));
        // The timer is armed before the click because the checks right after the click expect the
        // request to have ended when it returns; after 500 ms the button is pressed while the
        // request is still pending.
        QTimer::singleShot(500, stop, &QPushButton::click);
        page.cbMeteoReelle()->click();
        QVERIFY(!page.cbMeteoReelle()->isChecked());
        QCOMPARE(workspace.plot().SeriesCount(), 0);
        QVERIFY2(page.statusLine()->text().contains(QStringLiteral("arrêt")),
                 qPrintable(page.statusLine()->text()));
    }
};

HELIONYX_UI_TEST(FrameEnergieMeteoTest)
#include "frame_energie_meteo_test.moc"
