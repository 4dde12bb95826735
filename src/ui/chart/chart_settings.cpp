/*
 * Reads and writes chart styles through QSettings: an axes-shown flag, an optional general
 * section, optional styles for each of the ChartAxisCount axes, numbered series and per-axis date
 * flags, all beneath the group passed to Save and Load. Each save helper has a load twin that uses
 * the same key names. A loader starts from a default-constructed style and keeps that style's
 * value for any key that is missing, unparsable or out of range. Optional parts are written only
 * when set and loaded only when their group or key is present, so an unset part stays unset after
 * a round trip. Save clears the group first, so Load sees exactly what the last Save wrote.
 */
#include "ui/chart/chart_settings.h"

#include <QSettings>

namespace {

// Stored group names of the axes, indexed by axis number; the date-flag keys reuse them, so an
// index into `axes` and into `dateAxes` always maps to the same name.
const QString AxisGroups[ChartAxisCount] = {QStringLiteral("Axe_Gauche"), QStringLiteral("Axe_Droit"),
                                            QStringLiteral("Axe_Haut"), QStringLiteral("Axe_Bas")};

// Colours are stored as the text of QColor::name(); any text QColor cannot parse, including that
// of a missing key, returns the fallback.
QColor readColor(const QSettings& settings, const QString& key, const QColor& fallback)
{
    const QColor color(settings.value(key).toString());
    return color.isValid() ? color : fallback;
}

// Bounds are inclusive, and out-of-range values are not clamped: with range 1..10, a stored 12
// returns the fallback, not 10. Missing or non-integer text also returns the fallback.
int readInt(const QSettings& settings, const QString& key, int fallback, int lowest, int highest)
{
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value >= lowest && value <= highest ? value : fallback;
}

// A comma is turned into a point before parsing, so "2,5" reads as 2.5. Text that still does not
// parse returns the fallback.
double readDouble(const QSettings& settings, const QString& key, double fallback)
{
    bool ok = false;
    const double value = settings.value(key).toString().replace(u',', u'.').toDouble(&ok);
    return ok ? value : fallback;
}

// The fallback is used only when the key is absent. A present key is converted by QVariant::toBool
// as it stands.
bool readBool(const QSettings& settings, const QString& key, bool fallback)
{
    return settings.contains(key) ? settings.value(key).toBool() : fallback;
}

// A pen becomes four keys that share the prefix. For example, prefix "Axe" gives AxeVisible,
// AxeCouleur, AxeLargeur and AxeStyle, which loadPen reads back.
void savePen(QSettings& settings, const QString& prefix, const TPenStyle& pen)
{
    settings.setValue(prefix + QStringLiteral("Visible"), pen.visible);
    settings.setValue(prefix + QStringLiteral("Couleur"), pen.color.name());
    settings.setValue(prefix + QStringLiteral("Largeur"), pen.width);
    settings.setValue(prefix + QStringLiteral("Style"), static_cast<int>(pen.style));
}

// Each field falls back on its own, so one bad key does not reset the whole pen. Width must be
// 1..10, and the style must lie between Qt::SolidLine and Qt::DashDotDotLine, which shuts out
// Qt::NoPen and Qt::CustomDashLine.
TPenStyle loadPen(const QSettings& settings, const QString& prefix, const TPenStyle& fallback)
{
    TPenStyle pen;
    pen.visible = readBool(settings, prefix + QStringLiteral("Visible"), fallback.visible);
    pen.color = readColor(settings, prefix + QStringLiteral("Couleur"), fallback.color);
    pen.width = readInt(settings, prefix + QStringLiteral("Largeur"), fallback.width, 1, 10);
    pen.style = static_cast<Qt::PenStyle>(readInt(settings, prefix + QStringLiteral("Style"),
                                                  static_cast<int>(fallback.style), Qt::SolidLine,
                                                  Qt::DashDotDotLine));
    return pen;
}

// Runs inside the General group opened by saveGeneral, so these keys sit beside the title and
// legend keys.
void saveGeneralFrameAndBackground(QSettings& settings, const TGeneralStyle& general)
{
    savePen(settings, QStringLiteral("TitreBordure"), general.titleFrame);
    settings.setValue(QStringLiteral("TitreTransparent"), general.titleTransparent);
    settings.setValue(QStringLiteral("TitreFond"), general.titleBackColor.name());
    settings.setValue(QStringLiteral("TitreAjusterCadre"), general.titleFrameFitted);
    settings.setValue(QStringLiteral("TitreMarge"), general.titleMargin);
    settings.setValue(QStringLiteral("Curseur"), static_cast<int>(general.cursor));
    settings.setValue(QStringLiteral("LegendePosition"), static_cast<int>(general.legendPosition));
    settings.setValue(QStringLiteral("LegendeAjusterGraphe"), general.legendBeside);
    settings.setValue(QStringLiteral("LegendeInverse"), general.legendInverted);
    settings.setValue(QStringLiteral("MargeGauche"), general.margins.left());
    settings.setValue(QStringLiteral("MargeHaut"), general.margins.top());
    settings.setValue(QStringLiteral("MargeDroite"), general.margins.right());
    settings.setValue(QStringLiteral("MargeBas"), general.margins.bottom());
    settings.setValue(QStringLiteral("DegradeVisible"), general.gradientVisible);
    settings.setValue(QStringLiteral("DegradeDebut"), general.gradientStart.name());
    settings.setValue(QStringLiteral("DegradeFin"), general.gradientEnd.name());
    settings.setValue(QStringLiteral("DegradeDirection"), static_cast<int>(general.gradientDirection));
    settings.setValue(QStringLiteral("Image"), general.picturePath);
    settings.setValue(QStringLiteral("ImageInterieur"), general.pictureInside);
    settings.setValue(QStringLiteral("ImageStyle"), static_cast<int>(general.pictureMode));
}

void loadGeneralFrameAndBackground(const QSettings& settings, TGeneralStyle& general)
{
    // Fallbacks come from a fresh default style, not from fields already in `general`, so a bad
    // key resets that field to its default.
    const TGeneralStyle fallback;
    general.titleFrame = loadPen(settings, QStringLiteral("TitreBordure"), fallback.titleFrame);
    general.titleTransparent =
        readBool(settings, QStringLiteral("TitreTransparent"), fallback.titleTransparent);
    general.titleBackColor = readColor(settings, QStringLiteral("TitreFond"), fallback.titleBackColor);
    general.titleFrameFitted =
        readBool(settings, QStringLiteral("TitreAjusterCadre"), fallback.titleFrameFitted);
    general.titleMargin = readInt(settings, QStringLiteral("TitreMarge"), fallback.titleMargin, 0, 100);
    // Each enumeration index is checked against its Count constant before the cast, so a stored
    // index outside the enum yields the default value.
    general.cursor = static_cast<TChartCursor>(
        readInt(settings, QStringLiteral("Curseur"), fallback.cursor, 0, ChartCursorCount - 1));
    general.legendPosition = static_cast<TLegendPosition>(readInt(
        settings, QStringLiteral("LegendePosition"), fallback.legendPosition, 0, LegendPositionCount - 1));
    general.legendBeside = readBool(settings, QStringLiteral("LegendeAjusterGraphe"), fallback.legendBeside);
    general.legendInverted = readBool(settings, QStringLiteral("LegendeInverse"), fallback.legendInverted);
    // Each margin falls back to 0, not to the default style's margin, and must lie in 0..200.
    general.margins = QMargins(readInt(settings, QStringLiteral("MargeGauche"), 0, 0, 200),
                               readInt(settings, QStringLiteral("MargeHaut"), 0, 0, 200),
                               readInt(settings, QStringLiteral("MargeDroite"), 0, 0, 200),
                               readInt(settings, QStringLiteral("MargeBas"), 0, 0, 200));
    general.gradientVisible = readBool(settings, QStringLiteral("DegradeVisible"), fallback.gradientVisible);
    general.gradientStart = readColor(settings, QStringLiteral("DegradeDebut"), fallback.gradientStart);
    general.gradientEnd = readColor(settings, QStringLiteral("DegradeFin"), fallback.gradientEnd);
    general.gradientDirection =
        static_cast<TGradientDirection>(readInt(settings, QStringLiteral("DegradeDirection"),
                                                fallback.gradientDirection, 0, GradientDirectionCount - 1));
    // The picture path is taken unchecked; a missing key gives an empty path.
    general.picturePath = settings.value(QStringLiteral("Image")).toString();
    general.pictureInside = readBool(settings, QStringLiteral("ImageInterieur"), fallback.pictureInside);
    general.pictureMode = static_cast<TPictureMode>(
        readInt(settings, QStringLiteral("ImageStyle"), fallback.pictureMode, 0, PictureModeCount - 1));
}

void saveGeneralBorder(QSettings& settings, const TGeneralStyle& general)
{
    savePen(settings, QStringLiteral("VoletBordure"), general.panelBorder);
}

void loadGeneralBorder(const QSettings& settings, TGeneralStyle& general)
{
    general.panelBorder = loadPen(settings, QStringLiteral("VoletBordure"), TGeneralStyle().panelBorder);
}

// Load sets chart.general only when a "General" child group exists, so this group marks the
// general style as present.
void saveGeneral(QSettings& settings, const TGeneralStyle& general)
{
    settings.beginGroup(QStringLiteral("General"));
    settings.setValue(QStringLiteral("TitreVisible"), general.titleVisible);
    settings.setValue(QStringLiteral("TitreGras"), general.titleBold);
    settings.setValue(QStringLiteral("TitreItalique"), general.titleItalic);
    settings.setValue(QStringLiteral("TitreSouligne"), general.titleUnderline);
    settings.setValue(QStringLiteral("TitreBarre"), general.titleStrikeOut);
    settings.setValue(QStringLiteral("TitreAlignement"), static_cast<int>(general.titleAlignment));
    settings.setValue(QStringLiteral("TitreCouleur"), general.titleColor.name());
    settings.setValue(QStringLiteral("LegendeVisible"), general.legendVisible);
    settings.setValue(QStringLiteral("LegendeTransparent"), general.legendTransparent);
    settings.setValue(QStringLiteral("LegendeCouleur"), general.legendColor.name());
    savePen(settings, QStringLiteral("LegendeBordure"), general.legendFrame);
    settings.setValue(QStringLiteral("VoletCouleur"), general.backgroundColor.name());
    settings.setValue(QStringLiteral("FondVisible"), general.wallVisible);
    settings.setValue(QStringLiteral("FondCouleur"), general.wallColor.name());
    saveGeneralFrameAndBackground(settings, general);
    saveGeneralBorder(settings, general);
    settings.endGroup();
}

// Takes QSettings by non-const reference because beginGroup and endGroup change its current group.
// The helpers it calls read relative to that group.
TGeneralStyle loadGeneral(QSettings& settings)
{
    const TGeneralStyle fallback;
    TGeneralStyle general;
    settings.beginGroup(QStringLiteral("General"));
    general.titleVisible = readBool(settings, QStringLiteral("TitreVisible"), fallback.titleVisible);
    general.titleBold = readBool(settings, QStringLiteral("TitreGras"), fallback.titleBold);
    general.titleItalic = readBool(settings, QStringLiteral("TitreItalique"), fallback.titleItalic);
    general.titleUnderline = readBool(settings, QStringLiteral("TitreSouligne"), fallback.titleUnderline);
    general.titleStrikeOut = readBool(settings, QStringLiteral("TitreBarre"), fallback.titleStrikeOut);
    // A missing key gives Qt::AlignHCenter. Only a single horizontal flag (left, centre or right)
    // is accepted, so a combined value such as AlignLeft|AlignTop (0x21) passes the range but
    // leaves titleAlignment at its default.
    const int alignment = readInt(settings, QStringLiteral("TitreAlignement"), Qt::AlignHCenter, 0, 0xffff);
    if (alignment == Qt::AlignLeft || alignment == Qt::AlignHCenter || alignment == Qt::AlignRight)
        general.titleAlignment = static_cast<Qt::Alignment>(alignment);
    general.titleColor = readColor(settings, QStringLiteral("TitreCouleur"), fallback.titleColor);
    general.legendVisible = readBool(settings, QStringLiteral("LegendeVisible"), fallback.legendVisible);
    general.legendTransparent =
        readBool(settings, QStringLiteral("LegendeTransparent"), fallback.legendTransparent);
    general.legendColor = readColor(settings, QStringLiteral("LegendeCouleur"), fallback.legendColor);
    general.legendFrame = loadPen(settings, QStringLiteral("LegendeBordure"), fallback.legendFrame);
    general.backgroundColor = readColor(settings, QStringLiteral("VoletCouleur"), fallback.backgroundColor);
    general.wallVisible = readBool(settings, QStringLiteral("FondVisible"), fallback.wallVisible);
    general.wallColor = readColor(settings, QStringLiteral("FondCouleur"), fallback.wallColor);
    // These loaders must run before endGroup, because their keys are relative to the General
    // group.
    loadGeneralFrameAndBackground(settings, general);
    loadGeneralBorder(settings, general);
    settings.endGroup();
    return general;
}

void saveAxisTicks(QSettings& settings, const TAxisStyle& axis)
{
    // Written as text with 17 significant digits so the double reads back unchanged through
    // readDouble's text parsing.
    settings.setValue(QStringLiteral("Increment"), QString::number(axis.increment, 'g', 17));
    settings.setValue(QStringLiteral("Multiligne"), axis.multiline);
    settings.setValue(QStringLiteral("Decimales"), axis.decimals);
    settings.setValue(QStringLiteral("FormatDate"), axis.dateFormat);
    savePen(settings, QStringLiteral("Graduations"), axis.ticks);
    savePen(settings, QStringLiteral("MarquesMineures"), axis.minorTicks);
    savePen(settings, QStringLiteral("GrilleMineure"), axis.minorGrid);
    settings.setValue(QStringLiteral("MineuresLongueur"), axis.minorTickLength);
    settings.setValue(QStringLiteral("MineuresNombre"), axis.minorTickCount);
}

void loadAxisTicks(const QSettings& settings, TAxisStyle& axis)
{
    const TAxisStyle fallback;
    axis.increment = readDouble(settings, QStringLiteral("Increment"), fallback.increment);
    // The negated test is true for negative values and also for NaN, which compares false, so both
    // return to the default. Positive infinity passes.
    if (!(axis.increment >= 0.0))
        axis.increment = fallback.increment;
    axis.multiline = readBool(settings, QStringLiteral("Multiligne"), fallback.multiline);
    // -1 is inside the accepted range for decimals, as it is for the minor tick count below.
    axis.decimals = readInt(settings, QStringLiteral("Decimales"), fallback.decimals, -1, 15);
    // Read unchecked; a missing key gives an empty format.
    axis.dateFormat = settings.value(QStringLiteral("FormatDate")).toString();
    axis.ticks = loadPen(settings, QStringLiteral("Graduations"), fallback.ticks);
    axis.minorTicks = loadPen(settings, QStringLiteral("MarquesMineures"), fallback.minorTicks);
    axis.minorGrid = loadPen(settings, QStringLiteral("GrilleMineure"), fallback.minorGrid);
    axis.minorTickLength =
        readInt(settings, QStringLiteral("MineuresLongueur"), fallback.minorTickLength, 0, 10);
    axis.minorTickCount =
        readInt(settings, QStringLiteral("MineuresNombre"), fallback.minorTickCount, -1, 10);
}

void saveAxisText(QSettings& settings, const TAxisStyle& axis)
{
    settings.setValue(QStringLiteral("TitreAngle"), axis.titleAngle);
    settings.setValue(QStringLiteral("TitreTaille"), axis.titleSize);
    settings.setValue(QStringLiteral("LibelleSurAxe"), axis.labelsOnAxis);
    settings.setValue(QStringLiteral("Arrondi"), axis.roundFirst);
    settings.setValue(QStringLiteral("LibellesTaille"), axis.labelSize);
    settings.setValue(QStringLiteral("LibellesStyle"), static_cast<int>(axis.labelStyle));
    settings.setValue(QStringLiteral("SeparationMin"), axis.labelSeparation);
    savePen(settings, QStringLiteral("Interne"), axis.innerTicks);
}

void loadAxisText(const QSettings& settings, TAxisStyle& axis)
{
    const TAxisStyle fallback;
    // -1 passes this range, but in C++ -1 % 45 is -1, so the step test below sends it to the
    // fallback as well. Only 0, 45, …, 315 are kept, and for example 100 falls back.
    axis.titleAngle = readInt(settings, QStringLiteral("TitreAngle"), fallback.titleAngle, -1, 359);
    // Titles turn by steps of 45 degrees.
    if (axis.titleAngle % 45 != 0)
        axis.titleAngle = fallback.titleAngle;
    axis.titleSize = readInt(settings, QStringLiteral("TitreTaille"), fallback.titleSize, 0, 10);
    axis.labelsOnAxis = readBool(settings, QStringLiteral("LibelleSurAxe"), fallback.labelsOnAxis);
    axis.roundFirst = readBool(settings, QStringLiteral("Arrondi"), fallback.roundFirst);
    axis.labelSize = readInt(settings, QStringLiteral("LibellesTaille"), fallback.labelSize, 0, 10);
    axis.labelStyle = static_cast<TAxisLabelStyle>(
        readInt(settings, QStringLiteral("LibellesStyle"), fallback.labelStyle, 0, AxisLabelStyleCount - 1));
    // Separation must be 10..100; anything outside returns the fallback.
    axis.labelSeparation =
        readInt(settings, QStringLiteral("SeparationMin"), fallback.labelSeparation, 10, 100);
    axis.innerTicks = loadPen(settings, QStringLiteral("Interne"), fallback.innerTicks);
}

void saveAxis(QSettings& settings, const QString& group, const TAxisStyle& axis)
{
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("Visible"), axis.visible);
    settings.setValue(QStringLiteral("Automatique"), axis.automatic);
    // Stored as 17-digit text, like the increment, so the bounds round-trip exactly.
    settings.setValue(QStringLiteral("Min"), QString::number(axis.minimum, 'g', 17));
    settings.setValue(QStringLiteral("Max"), QString::number(axis.maximum, 'g', 17));
    settings.setValue(QStringLiteral("Logarithmique"), axis.logarithmic);
    settings.setValue(QStringLiteral("LibellesVisible"), axis.labelsVisible);
    settings.setValue(QStringLiteral("LibellesAngle"), axis.labelAngle);
    savePen(settings, QStringLiteral("Axe"), axis.axisLine);
    savePen(settings, QStringLiteral("Grille"), axis.grid);
    saveAxisTicks(settings, axis);
    saveAxisText(settings, axis);
    settings.endGroup();
}

TAxisStyle loadAxis(QSettings& settings, const QString& group)
{
    const TAxisStyle fallback;
    TAxisStyle axis;
    settings.beginGroup(group);
    axis.visible = readBool(settings, QStringLiteral("Visible"), fallback.visible);
    axis.automatic = readBool(settings, QStringLiteral("Automatique"), fallback.automatic);
    axis.minimum = readDouble(settings, QStringLiteral("Min"), fallback.minimum);
    axis.maximum = readDouble(settings, QStringLiteral("Max"), fallback.maximum);
    // A reversed range is neither swapped nor discarded; the axis is made automatic instead. For
    // example, Min 10 and Max 5 keep both values with automatic set to true.
    if (axis.minimum > axis.maximum)
        axis.automatic = true;
    axis.logarithmic = readBool(settings, QStringLiteral("Logarithmique"), fallback.logarithmic);
    axis.labelsVisible = readBool(settings, QStringLiteral("LibellesVisible"), fallback.labelsVisible);
    // The range check admits 360, and % 360 folds it to 0. The test below then keeps only 0, 90
    // and 270: 180, and any angle that is not a multiple of 90 such as 45, returns to the
    // fallback.
    axis.labelAngle = readInt(settings, QStringLiteral("LibellesAngle"), fallback.labelAngle, 0, 360) % 360;
    if (axis.labelAngle % 90 != 0 || axis.labelAngle == 180)
        axis.labelAngle = fallback.labelAngle;
    axis.axisLine = loadPen(settings, QStringLiteral("Axe"), fallback.axisLine);
    axis.grid = loadPen(settings, QStringLiteral("Grille"), fallback.grid);
    loadAxisTicks(settings, axis);
    loadAxisText(settings, axis);
    settings.endGroup();
    return axis;
}

// Colours per point, bar fills, point markers and value marks of a series.

void saveMarks(QSettings& settings, const TMarkStyle& marks)
{
    // Visibility is optional and written only when set; loadMarks leaves it unset when the key is
    // absent, so "not chosen" survives a round trip.
    if (marks.visible)
        settings.setValue(QStringLiteral("MarqueVisible"), *marks.visible);
    // MarqueStyle is always written with the marks, and loadSeriesLook uses its presence to decide
    // whether marks were saved.
    settings.setValue(QStringLiteral("MarqueStyle"), static_cast<int>(marks.kind));
    settings.setValue(QStringLiteral("MarqueFond"), marks.background.name());
    settings.setValue(QStringLiteral("MarqueTransparent"), marks.transparent);
    savePen(settings, QStringLiteral("MarqueBordure"), marks.frame);
    settings.setValue(QStringLiteral("MarqueFormatValeurs"), marks.valueFormat);
    settings.setValue(QStringLiteral("MarqueFormatPourcentage"), marks.percentFormat);
}

// Reads from the series group, where the mark keys sit beside the series keys under the Marque
// prefix.
TMarkStyle loadMarks(const QSettings& settings)
{
    const TMarkStyle fallback;
    TMarkStyle marks;
    if (settings.contains(QStringLiteral("MarqueVisible")))
        marks.visible = settings.value(QStringLiteral("MarqueVisible")).toBool();
    marks.kind = static_cast<TSeriesMarks>(
        readInt(settings, QStringLiteral("MarqueStyle"), fallback.kind, 0, SeriesMarksCount - 1));
    marks.background = readColor(settings, QStringLiteral("MarqueFond"), fallback.background);
    marks.transparent = readBool(settings, QStringLiteral("MarqueTransparent"), fallback.transparent);
    marks.frame = loadPen(settings, QStringLiteral("MarqueBordure"), fallback.frame);
    // The fallback is passed as QSettings::value's default, so it applies only to a missing key; a
    // stored empty format stays empty.
    marks.valueFormat =
        settings.value(QStringLiteral("MarqueFormatValeurs"), fallback.valueFormat).toString();
    marks.percentFormat =
        settings.value(QStringLiteral("MarqueFormatPourcentage"), fallback.percentFormat).toString();
    return marks;
}

// Writes nothing when unset, so loadSeriesMultiBar can tell "not chosen" from any stored choice.
void saveSeriesMultiBar(QSettings& settings, const TSeriesStyle& series)
{
    if (series.multiBar)
        settings.setValue(QStringLiteral("MultiBar"), static_cast<int>(*series.multiBar));
}

void loadSeriesMultiBar(const QSettings& settings, TSeriesStyle& series)
{
    // -1 lies outside 0..MultiBarCount-1, so readInt returns it for a missing or invalid key, and
    // multiBar then stays unset.
    const int unset = -1;
    if (const int multiBar = readInt(settings, QStringLiteral("MultiBar"), unset, 0, MultiBarCount - 1);
        multiBar != unset)
        series.multiBar = static_cast<TMultiBar>(multiBar);
}

void saveSeriesLook(QSettings& settings, const TSeriesStyle& series)
{
    // Fields written unconditionally here always get a key; only the point fill and the marks are
    // optional.
    settings.setValue(QStringLiteral("CouleursDifferentes"), series.colorEach);
    settings.setValue(QStringLiteral("Transparence"), series.transparency);
    settings.setValue(QStringLiteral("Motif"), static_cast<int>(series.barPattern));
    settings.setValue(QStringLiteral("DirectionGradient"), static_cast<int>(series.gradientDirection));
    if (series.pointFill)
        settings.setValue(QStringLiteral("PointFond"), series.pointFill->name());
    savePen(settings, QStringLiteral("PointBordure"), series.pointBorder);
    if (series.marks)
        saveMarks(settings, *series.marks);
}

void loadSeriesLook(const QSettings& settings, TSeriesStyle& series)
{
    const TSeriesStyle fallback;
    series.colorEach = readBool(settings, QStringLiteral("CouleursDifferentes"), fallback.colorEach);
    series.transparency = readInt(settings, QStringLiteral("Transparence"), fallback.transparency, 0, 100);
    // The pattern must lie between Qt::SolidPattern and Qt::LinearGradientPattern, which excludes
    // Qt::NoBrush and the radial, conical and texture patterns.
    series.barPattern = static_cast<Qt::BrushStyle>(readInt(
        settings, QStringLiteral("Motif"), fallback.barPattern, Qt::SolidPattern, Qt::LinearGradientPattern));
    series.gradientDirection =
        static_cast<TGradientDirection>(readInt(settings, QStringLiteral("DirectionGradient"),
                                                fallback.gradientDirection, 0, GradientDirectionCount - 1));
    // The point-fill and point-border fallbacks both use series.color, so loadSeries must read the
    // colour before calling this. A fill key that exists but does not parse becomes the series
    // colour, while a missing key leaves pointFill unset.
    if (settings.contains(QStringLiteral("PointFond")))
        series.pointFill = readColor(settings, QStringLiteral("PointFond"), series.color);
    // Markers of settings written before their outline could be chosen are outlined in the
    // series' colour.
    series.pointBorder =
        loadPen(settings, QStringLiteral("PointBordure"), TPenStyle{true, series.color, 1, Qt::SolidLine});
    // saveMarks always writes MarqueStyle, so its absence means the series was saved without
    // marks, and marks then stay unset.
    if (settings.contains(QStringLiteral("MarqueStyle")))
        series.marks = loadMarks(settings);
}

// Date flags are keys such as "Axes_DateHeure/Axe_Gauche" beneath the chart group. Load's series
// loop skips this child group because it does not start with "Serie_".
const QString DateAxesGroup = QStringLiteral("Axes_DateHeure");

// Only flags that are set are written, and false is written as well, so "false" and "unset" stay
// distinct after loading.
void saveDateAxes(QSettings& settings, const std::array<std::optional<bool>, ChartAxisCount>& dateAxes)
{
    for (int axis = 0; axis < ChartAxisCount; ++axis) {
        if (const std::optional<bool>& dates = dateAxes[static_cast<std::size_t>(axis)])
            settings.setValue(DateAxesGroup + u'/' + AxisGroups[axis], *dates);
    }
}

void loadDateAxes(const QSettings& settings, std::array<std::optional<bool>, ChartAxisCount>& dateAxes)
{
    for (int axis = 0; axis < ChartAxisCount; ++axis) {
        if (const QString key = DateAxesGroup + u'/' + AxisGroups[axis]; settings.contains(key))
            dateAxes[static_cast<std::size_t>(axis)] = settings.value(key).toBool();
    }
}

// For example, number 3 gives "Serie_3"; Load strips the six-character prefix to get the number
// back.
QString seriesGroup(int number)
{
    return QStringLiteral("Serie_%1").arg(number);
}

// Keys come from the map's series number, so stored numbers need not be contiguous.
void saveSeries(QSettings& settings, int number, const TSeriesStyle& series)
{
    settings.beginGroup(seriesGroup(number));
    settings.setValue(QStringLiteral("Couleur"), series.color.name());
    savePen(settings, QStringLiteral("Ligne"), series.line);
    settings.setValue(QStringLiteral("PointVisible"), series.pointsVisible);
    settings.setValue(QStringLiteral("PointTaille"), series.pointSize);
    settings.setValue(QStringLiteral("PointStyle"), static_cast<int>(series.pointShape));
    saveSeriesLook(settings, series);
    saveSeriesMultiBar(settings, series);
    settings.endGroup();
}

std::optional<TSeriesStyle> loadSeries(QSettings& settings, const QString& group)
{
    const TSeriesStyle fallback;
    TSeriesStyle series;
    settings.beginGroup(group);
    // The colour has an invalid fallback on purpose: a group without a parsable Couleur makes this
    // function return nullopt.
    series.color = readColor(settings, QStringLiteral("Couleur"), QColor());
    series.line = loadPen(settings, QStringLiteral("Ligne"), fallback.line);
    series.pointsVisible = readBool(settings, QStringLiteral("PointVisible"), fallback.pointsVisible);
    series.pointSize = readInt(settings, QStringLiteral("PointTaille"), fallback.pointSize, 1, 50);
    series.pointShape = static_cast<TPointShape>(
        readInt(settings, QStringLiteral("PointStyle"), fallback.pointShape, 0, PointShapeCount - 1));
    loadSeriesLook(settings, series);
    loadSeriesMultiBar(settings, series);
    settings.endGroup();
    // A series without a readable colour was not written by this program.
    return series.color.isValid() ? std::optional(series) : std::nullopt;
}

} // namespace

QStringList GradientDirectionNames()
{
    return {QStringLiteral("Haut -> bas"),           QStringLiteral("Bas -> haut"),
            QStringLiteral("Gauche -> droite"),      QStringLiteral("Droite -> gauche"),
            QStringLiteral("Diagonale descendante"), QStringLiteral("Diagonale montante"),
            QStringLiteral("Depuis le centre")};
}

QStringList AxisLabelStyleNames()
{
    return {QStringLiteral("Auto"), QStringLiteral("Valeur"), QStringLiteral("Texte")};
}

QStringList MultiBarNames()
{
    return {QStringLiteral("Aucun"), QStringLiteral("Côte à côte"), QStringLiteral("Empilé")};
}

// Empty means nothing is stored beyond defaults: no axis style, no date flag, no general style, no
// series, and axes shown. A chart whose only change is hiding the axes is therefore not empty.
bool TChartSettings::isEmpty() const
{
    for (const auto& axis : axes) {
        if (axis)
            return false;
    }
    for (const auto& dates : dateAxes) {
        if (dates)
            return false;
    }
    return !general && series.empty() && axesVisible;
}

void TChartSettings::Save(QSettings& settings, const QString& group) const
{
    // Removing the group first drops keys of parts no longer set, such as a deleted series or an
    // axis reset to unset; otherwise Load would bring them back.
    settings.remove(group);
    settings.beginGroup(group);
    // Written even when it holds the default, so it is the one key every saved chart has.
    settings.setValue(QStringLiteral("AfficherAxes"), axesVisible);
    if (general)
        saveGeneral(settings, *general);
    for (int axis = 0; axis < ChartAxisCount; ++axis) {
        if (axes[static_cast<std::size_t>(axis)])
            saveAxis(settings, AxisGroups[axis], *axes[static_cast<std::size_t>(axis)]);
    }
    for (const auto& [number, style] : series)
        saveSeries(settings, number, style);
    saveDateAxes(settings, dateAxes);
    settings.endGroup();
}

TChartSettings TChartSettings::Load(QSettings& settings, const QString& group)
{
    TChartSettings chart;
    settings.beginGroup(group);
    // Child groups are listed once at the chart level and decide which optional parts exist; a
    // part missing from this list is left unset.
    const QStringList groups = settings.childGroups();
    // A missing key keeps the default of a fresh TChartSettings.
    chart.axesVisible = readBool(settings, QStringLiteral("AfficherAxes"), chart.axesVisible);
    if (groups.contains(QStringLiteral("General")))
        chart.general = loadGeneral(settings);
    for (int axis = 0; axis < ChartAxisCount; ++axis) {
        if (groups.contains(AxisGroups[axis]))
            chart.axes[static_cast<std::size_t>(axis)] = loadAxis(settings, AxisGroups[axis]);
    }
    for (const QString& name : groups) {
        if (!name.startsWith(QStringLiteral("Serie_")))
            continue;
        bool ok = false;
        // Parses the text after "Serie_": "Serie_12" gives 12, while "Serie_", "Serie_x" and
        // "Serie_-1" are skipped. Since toInt accepts leading zeros, "Serie_03" and "Serie_3" both
        // give 3, and the group read later overwrites the other.
        const int number = name.mid(6).toInt(&ok);
        if (!ok || number < 0)
            continue;
        // A group rejected by loadSeries adds no entry, so its number is absent from chart.series.
        if (const std::optional<TSeriesStyle> style = loadSeries(settings, name))
            chart.series[number] = *style;
    }
    // Date flags are looked up as individual keys, not through the child-group list, and only
    // flags whose key exists are set.
    loadDateAxes(settings, chart.dateAxes);
    settings.endGroup();
    return chart;
}
