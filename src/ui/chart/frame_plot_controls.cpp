/*
 * Builds the column of controls beside the chart and keeps their enabled state in step with the
 * series and the loaded series file. createControls makes three stacks (properties, series
 * actions, printing and zoom). It adds every widget through addButton or addCheckBox, which append
 * to the parent's layout, and then connects each control to the frame's setters and actions.
 * updateButtons reads FSeriesCount, m_dataFile and FLastLoadSeriesCount, and enables the series
 * buttons only while a series exists and the refresh controls only while a loaded series file can
 * be read again.
 */
#include "ui/chart/frame_plot.h"

#include "ui/chart/plot_chart.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The column of controls left of the chart: properties, series actions, printing and zoom.

QPushButton* TFramePlot::addButton(QWidget* parent, const QString& name, const QString& caption,
                                   const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // The parent must already have a layout, since the button is appended to parent->layout();
    // this is why each group box in createControls gets its layout right after it is made.
    parent->layout()->addWidget(button);
    return button;
}

QCheckBox* TFramePlot::addCheckBox(QWidget* parent, const QString& name, const QString& caption,
                                   const QString& hint, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    // The initial state is set before createControls connects the box, so this emits toggled with
    // nothing connected and the frame's setter does not run; the matching fields (FCheckBoxVisible
    // true, FShowGrilleX false, FAutoClear true and so on) must already hold the same initial
    // values.
    box->setChecked(checked);
    parent->layout()->addWidget(box);
    return box;
}

QWidget* TFramePlot::createControls()
{
    auto* column = new QWidget(this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);

    auto* properties = new QGroupBox(QStringLiteral("Propriétés "), column);
    // The layout is parented to the group box, which owns it; addButton and addCheckBox depend on
    // it existing before they are called.
    new QVBoxLayout(properties);
    QPushButton* general = addButton(properties, QStringLiteral("bGeneral"), QStringLiteral("&Général"),
                                     QStringLiteral("Options générales du graphe"));
    QPushButton* axes = addButton(properties, QStringLiteral("bAxes"), QStringLiteral("&Axes"),
                                  QStringLiteral("Propriétés des axes"));
    QPushButton* seriesEditor = addButton(properties, QStringLiteral("bSeries"), QStringLiteral("&Séries"),
                                          QStringLiteral("Propriétés des séries"));
    QPushButton* dataEditor = addButton(properties, QStringLiteral("bDonnees"), QStringLiteral("&Données"),
                                        QStringLiteral("Les données de la série"));
    m_cbSeriesVisible =
        addCheckBox(properties, QStringLiteral("cbSeriesVisible"), QStringLiteral("Séries Visible"),
                    QStringLiteral("Indique si on a un accès direct pour l'affichage des séries"), true);
    // A nested group with a horizontal layout puts the X, Y and Y2 grid boxes on one row; it is
    // added to the properties layout before its boxes, so it sits after "Séries Visible".
    auto* grid = new QGroupBox(QStringLiteral("Grille"), properties);
    new QHBoxLayout(grid);
    properties->layout()->addWidget(grid);
    m_cbGrilleX = addCheckBox(grid, QStringLiteral("cbGrilleX"), QStringLiteral("X"),
                              QStringLiteral("Affiche la grille des abscisses  X"), false);
    m_cbGrilleY = addCheckBox(grid, QStringLiteral("cbGrilleY"), QStringLiteral("Y"),
                              QStringLiteral("Affiche la grille des ordonnées Y gauche"), false);
    m_cbGrilleY2 = addCheckBox(grid, QStringLiteral("cbGrilleY2"), QStringLiteral("Y2"),
                               QStringLiteral("Affiche la grille des ordonnées Y droite"), false);
    m_cbLabel = addCheckBox(properties, QStringLiteral("cbLabel"), QStringLiteral("Label"),
                            QStringLiteral("Affiche la valeur des points"), false);
    m_cbSouris =
        addCheckBox(properties, QStringLiteral("cbSouris"), QStringLiteral("Souris"),
                    QStringLiteral("Affiche la valeur des points sous le curseur de la souris"), false);
    m_cbAutoEfface =
        addCheckBox(properties, QStringLiteral("cbAutoEfface"), QStringLiteral("Auto efface"),
                    QStringLiteral("Efface le graphe en cours avant de dessiner le suivant"), true);
    columnLayout->addWidget(properties);

    auto* series = new QGroupBox(QStringLiteral("Séries "), column);
    new QVBoxLayout(series);
    QPushButton* raz =
        addButton(series, QStringLiteral("bRaz"), QStringLiteral("R.A.&Z."), QStringLiteral("Tout effacer"));
    QPushButton* load = addButton(series, QStringLiteral("bCharge"), QStringLiteral("&Charge"),
                                  QStringLiteral("Charger un fichier contenant  un graphe"));
    m_bActualise = addButton(series, QStringLiteral("bActualise"), QStringLiteral("Actualise"),
                             QStringLiteral("Ré-actualise les données dans le cas ou on a chargé le graphe à "
                                            "partir d'un fichier"));
    m_cbAutoActualise =
        addCheckBox(series, QStringLiteral("cbAutoActualise"), QStringLiteral("Auto Actualise"),
                    QStringLiteral("Effectue l'actualisation automatiquement toutes les secondes"), false);
    QPushButton* remove = addButton(series, QStringLiteral("bSupprime"), QStringLiteral("&Supprime"),
                                    QStringLiteral("Supprime une série"));
    QPushButton* exportSeries = addButton(series, QStringLiteral("bExport"), QStringLiteral("&Export"),
                                          QStringLiteral("Exporte une série dans un fichier"));
    columnLayout->addWidget(series);

    auto* below = new QWidget(column);
    new QVBoxLayout(below);
    // Zero margins here, as for the column itself, because this stack has no group box frame
    // around it.
    below->layout()->setContentsMargins(0, 0, 0, 0);
    QPushButton* print = addButton(below, QStringLiteral("bImprime"), QStringLiteral("&Imprime"),
                                   QStringLiteral("Imprimer le graphe"));
    QPushButton* clipboard =
        addButton(below, QStringLiteral("bPressePapier"), QStringLiteral("&Presse-Papier"),
                  QStringLiteral("Copie l'image dans le presse papier"));
    QPushButton* image = addButton(below, QStringLiteral("bImage"), QStringLiteral("I&mage"),
                                   QStringLiteral("Enregistre le graphe en image PNG, SVG ou PDF"));
    m_cbZoom =
        addCheckBox(below, QStringLiteral("cbZoom"), QStringLiteral("Zoom autorisé"),
                    QStringLiteral("Clic gauche enfoncé et sélection zone = zoom; clic droit enfoncé = "
                                   "translation"),
                    true);
    QPushButton* restore = addButton(below, QStringLiteral("bRestaure"), QStringLiteral("&Restaure"),
                                     QStringLiteral("Réinitialise la position du graphe"));
    m_cbMagnetise = addCheckBox(below, QStringLiteral("cbMagnetise"), QStringLiteral("Magnétise"),
                                QStringLiteral("Suit le curseur dans le graphe"), false);
    // The coordinate labels take the FXCoord and FYCoord captions current when the column is
    // built, and they stay hidden until "Magnétise" is checked.
    m_lX = new QLabel(FXCoord, below);
    m_lX->setObjectName(QStringLiteral("lX"));
    m_lY = new QLabel(FYCoord, below);
    m_lY->setObjectName(QStringLiteral("lY"));
    m_lY2 = new QLabel(QStringLiteral("Y2 ="), below);
    m_lY2->setObjectName(QStringLiteral("lY2"));
    for (QLabel* label : {m_lX, m_lY, m_lY2}) {
        below->layout()->addWidget(label);
        label->hide();
    }
    columnLayout->addWidget(below);
    // The stretch takes the spare height, so the controls stay packed at the top of the column.
    columnLayout->addStretch(1);

    // updateButtons enables these only while a series exists. "Actualise" is left out because it
    // also needs a series file, and "Général" and "Axes" are left out because they open the editor
    // without choosing a series.
    m_seriesButtons = {raz, remove, exportSeries, print, clipboard, image, seriesEditor, dataEditor};
    // Each button's index in this list is cast to TChartEditor::Page, so the list's order must
    // follow that enum: "Séries" and "Données" are the pages for which openEditor asks for a
    // series.
    const QList<QPushButton*> editorButtons{general, axes, seriesEditor, dataEditor};
    for (qsizetype page = 0; page < editorButtons.size(); ++page)
        connect(editorButtons[page], &QPushButton::clicked, this,
                [this, page] { openEditor(static_cast<int>(page)); });
    connect(m_cbSeriesVisible, &QCheckBox::toggled, this, &TFramePlot::setCheckBoxVisible);
    connect(m_cbGrilleX, &QCheckBox::toggled, this, &TFramePlot::setShowGrilleX);
    connect(m_cbGrilleY, &QCheckBox::toggled, this, &TFramePlot::setShowGrilleY);
    connect(m_cbGrilleY2, &QCheckBox::toggled, this, &TFramePlot::setShowGrilleY2);
    connect(m_cbLabel, &QCheckBox::toggled, this, &TFramePlot::setShowLabel);
    connect(m_cbSouris, &QCheckBox::toggled, this, &TFramePlot::setShowSeriesValue);
    connect(m_cbAutoEfface, &QCheckBox::toggled, this, &TFramePlot::setAutoClear);
    connect(raz, &QPushButton::clicked, this, &TFramePlot::clearAll);
    connect(load, &QPushButton::clicked, this, &TFramePlot::loadFiles);
    connect(m_bActualise, &QPushButton::clicked, this, &TFramePlot::RefreshSeriesFile);
    // The refresh timer runs only while the box is checked. When updateButtons unchecks the box,
    // toggled fires and this handler stops the timer.
    connect(m_cbAutoActualise, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_refreshTimer.start();
        else
            m_refreshTimer.stop();
    });
    connect(remove, &QPushButton::clicked, this, &TFramePlot::deleteChosenSeries);
    connect(exportSeries, &QPushButton::clicked, this, &TFramePlot::exportChosenSeries);
    connect(print, &QPushButton::clicked, this, &TFramePlot::printPreview);
    connect(clipboard, &QPushButton::clicked, this, &TFramePlot::copyToClipboard);
    connect(image, &QPushButton::clicked, this, &TFramePlot::saveChosenImage);
    // The zoom box drives the chart directly and does not go through a field of the frame.
    connect(m_cbZoom, &QCheckBox::toggled, m_chart, &TPlotChart::setZoomAllowed);
    connect(restore, &QPushButton::clicked, this, &TFramePlot::RestoreZoom);
    // Unchecking removes the crosshair and puts FOldX back to its initial -1; the coordinate
    // labels are shown only while this box is checked.
    connect(m_cbMagnetise, &QCheckBox::toggled, this, [this](bool on) {
        for (QLabel* label : {m_lX, m_lY, m_lY2})
            label->setVisible(on);
        if (!on) {
            m_chart->setCrossHair(std::nullopt);
            FOldX = -1;
        }
    });
    return column;
}

void TFramePlot::updateButtons()
{
    // FSeriesCount is the number of the last series and -1 when there is none: with FSeriesCount 0
    // there is one series and the buttons are enabled.
    FLastButtonState = FSeriesCount >= 0;
    for (QPushButton* button : std::as_const(m_seriesButtons))
        button->setEnabled(FLastButtonState);
    // Refreshing needs a series, the path of a loaded file and a series count from that load; when
    // any of these is missing the "Auto Actualise" box is also unchecked.
    const bool refreshable = FLastButtonState && !m_dataFile.isEmpty() && FLastLoadSeriesCount >= 0;
    m_bActualise->setEnabled(refreshable);
    m_cbAutoActualise->setEnabled(refreshable);
    if (!refreshable)
        m_cbAutoActualise->setChecked(false);
}
