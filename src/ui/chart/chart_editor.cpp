/*
 * Builds the chart editor dialog: four tabs over one chart frame, each tab loading from and
 * applying to that frame. The constructor loads every tab before the dialog is shown, with the
 * series and data tabs opened on the requested series. OK, Apply and the reset button all go
 * through the methods below, and the window title follows the current tab.
 */
#include "ui/chart/chart_editor.h"

#include "ui/chart/chart_axes_tab.h"
#include "ui/chart/chart_data_tab.h"
#include "ui/chart/chart_general_tab.h"
#include "ui/chart/chart_series_tab.h"
#include "ui/chart/frame_plot.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TChartEditor::TChartEditor(TFramePlot& frame, Page page, int aSerie, QWidget* parent)
    : QDialog(parent), m_frame(frame), m_tabs(new QTabWidget(this)),
      m_general(new TChartGeneralTab(frame, m_tabs)), m_axes(new TChartAxesTab(frame, m_tabs)),
      m_series(new TChartSeriesTab(frame, m_tabs)), m_data(new TChartDataTab(frame, m_tabs))
{
    setObjectName(QStringLiteral("ChartEditor"));
    // The tabs are added in the order of the Page enumeration, so a Page value is also the tab
    // index used by setCurrentIndex and showCaption.
    m_tabs->addTab(m_general, QStringLiteral("&Général"));
    m_tabs->addTab(m_axes, QStringLiteral("&Axes"));
    m_tabs->addTab(m_series, QStringLiteral("&Séries"));
    m_tabs->addTab(m_data, QStringLiteral("&Données"));
    m_general->load();
    m_axes->load();
    m_series->setCurrentSeries(aSerie);
    m_data->setCurrentSeries(aSerie);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* applyButton = buttons->addButton(QStringLiteral("&Appliquer"), QDialogButtonBox::ApplyRole);
    applyButton->setObjectName(QStringLiteral("bAppliquer"));
    QPushButton* defaultButton =
        buttons->addButton(QStringLiteral("Rétablir l'apparence par défaut"), QDialogButtonBox::ResetRole);
    defaultButton->setObjectName(QStringLiteral("bApparenceParDefaut"));
    defaultButton->setToolTip(QStringLiteral("Rend au graphe l'apparence de sa page et oublie les choix "
                                             "enregistrés pour ce graphe"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (apply())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &TChartEditor::apply);
    connect(defaultButton, &QPushButton::clicked, this, &TChartEditor::restoreDefaultLook);
    connect(m_tabs, &QTabWidget::currentChanged, this, &TChartEditor::showCaption);
    // The first tab added is already current, so asking for page 0 emits no currentChanged; the
    // explicit showCaption call below sets the title in that case too.
    m_tabs->setCurrentIndex(page);
    showCaption(page);
}

bool TChartEditor::apply()
{
    // The axes tab is the only one that can refuse. It goes first so that a refusal leaves every
    // tab unapplied and OK keeps the dialog open.
    if (!m_axes->apply())
        return false;
    m_general->apply();
    m_series->apply();
    m_data->apply();
    return true;
}

void TChartEditor::restoreDefaultLook()
{
    m_frame.RestoreDefaultLook();
    // The data tab is not reloaded here, so its grid keeps what it shows.
    m_general->load();
    m_axes->load();
    m_series->load();
}

void TChartEditor::showCaption(int page)
{
    static const char* const captions[] = {"Editeur Général", "Editeur Axes", "Editeur séries",
                                           "Editeur de données"};
    // The clamp keeps the lookup inside the four captions; currentChanged reports -1 when no tab
    // is current, which maps to the first caption.
    setWindowTitle(QString::fromUtf8(captions[std::clamp(page, 0, 3)]));
}
