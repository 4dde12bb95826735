/*
 * Edits the look of one of the chart's four axes at a time. A radio button picks the axis; load()
 * reads that axis from the chart into m_loaded and fills the widgets; apply() rebuilds a style
 * from the widgets on top of m_loaded and hands it to the frame only when it differs. The title is
 * handled apart: m_loadedTitle holds the label the box started with, and the style carries a new
 * title only when the box text was changed. The minimum and maximum fields can be edited only
 * while automatic scaling is off.
 */
#include "ui/chart_axes_tab.h"

#include "ui/chart_style.h"
#include "ui/chart_value_text.h"
#include "ui/frame_plot.h"
#include "ui/pen_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Both tables are indexed by axis value, and that value is also the button id that idClicked casts
// back to TChartAxis, so their order has to follow the TChartAxis order.
const char* const AxisButtonNames[ChartAxisCount] = {"rbGauche", "rbDroit", "rbHaut", "rbBas"};
const char* const AxisCaptions[ChartAxisCount] = {"Gauche", "Droit", "Haut", "Bas"};

// Sets the object name and returns the same pointer, so a widget can be created and named inside a
// member initializer.
template <class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TChartAxesTab::TChartAxesTab(TFramePlot& frame, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_title(named(new QLineEdit(this), "edTitre")),
      m_visible(named(new QCheckBox(QStringLiteral("Visible"), this), "cbVisible")),
      m_automatic(named(new QCheckBox(QStringLiteral("Automatique"), this), "cbAutomatique")),
      m_minimum(named(new QLineEdit(this), "edMin")), m_maximum(named(new QLineEdit(this), "edMax")),
      m_logarithmic(named(new QCheckBox(QStringLiteral("Logarithmique"), this), "cbLogarithmique")),
      m_labelsVisible(named(new QCheckBox(QStringLiteral("Visible"), this), "cbLibellesVisible")),
      m_labelAngle(named(new QSpinBox(this), "seLibellesAngle")),
      m_axisLine(named(new TFrameBordure(QStringLiteral("Dessin Axe "), this), "fraDessinAxe")),
      m_grid(named(new TFrameBordure(QStringLiteral("Dessin Grille "), this), "fraDessinGrille"))
{
    auto* axes = new QGroupBox(QStringLiteral("Axes : "), this);
    auto* axesLayout = new QVBoxLayout(axes);
    auto* group = new QButtonGroup(this);
    // Each button's id in the group is its axis index, which is how a click tells setCurrentAxis
    // which axis to show.
    for (int axis = 0; axis < ChartAxisCount; ++axis) {
        m_axisButtons[axis] =
            named(new QRadioButton(QString::fromLatin1(AxisCaptions[axis]), axes), AxisButtonNames[axis]);
        group->addButton(m_axisButtons[axis], axis);
        axesLayout->addWidget(m_axisButtons[axis]);
    }
    axesLayout->addStretch(1);
    // Only the button is checked here; nothing is read from the chart until load() or
    // setCurrentAxis() runs.
    m_axisButtons[caLeft]->setChecked(true);

    auto* pages = new QTabWidget(this);
    auto* scale = new QWidget(pages);
    auto* scaleForm = new QFormLayout(scale);
    scaleForm->addRow(QStringLiteral("Titre :"), m_title);
    scaleForm->addRow(m_visible);
    scaleForm->addRow(m_automatic);
    scaleForm->addRow(QStringLiteral("Minimum :"), m_minimum);
    scaleForm->addRow(QStringLiteral("Maximum :"), m_maximum);
    scaleForm->addRow(m_logarithmic);
    pages->addTab(scale, QStringLiteral("Titre, Echelle"));

    auto* labels = new QWidget(pages);
    auto* labelsForm = new QFormLayout(labels);
    // Angles run from 0 to 360 in steps of 90; applyAxisStyle turns those above 180 into negative
    // angles and clamps the result to ±90.
    m_labelAngle->setRange(0, 360);
    m_labelAngle->setSingleStep(90);
    labelsForm->addRow(m_labelsVisible);
    labelsForm->addRow(QStringLiteral("Angle :"), m_labelAngle);
    pages->addTab(labels, QStringLiteral("Libellés"));

    auto* lines = new QWidget(pages);
    auto* linesLayout = new QHBoxLayout(lines);
    linesLayout->addWidget(m_axisLine);
    linesLayout->addWidget(m_grid);
    pages->addTab(lines, QStringLiteral("Graduations"));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(axes);
    layout->addWidget(pages, 1);

    connect(group, &QButtonGroup::idClicked, this,
            [this](int axis) { setCurrentAxis(static_cast<TChartAxis>(axis)); });
    // load() sets the same enabled state itself, because setChecked with an unchanged value emits
    // no toggled signal.
    connect(m_automatic, &QCheckBox::toggled, this, [this](bool automatic) {
        m_minimum->setEnabled(!automatic);
        m_maximum->setEnabled(!automatic);
    });
}

// Switching axes discards unapplied edits to the previous axis: load() overwrites every widget
// without calling apply().
void TChartAxesTab::setCurrentAxis(TChartAxis which)
{
    m_axis = which;
    m_axisButtons[which]->setChecked(true);
    load();
}

void TChartAxesTab::load()
{
    // The style starts from the live axis; the automatic flag comes from the frame, and the title
    // comes from the stored settings when they hold an entry for this axis. The text box, however,
    // shows the axis's actual label.
    const QCPAxis& axis = *chartAxis(*m_frame.TheGraph(), m_axis);
    m_loaded = readAxisStyle(axis);
    m_loaded.automatic = m_frame.AxisAutomatic(m_axis);
    if (const auto& known = m_frame.ChartSettings().axes[m_axis])
        m_loaded.title = known->title;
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
    m_labelAngle->setValue(m_loaded.labelAngle);
    m_axisLine->setPen(m_loaded.axisLine);
    m_grid->setPen(m_loaded.grid);
}

// Returns nullopt after a warning when a manual bound cannot be read or the bounds do not
// increase: for example, minimum 10 and maximum 10 is refused because 10 >= 10. When scaling is
// automatic, the bounds keep their loaded values.
std::optional<TAxisStyle> TChartAxesTab::shownStyle()
{
    const QCPAxis& axis = *chartAxis(*m_frame.TheGraph(), m_axis);
    TAxisStyle style = m_loaded;
    // An untouched box leaves style.title as loaded, so opening and applying the tab never turns a
    // stored title into the displayed label.
    if (m_title->text() != m_loadedTitle)
        style.title = m_title->text();
    style.visible = m_visible->isChecked();
    style.automatic = m_automatic->isChecked();
    if (!style.automatic) {
        const std::optional<double> minimum = readChartValue(axis, m_minimum->text());
        const std::optional<double> maximum = readChartValue(axis, m_maximum->text());
        if (!minimum || !maximum || *minimum >= *maximum) {
            QMessageBox::warning(this, QStringLiteral("Editeur Axes"),
                                 QStringLiteral("Le minimum et le maximum de l'axe doivent être des valeurs, "
                                                "le minimum inférieur au maximum."));
            return std::nullopt;
        }
        style.minimum = *minimum;
        style.maximum = *maximum;
    }
    style.logarithmic = m_logarithmic->isChecked();
    style.labelsVisible = m_labelsVisible->isChecked();
    style.labelAngle = m_labelAngle->value();
    style.axisLine = m_axisLine->pen();
    style.grid = m_grid->pen();
    return style;
}

// Returns false only when the entered bounds were refused, in which case nothing is applied.
bool TChartAxesTab::apply()
{
    const std::optional<TAxisStyle> style = shownStyle();
    if (!style)
        return false;
    if (*style != m_loaded) {
        m_frame.ApplyAxisStyle(m_axis, *style);
        // Reloading after applying makes m_loaded match the chart again, so a second apply with no
        // edits does nothing.
        load();
    }
    return true;
}
