/*
 * Edits one axis of the frame's chart at a time. The constructor builds a radio button per axis
 * and four pages of controls. load reads the axis's style from the chart into m_loaded and the
 * controls. apply rebuilds a style from the controls through shownStyle, which checks the range
 * and the tick step, and passes it to the frame only when it differs from m_loaded, then loads
 * again. shownStyle starts from m_loaded, so style fields no control edits keep the values read by
 * load.
 */
#include "ui/chart/chart_axes_tab.h"

#include "core/float_text.h"
#include "ui/chart/chart_style.h"
#include "ui/chart/chart_ticker.h"
#include "ui/chart/chart_value_text.h"
#include "ui/chart/frame_plot.h"
#include "ui/chart/pen_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>

namespace {

// Indexed by axis number: the same index is the button's id in the button group and its slot in
// m_axisButtons.
const char* const AxisButtonNames[ChartAxisCount] = {"rbGauche", "rbDroit", "rbHaut", "rbBas"};
const char* const AxisCaptions[ChartAxisCount] = {"Gauche", "Droit", "Haut", "Bas"};

// Sets the object name and returns the widget, so a control can be created and named inside the
// constructor's initialiser list.
template <class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The angle of a title along its axis [degrees counter-clockwise from horizontal].
int titleAngleAlong(TChartAxis which)
{
    // For example, a left title reads upward at 90, a right title at 270, and top and bottom
    // titles at 0. readText stores this angle as -1.
    return which == caLeft ? 90 : which == caRight ? 270 : 0;
}

// The angles labels can be turned by [degrees counter-clockwise]: QCustomPlot draws no label
// upside down.
constexpr int LabelAngles[] = {0, 90, 270};

// A spin box of text sizes [points] from 0, shown "Auto" (the chart's own size), to 10.
QSpinBox* textSizeBox(const char* name, QWidget* parent)
{
    // The value 0 is shown as "Auto".
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(0, 10);
    box->setSpecialValueText(QStringLiteral("Auto"));
    return box;
}

// The row of a text's angle and size.
QHBoxLayout* angleAndSize(QWidget* angle, QSpinBox* size)
{
    // The row is not parented here; the form row it is added to takes it.
    auto* row = new QHBoxLayout;
    row->addWidget(angle);
    row->addWidget(new QLabel(QStringLiteral("Taille :")));
    row->addWidget(size);
    row->addStretch(1);
    return row;
}

// A spin box from -1, shown "Auto", to `highest`.
QSpinBox* autoSpinBox(int highest, const char* name, QWidget* parent)
{
    // The value -1 is shown as "Auto". It is used for decimals (up to 15) and for the minor tick
    // count (up to 10).
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(-1, highest);
    box->setSpecialValueText(QStringLiteral("Auto"));
    return box;
}

} // namespace

TChartAxesTab::TChartAxesTab(TFramePlot& frame, QWidget* parent)
    : QWidget(parent), m_frame(frame),
      m_axesShown(named(new QCheckBox(QStringLiteral("Afficher les axes"), this), "cbAfficherAxes")),
      m_title(named(new QLineEdit(this), "edTitre")),
      m_visible(named(new QCheckBox(QStringLiteral("Visible"), this), "cbVisible")),
      m_automatic(named(new QCheckBox(QStringLiteral("Automatique"), this), "cbAutomatique")),
      m_minimum(named(new QLineEdit(this), "edMin")), m_maximum(named(new QLineEdit(this), "edMax")),
      m_logarithmic(named(new QCheckBox(QStringLiteral("Logarithmique"), this), "cbLogarithmique")),
      m_titleAngle(named(new QSpinBox(this), "seTitreAngle")),
      m_titleSize(textSizeBox("seTitreTaille", this)), m_increment(named(new QLineEdit(this), "edIncrement")),
      m_incrementUnit(new QLabel(this)),
      m_labelsVisible(named(new QCheckBox(QStringLiteral("Visible"), this), "cbLibellesVisible")),
      m_labelAngle(named(new QComboBox(this), "cbLibellesAngle")),
      m_labelsOnAxis(named(new QCheckBox(QStringLiteral("Libellé sur l'axe"), this), "cbLibelleSurAxe")),
      m_multiline(named(new QCheckBox(QStringLiteral("Multiligne"), this), "cbMultiligne")),
      m_roundFirst(named(new QCheckBox(QStringLiteral("Arrondi"), this), "cbArrondi")),
      m_labelSize(textSizeBox("seLibellesTaille", this)),
      m_labelStyle(named(new QComboBox(this), "cbLibellesStyle")),
      m_separation(named(new QSpinBox(this), "seSeparation")),
      m_decimals(autoSpinBox(15, "seDecimales", this)), m_dateFormat(named(new QLineEdit(this), "edFormat")),
      m_axisLine(named(new TFrameBordure(QStringLiteral("Dessin Axe "), this), "fraDessinAxe")),
      m_grid(named(new TFrameBordure(QStringLiteral("Dessin Grille "), this), "fraDessinGrille")),
      m_ticks(named(new TFrameBordure(QStringLiteral("Graduations "), this), "fraGraduations")),
      m_innerTicks(named(new TFrameBordure(QStringLiteral("Interne "), this), "fraInterne")),
      m_minorTicks(named(new TFrameBordure(QStringLiteral("Marques mineures "), this), "fraMarquesMineures")),
      m_minorGrid(named(new TFrameBordure(QStringLiteral("Grille mineure "), this), "fraGrilleMineure")),
      m_minorLength(named(new QSpinBox(this), "seMineuresLongueur")),
      m_minorCount(autoSpinBox(10, "seMineuresNombre", this))
{
    // Each button's id in the group is its axis number, so idToggled reports the axis directly.
    auto* axes = new QGroupBox(QStringLiteral("Axes : "), this);
    auto* axesLayout = new QVBoxLayout(axes);
    auto* group = new QButtonGroup(this);
    for (int axis = 0; axis < ChartAxisCount; ++axis) {
        m_axisButtons[axis] =
            named(new QRadioButton(QString::fromLatin1(AxisCaptions[axis]), axes), AxisButtonNames[axis]);
        group->addButton(m_axisButtons[axis], axis);
        axesLayout->addWidget(m_axisButtons[axis]);
    }
    axesLayout->addStretch(1);
    // This matches m_axis's initial caLeft. The toggled handler is connected only further down, so
    // this check does not load anything.
    m_axisButtons[caLeft]->setChecked(true);

    auto* pages = new QTabWidget(this);
    auto* scale = new QWidget(pages);
    auto* scaleForm = new QFormLayout(scale);
    scaleForm->addRow(QStringLiteral("Titre :"), m_title);
    scaleForm->addRow(m_visible);
    // The range 0 to 360 in steps of 45; readText takes the value modulo 360, so 360 is stored as
    // 0.
    m_titleAngle->setRange(0, 360);
    m_titleAngle->setSingleStep(45);
    scaleForm->addRow(QStringLiteral("Angle :"), angleAndSize(m_titleAngle, m_titleSize));
    scaleForm->addRow(m_automatic);
    scaleForm->addRow(QStringLiteral("Minimum :"), m_minimum);
    scaleForm->addRow(QStringLiteral("Maximum :"), m_maximum);
    // An empty field means an automatic step: shownIncrement returns 0 for it.
    m_increment->setPlaceholderText(QStringLiteral("Automatique"));
    auto* increment = new QHBoxLayout;
    increment->addWidget(m_increment, 1);
    increment->addWidget(m_incrementUnit);
    scaleForm->addRow(QStringLiteral("Incrément :"), increment);
    scaleForm->addRow(m_logarithmic);
    pages->addTab(scale, QStringLiteral("Titre, Echelle"));

    auto* labels = new QWidget(pages);
    auto* labelsForm = new QFormLayout(labels);
    for (const int angle : LabelAngles)
        m_labelAngle->addItem(QString::number(angle), angle);
    // The combo index is the style's value: loadText sets the index from it and readText casts the
    // index back.
    m_labelStyle->addItems(AxisLabelStyleNames());
    m_labelStyle->setToolTip(QStringLiteral("Sur l'axe du bas : valeurs ou libellés des points"));
    // A percentage from 10 to 100, in steps of 10.
    m_separation->setRange(10, 100);
    m_separation->setSingleStep(10);
    auto* labelChecks = new QGridLayout;
    labelChecks->addWidget(m_labelsVisible, 0, 0);
    labelChecks->addWidget(m_labelsOnAxis, 0, 1);
    labelChecks->addWidget(m_multiline, 1, 0);
    labelChecks->addWidget(m_roundFirst, 1, 1);
    labelsForm->addRow(labelChecks);
    labelsForm->addRow(QStringLiteral("Angle :"), angleAndSize(m_labelAngle, m_labelSize));
    labelsForm->addRow(QStringLiteral("Style :"), m_labelStyle);
    labelsForm->addRow(QStringLiteral("Décimales :"), m_decimals);
    m_dateFormat->setPlaceholderText(QStringLiteral("Automatique (ex. dd/MM/yyyy HH:mm)"));
    labelsForm->addRow(QStringLiteral("Format :"), m_dateFormat);
    labelsForm->addRow(QStringLiteral("% séparation min :"), m_separation);
    pages->addTab(labels, QStringLiteral("Libellés"));

    auto* lines = new QWidget(pages);
    auto* linesLayout = new QGridLayout(lines);
    linesLayout->addWidget(m_axisLine, 0, 0);
    linesLayout->addWidget(m_grid, 0, 1);
    linesLayout->addWidget(m_ticks, 1, 0);
    linesLayout->addWidget(m_innerTicks, 1, 1);
    pages->addTab(lines, QStringLiteral("Graduations"));

    auto* minor = new QWidget(pages);
    auto* minorLayout = new QGridLayout(minor);
    auto* minorForm = new QFormLayout;
    m_minorLength->setRange(0, 10);
    minorForm->addRow(QStringLiteral("Longueur :"), m_minorLength);
    minorForm->addRow(QStringLiteral("Nombre :"), m_minorCount);
    minorLayout->addWidget(m_minorTicks, 0, 0);
    minorLayout->addWidget(m_minorGrid, 0, 1);
    minorLayout->addLayout(minorForm, 1, 0, 1, 2);
    pages->addTab(minor, QStringLiteral("Mineures"));

    auto* column = new QVBoxLayout;
    column->addWidget(m_axesShown);
    column->addWidget(axes, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column);
    layout->addWidget(pages, 1);

    // Toggled rather than clicked, so that the keyboard and assistive tools switch axes too.
    connect(group, &QButtonGroup::idToggled, this, [this](int axis, bool checked) {
        // Skips the signal from the button being unchecked. It also skips the re-check that
        // setCurrentAxis makes for the axis it has already set, which would otherwise load twice.
        if (checked && axis != m_axis)
            setCurrentAxis(static_cast<TChartAxis>(axis));
    });
    // The manual range can be edited only when the range is not automatic.
    connect(m_automatic, &QCheckBox::toggled, this, [this](bool automatic) {
        m_minimum->setEnabled(!automatic);
        m_maximum->setEnabled(!automatic);
    });
}

void TChartAxesTab::setCurrentAxis(TChartAxis which)
{
    // m_axis is set before the button is checked, so the toggled handler sees the current axis and
    // does not reload.
    m_axis = which;
    m_axisButtons[which]->setChecked(true);
    // Every control is overwritten, so edits not applied to the previous axis are lost.
    load();
}

void TChartAxesTab::load()
{
    const QCPAxis& axis = *chartAxis(*m_frame.TheGraph(), m_axis);
    // The style is read from the chart's axis. Whether the range is automatic comes from the frame
    // instead.
    m_loaded = readAxisStyle(axis);
    m_loaded.automatic = m_frame.AxisAutomatic(m_axis);
    const auto& known = m_frame.ChartSettings().axes[m_axis];
    // When the settings hold nothing for this axis, the label style stays as read from the chart
    // and the axis counts as visible.
    if (known)
        m_loaded.labelStyle = known->labelStyle;
    // The choice made for the axis, not whether it is drawn now: the chart hides by itself an
    // axis that carries no series, and all axes when they are hidden together.
    m_loaded.visible = !known || known->visible;
    // Kept so that apply can tell whether the title was edited.
    m_loadedTitle = axis.label();
    m_title->setText(m_loadedTitle);
    m_visible->setChecked(m_loaded.visible);
    m_automatic->setChecked(m_loaded.automatic);
    m_minimum->setEnabled(!m_loaded.automatic);
    m_maximum->setEnabled(!m_loaded.automatic);
    m_minimum->setText(chartValueText(axis, m_loaded.minimum));
    m_maximum->setText(chartValueText(axis, m_loaded.maximum));
    m_logarithmic->setChecked(m_loaded.logarithmic);
    m_labelsVisible->setChecked(m_loaded.labelsVisible);
    m_axisLine->setPen(m_loaded.axisLine);
    m_grid->setPen(m_loaded.grid);
    // On a date axis the step is in days, decimals are disabled and a date format can be typed. On
    // other axes it is the reverse.
    const bool dates = isDateAxis(axis);
    // A step of 0 or less means automatic and is shown empty. Other steps are shown with up to 15
    // significant digits in the default locale.
    m_increment->setText(m_loaded.increment > 0.0 ? QLocale().toString(m_loaded.increment, 'g', 15)
                                                  : QString());
    m_incrementUnit->setText(dates ? QStringLiteral("jours") : QString());
    m_multiline->setChecked(m_loaded.multiline);
    m_decimals->setValue(m_loaded.decimals);
    m_decimals->setEnabled(!dates);
    m_dateFormat->setText(m_loaded.dateFormat);
    m_dateFormat->setEnabled(dates);
    m_ticks->setPen(m_loaded.ticks);
    m_minorTicks->setPen(m_loaded.minorTicks);
    m_minorGrid->setPen(m_loaded.minorGrid);
    m_minorLength->setValue(m_loaded.minorTickLength);
    m_minorCount->setValue(m_loaded.minorTickCount);
    loadText();
}

void TChartAxesTab::loadText()
{
    m_axesShown->setChecked(m_frame.ChartSettings().axesVisible);
    // -1 (a title along the axis) is shown as that axis's angle, for example 90 for the left axis.
    m_titleAngle->setValue(m_loaded.titleAngle >= 0 ? m_loaded.titleAngle : titleAngleAlong(m_axis));
    m_titleSize->setValue(m_loaded.titleSize);
    // findData gives -1 for an angle not in the list, for example 45. std::max then selects the
    // first item, 0.
    m_labelAngle->setCurrentIndex(std::max(0, m_labelAngle->findData(m_loaded.labelAngle)));
    m_labelsOnAxis->setChecked(m_loaded.labelsOnAxis);
    m_roundFirst->setChecked(m_loaded.roundFirst);
    m_labelSize->setValue(m_loaded.labelSize);
    m_labelStyle->setCurrentIndex(m_loaded.labelStyle);
    // The points' labels are shown along the bottom axis only.
    m_labelStyle->setEnabled(m_axis == caBottom);
    m_separation->setValue(m_loaded.labelSeparation);
    m_innerTicks->setPen(m_loaded.innerTicks);
}

void TChartAxesTab::readText(TAxisStyle& style) const
{
    // The spin box stops at 360, which the modulo turns into 0.
    const int titleAngle = m_titleAngle->value() % 360;
    // An angle equal to the angle along the axis is stored as -1. For example, 90 on the left axis
    // is stored as -1, while 0 on the left axis stays 0.
    style.titleAngle = titleAngle == titleAngleAlong(m_axis) ? -1 : titleAngle;
    style.titleSize = m_titleSize->value();
    style.labelAngle = m_labelAngle->currentData().toInt();
    style.labelsOnAxis = m_labelsOnAxis->isChecked();
    style.roundFirst = m_roundFirst->isChecked();
    style.labelSize = m_labelSize->value();
    style.labelStyle = static_cast<TAxisLabelStyle>(m_labelStyle->currentIndex());
    style.labelSeparation = m_separation->value();
    style.innerTicks = m_innerTicks->pen();
}

void TChartAxesTab::refuse(const QString& message)
{
    // Only shows the warning; the caller returns an empty result so that nothing is applied.
    QMessageBox::warning(this, QStringLiteral("Editeur Axes"), message);
}

std::optional<double> TChartAxesTab::shownIncrement(const QCPRange& range)
{
    const QString text = m_increment->text().trimmed();
    // An empty field is an automatic step, returned as 0 rather than refused.
    if (text.isEmpty())
        return 0.0;
    const std::optional<double> step = parseNumberAnySep(text);
    // Zero, negative, infinite and NaN steps are refused, as is text that cannot be read as a
    // number.
    if (!step || !std::isfinite(*step) || *step <= 0.0) {
        refuse(QStringLiteral("L'incrément doit être un nombre positif (laissez-le vide pour un incrément "
                              "automatique)."));
        return std::nullopt;
    }
    // The number of ticks is the span divided by the step. For example, a range of 0 to 1000 with
    // a step of 0.001 gives 1,000,000 ticks, which is refused whenever it exceeds MaxFixedTicks.
    if (range.size() / *step > MaxFixedTicks) {
        refuse(QStringLiteral("L'incrément %1 donnerait plus de %2 graduations sur l'axe : choisissez un "
                              "incrément plus grand.")
                   .arg(QLocale().toString(*step, 'g', 15), QLocale().toString(MaxFixedTicks, 'f', 0)));
        return std::nullopt;
    }
    return step;
}

std::optional<TAxisStyle> TChartAxesTab::shownStyle()
{
    const QCPAxis& axis = *chartAxis(*m_frame.TheGraph(), m_axis);
    // Fields that no control edits keep their loaded values.
    TAxisStyle style = m_loaded;
    style.visible = m_visible->isChecked();
    style.automatic = m_automatic->isChecked();
    // With an automatic range, minimum and maximum keep their loaded values and are not checked.
    if (!style.automatic) {
        const std::optional<double> minimum = readChartValue(axis, m_minimum->text());
        const std::optional<double> maximum = readChartValue(axis, m_maximum->text());
        // Refused if either bound cannot be read, or if the minimum is not below the maximum. For
        // example, 10 and 5 are refused, and so are 5 and 5.
        if (!minimum || !maximum || *minimum >= *maximum) {
            refuse(QStringLiteral("Le minimum et le maximum de l'axe doivent être des valeurs, "
                                  "le minimum inférieur au maximum."));
            return std::nullopt;
        }
        style.minimum = *minimum;
        style.maximum = *maximum;
    }
    style.logarithmic = m_logarithmic->isChecked();
    style.labelsVisible = m_labelsVisible->isChecked();
    // The range is checked before the step, so the tick count uses the typed range when the range
    // is manual and the axis's current range otherwise.
    const std::optional<double> increment =
        shownIncrement(style.automatic ? axis.range() : QCPRange(style.minimum, style.maximum));
    if (!increment)
        return std::nullopt;
    style.increment = *increment;
    style.axisLine = m_axisLine->pen();
    style.grid = m_grid->pen();
    style.multiline = m_multiline->isChecked();
    style.decimals = m_decimals->value();
    style.dateFormat = m_dateFormat->text().trimmed();
    style.ticks = m_ticks->pen();
    style.minorTicks = m_minorTicks->pen();
    style.minorGrid = m_minorGrid->pen();
    style.minorTickLength = m_minorLength->value();
    style.minorTickCount = m_minorCount->value();
    readText(style);
    return style;
}

bool TChartAxesTab::apply()
{
    const std::optional<TAxisStyle> style = shownStyle();
    if (!style)
        return false;
    // Showing all axes is a chart setting, applied only when it changed.
    if (m_axesShown->isChecked() != m_frame.ChartSettings().axesVisible)
        m_frame.SetAxesVisible(m_axesShown->isChecked());
    // The whole style is compared with what was loaded, so applying an unchanged page leaves the
    // axis untouched.
    const bool restyled = *style != m_loaded;
    if (restyled)
        m_frame.ApplyAxisStyle(m_axis, *style);
    // A title typed here stays with this chart while the page shows the title it replaced; an
    // emptied one gives the page its title back.
    const bool retitled = m_title->text() != m_loadedTitle;
    if (retitled)
        m_frame.SetTypedAxisTitle(m_axis, m_title->text());
    // Loading again makes m_loaded and m_loadedTitle match the chart, so the next apply compares
    // against what was just applied.
    if (restyled || retitled)
        load();
    // True even when nothing changed; false only comes from a refused range or step.
    return true;
}
