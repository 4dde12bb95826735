/*
 * Checks that TChartSettings saved into a group of an INI-format QSettings file loads back
 * unchanged, that a later Save to the same group leaves nothing from the earlier one, and that
 * hand-written or malformed keys load as defaults or as values kept within range.
 * everythingChanged builds one settings object with general, axis, series and mark fields set, and
 * the first two tests save it. The third test writes raw keys into group G and then calls Load.
 * Each test opens its own temporary directory, so no file is shared between tests.
 */
#include "widget_test_registry.h"

#include "ui/chart/chart_settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class ChartSettingsTest : public QObject {
    Q_OBJECT

private:
    // Sets the general style, the right and bottom axes, and series 0 and 11. The left and top
    // axes stay unset, so the round trip can check that an absent optional is still absent after
    // Load.
    static TChartSettings everythingChanged()
    {
        TChartSettings chart;
        TGeneralStyle general;
        general.titleVisible = false;
        general.titleBold = false;
        general.titleItalic = true;
        general.titleUnderline = true;
        general.titleStrikeOut = true;
        general.titleAlignment = Qt::AlignRight;
        general.titleColor = QColor(10, 20, 30);
        general.legendVisible = false;
        general.legendTransparent = true;
        general.legendColor = QColor(1, 2, 3);
        // Each frame is written as {visible, colour, width, pen style}. Every frame in this
        // builder is given values, so the round trip compares each of these fields.
        general.legendFrame = {false, QColor(4, 5, 6), 3, Qt::DashLine};
        general.backgroundColor = QColor(7, 8, 9);
        general.wallVisible = true;
        general.wallColor = QColor(250, 240, 230);
        general.titleFrame = {true, QColor(11, 12, 13), 2, Qt::SolidLine};
        general.titleTransparent = false;
        general.titleBackColor = QColor(14, 15, 16);
        general.titleFrameFitted = false;
        general.titleMargin = 17;
        general.cursor = ccCross;
        general.legendPosition = lpBottom;
        general.legendBeside = true;
        general.legendInverted = true;
        general.margins = QMargins(1, 2, 3, 4);
        general.gradientVisible = true;
        general.gradientStart = QColor(21, 22, 23);
        general.gradientEnd = QColor(24, 25, 26);
        general.gradientDirection = gdFromCenter;
        // The path has an apostrophe and an accented letter, so the INI text encoding has to carry
        // quotes and non-ASCII characters through unchanged.
        general.picturePath = QStringLiteral("/images/fond d'écran.png");
        general.pictureInside = true;
        general.pictureMode = pmFill;
        general.panelBorder = {true, QColor(41, 42, 43), 4, Qt::SolidLine};
        chart.general = general;

        TAxisStyle right;
        right.automatic = false;
        // A negative fraction and a long decimal maximum check that doubles stored as text come
        // back exactly, because the test compares with operator== and not with a tolerance.
        right.minimum = -0.125;
        right.maximum = 1234.5678901234;
        right.logarithmic = true;
        right.labelsVisible = false;
        right.labelAngle = 90;
        right.axisLine = {true, QColor(0, 0, 255), 2, Qt::SolidLine};
        right.grid = {true, QColor(0, 128, 0), 1, Qt::DashDotLine};
        right.increment = 0.1;
        right.multiline = true;
        right.decimals = 3;
        right.dateFormat = QStringLiteral("dd/MM/yyyy HH:mm");
        right.ticks = {false, QColor(31, 32, 33), 2, Qt::SolidLine};
        right.minorTicks = {true, QColor(34, 35, 36), 1, Qt::DotLine};
        right.minorGrid = {true, QColor(37, 38, 39), 1, Qt::DashLine};
        right.minorTickLength = 7;
        // A count of zero must read back as zero and not fall to a default, because the whole
        // object is compared after loading.
        right.minorTickCount = 0;
        right.titleAngle = 45;
        right.titleSize = 8;
        right.labelsOnAxis = true;
        right.roundFirst = false;
        right.labelSize = 7;
        right.labelStyle = alText;
        right.labelSeparation = 60;
        right.innerTicks = {false, QColor(40, 41, 42), 3, Qt::DashLine};
        chart.axes[caRight] = right;
        // This axis changes only its visibility, yet it must still be saved and must load as
        // present (the test compares caBottom).
        TAxisStyle bottom;
        bottom.visible = false;
        chart.axes[caBottom] = bottom;
        chart.axesVisible = false;

        // Assigning through operator[] creates only entries 0 and 11. The gap between them is not
        // filled, so the round trip expects exactly two series.
        TSeriesStyle& first = chart.series[0];
        first.color = QColor(255, 128, 0);
        first.line = {true, QColor(1, 1, 1), 4, Qt::DotLine};
        first.pointsVisible = true;
        first.pointSize = 12;
        first.pointShape = psTriangle;
        first.colorEach = true;
        first.transparency = 40;
        first.barPattern = Qt::LinearGradientPattern;
        first.gradientDirection = gdFromCenter;
        first.pointFill = QColor(0, 200, 0);
        first.pointBorder = {true, QColor(7, 7, 7), 2, Qt::SolidLine};
        TMarkStyle marks;
        marks.visible = false;
        marks.kind = smLabelValue;
        marks.background = QColor(255, 255, 0);
        marks.transparent = false;
        marks.frame = {true, QColor(0, 0, 128), 2, Qt::SolidLine};
        marks.valueFormat = QStringLiteral("0.000");
        marks.percentFormat = QStringLiteral("0");
        first.marks = marks;
        first.multiBar = mbStacked;
        // One date axis is set true and one false, so loading has to keep an explicit false apart
        // from an unset entry.
        chart.dateAxes[caBottom] = true;
        chart.dateAxes[caLeft] = false;
        TSeriesStyle& last = chart.series[11];
        last.color = QColor(0, 0, 0);
        last.line = {false, QColor(9, 9, 9), 1, Qt::SolidLine};
        return chart;
    }

private Q_SLOTS:
    void roundTripKeepsEveryValue()
    {
        QTemporaryDir folder;
        QSettings settings(folder.filePath(QStringLiteral("Helionyx.ini")), QSettings::IniFormat);
        const TChartSettings written = everythingChanged();
        written.Save(settings, QStringLiteral("Graphe_Observable"));
        // Flushes the written values to the file before a second QSettings opens the same path to
        // read it.
        settings.sync();

        QSettings again(folder.filePath(QStringLiteral("Helionyx.ini")), QSettings::IniFormat);
        const TChartSettings read = TChartSettings::Load(again, QStringLiteral("Graphe_Observable"));
        QVERIFY(read.general.has_value());
        QVERIFY(read.general == written.general);
        // The left and top axes were never set, so Load must leave them empty instead of filling
        // them with defaults.
        QVERIFY(!read.axes[caLeft].has_value());
        QVERIFY(!read.axes[caTop].has_value());
        QVERIFY(read.axes[caRight] == written.axes[caRight]);
        QVERIFY(read.axes[caBottom] == written.axes[caBottom]);
        QCOMPARE(read.series.size(), std::size_t(2));
        QVERIFY(read == written);
        // Another chart's group stays empty.
        QVERIFY(TChartSettings::Load(again, QStringLiteral("Graphe_Energie")).isEmpty());
    }

    void saveReplacesWhatTheGroupHeld()
    {
        QTemporaryDir folder;
        QSettings settings(folder.filePath(QStringLiteral("Helionyx.ini")), QSettings::IniFormat);
        everythingChanged().Save(settings, QStringLiteral("Graphe"));
        TChartSettings fewer;
        // Only series 3 gets a value, so Save writes no general or axis keys.
        fewer.series[3].color = Qt::red;
        // Saving into the same group must remove every key left by the first save. If it did not,
        // Load would still find the general style, the right axis and series 0 and 11.
        fewer.Save(settings, QStringLiteral("Graphe"));
        const TChartSettings read = TChartSettings::Load(settings, QStringLiteral("Graphe"));
        QVERIFY(!read.general.has_value());
        QVERIFY(!read.axes[caRight].has_value());
        QCOMPARE(read.series.size(), std::size_t(1));
        QCOMPARE(read.series.at(3).color, QColor(Qt::red));
    }

    // Values edited by hand or written by a damaged file take their defaults, never a range
    // that could not be shown.
    void unreadableValuesTakeTheirDefaults()
    {
        QTemporaryDir folder;
        QSettings settings(folder.filePath(QStringLiteral("Helionyx.ini")), QSettings::IniFormat);
        // Automatic is off, but the minimum of 200 is above the maximum of 100. Load turns the
        // axis back to automatic rather than keep a range that cannot be drawn.
        settings.setValue(QStringLiteral("G/Axe_Gauche/Automatique"), false);
        settings.setValue(QStringLiteral("G/Axe_Gauche/Min"), QStringLiteral("200"));
        settings.setValue(QStringLiteral("G/Axe_Gauche/Max"), QStringLiteral("100"));
        // A grid width of 55 is out of range, so the default width is used.
        settings.setValue(QStringLiteral("G/Axe_Gauche/GrilleLargeur"), 55);
        settings.setValue(QStringLiteral("G/Axe_Bas/Automatique"), false);
        // Under the comma form "1,5" the minimum reads as 1.5. The maximum "abc" cannot be read
        // and falls to 0.0.
        settings.setValue(QStringLiteral("G/Axe_Bas/Min"), QStringLiteral("1,5"));
        settings.setValue(QStringLiteral("G/Axe_Bas/Max"), QStringLiteral("abc"));
        // Series 2 has a colour that cannot be read and the series named Serie_x has no number.
        // Neither one is loaded, so series 4 is the only series left.
        settings.setValue(QStringLiteral("G/Serie_2/Couleur"), QStringLiteral("pas une couleur"));
        settings.setValue(QStringLiteral("G/Serie_x/Couleur"), QStringLiteral("#ff0000"));
        settings.setValue(QStringLiteral("G/Serie_4/Couleur"), QStringLiteral("#00ff00"));
        // Each enum below is out of range for series 4. Point shape, pattern, transparency and
        // mark kind go back to their defaults, mark visibility stays unset, and MultiBar 3 stays
        // unset.
        settings.setValue(QStringLiteral("G/Serie_4/PointStyle"), 99);
        settings.setValue(QStringLiteral("G/Serie_4/Motif"), 99);
        settings.setValue(QStringLiteral("G/Serie_4/Transparence"), 150);
        settings.setValue(QStringLiteral("G/Serie_4/MarqueStyle"), -1);
        settings.setValue(QStringLiteral("G/Serie_4/MultiBar"), 3);
        // General values that are out of range for alignment, legend position, margin and gradient
        // direction each go back to their default.
        settings.setValue(QStringLiteral("G/General/TitreAlignement"), 12345);
        settings.setValue(QStringLiteral("G/General/LegendePosition"), 9);
        settings.setValue(QStringLiteral("G/General/MargeGauche"), -5);
        settings.setValue(QStringLiteral("G/General/DegradeDirection"), -1);
        // A negative increment becomes 0, which means automatic. Decimals of 99 become -1.
        settings.setValue(QStringLiteral("G/Axe_Gauche/Increment"), QStringLiteral("-3"));
        settings.setValue(QStringLiteral("G/Axe_Gauche/Decimales"), 99);
        // An increment of "nan" reads as 0.0, like the negative one.
        settings.setValue(QStringLiteral("G/Axe_Bas/Increment"), QStringLiteral("nan"));
        // A title angle of 30 is not a multiple of 45, and 180 for the labels would draw them
        // upside down. Both fall back to the defaults, together with the size, style and
        // separation values that are out of range.
        settings.setValue(QStringLiteral("G/Axe_Bas/TitreAngle"), 30);
        settings.setValue(QStringLiteral("G/Axe_Bas/TitreTaille"), 11);
        settings.setValue(QStringLiteral("G/Axe_Bas/LibellesAngle"), 180);
        settings.setValue(QStringLiteral("G/Axe_Bas/LibellesStyle"), 7);
        settings.setValue(QStringLiteral("G/Axe_Bas/SeparationMin"), 5);
        // An angle of 360 is a full turn, so it loads as 0.
        settings.setValue(QStringLiteral("G/Axe_Gauche/LibellesAngle"), 360);

        const TChartSettings read = TChartSettings::Load(settings, QStringLiteral("G"));
        QVERIFY(read.axes[caLeft]->automatic); // minimum above maximum
        QCOMPARE(read.axes[caLeft]->grid.width, TAxisStyle().grid.width);
        QCOMPARE(read.axes[caBottom]->minimum, 1.5);
        QCOMPARE(read.axes[caBottom]->maximum, 0.0);
        QCOMPARE(read.series.size(), std::size_t(1));
        QCOMPARE(read.series.at(4).color, QColor(0, 255, 0));
        QCOMPARE(read.series.at(4).pointShape, psCircle);
        QCOMPARE(read.series.at(4).barPattern, Qt::SolidPattern);
        QCOMPARE(read.series.at(4).transparency, 0);
        QCOMPARE(read.series.at(4).marks->kind, smValue);
        QVERIFY(!read.series.at(4).marks->visible.has_value());
        QVERIFY(!read.series.at(4).multiBar.has_value()); // the page's arrangement
        QCOMPARE(read.general->titleAlignment, Qt::AlignHCenter);
        QCOMPARE(read.general->legendPosition, lpRight);
        QCOMPARE(read.general->margins, QMargins());
        QCOMPARE(read.general->gradientDirection, gdTopBottom);
        QCOMPARE(read.axes[caLeft]->increment, 0.0); // automatic
        QCOMPARE(read.axes[caLeft]->decimals, -1);
        QCOMPARE(read.axes[caBottom]->increment, 0.0);
        const TAxisStyle defaults;
        QCOMPARE(read.axes[caBottom]->titleAngle, defaults.titleAngle); // not a step of 45 degrees
        QCOMPARE(read.axes[caBottom]->titleSize, defaults.titleSize);
        QCOMPARE(read.axes[caBottom]->labelAngle, defaults.labelAngle); // upside down cannot be drawn
        QCOMPARE(read.axes[caBottom]->labelStyle, defaults.labelStyle);
        QCOMPARE(read.axes[caBottom]->labelSeparation, defaults.labelSeparation);
        QCOMPARE(read.axes[caLeft]->labelAngle, 0); // a full turn
        // No key for axesVisible was written, so the default of true is used.
        QVERIFY(read.axesVisible);
    }
};

HELIONYX_UI_TEST(ChartSettingsTest)
#include "chart_settings_test.moc"
