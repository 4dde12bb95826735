/*
 * Qt Test cases for the chart editor dialog, run under a French locale against a program home in a
 * temporary folder. Each case builds a Chart from the fixture and opens a TChartEditor on one tab,
 * either directly or through a frame button via edit(). It sets the tab's child widgets, found by
 * object name, then applies or closes the dialog with a button. The result is read back from the
 * QCustomPlot objects, the frame's getters, the settings file, or an installation's configuration
 * file. Most kept looks are checked twice: on the edited chart, and on a second Chart built after
 * the first is destroyed. init() deletes the settings file before each test function, and the
 * table-driven tests call it again per case, so no case sees looks kept by another.
 */
#include "widget_test_registry.h"

#include "chart_editor_fixture.h"
#include "plot_reading.h"
#include "workspace_fixture.h"

#include "core/name_value_lines.h"
#include "core/routines.h"
#include "ui/pages/frame_observable.h"
#include "ui/widgets/check_list_combo.h"

#include "ui/chart/chart_axes_tab.h"
#include "ui/chart/chart_data_tab.h"
#include "ui/chart/chart_editor.h"
#include "ui/chart/chart_general_tab.h"
#include "ui/chart/chart_series_tab.h"
#include "ui/chart/chart_style.h"
#include "ui/chart/chart_value_text.h"
#include "ui/chart/date_axis_ticker.h"
#include "ui/chart/frame_plot.h"
#include "ui/chart/pen_frame.h"
#include "ui/chart/plot_bar_style.h"
#include "ui/chart/plot_marks.h"
#include "ui/widgets/color_button.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The chart editor over a chart frame whose looks are kept under the settings key "Essai", in
// the settings file of a temporary program folder.
class ChartEditorTest : public QObject {
    Q_OBJECT

private:
    // Folder handed to the program as its home in initTestCase; it lives as long as the test
    // object, so every test writes and reads the settings file at the same path inside it.
    QTemporaryDir m_home;

private Q_SLOTS:
    // Runs once before all test functions. The French default locale is what makes the tests type
    // and read numbers with a comma decimal, such as "200,5" and "47,5", and group thousands with
    // a narrow no-break space, as in "1 234,0".
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Set before any Chart exists, so the settings file the frames write is the one the tests
        // open with m_home.filePath("Helionyx.ini").
        qputenv("HELIONYX_HOME", m_home.path().toLocal8Bit());
    }

    // Runs before every test function, so each starts with no kept looks; removing a file that
    // does not exist just returns false.
    void init() { QFile::remove(m_home.filePath(QStringLiteral("Helionyx.ini"))); }

    void generalTitleLegendAndBackgroundAreKeptForTheNextChart()
    {
        {
            // Inner scope: this chart is destroyed before the second one is built, so the second
            // can only get the edited looks from what was kept.
            Chart chart;
            chart.frame.setPlotTitle({QStringLiteral("Titre de la page")});
            edit(chart.frame, "bGeneral", [](TChartEditor& editor) {
                QCOMPARE(editor.windowTitle(), QStringLiteral("Editeur Général"));
                child<QPlainTextEdit>(editor.generalTab(), "edTitre")
                    ->setPlainText(QStringLiteral("Ma production"));
                // Index 0 of the title style list is what the next chart shows as a left-aligned
                // title.
                child<QComboBox>(editor.generalTab(), "cbTitreStyle")->setCurrentIndex(0);
                child<QCheckBox>(editor.generalTab(), "cbLegendeVisible")->setChecked(false);
                // This colour is checked later on the next chart's title element, not on this
                // chart.
                child<TColorButton>(editor.generalTab(), "bTitreCouleur")->setColor(QColor(0, 0, 200));
            });
            QCOMPARE(chart.frame.PlotTitle(), QStringLiteral("Ma production"));
            QVERIFY(!chart.chart().legend->visible());
        }
        // The next chart of the kind has the title's look, and the page's own title: the typed
        // one belongs to the chart it was typed on.
        Chart again;
        // No title until the page sets one, so the typed "Ma production" was not carried over.
        QCOMPARE(again.frame.PlotTitle(), QString());
        again.frame.setPlotTitle({QStringLiteral("Titre de la page")});
        QCOMPARE(again.frame.PlotTitle(), QStringLiteral("Titre de la page"));
        // Colour, left alignment and the hidden legend come from the kept looks, while the title
        // text is the page's.
        QCOMPARE(again.frame.TitleElement()->textColor(), QColor(0, 0, 200));
        QVERIFY((again.frame.TitleElement()->textFlags() & Qt::AlignLeft) != 0);
        QVERIFY(!again.chart().legend->visible());
    }

    // A typed title shows while the page shows the title it was typed over (a page that changes
    // its titles, with "Normalise" or another calculation, shows its own), and an emptied one
    // gives the page its title back.
    void aTypedTitleStaysWithTheChartItWasTypedOn()
    {
        Chart chart;
        // The page title is given as parts; they are joined with a newline, as in "E
        // tot\nNormalisé".
        chart.frame.setPlotTitle({QStringLiteral("E tot"), QStringLiteral("Maison")});
        chart.frame.setYAxisName(QStringLiteral("Energie kWh"));
        edit(chart.frame, "bGeneral", [](TChartEditor& editor) {
            child<QPlainTextEdit>(editor.generalTab(), "edTitre")->setPlainText(QStringLiteral("Mon toit"));
        });
        edit(chart.frame, "bAxes", [](TChartEditor& editor) {
            // Before typing, the axes tab shows the axis name the page set.
            QCOMPARE(child<QLineEdit>(editor.axesTab(), "edTitre")->text(), QStringLiteral("Energie kWh"));
            child<QLineEdit>(editor.axesTab(), "edTitre")->setText(QStringLiteral("Production"));
        });
        QCOMPARE(chart.frame.PlotTitle(), QStringLiteral("Mon toit"));
        QCOMPARE(chart.frame.YAxisName(), QStringLiteral("Production"));

        // Trace: over "E tot"/"Maison" the chart shows "Mon toit" and "Production"; over "E
        // tot"/"Normalisé" it shows the page's joined title and "Energie kWh/kWc"; back over "E
        // tot"/"Maison", the typed texts return.
        chart.frame.setPlotTitle({QStringLiteral("E tot"), QStringLiteral("Normalisé")});
        chart.frame.setYAxisName(QStringLiteral("Energie kWh/kWc"));
        QCOMPARE(chart.frame.PlotTitle(), QStringLiteral("E tot\nNormalisé"));
        QCOMPARE(chart.frame.YAxisName(), QStringLiteral("Energie kWh/kWc"));
        chart.frame.setPlotTitle({QStringLiteral("E tot"), QStringLiteral("Maison")});
        chart.frame.setYAxisName(QStringLiteral("Energie kWh"));
        QCOMPARE(chart.frame.PlotTitle(), QStringLiteral("Mon toit"));
        QCOMPARE(chart.frame.YAxisName(), QStringLiteral("Production"));

        // Clearing both typed texts and applying leaves the page's titles in place: "Energie kWh"
        // and "E tot\nMaison".
        edit(chart.frame, "bAxes",
             [](TChartEditor& editor) { child<QLineEdit>(editor.axesTab(), "edTitre")->clear(); });
        edit(chart.frame, "bGeneral",
             [](TChartEditor& editor) { child<QPlainTextEdit>(editor.generalTab(), "edTitre")->clear(); });
        QCOMPARE(chart.frame.YAxisName(), QStringLiteral("Energie kWh"));
        QCOMPARE(chart.frame.PlotTitle(), QStringLiteral("E tot\nMaison"));
    }

    // "Rétablir l'apparence par défaut" gives the chart the page's look and titles again, shows
    // them in the editor, and forgets the looks kept for the next chart of the kind.
    void theDefaultLookComesBackAndIsNoLongerKept()
    {
        Chart chart;
        chart.frame.setPlotTitle({QStringLiteral("Production")});
        chart.frame.setYAxisName(QStringLiteral("Watt"));
        // The page's own colour and legend state are read before any edit, so the reset is
        // compared against them whatever the fixture's defaults are.
        const QColor pageColour = chart.frame.GetSeries(0)->pen().color();
        const bool pageLegend = chart.chart().legend->visible();
        // Opened directly instead of through edit(), so the same dialog stays open across apply(),
        // the default-look button and OK.
        TChartEditor editor(chart.frame, TChartEditor::pgAxes, 0);
        child<QPlainTextEdit>(editor.generalTab(), "edTitre")->setPlainText(QStringLiteral("Mon titre"));
        child<QCheckBox>(editor.generalTab(), "cbLegendeVisible")->setChecked(!pageLegend);
        child<QLineEdit>(editor.axesTab(), "edTitre")->setText(QStringLiteral("Puissance"));
        // Unchecking automatic is what lets edMin and edMax fix the range; the check below finds
        // 100 to 200.
        child<QCheckBox>(editor.axesTab(), "cbAutomatique")->setChecked(false);
        child<QLineEdit>(editor.axesTab(), "edMin")->setText(QStringLiteral("100"));
        child<QLineEdit>(editor.axesTab(), "edMax")->setText(QStringLiteral("200"));
        // Turns the Y grid on, so the reset can be seen to hide it again.
        child<TFrameBordure>(editor.axesTab(), "fraDessinGrille")->setPen({true, Qt::red, 1, Qt::SolidLine});
        child<TColorButton>(editor.seriesTab(), "bCouleurSerie")->setColor(QColor(0, 160, 0));
        // apply() pushes every tab's values to the chart and returns true when they are accepted;
        // the dialog stays open.
        QVERIFY(editor.apply());
        QCOMPARE(chart.frame.PlotTitle(), QStringLiteral("Mon titre"));
        QCOMPARE(chart.chart().yAxis->range(), QCPRange(100, 200));
        QCOMPARE(chart.frame.GetSeries(0)->pen().color(), QColor(0, 160, 0));
        QCOMPARE(chart.chart().legend->visible(), !pageLegend);

        // The reset acts at once, without OK. The range returns to the automatic 0 to 50 of the
        // fixture's data, and the tabs are refilled from the chart.
        child<QPushButton>(&editor, "bApparenceParDefaut")->click();
        QCOMPARE(chart.frame.PlotTitle(), QStringLiteral("Production"));
        QCOMPARE(chart.frame.YAxisName(), QStringLiteral("Watt"));
        QCOMPARE(chart.chart().legend->visible(), pageLegend);
        QCOMPARE(chart.chart().yAxis->range(), QCPRange(0, 50));
        QVERIFY(!chart.chart().yAxis->grid()->visible());
        QCOMPARE(chart.frame.GetSeries(0)->pen().color(), pageColour);
        QCOMPARE(child<QLineEdit>(editor.axesTab(), "edTitre")->text(), QStringLiteral("Watt"));
        QVERIFY(child<QCheckBox>(editor.axesTab(), "cbAutomatique")->isChecked());
        QCOMPARE(child<QPlainTextEdit>(editor.generalTab(), "edTitre")->toPlainText(),
                 QStringLiteral("Production"));
        QCOMPARE(child<QCheckBox>(editor.generalTab(), "cbLegendeVisible")->isChecked(), pageLegend);
        // OK now applies the look shown, which is the page's: nothing is kept.
        editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        // Both the frame's settings and the settings file are empty: the reset dropped the kept
        // group, and OK with the page's look wrote nothing back.
        QVERIFY(chart.frame.ChartSettings().isEmpty());
        QSettings settings(m_home.filePath(QStringLiteral("Helionyx.ini")), QSettings::IniFormat);
        QVERIFY(settings.childGroups().isEmpty());

        // A new chart confirms that no look survived the reset.
        Chart again;
        QCOMPARE(again.chart().legend->visible(), pageLegend);
        QCOMPARE(again.chart().yAxis->range(), QCPRange(0, 50));
        QCOMPARE(again.frame.GetSeries(0)->pen().color(), pageColour);
    }

    void cancelAppliesNothing()
    {
        Chart chart;
        // Closes with Cancel, passed as edit()'s last argument.
        edit(
            chart.frame, "bGeneral",
            [](TChartEditor& editor) {
                child<QPlainTextEdit>(editor.generalTab(), "edTitre")->setPlainText(QStringLiteral("Non"));
            },
            QDialogButtonBox::Cancel);
        // The typed "Non" never reached the frame, and no settings file was created.
        QCOMPARE(chart.frame.PlotTitle(), QString());
        QVERIFY(!QFile::exists(m_home.filePath(QStringLiteral("Helionyx.ini"))));
    }

    // A fixed range of 100 to 200 on an axis spanning 0 to 50 stays through later drawing and in
    // the next chart; a minimum above the maximum is refused with a message.
    void axisRangeIsFixedAndKept()
    {
        {
            Chart chart;
            // The fixture's data gives an automatic Y range whose upper end is 50.
            QCOMPARE(chart.chart().yAxis->range().upper, 50.0);
            edit(chart.frame, "bAxes", [](TChartEditor& editor) {
                QWidget* tab = editor.axesTab();
                // The axes tab opens on the left axis, which is the one edited here.
                QCOMPARE(editor.axesTab()->currentAxis(), caLeft);
                child<QCheckBox>(tab, "cbAutomatique")->setChecked(false);
                child<QLineEdit>(tab, "edMin")->setText(QStringLiteral("100"));
                // The comma is the French decimal separator, so this reads as 200.5.
                child<QLineEdit>(tab, "edMax")->setText(QStringLiteral("200,5"));
                child<QLineEdit>(tab, "edTitre")->setText(QStringLiteral("Puissance (W)"));
                child<TFrameBordure>(tab, "fraDessinGrille")->setPen({true, Qt::red, 1, Qt::SolidLine});
            });
            QCOMPARE(chart.chart().yAxis->range(), QCPRange(100, 200.5));
            // A point at 1000, far above the maximum, followed by a redraw, must not widen the
            // fixed range.
            chart.frame.AddPoint(0, 20, 1000);
            chart.frame.UpdateChart();
            QCOMPARE(chart.chart().yAxis->range(), QCPRange(100, 200.5));
            // The red grid pen set in the tab turns the frame's Y grid on.
            QVERIFY(chart.frame.ShowGrilleY());
        }
        Chart again;
        // The typed "Puissance (W)" does not show on this chart; the page's "Watt" does, while the
        // range and grid pen come from the kept looks.
        again.frame.setYAxisName(QStringLiteral("Watt"));
        QCOMPARE(again.chart().yAxis->range(), QCPRange(100, 200.5));
        QCOMPARE(again.frame.YAxisName(), QStringLiteral("Watt"));
        QVERIFY(again.chart().yAxis->grid()->visible());
        QCOMPARE(again.chart().yAxis->grid()->pen().color(), QColor(Qt::red));

        // Answers the message box raised by the refused range with OK; texts collects what it
        // showed, so the test does not block.
        ModalAnswerer warnings = ModalAnswerer::pressing(QMessageBox::Ok);
        TChartEditor editor(again.frame, TChartEditor::pgAxes, -1);
        // A minimum of 300 above the kept maximum of 200.5: apply() returns false, one message is
        // shown, and the range stays as it was.
        child<QLineEdit>(editor.axesTab(), "edMin")->setText(QStringLiteral("300"));
        QVERIFY(!editor.apply());
        QCOMPARE(warnings.texts.size(), 1);
        QCOMPARE(again.chart().yAxis->range(), QCPRange(100, 200.5));
    }

    // The right axis carries no series, so the chart does not draw it; the editor still shows it
    // as visible, and applying keeps it so: a series moved onto it later shows its scale.
    void anUnusedAxisIsNotSavedAsHiddenByTheEditor()
    {
        Chart chart;
        // With no series on it, the chart hides the right axis to begin with.
        QVERIFY(!chart.chart().yAxis2->visible());
        edit(chart.frame, "bAxes", [](TChartEditor& editor) {
            // Switches the axes tab to the right axis; its visible box is checked even though the
            // chart hides that axis.
            child<QRadioButton>(editor.axesTab(), "rbDroit")->click();
            QVERIFY(child<QCheckBox>(editor.axesTab(), "cbVisible")->isChecked());
            child<QLineEdit>(editor.axesTab(), "edTitre")->setText(QStringLiteral("Irradiance"));
        });
        // Moving series 0 onto the right axis and redrawing shows the axis with the typed label,
        // so applying did not store it as hidden.
        chart.frame.setSeriesOnRightAxis(0, true);
        chart.frame.UpdateChart();
        QVERIFY(chart.chart().yAxis2->visible());
        QCOMPARE(chart.chart().yAxis2->label(), QStringLiteral("Irradiance"));
    }

    void fixedBottomAxisStopsTheAutomaticScaleAndSetsTheScrollWindow()
    {
        Chart chart;
        TChartEditor editor(chart.frame, TChartEditor::pgAxes, -1);
        child<QRadioButton>(editor.axesTab(), "rbBas")->click();
        // The bottom radio button selects the bottom axis in the tab.
        QCOMPARE(editor.axesTab()->currentAxis(), caBottom);
        child<QCheckBox>(editor.axesTab(), "cbAutomatique")->setChecked(false);
        child<QLineEdit>(editor.axesTab(), "edMin")->setText(QStringLiteral("2"));
        child<QLineEdit>(editor.axesTab(), "edMax")->setText(QStringLiteral("6"));
        QVERIFY(editor.apply());
        QVERIFY(!chart.frame.BottomAxisAutomatic());
        // The scroll window is the fixed span: 6 − 2 = 4.
        QCOMPARE(chart.frame.XScrollBarStep(), 4.0);
        QCOMPARE(chart.chart().xAxis->range(), QCPRange(2, 6));
    }

    void seriesColourAxisAndNameApplyAtOnceAndTheColourIsKept()
    {
        {
            Chart chart;
            // Counts OnAxisChange signals; moving series 0 to the right axis must emit exactly one
            // when applied.
            QSignalSpy axisChanges(&chart.frame, &TFramePlot::OnAxisChange);
            TChartEditor editor(chart.frame, TChartEditor::pgSeries, 0);
            QCOMPARE(editor.windowTitle(), QStringLiteral("Editeur séries"));
            QWidget* tab = editor.seriesTab();
            child<TColorButton>(tab, "bCouleurSerie")->setColor(QColor(0, 160, 0));
            child<TFrameBordure>(tab, "fraLigne")->setPen({true, Qt::black, 3, Qt::SolidLine});
            child<QRadioButton>(tab, "rbDroite")->setChecked(true);
            child<QLineEdit>(tab, "edNom")->setText(QStringLiteral("Puissance AC"));
            // The dialog's own apply button, clicked as a user would, instead of calling apply().
            child<QPushButton>(&editor, "bAppliquer")->click();
            QCPAbstractPlottable* series = chart.frame.GetSeries(0);
            QCOMPARE(series->pen().color(), QColor(0, 160, 0));
            QCOMPARE(series->pen().width(), 3);
            QCOMPARE(series->valueAxis(), chart.chart().yAxis2);
            QVERIFY(chart.chart().yAxis2->visible());
            QCOMPARE(series->name(), QStringLiteral("Puissance AC"));
            // The frame's check box for series 0 takes the new series name.
            QCOMPARE(chart.frame.seriesCheckBox(0)->text(), QStringLiteral("Puissance AC"));
            QCOMPARE(axisChanges.size(), 1);
            // After applying, the series tab still reports that the axis was changed.
            QVERIFY(editor.seriesTab()->AxisChange());
        }
        Chart again;
        QCOMPARE(again.frame.GetSeries(0)->pen().color(), QColor(0, 160, 0));
        QCOMPARE(again.frame.GetSeries(0)->pen().width(), 3);
        // Series without a look of their own keep the palette.
        again.frame.AddPoint(1, 0, 1);
        QCOMPARE(again.frame.GetSeries(1)->pen().color(), QColor(Qt::blue));
    }

    // The colour drawn at the middle of bar `index` of series 0, or at point `index` of a line.
    static QColor drawnColour(Chart& chart, int index, bool bars)
    {
        // A fixed size and a fresh replot make the pixel positions below match the image taken
        // from the plot.
        chart.chart().resize(400, 300);
        chart.chart().replot();
        const QImage image = chart.chart().toPixmap().toImage();
        QCPAbstractPlottable* series = chart.frame.GetSeries(0);
        // Pixel of data point `index`; for bars this is the top of the bar, at its value.
        QPointF at = series->interface1D()->dataPixelPosition(index);
        if (bars)
            at.ry() = (at.y() + series->valueAxis()->coordToPixel(0.0)) / 2.0;
        return image.pixelColor(at.toPoint());
    }

    // Each look chosen in the "Séries" tab shows on the chart at once, and again on the chart of
    // the next page with the same settings, read from the QCustomPlot objects.
    void seriesLooksApplyAtOnceAndAreKept()
    {
        // set changes widgets in the series tab of an open editor, and check reads the chart;
        // check runs on the edited chart and again on a new one.
        struct Case {
            const char* name;
            TPlotTypeSeries kind;
            std::function<void(QWidget* tab)> set;
            std::function<void(Chart& chart)> check;
        };
        const std::vector<Case> cases{
            {"bar pattern", ptsBarSeries,
             [](QWidget* tab) {
                 // List index i stands for brush style i + 1, so DiagCrossPattern (12) is index
                 // 11.
                 child<QComboBox>(tab, "cbMotif")->setCurrentIndex(Qt::DiagCrossPattern - 1);
             },
             [](Chart& chart) {
                 QCOMPARE(chart.frame.GetSeries(0)->brush().style(), Qt::DiagCrossPattern);
                 // The pattern is drawn in the series colour, which is red for series 0.
                 QCOMPARE(chart.frame.GetSeries(0)->brush().color(), QColor(Qt::red));
             }},
            {"gradient bars from left to right", ptsBarSeries,
             [](QWidget* tab) {
                 QComboBox* direction = child<QComboBox>(tab, "cbDirGrad");
                 // The gradient direction list is disabled until a gradient pattern is chosen in
                 // cbMotif.
                 QVERIFY(!direction->isEnabled());
                 child<QComboBox>(tab, "cbMotif")->setCurrentIndex(Qt::LinearGradientPattern - 1);
                 QVERIFY(direction->isEnabled());
                 direction->setCurrentIndex(gdLeftRight);
             },
             [](Chart& chart) {
                 const QGradient* gradient = chart.frame.GetSeries(0)->brush().gradient();
                 QVERIFY(gradient != nullptr && gradient->type() == QGradient::LinearGradient);
                 const auto* linear = static_cast<const QLinearGradient*>(gradient);
                 QCOMPARE(linear->start(), QPointF(0, 0));
                 // Left to right: the gradient runs from x 0 to x 1 with the same y.
                 QCOMPARE(linear->finalStop(), QPointF(1, 0));
                 // The first stop is the series colour.
                 QCOMPARE(gradient->stops().first().second, QColor(Qt::red));
             }},
            {"a colour per bar, half transparent", ptsBarSeries,
             [](QWidget* tab) {
                 child<QCheckBox>(tab, "cbCouleursDifferentes")->setChecked(true);
                 child<QSpinBox>(tab, "seTransparence")->setValue(50);
             },
             [](Chart& chart) {
                 // A transparency of 50 gives alpha 128: 255 × 50 / 100 = 127.5, rounded.
                 QCOMPARE(chart.frame.GetSeries(0)->brush().color().alpha(), 128);
                 // Blended with the white background: each bar a lighter shade of its own colour.
                 for (int index = 1; index <= 3; ++index) {
                     // With colours per bar, bar `index` takes the palette colour of that index.
                     const QColor expected = PaletteColor(index);
                     const QColor drawn = drawnColour(chart, index, true);
                     // Half alpha over white puts each channel near (c + 255) / 2, so a channel of
                     // 0 gives 127 or 128; the tolerance of 2 allows for rounding in blending.
                     QVERIFY2(std::abs(drawn.red() - (expected.red() + 255) / 2) <= 2 &&
                                  std::abs(drawn.green() - (expected.green() + 255) / 2) <= 2 &&
                                  std::abs(drawn.blue() - (expected.blue() + 255) / 2) <= 2,
                              qPrintable(QStringLiteral("bar %1 drawn %2").arg(index).arg(drawn.name())));
                 }
             }},
            {"a colour per point of a line", ptsLineSeries,
             [](QWidget* tab) {
                 child<QCheckBox>(tab, "cbCouleursDifferentes")->setChecked(true);
                 child<QCheckBox>(tab, "cbPointVisible")->setChecked(true);
                 child<QComboBox>(tab, "cbPointStyle")->setCurrentIndex(psDisc);
                 // A 12-pixel disc puts the sampled centre pixel inside the marker, which carries
                 // the point's palette colour.
                 child<QSpinBox>(tab, "sePointTaille")->setValue(12);
             },
             [](Chart& chart) {
                 for (int index = 1; index <= 3; ++index)
                     QCOMPARE(drawnColour(chart, index, false), PaletteColor(index));
             }},
            {"filled point markers with their own outline", ptsLineSeries,
             [](QWidget* tab) {
                 child<QCheckBox>(tab, "cbPointVisible")->setChecked(true);
                 child<QComboBox>(tab, "cbPointStyle")->setCurrentIndex(psTriangleInverted);
                 child<QCheckBox>(tab, "cbPointFond")->setChecked(true);
                 child<TColorButton>(tab, "bPointFond")->setColor(QColor(0, 128, 0));
                 child<TFrameBordure>(tab, "fraPointBordure")->setPen({true, Qt::black, 2, Qt::SolidLine});
             },
             [](Chart& chart) {
                 // Line series are QCPGraph objects, which hold the scatter style for point
                 // markers.
                 const QCPScatterStyle points =
                     qobject_cast<QCPGraph*>(chart.frame.GetSeries(0))->scatterStyle();
                 QCOMPARE(points.shape(), QCPScatterStyle::ssTriangleInverted);
                 QCOMPARE(points.brush().color(), QColor(0, 128, 0));
                 QCOMPARE(points.pen().color(), QColor(Qt::black));
                 QCOMPARE(points.pen().width(), 2);
             }},
            {"marks of labels and values in one decimal", ptsLineSeries,
             [](QWidget* tab) {
                 QCheckBox* visible = child<QCheckBox>(tab, "cbMarqueVisible");
                 QVERIFY(!visible->isChecked()); // as the chart's "Label" switch
                 visible->setChecked(true);
                 child<QComboBox>(tab, "cbMarqueStyle")->setCurrentIndex(smLabelValue);
                 // One decimal with grouping: 1234 shows as "1 234,0" in the French locale.
                 child<QLineEdit>(tab, "edFormatValeurs")->setText(QStringLiteral("#,##0.0"));
                 child<QCheckBox>(tab, "cbMarqueTransparent")->setChecked(false);
             },
             [](Chart& chart) {
                 QCPAbstractPlottable* series = chart.frame.GetSeries(0);
                 // Marks are shown by the plot's TPlotMarks child for this series, and not
                 // transparent, as set in the tab.
                 QVERIFY(chart.chart().findChild<TPlotMarks*>()->IsShown(*series));
                 QVERIFY(!SeriesMarkStyle(*series)->transparent);
                 // Point x 11, y 1234, labelled "fin": its mark joins label and value, while point
                 // 1 (y 5) has no label and shows only "5,0".
                 chart.frame.AddPoint(0, 11, 1234, QStringLiteral("fin"));
                 const QStringList texts = SeriesMarkTexts(*series, QLocale());
                 QCOMPARE(texts.at(1), QStringLiteral("5,0"));
                 QCOMPARE(texts.last(), QStringLiteral("fin 1\u202f234,0"));
             }},
        };
        // QCOMPARE and QVERIFY inside the lambdas return from the lambda only, so the loop checks
        // currentTestFailed() after each case and stops with the case name; init() before each
        // case clears what the previous one kept.
        for (const Case& each : cases) {
            init();
            {
                // The first argument is the number of points, 11 here, with x from 0 to 10.
                Chart chart(11, each.kind);
                TChartEditor editor(chart.frame, TChartEditor::pgSeries, 0);
                each.set(editor.seriesTab());
                QVERIFY(editor.apply());
                each.check(chart);
            }
            // Built after the first chart is gone, so check sees only what was kept.
            Chart again(11, each.kind);
            each.check(again);
            if (QTest::currentTestFailed())
                QFAIL(each.name);
        }
    }

    // Three bar series drawn as a page draws them, asking for bars side by side: series 0 through
    // (x, 5x), series 1 at 10 and series 2 at 20, for x from 0 to 10.
    static void drawThreeBarSeries(Chart& chart)
    {
        for (int x = 0; x < 11; ++x) {
            // Series 1 and 2 are filled here; series 0 already holds the Chart's own points.
            chart.frame.AddPoint(1, x, 10.0);
            chart.frame.AddPoint(2, x, 20.0);
        }
        // The page's request for bars side by side, made before the editor is opened.
        chart.frame.SetMultiBarSeries(mbSide);
        chart.frame.UpdateChart();
    }

    // The arrangement of a bar series chosen in the "MultiBar :" list is drawn at once, wins over
    // the page's on the next chart and shows again in the editor; the values stay as they were.
    void multiBarArrangementApplyAndComeBack()
    {
        struct Case {
            TMultiBar mode;
            std::function<void(Chart& chart)> check;
        };
        // The key pixel of the bar of series `number` at x = 5, and the pixel of its top.
        const auto barTop = [](Chart& chart, int number) {
            // A fixed viewport and a replot make pixel positions comparable between calls and with
            // the axis coordinates.
            chart.chart().setViewport(QRect(0, 0, 600, 400));
            chart.chart().replot();
            // Returns the pixel of point 5 of series `number`: its key position and the top of its
            // bar.
            return chart.frame.GetSeries(number)->interface1D()->dataPixelPosition(5);
        };
        const std::vector<Case> cases{
            {mbNone,
             [&barTop](Chart& chart) {
                 auto* third = qobject_cast<QCPBars*>(chart.frame.GetSeries(2));
                 QVERIFY(third->barsGroup() == nullptr && third->barBelow() == nullptr);
                 // Ungrouped, series 2 keeps the full width of 0.7 and is centred on x 5.
                 QCOMPARE(third->width(), 0.7);
                 // Over the other two, which stand beside each other.
                 QCOMPARE(qobject_cast<QCPBars*>(chart.frame.GetSeries(0))->width(), 0.35);
                 const QPointF top = barTop(chart, 2);
                 QCOMPARE(top.x(), chart.chart().xAxis->coordToPixel(5));
             }},
            {mbSide,
             [&barTop](Chart& chart) {
                 auto* third = qobject_cast<QCPBars*>(chart.frame.GetSeries(2));
                 QVERIFY(third->barsGroup() != nullptr && third->barBelow() == nullptr);
                 QCOMPARE(third->barsGroup()->size(), 3);
                 // Three in a group share 0.7, about 0.2333 each; the tolerance covers the inexact
                 // division.
                 QVERIFY(std::abs(third->width() - 0.7 / 3) < 1e-12);
                 const QPointF second = barTop(chart, 1);
                 // In the group, series 2 is drawn to the right of series 1.
                 QVERIFY(barTop(chart, 2).x() > second.x());
             }},
            {mbStacked,
             [&barTop](Chart& chart) {
                 auto* second = qobject_cast<QCPBars*>(chart.frame.GetSeries(1));
                 auto* third = qobject_cast<QCPBars*>(chart.frame.GetSeries(2));
                 QCOMPARE(third->barBelow(), second);
                 QCOMPARE(third->width(), second->width());
                 // The stack of series 1 and 2 stands beside series 0, so both share 0.7 / 2.
                 QCOMPARE(second->width(), 0.35); // two stacks side by side
                 // On top of series 1, 20 above its 10, drawn in its own colour.
                 const QPointF top = barTop(chart, 2);
                 const QPointF below = barTop(chart, 1);
                 QCOMPARE(top.x(), below.x());
                 // The stack's top sits at 10 + 20 = 30 on the Y axis.
                 QCOMPARE(top.y(), chart.chart().yAxis->coordToPixel(30));
                 const QImage image = chart.chart().toPixmap(600, 400).toImage();
                 // Halfway between the two tops lies series 2's part of the stack; 3 pixels below
                 // series 1's top lies series 1's part.
                 QCOMPARE(image.pixelColor(QPointF(top.x(), (top.y() + below.y()) / 2).toPoint()),
                          PaletteColor(2));
                 QCOMPARE(image.pixelColor(QPointF(below.x(), below.y() + 3).toPoint()), PaletteColor(1));
             }},
        };
        for (const Case& each : cases) {
            init();
            {
                Chart chart(11, ptsBarSeries);
                drawThreeBarSeries(chart);
                // The points are recorded before the change, so the arrangement can be shown to
                // change the drawing only.
                const QList<QPointF> values = seriesPoints(chart.frame, 2);
                TChartEditor editor(chart.frame, TChartEditor::pgSeries, 2);
                QComboBox* multiBar = child<QComboBox>(editor.seriesTab(), "cbMultiBar");
                // The editor first shows the arrangement the page asked for.
                QCOMPARE(multiBar->currentIndex(), int(mbSide));
                multiBar->setCurrentIndex(each.mode);
                QVERIFY(editor.apply());
                each.check(chart);
                QCOMPARE(seriesPoints(chart.frame, 2), values);
            }
            Chart again(11, ptsBarSeries);
            drawThreeBarSeries(again);
            each.check(again);
            // A second editor on the new chart checks that the kept arrangement shows again in the
            // list.
            const TChartEditor editor(again.frame, TChartEditor::pgSeries, 2);
            QCOMPARE(child<QComboBox>(editor.seriesTab(), "cbMultiBar")->currentIndex(), int(each.mode));
            // QFAIL names the failing arrangement by its entry in MultiBarNames().
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(MultiBarNames().at(each.mode)));
        }
    }

    // The list is for bar series only, and a look changed in another control leaves the page's
    // arrangement to the page.
    void multiBarIsForBarsOnlyAndKeptOnlyWhenChosen()
    {
        Chart line;
        {
            const TChartEditor editor(line.frame, TChartEditor::pgSeries, 0);
            // The default Chart draws lines, so the list is hidden; isVisibleTo is used because
            // the editor is never shown.
            QVERIFY(!child<QComboBox>(editor.seriesTab(), "cbMultiBar")->isVisibleTo(editor.seriesTab()));
        }
        Chart chart(11, ptsBarSeries);
        drawThreeBarSeries(chart);
        TChartEditor editor(chart.frame, TChartEditor::pgSeries, 2);
        child<TColorButton>(editor.seriesTab(), "bCouleurSerie")->setColor(Qt::darkGreen);
        QVERIFY(editor.apply());
        // Changing the colour alone leaves the arrangement of series 2 unset in the frame's
        // settings.
        QVERIFY(!chart.frame.ChartSettings().series.at(2).multiBar.has_value());
        // The page stacks it: the frame follows the page.
        chart.frame.AddPoint(2, 11, 20.0);
        // With nothing kept, the page's later stacking request takes effect, putting series 2 on
        // top of series 1.
        chart.frame.SetMultiBarSeries(mbStacked);
        QCOMPARE(qobject_cast<QCPBars*>(chart.frame.GetSeries(2))->barBelow(),
                 qobject_cast<QCPBars*>(chart.frame.GetSeries(1)));
    }

    // "Date / Heure" of the "Axe" tab: the axis that carries the series shows date-times or plain
    // numbers, as the data editor does, whatever the page's ticks, on the next chart too.
    void seriesAxisDatesApplyAndComeBack()
    {
        struct Case {
            const char* box;
            bool dates;
            TChartAxis axis;
            std::function<void(Chart& chart)> prepare; // as the page draws
            int column;                                // of the data editor
            QString secondRow;                         // its text for the point (1, 5)
        };
        const std::vector<Case> cases{
            {"cbDateHeureX", true, caBottom, [](Chart&) {}, 1, QStringLiteral("31/12/1899 00:00:00")},
            {"cbDateHeureY", false, caLeft,
             [](Chart& chart) { chart.chart().yAxis->setTicker(QSharedPointer<TDateAxisTicker>::create()); },
             2, QStringLiteral("5")},
        };
        for (const Case& each : cases) {
            init();
            {
                Chart chart;
                each.prepare(chart);
                TChartEditor editor(chart.frame, TChartEditor::pgSeries, 0);
                QCheckBox* box = child<QCheckBox>(editor.seriesTab(), each.box);
                // The box first reflects the axis as drawn: unchecked for the plain X axis,
                // checked for the dated Y axis.
                QCOMPARE(box->isChecked(), !each.dates);
                box->setChecked(each.dates);
                QVERIFY(editor.apply());
                QCOMPARE(isDateAxis(*chartAxis(chart.chart(), each.axis)), each.dates);
            }
            Chart again;
            each.prepare(again);
            // Redrawing after the page's own ticker setup shows the kept choice winning over it.
            again.frame.UpdateChart();
            QCOMPARE(isDateAxis(*chartAxis(again.chart(), each.axis)), each.dates);
            const TChartEditor series(again.frame, TChartEditor::pgSeries, 0);
            QCOMPARE(child<QCheckBox>(series.seriesTab(), each.box)->isChecked(), each.dates);
            const TChartEditor data(again.frame, TChartEditor::pgData, 0);
            // Row 1 of the data grid is point (1, 5); column 1 holds X and column 2 holds Y.
            QCOMPARE(data.dataTab()->grid()->item(1, each.column)->text(), each.secondRow);
            if (QTest::currentTestFailed())
                QFAIL(each.box);
        }
    }

    // The page hears of each switch at once; the editor reports an odd number of switches.
    void switchingLineAndBarsKeepsThePointsAndReportsOddSwitchesOnly()
    {
        Chart chart;
        const QList<QPointF> before = seriesPoints(chart.frame, 0);
        // Records each line/bar switch the frame announces, with the new plottable as argument.
        QSignalSpy kindChanges(&chart.frame, &TFramePlot::OnLineBarreChange);
        edit(chart.frame, "bSeries", [](TChartEditor& editor) {
            QPushButton* change = child<QPushButton>(editor.seriesTab(), "bChanger");
            QCOMPARE(change->text(), QStringLiteral("Changer ligne -> barre"));
            // One click switches series 0 at once, and the button text swaps direction.
            change->click();
            QCOMPARE(change->text(), QStringLiteral("Changer barre -> ligne"));
            QVERIFY(editor.seriesTab()->LineBarreChange());
        });
        QVERIFY(qobject_cast<QCPBars*>(chart.frame.GetSeries(0)) != nullptr);
        QCOMPARE(seriesPoints(chart.frame, 0), before);
        // The bars are filled with the series colour, red for series 0.
        QCOMPARE(chart.frame.GetSeries(0)->brush().color(), QColor(Qt::red));
        QCOMPARE(kindChanges.size(), 1);
        // The signal carries the new bars plottable, the one now returned by GetSeries(0).
        QCOMPARE(kindChanges.first().first().value<QCPAbstractPlottable*>(), chart.frame.GetSeries(0));

        edit(chart.frame, "bSeries", [](TChartEditor& editor) {
            child<QPushButton>(editor.seriesTab(), "bChanger")->click();
            // Two clicks bring series 0 back to bars; the series tab reports no change, since the
            // count of switches is even.
            child<QPushButton>(editor.seriesTab(), "bChanger")->click();
            QVERIFY(!editor.seriesTab()->LineBarreChange());
        });
        QVERIFY(qobject_cast<QCPBars*>(chart.frame.GetSeries(0)) != nullptr);
        QCOMPARE(seriesPoints(chart.frame, 0), before);
        // One signal from the first edit plus one per click in the second: 1 + 2 = 3.
        QCOMPARE(kindChanges.size(), 3);
        QCOMPARE(kindChanges.last().first().value<QCPAbstractPlottable*>(), chart.frame.GetSeries(0));
    }

    void dataEditorDeletesAddsAndCorrectsPoints()
    {
        // Ten points, x 0 to 9, whose y is 5x as the expected list shows.
        Chart chart(10);
        TChartEditor editor(chart.frame, TChartEditor::pgData, 0);
        QCOMPARE(editor.windowTitle(), QStringLiteral("Editeur de données"));
        TChartDataTab& data = *editor.dataTab();
        QTableWidget& grid = *data.grid();
        QCOMPARE(grid.rowCount(), 10);
        // Column 0 numbers the rows from 0.
        QCOMPARE(grid.item(3, 0)->text(), QStringLiteral("3"));
        grid.setCurrentCell(2, 1);
        // Removes the current row, x 2; the rows below move up, so row 5 is now x 6.
        data.removeRow();
        grid.setCurrentCell(5, 1); // the point x = 6
        data.removeRow();
        // Point numbers are renumbered after the removals.
        QCOMPARE(grid.item(5, 0)->text(), QStringLiteral("5"));
        grid.item(0, 2)->setText(QStringLiteral("12,5"));
        // A Y that does not parse leaves the point's old value, 5.
        grid.item(1, 2)->setText(QStringLiteral("n/a")); // keeps its Y
        // An X that does not parse leaves row 3, the point x 4, unchanged at (4, 20).
        grid.item(3, 1)->setText(QStringLiteral("??"));  // keeps its point
        grid.setCurrentCell(7, 1);
        // With the last row current, the new row becomes row 8.
        data.addRow();
        QCOMPARE(grid.rowCount(), 9);
        grid.item(8, 1)->setText(QStringLiteral("20"));
        // An exponent with a dot is accepted even under the French locale and gives −150.
        grid.item(8, 2)->setText(QStringLiteral("-1.5e2"));
        grid.item(8, 3)->setText(QStringLiteral("fin"));
        QVERIFY(editor.apply());

        // The applied series keeps the points sorted by x: the new (20, −150) comes last.
        const QList<QPointF> expected{{0, 12.5}, {1, 5},  {3, 15}, {4, 20},   {5, 25},
                                      {7, 35},   {8, 40}, {9, 45}, {20, -150}};
        QCOMPARE(seriesPoints(chart.frame, 0), expected);
        QCOMPARE(chart.frame.PointLabels(0).value(20), QStringLiteral("fin"));
        // Total of Y: 12.5 + 5 + 15 + 20 + 25 + 35 + 40 + 45 − 150 = 47.5.
        QCOMPARE(data.summary()->item(0, 1)->text(), QStringLiteral("47,5")); // total of Y
        // Summary rows are total, minimum, maximum and mean; column 0 is X and column 1 is Y. Here
        // the minimum Y is −150 and the maximum X is 20.
        QCOMPARE(data.summary()->item(1, 1)->text(), QStringLiteral("-150"));
        QCOMPARE(data.summary()->item(2, 0)->text(), QStringLiteral("20"));

        data.copyGrid();
        const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
        QCOMPARE(lines.first(), QStringLiteral("Point\tX Data\tY Data\tX Text"));
        QCOMPARE(lines.at(9), QStringLiteral("8\t20\t-150\tfin"));
    }

    void dateValuesShowAsDateTimesWithoutTotalOrMean()
    {
        // Starts with no points, so the two added below are the whole series.
        Chart chart(0);
        // A date ticker on the X axis makes the data tab show X as date-times.
        chart.chart().xAxis->setTicker(QSharedPointer<TDateAxisTicker>::create());
        const double first = 41000.5; // 2012-04-01 12:00
        chart.frame.AddPoint(0, first, 1);
        // 1.25 days after the first point: 6 hours past the next noon, 02/04 18:00.
        chart.frame.AddPoint(0, first + 1.25, 3);
        TChartEditor editor(chart.frame, TChartEditor::pgData, 0);
        QTableWidget& summary = *editor.dataTab()->summary();
        QCOMPARE(summary.item(1, 0)->text(), QStringLiteral("01/04/2012 12:00:00"));
        QCOMPARE(summary.item(2, 0)->text(), QStringLiteral("02/04/2012 18:00:00"));
        // No total or mean for dates, so those X cells are left empty; the mean of Y is (1 + 3) /
        // 2 = 2.
        QVERIFY(summary.item(0, 0) == nullptr);
        QVERIFY(summary.item(3, 0) == nullptr);
        QCOMPARE(summary.item(3, 1)->text(), QStringLiteral("2"));
        // A typed date-time goes back into the series.
        editor.dataTab()->grid()->item(1, 1)->setText(QStringLiteral("03/04/2012 06:00"));
        QVERIFY(editor.apply());
        QCOMPARE(seriesPoints(chart.frame, 0).last().x(), first + 1.75);
    }

    // The series editor on the Observable page: the quantity moved to the right axis and drawn as
    // bars reaches the installation's configuration as soon as the editor applies it, before the
    // workspace is closed (a program killed then keeps it), and is drawn so when opened again.
    void seriesAxisAndBarsOfAnObservableAreKeptInItsConfiguration()
    {
        InstallationFiles files;
        QStringList lines;
        // Every column of the written file starts as "FALSE,TRUE" in the configuration; only "AC
        // Puissance" is expected to change.
        for (const QString& column : InstallationFiles::sunnyColumns())
            lines.append(column + QStringLiteral("=FALSE,TRUE"));
        const QString file = files.writeSunny(QStringLiteral("Toit"), at(2012, 3, 1), 1);
        files.writeConf(file, files.writeModule(), 3.0, 1, 3600, lines);
        // Opens a workspace on the file and ticks "AC Puissance" so it is drawn; the workspace
        // closes when the returned pointer is destroyed.
        const auto drawPower = [&files, &file] {
            auto workspace = std::make_unique<TestWorkspace>(files, QStringList{file});
            TCheckListCombo* list = workspace->frame->frameObservable()->observables();
            list->setChecked(list->indexOf(QStringLiteral("AC Puissance")), true);
            return workspace;
        };
        {
            const auto workspace = drawPower();
            TFramePlot& plot = *workspace->frame->frameObservable()->FramePlotObs();
            edit(plot, "bSeries", [](TChartEditor& editor) {
                child<QRadioButton>(editor.seriesTab(), "rbDroite")->setChecked(true);
                // The right axis and one switch, from line to bars, applied when edit() closes the
                // dialog.
                child<QPushButton>(editor.seriesTab(), "bChanger")->click();
            });
            QVERIFY(qobject_cast<QCPBars*>(plot.GetSeries(0)) != nullptr);
            QCOMPARE(plot.GetSeries(0)->valueAxis(), plot.TheGraph()->yAxis2);
            QVERIFY(plot.Y2AxisName().contains(QStringLiteral("Watt")));
            // Read while the workspace is still open: the first value follows the right axis and
            // the second the line, so right axis with bars gives "TRUE,FALSE".
            const std::optional<NameValueLines> conf =
                NameValueLines::load(SiblingFile(file, QStringLiteral(".conf")));
            QVERIFY(conf.has_value());
            QCOMPARE(conf->value(QStringLiteral("AC Puissance")), QStringLiteral("TRUE,FALSE"));
            QCOMPARE(conf->value(QStringLiteral("DC Tension")), QStringLiteral("FALSE,TRUE"));
            // Back to a line: written at once too.
            edit(plot, "bSeries", [](TChartEditor& editor) {
                // Three more switches (bars → line → bars → line) end on a line: "TRUE,TRUE".
                child<QPushButton>(editor.seriesTab(), "bChanger")->click();
                child<QPushButton>(editor.seriesTab(), "bChanger")->click();
                child<QPushButton>(editor.seriesTab(), "bChanger")->click();
            });
            QCOMPARE(NameValueLines::load(SiblingFile(file, QStringLiteral(".conf")))
                         ->value(QStringLiteral("AC Puissance")),
                     QStringLiteral("TRUE,TRUE"));
            // One more switch returns to bars, the state the reopened workspace must draw.
            edit(plot, "bSeries",
                 [](TChartEditor& editor) { child<QPushButton>(editor.seriesTab(), "bChanger")->click(); });
        }

        // A new workspace, opened after the first is destroyed, draws from the configuration
        // alone.
        const auto again = drawPower();
        TFramePlot& plot = *again->frame->frameObservable()->FramePlotObs();
        QVERIFY(qobject_cast<QCPBars*>(plot.GetSeries(0)) != nullptr);
        QCOMPARE(plot.GetSeries(0)->valueAxis(), plot.TheGraph()->yAxis2);
        QVERIFY(!seriesPoints(plot, 0).isEmpty());
    }

    void penFrameOffersDashesOnlyForThinLines()
    {
        // A pen editor on its own, with its label text.
        TFrameBordure pen(QStringLiteral("Bordure : "));
        QComboBox* styles = child<QComboBox>(&pen, "cbStyle");
        // A width of 1 leaves the dash list enabled with the dashed style.
        pen.setPen({true, Qt::blue, 1, Qt::DashLine});
        QVERIFY(styles->isEnabled());
        QCOMPARE(pen.Style(), Qt::DashLine);
        // Width 2 disables the dash list, and Style() then reports a solid line.
        child<QSpinBox>(&pen, "seLargeur")->setValue(2);
        QVERIFY(!styles->isEnabled());
        QCOMPARE(pen.Style(), Qt::SolidLine);
    }
};

// The test class uses Q_OBJECT in this .cpp file, so its moc output is included at the end of the
// file.
HELIONYX_UI_TEST(ChartEditorTest)
#include "chart_editor_test.moc"
