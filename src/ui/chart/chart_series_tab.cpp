/*
 * Builds and runs the "Séries" tab for one series of the chart frame at a time, chosen by number.
 * load fills the series list, corrects an out-of-range number, and reads the series' style, name,
 * axes and date settings into the m_loaded… members and the controls. apply compares what is shown
 * against that baseline and sends each change through its own frame call: style, name, axes, date
 * axes. It then reloads, so the result becomes the new baseline. switchKind applies pending edits
 * first, then turns a line into bars or back.
 */
#include "ui/chart/chart_series_tab.h"

#include "ui/chart/chart_style.h"
#include "ui/chart/chart_value_text.h"
#include "ui/chart/frame_plot.h"
#include "ui/chart/pen_frame.h"
#include "ui/widgets/color_button.h"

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

// Returns the widget it was given, so it can be created, named and stored in a single member
// initializer.
template <class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The choice of one axis: two radio buttons, the first one checked, and whether its values are
// date-times, in a group box of their own.
QGroupBox* axisChoice(const QString& caption, QRadioButton* first, QRadioButton* second, QCheckBox* dates,
                      QWidget* parent)
{
    // The radio buttons and the date box are created without a parent. This moves them into the
    // group box, and the button group makes the two radio buttons exclusive. Checking the first
    // one is only a default until load checks the series' real axis.
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (QRadioButton* button : {first, second}) {
        button->setParent(box);
        group->addButton(button);
        layout->addWidget(button);
    }
    first->setChecked(true);
    dates->setParent(box);
    layout->addWidget(dates);
    return box;
}

} // namespace

TChartSeriesTab::TChartSeriesTab(TFramePlot& frame, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_seriesList(named(new QComboBox(this), "cbSerie")),
      m_title(named(new QLineEdit(this), "edNom")), m_color(named(new TColorButton(this), "bCouleurSerie")),
      m_line(named(new TFrameBordure(QStringLiteral("Ligne, bordure : "), this), "fraLigne")),
      m_switch(named(new QPushButton(this), "bChanger")), m_pointPage(nullptr),
      m_pointsVisible(named(new QCheckBox(QStringLiteral("Visible"), this), "cbPointVisible")),
      m_pointSize(named(new QSpinBox(this), "sePointTaille")),
      m_pointShape(named(new QComboBox(this), "cbPointStyle")),
      m_top(named(new QRadioButton(QStringLiteral("Haut")), "rbHaut")),
      m_bottom(named(new QRadioButton(QStringLiteral("Bas ")), "rbBas")),
      m_left(named(new QRadioButton(QStringLiteral("Gauche")), "rbGauche")),
      m_right(named(new QRadioButton(QStringLiteral("Droite ")), "rbDroite")),
      m_dateX(named(new QCheckBox(QStringLiteral("Date / Heure")), "cbDateHeureX")),
      m_dateY(named(new QCheckBox(QStringLiteral("Date / Heure")), "cbDateHeureY")),
      m_colorEach(
          named(new QCheckBox(QStringLiteral("Couleurs différentes"), this), "cbCouleursDifferentes")),
      m_transparency(named(new QSpinBox(this), "seTransparence")), m_barControls(nullptr),
      m_barPattern(named(new QComboBox(this), "cbMotif")),
      m_gradientDirection(named(new QComboBox(this), "cbDirGrad")),
      m_multiBar(named(new QComboBox(this), "cbMultiBar")),
      m_pointFilled(named(new QCheckBox(QStringLiteral("Fond :"), this), "cbPointFond")),
      m_pointFill(named(new TColorButton(this), "bPointFond")),
      m_pointBorder(named(new TFrameBordure(QStringLiteral("Bordure : "), this), "fraPointBordure")),
      m_marksVisible(named(new QCheckBox(QStringLiteral("Visible"), this), "cbMarqueVisible")),
      m_marksKind(named(new QComboBox(this), "cbMarqueStyle")),
      m_marksBackground(named(new TColorButton(this), "bMarqueFond")),
      m_marksTransparent(named(new QCheckBox(QStringLiteral("Transparent"), this), "cbMarqueTransparent")),
      m_marksFrame(named(new TFrameBordure(QStringLiteral("Bordure : "), this), "fraMarqueBordure")),
      m_valueFormat(named(new QLineEdit(this), "edFormatValeurs")),
      m_percentFormat(named(new QLineEdit(this), "edFormatPourcentage"))
{
    auto* head = new QFormLayout;
    head->addRow(QStringLiteral("Série :"), m_seriesList);
    head->addRow(QStringLiteral("Nom de la série (N°) : "), m_title);

    auto* pages = new QTabWidget(this);
    pages->addTab(createLinePage(pages), QStringLiteral("Ligne"));
    // m_pointPage and m_barControls start as null in the initializer list and are set while the
    // pages are built. load and loadLook use them, so they must run after this constructor.
    m_pointPage = createPointPage(pages);
    pages->addTab(m_pointPage, QStringLiteral("Point"));
    pages->addTab(createMarksPage(pages), QStringLiteral("Marque"));

    auto* axisPage = new QWidget(pages);
    auto* axisLayout = new QVBoxLayout(axisPage);
    // A series has one horizontal and one vertical axis: "Les deux" is not offered.
    axisLayout->addWidget(
        axisChoice(QStringLiteral("Axe horizontal  :"), m_bottom, m_top, m_dateX, axisPage));
    axisLayout->addWidget(axisChoice(QStringLiteral("Axe vertical  :"), m_left, m_right, m_dateY, axisPage));
    axisLayout->addStretch(1);
    pages->addTab(axisPage, QStringLiteral("Axe"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(pages, 1);

    // activated fires only on a user choice, so the setCurrentIndex in load does not call back in
    // here. The list index is the series number because the list is filled from 0.
    connect(m_seriesList, &QComboBox::activated, this, &TChartSeriesTab::setCurrentSeries);
    connect(m_switch, &QPushButton::clicked, this, &TChartSeriesTab::switchKind);
}

QWidget* TChartSeriesTab::createLinePage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Couleur :"), m_color);
    form->addRow(m_colorEach);
    m_transparency->setRange(0, 100);
    m_transparency->setSuffix(QStringLiteral(" %"));
    form->addRow(QStringLiteral("Transparence :"), m_transparency);
    form->addRow(m_line);

    // Bar series only: the fill pattern and the direction of the gradient one.
    m_barControls = new QWidget(page);
    auto* bars = new QFormLayout(m_barControls);
    bars->setContentsMargins(0, 0, 0, 0);
    m_barPattern->addItems(
        {QStringLiteral("Plein"), QStringLiteral("Dense 1"), QStringLiteral("Dense 2"),
         QStringLiteral("Dense 3"), QStringLiteral("Dense 4"), QStringLiteral("Dense 5"),
         QStringLiteral("Dense 6"), QStringLiteral("Dense 7"), QStringLiteral("Horizontal"),
         QStringLiteral("Vertical"), QStringLiteral("Croisé"), QStringLiteral("Diagonal /"),
         QStringLiteral("Diagonal \\"), QStringLiteral("Diagonal croisé"), QStringLiteral("Dégradé")});
    m_gradientDirection->addItems(GradientDirectionNames());
    m_gradientDirection->setToolTip(QStringLiteral("Direction du gradient"));
    bars->addRow(QStringLiteral("Motif :"), m_barPattern);
    bars->addRow(QStringLiteral("Dir. Grad. :"), m_gradientDirection);
    m_multiBar->addItems(MultiBarNames());
    bars->addRow(QStringLiteral("MultiBar :"), m_multiBar);
    form->addRow(m_barControls);
    form->addRow(m_switch);
    connect(m_barPattern, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The pattern list is offset by Qt::SolidPattern. For example, "Dégradé" at index 14 plus
        // SolidPattern (1) gives 15, which is Qt::LinearGradientPattern, the only pattern that
        // takes a gradient direction.
        m_gradientDirection->setEnabled(index + Qt::SolidPattern == Qt::LinearGradientPattern);
    });
    return page;
}

QWidget* TChartSeriesTab::createPointPage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* form = new QFormLayout(page);
    m_pointSize->setRange(1, 50);
    m_pointShape->addItems({QStringLiteral("Cercle"), QStringLiteral("Carré"), QStringLiteral("Losange"),
                            QStringLiteral("Croix"), QStringLiteral("Plus"), QStringLiteral("Triangle"),
                            QStringLiteral("Etoile"), QStringLiteral("Point"), QStringLiteral("Disque"),
                            QStringLiteral("Triangle inversé"), QStringLiteral("Carré croisé"),
                            QStringLiteral("Carré plus"), QStringLiteral("Cercle croisé"),
                            QStringLiteral("Cercle plus"), QStringLiteral("Symbole de paix")});
    form->addRow(m_pointsVisible);
    form->addRow(QStringLiteral("Taille :"), m_pointSize);
    form->addRow(QStringLiteral("Style :"), m_pointShape);
    form->addRow(m_pointFilled, m_pointFill);
    form->addRow(m_pointBorder);
    connect(m_pointFilled, &QCheckBox::toggled, m_pointFill, &QWidget::setEnabled);
    return page;
}

QWidget* TChartSeriesTab::createMarksPage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* form = new QFormLayout(page);
    m_marksKind->addItems({QStringLiteral("Valeur"), QStringLiteral("Aucune"), QStringLiteral("Pourcentage"),
                           QStringLiteral("Pourcentage et total"), QStringLiteral("Libellé"),
                           QStringLiteral("Libellé et valeur"), QStringLiteral("Libellé et pourcentage"),
                           QStringLiteral("Valeur X"), QStringLiteral("X et Y")});
    form->addRow(m_marksVisible);
    form->addRow(QStringLiteral("Style :"), m_marksKind);
    form->addRow(QStringLiteral("Fond :"), m_marksBackground);
    form->addRow(m_marksTransparent);
    form->addRow(m_marksFrame);
    auto* format = new QGroupBox(QStringLiteral("Format "), page);
    auto* formats = new QFormLayout(format);
    formats->addRow(QStringLiteral("Valeurs :"), m_valueFormat);
    formats->addRow(QStringLiteral("Pourcentage :"), m_percentFormat);
    form->addRow(format);
    return page;
}

void TChartSeriesTab::fillSeriesList()
{
    m_seriesList->clear();
    // SeriesCount() is used as the highest series number, not as a count: the loop, TheSeries and
    // load all accept it as a valid number.
    for (int number = 0; number <= m_frame.SeriesCount(); ++number)
        m_seriesList->addItem(QStringLiteral("%1 - %2").arg(number).arg(m_frame.GetSeries(number)->name()));
}

void TChartSeriesTab::setCurrentSeries(int aSerie)
{
    // An out-of-range number is corrected by load.
    m_number = aSerie;
    load();
}

QCPAbstractPlottable* TChartSeriesTab::TheSeries() const
{
    return m_number >= 0 && m_number <= m_frame.SeriesCount() ? m_frame.GetSeries(m_number) : nullptr;
}

QString TChartSeriesTab::SeriesTitle() const
{
    return m_title->text();
}

void TChartSeriesTab::load()
{
    fillSeriesList();
    // An invalid number falls back to series 0, or to -1 when SeriesCount() is negative. In that
    // case TheSeries is null and the whole tab is disabled.
    if (m_number < 0 || m_number > m_frame.SeriesCount())
        m_number = m_frame.SeriesCount() >= 0 ? 0 : -1;
    QCPAbstractPlottable* series = TheSeries();
    setEnabled(series != nullptr);
    if (series == nullptr)
        return;
    QCustomPlot& chart = *m_frame.TheGraph();
    m_seriesList->setCurrentIndex(m_number);
    m_loaded = readSeriesStyle(*series);
    // A bar arrangement kept in the frame's settings for this series overrides the one
    // readSeriesStyle reads from the chart.
    if (const auto kept = m_frame.ChartSettings().series.find(m_number);
        kept != m_frame.ChartSettings().series.end())
        m_loaded.multiBar = kept->second.multiBar;
    m_loadedTitle = series->name();
    // The top and right choices mean that the series stands on the chart's secondary axes, xAxis2
    // and yAxis2.
    m_loadedTop = series->keyAxis() == chart.xAxis2;
    m_loadedRight = series->valueAxis() == chart.yAxis2;
    const bool line = qobject_cast<QCPGraph*>(series) != nullptr;
    m_title->setText(m_loadedTitle);
    m_switch->setText(line ? QStringLiteral("Changer ligne -> barre")
                           : QStringLiteral("Changer barre -> ligne"));
    // The line or bar look is chosen by whether the series is a QCPGraph.
    loadLook(line);
    (m_loadedTop ? m_top : m_bottom)->setChecked(true);
    (m_loadedRight ? m_right : m_left)->setChecked(true);
    m_dateX->setChecked(isDateAxis(*series->keyAxis()));
    m_dateY->setChecked(isDateAxis(*series->valueAxis()));
}

void TChartSeriesTab::loadLook(bool line)
{
    m_color->setColor(m_loaded.color);
    m_colorEach->setChecked(m_loaded.colorEach);
    m_transparency->setValue(m_loaded.transparency);
    m_line->setPen(m_loaded.line);
    // The line frame shows its colour chooser only for bar series, and the bar controls only
    // appear for bar series.
    m_line->setColorShown(!line);
    m_barControls->setVisible(!line);
    // The loaded pattern is turned back into a list index by removing the Qt::SolidPattern offset
    // that shownStyle adds.
    m_barPattern->setCurrentIndex(m_loaded.barPattern - Qt::SolidPattern);
    m_gradientDirection->setCurrentIndex(m_loaded.gradientDirection);
    m_gradientDirection->setEnabled(m_loaded.barPattern == Qt::LinearGradientPattern);
    // m_loadedMultiBar is only set for bar series, so for a line it keeps its earlier value.
    // shownStyle ignores it then, because the bar controls are hidden.
    if (const auto* bars = qobject_cast<const QCPBars*>(TheSeries()))
        m_loadedMultiBar = m_loaded.multiBar.value_or(multiBarOf(*bars));
    m_multiBar->setCurrentIndex(m_loadedMultiBar);
    m_pointPage->setEnabled(line);
    m_pointsVisible->setChecked(m_loaded.pointsVisible);
    m_pointSize->setValue(m_loaded.pointSize);
    m_pointShape->setCurrentIndex(m_loaded.pointShape);
    m_pointFilled->setChecked(m_loaded.pointFill.has_value());
    m_pointFill->setColor(m_loaded.pointFill.value_or(m_loaded.color));
    m_pointFill->setEnabled(m_loaded.pointFill.has_value());
    m_pointBorder->setPen(m_loaded.pointBorder);

    m_loadedMarks = m_loaded.marks.value_or(TMarkStyle());
    // A series with no visibility of its own for marks takes the frame's ShowLabel. Filling it
    // into m_loadedMarks lets shownMarks compare equal when the user changes nothing.
    m_loadedMarks.visible = m_loadedMarks.visible.value_or(m_frame.ShowLabel());
    m_marksVisible->setChecked(*m_loadedMarks.visible);
    m_marksKind->setCurrentIndex(m_loadedMarks.kind);
    m_marksBackground->setColor(m_loadedMarks.background);
    m_marksTransparent->setChecked(m_loadedMarks.transparent);
    m_marksFrame->setPen(m_loadedMarks.frame);
    m_valueFormat->setText(m_loadedMarks.valueFormat);
    m_percentFormat->setText(m_loadedMarks.percentFormat);
}

TMarkStyle TChartSeriesTab::shownMarks() const
{
    TMarkStyle marks;
    marks.visible = m_marksVisible->isChecked();
    marks.kind = static_cast<TSeriesMarks>(std::max(0, m_marksKind->currentIndex()));
    marks.background = m_marksBackground->color();
    marks.transparent = m_marksTransparent->isChecked();
    marks.frame = m_marksFrame->pen();
    // Both format strings are trimmed of surrounding spaces.
    marks.valueFormat = m_valueFormat->text().trimmed();
    marks.percentFormat = m_percentFormat->text().trimmed();
    return marks;
}

TSeriesStyle TChartSeriesTab::shownStyle() const
{
    // Starting from m_loaded keeps the fields this tab does not show at their loaded values, so
    // they never make the comparison in apply differ.
    TSeriesStyle style = m_loaded;
    style.color = m_color->color();
    style.line = m_line->pen();
    style.pointsVisible = m_pointsVisible->isChecked();
    style.pointSize = m_pointSize->value();
    style.pointShape = static_cast<TPointShape>(std::max(0, m_pointShape->currentIndex()));
    style.colorEach = m_colorEach->isChecked();
    style.transparency = m_transparency->value();
    // The list index plus Qt::SolidPattern gives the brush style. For example, index 0 "Plein"
    // gives SolidPattern. max(0, …) covers a list with no current item.
    style.barPattern =
        static_cast<Qt::BrushStyle>(std::max(0, m_barPattern->currentIndex()) + Qt::SolidPattern);
    style.gradientDirection =
        static_cast<TGradientDirection>(std::max(0, m_gradientDirection->currentIndex()));
    style.pointFill = m_pointFilled->isChecked() ? std::optional(m_pointFill->color()) : std::nullopt;
    style.pointBorder = m_pointBorder->pen();
    // The arrangement becomes the series' own once the user changed it.
    if (const auto multiBar = static_cast<TMultiBar>(std::max(0, m_multiBar->currentIndex()));
        !m_barControls->isHidden() && multiBar != m_loadedMultiBar)
        style.multiBar = multiBar;
    // The marks become the series' own, visibility included, once the user changed them.
    if (const TMarkStyle marks = shownMarks(); marks != m_loadedMarks)
        style.marks = marks;
    return style;
}

void TChartSeriesTab::apply()
{
    // With no series shown, nothing is applied.
    if (TheSeries() == nullptr)
        return;
    const TSeriesStyle style = shownStyle();
    // The style goes to the frame only when it differs from the loaded one, so an untouched tab
    // leaves the series alone.
    if (style != m_loaded)
        m_frame.ApplySeriesStyle(m_number, style);
    if (m_title->text() != m_loadedTitle)
        m_frame.SetSeriesName(m_number, m_title->text());
    if (m_top->isChecked() != m_loadedTop || m_right->isChecked() != m_loadedRight) {
        // m_axisChange records that axes were changed through this tab.
        m_axisChange = true;
        m_frame.SetSeriesAxes(m_number, m_top->isChecked(), m_right->isChecked());
    }
    // The series' values are date-times, or not, on whichever axes it now stands.
    QCPAbstractPlottable* series = TheSeries();
    // The date setting goes to whichever axis the checked radio button now names, and only when it
    // differs from that axis's current state.
    if (m_dateX->isChecked() != isDateAxis(*series->keyAxis()))
        m_frame.SetAxisDates(m_top->isChecked() ? caTop : caBottom, m_dateX->isChecked());
    if (m_dateY->isChecked() != isDateAxis(*series->valueAxis()))
        m_frame.SetAxisDates(m_right->isChecked() ? caRight : caLeft, m_dateY->isChecked());
    // Reloading makes the applied state the new baseline, and it refreshes the list in case the
    // series name changed.
    load();
}

void TChartSeriesTab::switchKind()
{
    // Pending edits are applied to the series in its current kind before it is switched.
    apply();
    if (TheSeries() == nullptr)
        return;
    // The chart frame tells its page at once, as for the series menu, so the page keeps the new
    // kind when the looks are kept.
    m_frame.setSeriesAsBars(m_number, qobject_cast<QCPGraph*>(TheSeries()) != nullptr);
    // m_kindSwitches counts the switches made through this tab.
    ++m_kindSwitches;
    // Reloading shows the new kind: the button text flips, and the point page and bar controls are
    // enabled or hidden to match.
    load();
}
