/*
 * Edits one series at a time: its colour, line, points and the axes it uses. load() refills the
 * series combo, clamps the current number, and reads the series' style, name and axes. apply()
 * sends the style, the name and the axes to the frame as separate calls, each only when it
 * changed, then reloads. The switch button applies pending edits first, then turns a line into
 * bars or back. m_axisChange and m_kindSwitches record that such structural changes happened.
 */
#include "ui/chart_series_tab.h"

#include "ui/chart_style.h"
#include "ui/color_button.h"
#include "ui/frame_plot.h"
#include "ui/pen_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

template <class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Two radio buttons in a group box of their own, the first one checked.
QGroupBox* choiceOfTwo(const QString& caption, QRadioButton* first, QRadioButton* second, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QHBoxLayout(box);
    // The group, owned by the box, makes the two buttons exclusive of each other only, so the
    // horizontal and vertical choices do not clear each other.
    auto* group = new QButtonGroup(box);
    for (QRadioButton* button : {first, second}) {
        button->setParent(box);
        group->addButton(button);
        layout->addWidget(button);
    }
    first->setChecked(true);
    return box;
}

} // namespace

TChartSeriesTab::TChartSeriesTab(TFramePlot& frame, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_seriesList(named(new QComboBox(this), "cbSerie")),
      m_title(named(new QLineEdit(this), "edNom")), m_color(named(new TColorButton(this), "bCouleur")),
      m_line(named(new TFrameBordure(QStringLiteral("Ligne, bordure : "), this), "fraLigne")),
      m_switch(named(new QPushButton(this), "bChanger")), m_pointPage(new QWidget(this)),
      m_pointsVisible(named(new QCheckBox(QStringLiteral("Visible"), this), "cbPointVisible")),
      m_pointSize(named(new QSpinBox(this), "sePointTaille")),
      m_pointShape(named(new QComboBox(this), "cbPointStyle")),
      m_top(named(new QRadioButton(QStringLiteral("Haut")), "rbHaut")),
      m_bottom(named(new QRadioButton(QStringLiteral("Bas ")), "rbBas")),
      m_left(named(new QRadioButton(QStringLiteral("Gauche")), "rbGauche")),
      m_right(named(new QRadioButton(QStringLiteral("Droite ")), "rbDroite"))
{
    auto* head = new QFormLayout;
    head->addRow(QStringLiteral("Série :"), m_seriesList);
    head->addRow(QStringLiteral("Nom de la série (N°) : "), m_title);

    auto* pages = new QTabWidget(this);
    auto* linePage = new QWidget(pages);
    auto* lineForm = new QFormLayout(linePage);
    lineForm->addRow(QStringLiteral("Couleur :"), m_color);
    lineForm->addRow(m_line);
    lineForm->addRow(m_switch);
    pages->addTab(linePage, QStringLiteral("Ligne"));

    m_pointPage->setParent(pages);
    auto* pointForm = new QFormLayout(m_pointPage);
    m_pointSize->setRange(1, 50);
    // The item order must follow TPointShape, because the combo index is cast to TPointShape in
    // shownStyle and set from pointShape in load().
    m_pointShape->addItems({QStringLiteral("Cercle"), QStringLiteral("Carré"), QStringLiteral("Losange"),
                            QStringLiteral("Croix"), QStringLiteral("Plus"), QStringLiteral("Triangle"),
                            QStringLiteral("Etoile")});
    pointForm->addRow(m_pointsVisible);
    pointForm->addRow(QStringLiteral("Taille :"), m_pointSize);
    pointForm->addRow(QStringLiteral("Style :"), m_pointShape);
    pages->addTab(m_pointPage, QStringLiteral("Point"));

    auto* axisPage = new QWidget(pages);
    auto* axisLayout = new QVBoxLayout(axisPage);
    axisLayout->addWidget(choiceOfTwo(QStringLiteral("Axe horizontal  :"), m_bottom, m_top, axisPage));
    axisLayout->addWidget(choiceOfTwo(QStringLiteral("Axe vertical  :"), m_left, m_right, axisPage));
    axisLayout->addStretch(1);
    pages->addTab(axisPage, QStringLiteral("Axe"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(pages, 1);

    // activated fires only on a user choice, not on setCurrentIndex, so load() selecting the row
    // does not call setCurrentSeries again.
    connect(m_seriesList, &QComboBox::activated, this, &TChartSeriesTab::setCurrentSeries);
    connect(m_switch, &QPushButton::clicked, this, &TChartSeriesTab::switchKind);
}

void TChartSeriesTab::fillSeriesList()
{
    m_seriesList->clear();
    // The loop includes SeriesCount(), so that value is the highest series number and -1 means
    // there are none. The list is rebuilt on every load so renames and kind switches show up.
    for (int number = 0; number <= m_frame.SeriesCount(); ++number)
        m_seriesList->addItem(QStringLiteral("%1 - %2").arg(number).arg(m_frame.GetSeries(number)->name()));
}

void TChartSeriesTab::setCurrentSeries(int aSerie)
{
    m_number = aSerie;
    load();
}

QCPAbstractPlottable* TChartSeriesTab::TheSeries() const
{
    // Returns nullptr for any number outside 0 to SeriesCount(), including -1.
    return m_number >= 0 && m_number <= m_frame.SeriesCount() ? m_frame.GetSeries(m_number) : nullptr;
}

QString TChartSeriesTab::SeriesTitle() const
{
    return m_title->text();
}

void TChartSeriesTab::load()
{
    fillSeriesList();
    // An out-of-range number falls back to the first series, or to -1 when the chart has none.
    if (m_number < 0 || m_number > m_frame.SeriesCount())
        m_number = m_frame.SeriesCount() >= 0 ? 0 : -1;
    QCPAbstractPlottable* series = TheSeries();
    // With no series, the whole tab is disabled and its widgets keep their previous contents.
    setEnabled(series != nullptr);
    if (series == nullptr)
        return;
    QCustomPlot& chart = *m_frame.TheGraph();
    m_seriesList->setCurrentIndex(m_number);
    m_loaded = readSeriesStyle(*series);
    m_loadedTitle = series->name();
    // The top and right buttons stand for the chart's secondary X and Y axes.
    m_loadedTop = series->keyAxis() == chart.xAxis2;
    m_loadedRight = series->valueAxis() == chart.yAxis2;
    // Anything that is not a QCPGraph is treated as bars, here and in chart_style.
    const bool line = qobject_cast<QCPGraph*>(series) != nullptr;
    m_title->setText(m_loadedTitle);
    m_color->setColor(m_loaded.color);
    m_line->setPen(m_loaded.line);
    // The line frame's own colour is shown only for bars; for a line, applySeriesStyle replaces
    // the line colour with the series colour.
    m_line->setColorShown(!line);
    m_switch->setText(line ? QStringLiteral("Changer ligne -> barre")
                           : QStringLiteral("Changer barre -> ligne"));
    // Point settings apply only to line graphs.
    m_pointPage->setEnabled(line);
    m_pointsVisible->setChecked(m_loaded.pointsVisible);
    m_pointSize->setValue(m_loaded.pointSize);
    m_pointShape->setCurrentIndex(m_loaded.pointShape);
    (m_loadedTop ? m_top : m_bottom)->setChecked(true);
    (m_loadedRight ? m_right : m_left)->setChecked(true);
}

TSeriesStyle TChartSeriesTab::shownStyle() const
{
    TSeriesStyle style = m_loaded;
    style.color = m_color->color();
    style.line = m_line->pen();
    style.pointsVisible = m_pointsVisible->isChecked();
    style.pointSize = m_pointSize->value();
    style.pointShape = static_cast<TPointShape>(std::max(0, m_pointShape->currentIndex()));
    return style;
}

void TChartSeriesTab::apply()
{
    if (TheSeries() == nullptr)
        return;
    const TSeriesStyle style = shownStyle();
    if (style != m_loaded)
        m_frame.ApplySeriesStyle(m_number, style);
    if (m_title->text() != m_loadedTitle)
        m_frame.SetSeriesName(m_number, m_title->text());
    // Both axis choices are sent together whenever either one differs from what was loaded.
    if (m_top->isChecked() != m_loadedTop || m_right->isChecked() != m_loadedRight) {
        m_axisChange = true;
        m_frame.SetSeriesAxes(m_number, m_top->isChecked(), m_right->isChecked());
    }
    // Reloading refreshes m_loaded and the list, so a repeated apply sends nothing.
    load();
}

void TChartSeriesTab::switchKind()
{
    // Pending edits are applied before the conversion so they are not lost when load() runs
    // afterwards.
    apply();
    if (TheSeries() == nullptr)
        return;
    m_frame.SwitchSeriesKind(m_number);
    ++m_kindSwitches;
    load();
}
