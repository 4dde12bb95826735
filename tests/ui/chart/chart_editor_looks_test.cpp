/*
 * Checks that the chart editor's "Général" and "Axes" tabs change how a chart looks, and that
 * those looks return on a chart built afterwards. Each data-driven test works in three steps. A
 * data function stores `Change` lambdas that set editor widgets, `Check` lambdas that inspect the
 * chart, and sometimes `prepare` lambdas that load data the way a page would. The test function
 * passes these to `applyAndRecreate`, which runs them on a first chart and then on a fresh one.
 * The helpers in the anonymous namespace lay the chart out or render it at fixed sizes, so pixel
 * and tick positions can be checked. `initTestCase` points the program's home at a temporary
 * folder, and `init` deletes its settings file before every row.
 */
#include "widget_test_registry.h"

#include "chart_editor_fixture.h"

#include "ui/chart/axis_overlay.h"
#include "ui/chart/chart_axes_tab.h"
#include "ui/chart/chart_general_tab.h"
#include "ui/chart/chart_ticker.h"
#include "ui/chart/chart_title.h"
#include "ui/chart/date_axis_ticker.h"
#include "ui/chart/pen_frame.h"
#include "ui/widgets/color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

using Change = std::function<void(TChartEditor&)>;
using Check = std::function<void(TFramePlot&)>;
// Registers these types with Qt's meta-type system, so `QTest::addColumn` and `QFETCH` can carry
// the lambdas and the axis value as row data.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(TChartAxis)
Q_DECLARE_METATYPE(std::function<void(QWidget*)>)

namespace {

// Lays the chart out at 800 x 500 pixels, as a window would show it.
QCustomPlot& laidOut(TFramePlot& frame)
{
    QCustomPlot& chart = *frame.TheGraph();
    // The fixed viewport makes the layout use 800 x 500 whatever the widget's own size is, so the
    // rectangle and tick checks do not depend on the test machine's window.
    chart.setViewport(QRect(0, 0, 800, 500));
    chart.replot();
    return chart;
}

// The chart drawn into a picture of 200 x 200 pixels.
QImage drawn(TFramePlot& frame)
{
    // Rendering off screen at a fixed 200 x 200 lets the gradient row test pixels near the top (y
    // = 1) and the bottom (y = 198) of a known height.
    return frame.TheGraph()->toPixmap(200, 200).toImage();
}

// The chart as its window shows it, and as it is exported at the same size.
std::array<QImage, 2> shownAndExported(TFramePlot& frame)
{
    // The frame must really be shown, because `grab` below captures what is on screen; if the
    // window never appears, `qFatal` stops the whole run rather than failing later on blank
    // images.
    frame.resize(1000, 520);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame))
        qFatal("chart frame not shown");
    QCustomPlot& chart = *frame.TheGraph();
    chart.replot();
    // The first image is the on-screen widget and the second is the export at the same width and
    // height, so each panel check runs once on each.
    return {chart.grab().toImage(), chart.toPixmap(chart.width(), chart.height()).toImage()};
}

// The ticks of the left axis.
QList<double> ticksOf(TFramePlot& frame)
{
    // `laidOut` replots at 800 x 500 first, so `tickVector` holds the ticks of that layout rather
    // than of an earlier one.
    return laidOut(frame).yAxis->tickVector();
}

// The chart laid out twice at `size`: ticks that depend on the axis' length follow the second.
QImage drawnAt(TFramePlot& frame, QSize size)
{
    QCustomPlot& chart = *frame.TheGraph();
    // `QRect(QPoint(), size)` puts the viewport's top-left at the origin, so image pixels and
    // chart coordinates line up for the pixel checks that follow.
    chart.setViewport(QRect(QPoint(), size));
    chart.replot();
    chart.replot();
    return chart.toPixmap(size.width(), size.height()).toImage();
}

bool isDark(const QColor& colour)
{
    // Lightness runs from 0 to 255; black text (0) counts as dark, while mid grey (128) and the
    // white wall do not.
    return colour.lightness() < 100;
}

// The number of dark pixels of `image` inside `box`.
int darkPixelsIn(const QImage& image, const QRect& box)
{
    int count = 0;
    // `QRect::bottom()` and `right()` are inclusive, so a box 10 pixels wide visits exactly 10
    // columns; the box must lie inside the image.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            count += isDark(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

} // namespace

// The looks of the tabs "Général" and "Axes" of the chart editor: each applies to the chart at
// once, is kept in the settings file of a temporary program folder and comes back on the next
// chart with the same settings key.
class ChartEditorLooksTest : public QObject {
    Q_OBJECT

private:
    // Holds the program's home during the run: the settings file `Helionyx.ini`, the green test
    // picture and the files made by the picture test. It lives as long as the test object, so
    // every test function shares it.
    QTemporaryDir m_home;

    // The 4 x 3 green picture saved by `initTestCase`; background checks compare sizes against 4 x
    // 3 to recognise it.
    QString picturePath() const { return m_home.filePath(QStringLiteral("fond.png")); }

    // Applies `change` through the editor opened with `button`, then checks the chart, and a
    // chart created afterwards prepared by `prepare` as its page would.
    static void applyAndRecreate(
        const char* button, const Change& change, const Check& check,
        const Check& prepare = [](TFramePlot&) {})
    {
        {
            // The braces end this first chart's life before `again` is built, so the second chart
            // can only get the looks from what was kept, not from the first chart object.
            Chart chart;
            // `prepare` runs before the edit so the edited chart holds the same data and ticker
            // the recreated one will get.
            prepare(chart.frame);
            edit(chart.frame, button, change);
            check(chart.frame);
            // A failed `QVERIFY` inside a lambda only returns from that lambda, so the failure has
            // to be read back here to skip the second chart.
            if (QTest::currentTestFailed())
                return;
        }
        Chart again;
        prepare(again.frame);
        // `prepare` comes before `UpdateChart`, the same order used for the first chart, so the
        // refreshed chart shows the prepared series and ticker with the restored looks.
        again.frame.UpdateChart();
        check(again.frame);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A French locale makes the editor read "7,5" and "0,001" with a decimal comma, and makes
        // labels such as "10,000000" use one.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Set before any chart exists, so every settings file and picture path the program uses
        // falls inside `m_home`.
        qputenv("HELIONYX_HOME", m_home.path().toLocal8Bit());
        // The small odd size, 4 x 3, lets a check tell this picture apart from any scaled or
        // default background.
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(picturePath()));
    }

    // Qt Test calls `init` before each test function and before each data row, so every row starts
    // from the default looks and no row's settings leak into the next.
    void init() { QFile::remove(m_home.filePath(QStringLiteral("Helionyx.ini"))); }

    void generalLooksApplyAndComeBack_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Check>("check");
        const QString picture = picturePath();

        // Position index 0 together with "Ajuster" is expected to put the legend beside the axes
        // rather than over them.
        QTest::newRow("legend left, beside the axes") << Change([](TChartEditor& editor) {
            child<QCheckBox>(editor.generalTab(), "cbLegendeVisible")->setChecked(true);
            child<QComboBox>(editor.generalTab(), "cbLegendePosition")->setCurrentIndex(0);
            child<QCheckBox>(editor.generalTab(), "cbLegendeAjuster")->setChecked(true);
        }) << Check([](TFramePlot& frame) {
            QCustomPlot& chart = laidOut(frame);
            // A legend outside the axes' inset layout sits in the main plot layout, and its right
            // edge must not pass the axes' outer left edge.
            QVERIFY(chart.legend->layout() != chart.axisRect()->insetLayout());
            QVERIFY(chart.legend->outerRect().right() <= chart.axisRect()->outerRect().left());
        });
        // Position index 3, without "Ajuster", is expected to place the legend inside the axes,
        // centred at the bottom.
        QTest::newRow("legend at the bottom, over the axes") << Change([](TChartEditor& editor) {
            child<QCheckBox>(editor.generalTab(), "cbLegendeVisible")->setChecked(true);
            child<QComboBox>(editor.generalTab(), "cbLegendePosition")->setCurrentIndex(3);
        }) << Check([](TFramePlot& frame) {
            QCustomPlot& chart = laidOut(frame);
            const QRect axes = chart.axisRect()->rect();
            const QRect legend = chart.legend->outerRect();
            QVERIFY(axes.contains(legend));
            // The limits allow a small gap under the legend (under 15 pixels) and a rounding error
            // of 2 pixels on the centre.
            QVERIFY(axes.bottom() - legend.bottom() < 15);
            QVERIFY(std::abs(axes.center().x() - legend.center().x()) <= 2);
        });
        // The series added in the check comes after the editor closed; inversion must still put it
        // first in the legend.
        QTest::newRow("legend inverted, for series added later too") << Change([](TChartEditor& editor) {
            child<QCheckBox>(editor.generalTab(), "cbLegendeInverse")->setChecked(true);
        }) << Check([](TFramePlot& frame) {
            // Adding a point to series 2 gives a third legend item, so the order can be checked
            // end to end: item 0 must be series 2 and item 2 series 0.
            frame.AddPoint(2, 0, 1);
            frame.UpdateChart();
            QCPLegend& legend = *frame.TheGraph()->legend;
            QCOMPARE(legend.itemCount(), 3);
            QCOMPARE(legend.itemWithPlottable(frame.GetSeries(2)), legend.item(0));
            QCOMPARE(legend.itemWithPlottable(frame.GetSeries(0)), legend.item(2));
        });
        // The margins entered are added to whatever room the chart already reserves, so the check
        // compares against a plain chart instead of fixed numbers.
        QTest::newRow("margins around the chart") << Change([](TChartEditor& editor) {
            child<QSpinBox>(editor.generalTab(), "seMargeGauche")->setValue(30);
            child<QSpinBox>(editor.generalTab(), "seMargeHaut")->setValue(20);
            child<QSpinBox>(editor.generalTab(), "seMargeBas")->setValue(10);
        }) << Check([](TFramePlot& frame) {
            const TFramePlot plain; // the room of the series check boxes alone
            const QMargins margins = frame.TheGraph()->plotLayout()->margins();
            // `QMargins` takes left, top, right, bottom: 30 left, 20 top, nothing right, 10
            // bottom, which matches the three spin boxes set above.
            QCOMPARE(margins, plain.TheGraph()->plotLayout()->margins() + QMargins(30, 20, 0, 10));
        });
        // Direction index 0 is expected to run the gradient from top to bottom.
        QTest::newRow("gradient from red at the top to blue at the bottom")
            << Change([](TChartEditor& editor) {
                   child<QCheckBox>(editor.generalTab(), "cbDegradeVisible")->setChecked(true);
                   child<TColorButton>(editor.generalTab(), "bDegradeDebut")->setColor(Qt::red);
                   child<TColorButton>(editor.generalTab(), "bDegradeFin")->setColor(Qt::blue);
                   child<QComboBox>(editor.generalTab(), "cbDegradeDirection")->setCurrentIndex(0);
               })
            << Check([](TFramePlot& frame) {
                   const QImage image = drawn(frame);
                   // The thresholds (above 200, below 50) allow for blending, because pixels one
                   // row from each edge are close to, but not exactly, the end colours.
                   QVERIFY(image.pixelColor(1, 1).red() > 200 && image.pixelColor(1, 1).blue() < 50);
                   QVERIFY(image.pixelColor(1, 198).blue() > 200 && image.pixelColor(1, 198).red() < 50);
               });
        // `setPicture` returns whether the file was accepted; `cbImageInterieur` puts the picture
        // behind the axes only, and style index 1 stretches it.
        QTest::newRow("picture stretched behind the axes") << Change([picture](TChartEditor& editor) {
            QVERIFY(editor.generalTab()->setPicture(picture));
            child<QCheckBox>(editor.generalTab(), "cbImageInterieur")->setChecked(true);
            child<QComboBox>(editor.generalTab(), "cbImageStyle")->setCurrentIndex(1);
        }) << Check([](TFramePlot& frame) {
            const QCustomPlot& chart = *frame.TheGraph();
            QCOMPARE(chart.axisRect()->background().size(), QSize(4, 3));
            QVERIFY(chart.axisRect()->backgroundScaled());
            QCOMPARE(chart.axisRect()->backgroundScaledMode(), Qt::IgnoreAspectRatio);
            // With the picture inside the axes, the chart's own background must stay empty.
            QVERIFY(chart.background().isNull());
        });
        QTest::newRow("title in a filled red frame, cross cursor") << Change([](TChartEditor& editor) {
            QWidget* tab = editor.generalTab();
            child<QPlainTextEdit>(tab, "edTitre")->setPlainText(QStringLiteral("Production"));
            child<TFrameBordure>(tab, "fraTitreBordure")->setPen({true, Qt::red, 2, Qt::SolidLine});
            child<QCheckBox>(tab, "cbTitreTransparent")->setChecked(false);
            child<TColorButton>(tab, "bTitreFond")->setColor(Qt::yellow);
            child<QSpinBox>(tab, "seTitreMarge")->setValue(12);
            child<QComboBox>(tab, "cbCurseur")->setCurrentIndex(3);
        }) << Check([](TFramePlot& frame) {
            // The page's title: the one typed stays with the chart it was typed on.
            frame.setPlotTitle({QStringLiteral("Production")});
            // `dynamic_cast` returns null if the title element is not a `TChartTitle`, so the
            // `QVERIFY` guards every use of `title` below.
            const auto* title = dynamic_cast<TChartTitle*>(frame.TitleElement());
            QVERIFY(title != nullptr);
            QCOMPARE(title->framePen().color(), QColor(Qt::red));
            QCOMPARE(title->framePen().width(), 2);
            QCOMPARE(title->fill().color(), QColor(Qt::yellow));
            QCOMPARE(title->margins().top(), 12);
            // Cursor index 3 is expected to give the cross cursor.
            QCOMPARE(frame.TheGraph()->cursor().shape(), Qt::CrossCursor);
            // The box is drawn around the title's text.
            laidOut(frame);
            const QImage image = frame.TheGraph()->toPixmap(800, 500).toImage();
            const QRect box = title->boxRect(QFontMetrics(title->font()));
            // One pixel below the box's top edge, at its centre, lies inside the 2-pixel red frame
            // line, so the colour must match exactly.
            QCOMPARE(image.pixelColor(box.center().x(), box.top() + 1), QColor(Qt::red));
        });
    }

    // The panel: its colour outside the axes, the wall's inside them and the line around it, in the
    // window and in an exported picture.
    void panelLooksApplyAndComeBack_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Check>("check");

        // The wall colour button must become enabled as soon as the wall is made visible, before
        // its colour can be set.
        QTest::newRow("yellow panel, cyan wall") << Change([](TChartEditor& editor) {
            child<TColorButton>(editor.generalTab(), "bVoletCouleur")->setColor(Qt::yellow);
            QCheckBox* wall = child<QCheckBox>(editor.generalTab(), "cbFondVisible");
            wall->setChecked(true);
            QVERIFY(child<TColorButton>(editor.generalTab(), "bFondCouleur")->isEnabled());
            child<TColorButton>(editor.generalTab(), "bFondCouleur")->setColor(Qt::cyan);
        }) << Check([](TFramePlot& frame) {
            for (const QImage& image : shownAndExported(frame)) {
                // Far from the line y = 5x, which crosses the axes from corner to corner.
                const QRect axes = frame.TheGraph()->axisRect()->rect();
                QCOMPARE(image.pixelColor(axes.left() + axes.width() / 4, axes.top() + axes.height() / 4),
                         QColor(Qt::cyan));
                // The pixel at x = 2 halfway down, and the pixel at y = 1 halfway across, lie
                // outside the axes, where only the panel colour is drawn.
                QCOMPARE(image.pixelColor(2, image.height() / 2), QColor(Qt::yellow));
                QCOMPARE(image.pixelColor(image.width() / 2, 1), QColor(Qt::yellow));
            }
        });
        // The cyan wall is applied first, so unchecking it afterwards must remove a wall already
        // on the chart, not just one that was never drawn.
        QTest::newRow("wall hidden again") << Change([](TChartEditor& editor) {
            child<QCheckBox>(editor.generalTab(), "cbFondVisible")->setChecked(true);
            child<TColorButton>(editor.generalTab(), "bFondCouleur")->setColor(Qt::cyan);
            QVERIFY(editor.apply());
            child<QCheckBox>(editor.generalTab(), "cbFondVisible")->setChecked(false);
            // Hiding the wall disables its colour button.
            QVERIFY(!child<TColorButton>(editor.generalTab(), "bFondCouleur")->isEnabled());
        }) << Check([](TFramePlot& frame) {
            for (const QImage& image : shownAndExported(frame)) {
                const QRect axes = frame.TheGraph()->axisRect()->rect();
                // With no wall, the inside of the axes falls back to white.
                QCOMPARE(image.pixelColor(axes.left() + axes.width() / 4, axes.top() + axes.height() / 4),
                         QColor(Qt::white));
            }
        });
        QTest::newRow("red border 3 pixels wide") << Change([](TChartEditor& editor) {
            child<TFrameBordure>(editor.generalTab(), "fraVoletBordure")
                ->setPen({true, Qt::red, 3, Qt::SolidLine});
        }) << Check([](TFramePlot& frame) {
            const TPenStyle border{true, Qt::red, 3, Qt::SolidLine};
            // The pen is checked three times: in the stored settings, in a new editor opened on
            // the chart, and in the pixels of both images.
            QCOMPARE(frame.ChartSettings().general->panelBorder, border);
            const TChartEditor editor(frame, TChartEditor::pgGeneral, -1);
            QCOMPARE(child<TFrameBordure>(editor.generalTab(), "fraVoletBordure")->pen(), border);
            for (const QImage& image : shownAndExported(frame)) {
                const int right = image.width() - 1;
                const int bottom = image.height() - 1;
                const int x = image.width() / 2;
                const int y = image.height() / 2;
                // A 3-pixel border covers offsets 0, 1 and 2 from each edge, so points at offsets
                // 0 and 2 on all four sides must be red.
                for (const QPoint inside :
                     {QPoint(0, y), QPoint(2, y), QPoint(right, y), QPoint(right - 2, y), QPoint(x, 0),
                      QPoint(x, 2), QPoint(x, bottom), QPoint(x, bottom - 2)})
                    QVERIFY2(image.pixelColor(inside) == QColor(Qt::red),
                             qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
                // Offset 3 from each edge lies just past the 3-pixel line, so red there would mean
                // the border is too wide.
                for (const QPoint outside :
                     {QPoint(3, y), QPoint(right - 3, y), QPoint(x, 3), QPoint(x, bottom - 3)})
                    QVERIFY(image.pixelColor(outside) != QColor(Qt::red));
            }
        });
        QTest::newRow("blue dashed border 1 pixel wide") << Change([](TChartEditor& editor) {
            child<TFrameBordure>(editor.generalTab(), "fraVoletBordure")
                ->setPen({true, Qt::blue, 1, Qt::DashLine});
        }) << Check([](TFramePlot& frame) {
            for (const QImage& image : shownAndExported(frame)) {
                int blue = 0;
                // Counts blue pixels down column 0, where the 1-pixel dashed line runs.
                for (int y = 0; y < image.height(); ++y)
                    blue += image.pixelColor(0, y) == QColor(Qt::blue) ? 1 : 0;
                // Dashes: about two thirds of the edge.
                QVERIFY2(blue > image.height() / 2 && blue < image.height() * 9 / 10,
                         qPrintable(QString::number(blue)));
                // Column 1 must not be blue, because the line is only 1 pixel wide.
                QVERIFY(image.pixelColor(1, image.height() / 2) != QColor(Qt::blue));
            }
        });
    }

    void panelLooksApplyAndComeBack()
    {
        QFETCH(Change, change);
        QFETCH(Check, check);
        // "bGeneral" names the button `edit` uses to open the editor on its general page; both
        // panel and general rows go through the same apply-and-recreate steps.
        applyAndRecreate("bGeneral", change, check);
    }

    void generalLooksApplyAndComeBack()
    {
        QFETCH(Change, change);
        QFETCH(Check, check);
        // Uses the same helper with the default `prepare`, which does nothing.
        applyAndRecreate("bGeneral", change, check);
    }

    // A picture that cannot be read is refused with a message, and the chart keeps the picture it
    // had; a picture gone by the next start leaves a plain background.
    void unreadablePictureKeepsTheBackground()
    {
        // A text file with a `.png` name, so only its content makes it unreadable.
        const QString garbage = m_home.filePath(QStringLiteral("pas une image.png"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ceci n'est pas une image");
        file.close();
        // A separate copy of the green picture is used so it can be deleted later without touching
        // the shared `picturePath`.
        const QString copy = m_home.filePath(QStringLiteral("copie.png"));
        QVERIFY(QFile::copy(picturePath(), copy));

        Chart chart;
        edit(chart.frame, "bGeneral",
             [&copy](TChartEditor& editor) { QVERIFY(editor.generalTab()->setPicture(copy)); });
        // With the inside-the-axes box left unchecked, the picture goes on the chart's own
        // background.
        QCOMPARE(chart.chart().background().size(), QSize(4, 3));
        {
            // `pressing(QMessageBox::Ok)` sets up a `ModalAnswerer` with Ok; its `texts` are read
            // below to count the warnings shown in this block, which ends before the later chart
            // is built.
            ModalAnswerer warnings = ModalAnswerer::pressing(QMessageBox::Ok);
            TChartEditor editor(chart.frame, TChartEditor::pgGeneral, -1);
            QVERIFY(!editor.generalTab()->setPicture(garbage));
            // A path that does not exist is refused too, giving the second warning.
            QVERIFY(!editor.generalTab()->setPicture(m_home.filePath(QStringLiteral("absente.png"))));
            QCOMPARE(warnings.texts.size(), 2);
            QVERIFY(warnings.texts.first().contains(QStringLiteral("ne peut pas être lue")));
            // The button still offers to remove a picture, so the refused files did not replace
            // the one already chosen.
            QCOMPARE(child<QPushButton>(editor.generalTab(), "bImage")->text(),
                     QStringLiteral("Supprimer image"));
            QVERIFY(editor.apply());
            QCOMPARE(chart.chart().background().size(), QSize(4, 3));

            // The file spoilt between its choice and the application.
            TGeneralStyle spoilt = *chart.frame.ChartSettings().general;
            spoilt.picturePath = garbage;
            // Calls `ApplyGeneralStyle` directly to reach the case where the file turns bad after
            // the editor accepted it.
            chart.frame.ApplyGeneralStyle(spoilt);
            QCOMPARE(warnings.texts.size(), 3);
            // The stored path stays the copy, so the bad path is not written to the settings.
            QCOMPARE(chart.frame.ChartSettings().general->picturePath, copy);
            QCOMPARE(chart.chart().background().size(), QSize(4, 3));
        }
        // Deleting the picture before the next chart is built covers the case of a file gone at
        // the next start.
        QVERIFY(QFile::remove(copy));
        Chart again;
        QVERIFY(again.chart().background().isNull());
    }

    void axisLooksApplyAndComeBack_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Check>("check");
        QTest::addColumn<Check>("prepare");
        // Rows that need no data of their own share this empty `prepare`.
        const Check nothing = [](TFramePlot&) {};

        QTest::newRow("fixed step of 7.5") << Change([](TChartEditor& editor) {
            // "7,5" uses the French decimal comma set in `initTestCase`.
            child<QLineEdit>(editor.axesTab(), "edIncrement")->setText(QStringLiteral("7,5"));
        }) << Check([](TFramePlot& frame) {
            const QList<double> ticks = ticksOf(frame);
            QVERIFY(ticks.size() >= 5);
            // Every gap between neighbouring ticks must equal the step; at least 5 ticks makes the
            // check more than a single gap.
            for (qsizetype index = 1; index < ticks.size(); ++index)
                QCOMPARE(ticks[index] - ticks[index - 1], 7.5);
        }) << nothing;
        QTest::newRow("two decimals") << Change([](TChartEditor& editor) {
            child<QSpinBox>(editor.axesTab(), "seDecimales")->setValue(2);
        }) << Check([](TFramePlot& frame) {
            QCustomPlot& chart = laidOut(frame);
            QCOMPARE(chart.yAxis->numberFormat(), QStringLiteral("f"));
            QCOMPARE(chart.yAxis->numberPrecision(), 2);
            // Accepts an optional minus, digits, a point or comma, then exactly two digits;
            // "12,50" passes, "12,5" fails.
            const QRegularExpression twoDecimals(QStringLiteral("^-?\\d+[.,]\\d\\d$"));
            for (const QString& label : chart.yAxis->tickVectorLabels())
                QVERIFY2(twoDecimals.match(label).hasMatch(), qPrintable(label));
        }) << nothing;
        QTest::newRow("four minor ticks with their grid") << Change([](TChartEditor& editor) {
            QWidget* tab = editor.axesTab();
            child<TFrameBordure>(tab, "fraMarquesMineures")->setPen({true, Qt::blue, 1, Qt::SolidLine});
            child<TFrameBordure>(tab, "fraGrilleMineure")->setPen({true, Qt::gray, 1, Qt::DotLine});
            // Four minor ticks are asked for between each pair of major ticks, with minor marks 6
            // pixels long.
            child<QSpinBox>(tab, "seMineuresNombre")->setValue(4);
            child<QSpinBox>(tab, "seMineuresLongueur")->setValue(6);
        }) << Check([](TFramePlot& frame) {
            QCustomPlot& chart = laidOut(frame);
            QCPAxis& axis = *chart.yAxis;
            QVERIFY(axis.subTicks());
            QCOMPARE(axis.subTickLengthIn(), 6);
            QCOMPARE(axis.subTickPen().color(), QColor(Qt::blue));
            QVERIFY(axis.grid()->subGridVisible());
            QVector<double> ticks;
            QVector<double> minor;
            // Calls the axis ticker directly to get the minor ticks over the current range; the
            // tick-label output is null, so no labels are produced.
            axis.ticker()->generate(axis.range(), QLocale(), u'g', 6, ticks, &minor, nullptr);
            QVERIFY(ticks.size() >= 2);
            // Only minor ticks strictly between the first two major ticks are counted, which must
            // be exactly the four asked for.
            const auto between = std::count_if(minor.begin(), minor.end(), [&ticks](double each) {
                return each > ticks[0] && each < ticks[1];
            });
            QCOMPARE(between, 4);
        }) << nothing;
        // A date axis whose ticker the page sets after the looks were read.
        QTest::newRow("date axis, one day apart, dates on two lines") << Change([](TChartEditor& editor) {
            QWidget* tab = editor.axesTab();
            // Clicking the bottom radio button makes the following widgets edit the x axis.
            child<QRadioButton>(tab, "rbBas")->click();
            child<QLineEdit>(tab, "edIncrement")->setText(QStringLiteral("1"));
            child<QLineEdit>(tab, "edFormat")->setText(QStringLiteral("dd/MM/yyyy HH:mm"));
            child<QCheckBox>(tab, "cbMultiligne")->setChecked(true);
        }) << Check([](TFramePlot& frame) {
            QCustomPlot& chart = laidOut(frame);
            const QList<double> ticks = chart.xAxis->tickVector();
            QVERIFY(ticks.size() >= 5);
            // One day apart means neighbouring ticks differ by 1.0 on the axis value.
            QCOMPARE(ticks[1] - ticks[0], 1.0);
            const QStringList labels = chart.xAxis->tickVectorLabels();
            // The expected label counts days from 1899-12-30 to the first tick, with the time on a
            // second line; ticks at whole days read "00:00".
            QCOMPARE(labels.first(), QStringLiteral("%1\n00:00")
                                         .arg(QDate(1899, 12, 30)
                                                  .addDays(qRound(ticks.first()))
                                                  .toString(QStringLiteral("dd/MM/yyyy"))));
        }) << Check([](TFramePlot& frame) {
            // Ten points, one per whole day from 45000, give the date ticker a range of several
            // days to place ticks on.
            frame.TheGraph()->xAxis->setTicker(QSharedPointer<TDateAxisTicker>::create());
            frame.ClearSeries(true);
            for (int day = 0; day < 10; ++day)
                frame.AddPoint(0, 45000.0 + day, day);
        });
    }

    void axisLooksApplyAndComeBack()
    {
        QFETCH(Change, change);
        QFETCH(Check, check);
        QFETCH(Check, prepare);
        // "bAxes" opens the editor on its axes page; `prepare` comes from the row because some
        // rows need their own data.
        applyAndRecreate("bAxes", change, check, prepare);
    }

    // Titles, labels and inner ticks: each is applied to the chart, shown again by the editor
    // reopened on the axis, and restored on a chart created afterwards.
    void axisTextLooksApplyShowAgainAndComeBack_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Check>("check");
        // `axis` is the axis to select when reopening the editor, and `shown` checks that tab's
        // widgets.
        QTest::addColumn<TChartAxis>("axis");
        QTest::addColumn<std::function<void(QWidget*)>>("shown");
        QTest::addColumn<Check>("prepare");
        using Shown = std::function<void(QWidget*)>;
        const Check nothing = [](TFramePlot&) {};

        QTest::newRow("axes hidden") << Change([](TChartEditor& editor) {
            child<QCheckBox>(editor.axesTab(), "cbAfficherAxes")->setChecked(false);
        }) << Check([](TFramePlot& frame) {
            frame.SetSeriesAxes(0, true, true);
            const QCustomPlot& chart = laidOut(frame);
            // `realVisibility` is false for every axis around the axes rect once the axes are
            // hidden.
            for (const QCPAxis* axis : chart.axisRect()->axes())
                QVERIFY(!axis->realVisibility());
            // QCustomPlot's least margin, with no room for axes.
            QCOMPARE(chart.axisRect()->rect(),
                     chart.axisRect()->outerRect() - chart.axisRect()->minimumMargins());
        }) << caLeft << Shown([](QWidget* tab) {
            QVERIFY(!child<QCheckBox>(tab, "cbAfficherAxes")->isChecked());
            QVERIFY(child<QCheckBox>(tab, "cbVisible")->isChecked());
        }) << nothing;
        QTest::newRow("left title level, 8 points") << Change([](TChartEditor& editor) {
            QWidget* tab = editor.axesTab();
            // An angle of 360 is a full turn, so the reopened editor is expected to show it as 0.
            child<QSpinBox>(tab, "seTitreAngle")->setValue(360);
            child<QSpinBox>(tab, "seTitreTaille")->setValue(8);
        }) << Check([](TFramePlot& frame) {
            const QImage image = drawnAt(frame, QSize(800, 500));
            const QCPAxis& axis = *frame.TheGraph()->yAxis;
            QCOMPARE(axis.labelFont().pointSize(), 8);
            QCOMPARE(axis.labelColor().alpha(), 0); // drawn turned by the overlay instead
            const QRect title = TAxisOverlay::find(*frame.TheGraph())->titleBox(&axis).toAlignedRect();
            // Wider than three times its height means the title is drawn level rather than
            // upright.
            QVERIFY(title.width() > 3 * title.height());
            QVERIFY(title.left() >= 0);
            QVERIFY(title.right() < axis.axisRect()->rect().left() - 15); // clear of the tick labels
            // More than 40 dark pixels inside the title box shows that the overlay really drew
            // text there.
            QVERIFY(darkPixelsIn(image, title) > 40);
        }) << caLeft << Shown([](QWidget* tab) {
            QCOMPARE(child<QSpinBox>(tab, "seTitreAngle")->value(), 0);
            QCOMPARE(child<QSpinBox>(tab, "seTitreTaille")->value(), 8);
        }) << Check([](TFramePlot& frame) { frame.setYAxisName(QStringLiteral("Puissance AC [W]")); });
        QTest::newRow("bottom title along the axis again") << Change([](TChartEditor& editor) {
            QWidget* tab = editor.axesTab();
            child<QRadioButton>(tab, "rbBas")->click();
            child<QSpinBox>(tab, "seTitreAngle")->setValue(45);
            // 45 degrees is applied first, so setting 0 afterwards must undo a turn already on the
            // chart.
            QVERIFY(editor.apply());
            child<QSpinBox>(tab, "seTitreAngle")->setValue(0);
        }) << Check([](TFramePlot& frame) {
            const QCPAxis& axis = *frame.TheGraph()->xAxis;
            // An angle of -1 means the overlay no longer turns this title.
            QCOMPARE(TAxisOverlay::find(*frame.TheGraph())->titleAngle(&axis), -1);
            QCOMPARE(axis.labelColor().alpha(), 255);
            const TFramePlot plain;
            // The padding must return to a plain chart's, so no extra room is left for a turned
            // title.
            QCOMPARE(axis.padding(), plain.TheGraph()->xAxis->padding());
        }) << caBottom << Shown([](QWidget* tab) {
            QCOMPARE(child<QSpinBox>(tab, "seTitreAngle")->value(), 0);
        }) << Check([](TFramePlot& frame) { frame.setXAxisName(QStringLiteral("Jour")); });
        QTest::newRow("labels kept on the axis, turned, 7 points") << Change([](TChartEditor& editor) {
            QWidget* tab = editor.axesTab();
            child<QCheckBox>(tab, "cbLibelleSurAxe")->setChecked(true);
            child<QComboBox>(tab, "cbLibellesAngle")->setCurrentIndex(1);
            // Index 1 of the angle box is expected to read "90", as the `shown` check confirms.
            child<QSpinBox>(tab, "seLibellesTaille")->setValue(7);
        }) << Check([](TFramePlot& frame) {
            drawnAt(frame, QSize(800, 500));
            const QCPAxis& axis = *frame.TheGraph()->yAxis;
            QCOMPARE(axis.tickLabelFont().pointSize(), 7);
            QCOMPARE(axis.tickLabelRotation(), -90.0); // reading upwards
            const QList<double> ticks = axis.tickVector();
            const QStringList labels = axis.tickVectorLabels();
            // The range runs from 0 to 50 with a step of 10, which is why `labels[1]` must read
            // "10".
            QCOMPARE(ticks.first(), 0.0);
            QCOMPARE(ticks.last(), 50.0);
            QVERIFY(labels.first().isEmpty()); // half of them would stand below the axis
            QVERIFY(labels.last().isEmpty());
            QCOMPARE(labels[1], QStringLiteral("10"));
        }) << caLeft << Shown([](QWidget* tab) {
            QVERIFY(child<QCheckBox>(tab, "cbLibelleSurAxe")->isChecked());
            QCOMPARE(child<QComboBox>(tab, "cbLibellesAngle")->currentText(), QStringLiteral("90"));
            QCOMPARE(child<QSpinBox>(tab, "seLibellesTaille")->value(), 7);
        }) << nothing;
        QTest::newRow("first label not rounded") << Change([](TChartEditor& editor) {
            QWidget* tab = editor.axesTab();
            // The automatic range is turned off so the limits 3 and 48 are used as given.
            child<QCheckBox>(tab, "cbAutomatique")->setChecked(false);
            child<QLineEdit>(tab, "edMin")->setText(QStringLiteral("3"));
            child<QLineEdit>(tab, "edMax")->setText(QStringLiteral("48"));
            child<QCheckBox>(tab, "cbArrondi")->setChecked(false);
        }) << Check([](TFramePlot& frame) {
            const QList<double> ticks = ticksOf(frame);
            QVERIFY(ticks.size() >= 3);
            // Without rounding, the first tick is at the minimum, 3, instead of moving to a round
            // number.
            QCOMPARE(ticks.first(), 3.0);
            QCOMPARE(ticks[1] - ticks[0], ticks[2] - ticks[1]);
        }) << caLeft << Shown([](QWidget* tab) { QVERIFY(!child<QCheckBox>(tab, "cbArrondi")->isChecked()); })
                                                 << nothing;
        // Labels of six decimals on a bottom axis about 250 pixels long.
        QTest::newRow("labels a whole label apart") << Change([](TChartEditor& editor) {
            QWidget* tab = editor.axesTab();
            child<QRadioButton>(tab, "rbBas")->click();
            child<QSpinBox>(tab, "seDecimales")->setValue(6);
            child<QSpinBox>(tab, "seSeparation")->setValue(100);
        }) << Check([](TFramePlot& frame) {
            // A 400 x 200 viewport leaves a short bottom axis, so six-decimal labels would crowd
            // without the separation.
            drawnAt(frame, QSize(400, 200));
            const QCPAxis& axis = *frame.TheGraph()->xAxis;
            const QList<double> ticks = axis.tickVector();
            QVERIFY(ticks.size() >= 2);
            // "10,000000" stands in for the width of one six-decimal label in the axis font.
            const int width =
                QFontMetrics(axis.tickLabelFont()).horizontalAdvance(QStringLiteral("10,000000"));
            // Neighbouring ticks must be at least two label widths apart, with 1 pixel lost to
            // rounding, which leaves a gap of one whole label between labels.
            for (qsizetype index = 1; index < ticks.size(); ++index)
                QVERIFY(axis.coordToPixel(ticks[index]) - axis.coordToPixel(ticks[index - 1]) >=
                        2 * width - 1);
        }) << caBottom << Shown([](QWidget* tab) {
            QCOMPARE(child<QSpinBox>(tab, "seSeparation")->value(), 100);
        }) << nothing;
        QTest::newRow("values instead of the points' labels") << Change([](TChartEditor& editor) {
            QWidget* tab = editor.axesTab();
            child<QRadioButton>(tab, "rbBas")->click();
            // The label-style box must be enabled for the bottom axis before a style can be
            // picked.
            QVERIFY(child<QComboBox>(tab, "cbLibellesStyle")->isEnabled());
            child<QComboBox>(tab, "cbLibellesStyle")->setCurrentText(QStringLiteral("Valeur"));
        }) << Check([](TFramePlot& frame) {
            // Refreshing once more makes the axis read the point labels set by `prepare`.
            frame.UpdateChart();
            const QStringList labels = laidOut(frame).xAxis->tickVectorLabels();
            QVERIFY(!labels.contains(QStringLiteral("janvier")));
            // With the "Valeur" style, the tick at x = 2 shows its number rather than the point's
            // label "janvier".
            QVERIFY(labels.contains(QStringLiteral("2")));
        }) << caBottom << Shown([](QWidget* tab) {
            QCOMPARE(child<QComboBox>(tab, "cbLibellesStyle")->currentText(), QStringLiteral("Valeur"));
        }) << Check([](TFramePlot& frame) {
            frame.SetPointLabels(0, {{2.0, QStringLiteral("janvier")}, {4.0, QStringLiteral("février")}});
        });
        QTest::newRow("inner ticks red, outer ticks blue") << Change([](TChartEditor& editor) {
            QWidget* tab = editor.axesTab();
            child<TFrameBordure>(tab, "fraGraduations")->setPen({true, Qt::blue, 2, Qt::SolidLine});
            child<TFrameBordure>(tab, "fraInterne")->setPen({true, Qt::red, 2, Qt::SolidLine});
        }) << Check([](TFramePlot& frame) {
            const QImage image = drawnAt(frame, QSize(800, 500));
            const QCPAxis& axis = *frame.TheGraph()->yAxis;
            // QCustomPlot's own inward tick length stays 0; the red inner ticks must come from
            // somewhere else.
            QCOMPARE(axis.tickLengthIn(), 0);
            QCOMPARE(axis.tickPen().color(), QColor(Qt::blue));
            const int left = axis.axisRect()->rect().left();
            // The third tick is used so the sampled row is away from the axes' top and bottom
            // edges.
            const int y = qRound(axis.coordToPixel(axis.tickVector()[2]));
            const auto along = [&image, y](int x, const QColor& colour) {
                // A 2-pixel line may fall on row `y` or `y + 1` after rounding, so either row may
                // match.
                return image.pixelColor(x, y) == colour || image.pixelColor(x, y + 1) == colour;
            };
            // Three pixels inside the axes must be red (inner tick) and three pixels outside must
            // be blue (outer tick).
            QVERIFY(along(left + 3, Qt::red));
            QVERIFY(along(left - 3, Qt::blue));
        }) << caLeft << Shown([](QWidget* tab) {
            QCOMPARE(child<TFrameBordure>(tab, "fraInterne")->pen(),
                     (TPenStyle{true, Qt::red, 2, Qt::SolidLine}));
            QCOMPARE(child<TFrameBordure>(tab, "fraGraduations")->Couleur(), QColor(Qt::blue));
        }) << nothing;
        // QCustomPlot draws no tick labels on an axis without ticks.
        QTest::newRow("outer ticks hidden, labels kept") << Change([](TChartEditor& editor) {
            child<TFrameBordure>(editor.axesTab(), "fraGraduations")
                ->setPen({false, Qt::blue, 1, Qt::SolidLine});
            child<TFrameBordure>(editor.axesTab(), "fraInterne")->setPen({false, Qt::red, 1, Qt::SolidLine});
        }) << Check([](TFramePlot& frame) {
            const QImage image = drawnAt(frame, QSize(800, 500));
            const QCPAxisRect& area = *frame.TheGraph()->axisRect();
            // The band between the axes' outer left edge and the axes themselves, at the axes'
            // height, is where the left tick labels are drawn.
            const QRect labels(area.outerRect().left(), area.rect().top(),
                               area.rect().left() - area.outerRect().left() - 1, area.rect().height());
            // More than 20 dark pixels in that band shows the labels are still drawn.
            QVERIFY(darkPixelsIn(image, labels) > 20);
            const int tick = qRound(frame.TheGraph()->yAxis->coordToPixel(20));
            // Two pixels left of the axes, at value 20, an outer tick would be dark.
            QVERIFY(!isDark(image.pixelColor(area.rect().left() - 2, tick))); // no tick outside
        }) << caLeft << Shown([](QWidget* tab) {
            QVERIFY(!child<TFrameBordure>(tab, "fraGraduations")->Visible());
            QVERIFY(!child<TFrameBordure>(tab, "fraInterne")->Visible());
        }) << nothing;
    }

    void axisTextLooksApplyShowAgainAndComeBack()
    {
        QFETCH(Change, change);
        QFETCH(Check, check);
        QFETCH(TChartAxis, axis);
        QFETCH(std::function<void(QWidget*)>, shown);
        QFETCH(Check, prepare);
        applyAndRecreate("bAxes", change, check, prepare);
        // Stops here because reopening the editor on a chart whose looks already failed would only
        // add noise.
        if (QTest::currentTestFailed())
            return;
        // A third chart, prepared and refreshed like the second, is the one the editor reopens on.
        Chart again;
        prepare(again.frame);
        again.frame.UpdateChart();
        TChartEditor editor(again.frame, TChartEditor::pgAxes, -1);
        // Selecting the row's axis fills the tab with that axis's settings before `shown` reads
        // them.
        editor.axesTab()->setCurrentAxis(axis);
        shown(editor.axesTab());
    }

    // The left axis spans 0 to 50.
    void badIncrementsAreRefused()
    {
        Chart chart;
        ModalAnswerer warnings = ModalAnswerer::pressing(QMessageBox::Ok);
        TChartEditor editor(chart.frame, TChartEditor::pgAxes, -1);
        // Zero, a negative step, text that is not a number, and a step too small for the 0 to 50
        // range must all be refused.
        for (const char* increment : {"0", "-2", "abc", "0,001"}) {
            child<QLineEdit>(editor.axesTab(), "edIncrement")->setText(QString::fromLatin1(increment));
            QVERIFY2(!editor.apply(), increment);
        }
        // Each refused apply shows one warning, so four values give four messages.
        QCOMPARE(warnings.texts.size(), 4);
        QVERIFY(warnings.texts.last().contains(QStringLiteral("plus de 2")));
        // No left-axis settings are stored and the chart's ticker is not a `TChartTicker`, so a
        // refused apply leaves the chart as it was.
        QVERIFY(!chart.frame.ChartSettings().axes[caLeft].has_value());
        QVERIFY(!chart.chart().yAxis->ticker().dynamicCast<TChartTicker>());
        // Over a fixed range of 0 to 1 the same step draws 1,000 ticks.
        child<QCheckBox>(editor.axesTab(), "cbAutomatique")->setChecked(false);
        child<QLineEdit>(editor.axesTab(), "edMin")->setText(QStringLiteral("0"));
        child<QLineEdit>(editor.axesTab(), "edMax")->setText(QStringLiteral("1"));
        // The same 0.001 step is accepted once the range is fixed to 0 to 1, and it is stored as
        // given.
        QVERIFY(editor.apply());
        QCOMPARE(chart.frame.ChartSettings().axes[caLeft]->increment, 0.001);
    }
};

HELIONYX_UI_TEST(ChartEditorLooksTest)
#include "chart_editor_looks_test.moc"
