/*
 * Shows and edits the chart's title, legend and background. load() reads the current look with
 * readGeneralStyle, starting from the frame's stored general settings, keeps it in m_loaded, and
 * fills the widgets. apply() builds a style from the widgets on top of m_loaded and passes it to
 * the frame only when it differs, then reloads. For the title font, m_titleFont tracks only bold,
 * italic, underline and strike-out; it is changed through the font dialog and summed up in a
 * label. The legend colour is disabled while the legend is transparent, and the wall colour while
 * the wall is hidden.
 */
#include "ui/chart_general_tab.h"

#include "ui/chart_style.h"
#include "ui/color_button.h"
#include "ui/frame_plot.h"
#include "ui/pen_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The order matches the combo items Gauche, Centre, Droite, so a combo index maps directly to its
// alignment.
constexpr Qt::AlignmentFlag Alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};

// Creates the check box with its caption and object name so it can be built in the member
// initializer.
QCheckBox* checkBox(const QString& caption, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Same as checkBox, for a colour button.
TColorButton* colorButton(const char* name, QWidget* parent)
{
    auto* button = new TColorButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

TChartGeneralTab::TChartGeneralTab(TFramePlot& frame, QWidget* parent)
    : QWidget(parent), m_frame(frame),
      m_titleVisible(checkBox(QStringLiteral("Visible"), "cbTitreVisible", this)),
      m_titleText(new QPlainTextEdit(this)), m_titleAlignment(new QComboBox(this)),
      m_titleColor(colorButton("bTitreCouleur", this)), m_fontStyle(new QLabel(this)),
      m_legendVisible(checkBox(QStringLiteral("Visible"), "cbLegendeVisible", this)),
      m_legendTransparent(checkBox(QStringLiteral("Transparent"), "cbLegendeTransparent", this)),
      m_legendColor(colorButton("bLegendeCouleur", this)),
      m_legendFrame(new TFrameBordure(QStringLiteral("Bordure : "), this)),
      m_backgroundColor(colorButton("bVoletCouleur", this)),
      m_wallVisible(checkBox(QStringLiteral("Couleur fond visible"), "cbFondVisible", this)),
      m_wallColor(colorButton("bFondCouleur", this))
{
    m_titleText->setObjectName(QStringLiteral("edTitre"));
    m_titleAlignment->setObjectName(QStringLiteral("cbTitreStyle"));
    m_titleAlignment->addItems(
        {QStringLiteral("Gauche"), QStringLiteral("Centre"), QStringLiteral("Droite")});
    m_legendFrame->setObjectName(QStringLiteral("fraLegendeBordure"));

    auto* title = new QGroupBox(QStringLiteral("Titre"), this);
    auto* titleForm = new QFormLayout(title);
    titleForm->addRow(m_titleVisible);
    titleForm->addRow(m_titleText);
    titleForm->addRow(QStringLiteral("Style :"), m_titleAlignment);
    titleForm->addRow(QStringLiteral("Couleur :"), m_titleColor);
    auto* font = new QPushButton(QStringLiteral("Sélection fonte"), title);
    font->setObjectName(QStringLiteral("bFonte"));
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(font);
    fontRow->addWidget(m_fontStyle, 1);
    titleForm->addRow(fontRow);
    // Fixes the box at four lines of its font's line spacing, so it does not grow with longer
    // titles.
    m_titleText->setFixedHeight(m_titleText->fontMetrics().lineSpacing() * 4);

    auto* legend = new QGroupBox(QStringLiteral("Légende"), this);
    auto* legendForm = new QFormLayout(legend);
    legendForm->addRow(m_legendVisible);
    legendForm->addRow(m_legendTransparent);
    legendForm->addRow(QStringLiteral("Couleur :"), m_legendColor);
    legendForm->addRow(m_legendFrame);

    auto* panel = new QGroupBox(QStringLiteral("Volet"), this);
    auto* panelForm = new QFormLayout(panel);
    panelForm->addRow(QStringLiteral("Couleur :"), m_backgroundColor);
    panelForm->addRow(m_wallVisible, m_wallColor);

    auto* right = new QVBoxLayout;
    right->addWidget(legend);
    right->addWidget(panel);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(title, 1);
    layout->addLayout(right, 1);

    connect(font, &QPushButton::clicked, this, &TChartGeneralTab::chooseFont);
    // load() repeats both enabled states itself, because setChecked with an unchanged value emits
    // no toggled signal.
    connect(m_legendTransparent, &QCheckBox::toggled, m_legendColor, &QWidget::setDisabled);
    connect(m_wallVisible, &QCheckBox::toggled, m_wallColor, &QWidget::setEnabled);
}

void TChartGeneralTab::load()
{
    // With no stored general settings, a default TGeneralStyle supplies whatever readGeneralStyle
    // does not read from the chart.
    const TGeneralStyle known = m_frame.ChartSettings().general.value_or(TGeneralStyle());
    m_loaded = readGeneralStyle(*m_frame.TheGraph(), m_frame.TitleElement(), known);
    m_loadedTitle = m_frame.PlotTitle();
    m_titleVisible->setChecked(m_loaded.titleVisible);
    m_titleText->setPlainText(m_loadedTitle);
    // Selects the combo item whose alignment equals the loaded one; if none matches, the combo
    // keeps whatever index it had before.
    for (int index = 0; index < m_titleAlignment->count(); ++index) {
        if (Alignments[index] == m_loaded.titleAlignment)
            m_titleAlignment->setCurrentIndex(index);
    }
    m_titleColor->setColor(m_loaded.titleColor);
    // Only these four style flags are kept in m_titleFont; its family and size are never read.
    m_titleFont.setBold(m_loaded.titleBold);
    m_titleFont.setItalic(m_loaded.titleItalic);
    m_titleFont.setUnderline(m_loaded.titleUnderline);
    m_titleFont.setStrikeOut(m_loaded.titleStrikeOut);
    showFontStyle();
    m_legendVisible->setChecked(m_loaded.legendVisible);
    m_legendTransparent->setChecked(m_loaded.legendTransparent);
    m_legendColor->setColor(m_loaded.legendColor);
    m_legendColor->setDisabled(m_loaded.legendTransparent);
    m_legendFrame->setPen(m_loaded.legendFrame);
    m_backgroundColor->setColor(m_loaded.backgroundColor);
    m_wallVisible->setChecked(m_loaded.wallVisible);
    m_wallColor->setColor(m_loaded.wallColor);
    m_wallColor->setEnabled(m_loaded.wallVisible);
}

TGeneralStyle TChartGeneralTab::shownStyle() const
{
    TGeneralStyle style = m_loaded;
    const QString text = m_titleText->toPlainText();
    // A title typed here replaces the page's; an emptied one gives the page its title back.
    if (text != m_loadedTitle)
        style.title = text.trimmed().isEmpty() ? std::nullopt : std::optional(text.split(u'\n'));
    style.titleVisible = m_titleVisible->isChecked();
    // currentIndex is -1 when no item is current, and max(0, …) turns that into left alignment
    // instead of reading before the table.
    style.titleAlignment = Alignments[std::max(0, m_titleAlignment->currentIndex())];
    style.titleColor = m_titleColor->color();
    style.titleBold = m_titleFont.bold();
    style.titleItalic = m_titleFont.italic();
    style.titleUnderline = m_titleFont.underline();
    style.titleStrikeOut = m_titleFont.strikeOut();
    style.legendVisible = m_legendVisible->isChecked();
    style.legendTransparent = m_legendTransparent->isChecked();
    style.legendColor = m_legendColor->color();
    style.legendFrame = m_legendFrame->pen();
    style.backgroundColor = m_backgroundColor->color();
    style.wallVisible = m_wallVisible->isChecked();
    style.wallColor = m_wallColor->color();
    return style;
}

void TChartGeneralTab::apply()
{
    const TGeneralStyle style = shownStyle();
    // An unchanged look is not sent to the frame, and the tab is not reloaded.
    if (style == m_loaded)
        return;
    m_frame.ApplyGeneralStyle(style);
    load();
}

void TChartGeneralTab::chooseFont()
{
    // The dialog opens on the title element's font, or on the chart's font when there is no title
    // element, with the tab's pending style flags applied so it matches what the label shows.
    QFont preset =
        m_frame.TitleElement() != nullptr ? m_frame.TitleElement()->font() : m_frame.TheGraph()->font();
    preset.setBold(m_titleFont.bold());
    preset.setItalic(m_titleFont.italic());
    preset.setUnderline(m_titleFont.underline());
    preset.setStrikeOut(m_titleFont.strikeOut());
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, preset, this, QStringLiteral("Sélection fonte"));
    // Cancelling the dialog leaves the pending flags as they were.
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
    // Lists the active styles in a fixed order: bold plus italic reads "gras, italique", and no
    // flags reads "normal".
    m_fontStyle->setText(words.isEmpty() ? QStringLiteral("normal") : words.join(QStringLiteral(", ")));
}
