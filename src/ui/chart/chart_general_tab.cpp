/*
 * Builds and runs the "Général" tab, which has three pages of controls for the title, the legend
 * and the panel. load reads the chart's look, together with any style kept in the frame's
 * settings, into m_loaded, and then copies each field into its control. shownStyle starts from
 * m_loaded and overwrites it with what the controls show. apply compares the two, sends only a
 * real change to the frame, and then reloads, so the new look becomes the baseline for the next
 * comparison. The title text, the picture path and the font style are held in their own members
 * beside the controls.
 */
#include "ui/chart/chart_general_tab.h"

#include "ui/chart/chart_style.h"
#include "ui/chart/frame_plot.h"
#include "ui/chart/pen_frame.h"
#include "ui/widgets/color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Listed in the order of the alignment list, Gauche, Centre, Droite, so a list index picks its
// flag directly.
constexpr Qt::AlignmentFlag Alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
// Both arrays use the order left, top, right, bottom, which is the order of m_margins and of the
// QMargins constructor.
const char* const MarginNames[4] = {"seMargeGauche", "seMargeHaut", "seMargeDroite", "seMargeBas"};
const char* const MarginCaptions[4] = {"Gauche :", "Haut :", "Droite :", "Bas :"};
constexpr int MaxMargin = 200;      // [pixels]
constexpr int MaxTitleMargin = 100; // [pixels]

// Returns the widget it was given, so it can be created, named and stored in a single member
// initializer.
template <class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* checkBox(const QString& caption, const char* name, QWidget* parent)
{
    return named(new QCheckBox(caption, parent), name);
}

TColorButton* colorButton(const char* name, QWidget* parent)
{
    return named(new TColorButton(parent), name);
}

QComboBox* choiceList(const QStringList& choices, const char* name, QWidget* parent)
{
    auto* list = named(new QComboBox(parent), name);
    list->addItems(choices);
    return list;
}

QSpinBox* spinBox(int highest, const char* name, QWidget* parent)
{
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(0, highest);
    return box;
}

// The trailing stretch keeps the widgets packed to the left when the row is wider than they need.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return layout;
}

} // namespace

TChartGeneralTab::TChartGeneralTab(TFramePlot& frame, QWidget* parent)
    : QWidget(parent), m_frame(frame),
      m_titleVisible(checkBox(QStringLiteral("Visible"), "cbTitreVisible", this)),
      m_titleTransparent(checkBox(QStringLiteral("Transparent"), "cbTitreTransparent", this)),
      m_titleFitted(checkBox(QStringLiteral("Ajuster cadre"), "cbTitreAjuster", this)),
      m_titleBackColor(colorButton("bTitreFond", this)),
      m_titleMargin(spinBox(MaxTitleMargin, "seTitreMarge", this)),
      m_titleFrame(named(new TFrameBordure(QStringLiteral("Bordure : "), this), "fraTitreBordure")),
      m_titleText(named(new QPlainTextEdit(this), "edTitre")),
      m_titleAlignment(
          choiceList({QStringLiteral("Gauche"), QStringLiteral("Centre"), QStringLiteral("Droite")},
                     "cbTitreStyle", this)),
      m_titleColor(colorButton("bTitreCouleur", this)), m_fontStyle(new QLabel(this)),
      m_cursor(choiceList({QStringLiteral("Défaut"), QStringLiteral("Aucun"), QStringLiteral("Flèche"),
                           QStringLiteral("Croix"), QStringLiteral("Barre")},
                          "cbCurseur", this)),
      m_legendVisible(checkBox(QStringLiteral("Visible"), "cbLegendeVisible", this)),
      m_legendBeside(checkBox(QStringLiteral("Ajuster graphe"), "cbLegendeAjuster", this)),
      m_legendInverted(checkBox(QStringLiteral("Inversé"), "cbLegendeInverse", this)),
      m_legendTransparent(checkBox(QStringLiteral("Transparent"), "cbLegendeTransparent", this)),
      m_legendColor(colorButton("bLegendeCouleur", this)),
      m_legendPosition(choiceList(
          {QStringLiteral("Gauche"), QStringLiteral("Droite"), QStringLiteral("Haut"), QStringLiteral("Bas")},
          "cbLegendePosition", this)),
      m_legendFrame(named(new TFrameBordure(QStringLiteral("Bordure : "), this), "fraLegendeBordure")),
      m_backgroundColor(colorButton("bVoletCouleur", this)),
      m_panelBorder(named(new TFrameBordure(QStringLiteral("Bordure : "), this), "fraVoletBordure")),
      m_gradientVisible(checkBox(QStringLiteral("Visible"), "cbDegradeVisible", this)),
      m_gradientStart(colorButton("bDegradeDebut", this)), m_gradientEnd(colorButton("bDegradeFin", this)),
      m_gradientDirection(choiceList(GradientDirectionNames(), "cbDegradeDirection", this)),
      m_pictureInside(checkBox(QStringLiteral("Intérieur"), "cbImageInterieur", this)),
      m_pictureMode(choiceList({QStringLiteral("Normal"), QStringLiteral("Etiré"), QStringLiteral("Ajusté"),
                                QStringLiteral("Rempli")},
                               "cbImageStyle", this)),
      m_pictureButton(named(new QPushButton(this), "bImage")), m_pictureName(new QLabel(this)),
      m_wallVisible(checkBox(QStringLiteral("Couleur fond visible"), "cbFondVisible", this)),
      m_wallColor(colorButton("bFondCouleur", this))
{
    // The four margin boxes are an array, so they are created here after the member initializers,
    // each named after its side.
    for (int side = 0; side < 4; ++side)
        m_margins[side] = spinBox(MaxMargin, MarginNames[side], this);

    auto* pages = new QTabWidget(this);
    pages->addTab(createTitlePage(), QStringLiteral("Titre"));
    pages->addTab(createLegendPage(), QStringLiteral("Légende"));
    pages->addTab(createPanelPage(), QStringLiteral("Volet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages);

    // These connections keep the controls' enabled state in step while the user clicks. setChecked
    // emits toggled only when the state changes, so load sets the same enabled states directly.
    connect(m_titleTransparent, &QCheckBox::toggled, m_titleBackColor, &QWidget::setDisabled);
    connect(m_legendTransparent, &QCheckBox::toggled, m_legendColor, &QWidget::setDisabled);
    connect(m_wallVisible, &QCheckBox::toggled, m_wallColor, &QWidget::setEnabled);
    connect(m_gradientVisible, &QCheckBox::toggled, this, &TChartGeneralTab::enableGradient);
    connect(m_pictureButton, &QPushButton::clicked, this, &TChartGeneralTab::pictureClicked);
}

QWidget* TChartGeneralTab::createTitlePage()
{
    auto* page = new QWidget(this);
    auto* left = new QFormLayout;
    left->addRow(row({m_titleVisible, m_titleTransparent, m_titleFitted}));
    left->addRow(QStringLiteral("Couleur :"), m_titleBackColor);
    left->addRow(QStringLiteral("Couleur du texte :"), m_titleColor);
    left->addRow(QStringLiteral("Marge verticale :"), m_titleMargin);
    left->addRow(QStringLiteral("Style :"), m_titleAlignment);
    auto* font = named(new QPushButton(QStringLiteral("Sélection fonte"), page), "bFonte");
    left->addRow(row({font, m_fontStyle}));
    left->addRow(QStringLiteral("Curseur :"), m_cursor);
    left->addRow(m_titleFrame);
    // The title editor is four text lines tall.
    m_titleText->setFixedHeight(m_titleText->fontMetrics().lineSpacing() * 4);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(left);
    layout->addWidget(m_titleText);
    layout->addStretch(1);
    connect(font, &QPushButton::clicked, this, &TChartGeneralTab::chooseFont);
    return page;
}

QWidget* TChartGeneralTab::createLegendPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout;
    form->addRow(row({m_legendVisible, m_legendBeside, m_legendInverted, m_legendTransparent}));
    form->addRow(QStringLiteral("Couleur :"), m_legendColor);
    form->addRow(QStringLiteral("Position :"), m_legendPosition);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_legendFrame);
    layout->addStretch(1);
    return page;
}

QWidget* TChartGeneralTab::createPanelPage()
{
    auto* page = new QWidget(this);
    auto* colors = new QFormLayout;
    colors->addRow(QStringLiteral("Couleur :"), m_backgroundColor);
    // The checkbox stands in the label column, next to the colour it switches on.
    colors->addRow(m_wallVisible, m_wallColor);

    auto* margins = new QGroupBox(QStringLiteral("Marges "), page);
    auto* marginForm = new QFormLayout(margins);
    for (int side = 0; side < 4; ++side)
        marginForm->addRow(QString::fromUtf8(MarginCaptions[side]), m_margins[side]);

    auto* gradient = new QGroupBox(QStringLiteral("Dégradé "), page);
    auto* gradientForm = new QFormLayout(gradient);
    gradientForm->addRow(m_gradientVisible);
    gradientForm->addRow(QStringLiteral("Couleur début :"), m_gradientStart);
    gradientForm->addRow(QStringLiteral("Couleur fin :"), m_gradientEnd);
    gradientForm->addRow(QStringLiteral("Direction :"), m_gradientDirection);

    auto* picture = new QGroupBox(QStringLiteral("Image de fond "), page);
    auto* pictureForm = new QFormLayout(picture);
    pictureForm->addRow(m_pictureInside);
    pictureForm->addRow(QStringLiteral("Style :"), m_pictureMode);
    pictureForm->addRow(m_pictureButton);
    pictureForm->addRow(m_pictureName);

    auto* left = new QVBoxLayout;
    left->addLayout(colors);
    left->addWidget(m_panelBorder);
    left->addWidget(margins);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(gradient);
    right->addWidget(picture);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(right);
    return page;
}

void TChartGeneralTab::load()
{
    // When the settings keep no general style, a default-constructed one is passed, and
    // readGeneralStyle works from the chart itself.
    const TGeneralStyle known = m_frame.ChartSettings().general.value_or(TGeneralStyle());
    // m_loaded is the baseline that apply compares against.
    m_loaded = readGeneralStyle(*m_frame.TheGraph(), m_frame.TitleElement(), known);
    m_loadedTitle = m_frame.PlotTitle();
    m_titleVisible->setChecked(m_loaded.titleVisible);
    m_titleTransparent->setChecked(m_loaded.titleTransparent);
    m_titleBackColor->setColor(m_loaded.titleBackColor);
    m_titleBackColor->setDisabled(m_loaded.titleTransparent);
    m_titleFitted->setChecked(m_loaded.titleFrameFitted);
    m_titleMargin->setValue(m_loaded.titleMargin);
    m_titleFrame->setPen(m_loaded.titleFrame);
    m_titleText->setPlainText(m_loadedTitle);
    // Looks for the list index whose flag equals the loaded alignment. If no index matches, the
    // list keeps its current index.
    for (int index = 0; index < m_titleAlignment->count(); ++index) {
        if (Alignments[index] == m_loaded.titleAlignment)
            m_titleAlignment->setCurrentIndex(index);
    }
    m_titleColor->setColor(m_loaded.titleColor);
    // m_titleFont only carries the four style flags; its family and size play no part in the
    // style.
    m_titleFont.setBold(m_loaded.titleBold);
    m_titleFont.setItalic(m_loaded.titleItalic);
    m_titleFont.setUnderline(m_loaded.titleUnderline);
    m_titleFont.setStrikeOut(m_loaded.titleStrikeOut);
    showFontStyle();
    // The cursor, legend position, gradient direction and picture mode lists are set from
    // enumeration values here and read back by casting the index in shownStyle. Their item order
    // must follow those enumerations.
    m_cursor->setCurrentIndex(m_loaded.cursor);
    m_legendVisible->setChecked(m_loaded.legendVisible);
    m_legendBeside->setChecked(m_loaded.legendBeside);
    m_legendInverted->setChecked(m_loaded.legendInverted);
    m_legendTransparent->setChecked(m_loaded.legendTransparent);
    m_legendColor->setColor(m_loaded.legendColor);
    m_legendColor->setDisabled(m_loaded.legendTransparent);
    m_legendPosition->setCurrentIndex(m_loaded.legendPosition);
    m_legendFrame->setPen(m_loaded.legendFrame);
    m_backgroundColor->setColor(m_loaded.backgroundColor);
    m_panelBorder->setPen(m_loaded.panelBorder);
    const int margins[4] = {m_loaded.margins.left(), m_loaded.margins.top(), m_loaded.margins.right(),
                            m_loaded.margins.bottom()};
    for (int side = 0; side < 4; ++side)
        m_margins[side]->setValue(margins[side]);
    m_gradientVisible->setChecked(m_loaded.gradientVisible);
    m_gradientStart->setColor(m_loaded.gradientStart);
    m_gradientEnd->setColor(m_loaded.gradientEnd);
    m_gradientDirection->setCurrentIndex(m_loaded.gradientDirection);
    // Called directly because setChecked emits no toggled when the box already holds this state.
    enableGradient(m_loaded.gradientVisible);
    m_picturePath = m_loaded.picturePath;
    m_pictureInside->setChecked(m_loaded.pictureInside);
    m_pictureMode->setCurrentIndex(m_loaded.pictureMode);
    showPicture();
    m_wallVisible->setChecked(m_loaded.wallVisible);
    m_wallColor->setColor(m_loaded.wallColor);
    // Only the controls the tab shows are copied. Any other field of m_loaded is carried through
    // shownStyle unchanged.
    m_wallColor->setEnabled(m_loaded.wallVisible);
}

TGeneralStyle TChartGeneralTab::shownStyle() const
{
    // Starting from m_loaded keeps every field this tab does not show at its loaded value, so
    // those fields never make the comparison in apply differ.
    TGeneralStyle style = m_loaded;
    style.titleVisible = m_titleVisible->isChecked();
    style.titleTransparent = m_titleTransparent->isChecked();
    style.titleBackColor = m_titleBackColor->color();
    style.titleFrameFitted = m_titleFitted->isChecked();
    style.titleMargin = m_titleMargin->value();
    style.titleFrame = m_titleFrame->pen();
    // currentIndex is -1 when the list has no current item; max(0, …) falls back to left alignment
    // in that case instead of reading before the array.
    style.titleAlignment = Alignments[std::max(0, m_titleAlignment->currentIndex())];
    style.titleColor = m_titleColor->color();
    style.titleBold = m_titleFont.bold();
    style.titleItalic = m_titleFont.italic();
    style.titleUnderline = m_titleFont.underline();
    style.titleStrikeOut = m_titleFont.strikeOut();
    style.cursor = static_cast<TChartCursor>(m_cursor->currentIndex());
    style.legendVisible = m_legendVisible->isChecked();
    style.legendBeside = m_legendBeside->isChecked();
    style.legendInverted = m_legendInverted->isChecked();
    style.legendTransparent = m_legendTransparent->isChecked();
    style.legendColor = m_legendColor->color();
    style.legendPosition = static_cast<TLegendPosition>(m_legendPosition->currentIndex());
    style.legendFrame = m_legendFrame->pen();
    style.backgroundColor = m_backgroundColor->color();
    style.panelBorder = m_panelBorder->pen();
    style.margins =
        QMargins(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(), m_margins[3]->value());
    style.gradientVisible = m_gradientVisible->isChecked();
    style.gradientStart = m_gradientStart->color();
    style.gradientEnd = m_gradientEnd->color();
    style.gradientDirection = static_cast<TGradientDirection>(m_gradientDirection->currentIndex());
    style.picturePath = m_picturePath;
    style.pictureInside = m_pictureInside->isChecked();
    style.pictureMode = static_cast<TPictureMode>(m_pictureMode->currentIndex());
    style.wallVisible = m_wallVisible->isChecked();
    style.wallColor = m_wallColor->color();
    return style;
}

void TChartGeneralTab::apply()
{
    const TGeneralStyle style = shownStyle();
    // Comparing against m_loaded means that opening the editor and pressing OK without touching
    // this tab leaves the chart and its kept style alone.
    const bool restyled = style != m_loaded;
    if (restyled)
        m_frame.ApplyGeneralStyle(style);
    // A title typed here stays with this chart while the page shows the title it replaced; an
    // emptied one gives the page its title back.
    const QString text = m_titleText->toPlainText();
    const bool retitled = text != m_loadedTitle;
    if (retitled)
        m_frame.SetTypedTitle(text);
    // Reloading makes what was just applied the new m_loaded and m_loadedTitle, so pressing Apply
    // again with no change does nothing.
    if (restyled || retitled)
        load();
}

bool TChartGeneralTab::setPicture(const QString& path)
{
    // The picture is loaded only to check that it can be read; only the path is kept.
    if (QPixmap picture; !picture.load(path)) {
        QMessageBox::warning(this, QStringLiteral("Editeur Général"), unreadablePictureMessage(path));
        return false;
    }
    m_picturePath = path;
    showPicture();
    return true;
}

void TChartGeneralTab::pictureClicked()
{
    // The button works both ways: with a picture chosen, it clears the choice without asking.
    if (!m_picturePath.isEmpty()) {
        m_picturePath.clear();
        showPicture();
        return;
    }
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Charger image"), QString(),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.svg);;Tous les fichiers (*)"));
    // A cancelled file dialog returns an empty path, which leaves the current choice as it is.
    if (!path.isEmpty())
        setPicture(path);
}

void TChartGeneralTab::enableGradient(bool enabled)
{
    m_gradientStart->setEnabled(enabled);
    m_gradientEnd->setEnabled(enabled);
    m_gradientDirection->setEnabled(enabled);
}

void TChartGeneralTab::showPicture()
{
    const bool chosen = !m_picturePath.isEmpty();
    m_pictureButton->setText(chosen ? QStringLiteral("Supprimer image") : QStringLiteral("Charger image"));
    // The label shows just the file name, and the tooltip holds the full path. Both are empty when
    // no picture is chosen.
    m_pictureName->setText(chosen ? QFileInfo(m_picturePath).fileName() : QString());
    m_pictureName->setToolTip(m_picturePath);
}

void TChartGeneralTab::chooseFont()
{
    // The dialog opens on the title's font when the frame has a title element, and on the chart's
    // font otherwise, with the tab's current style flags laid over it.
    QFont preset =
        m_frame.TitleElement() != nullptr ? m_frame.TitleElement()->font() : m_frame.TheGraph()->font();
    preset.setBold(m_titleFont.bold());
    preset.setItalic(m_titleFont.italic());
    preset.setUnderline(m_titleFont.underline());
    preset.setStrikeOut(m_titleFont.strikeOut());
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, preset, this, QStringLiteral("Sélection fonte"));
    if (!ok)
        return;
    // Only the style of the chosen font is taken: the chart keeps its family and size.
    m_titleFont.setBold(chosen.bold());
    m_titleFont.setItalic(chosen.italic());
    m_titleFont.setUnderline(chosen.underline());
    m_titleFont.setStrikeOut(chosen.strikeOut());
    showFontStyle();
}

void TChartGeneralTab::showFontStyle()
{
    QStringList words;
    if (m_titleFont.bold())
        words << QStringLiteral("gras");
    if (m_titleFont.italic())
        words << QStringLiteral("italique");
    if (m_titleFont.underline())
        words << QStringLiteral("souligné");
    if (m_titleFont.strikeOut())
        words << QStringLiteral("barré");
    // For example, bold and italic show "gras, italique", and no flag at all shows "normal".
    m_fontStyle->setText(words.isEmpty() ? QStringLiteral("normal") : words.join(QStringLiteral(", ")));
}
