/*
 * Drives a TFramePlot through its public calls, its named child widgets and mouse events sent to
 * it, then checks the QCustomPlot chart inside it. Areas covered: series creation and numbering,
 * per-series check boxes, auto-clear, loading and refreshing series files, export, bar layout,
 * zoom and pan with restore, the X scroll bar, image saving and the series context menu. Helpers
 * find children by object name, click a check box on its square, send press-move-release drags and
 * fill series 0 with a parabola. Modal dialogs are answered through ModalAnswerer, and its texts
 * list holds the messages the tests compare. initTestCase sets a French default locale, which the
 * comma decimals and digit-grouping checks depend on.
 */
#include "widget_test_registry.h"

#include "ui/chart/frame_plot.h"

#include "modal_answerer.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class FramePlotTest : public QObject {
    Q_OBJECT

private:
    // Shows a 1000×650 frame and waits until it is exposed, so that widget geometry and axis pixel
    // conversions use real sizes.
    struct ShownFrame {
        TFramePlot frame;
        ShownFrame()
        {
            frame.resize(1000, 650);
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
        }
    };

    static QPushButton* button(const TFramePlot& frame, const char* name)
    {
        return frame.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    static QCheckBox* checkBox(const TFramePlot& frame, const char* name)
    {
        return frame.findChild<QCheckBox*>(QString::fromLatin1(name));
    }

    // Clicks a check box on its square, as a user does.
    static void toggle(QCheckBox* box)
    {
        // At x = 8, halfway down, the click falls on the indicator square rather than on the text.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    static int pointCount(TFramePlot& frame, int series)
    {
        // Goes through interface1D, so the count works for graphs and bars alike.
        return frame.GetSeries(series)->interface1D()->dataCount();
    }

    static void writeFile(const QString& path, const QByteArray& content, QIODevice::OpenMode mode)
    {
        QFile file(path);
        QVERIFY(file.open(mode));
        file.write(content);
    }

    // Fills series 0 with the points (x, x²) for x = 0 … 100.
    static void fillParabola(TFramePlot& frame)
    {
        for (int x = 0; x <= 100; ++x)
            frame.AddPoint(0, x, x * x);
        frame.UpdateChart();
    }

    static void drag(QWidget* chart, Qt::MouseButton button, QPoint from, QPoint to)
    {
        // Sends the press, one midway move, a move to the end point and then a release with no
        // button held. The drag therefore goes through the chart's own mouse handling instead of
        // QTest's click helpers.
        const auto send = [chart, button](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, chart->mapToGlobal(at), button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(chart, &event);
        };
        send(QEvent::MouseButtonPress, from, button);
        send(QEvent::MouseMove, (from + to) / 2, button);
        send(QEvent::MouseMove, to, button);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

private Q_SLOTS:
    // Sets the French locale, under which the exported numbers use a decimal comma, "1,0" in a
    // file parses as 1.0, and the value label groups digits, as in 2 500.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void startsEmptyWithTheSeriesButtonsDisabled()
    {
        ShownFrame shown;
        const TFramePlot& frame = shown.frame;
        // SeriesCount returns the highest series number, so -1 means the frame has no series.
        // After AddPoint(3) it returns 3.
        QCOMPARE(frame.SeriesCount(), -1);
        QVERIFY(frame.CurrentSeries() == nullptr);
        QVERIFY(frame.AutoClear());
        QVERIFY(frame.CheckBoxVisible());
        QVERIFY(frame.BottomAxisAutomatic());
        // A step of -1 means no X scroll bar. Setting it back to -1 later hides the bar again.
        QCOMPARE(frame.XScrollBarStep(), -1.0);
        QVERIFY(!frame.scrollBar()->isVisible());
        for (const char* name : {"bRaz", "bSupprime", "bExport", "bImprime", "bPressePapier", "bActualise",
                                 "bSeries", "bDonnees"})
            QVERIFY2(!button(frame, name)->isEnabled(), name);
        for (const char* name : {"bCharge", "bGeneral", "bAxes"})
            QVERIFY2(button(frame, name)->isEnabled(), name);
        QCOMPARE(button(frame, "bRaz")->text(), QStringLiteral("R.A.&Z."));
        QCOMPARE(button(frame, "bRaz")->toolTip(), QStringLiteral("Tout effacer"));
        QVERIFY(checkBox(frame, "cbZoom")->isChecked());
        QVERIFY(checkBox(frame, "cbAutoEfface")->isChecked());
    }

    void addingToSeriesThreeCreatesTheSeriesBeforeItWithThePalette()
    {
        ShownFrame shown;
        TFramePlot& frame = shown.frame;
        // Adding to series 3 also creates series 0 to 2, empty, and gives each one the next
        // palette colour.
        frame.AddPoint(3, 1.0, 2.0);
        QCOMPARE(frame.SeriesCount(), 3);
        QCOMPARE(frame.CurrentSeries(), frame.GetSeries(3));
        const QList<QColor> colors{Qt::red, Qt::blue, QColor(255, 0, 255), QColor(0, 128, 0)};
        for (int number = 0; number <= 3; ++number) {
            QCOMPARE(frame.GetSeries(number)->pen().color(), colors[number]);
            QCOMPARE(pointCount(frame, number), number == 3 ? 1 : 0);
            QCheckBox* box = frame.seriesCheckBox(number);
            QCOMPARE(box->text(), QStringLiteral("Serie"));
            QVERIFY(box->isChecked());
            QCOMPARE(box->geometry().left(), 4);
            // Check boxes are stacked 2 pixels apart starting 8 from the top. With a box height of
            // 20, series 2 sits at 2·22+8 = 52.
            QCOMPARE(box->geometry().top(), number * (box->height() + 2) + 8);
        }
        for (const char* name :
             {"bRaz", "bSupprime", "bExport", "bImprime", "bPressePapier", "bSeries", "bDonnees"})
            QVERIFY2(button(frame, name)->isEnabled(), name);

        // Unchecking a series hides it and also makes it the current series.
        toggle(frame.seriesCheckBox(1));
        QVERIFY(!frame.GetSeries(1)->visible());
        QCOMPARE(frame.CurrentSeries(), frame.GetSeries(1));
    }

    void autoClearEmptiesTheChartUnlessComparing()
    {
        TFramePlot frame;
        frame.AddPoint(1, 0.0, 1.0);
        frame.setPlotTitle({QStringLiteral("Production")});
        // With true the series are kept and the highest number, 1, is returned. With false the
        // series and the title are cleared and -1 is returned.
        QCOMPARE(frame.AutoClearSeries(true), 1);
        QCOMPARE(frame.SeriesCount(), 1);
        QCOMPARE(frame.AutoClearSeries(false), -1);
        QCOMPARE(frame.SeriesCount(), -1);
        QCOMPARE(frame.PlotTitle(), QString());

        // The signal must fire once for one user click on the auto-clear box.
        QSignalSpy changes(&frame, &TFramePlot::OnAutoClearChange);
        toggle(checkBox(frame, "cbAutoEfface"));
        QVERIFY(!frame.AutoClear());
        QCOMPARE(changes.count(), 1);
        frame.AddPoint(0, 0.0, 1.0);
        // With auto-clear off, false no longer clears, so series 0 survives and 0 is returned.
        QCOMPARE(frame.AutoClearSeries(false), 0);
    }

    void longSeriesNamesAreCutOnTheirCheckBox()
    {
        TFramePlot frame;
        frame.AddPoint(0, 0.0, 1.0);
        const QString name = QStringLiteral("Puissance AC (W) 01");
        // The 20-character name shows on the box as its first 11 characters plus " ...". The
        // tooltip and the series keep the full name. The 9-character "Juin 2012" shows whole.
        frame.SetSeriesName(0, name + u'!');
        QCOMPARE(frame.seriesCheckBox(0)->text(), QStringLiteral("Puissance A ..."));
        QCOMPARE(frame.seriesCheckBox(0)->toolTip(), name + u'!');
        QCOMPARE(frame.GetSeries(0)->name(), name + u'!');
        frame.SetSeriesName(0, QStringLiteral("Juin 2012"));
        QCOMPARE(frame.seriesCheckBox(0)->text(), QStringLiteral("Juin 2012"));
        // Naming a series that does not exist does not create it.
        frame.SetSeriesName(5, QStringLiteral("absente"));
        QCOMPARE(frame.SeriesCount(), 0);

        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QString preset;
        ModalAnswerer rename([&preset](QWidget* modal) {
            auto* input = qobject_cast<QInputDialog*>(modal);
            QCOMPARE(input->windowTitle(), QStringLiteral("Série"));
            QCOMPARE(input->labelText(), QStringLiteral("Nouveau nom :"));
            preset = input->textValue();
            input->setTextValue(QStringLiteral("Onduleur 2"));
            input->accept();
        });
        // Through the window, as the system delivers it: press, release, press, double click, release.
        QTest::mouseDClick(frame.windowHandle(), Qt::LeftButton, {},
                           frame.seriesCheckBox(0)->mapTo(&frame, QPoint(8, 5)));
        QCOMPARE(preset, QStringLiteral("Juin 2012"));
        QCOMPARE(frame.GetSeries(0)->name(), QStringLiteral("Onduleur 2"));
        QCOMPARE(frame.seriesCheckBox(0)->text(), QStringLiteral("Onduleur 2"));
        QVERIFY(frame.seriesCheckBox(0)->isChecked());
        QVERIFY(frame.GetSeries(0)->visible());
    }

    void manyUnorderedPointsGoInOneCallAndARedrawReplotsOnce()
    {
        ShownFrame shown;
        TFramePlot& frame = shown.frame;
        // Handles the replots left pending by showing the frame before the spy starts counting.
        QCoreApplication::processEvents();
        // Three days laid over one another: times of day 0.5, 0.25, 0.75 repeated.
        QVector<double> x;
        QVector<double> y;
        for (int day = 0; day < 3; ++day) {
            for (const double time : {0.5, 0.25, 0.75}) {
                x.append(time);
                y.append(100.0 * day + 400.0 * time);
            }
        }
        // AddPoints, SetSeriesName and UpdateChart together must cause one replot only.
        QSignalSpy replots(frame.TheGraph(), &QCustomPlot::afterReplot);
        frame.AddPoints(1, x, y);
        frame.SetSeriesName(1, QStringLiteral("AC Puissance"));
        frame.UpdateChart();
        QCoreApplication::processEvents();
        QCOMPARE(replots.count(), 1);
        QCOMPARE(frame.SeriesCount(), 1);
        // Adding to series 1 creates series 0 empty.
        QCOMPARE(pointCount(frame, 0), 0);
        QCPPlottableInterface1D* points = frame.GetSeries(1)->interface1D();
        QCOMPARE(points->dataCount(), 9);
        // The nine keys arrive out of order but are stored sorted, so the X range fits 0.25 to
        // 0.75.
        for (int index = 1; index < points->dataCount(); ++index)
            QVERIFY(points->dataMainKey(index - 1) <= points->dataMainKey(index));
        QCOMPARE(points->dataMainKey(0), 0.25);
        QCOMPARE(frame.TheGraph()->xAxis->range(), QCPRange(0.25, 0.75));
        QVERIFY(button(frame, "bRaz")->isEnabled());
    }

    void copiesTheChartToTheClipboard()
    {
        ShownFrame shown;
        fillParabola(shown.frame);
        // Clears the clipboard first so that an image left there earlier cannot pass the check.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(button(shown.frame, "bPressePapier"), Qt::LeftButton);
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), shown.frame.TheGraph()->size());
        // Looks for a red pixel within 3 pixels of (50, 2500) on the parabola, which allows for
        // pixel rounding and line width.
        const QPoint middle(static_cast<int>(shown.frame.TheGraph()->xAxis->coordToPixel(50)),
                            static_cast<int>(shown.frame.TheGraph()->yAxis->coordToPixel(2500)));
        bool red = false;
        for (int dx = -3; dx <= 3; ++dx) {
            for (int dy = -3; dy <= 3; ++dy)
                red = red || QColor(copied.pixel(middle + QPoint(dx, dy))) == QColor(Qt::red);
        }
        QVERIFY2(red, "the red series is drawn in the copied picture");
    }

    void seriesFilesLoadRefreshAndStopAtText()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("mesure.dat"));
        // The file has CRLF line ends, a blank line and a comma decimal. Each line holds one X and
        // two Y columns, so it becomes two series named after the file with _1 and _2, numbered
        // after the existing series 0. The absent file adds nothing.
        writeFile(path, "1,0 10 100\r\n\r\n2,0 20 200\r\n", QIODevice::WriteOnly);
        ShownFrame shown;
        TFramePlot& frame = shown.frame;
        frame.AddPoint(0, 0.0, 0.0);
        frame.LoadSeriesFiles({folder.filePath(QStringLiteral("absent.dat")), path});
        QCOMPARE(frame.SeriesCount(), 2);
        QCOMPARE(frame.GetSeries(1)->name(), QStringLiteral("mesure_1"));
        QCOMPARE(frame.GetSeries(2)->name(), QStringLiteral("mesure_2"));
        QCOMPARE(pointCount(frame, 1), 2);
        QCOMPARE(frame.GetSeries(2)->interface1D()->dataMainValue(1), 200.0);
        QVERIFY(button(frame, "bActualise")->isEnabled());
        QVERIFY(checkBox(frame, "cbAutoActualise")->isEnabled());

        // The appended lines use a dot decimal and an integer, and both are read. A refresh reads
        // only the new lines, so a second click adds nothing.
        writeFile(path, "3.5 30 300\r\n4 40 400\r\n", QIODevice::Append);
        QTest::mouseClick(button(frame, "bActualise"), Qt::LeftButton);
        QCOMPARE(pointCount(frame, 1), 4);
        QCOMPARE(pointCount(frame, 2), 4);
        QCOMPARE(frame.GetSeries(1)->interface1D()->dataMainKey(2), 3.5);
        QTest::mouseClick(button(frame, "bActualise"), Qt::LeftButton);
        QCOMPARE(pointCount(frame, 1), 4);

        // Reading stops at the "x" with one error message. The line before it is already added,
        // giving 5 points per series.
        writeFile(path, "5 50 500\r\n6 x 600\r\n7 70 700\r\n", QIODevice::Append);
        auto answerer = ModalAnswerer::pressing(QMessageBox::Ok);
        frame.RefreshSeriesFile();
        QCOMPARE(answerer.texts,
                 QStringList{QStringLiteral("« x » n'est pas une valeur numérique correcte")});
        QCOMPARE(pointCount(frame, 1), 5);
        QCOMPARE(pointCount(frame, 2), 5);
        // Once the wrong line is mended, the refresh reads it and what follows, once.
        writeFile(
            path,
            "1,0 10 100\r\n\r\n2,0 20 200\r\n3.5 30 300\r\n4 40 400\r\n5 50 500\r\n6 60 600\r\n7 70 700\r\n",
            QIODevice::WriteOnly);
        // The first refresh resumes at the mended line and reads it and what follows. The second
        // finds nothing new, so there are still 7 points.
        frame.RefreshSeriesFile();
        frame.RefreshSeriesFile();
        QCOMPARE(pointCount(frame, 1), 7);
        QCOMPARE(frame.GetSeries(2)->interface1D()->dataMainValue(5), 600.0);

        const QString single = folder.filePath(QStringLiteral("courbe.dat"));
        // The first line has one Y column, so only series 3 takes the file name. The extra column
        // on the second line creates series 4 under the default name with one point.
        writeFile(single, "1 2\r\n2 3 4\r\n", QIODevice::WriteOnly);
        frame.LoadSeriesFiles({single});
        QCOMPARE(frame.SeriesCount(), 4);
        QCOMPARE(frame.GetSeries(3)->name(), QStringLiteral("courbe"));
        QCOMPARE(frame.GetSeries(4)->name(), QStringLiteral("Serie"));
        QCOMPARE(pointCount(frame, 4), 1);
    }

    void barSeriesStandSideBySideWithTheirLabelsOnTheBottomAxis()
    {
        TFramePlot frame;
        // The plot type is set before any point is added, so the new series are created as bars.
        frame.setPlotTypeSeries(ptsBarSeries);
        const QStringList months{QStringLiteral("janv."), QStringLiteral("févr."), QStringLiteral("mars")};
        for (int month = 1; month <= 3; ++month) {
            // The text given with each point of series 0 becomes the bottom-axis tick label for
            // its X.
            frame.AddPoint(0, month, 100.0 * month, months[month - 1]);
            frame.AddPoint(1, month, 50.0);
        }
        frame.UpdateChart();
        auto* first = qobject_cast<QCPBars*>(frame.GetSeries(0));
        auto* second = qobject_cast<QCPBars*>(frame.GetSeries(1));
        QVERIFY(first != nullptr && second != nullptr);
        QCOMPARE(first->barsGroup(), second->barsGroup());
        // Side by side in one group each bar is 0.35 wide. Once stacked, 0.7 is used, and the top
        // of March is 300 + 50 = 350.
        QCOMPARE(first->width(), 0.35);
        const auto ticker = frame.TheGraph()->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
        QVERIFY(ticker);
        QCOMPARE(ticker->ticks().values(), months);

        frame.SetMultiBarSeries(mbStacked);
        QCOMPARE(second->barBelow(), first);
        // The stack stands where its bottom bars stand.
        QCOMPARE(second->barsGroup(), first->barsGroup());
        frame.UpdateChart();
        QCOMPARE(first->width(), 0.7);
        QCOMPARE(frame.TheGraph()->yAxis->range().upper, 350.0);

        frame.ClearSeries(true);
        frame.setPlotTypeSeries(ptsLineSeries);
        frame.AddPoint(0, 1.0, 1.0);
        frame.UpdateChart();
        // After clearing and switching to lines, the text ticker is dropped.
        QVERIFY(!frame.TheGraph()->xAxis->ticker().dynamicCast<QCPAxisTickerText>());
    }

    // With labels shown, a line's first, last and lowest points keep room for their label inside
    // the axes; without labels the scales fit the points exactly.
    void shownLabelsGetRoomAroundTheCurve()
    {
        TFramePlot frame;
        for (int day = 1; day <= 31; ++day)
            frame.AddPoint(0, day, 12.0 + (day % 5) * 0.5);
        frame.UpdateChart();
        const QCPAxis* x = frame.TheGraph()->xAxis;
        const QCPAxis* y = frame.TheGraph()->yAxis;
        QCOMPARE(x->range(), QCPRange(1.0, 31.0));
        QCOMPARE(y->range(), QCPRange(12.0, 14.0));

        toggle(checkBox(frame, "cbLabel"));
        frame.UpdateChart();
        QVERIFY2(x->range().lower < 1.0 && x->range().upper > 31.0, "room beside the first and last points");
        QVERIFY2(y->range().lower < 12.0 && y->range().upper > 14.0, "room below and above the curve");

        TFramePlot bars;
        bars.setPlotTypeSeries(ptsBarSeries);
        bars.AddPoint(0, 1.0, 5.0);
        bars.AddPoint(0, 2.0, 8.0);
        toggle(checkBox(bars, "cbLabel"));
        bars.UpdateChart();
        // With labels shown, the bar value axis still starts at zero.
        QCOMPARE(bars.TheGraph()->yAxis->range().lower, 0.0);
    }

    void exportWritesTwoNumbersWithSixDecimalsPerPoint()
    {
        QTemporaryDir folder;
        TFramePlot frame;
        frame.AddPoint(0, 1.0, 0.5);
        frame.AddPoint(0, 2.0, 1234.125);
        frame.AddPoint(0, 3.0, -2.0);
        const QString path = folder.filePath(QStringLiteral("export.dat"));
        QVERIFY(frame.ExportSeries(0, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each line holds X and Y with six decimals, a comma decimal under the French locale, one
        // space between them and CRLF at the end.
        QCOMPARE(file.readAll(),
                 QByteArray("1,000000 0,500000\r\n2,000000 1234,125000\r\n3,000000 -2,000000\r\n"));

        TFramePlot reader;
        // Reading the export back gives a single series, number 0, named after the file, and
        // "1234,125000" parses as 1234.125.
        reader.LoadSeriesFiles({path});
        QCOMPARE(reader.SeriesCount(), 0);
        QCOMPARE(reader.GetSeries(0)->name(), QStringLiteral("export"));
        QCOMPARE(reader.GetSeries(0)->interface1D()->dataMainValue(1), 1234.125);
    }

    void deletingAChosenSeriesRenumbersTheFollowingCheckBoxes()
    {
        ShownFrame shown;
        TFramePlot& frame = shown.frame;
        for (int number = 0; number < 3; ++number) {
            frame.AddPoint(number, 0.0, number);
            frame.SetSeriesName(number, QStringLiteral("S%1").arg(number));
        }
        QCheckBox* third = frame.seriesCheckBox(2);
        const int thirdTop = third->geometry().top();
        QStringList offered;
        // Confirms the message box with Yes. In the series chooser it lists every name offered and
        // picks index 1, that is S1.
        ModalAnswerer answerer([&offered](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->button(QMessageBox::Yes)->click();
                return;
            }
            auto* titles = modal->findChild<QComboBox*>();
            for (int index = 0; index < titles->count(); ++index)
                offered.append(titles->itemText(index));
            titles->setCurrentIndex(1);
            qobject_cast<QDialog*>(modal)->accept();
        });
        QTest::mouseClick(button(frame, "bSupprime"), Qt::LeftButton);
        QCOMPARE(offered, (QStringList{QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2")}));
        QCOMPARE(answerer.texts,
                 QStringList{QStringLiteral("Etes-vous sûr de vouloir supprimer cette série ?")});
        // S2 is renumbered 1. Its box moves up by one slot, its height plus 2, and no series stays
        // current.
        QCOMPARE(frame.SeriesCount(), 1);
        QCOMPARE(frame.seriesCheckBox(1), third);
        QCOMPARE(third->geometry().top(), thirdTop - third->height() - 2);
        QCOMPARE(frame.GetSeries(1)->name(), QStringLiteral("S2"));
        QVERIFY(frame.CurrentSeries() == nullptr);
    }

    void clearingAllAsksFirst()
    {
        ShownFrame shown;
        TFramePlot& frame = shown.frame;
        frame.AddPoint(1, 0.0, 1.0);
        {
            // Scoped so that the refusing answerer is destroyed before the accepting one is
            // created.
            auto refuse = ModalAnswerer::pressing(QMessageBox::No);
            QTest::mouseClick(button(frame, "bRaz"), Qt::LeftButton);
            QCOMPARE(refuse.texts,
                     QStringList{QStringLiteral("Etes-vous sûr de vouloir supprimer toutes les séries ?")});
            QCOMPARE(frame.SeriesCount(), 1);
        }
        auto accept = ModalAnswerer::pressing(QMessageBox::Yes);
        QTest::mouseClick(button(frame, "bRaz"), Qt::LeftButton);
        QCOMPARE(frame.SeriesCount(), -1);
        QVERIFY(!button(frame, "bRaz")->isEnabled());
    }

    void zoomAndPanAreUndoneByRestore()
    {
        ShownFrame shown;
        TFramePlot& frame = shown.frame;
        fillParabola(frame);
        QCustomPlot* chart = frame.TheGraph();
        const QCPRange fullX = chart->xAxis->range();
        const QCPRange fullY = chart->yAxis->range();
        QCOMPARE(fullX.lower, 0.0);
        QCOMPARE(fullX.upper, 100.0);
        const QRect plot = chart->axisRect()->rect();
        // Dragging from a quarter of the way across to the centre zooms X to about 25–50 out of
        // 0–100, and Y to less than half its height.
        drag(chart, Qt::LeftButton, plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4),
             plot.center());
        const QCPRange zoomedX = chart->xAxis->range();
        QVERIFY(zoomedX.lower > 20 && zoomedX.upper < 55);
        QVERIFY(chart->yAxis->range().size() < fullY.size() / 2);

        // Adding a point and redrawing keeps the zoomed range instead of refitting.
        frame.AddPoint(0, 101, 101 * 101);
        frame.UpdateChart();
        QCOMPARE(chart->xAxis->range(), zoomedX);

        // Dragging right-button to the left pans the window to higher X and keeps its width.
        drag(chart, Qt::RightButton, plot.center(), plot.center() + QPoint(-plot.width() / 10, 0));
        QVERIFY(chart->xAxis->range().lower > zoomedX.lower);
        QVERIFY(std::abs(chart->xAxis->range().size() - zoomedX.size()) < 1e-9);

        // Restore goes back to the full data, now 0 to 101 with the added point.
        QTest::mouseClick(button(frame, "bRestaure"), Qt::LeftButton);
        QCOMPARE(chart->xAxis->range().lower, 0.0);
        QCOMPARE(chart->xAxis->range().upper, 101.0);

        // With cbZoom unchecked, a left drag no longer zooms.
        toggle(checkBox(frame, "cbZoom"));
        drag(chart, Qt::LeftButton, plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4),
             plot.center());
        QCOMPARE(chart->xAxis->range().upper, 101.0);
    }

    void restoreReturnsToTheViewBeforeTheFirstPanOrZoom()
    {
        ShownFrame shown;
        TFramePlot& frame = shown.frame;
        fillParabola(frame);
        frame.setXScrollBarStep(20.0);
        // The view before the first pan or zoom is X 40–60. Restore returns there and not to the
        // full data range.
        frame.TheGraph()->xAxis->setRange(40.0, 60.0);
        frame.UpdateChart();
        QCustomPlot* chart = frame.TheGraph();
        const QRect plot = chart->axisRect()->rect();
        drag(chart, Qt::RightButton, plot.center(), plot.center() + QPoint(-plot.width() / 4, 0));
        QVERIFY(chart->xAxis->range().lower > 42.0);
        drag(chart, Qt::LeftButton, plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4),
             plot.center());
        drag(chart, Qt::RightButton, plot.center(), plot.center() + QPoint(plot.width() / 5, 0));
        QTest::mouseClick(button(frame, "bRestaure"), Qt::LeftButton);
        QCOMPARE(chart->xAxis->range(), QCPRange(40.0, 60.0));

        // Once reset, as by a change of period, the next redraw fits the window to the data again.
        drag(chart, Qt::RightButton, plot.center(), plot.center() + QPoint(-plot.width() / 4, 0));
        frame.ResetZoom();
        frame.UpdateChart();
        // After ResetZoom the redraw fits the data again, and the Y top becomes 100² = 10000.
        QCOMPARE(chart->yAxis->range().upper, 10000.0);
    }

    void savesTheChartAsPngSvgAndPdfOfItsSize()
    {
        ShownFrame shown;
        TFramePlot& frame = shown.frame;
        fillParabola(frame);
        QTemporaryDir folder;
        const QSize size = frame.TheGraph()->size();
        const QString png = folder.filePath(QStringLiteral("graphe.png"));
        // SaveImage picks the format from the extension. PNG and SVG get the chart's pixel size,
        // and the PDF must start with its signature.
        QVERIFY(frame.SaveImage(png));
        QCOMPARE(QImage(png).size(), size);
        const QString svg = folder.filePath(QStringLiteral("graphe.svg"));
        QVERIFY(frame.SaveImage(svg));
        QSvgRenderer vector(svg);
        QVERIFY(vector.isValid());
        QCOMPARE(vector.viewBox().size(), size);
        QImageReader svgReader(svg);
        svgReader.setScaledSize(size);
        QCOMPARE(svgReader.read().size(), size);
        const QString pdf = folder.filePath(QStringLiteral("graphe.pdf"));
        QVERIFY(frame.SaveImage(pdf));
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.read(5), QByteArray("%PDF-"));

        ModalAnswerer errors = ModalAnswerer::pressing(QMessageBox::Ok);
        // An unsupported extension and a folder that does not exist each fail with one message,
        // and no BMP file is left behind.
        QVERIFY(!frame.SaveImage(folder.filePath(QStringLiteral("graphe.bmp"))));
        QVERIFY(!frame.SaveImage(folder.filePath(QStringLiteral("absent/graphe.png"))));
        QCOMPARE(errors.texts.size(), 2);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("graphe.bmp"))));
    }

    void seriesMenuMovesRecolorsSwitchesAndHides()
    {
        ShownFrame shown;
        TFramePlot& frame = shown.frame;
        fillParabola(frame);
        QCustomPlot* chart = frame.TheGraph();
        QSignalSpy axisChanges(&frame, &TFramePlot::OnAxisChange);
        QSignalSpy kindChanges(&frame, &TFramePlot::OnLineBarreChange);
        const auto trigger = [&frame](const QString& text) {
            // The caller owns the returned menu, so the unique_ptr frees it after each entry is
            // triggered.
            std::unique_ptr<QMenu> menu(frame.createSeriesMenu(0));
            QVERIFY(menu != nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text() == text) {
                    action->trigger();
                    return;
                }
            }
            QFAIL(qPrintable(QStringLiteral("no menu entry ") + text));
        };
        trigger(QStringLiteral("Axe droit"));
        QCOMPARE(frame.GetSeries(0)->valueAxis(), chart->yAxis2);
        QCOMPARE(axisChanges.count(), 1);
        trigger(QStringLiteral("Barres"));
        // Switching to bars replaces the graph in place. It keeps the 101 points, the right axis
        // and the red pen, and only one plottable remains.
        auto* bars = qobject_cast<QCPBars*>(frame.GetSeries(0));
        QVERIFY(bars != nullptr);
        QCOMPARE(kindChanges.count(), 1);
        QCOMPARE(kindChanges.first().first().value<QCPAbstractPlottable*>(), bars);
        QCOMPARE(pointCount(frame, 0), 101);
        QCOMPARE(bars->valueAxis(), chart->yAxis2);
        QCOMPARE(bars->pen().color(), QColor(Qt::red));
        QCOMPARE(chart->plottableCount(), 1);
        ModalAnswerer colour([](QWidget* modal) {
            if (auto* dialog = qobject_cast<QColorDialog*>(modal)) {
                dialog->setCurrentColor(QColor(0, 128, 0));
                dialog->accept();
            }
        });
        trigger(QStringLiteral("Couleur..."));
        QCOMPARE(bars->brush().color(), QColor(0, 128, 0));
        // Switching back to a line keeps the colour chosen in the dialog.
        trigger(QStringLiteral("Ligne"));
        QVERIFY(qobject_cast<QCPGraph*>(frame.GetSeries(0)) != nullptr);
        QCOMPARE(frame.GetSeries(0)->pen().color(), QColor(0, 128, 0));
        trigger(QStringLiteral("Axe gauche"));
        QCOMPARE(frame.GetSeries(0)->valueAxis(), chart->yAxis);
        trigger(QStringLiteral("Masquer"));
        QVERIFY(!frame.seriesCheckBox(0)->isChecked());
        QVERIFY(!frame.GetSeries(0)->visible());
        // A series that does not exist has no menu.
        QVERIFY(frame.createSeriesMenu(3) == nullptr);
    }

    void scrollBarMovesAFixedWindowAlongX()
    {
        ShownFrame shown;
        TFramePlot& frame = shown.frame;
        fillParabola(frame);
        // A step of 10 fixes the X window width at 10 and turns off automatic bottom-axis scaling.
        // Value 50 shows 45–55, centred on the value.
        frame.setXScrollBarStep(10.0);
        QCOMPARE(frame.XScrollBarStep(), 10.0);
        QVERIFY(!frame.BottomAxisAutomatic());
        QVERIFY(frame.scrollBar()->isVisible());
        QVERIFY(frame.scrollBar()->isEnabled());
        frame.scrollBar()->setValue(50);
        QCOMPARE(frame.TheGraph()->xAxis->range().lower, 45.0);
        QCOMPARE(frame.TheGraph()->xAxis->range().upper, 55.0);
        frame.TheGraph()->xAxis->setRange(15.0, 25.0);
        // Working backwards, a range of 15–25 puts the scroll bar at its centre, 20.
        frame.CalcScrollBarPos(false);
        QCOMPARE(frame.scrollBar()->value(), 20);
        frame.setXScrollBarStep(-1.0);
        QVERIFY(!frame.scrollBar()->isVisible());
        frame.UpdateChart();
        // Removing the bar lets the redraw fit X to the data again, up to 100.
        QCOMPARE(frame.TheGraph()->xAxis->range().upper, 100.0);
    }

    void mouseReadsCoordinatesAndTheValueOfThePointUnderIt()
    {
        ShownFrame shown;
        TFramePlot& frame = shown.frame;
        fillParabola(frame);
        QCustomPlot* chart = frame.TheGraph();
        // Turns on the mouse readout and snapping to the nearest point.
        toggle(checkBox(frame, "cbMagnetise"));
        toggle(checkBox(frame, "cbSouris"));
        const QPoint point(static_cast<int>(chart->xAxis->coordToPixel(50)),
                           static_cast<int>(chart->yAxis->coordToPixel(2500)));
        QMouseEvent move(QEvent::MouseMove, point, chart->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &move);
        QLabel* x = frame.findChild<QLabel*>(QStringLiteral("lX"));
        QVERIFY(x->isVisible());
        QVERIFY2(x->text().startsWith(QStringLiteral("X = ")), qPrintable(x->text()));
        QVERIFY2(std::abs(QLocale().toDouble(x->text().mid(4)) - 50.0) < 0.5, qPrintable(x->text()));
        QVERIFY(frame.findChild<QLabel*>(QStringLiteral("lY"))->text().startsWith(QStringLiteral("Y = ")));
        QVERIFY(frame.valueLabel()->isVisible());
        // The value label shows the Y of the point under the cursor, 2500, grouped by the locale,
        // at 4 pixels right and 20 above the cursor.
        QCOMPARE(frame.valueLabel()->text(),
                 QStringLiteral("2") + QLocale().groupSeparator() + QStringLiteral("500"));
        QCOMPARE(frame.valueLabel()->pos(), point + QPoint(4, -20));

        const QPoint empty(chart->axisRect()->rect().left() + 5, chart->axisRect()->rect().top() + 5);
        QMouseEvent away(QEvent::MouseMove, empty, chart->mapToGlobal(empty), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &away);
        // Away from every point, the value label hides.
        QVERIFY(!frame.valueLabel()->isVisible());
    }
};

HELIONYX_UI_TEST(FramePlotTest)
#include "frame_plot_test.moc"
