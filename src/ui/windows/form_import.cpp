/*
 * Runs the import dialog, whose controls edit the TImportSettings held by m_model (a
 * TImportModel), while m_model.Controls() decides which controls are shown or enabled. Every user
 * edit goes through change(), which applies one setter to the settings; showModel() then redraws
 * every control, and m_showing makes the signals raised by that redraw return without effect.
 * Besides editing, the dialog loads and saves .imp model files, applies a detected or ready-made
 * layout and previews the first log. DoExecute may first fetch logs, through the collector window
 * or the portal client, then calls RunLoadedImport and reports progress in the status frame
 * FImportStatus.
 */
#include "ui/windows/form_import.h"

#include "core/routines.h"
#include "import/import_preview.h"
#include "import/import_run.h"
#include "import/layout_detection.h"
#include "import/ready_made_models.h"
#include "import/sma_bt_collector.h"
#include "online/keychain_secret_store.h"
#include "online/solarlog_internet.h"
#include "ui/widgets/busy_cursor.h"
#include "ui/windows/form_import_preview.h"
#include "ui/windows/form_installation.h"
#include "ui/windows/form_sma_bt.h"
#include "ui/windows/form_solarlog_import.h"
#include "ui/windows/import_status.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

// Shared by the load and save dialogs and by the file chooser handed to the model.
const QString ModelFilter = QStringLiteral("Fichier importation (*.imp)");
const QString ModelDialogTitle = QStringLiteral("Nom du fichier d'importation");
// Tooltip of the mapping grid: it explains what "-" and "+" mean as a column value and that a
// double click removes a row.
const QString MappingHint = QStringLiteral(
    "- si la donnée n'existe pas.\n+ si la donnée n'existe pas mais peut être calculée par ailleurs.\nDouble "
    "clic pour supprimer une ligne");

// These helpers create widgets without a parent; adding them to a layout reparents them to the
// layout's widget, which then owns them.
QLineEdit* lineEdit(const QString& name, const QString& hint)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setToolTip(hint);
    return edit;
}

// An edit of whole numbers.
QSpinBox* numberEdit(const QString& name, const QString& hint, int minimum, int maximum)
{
    auto* edit = new QSpinBox;
    edit->setObjectName(name);
    edit->setToolTip(hint);
    // QSpinBox clamps any value set outside this range, including values that come from the
    // settings through showValue.
    edit->setRange(minimum, maximum);
    return edit;
}

QComboBox* choice(const QString& name, const QStringList& items)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

QCheckBox* checkBox(const QString& name, const QString& text, const QString& hint)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    box->setToolTip(hint);
    return box;
}

QPushButton* button(const QString& name, const QString& text)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// Sets a control's value only when it differs, so that typing is not disturbed.
void showValue(QLineEdit* edit, const QString& text)
{
    // setText does not raise textEdited, the only line-edit signal bound to the settings, and
    // skipping an equal text keeps the cursor where the user left it.
    if (edit->text() != text)
        edit->setText(text);
}

void showValue(QSpinBox* edit, int value)
{
    // A differing value raises valueChanged, which reaches change() while m_showing is set and is
    // dropped.
    if (edit->value() != value)
        edit->setValue(value);
}

QString withSlash(const QString& folder)
{
    // Example: "C:/imports" becomes "C:/imports/", while a folder already ending with '/' is kept
    // as it is.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

// m_model is built from m_formInstallation's editor, so the class must declare m_formInstallation
// before m_model for this initialiser list to be valid. FImportStatus has no parent until
// ParentStatus places it.
TFormImport::TFormImport(const AppFolders& folders, QWidget* parent, SecretStore* secrets)
    : QDialog(parent), m_folders(folders), m_messages(this),
      m_formInstallation(new TFormInstallation(m_messages, folders, this)),
      m_model(m_formInstallation->editor(), m_messages), m_formSolarlogImport(new TFormSolarlogImport(this)),
      FImportStatus(new TImportStatus), m_body(new QWidget(this)), m_pStatus(new QWidget(this))
{
    // When no store is given, the dialog owns a keychain store in m_ownSecrets; the pointer handed
    // to the model and to the collector window is valid for as long as this dialog lives.
    if (secrets == nullptr) {
        m_ownSecrets = std::make_unique<KeychainSecretStore>();
        secrets = m_ownSecrets.get();
    }
    m_model.SetSecretStore(secrets);
    // Built only once secrets is settled, because the window keeps a reference to the store.
    m_formSMA_BT = new TFormSMA_BT(m_model, *secrets, m_messages, this);
    // A new export folder of the collector is the new log folder.
    connect(m_formSMA_BT, &TFormSMA_BT::dirDataChanged, this, [this] { showModel(); });
    setObjectName(QStringLiteral("FormImport"));
    m_pStatus->setObjectName(QStringLiteral("pStatus"));
    (new QVBoxLayout(m_pStatus))->setContentsMargins(0, 0, 0, 0);
    m_model.SetDefaultFolder(withSlash(m_folders.importFolder()));
    // The model calls this when it needs a save name. Cancelling returns false; otherwise ".imp"
    // is appended when the name lacks that exact ending. Example: "C:/m/roof" becomes
    // "C:/m/roof.imp"; the check is case-sensitive, so "roof.IMP" becomes "roof.IMP.imp".
    m_model.SetChooseFileName([this](QString& aFile) {
        const QString chosen =
            QFileDialog::getSaveFileName(this, ModelDialogTitle, aFile, ModelFilter, nullptr);
        if (chosen.isEmpty())
            return false;
        aFile = chosen.endsWith(QStringLiteral(".imp")) ? chosen : chosen + QStringLiteral(".imp");
        return true;
    });

    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(createFolderGroup());
    bodyLayout->addWidget(createMappingGroup(), 1);
    bodyLayout->addWidget(createDataFileGroup());
    auto* buttons = new QHBoxLayout;
    // The first entry is a prompt, so entry i names ReadyMadeModels()[i − 1], the offset that
    // applyReadyMade undoes.
    m_cbReadyMade = choice(QStringLiteral("cbReadyMade"), {QStringLiteral("Modèle prêt à l'emploi...")});
    m_cbReadyMade->setToolTip(
        QStringLiteral("Remplit la fenêtre avec la description d'un format de fichier "
                       "courant ; le dossier et le fichier de données restent à choisir"));
    for (const TReadyMadeModel& readyMade : ReadyMadeModels()) {
        m_cbReadyMade->addItem(readyMade.Name);
        m_cbReadyMade->setItemData(m_cbReadyMade->count() - 1, readyMade.Description, Qt::ToolTipRole);
    }
    buttons->addWidget(m_cbReadyMade);
    m_bLoad = button(QStringLiteral("bLoad"), QStringLiteral("Charger"));
    m_bSave = button(QStringLiteral("bSave"), QStringLiteral("Sauver"));
    m_bHelp = button(QStringLiteral("bHelp"), QStringLiteral("Aide"));
    m_bPreview = button(QStringLiteral("bPreview"), QStringLiteral("Aperçu"));
    m_bPreview->setToolTip(QStringLiteral("Montre les premières lignes du premier fichier telles que "
                                          "l'importation les lira, sans rien écrire"));
    m_bExecute = button(QStringLiteral("bExecute"), QStringLiteral("Executer"));
    m_bDetect = button(QStringLiteral("bDetect"), QStringLiteral("Détecter"));
    m_bDetect->setToolTip(QStringLiteral("Choisit un dossier de relevés et propose le modèle qui les lit, "
                                         "sans rien écrire avant votre accord"));
    for (QPushButton* b : {m_bDetect, m_bLoad, m_bSave, m_bHelp, m_bPreview, m_bExecute})
        buttons->addWidget(b);
    bodyLayout->addLayout(buttons);
    // Hidden until applyReadyMade finds log files that do not fit the chosen model.
    m_lReadyMadeFit = new QLabel;
    m_lReadyMadeFit->setObjectName(QStringLiteral("lReadyMadeFit"));
    m_lReadyMadeFit->setWordWrap(true);
    m_lReadyMadeFit->setVisible(false);
    bodyLayout->addWidget(m_lReadyMadeFit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_body, 1);
    layout->addWidget(m_pStatus);
    // Puts the status frame into m_pStatus, outside m_body, so it stays enabled while DoExecute
    // disables the body.
    ParentStatus(this);

    // activated fires only on a user choice, so programmatic index changes never re-apply a model.
    connect(m_cbReadyMade, &QComboBox::activated, this, &TFormImport::applyReadyMade);
    connect(m_bLoad, &QPushButton::clicked, this, &TFormImport::chooseModelToLoad);
    connect(m_bSave, &QPushButton::clicked, this, &TFormImport::chooseModelToSave);
    connect(m_bHelp, &QPushButton::clicked, this, &TFormImport::showHelp);
    // These lambdas drop the clicked flag: ShowPreview then gets its default empty file, meaning
    // the first log, and DoExecute is told to ask whether to append.
    connect(m_bPreview, &QPushButton::clicked, this, [this] { ShowPreview(); });
    connect(m_bExecute, &QPushButton::clicked, this, [this] { DoExecute(true); });
    connect(m_bDetect, &QPushButton::clicked, this, &TFormImport::chooseFolderToDetect);
    // Fills every control from the model's initial settings, so it must come after all controls
    // exist.
    showModel();
    resize(660, 717);
}

// While the status frame sits in m_pStatus, Qt deletes it together with its parent; the explicit
// delete applies only when ParentStatus has handed it to another widget.
TFormImport::~TFormImport()
{
    // A status frame lent to another window goes with this window.
    if (FImportStatus->parentWidget() != m_pStatus)
        delete FImportStatus;
}

// ---------------------------------------------------------------------------------------------
// Controls

QWidget* TFormImport::createFolderGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Sélection du dossier contenant les données à IMPORTER : "));
    auto* grid = new QGridLayout(group);
    m_edDirData =
        lineEdit(QStringLiteral("edDirData"), QStringLiteral("Le dossier contenant les fichiers à importer"));
    // Changed only through the "..." button, so every new folder goes through SetDirData and the
    // model's DirDataChanged.
    m_edDirData->setReadOnly(true);
    QPushButton* chooseDir = button(QStringLiteral("bDirData"), QStringLiteral("..."));
    m_edImportDataFile =
        lineEdit(QStringLiteral("edImportDataFile"),
                 QStringLiteral("Le dernier fichier importé (vide au début). Lors de l'import "
                                "suivant, on repartira de ce fichier."));
    // Set through chooseImportDataFile; both fetch steps work out their first day from this last
    // file.
    m_edImportDataFile->setReadOnly(true);
    QPushButton* chooseLast = button(QStringLiteral("bImportDataFile"), QStringLiteral("..."));
    grid->addWidget(m_edDirData, 0, 0, 1, 2);
    grid->addWidget(chooseDir, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Dernier fichier importé lu :")), 1, 0);
    grid->addWidget(m_edImportDataFile, 1, 1);
    grid->addWidget(chooseLast, 1, 2);
    connect(chooseDir, &QPushButton::clicked, this, &TFormImport::chooseDirData);
    connect(chooseLast, &QPushButton::clicked, this, &TFormImport::chooseImportDataFile);
    return group;
}

QWidget* TFormImport::createMappingGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Mappage des données pour l'importation : "));
    auto* columns = new QHBoxLayout(group);

    // Left: the mapping grid and the groups of quantities that fill it.
    auto* left = new QVBoxLayout;
    auto* addRow = new QHBoxLayout;
    // The index of the chosen group is what AddObsGroup receives when Ajouter is clicked.
    m_cbObsChoice = choice(QStringLiteral("cbObsChoice"), TImportModel::MappingGroups());
    m_cbObsChoice->setMaxVisibleItems(15);
    m_bAddObs = button(QStringLiteral("bAddObs"), QStringLiteral("Ajouter"));
    addRow->addWidget(new QLabel(QStringLiteral("Type de données :")));
    addRow->addWidget(m_cbObsChoice, 1);
    addRow->addWidget(m_bAddObs);
    left->addLayout(addRow);
    // Column 0 shows a field title and cannot be edited; column 1 holds the log column the user
    // types, which is written back by row through SetMappingValue.
    m_vlMapping = new QTableWidget(0, 2);
    m_vlMapping->setObjectName(QStringLiteral("vlMapping"));
    m_vlMapping->setHorizontalHeaderLabels({QStringLiteral("Champ"), QStringLiteral("Colonne")});
    m_vlMapping->setColumnWidth(0, 196);
    m_vlMapping->setColumnWidth(1, 59);
    m_vlMapping->horizontalHeader()->setStretchLastSection(true);
    m_vlMapping->verticalHeader()->setVisible(false);
    m_vlMapping->verticalHeader()->setDefaultSectionSize(20);
    m_vlMapping->setToolTip(MappingHint);
    m_vlMapping->setMinimumWidth(280);
    left->addWidget(m_vlMapping, 1);
    columns->addLayout(left);

    // Right: how the logs are read.
    auto* form = new QFormLayout;
    form->setVerticalSpacing(2);
    // The entries follow TOnduleurType order, because the index is cast straight to that type
    // below and set back from it in showModel.
    m_cbOnduleurType = choice(QStringLiteral("cbOnduleurType"), OnduleurTexts());
    m_cbOnduleurType->setMaxVisibleItems(OnduleurTypeCount);
    // Its text and visibility come from Controls().FetchButton in showModel; an empty text hides
    // the button.
    m_bSMA_BT = button(QStringLiteral("bSMA_BT"), QString());
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(m_cbOnduleurType, 1);
    typeRow->addWidget(m_bSMA_BT);
    form->addRow(QStringLiteral("Type des données importées :"), typeRow);

    // The entry index is stored as s.Format and passed to ImportFormatMask when the last file is
    // chosen.
    QStringList formats;
    for (int f = 0; f < ImportFormatCount; ++f)
        formats.append(ImportFormatText(f));
    m_cbFormat = choice(QStringLiteral("cbFormat"), formats);
    m_cbSortFile = choice(QStringLiteral("cbSortFile"), {QStringLiteral("Nom"), QStringLiteral("Date")});
    m_cbSortFile->setToolTip(QStringLiteral("Indique comment les fichiers importés doivent être triés"));
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(m_cbFormat);
    formatRow->addWidget(m_cbSortFile);
    form->addRow(QStringLiteral("Format du fichier / Tri : "), formatRow);

    // Its text is Controls().SeparatorLabel, set in showModel.
    m_lSeparateur_Page = new QLabel;
    m_lSeparateur_Page->setObjectName(QStringLiteral("lSeparateur_Page"));
    m_edSeparateur = lineEdit(QStringLiteral("edSeparateur"), QStringLiteral("Séparateur des données"));
    m_edQuoted = lineEdit(QStringLiteral("edQuoted"), QStringLiteral("Caractère quotant les données"));
    for (QLineEdit* edit : {m_edSeparateur, m_edQuoted})
        edit->setFixedWidth(40);
    auto* separatorRow = new QHBoxLayout;
    separatorRow->addWidget(m_edSeparateur);
    separatorRow->addWidget(m_edQuoted);
    separatorRow->addStretch();
    form->addRow(m_lSeparateur_Page, separatorRow);
    m_edSeparateur2 =
        lineEdit(QStringLiteral("edSeparateur2"),
                 QStringLiteral("Séparateur des valeurs à l'intérieur d'une cellule (par exemple "
                                "les valeurs de chaque appareil) ; vide si aucun"));
    m_edSeparateur2->setFixedWidth(40);
    form->addRow(QStringLiteral("Second séparateur : "), m_edSeparateur2);

    m_edLineSkip = numberEdit(QStringLiteral("edLineSkip"),
                              QStringLiteral("Nombre de ligne au début du fichier à sauter"), 0, 1000000);
    m_edLineStop = numberEdit(
        QStringLiteral("edLineStop"),
        QStringLiteral("Numéro de la dernière ligne à lire (laisser à 0 si pas de limite)"), 0, 10000000);
    auto* linesRow = new QHBoxLayout;
    linesRow->addWidget(m_edLineSkip);
    linesRow->addWidget(m_edLineStop);
    form->addRow(QStringLiteral("Nb ligne à sauter / Fin :"), linesRow);

    m_edDate = lineEdit(QStringLiteral("edDate"), QStringLiteral("Date en majuscule, heure en minuscule"));
    m_edHeure = lineEdit(QStringLiteral("edHeure"), QStringLiteral("heure en minuscule"));
    form->addRow(QStringLiteral("Format des dates : "), m_edDate);
    form->addRow(QStringLiteral("Format des heures : "), m_edHeure);
    m_lDateDecoded = new QLabel;
    m_lDateDecoded->setObjectName(QStringLiteral("lDateDecoded"));
    m_lDateDecoded->setToolTip(QStringLiteral("La première ligne de données du premier fichier du dossier, "
                                              "lue avec ces formats"));
    form->addRow(m_lDateDecoded);

    m_cbCourant = choice(QStringLiteral("cbCourant"), CurrentUnits());
    m_cbPuissance = choice(QStringLiteral("cbPuissance"), PowerUnits());
    m_cbEnergy = choice(QStringLiteral("cbEnergy"), EnergyUnits());
    m_cbCourant->setToolTip(QStringLiteral("Unité des courants"));
    m_cbPuissance->setToolTip(QStringLiteral("Unité des puissances"));
    m_cbEnergy->setToolTip(QStringLiteral("Unité des énergies"));
    auto* unitsRow = new QHBoxLayout;
    for (QComboBox* box : {m_cbCourant, m_cbPuissance, m_cbEnergy})
        unitsRow->addWidget(box);
    form->addRow(QStringLiteral("Unités courant / puissance / énergie : "), unitsRow);

    m_cbUsePuissance = checkBox(
        QStringLiteral("cbUsePuissance"), QStringLiteral("Utiliser la puissance pour le calcul de l'énergie"),
        QStringLiteral("Cocher cette case si la précision sur l'énergie est insuffisante "
                       "et un calcul à partir de la puissance est préférable."));
    m_cbUseCumul =
        checkBox(QStringLiteral("cbUseCumul"), QStringLiteral("Utiliser l'énergie cumulée comme instantanée"),
                 QStringLiteral("Cocher cette case si le fichier ne contient pas l'énergie cumulée mais "
                                "l'énergie instantanée "));
    m_cbZeroEnergie = checkBox(
        QStringLiteral("cbZeroEnergie"), QStringLiteral("Démarrer l'energie du jour à zéro"),
        QStringLiteral("Cocher cette case pour faire démarrer l'énergie du jour à zéro (décocher si on "
                       "souhaite lire l'énergie brute fournie par le fichier)"));
    m_cbDailyCounter = checkBox(
        QStringLiteral("cbDailyCounter"), QStringLiteral("Compteur d'énergie totale (une ligne par jour)"),
        QStringLiteral("Cocher cette case si le fichier donne une ligne par jour avec le "
                       "compteur d'énergie totale : l'énergie du jour est l'écart entre "
                       "deux jours"));
    for (QCheckBox* box : {m_cbUsePuissance, m_cbUseCumul, m_cbZeroEnergie, m_cbDailyCounter})
        form->addRow(box);

    // 86400 seconds is one day, and both collector steps treat exactly that step as daily data;
    // the upper bound is 31 days.
    m_edTimeStep =
        numberEdit(QStringLiteral("edTimeStep"),
                   QStringLiteral("Intervalle de temps entre 2 mesures en seconde. Mettre 86400 si on "
                                  "a qu'une donnée par jour."),
                   1, 86400 * 31);
    m_edDataStep =
        numberEdit(QStringLiteral("edDataStep"),
                   QStringLiteral("Permet de ne pas importer toutes les données, mais seulement une sur "
                                  "x données"),
                   1, 100000);
    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(m_edTimeStep);
    stepRow->addWidget(new QLabel(QStringLiteral("Lire une donnée sur : ")));
    stepRow->addWidget(m_edDataStep);
    form->addRow(QStringLiteral("Pas de temps (s) : "), stepRow);

    m_cbShiftHour = checkBox(QStringLiteral("cbShiftHour"), QStringLiteral("Décalage horaire : "), QString());
    // Allows a shift of up to 366 days either way; the field is enabled only when
    // Controls().ShiftHourValEnabled allows it.
    m_edShiftHour = numberEdit(QStringLiteral("edShiftHour"),
                               QStringLiteral("Indiquez le décalage à donner en seconde (en + ou -)"),
                               -86400 * 366, 86400 * 366);
    form->addRow(m_cbShiftHour, m_edShiftHour);
    m_cbMergeData =
        checkBox(QStringLiteral("cbMergeData"), QStringLiteral("Les données doivent être fusionnées."),
                 QStringLiteral("Cocher cette case si les données doivent être fusionnées avec celles "
                                "existantes."));
    form->addRow(m_cbMergeData);
    m_edNbOnduleur = numberEdit(QStringLiteral("edNbOnduleur"),
                                QStringLiteral("Indique si l'installation comporte plusieurs onduleurs (voir "
                                               "l'aide)"),
                                1, 99);
    m_cbSameDir =
        checkBox(QStringLiteral("cbSameDir"), QStringLiteral("Même dossier"),
                 QStringLiteral("Les données à importer des différents onduleurs sont dans le même dossier"));
    auto* invertersRow = new QHBoxLayout;
    invertersRow->addWidget(m_edNbOnduleur);
    invertersRow->addWidget(m_cbSameDir);
    form->addRow(QStringLiteral("Nb d'onduleur :"), invertersRow);
    columns->addLayout(form, 1);

    // The lambda ignores its settings argument, because the model adds the group to its own
    // settings; change() then redraws the grid.
    connect(m_bAddObs, &QPushButton::clicked, this, [this] {
        change([this](TImportSettings&) { m_model.AddObsGroup(m_cbObsChoice->currentIndex()); });
    });
    // showMapping sets item texts while m_showing is set, so only user edits get through, and
    // column 0 cannot be edited anyway. The value is trimmed, so "  5 " is stored as "5".
    connect(m_vlMapping, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_showing || item->column() != 1)
            return;
        const int row = item->row();
        const QString value = item->text().trimmed();
        change([this, row, value](TImportSettings&) { m_model.SetMappingValue(row, value); });
    });
    // A double click on either column offers to remove that row.
    connect(m_vlMapping, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { removeMappingLine(row); });
    // OnduleurTypeChanged runs after the new type is stored, so it sees that type; showModel then
    // shows whatever the model changed.
    connect(m_cbOnduleurType, &QComboBox::currentIndexChanged, this, [this](int index) {
        change([this, index](TImportSettings& s) {
            s.OnduleurType = static_cast<TOnduleurType>(index);
            m_model.OnduleurTypeChanged();
        });
    });
    connect(m_bSMA_BT, &QPushButton::clicked, this, &TFormImport::showFetchWindow);
    // Format and sort order both call FormatChanged after storing the new index.
    connect(m_cbFormat, &QComboBox::currentIndexChanged, this, [this](int index) {
        change([this, index](TImportSettings& s) {
            s.Format = index;
            m_model.FormatChanged();
        });
    });
    connect(m_cbSortFile, &QComboBox::currentIndexChanged, this, [this](int index) {
        change([this, index](TImportSettings& s) {
            s.SortFile = index;
            m_model.FormatChanged();
        });
    });
    // Binds a text edit to one QString member of the settings through a pointer to member:
    // bindText(m_edDate, &TImportSettings::DateFormat) makes each edit write s.DateFormat.
    // textEdited fires on user edits only, so redraws never loop back.
    const auto bindText = [this](QLineEdit* edit, QString TImportSettings::*member) {
        connect(edit, &QLineEdit::textEdited, this, [this, member](const QString& text) {
            change([member, text](TImportSettings& s) { s.*member = text; });
        });
    };
    bindText(m_edSeparateur, &TImportSettings::Separator);
    bindText(m_edQuoted, &TImportSettings::Quoted);
    bindText(m_edSeparateur2, &TImportSettings::Separator2);
    bindText(m_edDate, &TImportSettings::DateFormat);
    bindText(m_edHeure, &TImportSettings::HourFormat);
    // Does the same for spin boxes; valueChanged fires on every step or keystroke, and each one
    // redraws the whole dialog.
    const auto bindNumber = [this](QSpinBox* edit, int TImportSettings::*member) {
        connect(edit, &QSpinBox::valueChanged, this, [this, member](int value) {
            change([member, value](TImportSettings& s) { s.*member = value; });
        });
    };
    bindNumber(m_edLineSkip, &TImportSettings::FirstLine);
    bindNumber(m_edLineStop, &TImportSettings::LastLine);
    bindNumber(m_edTimeStep, &TImportSettings::TimeStep);
    bindNumber(m_edDataStep, &TImportSettings::SkipData);
    bindNumber(m_edShiftHour, &TImportSettings::ShiftHourVal);
    // NbOnduleurChanged runs after the count is stored, for settings that depend on the number of
    // inverters.
    connect(m_edNbOnduleur, &QSpinBox::valueChanged, this, [this](int value) {
        change([this, value](TImportSettings& s) {
            s.NbOnduleur = value;
            m_model.NbOnduleurChanged();
        });
    });
    // Unit choices store the entry index and run no further rule.
    const auto bindChoice = [this](QComboBox* box, int TImportSettings::*member) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, member](int index) {
            change([member, index](TImportSettings& s) { s.*member = index; });
        });
    };
    bindChoice(m_cbCourant, &TImportSettings::Current);
    bindChoice(m_cbPuissance, &TImportSettings::Power);
    bindChoice(m_cbEnergy, &TImportSettings::Energy);
    // Each box's rule (TImportModel) runs after its value is set.
    const auto bindBox = [this](QCheckBox* box, bool TImportSettings::*member, void (TImportModel::*rule)()) {
        // clicked is raised only by user clicks, not by setChecked in showModel; a null rule
        // leaves the flag as the only change.
        connect(box, &QCheckBox::clicked, this, [this, member, rule](bool checked) {
            change([this, member, rule, checked](TImportSettings& s) {
                s.*member = checked;
                if (rule != nullptr)
                    (m_model.*rule)();
            });
        });
    };
    bindBox(m_cbUsePuissance, &TImportSettings::UsePower, &TImportModel::UsePowerClicked);
    bindBox(m_cbUseCumul, &TImportSettings::UseCumul, &TImportModel::UseCumulClicked);
    bindBox(m_cbZeroEnergie, &TImportSettings::ZeroEnergy, nullptr);
    bindBox(m_cbDailyCounter, &TImportSettings::DailyCounter, nullptr);
    bindBox(m_cbShiftHour, &TImportSettings::ShiftHour, &TImportModel::ShiftHourClicked);
    bindBox(m_cbMergeData, &TImportSettings::Merge, nullptr);
    bindBox(m_cbSameDir, &TImportSettings::SameDir, nullptr);
    return group;
}

QWidget* TFormImport::createDataFileGroup()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral("Nom du fichier de données à créer : "));
    auto* groupRow = new QHBoxLayout(group);
    m_edDataFile = lineEdit(QStringLiteral("edDataFile"),
                            QStringLiteral("Nom du fichier contenant les données importées"));
    // Set only through chooseDataFile, which asks for a .cds name.
    m_edDataFile->setReadOnly(true);
    QPushButton* choose = button(QStringLiteral("bDataFile"), QStringLiteral("..."));
    groupRow->addWidget(m_edDataFile, 1);
    groupRow->addWidget(choose);
    auto* installation = new QGroupBox(QStringLiteral("Installation : "));
    m_bInstallation =
        button(QStringLiteral("bInstallation"), QStringLiteral("Données relatives à l'installation"));
    (new QHBoxLayout(installation))->addWidget(m_bInstallation);
    row->addWidget(group, 1);
    row->addWidget(installation);
    connect(choose, &QPushButton::clicked, this, &TFormImport::chooseDataFile);
    // Opens the installation's fields; the installation window shares m_messages and the model's
    // editor.
    connect(m_bInstallation, &QPushButton::clicked, this, [this] { m_formInstallation->EditFields(); });
    return box;
}

// Passing this returns the frame to m_pStatus, while any other widget borrows it, and the
// destructor then deletes it. A place without a layout gets the frame as a plain child at its
// current position. show() is needed because setParent hides a widget.
void TFormImport::ParentStatus(QWidget* aParent)
{
    QWidget* place = aParent == this ? m_pStatus : aParent;
    FImportStatus->setParent(place);
    if (place->layout() != nullptr)
        place->layout()->addWidget(FImportStatus);
    FImportStatus->show();
}

// ---------------------------------------------------------------------------------------------
// Binding

void TFormImport::change(const std::function<void(TImportSettings&)>& aSet)
{
    // Returns while showModel is running, so signals raised by its own updates cannot write
    // half-redrawn values back. Otherwise one setter edits the live settings, and the full redraw
    // then shows every effect, including enabled states that depend on the change.
    if (m_showing)
        return;
    aSet(m_model.Settings());
    showModel();
}

void TFormImport::showModel()
{
    // Each setter below may raise a control signal; every such signal ends in change() and is
    // dropped until the flag is cleared.
    m_showing = true;
    const TImportSettings& s = m_model.Settings();
    const TImportControls& c = m_model.Controls();
    showValue(m_edDirData, QDir::toNativeSeparators(s.DirData));
    showValue(m_edImportDataFile, QDir::toNativeSeparators(s.LastFile));
    showValue(m_edDataFile, QDir::toNativeSeparators(s.DataFileName));
    // setCurrentIndex raises currentIndexChanged only when the index differs, and that signal is
    // dropped under the guard.
    m_cbOnduleurType->setCurrentIndex(s.OnduleurType);
    m_bSMA_BT->setText(c.FetchButton);
    m_bSMA_BT->setVisible(!c.FetchButton.isEmpty());
    m_cbFormat->setCurrentIndex(s.Format);
    m_cbSortFile->setCurrentIndex(s.SortFile);
    m_lSeparateur_Page->setText(c.SeparatorLabel);
    showValue(m_edSeparateur, s.Separator);
    showValue(m_edQuoted, s.Quoted);
    m_edQuoted->setVisible(c.QuoteVisible);
    showValue(m_edSeparateur2, s.Separator2);
    showValue(m_edLineSkip, s.FirstLine);
    showValue(m_edLineStop, s.LastLine);
    showValue(m_edDate, s.DateFormat);
    showValue(m_edHeure, s.HourFormat);
    m_cbCourant->setCurrentIndex(s.Current);
    m_cbPuissance->setCurrentIndex(s.Power);
    m_cbEnergy->setCurrentIndex(s.Energy);
    m_cbUsePuissance->setChecked(s.UsePower);
    m_cbUsePuissance->setEnabled(c.UsePowerEnabled);
    m_cbUseCumul->setChecked(s.UseCumul);
    m_cbUseCumul->setEnabled(c.UseCumulEnabled);
    m_cbZeroEnergie->setChecked(s.ZeroEnergy);
    m_cbZeroEnergie->setEnabled(c.ZeroEnergyEnabled);
    m_cbDailyCounter->setChecked(s.DailyCounter);
    showValue(m_edTimeStep, s.TimeStep);
    showValue(m_edDataStep, s.SkipData);
    m_cbShiftHour->setChecked(s.ShiftHour);
    showValue(m_edShiftHour, s.ShiftHourVal);
    m_edShiftHour->setEnabled(c.ShiftHourValEnabled);
    m_cbMergeData->setChecked(s.Merge);
    showValue(m_edNbOnduleur, s.NbOnduleur);
    m_cbSameDir->setChecked(s.SameDir);
    m_cbSameDir->setEnabled(c.SameDirEnabled);
    // Rebuilt under the guard, because its setText calls raise itemChanged.
    showMapping();
    setWindowTitle(m_model.Title());
    // The title and ExecuteEnabled are recomputed from the current settings on every redraw.
    m_bExecute->setEnabled(m_model.ExecuteEnabled());
    m_showing = false;
    // Runs after the guard is cleared: it only writes a label, but it reads the first log, so each
    // redraw reads from the disk.
    showDateDecoding();
}

// Each line is split at its first '=': "Power=5" gives the title "Power" and the value "5", a line
// without '=' gives an empty value, and "a=b=c" gives "a" and "b=c". Items are reused and a value
// is set only when it differs, so a cell being edited is not replaced; setRowCount drops rows past
// the end.
void TFormImport::showMapping()
{
    const QStringList& lines = m_model.Settings().MappingLines;
    m_vlMapping->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const qsizetype equal = lines[row].indexOf(u'=');
        const QString title = equal < 0 ? lines[row] : lines[row].left(equal);
        const QString value = equal < 0 ? QString() : lines[row].mid(equal + 1);
        QTableWidgetItem* titleItem = m_vlMapping->item(row, 0);
        if (titleItem == nullptr) {
            titleItem = new QTableWidgetItem;
            // Without ItemIsEditable the title cell cannot be typed into.
            titleItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_vlMapping->setItem(row, 0, titleItem);
        }
        titleItem->setText(title);
        QTableWidgetItem* valueItem = m_vlMapping->item(row, 1);
        if (valueItem == nullptr) {
            valueItem = new QTableWidgetItem;
            m_vlMapping->setItem(row, 1, valueItem);
        }
        if (valueItem->text() != value)
            valueItem->setText(value);
    }
}

// Shows how the date and hour formats read the first data line of the first log file. The label is
// empty when there is no file and shows a red note when no line could be read.
void TFormImport::showDateDecoding()
{
    const TImportSettings& s = m_model.Settings();
    const QString file = FirstLogFile(s);
    if (file.isEmpty()) {
        m_lDateDecoded->setText(QString());
        return;
    }
    // Reads a single row, using the current settings and mapping.
    const TImportPreview preview = PreviewLogFile(s, m_model.GetMapping(), file, 1);
    if (!preview.error.isEmpty() || preview.rows.isEmpty()) {
        m_lDateDecoded->setText(QStringLiteral("<span style='color:#B00000'>Aucune ligne de données lue dans "
                                               "%1</span>")
                                    .arg(ExtractFileName(file).toHtmlEscaped()));
        return;
    }
    const QList<TPreviewCell>& row = preview.rows.first();
    // Finds the raw date column by the title the preview gives it, built from the column mapped to
    // the date field.
    const qsizetype dateColumn = preview.titles.indexOf(
        QStringLiteral("Date (+ éventuellement  Heure) [%1]").arg(m_model.GetMapping()[fobsDate]));
    const QString raw = dateColumn > 0 ? row[dateColumn].text : QString();
    // The preview's first cell holds the decoded date, and its ok flag tells whether the formats
    // read it; the raw text is escaped because the label shows rich text.
    m_lDateDecoded->setText(row.first().ok
                                ? QStringLiteral("« %1 » → %2").arg(raw.toHtmlEscaped(), row.first().text)
                                : QStringLiteral("<span style='color:#B00000'>« %1 » : date non décodée avec "
                                                 "ces formats</span>")
                                      .arg(raw.toHtmlEscaped()));
}

// ---------------------------------------------------------------------------------------------
// Folders and files

void TFormImport::SetDirData(const QString& aFolder)
{
    // An unchanged folder skips DirDataChanged, though change() still redraws.
    change([this, aFolder](TImportSettings& s) {
        if (s.DirData == aFolder)
            return;
        s.DirData = aFolder;
        m_model.DirDataChanged();
    });
}

// The installation window gets the source before it is moved into m_proxySource, which the portal
// download passes to ApplyProxy.
void TFormImport::setProxySource(TProxySource source)
{
    m_formInstallation->setProxySource(source);
    m_proxySource = std::move(source);
}

void TFormImport::SetImportDataFile(const QString& aFile)
{
    change([aFile](TImportSettings& s) { s.LastFile = aFile; });
}

void TFormImport::SetDataFile(const QString& aFile)
{
    change([aFile](TImportSettings& s) { s.DataFileName = aFile; });
}

void TFormImport::chooseDirData()
{
    // The dialog opens at the current data folder, or at the data root when none is set.
    const QString start =
        m_model.Settings().DirData.isEmpty() ? m_folders.dataRoot() : m_model.Settings().DirData;
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), start);
    if (!folder.isEmpty())
        SetDirData(folder);
}

void TFormImport::chooseFolderToDetect()
{
    const QString start =
        m_model.Settings().DirData.isEmpty() ? m_folders.dataRoot() : m_model.Settings().DirData;
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Dossier des relevés"), start);
    if (!folder.isEmpty())
        Detect(folder);
}

TFormLayoutProposal::Choice TFormImport::Detect(const QString& aFolder)
{
    // The busy cursor is scoped to DetectLayout alone, so the normal cursor is back before the
    // proposal window opens.
    TLayoutProposal proposal;
    {
        const BusyCursor busy;
        proposal = DetectLayout(aFolder);
    }
    TFormLayoutProposal window(this);
    window.ShowProposal(aFolder, proposal);
    // A rejected window or an unrecognised layout changes nothing and reports Cancel.
    if (window.exec() != QDialog::Accepted || !proposal.recognised)
        return TFormLayoutProposal::Choice::Cancel;
    applyProposal(proposal);
    // The Import choice saves the model first and imports only if the save succeeded;
    // DoExecute(true) still asks about appending. The window's choice is returned either way.
    if (window.choice() == TFormLayoutProposal::Choice::Import && SaveMapping())
        DoExecute(true);
    return window.choice();
}

void TFormImport::applyProposal(const TLayoutProposal& aProposal)
{
    // The detected settings replace the current ones except the data file name, which is kept when
    // set. Otherwise it is derived from the log folder: "D:/logs/roof" gives "D:/logs/roof.cds",
    // next to the folder.
    TImportSettings settings = aProposal.settings;
    settings.DataFileName = m_model.Settings().DataFileName;
    if (settings.DataFileName.isEmpty()) {
        const QFileInfo folder(settings.DirData);
        settings.DataFileName = folder.absoluteDir().filePath(folder.fileName() + QStringLiteral(".cds"));
    }
    m_model.SetSettings(std::move(settings));
    // The new settings belong to no saved model file yet, so the model's file name is cleared
    // before the redraw.
    m_model.SetFileName(QString());
    showModel();
}

void TFormImport::chooseImportDataFile()
{
    const TImportSettings& s = m_model.Settings();
    // File dialog filters separate their patterns with spaces, so "*.csv;*.txt" becomes "*.csv
    // *.txt".
    const QString mask = ImportFormatMask(s.Format).replace(u';', u' ');
    // The dialog starts at the last imported file, or at the log folder before any import.
    const QString start = s.LastFile.isEmpty() ? s.DirData : s.LastFile;
    const QString file = QFileDialog::getOpenFileName(this, QString(), start,
                                                      QStringLiteral("Fichier importé (%1)").arg(mask));
    if (!file.isEmpty())
        SetImportDataFile(file);
}

void TFormImport::chooseDataFile()
{
    const QString& current = m_model.Settings().DataFileName;
    // Overwriting is not confirmed here, because DoExecute asks whether to append to an existing
    // file or replace its data.
    QString file = QFileDialog::getSaveFileName(
        this, QString(), current.isEmpty() ? m_folders.dataFolder() : current,
        QStringLiteral("Fichier données (*.cds)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty())
        return;
    // Only a name without a suffix gets ".cds": "roof" becomes "roof.cds", while "roof.txt" is
    // kept.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".cds");
    SetDataFile(file);
}

TFormImportPreview* TFormImport::ShowPreview(const QString& aFile)
{
    // One preview window is created on first use and reused afterwards; its file chooser calls
    // back into ShowPreview with the picked file.
    if (m_preview == nullptr) {
        m_preview = new TFormImportPreview(this);
        m_preview->setChooseFile([this] {
            const TImportSettings& s = m_model.Settings();
            const QString file = QFileDialog::getOpenFileName(m_preview, QString(), s.DirData);
            if (!file.isEmpty())
                ShowPreview(file);
        });
    }
    // An empty aFile means the first log of the current folder.
    const QString file = aFile.isEmpty() ? FirstLogFile(m_model.Settings()) : aFile;
    m_preview->ShowFile(m_model.Settings(), m_model.GetMapping(), file);
    m_preview->show();
    m_preview->raise();
    return m_preview;
}

// ---------------------------------------------------------------------------------------------
// Models

bool TFormImport::LoadMapping(const QString& aFile)
{
    // A load error keeps the dialog open: the message is shown, the controls are redrawn from
    // whatever settings the model holds, and false is returned.
    try {
        m_model.LoadMapping(aFile);
    }
    catch (const std::runtime_error& e) {
        m_messages.showMessage(QString::fromUtf8(e.what()));
        showModel();
        return false;
    }
    const TImportSettings& s = m_model.Settings();
    // The download dialog's fields are refreshed from the loaded settings, so showFetchWindow
    // starts from them.
    m_formSolarlogImport->edUsername->setText(s.SlUser);
    m_formSolarlogImport->edURL->setText(s.SlUrl);
    m_formSolarlogImport->edDirData->setText(s.SlDir);
    showModel();
    return true;
}

bool TFormImport::SaveMapping()
{
    // Redraws whether or not the save worked, since saving may change the title.
    const bool saved = m_model.SaveMapping();
    showModel();
    return saved;
}

bool TFormImport::SaveMappingAs(const QString& aFile)
{
    // Sets the new name before saving, so the model writes to it.
    m_model.SetFileName(aFile);
    return SaveMapping();
}

void TFormImport::chooseModelToLoad()
{
    // The dialog starts at the current model file, or at the import folder when no model is
    // loaded.
    const QString start = m_model.FileName().isEmpty() ? m_folders.importFolder() : m_model.FileName();
    const QString file = QFileDialog::getOpenFileName(this, ModelDialogTitle, start, ModelFilter);
    if (!file.isEmpty())
        LoadMapping(file);
}

void TFormImport::chooseModelToSave()
{
    QString file = m_model.FileName();
    // Without a model file, the proposed name is the data file's base name placed in the import
    // folder: "C:/data/roof.cds" proposes roof.imp there. completeBaseName keeps inner dots, so
    // "roof.v2.cds" gives "roof.v2".
    if (file.isEmpty()) {
        const QString dataName = QFileInfo(m_model.Settings().DataFileName).completeBaseName();
        file = QDir(m_folders.importFolder()).filePath(dataName + QStringLiteral(".imp"));
    }
    const QString chosen = QFileDialog::getSaveFileName(this, ModelDialogTitle, file, ModelFilter);
    if (chosen.isEmpty())
        return;
    // The same exact, case-sensitive ".imp" ending rule applies as in the model's file chooser.
    SaveMappingAs(chosen.endsWith(QStringLiteral(".imp")) ? chosen : chosen + QStringLiteral(".imp"));
}

void TFormImport::removeMappingLine(int aRow)
{
    // The removal goes through change(), so the grid is rebuilt and the rows after it move up.
    const QString title = m_vlMapping->item(aRow, 0)->text();
    if (QMessageBox::information(this, QStringLiteral("Helionyx"),
                                 QStringLiteral("Voulez-vous supprimer : ") + title,
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    change([this, aRow](TImportSettings&) { m_model.RemoveMappingLine(aRow); });
}

void TFormImport::applyReadyMade(int aIndex)
{
    const std::vector<TReadyMadeModel>& models = ReadyMadeModels();
    // Index 0 is the prompt entry, and neither it nor an index past the list does anything.
    if (aIndex < 1 || aIndex > static_cast<int>(models.size()))
        return;
    const TReadyMadeModel& readyMade = models[static_cast<std::size_t>(aIndex - 1)];
    QStringList misfits;
    // The lambda runs before change() returns, so capturing readyMade and misfits by reference
    // reaches live objects; misfits then lists the log files that do not fit the model.
    change([this, &readyMade, &misfits](TImportSettings&) {
        misfits = ApplyReadyMadeModel(readyMade, m_model);
    });
    // Told before anything is imported: a model that misreads the logs would import wrong figures.
    m_lReadyMadeFit->setText(
        misfits.isEmpty()
            ? QString()
            : QStringLiteral(
                  "<span style='color:#B00000'>Les fichiers du dossier ne conviennent pas au modèle "
                  "« %1 » :<br>%2</span>")
                  .arg(readyMade.Name.toHtmlEscaped(), misfits.join(QStringLiteral("<br>")).toHtmlEscaped()));
    m_lReadyMadeFit->setVisible(!misfits.isEmpty());
}

void TFormImport::showFetchWindow()
{
    // For the collector type, its settings window is edited and everything is then redrawn.
    if (m_model.GetOnduleurType() == otSMA_BT) {
        m_formSMA_BT->EditSettings();
        showModel();
        return;
    }
    // Any type other than these two does nothing.
    if (m_model.GetOnduleurType() != otSolarlog)
        return;
    TImportSettings& s = m_model.Settings();
    m_formSolarlogImport->edUsername->setText(s.SlUser);
    m_formSolarlogImport->edURL->setText(s.SlUrl);
    m_formSolarlogImport->edDirData->setText(s.SlDir);
    if (m_formSolarlogImport->exec() != QDialog::Accepted)
        return;
    // The user and URL go straight into the live settings with no redraw, since no control of this
    // dialog shows them.
    s.SlUser = m_formSolarlogImport->edUsername->text().trimmed();
    s.SlUrl = m_formSolarlogImport->edURL->text().trimmed();
    const QString folder = m_formSolarlogImport->edDirData->text().trimmed();
    // The folder is stored and passed through SetDirData only when it changed, so DirDataChanged
    // and the redraw run only then.
    if (folder == s.SlDir)
        return;
    // The downloaded days are the logs to import.
    s.SlDir = folder;
    SetDirData(folder);
}

void TFormImport::showHelp()
{
    const QString help = m_folders.resource(QStringLiteral("Aide/Aide.pdf"));
    if (!QFileInfo::exists(help)) {
        m_messages.showMessage(QStringLiteral("Aide introuvable"));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

// ---------------------------------------------------------------------------------------------
// Running an import

bool TFormImport::FetchSolarlog()
{
    const TImportSettings& s = m_model.Settings();
    QDate start;
    const QString& last = s.LastFile;
    // When the last file exists, the start day is read from its name: the six digits before ".csv"
    // (matched without regard to case), prefixed with "20" and read as yyyyMMdd. A name with fewer
    // than six characters before ".csv" gives an invalid date and the error message below.
    if (!last.isEmpty() && QFileInfo::exists(last)) {
        // Day files are named "...yymmdd.csv".
        const qsizetype at = last.lastIndexOf(QStringLiteral(".csv"), -1, Qt::CaseInsensitive);
        const QString digits = at >= 6 ? last.mid(at - 6, 6) : QString();
        start = QDate::fromString(QStringLiteral("20") + digits, QStringLiteral("yyyyMMdd"));
    }
    else {
        // Otherwise the user types the first day; dd/MM/yyyy is tried first, then the locale's
        // short date format. Cancelling returns false without a message.
        bool ok = false;
        const QString text = QInputDialog::getText(
            this, QStringLiteral("Téléchargement des fichiers existants"),
            QStringLiteral("Indiquez la date (DD/MM/YYYY) la plus ancienne du premier fichier à récupérer"),
            QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return false;
        start = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!start.isValid())
            start = QLocale().toDate(text.trimmed(), QLocale::ShortFormat);
    }
    if (!start.isValid()) {
        m_messages.showMessage(QStringLiteral("Erreur de date"));
        return false;
    }
    // The progress count is the number of days from the start day to today.
    FImportStatus->SetCountDownload(static_cast<int>(start.daysTo(QDate::currentDate())));
    TdtmSolarlogInternet client(m_messages, TSolarlogPortal::FromSettings(m_folders.settingsFile()));
    if (!ApplyProxy(client, m_proxySource, m_messages))
        return false;
    client.OnDownloadProgress = [this](int count) { FImportStatus->DownloadProgress(count); };
    // The stop handler captures client by reference; it is disconnected below, before client goes
    // out of scope, so a later stop request cannot reach it.
    const QMetaObject::Connection stop =
        connect(FImportStatus, &TImportStatus::stopRequested, this, [&client] { client.Stop(); });
    FImportStatus->begin(QString(), 1);
    const bool fetched = client.GetUserDataForward(s.SlDir, s.SlUrl, s.SlUser, s.SlMapping, start);
    FImportStatus->end();
    disconnect(stop);
    // A stop asked for by the user counts as a failed fetch, so DoExecute skips the import.
    return fetched && !FImportStatus->StopAsked();
}

// Asks whether the collector runs before the import, naming what it starts: a model can name
// any program.
bool TFormImport::askSunnyExplorer()
{
    // The question shows the command line built from the current settings and today's date, with
    // the same daily test as the fetch itself.
    const bool daily = m_model.Settings().TimeStep == 86400;
    return m_messages.askYesNo(
        QStringLiteral("Souhaitez-vous également faire un import Sunny Explorer ?\nCommande lancée : %1")
            .arg(SmaBtCommandLine(m_model.Settings(), !daily, QDate::currentDate())));
}

bool TFormImport::FetchSunnyExplorer()
{
    const TImportSettings& s = m_model.Settings();
    const bool daily = s.TimeStep == 86400;
    const QDateTime now = QDateTime::currentDateTime();
    // The progress count runs from the day that SmaBtDownloadStart derives from the last imported
    // file up to now.
    FImportStatus->SetCountDownload(DaysUntil(SmaBtDownloadStart(s.LastFile, daily, now), now));
    FImportStatus->begin(QString(), 1);
    FImportStatus->SetStatus(QStringLiteral("... Lancement de Sunny Explorer ..."));
    // These connections send stop requests to the collector window and send its progress and
    // status text to the status frame; they are removed after the run so they do not stay live for
    // later imports.
    const QMetaObject::Connection connections[] = {
        connect(FImportStatus, &TImportStatus::stopRequested, m_formSMA_BT, &TFormSMA_BT::Stop),
        connect(m_formSMA_BT, &TFormSMA_BT::downloadProgress, FImportStatus,
                &TImportStatus::DownloadProgress),
        connect(m_formSMA_BT, &TFormSMA_BT::statusText, FImportStatus, &TImportStatus::setText),
    };
    const bool fetched = m_formSMA_BT->ImportSMA_BTData(!daily);
    for (const QMetaObject::Connection& connection : connections)
        disconnect(connection);
    FImportStatus->end();
    // On failure the status line is cleared and the collector's own message is shown;
    // FImportStatus->end() has already run in both cases.
    if (!fetched) {
        FImportStatus->SetStatus(QString());
        m_messages.showMessage(m_formSMA_BT->FailureMessage());
    }
    return fetched;
}

void TFormImport::RunEngine(bool aAppend)
{
    bool ok = false;
    try {
        // RunLoadedImport works from the model's current file name; the summary it returns decides
        // in DoExecute whether the dialog closes.
        m_summary = RunLoadedImport(m_model.FileName(), m_model, m_messages, FImportStatus, aAppend, ok);
    }
    catch (const std::runtime_error& e) {
        // The summary is value-initialised, so DoExecute's closing test fails on filesFound and
        // the dialog stays open.
        m_summary = {};
        showModel();
        FImportStatus->SetStatus(QStringLiteral("Terminé."));
        m_messages.showMessage(QString::fromUtf8(e.what()));
        return;
    }
    showModel();
    // After a stop, the files imported are those read minus those that failed: 12 read with 2
    // failures reports 10.
    if (m_summary.stopped)
        FImportStatus->SetStatus(QStringLiteral("Importation arrêtée : %1 fichier(s) importé(s).")
                                     .arg(m_summary.filesRead - m_summary.failedFiles.size()));
    else
        FImportStatus->SetStatus(QStringLiteral("Terminé."));
}

bool TFormImport::DoExecute(bool aAppendQuestion)
{
    // m_running blocks a second run started while this one waits in an event loop; settings that
    // CheckImportModel rejects start nothing.
    if (m_running || !CheckImportModel(m_model.Settings(), m_messages))
        return false;
    bool append = true;
    // The append question is asked only when the data file exists: Cancel stops, Yes appends and
    // No replaces the old data. Without the question, append stays true.
    if (aAppendQuestion && QFileInfo::exists(m_model.Settings().DataFileName)) {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, QStringLiteral("Helionyx"),
            QStringLiteral(
                "Le fichier de données sélectionné existe déjà. Est-ce que vous souhaitez y ajouter de "
                "nouvelles données (si non, les anciennes données seront effacées) ?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return false;
        append = answer == QMessageBox::Yes;
    }
    m_running = true;
    // Only the body is disabled; the status frame lies outside it, so its stop request stays
    // reachable.
    m_body->setEnabled(false);
    bool ran = false;
    {
        const BusyCursor busy;
        // The portal download is offered only for its type and the collector only for its own, so
        // at most one of them applies.
        const bool fetch = m_model.GetOnduleurType() == otSolarlog &&
                           m_messages.askYesNo(QStringLiteral(
                               "Souhaitez-vous également faire un téléchargement des données Solarlog ?"));
        const bool sunnyExplorer = m_model.GetOnduleurType() == otSMA_BT && askSunnyExplorer();
        // The collector runs first, then the download; && stops at the first failure, and the
        // engine runs only when every requested fetch succeeded.
        if ((!sunnyExplorer || FetchSunnyExplorer()) && (!fetch || FetchSolarlog())) {
            RunEngine(append);
            ran = true;
        }
        else {
            FImportStatus->SetStatus(QStringLiteral("Terminé."));
        }
    }
    m_body->setEnabled(true);
    m_running = false;
    // The dialog closes only after a complete run that found files, with no stop and no failed
    // file; otherwise it stays open with the status shown.
    if (ran && !m_summary.stopped && m_summary.failedFiles.isEmpty() && m_summary.filesFound)
        accept();
    return ran;
}
