/*
 * Drives the installation window through its buttons and fields on a freshly written two-day
 * demonstration installation, then checks the configuration file, the window's widgets, the
 * clipboard or the requests a loopback server received. Each test builds its own
 * InstallationFiles, so no test sees another's files or settings. A MessageRecorder collects what
 * the window would show the user, and most tests end by requiring it empty or holding one exact
 * message. Helpers read the configuration as raw text, so a save that alters a single byte fails a
 * comparison with the text read before it.
 */
#include "widget_test_registry.h"

// The installation window on the demonstration installation: opened by "Voir", a saved change
// rewrites the configuration and reopens the installation, a save without change leaves it as
// it was, "Estimation PVGis" fills the grid
// from a loopback server that answers as PVGIS does.

#include "analysis/installation_dataset.h"
#include "core/name_value_lines.h"
#include "import/demo_installation.h"
#include "installation_files.h"
#include "loopback_http_server.h"
#include "message_recorder.h"
#include "ui/app/frame_installation.h"
#include "ui/app/main_window.h"
#include "ui/windows/form_installation.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QXmlStreamReader>

class FormInstallationTest : public QObject {
    Q_OBJECT

private:
    // The demonstration installation (two days) in the program's folders; its data file.
    static QString writeDemo(const InstallationFiles& files)
    {
        // Two days keep the demonstration's data file small; the returned path is empty on
        // failure, which every test checks before going on.
        DemoInstallationOptions options;
        options.days = 2;
        return files.writeDemo(options);
    }

    // Sets `values` (name, value) in the demonstration's configuration; false when it cannot be
    // read or written.
    static bool setConfValues(const InstallationFiles& files,
                              const std::vector<std::pair<QString, QString>>& values)
    {
        // Loads, edits and saves the whole file, so keys not named in `values` keep their lines as
        // they were.
        const QString conf = files.path(QStringLiteral("Data/Demo.conf"));
        std::optional<NameValueLines> lines = NameValueLines::load(conf);
        if (!lines)
            return false;
        for (const auto& [name, value] : values)
            lines->setValue(name, value);
        return lines->save(conf);
    }

    // Returns the raw bytes as Latin-1 text, with line endings kept, so comparisons also catch
    // changes in spacing, order or CRLF endings; an unreadable file gives an empty string.
    static QString readConf(const InstallationFiles& files)
    {
        QFile file(files.path(QStringLiteral("Data/Demo.conf")));
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(file.readAll());
    }

    // Reads columns 1 to 13 of the estimation grid: twelve months, then a last cell that the
    // expected rows show to be the year's total for production (127 + … + 109 = 2942) and the mean
    // for temperature (151.7 / 12 ≈ 12,6). Column 0 is not read.
    static QStringList gridRow(const TFormInstallation& window, int row)
    {
        QStringList cells;
        for (int column = 1; column <= 13; ++column)
            cells.append(window.sgEstimation()->item(row, column)->text());
        return cells;
    }

private Q_SLOTS:
    // A French locale makes the window write decimal commas, as in "3,1" and "95,555", and the
    // expected strings below rely on that.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void voirShowsTheDemoAndASavedStringChangeReopensIt()
    {
        InstallationFiles files;
        QVERIFY(!writeDemo(files).isEmpty());
        TFormMain main(files.folders());
        main.show();
        // The main window loads installations after it is shown, so the count is polled rather
        // than read once.
        QTRY_COMPARE(main.InstallationCount(), 1);
        QVERIFY(main.bShowInstall()->isEnabled());
        main.bShowInstall()->click();
        auto* window = main.findChild<TFormInstallation*>();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Installation : Demo"));
        QCOMPARE(window->seNbString()->value(), 1);
        QCOMPARE(window->seNbModule()->value(), 12);
        QCOMPARE(window->edLatitude()->text(), QStringLiteral("45°45'36\""));
        QCOMPARE(window->cbNordSud()->currentText(), QStringLiteral("N"));
        QVERIFY(window->lRendGlobal()->isVisible());
        QVERIFY(window->lRendGlobal()->text().startsWith(QStringLiteral("Rend. global : ")));

        // A QPointer becomes null once its object is destroyed, which is how the test sees the old
        // workspace replaced.
        const QPointer<TFrameInstallation> before = main.activeWorkspace();
        window->seNbString()->setValue(2);
        window->seNbModule()->setValue(6);
        window->bSave()->click();
        // The spin boxes' new values are on disk, as adjacent CRLF-terminated lines, as soon as
        // the click returns.
        QVERIFY(readConf(files).contains(QStringLiteral("\r\nString=2\r\nNbModules=6\r\n")));
        // The window goes away after saving, and only then is the installation reopened, so both
        // are awaited.
        QTRY_VERIFY(main.findChild<TFormInstallation*>() == nullptr);
        // The installation is opened again in a new workspace.
        QTRY_VERIFY(before.isNull());
        QCOMPARE(main.InstallationCount(), 1);
        TFrameInstallation* workspace = main.activeWorkspace();
        QVERIFY(workspace != nullptr);
        // The reopened workspace holds a single data set whose installation has the saved string
        // count and module count.
        QCOMPARE(workspace->dataList().size(), std::size_t(1));
        QCOMPARE(workspace->dataList().front()->Installation().NbString(), 2);
        QCOMPARE(workspace->dataList().front()->Installation().NbModule(), 6);

        // A window opened again shows what was saved.
        main.bShowInstall()->click();
        auto* again = main.findChild<TFormInstallation*>();
        QVERIFY(again != nullptr);
        QCOMPARE(again->seNbString()->value(), 2);
        again->close();
    }

    void anUnchangedSaveKeepsTheConfigurationAsItWas()
    {
        InstallationFiles files;
        const QString demo = writeDemo(files);
        QVERIFY(!demo.isEmpty());
        // A portal address the window does not show, an efficiency its field shows rounded.
        QVERIFY(setConfValues(
            files, {{QStringLiteral("Solarlog_Nom"), QStringLiteral("http://solar.example.org/maison")},
                    {QStringLiteral("Onduleur_Rendement"), QStringLiteral("95,555")}}));
        // Solarlog_Nom is not shown by the window and Onduleur_Rendement is shown rounded; if the
        // save wrote back what the fields display, the text would differ from this copy.
        const QString before = readConf(files);
        MessageRecorder messages;
        {
            // The window lives in its own scope so it is destroyed before the file is compared.
            TFormInstallation window(messages, files.folders());
            QVERIFY(window.LoadInstallation(demo));
            // A non-empty Solarlog_Nom makes the Solarlog button visible, which proves the value
            // was read even though no field shows it.
            QVERIFY(window.bSolarlog()->isVisibleTo(&window));
            window.bSave()->click();
        }
        QCOMPARE(readConf(files), before);
        TFormInstallation again(messages, files.folders());
        QVERIFY(again.LoadInstallation(demo));
        QVERIFY(again.bSolarlog()->isVisibleTo(&again));
        QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.messages.join(u'\n')));
    }

    // An installation copied from another computer names a module file not found here.
    void aModuleFileNotFoundIsShownInRedAndKept()
    {
        InstallationFiles files;
        const QString demo = writeDemo(files);
        QVERIFY(!demo.isEmpty());
        const std::optional<NameValueLines> lines =
            NameValueLines::load(files.path(QStringLiteral("Data/Demo.conf")));
        QVERIFY(lines.has_value());
        // The demo's own module file exists here; it is kept to show the normal look later.
        const QString found = lines->value(QStringLiteral("ModuleFile"));
        const QString elsewhere = QStringLiteral("/ailleurs/Module/mono300.mpv");
        QVERIFY(setConfValues(files, {{QStringLiteral("ModuleFile"), elsewhere}}));
        const QString before = readConf(files);
        MessageRecorder messages;
        TFormInstallation window(messages, files.folders());
        QVERIFY(window.LoadInstallation(demo));
        QCOMPARE(window.edModuleFile()->text(), elsewhere);
        // A module file that does not exist is kept in the field as written, marked by a red style
        // sheet and an explanatory label, and raises no message.
        QVERIFY(window.edModuleFile()->styleSheet().contains(QStringLiteral("red")));
        QVERIFY(window.lModuleFile()->isVisibleTo(&window));
        QCOMPARE(window.lModuleFile()->text(),
                 QStringLiteral("Le fichier module est introuvable sur cet ordinateur."));
        QVERIFY(messages.messages.isEmpty());
        // A file found here shows as usual.
        window.edModuleFile()->setText(found);
        // Putting back a file that exists clears the style sheet and hides the label at once,
        // without a save.
        QVERIFY(window.edModuleFile()->styleSheet().isEmpty());
        QVERIFY(!window.lModuleFile()->isVisibleTo(&window));
        window.edModuleFile()->setText(elsewhere);
        // Setting the missing path back and saving leaves the file byte for byte as it was, so a
        // path not found here is never replaced or dropped.
        window.bSave()->click();
        QCOMPARE(readConf(files), before);
    }

    // Longitudes of three degree digits are shown whole, saved as they were, and typed.
    // "Fiche" puts the summary of the installation as shown on the clipboard; "G. Earth" writes
    // the placemark from the template beside the program into "Tmp" and opens it, and says why
    // when the template is missing.
    void ficheAndGEarthDescribeTheInstallation()
    {
        InstallationFiles files;
        const QString demo = writeDemo(files);
        QVERIFY(!demo.isEmpty());
        MessageRecorder messages;
        TFormInstallation window(messages, files.folders());
        QVERIFY(window.LoadInstallation(demo));
        QList<QUrl> opened;
        // The opener records URLs instead of launching a program, and returns true as if opening
        // had succeeded.
        window.setUrlOpener([&opened](const QUrl& url) {
            opened.append(url);
            return true;
        });
        QVERIFY(window.bFiche()->isEnabled());
        QVERIFY(window.bGEarth()->isEnabled());

        // This value is never saved; the summary below shows 3 strings, so "Fiche" describes the
        // fields as shown, not the file.
        window.seNbString()->setValue(3);
        window.bFiche()->click();
        const QStringList summary = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        QCOMPARE(summary.value(0), QStringLiteral("Installation : Demo"));
        QCOMPARE(summary.value(1), QStringLiteral("Situation : Longitude = 004°50'24\"E; Latitude = "
                                                  "45°45'36\"N; Altitude = %1m")
                                       .arg(window.editor().Data().Altitude()));
        QVERIFY(summary.value(3).startsWith(QStringLiteral("Champ PV de 3 string de 12 modules. ")));
        QVERIFY(summary.contains(QStringLiteral("Commentaires :")));
        QVERIFY(messages.messages.isEmpty());

        // With no Template.kml beside the program, nothing is opened and one message names the
        // missing file.
        window.bGEarth()->click();
        QVERIFY(opened.isEmpty());
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY(messages.messages[0].contains(QStringLiteral("Template.kml")));

        // Copies the template into the program's folder; the message count then stays at 1, so the
        // second click adds no message.
        QVERIFY(QFile::copy(QStringLiteral(HELIONYX_SUPPORT_DATA "/../../Template.kml"),
                            files.path(QStringLiteral("Template.kml"))));
        // Index 1 of the north/south box makes the latitude negative in the placemark's
        // coordinates below.
        window.cbNordSud()->setCurrentIndex(1);
        window.bGEarth()->click();
        QCOMPARE(messages.messages.size(), 1);
        const QString placemark = files.path(QStringLiteral("Tmp/Demo.kml"));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(placemark)});
        QFile file(placemark);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QStringList names;
        QString coordinates;
        // Collects every name element and keeps the text of the last coordinates element, trimmed.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QStringLiteral("name"))
                names.append(xml.readElementText());
            else if (xml.name() == QStringLiteral("coordinates"))
                coordinates = xml.readElementText().trimmed();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(names.contains(QStringLiteral("Demo")));
        const QStringList position = coordinates.split(u',');
        QCOMPARE(position.size(), 3);
        // The longitude, east, is positive in the placemark (4.84), while the configuration stores
        // it as -4,84.
        QCOMPARE(position[0].toDouble(), 4.84);
        // 45°45'36" is 45 + 45/60 + 36/3600 = 45.76, negated by the hemisphere chosen above.
        QCOMPARE(position[1].toDouble(), -45.76);
    }

    void longitudesUpTo180DegreesAreShownAndSaved()
    {
        InstallationFiles files;
        const QString demo = writeDemo(files);
        QVERIFY(!demo.isEmpty());
        struct Case {
            const char* stored;
            const char* shown;
            const char* hemisphere;
        };
        // A negative stored value shows as east and a positive one as west ("O"); for example
        // -166,45 gives 166°27'00" since 0.45 × 60 = 27, and 149,5 gives 149°30'00". 180 is the
        // upper limit and is shown and kept.
        const Case cases[] = {
            {"-166,45", "166°27'00\"", "E"}, {"-120", "120°00'00\"", "E"}, {"149,5", "149°30'00\"", "O"},
            {"-4,84", "004°50'24\"", "E"},   {"180", "180°00'00\"", "O"},
        };
        MessageRecorder messages;
        for (const Case& c : cases) {
            // Each case rewrites only the Longitude line, and the save must leave the file exactly
            // as this case wrote it.
            QVERIFY(setConfValues(files, {{QStringLiteral("Longitude"), QString::fromLatin1(c.stored)}}));
            const QString before = readConf(files);
            TFormInstallation window(messages, files.folders());
            QVERIFY(window.LoadInstallation(demo));
            QCOMPARE(window.edLongitude()->text(), QString::fromUtf8(c.shown));
            QCOMPARE(window.cbEstOuest()->currentText(), QString::fromLatin1(c.hemisphere));
            window.bSave()->click();
            QCOMPARE(readConf(files), before);
        }
        TFormInstallation window(messages, files.folders());
        QVERIFY(window.LoadInstallation(demo));
        window.edLongitude()->setFocus();
        window.edLongitude()->selectAll();
        // After six typed digits the field shows 123°30'4"; the seventh digit, 5, completes the
        // seconds to 45.
        QTest::keyClicks(window.edLongitude(), QStringLiteral("123304"));
        QCOMPARE(window.edLongitude()->text(), QStringLiteral("123°30'4\""));
        QTest::keyClicks(window.edLongitude(), QStringLiteral("5"));
        window.cbEstOuest()->setCurrentIndex(0);
        window.bSave()->click();
        // 123 + 30/60 + 45/3600 = 123.5125, stored with eight decimals and negative because index
        // 0 of the east/west box was chosen.
        QVERIFY(readConf(files).contains(QStringLiteral("\r\nLongitude=-123,51250000\r\n")));
        QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.messages.join(u'\n')));
    }

    // A position beyond its range or with 60 minutes or seconds is refused; the typed text stays.
    void aPositionOutOfRangeIsRefusedAndNothingSaved()
    {
        InstallationFiles files;
        const QString demo = writeDemo(files);
        QVERIFY(!demo.isEmpty());
        const QString before = readConf(files);
        MessageRecorder messages;
        TFormInstallation window(messages, files.folders());
        QVERIFY(window.LoadInstallation(demo));
        const QString typed = QStringLiteral("45°60'00\"");
        // 60 minutes is out of range even though 45 degrees is a valid latitude.
        window.edLatitude()->setText(typed);
        window.bSave()->click();
        // The refusal yields exactly one message and no write, and the field keeps the typed text
        // for correction.
        QCOMPARE(messages.messages,
                 QStringList{QStringLiteral(
                     "Les minutes et les secondes de la latitude doivent être inférieures à 60.")});
        QCOMPARE(window.edLatitude()->text(), typed);
        QCOMPARE(readConf(files), before);
    }

    void estimateFillsTheTwelveMonthsAndCancelWritesNothing()
    {
        InstallationFiles files;
        const QString demo = writeDemo(files);
        QVERIFY(!demo.isEmpty());
        // The server answers each request from a recorded PVGIS answer, and the settings point the
        // window at it.
        LoopbackHttpServer server(pvgisRecordedAnswer);
        files.writeSettings(QStringLiteral("[PVGis]\nURL=%1\n").arg(server.url()));
        const QString before = readConf(files);
        MessageRecorder messages;
        TFormInstallation window(messages, files.folders());
        QVERIFY(window.LoadInstallation(demo));
        window.show();
        const QStringList shownProduction = gridRow(window, 1);

        window.bPVGis()->click();
        QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.messages.join(u'\n')));
        // The estimate replaces the production row and the temperature row; the temperatures are
        // written with a decimal comma from the French locale.
        QCOMPARE(gridRow(window, 1), (QStringList{"127", "170", "261", "300", "322", "338", "365", "335",
                                                  "279", "203", "133", "109", "2942"}));
        QCOMPARE(gridRow(window, 2), (QStringList{"3,1", "4,4", "8,6", "11,9", "16,0", "20,1", "22,6", "22,1",
                                                  "17,9", "13,4", "7,6", "4,0", "12,6"}));
        // One click sends two requests; the first carries the longitude as a positive decimal with
        // a point, whatever the locale.
        QCOMPARE(server.requests().size(), 2);
        // The demo lies at 4°50'24" east: the service receives a positive longitude.
        QVERIFY(server.requests()[0].target().contains("&lon=4.84&"));
        // When the estimate ends, the stop button is hidden again and the estimate button is
        // enabled again.
        QVERIFY(!window.bStopPVGis()->isVisible());
        QVERIFY(window.bPVGis()->isEnabled());

        // Cancelling writes nothing to the configuration, yet the grid keeps the estimated values
        // rather than the ones first shown.
        window.reject();
        QCOMPARE(readConf(files), before);
        QVERIFY(shownProduction != gridRow(window, 1));
    }

    void theEstimateGoesThroughTheProxy()
    {
        InstallationFiles files;
        const QString demo = writeDemo(files);
        QVERIFY(!demo.isEmpty());
        LoopbackHttpServer proxy(pvgisRecordedAnswer);
        // The host in the URL is not contacted; every request must reach the loopback server given
        // as proxy.
        files.writeSettings(QStringLiteral("[PVGis]\nURL=http://pvgis.example/api/\n"));
        MessageRecorder messages;
        TFormInstallation window(messages, files.folders());
        // The proxy source supplies only the host and the port; the other fields of TProxyData are
        // left empty.
        window.setProxySource([&proxy] {
            return TProxyData{QStringLiteral("127.0.0.1"), {}, QString::number(proxy.port()), {}, {}};
        });
        QVERIFY(window.LoadInstallation(demo));
        window.bPVGis()->click();
        QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.messages.join(u'\n')));
        QCOMPARE(proxy.requests().size(), 2);
        // A request sent to a proxy carries the full URL in its request line, which shows the
        // service address and path were kept.
        QVERIFY(proxy.requests()[0].line.startsWith("GET http://pvgis.example/api/PVcalc?"));
        QCOMPARE(gridRow(window, 1).last(), QStringLiteral("2942"));
    }

    void aFailedEstimateLeavesTheGridAsItWas()
    {
        InstallationFiles files;
        const QString demo = writeDemo(files);
        QVERIFY(!demo.isEmpty());
        // PVcalc requests get the recorded answer and every other request gets an HTML page, so
        // only the second part of the estimate fails.
        LoopbackHttpServer server([](const LoopbackRequest& request) {
            // The production comes back, the temperatures do not.
            return request.target().contains("/PVcalc?")
                       ? pvgisRecordedAnswer(request)
                       : LoopbackAnswer(200, "<html>Erreur</html>", "text/html");
        });
        files.writeSettings(QStringLiteral("[PVGis]\nURL=%1\n").arg(server.url()));
        MessageRecorder messages;
        TFormInstallation window(messages, files.folders());
        QVERIFY(window.LoadInstallation(demo));
        const QStringList production = gridRow(window, 1);
        const QStringList temperature = gridRow(window, 2);
        window.bPVGis()->click();
        // The failure is reported as one message saying the answer is not JSON, and neither grid
        // row changes, so the production already received is not applied either.
        QCOMPARE(messages.messages,
                 QStringList{QStringLiteral(
                     "La réponse du service PVGIS est illisible (ce n'est pas une réponse JSON).")});
        QCOMPARE(gridRow(window, 1), production);
        QCOMPARE(gridRow(window, 2), temperature);
    }
};

// The class is declared in a .cpp file, so the .moc include below is needed for Qt's meta-object
// code behind Q_OBJECT and the test slots.
HELIONYX_UI_TEST(FormInstallationTest)
#include "form_installation_test.moc"
