/*
 * Edits a module datasheet in a dialog. Fields reads the controls into TModuleSheetFields, and
 * ShowFields writes such a record back to them. FModule takes the data when a module file or a
 * library record is loaded, or a consistent datasheet is saved. A search list over a module
 * library, read from the module folder at start or imported from CSV, maps each row through
 * m_listed to a library record. The U_CO and I_CC temperature coefficients can be shown per unit
 * or in %/°C. m_cbIndex remembers each list's unit, so unitChanged converts only on a real change.
 * The focus filter and followReference keep a percentage steady while U_CO or I_CC is retyped.
 */
#include "ui/windows/form_data_module.h"

#include "core/memory_table.h"
#include "core/name_value_lines.h"
#include "core/table_error.h"
#include "physics/datasheet_check.h"
#include "physics/module_database.h"
#include "physics/module_file.h"
#include "ui/app/dialog_messages.h"
#include "ui/widgets/math_edit.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>
#include <tuple>

namespace {

const QString Caption = QStringLiteral("Données Module");
const QString FileFilter = QStringLiteral("Fichier module (*.mpv);;Tous les fichiers (*.*)");
const QString Percent = QStringLiteral("%/°C");
// These tags index m_cbIndex and select the U_CO or I_CC edit, unit list and remembered percentage
// throughout the file.
constexpr int UocTag = 0;
constexpr int IscTag = 1;
// The library kept in the "Module" folder, and the most modules listed at once.
const QString LibraryFile = QStringLiteral("Bibliothèque modules.cds");
// Caps how many matches SearchLibrary puts in the list.
constexpr int MaxListed = 500;

} // namespace

// Controls are built before loadLibrary, which fills the list and reads the search text. Default
// fields are then shown. The tooltip is set after ShowFields, so it replaces any tooltip
// refreshPowerPerArea set from them.
TFormDataModule::TFormDataModule(QString moduleFolder, QWidget* parent)
    : QDialog(parent), FModule(std::make_unique<TModule>(true)), m_moduleFolder(std::move(moduleFolder)),
      m_library(std::make_unique<MemoryTable>())
{
    setWindowTitle(Caption);
    createControls();
    loadLibrary();
    ShowFields(TModuleSheetFields());
    m_lRendement->setToolTip(QStringLiteral("Rendement"));
}

TFormDataModule::TFormDataModule(QString moduleFolder, const QString& aFileName, QWidget* parent)
    : TFormDataModule(std::move(moduleFolder), parent)
{
    // The result is not checked. A file that cannot be read leaves the default fields and the
    // plain caption, with no message.
    LoadModule(aFileName);
}

TFormDataModule::~TFormDataModule() = default;

// Puts the label in column 0, the edit in column 1, and the unit label in column 2 only when unit
// is non-empty; integer fields use etInteger.
TMathEdit* TFormDataModule::addField(QGridLayout* grid, int row, const QString& label, const QString& unit,
                                     const QString& hint, bool integer)
{
    auto* edit = new TMathEdit(this);
    edit->setEditType(integer ? etInteger : etFloat);
    edit->setToolTip(hint);
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(edit, row, 1);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit, this), row, 2);
    return edit;
}

QComboBox* TFormDataModule::addUnitField(QGridLayout* grid, int row, const QString& label, TMathEdit*& edit,
                                         const QString& perMille, const QString& hint, int tag)
{
    // The edit goes out through the reference parameter, because this function's result is the
    // unit list.
    edit = addField(grid, row, label, QString(), hint, false);
    auto* units = new QComboBox(this);
    // Index 0 is the per-unit choice and index 1 is %/°C. Fields, ShowFields, unitChanged,
    // rememberPercent and followReference all read index 1 as percent.
    units->addItems({perMille, Percent});
    units->setProperty("tag", tag);
    grid->addWidget(units, row, 2);
    // currentIndexChanged also fires when the index is set from code, which is why ShowFields
    // blocks the lists before changing them.
    connect(units, &QComboBox::currentIndexChanged, this, [this, tag] { unitChanged(tag); });
    return units;
}

void TFormDataModule::createControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* kind = new QHBoxLayout;
    m_rbSilicium = new QRadioButton(QStringLiteral("Silicium"), this);
    m_rbSilicium->setObjectName(QStringLiteral("rbSilicium"));
    m_rbThinFilm = new QRadioButton(QStringLiteral("Couche Mince"), this);
    m_rbThinFilm->setObjectName(QStringLiteral("rbThinFilm"));
    kind->addWidget(m_rbSilicium);
    kind->addWidget(m_rbThinFilm);
    layout->addLayout(kind);

    auto* electrical = new QGroupBox(QStringLiteral("Données électriques du module "), this);
    auto* grid = new QGridLayout(electrical);
    m_edPmpp = addField(grid, 0, QStringLiteral("P_MPP"), QStringLiteral("W"),
                        QStringLiteral("Puissance MPP dans les conditions STC"), false);
    m_edNbCell = addField(grid, 1, QStringLiteral("NbCell"), QString(),
                          QStringLiteral("Nombre de cellule en série dans le module"), true);
    m_edUmpp = addField(grid, 2, QStringLiteral("U_MPP"), QStringLiteral("V"),
                        QStringLiteral("Tension MPP dans les conditions STC"), false);
    m_edImpp = addField(grid, 3, QStringLiteral("I_MPP"), QStringLiteral("A"),
                        QStringLiteral("Courant MPP dans les conditions STC"), false);
    m_edUoc = addField(grid, 4, QStringLiteral("U_CO"), QStringLiteral("V"),
                       QStringLiteral("Tension en circuit ouvert dans les conditions STC"), false);
    m_edIsc = addField(grid, 5, QStringLiteral("I_CC"), QStringLiteral("A"),
                       QStringLiteral("Courant de court circuit dans les conditions STC"), false);
    m_edTempP = addField(grid, 6, QStringLiteral("T_P"), Percent,
                         QStringLiteral("Coefficient de température pour la puissance"), false);
    m_edRShunt = addField(grid, 7, QStringLiteral("RShunt"), QStringLiteral("Ohm"),
                          QStringLiteral("Résistance de Shunt (si inconnu, ne pas modifier)"), false);
    m_cbTempUoc =
        addUnitField(grid, 8, QStringLiteral("T_U_CO"), m_edTempUoc, QStringLiteral("mV/°C"),
                     QStringLiteral("Coefficient de température pour la tension en circuit ouvert"), UocTag);
    m_cbTempIsc =
        addUnitField(grid, 9, QStringLiteral("T_I_CC"), m_edTempIsc, QStringLiteral("mA/°C"),
                     QStringLiteral("Coefficient de température pour le courant de court circuit"), IscTag);
    m_edNOCT = addField(grid, 10, QStringLiteral("NOCT"), QStringLiteral("°C"),
                        QStringLiteral("Température NOCT (mettre 47 par défaut)"), true);
    layout->addWidget(electrical);

    auto* dimensions = new QGroupBox(QStringLiteral("Dimensions du module "), this);
    auto* size = new QGridLayout(dimensions);
    m_edLongueur = addField(size, 0, QStringLiteral("Longueur"), QStringLiteral("mm"),
                            QStringLiteral("Longueur du module"), true);
    m_edLargeur = addField(size, 1, QStringLiteral("Largeur"), QStringLiteral("mm"),
                           QStringLiteral("Largeur du module"), true);
    m_lRendement = new QLabel(QStringLiteral("R"), this);
    m_lRendement->setObjectName(QStringLiteral("lRendement"));
    QFont bold = m_lRendement->font();
    bold.setBold(true);
    m_lRendement->setFont(bold);
    // The label spans rows 0 and 1 of column 3, beside the length and the width.
    size->addWidget(m_lRendement, 0, 3, 2, 1);
    layout->addWidget(dimensions);
    layout->addWidget(createLibraryGroup());

    const struct {
        const char* name;
        QString caption;
        QString hint;
        std::function<void()> action;
    } buttons[] = {
        {"bCharger", QStringLiteral("Charger"), QStringLiteral("Charge les données d'un module"),
         [this] { choose(false); }},
        {"bSauver", QStringLiteral("Sauver"), QStringLiteral("Sauve les données du module en cours"),
         [this] { choose(true); }},
        {"bTester", QStringLiteral("Tester"),
         QStringLiteral("Fait un test d'initialisation du modèle numérique. "), [this] { Test(); }},
    };
    auto* row = new QHBoxLayout;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(b.hint);
        // autoDefault is off, so Enter in a field does not trigger Charger, Sauver or Tester.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.action);
        row->addWidget(button);
    }
    layout->addLayout(row);

    // Names are set here, after every field exists; m_edTempUoc and m_edTempIsc are filled in only
    // through addUnitField.
    const std::pair<QWidget*, const char*> names[] = {
        {m_edPmpp, "edPmpp"},       {m_edNbCell, "edNbCell"},     {m_edUmpp, "edUmpp"},
        {m_edImpp, "edImpp"},       {m_edUoc, "edUoc"},           {m_edIsc, "edIsc"},
        {m_edTempP, "edTempP"},     {m_edRShunt, "edRShunt"},     {m_edTempUoc, "edTempUoc"},
        {m_edTempIsc, "edTempIsc"}, {m_cbTempUoc, "cbTempUoc"},   {m_cbTempIsc, "cbTempIsc"},
        {m_edNOCT, "edNOCT"},       {m_edLongueur, "edLongueur"}, {m_edLargeur, "edLargeur"},
    };
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));
    // The power per area depends on P_MPP, length and width, so a change to any of the three
    // refreshes it.
    for (TMathEdit* edit : {m_edPmpp, m_edLongueur, m_edLargeur})
        connect(edit, &TMathEdit::OnChange, this, &TFormDataModule::refreshPowerPerArea);
    connect(m_edUoc, &TMathEdit::OnChange, this, [this] { followReference(UocTag); });
    connect(m_edIsc, &TMathEdit::OnChange, this, [this] { followReference(IscTag); });
    // On focus-in, U_CO or I_CC records its coefficient in %/°C (rememberPercent). Each later
    // change then recomputes the coefficient from that record (followReference).
    m_edUoc->installEventFilter(this);
    m_edIsc->installEventFilter(this);
}

QGroupBox* TFormDataModule::createLibraryGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Bibliothèque de modules "), this);
    auto* layout = new QGridLayout(group);
    m_edRecherche = new QLineEdit(group);
    m_edRecherche->setObjectName(QStringLiteral("edRecherche"));
    m_edRecherche->setPlaceholderText(QStringLiteral("Fabricant et nom du module"));
    m_edRecherche->setToolTip(QStringLiteral("Mots du fabricant ou du nom du module cherché"));
    // The list is rebuilt on every keystroke, up to MaxListed entries.
    connect(m_edRecherche, &QLineEdit::textChanged, this, &TFormDataModule::SearchLibrary);
    auto* import = new QPushButton(QStringLiteral("Importer..."), group);
    import->setObjectName(QStringLiteral("bImporterBibliotheque"));
    import->setToolTip(QStringLiteral("Importe une bibliothèque de modules (fichier CSV)"));
    import->setAutoDefault(false);
    // A cancelled dialog gives an empty name, and nothing is imported.
    connect(import, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), m_moduleFolder,
                                                          QStringLiteral("Bibliothèque de modules (*.csv)"));
        if (!file.isEmpty())
            ImportLibrary(file);
    });
    m_lbBibliotheque = new QListWidget(group);
    m_lbBibliotheque->setObjectName(QStringLiteral("lbBibliotheque"));
    m_lbBibliotheque->setToolTip(QStringLiteral("Choisir un module remplit ses données"));
    m_lbBibliotheque->setMaximumHeight(110);
    // The activated row is an index into m_listed, not a record number.
    connect(m_lbBibliotheque, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ChooseLibraryModule(m_lbBibliotheque->row(item)); });
    layout->addWidget(m_edRecherche, 0, 0);
    layout->addWidget(import, 0, 1);
    layout->addWidget(m_lbBibliotheque, 1, 0, 1, 2);
    return group;
}

void TFormDataModule::loadLibrary()
{
    const QString file = QDir(m_moduleFolder).filePath(LibraryFile);
    // With no folder or no library file, the library stays the empty table built in the
    // constructor and the list stays empty.
    if (m_moduleFolder.isEmpty() || !QFileInfo::exists(file))
        return;
    try {
        m_library->loadFromFile(file);
    }
    catch (const TableError&) {
        return; // an unreadable library is as no library; importing one again replaces it
    }
    m_librarySearch.build(*m_library);
    SearchLibrary(m_edRecherche->text());
}

bool TFormDataModule::ImportLibrary(const QString& aCsvFile)
{
    // The CSV is read into a new table, so a failed import leaves the current library and list in
    // place.
    auto library = std::make_unique<MemoryTable>();
    QString error;
    if (!ImportModuleLibrary(aCsvFile, *library, error)) {
        TDialogMessages(this).showMessage(error);
        return false;
    }
    // A failed save to the folder is reported, but the import still takes effect for this window
    // and returns true. With no folder, the library is kept only in memory.
    if (!m_moduleFolder.isEmpty()) {
        try {
            library->saveToFile(QDir(m_moduleFolder).filePath(LibraryFile));
        }
        catch (const TableError& failure) {
            TDialogMessages(this).showMessage(QString::fromUtf8(failure.what()));
        }
    }
    m_library = std::move(library);
    // The search index is rebuilt from the new table before the list is refilled with the current
    // search text.
    m_librarySearch.build(*m_library);
    SearchLibrary(m_edRecherche->text());
    return true;
}

void TFormDataModule::SearchLibrary(const QString& aText)
{
    // m_listed holds record numbers in list order, so row i of the list is record m_listed[i].
    m_listed = m_librarySearch.find(aText, MaxListed);
    // The list's signals are held while it is cleared and refilled.
    const QSignalBlocker quiet(m_lbBibliotheque);
    m_lbBibliotheque->clear();
    for (int recNo : m_listed)
        m_lbBibliotheque->addItem(m_librarySearch.caption(recNo));
}

bool TFormDataModule::ChooseLibraryModule(int aRow)
{
    // Out-of-range rows, including -1, return false and change nothing.
    if (aRow < 0 || aRow >= static_cast<int>(m_listed.size()))
        return false;
    m_library->setRecNo(static_cast<std::size_t>(m_listed[static_cast<std::size_t>(aRow)]));
    TDialogMessages messages(this);
    // On failure the fields keep their values, and LoadFromDB reports through this dialog's
    // messages.
    if (!LoadFromDB(*FModule, *m_library, false, messages))
        return false;
    // The fields are read back from FModule, so they show the module as LoadFromDB set it.
    ShowFields(FieldsFromModule(*FModule));
    return true;
}

TModuleSheetFields TFormDataModule::Fields() const
{
    TModuleSheetFields f;
    f.thinFilm = m_rbThinFilm->isChecked();
    f.pmpp = m_edPmpp->ValFloat();
    f.nbCell = m_edNbCell->ValInt();
    f.umpp = m_edUmpp->ValFloat();
    f.impp = m_edImpp->ValFloat();
    f.uoc = m_edUoc->ValFloat();
    f.isc = m_edIsc->ValFloat();
    f.tempP = m_edTempP->ValFloat();
    f.rShunt = m_edRShunt->ValFloat();
    f.tempUoc = m_edTempUoc->ValFloat();
    // Index 1 of a unit list means the coefficient is in %/°C.
    f.tempUocPercent = m_cbTempUoc->currentIndex() == 1;
    f.tempIsc = m_edTempIsc->ValFloat();
    f.tempIscPercent = m_cbTempIsc->currentIndex() == 1;
    f.noct = m_edNOCT->ValInt();
    f.longueur = m_edLongueur->ValInt();
    f.largeur = m_edLargeur->ValInt();
    return f;
}

void TFormDataModule::ShowFields(const TModuleSheetFields& f)
{
    m_rbSilicium->setChecked(!f.thinFilm);
    m_rbThinFilm->setChecked(f.thinFilm);
    // The unit lists change first, without converting: the values below are in their units.
    for (auto [list, percent, tag] : {std::tuple{m_cbTempUoc, f.tempUocPercent, UocTag},
                                      std::tuple{m_cbTempIsc, f.tempIscPercent, IscTag}}) {
        // m_cbIndex must match the list, or the next unitChanged would compare against a stale
        // unit.
        m_cbIndex[tag] = percent ? 1 : 0;
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(m_cbIndex[tag]);
    }
    // Integer fields are passed as double to setValFloat; Fields reads them back with ValInt.
    const std::pair<TMathEdit*, double> values[] = {
        {m_edPmpp, f.pmpp},       {m_edNbCell, f.nbCell},   {m_edUmpp, f.umpp},   {m_edImpp, f.impp},
        {m_edUoc, f.uoc},         {m_edIsc, f.isc},         {m_edTempP, f.tempP}, {m_edRShunt, f.rShunt},
        {m_edTempUoc, f.tempUoc}, {m_edTempIsc, f.tempIsc}, {m_edNOCT, f.noct},   {m_edLongueur, f.longueur},
        {m_edLargeur, f.largeur},
    };
    for (const auto& [edit, value] : values)
        edit->setValFloat(value);
    // Called directly, so the power per area always reflects the new values.
    refreshPowerPerArea();
}

bool TFormDataModule::LoadModule(const QString& aFileName)
{
    TModuleData sheet;
    // Any result other than Read returns false, with the fields, FModule and the title unchanged;
    // the caller shows any message.
    if (ReadModuleFile(aFileName, sheet) != TModuleFileRead::Read)
        return false;
    FModule->SetData(sheet);
    // The fields are rebuilt from FModule after SetData, as ChooseLibraryModule does.
    ShowFields(FieldsFromModule(*FModule));
    setModuleName(aFileName);
    return true;
}

bool TFormDataModule::SaveModule(const QString& aFileName)
{
    TDialogMessages messages(this);
    const TModuleData sheet = DatasheetFromFields(Fields());
    // A non-empty string names the inconsistency. Nothing is written, and FModule keeps its
    // previous data.
    const std::string inconsistent = CheckDatasheet(sheet);
    if (!inconsistent.empty()) {
        messages.showMessage(QStringLiteral("Le module n'est pas enregistré :\n") +
                             ModuleMessage(inconsistent));
        return false;
    }
    // FModule takes the datasheet before the file is written, so it holds the datasheet even if
    // the write fails. The name and title change only on success.
    FModule->SetData(sheet);
    QString error;
    if (!SaveToFile(*FModule, aFileName, false, &error)) {
        messages.showMessage(error);
        return false;
    }
    setModuleName(aFileName);
    return true;
}

void TFormDataModule::Test()
{
    // Identifies from the current fields, not from a saved file, so unsaved edits are tested.
    TDialogMessages(this).showMessage(TestIdentification(*FModule, Fields()));
}

void TFormDataModule::setModuleName(const QString& fileName)
{
    m_lastFile = fileName;
    // m_lastFile keeps the full path as the start of the next dialog, while the title shows only
    // the file name.
    FModuleName = QFileInfo(fileName).fileName();
    setWindowTitle(Caption + QStringLiteral(" - ") + FModuleName);
}

void TFormDataModule::choose(bool save)
{
    const QString start = m_lastFile.isEmpty() ? m_moduleFolder : m_lastFile;
    const QString file = save ? QFileDialog::getSaveFileName(this, QString(), start, FileFilter)
                              : QFileDialog::getOpenFileName(this, QString(), start, FileFilter);
    if (file.isEmpty())
        return;
    // Example: saving as "panneau" writes "panneau.mpv", while "panneau.txt" is kept as typed.
    // SaveModule shows its own messages; only a failed load is reported here.
    if (save)
        SaveModule(QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".mpv") : file);
    else if (!LoadModule(file))
        TDialogMessages(this).showMessage(QStringLiteral("Erreur lors de la lecture du fichier module"));
}

// A unit list changed: the coefficient is converted in place with U_CO (tag 0) or I_CC (tag 1).
void TFormDataModule::unitChanged(int tag)
{
    QComboBox* list = tag == UocTag ? m_cbTempUoc : m_cbTempIsc;
    TMathEdit* edit = tag == UocTag ? m_edTempUoc : m_edTempIsc;
    const double reference = tag == UocTag ? m_edUoc->ValFloat() : m_edIsc->ValFloat();
    // A list set to the index already remembered, as after ShowFields, converts nothing.
    if (list->currentIndex() == m_cbIndex[tag])
        return;
    // m_cbIndex is updated even when no conversion follows, so the typed value is then read in the
    // new unit.
    m_cbIndex[tag] = list->currentIndex();
    const bool toPercent = list->currentIndex() == 1;
    // Without U_CO (I_CC) there is nothing to convert with: the value stays as typed.
    if (reference != 0.0)
        edit->setValFloat(toPercent ? CoefficientToPercent(edit->ValFloat(), reference)
                                    : CoefficientFromPercent(edit->ValFloat(), reference));
}

void TFormDataModule::refreshPowerPerArea()
{
    // P_MPP is read as an integer here, like the length and width. When PowerPerArea gives no
    // value, the previous tooltip stays.
    const std::optional<double> q =
        PowerPerArea(m_edPmpp->ValInt(), m_edLongueur->ValInt(), m_edLargeur->ValInt());
    if (q)
        m_lRendement->setToolTip(QStringLiteral("Rendement = %1W/m²").arg(formatNumber(*q, 2)));
}

// When U_CO (I_CC) takes the focus its coefficient is remembered in %/°C, so that typing a new
// U_CO (I_CC) keeps the percentage of a coefficient shown in mV/°C (mA/°C). Without a U_CO (I_CC)
// there is no percentage to keep.
void TFormDataModule::rememberPercent(int tag)
{
    const bool percent = (tag == UocTag ? m_cbTempUoc : m_cbTempIsc)->currentIndex() == 1;
    const double value = (tag == UocTag ? m_edTempUoc : m_edTempIsc)->ValFloat();
    const double reference = (tag == UocTag ? m_edUoc : m_edIsc)->ValFloat();
    std::optional<double>& remembered = tag == UocTag ? FTempUocPourcent : FTempIscPourcent;
    // A coefficient already in %/°C is kept as it is. A per-unit one is converted with the current
    // U_CO or I_CC. With a zero reference, the remembered value is cleared.
    if (percent)
        remembered = value;
    else if (reference != 0.0)
        remembered = CoefficientToPercent(value, reference);
    else
        remembered.reset();
}

void TFormDataModule::followReference(int tag)
{
    TMathEdit* reference = tag == UocTag ? m_edUoc : m_edIsc;
    // Only a change made while U_CO or I_CC has focus counts, so values set from code, such as by
    // ShowFields, leave the coefficient alone. A coefficient shown in %/°C does not depend on the
    // reference and needs no change.
    if (!reference->hasFocus() || (tag == UocTag ? m_cbTempUoc : m_cbTempIsc)->currentIndex() == 1)
        return;
    const std::optional<double>& percent = tag == UocTag ? FTempUocPourcent : FTempIscPourcent;
    // If nothing was remembered, because the reference was zero at focus-in, the coefficient stays
    // as typed.
    if (percent)
        (tag == UocTag ? m_edTempUoc : m_edTempIsc)
            ->setValFloat(CoefficientFromPercent(*percent, reference->ValFloat()));
}

bool TFormDataModule::eventFilter(QObject* watched, QEvent* event)
{
    // Only m_edUoc and m_edIsc have this filter, so any watched object other than m_edUoc is
    // m_edIsc. The event is always passed on.
    if (event->type() == QEvent::FocusIn)
        rememberPercent(watched == m_edUoc ? UocTag : IscTag);
    return QDialog::eventFilter(watched, event);
}
