/*
 * Edits the fields of one installation through a TInstallationEditor: site, module file, strings,
 * power, inverter, a monthly estimate grid and a comment. showFields copies the editor's fields
 * into the widgets, and fields() reads them back. updateTotals, CopySummary, ShowPlacemark and
 * SaveInstallation all write the widget values into the editor before asking it for totals, text
 * or files, so unsaved edits reach the editor as the user types. The m_fillingGrid flag stops the
 * grid's itemChanged handler from reacting to the code's own writes. A PVGIS estimate runs while
 * m_client exists, and a close asked during that time is deferred by done until the request
 * returns.
 */
#include "ui/windows/form_installation.h"

#include "analysis/installation_dataset.h"
#include "core/float_text.h"
#include "core/name_value_lines.h"
#include "core/routines.h"
#include "core/user_feedback.h"
#include "online/pvgis_estimate.h"
#include "ui/windows/form_data_module.h"
#include "ui/windows/form_module.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Degrees, minutes and seconds: 45°46'00" for a latitude, 004°50'24" for a longitude.
const QString LatitudeMask = QStringLiteral("99°99'99\"");
const QString LongitudeMask = QStringLiteral("999°99'99\"");
// Must match the three leading 9s of LongitudeMask; longitudeText pads the degrees of a shown
// longitude to this width.
constexpr int LongitudeDegreeDigits = 3;
const QString ModuleFilter = QStringLiteral("Fichier données module (*.mpv)");
// Grid layout: column 0 holds the labels, columns 1 to 12 the months and column 13 the total; row
// 0 is the header row.
constexpr int TotalColumn = 13;
constexpr int ProductionRow = 1;
constexpr int TemperatureRow = 2;

// Qt clamps `value` into low..high, so a default outside the range is shown as the nearest bound.
QSpinBox* integerEdit(int low, int high, int value, const QString& hint)
{
    auto* edit = new QSpinBox;
    edit->setRange(low, high);
    edit->setValue(value);
    edit->setToolTip(hint);
    return edit;
}

// The lower bound is always 0, and values are shown with two decimals.
QDoubleSpinBox* numberEdit(double high, double value, const QString& hint)
{
    auto* edit = new QDoubleSpinBox;
    edit->setRange(0.0, high);
    edit->setDecimals(2);
    edit->setValue(value);
    edit->setToolTip(hint);
    return edit;
}

QPushButton* button(const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption);
    b->setToolTip(hint);
    return b;
}

QComboBox* choice(const QStringList& items)
{
    auto* box = new QComboBox;
    box->addItems(items);
    return box;
}

// The longitude as its mask wants it, three degree digits: 02°15'00" is shown 002°15'00".
QString longitudeText(const QString& text)
{
    // When SplitDMS cannot split the text, it is returned unchanged and the input mask takes it as
    // it is.
    const std::optional<DMSParts> parts = SplitDMS(text);
    return parts ? DMSText(*parts, LongitudeDegreeDigits) : text;
}

QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Only the editable flag is cleared, so the cell can still be selected; the label, header and
    // total cells all use this.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// m_editor is built before any widget exists, because the window title and the first showFields
// read from it.
TFormInstallation::TFormInstallation(UserMessages& messages, const AppFolders& folders, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_folders(folders), m_editor(folders.moduleFolder(), messages)
{
    setObjectName(QStringLiteral("FormInstallation"));
    setWindowTitle(m_editor.Caption());
    auto* group = new QGroupBox(QStringLiteral("Informations relatives à l'installation"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(createSiteGroup());
    groupLayout->addWidget(createFieldGroup());
    groupLayout->addWidget(createEstimateGrid());
    auto* comment = new QGroupBox(QStringLiteral("Commentaires "));
    m_mmCommentaire = new QPlainTextEdit;
    m_mmCommentaire->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_mmCommentaire->setFixedHeight(70);
    (new QVBoxLayout(comment))->addWidget(m_mmCommentaire);
    groupLayout->addWidget(comment);

    auto* buttons = new QDialogButtonBox;
    m_bSave = buttons->addButton(QStringLiteral("Enregistrer"), QDialogButtonBox::AcceptRole);
    m_bSave->setToolTip(QStringLiteral("Enregistre l'installation dans son fichier de configuration"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    // accept is reached only when every check in SaveInstallation passes, so a rejected entry
    // leaves the dialog open behind its message.
    connect(m_bSave, &QPushButton::clicked, this, [this] {
        if (SaveInstallation())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // SetFixedSize makes the dialog take its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Must run last, because showFields writes to every widget, including the estimate grid built
    // by createEstimateGrid.
    showFields(m_editor.Fields());
}

TFormInstallation::~TFormInstallation() = default;

QGroupBox* TFormInstallation::createSiteGroup()
{
    auto* box = new QGroupBox;
    auto* grid = new QGridLayout(box);
    auto dmsEdit = [](const QString& mask) {
        auto* edit = new QLineEdit;
        edit->setInputMask(mask);
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(90);
        return edit;
    };
    m_edLongitude = dmsEdit(LongitudeMask);
    m_cbEstOuest = choice({QStringLiteral("E"), QStringLiteral("O")});
    m_edLatitude = dmsEdit(LatitudeMask);
    m_cbNordSud = choice({QStringLiteral("N"), QStringLiteral("S")});
    m_seAltitude = integerEdit(-500, 9000, 0, QStringLiteral("Altitude en mètre"));
    m_seOrientation = integerEdit(-180, 180, 0, QStringLiteral("Sud = 0°; Est = -90°; ouest = 90°"));
    m_seInclinaison = integerEdit(0, 90, 0, QStringLiteral("Inclinaison du toit en degré"));
    m_edBDPV = new QLineEdit;
    m_edBDPV->setToolTip(QStringLiteral("Nom utilisateur de la fiche BDPV"));
    QPushButton* bBDPV = button(QStringLiteral("BDPV"), QStringLiteral("Aller sur le site de BDPV"));
    m_bFiche = button(QStringLiteral("Fiche"), QStringLiteral("Crée un résumé dans le presse papier"));
    m_bGEarth = button(QStringLiteral("G. Earth"), QStringLiteral("Voir l'installation avec Google Earth"));
    m_bSolarlog = button(QStringLiteral("Solarlog"), QStringLiteral("Voir l'installation Solarlog"));
    // Stays hidden until LoadInstallation finds a Solarlog page in the record.
    m_bSolarlog->setVisible(false);
    connect(m_bFiche, &QPushButton::clicked, this, &TFormInstallation::CopySummary);
    connect(m_bGEarth, &QPushButton::clicked, this, &TFormInstallation::ShowPlacemark);
    // An empty or blank user id opens nothing and shows no message; the id is percent-encoded so
    // spaces or '&' cannot break the query string.
    connect(bBDPV, &QPushButton::clicked, this, [this] {
        const QString user = m_edBDPV->text().trimmed();
        if (!user.isEmpty())
            openUrl(QUrl(QStringLiteral("https://www.bdpv.fr/fiche_utilisateur.php?dist=10&util=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(user))));
    });
    // Reads the page from the editor's loaded record, not from the widgets, so it follows the last
    // loaded installation.
    connect(m_bSolarlog, &QPushButton::clicked, this, [this] {
        if (!m_editor.Data().Solarlog().isEmpty())
            openUrl(QUrl(m_editor.Data().Solarlog()));
    });

    grid->addWidget(new QLabel(QStringLiteral("Longitude :")), 0, 0);
    grid->addWidget(m_edLongitude, 0, 1);
    grid->addWidget(m_cbEstOuest, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Latitude :")), 1, 0);
    grid->addWidget(m_edLatitude, 1, 1);
    grid->addWidget(m_cbNordSud, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Altitude :")), 2, 0);
    grid->addWidget(m_seAltitude, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Orientation (°) :")), 0, 3);
    grid->addWidget(m_seOrientation, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Inclinaison (°) :")), 1, 3);
    grid->addWidget(m_seInclinaison, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("BDPV :")), 2, 3);
    grid->addWidget(m_edBDPV, 2, 4);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {bBDPV, m_bFiche, m_bGEarth, m_bSolarlog})
        commands->addWidget(b);
    // The command row spans all five grid columns, under both field columns.
    grid->addLayout(commands, 3, 0, 1, 5);
    return box;
}

QGroupBox* TFormInstallation::createFieldGroup()
{
    auto* box = new QGroupBox;
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Fichier contenant les informations techniques du module :")),
                    0, 0, 1, 6);
    m_edModuleFile = new QLineEdit;
    m_edModuleFile->setReadOnly(true);
    m_edModuleFile->setToolTip(
        QStringLiteral("Indiquez le nom du fichier contenant les caractéristiques techniques du module"));
    // Hidden until showModuleFileState finds that a non-empty name does not resolve.
    m_lModuleFile = new QLabel(QStringLiteral("Le fichier module est introuvable sur cet ordinateur."));
    m_lModuleFile->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    m_lModuleFile->setVisible(false);
    // textChanged also fires on setText, so every showFields and every browse rechecks whether the
    // module file exists.
    connect(m_edModuleFile, &QLineEdit::textChanged, this, &TFormInstallation::showModuleFileState);
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("bModuleFile"));
    browse->setToolTip(m_edModuleFile->toolTip());
    connect(browse, &QPushButton::clicked, this, &TFormInstallation::chooseModuleFile);
    QPushButton* bModule =
        button(QStringLiteral("Module"),
               QStringLiteral("Permet de voir les caractéristiques du module et éventuellement de "
                              "créer un fichier de données module."));
    connect(bModule, &QPushButton::clicked, this, &TFormInstallation::showModuleData);
    m_bCalcul = button(QStringLiteral("Calcul"),
                       QStringLiteral("Effectue des calculs théoriques sur l'installation"));
    // Shown by LoadInstallation only once a record is shown, since the calculation window reads
    // that record.
    m_bCalcul->setVisible(false);
    connect(m_bCalcul, &QPushButton::clicked, this, &TFormInstallation::showModuleCalculation);
    auto* file = new QHBoxLayout;
    file->addWidget(m_edModuleFile, 1);
    file->addWidget(browse);
    file->addWidget(bModule);
    file->addWidget(m_bCalcul);
    grid->addLayout(file, 1, 0, 1, 6);
    grid->addWidget(m_lModuleFile, 2, 0, 1, 6);

    m_seNbString = integerEdit(0, 1000, 1, QStringLiteral("Nombre de string"));
    m_seNbModule = integerEdit(0, 1000, 15, QStringLiteral("Nombre de modules dans chaque string"));
    m_edPuissance = new QLineEdit;
    m_edPuissance->setToolTip(QStringLiteral("Puissance de l'installation sur cet onduleur"));
    m_edPuissance->setFixedWidth(70);
    m_bPVGis =
        button(QStringLiteral("Estimation PVGis"),
               QStringLiteral("Permet d'obtenir les estimations production et température avec PVGis"));
    connect(m_bPVGis, &QPushButton::clicked, this, &TFormInstallation::EstimatePVGis);
    m_bStopPVGis = button(QStringLiteral("Arrêter"), QStringLiteral("Arrête la demande au service PVGIS"));
    m_bStopPVGis->setVisible(false);
    // Abort is reached only while m_client exists, between its creation and its reset in
    // EstimatePVGis; a click at any other time does nothing.
    connect(m_bStopPVGis, &QPushButton::clicked, this, [this] {
        if (m_client)
            m_client->Abort();
    });
    auto* strings = new QHBoxLayout;
    strings->addWidget(new QLabel(QStringLiteral("Installation :")));
    strings->addWidget(m_seNbString);
    strings->addWidget(new QLabel(QStringLiteral("string de ")));
    strings->addWidget(m_seNbModule);
    strings->addWidget(new QLabel(QStringLiteral("modules; puissance ")));
    strings->addWidget(m_edPuissance);
    strings->addWidget(new QLabel(QStringLiteral("kWc")));
    strings->addStretch(1);
    strings->addWidget(m_bPVGis);
    strings->addWidget(m_bStopPVGis);
    grid->addLayout(strings, 3, 0, 1, 6);

    m_cbOnduleur = new QComboBox;
    // Editable, so nomOnduleur can be any typed name, not only a listed model.
    m_cbOnduleur->setEditable(true);
    m_cbOnduleur->addItems(TInstallationEditor::OnduleurModels());
    m_edPNominal = numberEdit(100000.0, 3.0, QStringLiteral("Puissance AC nominale de l'onduleur"));
    m_edRendement = numberEdit(100.0, 95.0, QStringLiteral("Rendement max de l'onduleur"));
    m_lRendGlobal = new QLabel;
    m_lRendGlobal->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    m_lRendGlobal->setToolTip(QStringLiteral("Rendement global de l'installation "));
    m_lRendGlobal->setVisible(false);
    auto* inverter = new QHBoxLayout;
    inverter->addWidget(new QLabel(QStringLiteral("Onduleur :")));
    inverter->addWidget(m_cbOnduleur, 1);
    inverter->addWidget(new QLabel(QStringLiteral("P. nom :")));
    inverter->addWidget(m_edPNominal);
    inverter->addWidget(new QLabel(QStringLiteral("kW, R. max :")));
    inverter->addWidget(m_edRendement);
    inverter->addWidget(new QLabel(QStringLiteral("%")));
    inverter->addWidget(m_lRendGlobal);
    grid->addLayout(inverter, 4, 0, 1, 6);
    return box;
}

QWidget* TFormInstallation::createEstimateGrid()
{
    // Three rows (header, production, temperature) by fourteen columns (label, twelve months,
    // total).
    m_sgEstimation = new QTableWidget(3, 14);
    m_sgEstimation->setToolTip(
        QStringLiteral("Estimation de production (kWh) et température (°C) moyenne pour chaque mois"));
    m_sgEstimation->horizontalHeader()->hide();
    m_sgEstimation->verticalHeader()->hide();
    m_sgEstimation->setItem(0, 0, readOnlyItem(QString()));
    for (int month = 1; month <= 12; ++month)
        m_sgEstimation->setItem(0, month, readOnlyItem(QLocale().monthName(month, QLocale::ShortFormat)));
    m_sgEstimation->setItem(0, TotalColumn, readOnlyItem(QStringLiteral("Total")));
    m_sgEstimation->setItem(ProductionRow, 0, readOnlyItem(QStringLiteral("Production (kWh)")));
    m_sgEstimation->setItem(TemperatureRow, 0, readOnlyItem(QStringLiteral("Température (°C)")));
    // Month cells are plain editable items; the total cell of each row is read-only, because
    // updateTotals fills it.
    for (int row : {ProductionRow, TemperatureRow}) {
        for (int column = 1; column <= TotalColumn; ++column)
            m_sgEstimation->setItem(row, column,
                                    column == TotalColumn ? readOnlyItem(QString()) : new QTableWidgetItem);
    }
    m_sgEstimation->resizeColumnToContents(0);
    for (int column = 1; column <= TotalColumn; ++column)
        m_sgEstimation->setColumnWidth(column, 52);
    // Sized to show every cell with no scrolling: three row heights, and the label column plus
    // thirteen columns of 52 plus 4 for the frame; with a 120-pixel label column the width is 120
    // + 676 + 4 = 800.
    m_sgEstimation->setFixedHeight(3 * m_sgEstimation->rowHeight(0) + 4);
    m_sgEstimation->setFixedWidth(m_sgEstimation->columnWidth(0) + 13 * 52 + 4);
    // itemChanged also fires on programmatic setText; without the guard, the total cells written
    // by updateTotals would call it again and recurse.
    connect(m_sgEstimation, &QTableWidget::itemChanged, this, [this] {
        if (!m_fillingGrid)
            updateTotals();
    });
    return m_sgEstimation;
}

bool TFormInstallation::LoadInstallation(const QString& aDataFile)
{
    // Kept for SaveInstallation, which writes the configuration for this file, and for
    // showModuleFileState, which searches the data file's folder.
    m_dataFile = aDataFile;
    // The configuration path comes from SiblingFile, given the data file and ".conf".
    const bool loaded = m_editor.LoadConfigFile(SiblingFile(aDataFile, QStringLiteral(".conf")));
    setWindowTitle(m_editor.Caption());
    // Runs even when the load failed, showing whatever fields the editor then holds.
    showFields(m_editor.Fields());
    // What a widget rounded counts as shown, not as changed.
    if (loaded)
        m_editor.SetShownFields(fields());
    // The global efficiency, the Calcul button and the optional Solarlog button appear only once a
    // record is shown; nothing here hides them again.
    if (m_editor.RecordShown()) {
        m_lRendGlobal->setText(m_editor.RendementGlobalText());
        m_lRendGlobal->setVisible(true);
        m_bSolarlog->setVisible(m_editor.HasSolarlogPage());
        m_bCalcul->setVisible(true);
    }
    return loaded;
}

bool TFormInstallation::EditFields()
{
    // Makes SaveInstallation stop after storing the checked fields, so no configuration file is
    // written in this mode.
    m_fieldsOnly = true;
    const TInstallationFields before = m_editor.Fields();
    showFields(before);
    const bool kept = exec() == QDialog::Accepted;
    // Cleared before any restore, so a later SaveInstallation writes files again.
    m_fieldsOnly = false;
    if (!kept) // the totals of the grid follow every typed cell into the editor
        m_editor.Fields() = before;
    return kept;
}

void TFormInstallation::showFields(const TInstallationFields& f)
{
    // Padded first so the text fits the three degree digits of the longitude mask.
    m_edLongitude->setText(longitudeText(f.longitude));
    // Indices follow the combo order: eastWest 0 is E and 1 is O; northSouth 0 is N and 1 is S.
    m_cbEstOuest->setCurrentIndex(f.eastWest);
    m_edLatitude->setText(f.latitude);
    m_cbNordSud->setCurrentIndex(f.northSouth);
    m_seAltitude->setValue(f.altitude);
    m_seOrientation->setValue(f.orientation);
    m_seInclinaison->setValue(f.inclinaison);
    m_edBDPV->setText(f.bdpvUserId);
    m_edModuleFile->setText(f.moduleFile);
    m_seNbString->setValue(f.nbString);
    m_seNbModule->setValue(f.nbModule);
    m_edPuissance->setText(f.puissance);
    m_cbOnduleur->setCurrentText(f.nomOnduleur);
    m_edPNominal->setValue(f.pNominalOnduleur);
    m_edRendement->setValue(f.rendementOnduleur);
    // Comment lines are joined with newlines here and split on them again in fields().
    m_mmCommentaire->setPlainText(f.commentaire.join(u'\n'));
    // Last, because its updateTotals reads every widget through fields() and must see the values
    // just shown.
    showGrid(f);
}

void TFormInstallation::showGrid(const TInstallationFields& f)
{
    // Suppresses itemChanged for the 24 month writes, so the totals are computed once afterwards
    // rather than after each cell.
    m_fillingGrid = true;
    for (int month = 1; month <= 12; ++month) {
        // Field arrays are indexed 0 to 11, while the grid columns run 1 to 12.
        m_sgEstimation->item(ProductionRow, month)->setText(f.production[month - 1]);
        m_sgEstimation->item(TemperatureRow, month)->setText(f.temperature[month - 1]);
    }
    m_fillingGrid = false;
    updateTotals();
}

TInstallationFields TFormInstallation::fields() const
{
    TInstallationFields f;
    f.longitude = m_edLongitude->text();
    f.eastWest = m_cbEstOuest->currentIndex();
    f.latitude = m_edLatitude->text();
    f.northSouth = m_cbNordSud->currentIndex();
    f.altitude = m_seAltitude->value();
    f.orientation = m_seOrientation->value();
    f.inclinaison = m_seInclinaison->value();
    f.bdpvUserId = m_edBDPV->text();
    f.moduleFile = m_edModuleFile->text();
    f.nbString = m_seNbString->value();
    f.nbModule = m_seNbModule->value();
    // Only the power and the grid cells are trimmed; the other texts are stored as typed.
    f.puissance = m_edPuissance->text().trimmed();
    for (int month = 1; month <= 12; ++month) {
        f.production[month - 1] = m_sgEstimation->item(ProductionRow, month)->text().trimmed();
        f.temperature[month - 1] = m_sgEstimation->item(TemperatureRow, month)->text().trimmed();
    }
    f.nomOnduleur = m_cbOnduleur->currentText();
    f.pNominalOnduleur = m_edPNominal->value();
    f.rendementOnduleur = m_edRendement->value();
    f.commentaire = m_mmCommentaire->toPlainText().split(u'\n');
    // Splitting an empty text gives one empty line, which is cleared so that an empty comment
    // becomes no lines; "a\n" gives ["a", ""] and is kept as it is.
    if (f.commentaire == QStringList{QString()})
        f.commentaire.clear();
    return f;
}

void TFormInstallation::updateTotals()
{
    // Every total refresh writes all the widget fields into the editor, which is why EditFields
    // restores a copy on cancel.
    m_editor.Fields() = fields();
    // Writing the total cells fires itemChanged, so the guard is set again here.
    m_fillingGrid = true;
    m_sgEstimation->item(ProductionRow, TotalColumn)->setText(m_editor.ProductionTotalText());
    m_sgEstimation->item(TemperatureRow, TotalColumn)->setText(m_editor.TemperatureTotalText());
    m_fillingGrid = false;
}

bool TFormInstallation::SaveInstallation()
{
    // hasAcceptableInput stays false while any digit position of the mask is still blank.
    if (!m_edLongitude->hasAcceptableInput() || !m_edLatitude->hasAcceptableInput()) {
        m_messages.showMessage(
            QStringLiteral("Indiquez la longitude et la latitude en degrés, minutes et secondes."));
        return false;
    }
    TInstallationFields f = fields();
    // An empty text from PositionError means the position is accepted; otherwise the text is the
    // message shown.
    const QString position = PositionError(f);
    if (!position.isEmpty()) {
        m_messages.showMessage(position);
        return false;
    }
    // An empty cell is accepted, while a non-empty one must parse as a number.
    const auto invalid = [](const QString& cell) { return !cell.isEmpty() && !parseNumberAnySep(cell); };
    if (std::any_of(f.production.begin(), f.production.end(), invalid) ||
        std::any_of(f.temperature.begin(), f.temperature.end(), invalid)) {
        m_messages.showMessage(
            QStringLiteral("Les estimations de production et de température doivent être des nombres."));
        return false;
    }
    // The power has no empty-cell exception, unlike the grid cells.
    if (!parseNumberAnySep(f.puissance)) {
        m_messages.showMessage(QStringLiteral("La puissance de l'installation doit être un nombre (kWc)."));
        return false;
    }
    // The checked fields replace the editor's only after every check has passed.
    m_editor.Fields() = std::move(f);
    if (m_fieldsOnly)
        return true;
    const TInstallationData& record = m_editor.Data();
    TMapping mapping;
    // Every mapping entry is set to "-" before it goes into the configuration file.
    mapping.fill(QStringLiteral("-"));
    // Once reached, aboutToSave and saveFinished are always emitted as a pair around the write,
    // whether or not it succeeds.
    emit aboutToSave(m_dataFile);
    // The MPP count, phase count and time step come from the loaded record, not from the widgets.
    const bool written = m_editor.CreateConfigFile(record.NbMPP(), record.NbPhase(), record.DataTimeStep(),
                                                   m_dataFile, mapping);
    emit saveFinished(m_dataFile, written);
    return written;
}

void TFormInstallation::EstimatePVGis()
{
    // A second call while a request runs returns at once.
    if (m_client)
        return;
    // Captured before the request; the estimate is applied to this copy, and only its grid values
    // are then shown.
    TInstallationFields f = fields();
    QString error;
    // When no site can be built, `error` holds the message to show.
    const std::optional<PVGisSite> site = PVGisSiteOfFields(f, error);
    if (!site) {
        m_messages.showMessage(error);
        return;
    }
    // The service address is read from the settings file; answers are cached in a folder under the
    // data folder.
    m_client = std::make_unique<TdtmIndyPVGis>(TdtmIndyPVGis::ServiceUrl(m_folders.settingsFile()),
                                               TdtmIndyPVGis::CacheFolder(m_folders.dataFolder()));
    // When the proxy cannot be applied, the client is dropped and no request is sent.
    if (!ApplyProxy(*m_client, m_proxySource, m_messages)) {
        m_client.reset();
        return;
    }
    // The busy state is set before the request and undone in reverse order once it returns.
    m_bPVGis->setEnabled(false);
    m_bStopPVGis->setVisible(true);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const std::optional<PVGisEstimate> estimate = ::EstimatePVGis(*m_client, *site);
    QApplication::restoreOverrideCursor();
    m_bStopPVGis->setVisible(false);
    m_bPVGis->setEnabled(true);
    // Read before reset, which destroys the client.
    const QString failure = m_client->LastError();
    // Reset before the close check, so that QDialog::done below is not deferred again by done().
    m_client.reset();
    // A close asked during the request ends the dialog with the stored result, and neither the
    // estimate nor the failure is shown.
    if (m_closeResult) {
        QDialog::done(*m_closeResult);
        return;
    }
    if (!estimate) {
        m_messages.showMessage(failure);
        return;
    }
    // ApplyPVGisEstimate writes into `f`; showGrid displays its months, and its updateTotals
    // copies them into the editor.
    ApplyPVGisEstimate(*estimate, f);
    showGrid(f);
}

void TFormInstallation::done(int result)
{
    // While a request runs, the close is stored and the request aborted; EstimatePVGis finishes
    // the close once its call returns.
    if (m_client) {
        m_closeResult = result;
        m_client->Abort();
        return;
    }
    QDialog::done(result);
}

void TFormInstallation::chooseModuleFile()
{
    // Opens at the module folder when no file is set, otherwise at the current module file's path.
    const QString start =
        m_edModuleFile->text().isEmpty() ? m_folders.moduleFolder() : m_edModuleFile->text();
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Fichier module"), start, ModuleFilter);
    // A cancelled dialog returns an empty name, which leaves the field unchanged.
    if (!file.isEmpty())
        m_edModuleFile->setText(file);
}

void TFormInstallation::showModuleFileState()
{
    const QString name = m_edModuleFile->text();
    // With no data file loaded, only the module folder is searched.
    const QString dataFolder = m_dataFile.isEmpty() ? QString() : QFileInfo(m_dataFile).absolutePath();
    // An empty name never counts as missing; otherwise the name is missing when ResolveModuleFile
    // returns an empty path.
    const bool missing =
        !name.isEmpty() && ResolveModuleFile(name, m_folders.moduleFolder(), dataFolder).isEmpty();
    m_edModuleFile->setStyleSheet(missing ? QStringLiteral("QLineEdit { color: red; }") : QString());
    m_lModuleFile->setVisible(missing);
}

void TFormInstallation::showModuleData()
{
    // Uses the field's text, so an unsaved module file choice is what the window shows.
    TFormDataModule window(m_folders.moduleFolder(), m_edModuleFile->text(), this);
    window.exec();
}

void TFormInstallation::showModuleCalculation()
{
    // Not modal; it closes with this window, whose record it shows.
    auto* window = new TFormModule(m_editor.Data(), this);
    // Freed when closed; its parent `this` deletes it otherwise.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void TFormInstallation::CopySummary()
{
    // Copies the widgets first, so the summary includes unsaved edits.
    m_editor.Fields() = fields();
    QGuiApplication::clipboard()->setText(m_editor.SummaryText());
}

void TFormInstallation::ShowPlacemark()
{
    m_editor.Fields() = fields();
    // An empty path means no placemark was written, and nothing is opened.
    const QString file = m_editor.CreatePlacemarkFile(m_folders.resource(QStringLiteral("Template.kml")),
                                                      m_folders.tmpFolder());
    if (!file.isEmpty())
        openUrl(QUrl::fromLocalFile(file));
}

void TFormInstallation::openUrl(const QUrl& url)
{
    // A set m_urlOpener replaces QDesktopServices entirely, and its return value decides whether
    // the message is shown.
    const bool opened = m_urlOpener ? m_urlOpener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        m_messages.showMessage(QStringLiteral("Impossible d'ouvrir %1")
                                   .arg(url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                                          : url.toDisplayString()));
}
