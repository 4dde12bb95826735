#pragma once

// The look of a chart that the user chose in the chart editors, kept per kind of chart in the
// settings file: the title's look, legend and background, each axis and each series by its
// number. Only what the user applied is recorded; for the rest a chart shows its page's own
// choices. Titles typed by the user belong to the chart they were typed on, not to its kind:
// the chart frame keeps them.

#include <QColor>
#include <QMargins>
#include <QStringList>

#include <array>
#include <map>
#include <optional>

class QSettings;

// One line style.
struct TPenStyle {
    bool visible = true;
    QColor color = Qt::black;
    int width = 1; // [pixels], 1 to 10
    Qt::PenStyle style = Qt::SolidLine;

    bool operator==(const TPenStyle&) const = default;
};

// The mouse cursor over the chart.
enum TChartCursor { ccDefault, ccNone, ccArrow, ccCross, ccBar };
constexpr int ChartCursorCount = 5;
// The side of the chart the legend keeps to.
enum TLegendPosition { lpLeft, lpRight, lpTop, lpBottom };
constexpr int LegendPositionCount = 4;
// The direction of a gradient (the chart's background, gradient bars), from its start colour
// to its end colour.
enum TGradientDirection {
    gdTopBottom,
    gdBottomTop,
    gdLeftRight,
    gdRightLeft,
    gdDiagonalDown,
    gdDiagonalUp,
    gdFromCenter
};
constexpr int GradientDirectionCount = 7;
// The names of the directions in the editor's lists, in the order of TGradientDirection.
QStringList GradientDirectionNames();
// How the background picture fills its area: as it is from the top left corner, stretched,
// scaled inside it, or scaled to cover it.
enum TPictureMode { pmNormal, pmStretch, pmFit, pmFill };
constexpr int PictureModeCount = 4;

// Title, legend and background of a chart.
struct TGeneralStyle {
    bool titleVisible = true;
    bool titleBold = true;
    bool titleItalic = false;
    bool titleUnderline = false;
    bool titleStrikeOut = false;
    Qt::Alignment titleAlignment = Qt::AlignHCenter; // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight
    QColor titleColor = Qt::black;
    bool legendVisible = true;
    bool legendTransparent = false;
    QColor legendColor = Qt::white;
    TPenStyle legendFrame;
    QColor backgroundColor = Qt::white; // the whole chart panel
    bool wallVisible = false;           // the area inside the axes filled with `wallColor`
    QColor wallColor = Qt::white;

    // Title frame, mouse cursor, legend place, margins, background gradient and picture.
    TPenStyle titleFrame = {false, Qt::black, 1, Qt::SolidLine};
    bool titleTransparent = true; // else the title's box is filled with `titleBackColor`
    QColor titleBackColor = Qt::white;
    bool titleFrameFitted = true; // the box around the text, else across the whole chart
    int titleMargin = 2;          // [pixels] above and below the title, 0 to 100
    TChartCursor cursor = ccDefault;
    TLegendPosition legendPosition = lpRight;
    bool legendBeside = false;    // beside the axes, which make room for it; else over them
    bool legendInverted = false;  // the last series first
    QMargins margins;             // [pixels] around the chart, 0 to 200 each
    bool gradientVisible = false; // the panel filled with a gradient instead of `backgroundColor`
    QColor gradientStart = Qt::white;
    QColor gradientEnd = QColor(192, 192, 192);
    TGradientDirection gradientDirection = gdTopBottom;
    QString picturePath;        // picture file of the background; empty: none
    bool pictureInside = false; // behind the axes only, else behind the whole panel
    TPictureMode pictureMode = pmStretch;

    // The line around the whole chart panel.
    TPenStyle panelBorder = {false, Qt::black, 1, Qt::SolidLine};

    bool operator==(const TGeneralStyle&) const = default;
};

// The four axes, in the order of the axis editor's buttons.
enum TChartAxis { caLeft, caRight, caTop, caBottom };
constexpr int ChartAxisCount = 4;

// What the labels of a horizontal axis show: the points' labels where the series have some,
// else the values; always the values; always the points' labels.
enum TAxisLabelStyle { alAuto, alValue, alText };
constexpr int AxisLabelStyleCount = 3;
// The names of the label styles in the editor's list, in the order of TAxisLabelStyle.
QStringList AxisLabelStyleNames();

struct TAxisStyle {
    bool visible = true;
    bool automatic = true; // the axis scales itself to the data; else [minimum, maximum]
    double minimum = 0.0;
    double maximum = 0.0;
    bool logarithmic = false;
    bool labelsVisible = true;
    int labelAngle = 0; // [degrees counter-clockwise from horizontal]: 0, 90 or 270
    TPenStyle axisLine;
    TPenStyle grid = {false, QColor(200, 200, 200), 1, Qt::DotLine};

    // Ticks and their labels.
    double increment = 0.0; // between two ticks [axis units; days on a date axis]; 0: automatic
    bool multiline = false; // labels broken into lines at their blanks
    int decimals = -1;      // of the labels of a value axis, 0 to 15; -1: automatic
    QString dateFormat;     // of the labels of a date axis (Qt date-time format); empty: automatic
    TPenStyle ticks = {false, Qt::black, 1, Qt::SolidLine}; // the tick marks outside the axis rectangle
    TPenStyle minorTicks;                                   // the minor tick marks between two ticks
    TPenStyle minorGrid = {false, QColor(220, 220, 220), 1, Qt::DotLine};
    int minorTickLength = 2; // [pixels], 0 to 10
    int minorTickCount = -1; // minor ticks between two ticks, 0 to 10; -1: automatic

    // Title and labels drawn beyond QCustomPlot's own choices.
    int titleAngle = -1;       // [degrees counter-clockwise from horizontal], 0 to 315; -1: along the axis
    int titleSize = 0;         // of the title's font [points], 1 to 10; 0: the chart's own size
    bool labelsOnAxis = false; // a label that would stick out past an end of the axis is left out
    bool roundFirst = true;    // ticks at whole multiples of the step; else from the axis' start
    int labelSize = 0;         // of the labels' font [points], 1 to 10; 0: the chart's own size
    TAxisLabelStyle labelStyle = alAuto;
    int labelSeparation = 10; // [% of a label's length] kept free between two labels, 10 to 100
    TPenStyle innerTicks;     // the tick marks inside the axis rectangle

    bool operator==(const TAxisStyle&) const = default;
};

// The point markers a line series can draw, QCustomPlot's shapes; the first seven in the order
// of earlier settings files.
enum TPointShape {
    psCircle,
    psSquare,
    psDiamond,
    psCross,
    psPlus,
    psTriangle,
    psStar,
    psDot,
    psDisc,
    psTriangleInverted,
    psCrossSquare,
    psPlusSquare,
    psCrossCircle,
    psPlusCircle,
    psPeace
};
constexpr int PointShapeCount = 15;

// What the value marks of a series show: its values, nothing, each point's share of the series
// total in percent, that share with the total, the point's label, the label with the value or
// with the share, the point's X, or its X and Y.
enum TSeriesMarks {
    smValue,
    smNone,
    smPercent,
    smPercentTotal,
    smLabel,
    smLabelValue,
    smLabelPercent,
    smXValue,
    smXY
};
constexpr int SeriesMarksCount = 9;

// How a bar series shares its place on the X axis with the other bar series: over them, side by
// side with them, or stacked on the bar series before it. These are the arrangements QCustomPlot
// draws from the series' own values; stacking to 100 % would have to change the values the data
// editor shows, and is not offered.
enum TMultiBar { mbNone, mbSide, mbStacked };
constexpr int MultiBarCount = 3;
// The names of the arrangements in the editor's list, in the order of TMultiBar.
QStringList MultiBarNames();

// The value marks of one series.
struct TMarkStyle {
    std::optional<bool> visible; // unset: shown as the chart's switch "Label" says
    TSeriesMarks kind = smValue;
    QColor background = QColor(255, 255, 225);
    bool transparent = true; // no background, no frame
    TPenStyle frame;
    QString valueFormat = QStringLiteral("#,##0.##"); // picture of the values
    QString percentFormat = QStringLiteral("##0.##"); // picture of the shares, written with " %"

    bool operator==(const TMarkStyle&) const = default;
};

struct TSeriesStyle {
    QColor color;   // the line of a line series, the fill of bars
    TPenStyle line; // line of a line series (its colour is `color`), outline of bars
    bool pointsVisible = false;
    int pointSize = 4; // [pixels], 1 to 50
    TPointShape pointShape = psCircle;
    // Points and bars in the colours of the series palette, one each, instead of `color`.
    bool colorEach = false;
    int transparency = 0; // [%] of `color`, 0 opaque to 100 invisible
    // The fill of bars: a Qt brush pattern, or Qt::LinearGradientPattern for a gradient.
    Qt::BrushStyle barPattern = Qt::SolidPattern;
    TGradientDirection gradientDirection = gdBottomTop;
    std::optional<QColor> pointFill;   // the inside of the point markers; unset: hollow
    TPenStyle pointBorder;             // the outline of the point markers
    std::optional<TMarkStyle> marks;   // set once the user chose the marks of the series
    std::optional<TMultiBar> multiBar; // of bars, set once the user chose it; else the page's

    bool operator==(const TSeriesStyle&) const = default;
};

struct TChartSettings {
    std::optional<TGeneralStyle> general;
    bool axesVisible = true; // all four axes shown, else none
    std::array<std::optional<TAxisStyle>, ChartAxisCount> axes;
    std::map<int, TSeriesStyle> series; // by series number
    // Axes whose values the user said are date-times (true) or plain numbers (false), in the
    // series editor; unset: as the page draws them.
    std::array<std::optional<bool>, ChartAxisCount> dateAxes;

    bool isEmpty() const;
    // Writes the settings under `group`, replacing what it held.
    void Save(QSettings& settings, const QString& group) const;
    // The settings under `group`; a missing or unreadable value takes its default.
    static TChartSettings Load(QSettings& settings, const QString& group);

    bool operator==(const TChartSettings&) const = default;
};
