/*
 * Main window of the program: a top bar of buttons and menus over a tab control whose tabs on the
 * left each hold one workspace of installation datasets. Opening runs through OpenFiles, which
 * makes a workspace with newWorkspace, loads its files and counts it with workspaceDone. Closing
 * runs through CloseInstallation, which keeps the last tab as an empty placeholder for the next
 * workspace. The settings file is read once the controls exist and written when the window closes.
 * It stores the window placement, the menu choices, both history lists and the last opening, which
 * drives the automatic loading or the demo at start. Every import window first closes all
 * workspaces, then opens the data file it saved.
 */
#include "ui/app/main_window.h"

#include "analysis/installation_archive_files.h"
#include "analysis/installation_dataset.h"
#include "analysis/quality_installation.h"
#include "core/help_document.h"
#include "core/installation_archive.h"
#include "core/routines.h"
#include "import/demo_installation.h"
#include "ui/app/frame_installation.h"
#include "ui/app/summer_time.h"
#include "ui/pages/frame_observable.h"
#include "ui/widgets/busy_cursor.h"
#include "ui/widgets/check_list_combo.h"
#include "ui/windows/form_data_module.h"
#include "ui/windows/form_data_quality.h"
#include "ui/windows/form_import.h"
#include "ui/windows/form_installation.h"
#include "ui/windows/form_module.h"
#include "ui/windows/form_proxy.h"
#include "ui/windows/form_solarlog.h"
#include "ui/windows/form_update_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include <optional>
#include <utility>

namespace {

// Caption of the program's message boxes and tooltip of its tray icon.
const QString Title = QStringLiteral("Helionyx");
// File filter shared by the export and import dialogs of installation archives.
const QString ArchiveFilter = QStringLiteral("Fichier Helionyx (*.hnx)");
// Suffix added by those dialogs when a typed name has none.
const QString ArchiveSuffix = QStringLiteral("hnx");
const QSize FirstSize(1200, 800); // size at the first start, when the screen has room [pixels]
constexpr int TitleBarRoom = 32;  // left for the window's title bar [pixels]

// The data file dialog: several existing files; closing it on a first file that is not a
// ".cds" file says so and keeps it open.
class TDataFileDialog : public QFileDialog {
public:
    // Opens in `folder`. Several existing files may be chosen at once, and the filter shows only
    // ".cds" files.
    TDataFileDialog(QWidget* parent, const QString& folder)
        : QFileDialog(parent, QStringLiteral("Chargement du fichier de données"), folder,
                      QStringLiteral("Fichier données (*.cds)"))
    {
        setFileMode(QFileDialog::ExistingFiles);
        setDefaultSuffix(QStringLiteral("cds"));
        setAcceptMode(QFileDialog::AcceptOpen);
    }

    // Only the first selected file is checked. For a choice of "a.cds" and "b.txt" the dialog
    // closes normally. When the first entry is not a regular file, such as a folder, the check is
    // skipped and the base dialog handles it.
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() &&
            QFileInfo(files.first()).suffix().compare(QStringLiteral("cds"), Qt::CaseInsensitive) != 0 &&
            QFileInfo(files.first()).isFile()) {
            QMessageBox::warning(this, Title, QStringLiteral("Extension du fichier sélectionné incorrecte."));
            return;
        }
        QFileDialog::accept();
    }
};

// The settings storage's Booleans: "TRUE", "YES", "Y" and "FALSE", "NO", "N".
bool readBoolean(const QSettings& settings, const QString& key, bool defaultValue)
{
    // Trimmed and upper-cased first, so " yes " reads as true and "n" as false. A missing key or
    // any other text gives `defaultValue`.
    const QString text = settings.value(key).toString().trimmed().toUpper();
    if (text == QStringLiteral("TRUE") || text == QStringLiteral("YES") || text == QStringLiteral("Y"))
        return true;
    if (text == QStringLiteral("FALSE") || text == QStringLiteral("NO") || text == QStringLiteral("N"))
        return false;
    return defaultValue;
}

// Writes the form that readBoolean reads back first.
QString booleanText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Reads an array written by writeList: one "Item" key per element, in order. A name with no array
// gives an empty list.
QStringList readList(QSettings& settings, const QString& name)
{
    QStringList items;
    const int count = settings.beginReadArray(name);
    for (int index = 0; index < count; ++index) {
        settings.setArrayIndex(index);
        items.append(settings.value(QStringLiteral("Item")).toString());
    }
    settings.endArray();
    return items;
}

void writeList(QSettings& settings, const QString& name, const QStringList& items)
{
    // The old array is removed first. Without this, writing a shorter list would leave the entries
    // of a longer earlier list beyond the new size.
    settings.remove(name);
    settings.beginWriteArray(name, static_cast<int>(items.size()));
    for (int index = 0; index < items.size(); ++index) {
        settings.setArrayIndex(index);
        settings.setValue(QStringLiteral("Item"), items[index]);
    }
    settings.endArray();
}

// The program's picture: a sun over a blue sky.
QIcon programIcon()
{
    // A 32×32 picture: eight rays from radius 9 to 14 around the centre (16, 16), then a disc of
    // radius 7.
    QPixmap picture(32, 32);
    picture.fill(QColor(30, 80, 160));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 200, 0), 2));
    for (int ray = 0; ray < 8; ++ray) {
        // save/restore undo each rotation, so every ray turns 45° from the origin and not from the
        // previous ray.
        painter.save();
        painter.translate(16, 16);
        painter.rotate(45.0 * ray);
        painter.drawLine(0, 9, 0, 14);
        painter.restore();
    }
    painter.setBrush(QColor(255, 200, 0));
    painter.drawEllipse(QPointF(16, 16), 7, 7);
    return QIcon(picture);
}

// A text-only button of at least 90×30 pixels for the top bar, styled by that bar's style sheet.
QToolButton* barButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumSize(90, 30);
    return button;
}

} // namespace

// Uses the folders of the running program.
TFormMain::TFormMain(QWidget* parent) : TFormMain(AppFolders::forRunningProgram(), parent) {}

// The top bar and the tools menu are built before LoadSettings and updateButtons, because both set
// and read their menu items and buttons.
TFormMain::TFormMain(const AppFolders& folders, QWidget* parent)
    : QMainWindow(parent), m_folders(folders), m_messages(this), m_progress(new TFormUpdateProgress(this)),
      m_formProxy(new TFormProxy(m_folders.settingsFile(), m_secrets, m_messages, this)),
      m_pcMain(new QTabWidget(this)), m_formDataModule(new TFormDataModule(folders.moduleFolder(), this))
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Analyse données de l'onduleur"));
    setWindowIcon(programIcon());
    // Ends with a separator so a file name can be appended directly.
    FApplicationPath = QDir(m_folders.programFolder()).absolutePath() + QDir::separator();
    m_dialogFolder = m_folders.dataFolder();
    m_exportFolder = m_folders.exportFolder();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createTopBar());
    m_pcMain->setObjectName(QStringLiteral("pcMain"));
    m_pcMain->setTabPosition(QTabWidget::West);
    m_pcMain->setUsesScrollButtons(true);
    // Placeholder tab that the first workspace reuses. CloseInstallation never removes the last
    // remaining tab.
    auto* tsInstall1 = new QWidget(m_pcMain);
    tsInstall1->setObjectName(QStringLiteral("tsInstall1"));
    new QVBoxLayout(tsInstall1);
    tsInstall1->layout()->setContentsMargins(0, 0, 0, 0);
    m_pcMain->addTab(tsInstall1, QStringLiteral("Install"));
    layout->addWidget(m_pcMain, 1);
    setCentralWidget(central);
    createTools();
    createTrayIcon();
    // 1200×800 capped by the screen's free area less the title bar. On a free area of 1366×728
    // this gives 1200×696. A placement stored in the settings replaces it in LoadSettings.
    resize(FirstSize.boundedTo(screen()->availableSize() - QSize(0, TitleBarRoom)));
    LoadSettings();
    updateButtons();
}

TFormMain::~TFormMain()
{
    // Workspaces are deleted while the tab control still exists.
    CloseAll();
}

// ---------------------------------------------------------------------------------------------
// Controls

QWidget* TFormMain::createTopBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pTop"));
    bar->setAutoFillBackground(true);
    // Every rule is scoped to "#pTop", so the colours reach only this bar and not the pages.
    bar->setStyleSheet(QStringLiteral("#pTop { background-color: #1E50A0; }"
                                      "#pTop QToolButton { color: white; font-weight: bold; border: none;"
                                      " padding: 4px 10px; }"
                                      "#pTop QToolButton:hover { background-color: #2F6BC8; }"
                                      "#pTop QToolButton:disabled { color: #8FA8D0; }"
                                      "#pTop QToolButton::menu-button { border: none; width: 16px; }"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 4, 6, 4);
    m_bLoad = barButton(bar, QStringLiteral("bLoad"), QStringLiteral("Charger"),
                        QStringLiteral("Charge une installation"));
    // With MenuButtonPopup a click on the button opens the file dialog, and its arrow opens the
    // opening history.
    m_pmHistory = new QMenu(m_bLoad);
    m_pmHistory->setObjectName(QStringLiteral("pmHistory"));
    m_bLoad->setMenu(m_pmHistory);
    m_bLoad->setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_bLoad, &QToolButton::clicked, this, &TFormMain::chooseFiles);
    m_bDelete = barButton(bar, QStringLiteral("bDelete"), QStringLiteral("Supprimer"),
                          QStringLiteral("Supprime l'installation en cours"));
    connect(m_bDelete, &QToolButton::clicked, this, &TFormMain::askDeleteActive);
    m_bOutils = barButton(bar, QStringLiteral("bOutils"), QStringLiteral("Outils"), QString());
    // m_pmOutils is built later in createTools; the lambda only reads it when clicked.
    connect(m_bOutils, &QToolButton::clicked, this, [this] { m_pmOutils->popup(QCursor::pos()); });
    m_bShowInstall = barButton(bar, QStringLiteral("bShowInstall"), QStringLiteral("Voir"),
                               QStringLiteral("Voir les détails de l'installation en cours"));
    m_bImport = barButton(bar, QStringLiteral("bImport"), QStringLiteral("Import"),
                          QStringLiteral("Execute une importation de données"));
    m_pmhistoryImport = new QMenu(m_bImport);
    m_pmhistoryImport->setObjectName(QStringLiteral("pmhistoryImport"));
    m_bImport->setMenu(m_pmhistoryImport);
    // Parented to the window and not the menu, so m_pmhistoryImport->clear() in BuildHistoryMenus
    // does not delete it and it can be added again.
    m_miNouvelImport = new QAction(QStringLiteral("Nouvel import…"), this);
    m_miNouvelImport->setObjectName(QStringLiteral("miNouvelImport"));
    m_miNouvelImport->setToolTip(
        QStringLiteral("Reconnaît la disposition des relevés d'un dossier et propose leur modèle"));
    connect(m_miNouvelImport, &QAction::triggered, this, &TFormMain::ShowNewImport, Qt::QueuedConnection);
    m_bImport->setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_bShowInstall, &QToolButton::clicked, this, &TFormMain::ShowInstallationData);
    // Queued: the click returns before the modal window runs (accessibility clients wait for it).
    connect(m_bImport, &QToolButton::clicked, this, &TFormMain::ShowImport, Qt::QueuedConnection);
    // Load, delete, tools and details sit on the left; the stretch pushes Import to the right end.
    for (QToolButton* button : {m_bLoad, m_bDelete, m_bOutils, m_bShowInstall})
        layout->addWidget(button);
    layout->addStretch(1);
    layout->addWidget(m_bImport);
    return bar;
}

void TFormMain::createTools()
{
    m_pmOutils = new QMenu(this);
    m_pmOutils->setObjectName(QStringLiteral("pmOutils"));
    m_pmOutils->setToolTipsVisible(true);
    m_miAjouterPage = m_pmOutils->addMenu(QStringLiteral("Ajouter une page"));
    const QStringList pageTypes{QStringLiteral("Observable"), QStringLiteral("Analyse"),
                                QStringLiteral("Energie")};
    for (int type = 0; type < pageTypes.size(); ++type) {
        // The menu position is the page type given to AddPage: 0 Observable, 1 Analyse, 2 Energie.
        // Without a workspace in the current tab nothing happens.
        connect(m_miAjouterPage->addAction(pageTypes[type]), &QAction::triggered, this, [this, type] {
            if (TFrameInstallation* frame = activeWorkspace())
                frame->AddPage(type);
        });
    }
    m_miChargementAutomatique = m_pmOutils->addAction(QStringLiteral("Chargement automatique"));
    m_miChargementAutomatique->setCheckable(true);
    // On by default and applied at once when toggled. LoadSettings may change it, and FormActivate
    // applies it again.
    m_miHeureetehiver = m_pmOutils->addAction(QStringLiteral("Heure été/hiver"));
    m_miHeureetehiver->setCheckable(true);
    m_miHeureetehiver->setChecked(true);
    connect(m_miHeureetehiver, &QAction::toggled, this, [](bool on) { SetSummerTimeFlag(on); });
    QMenu* installation = m_pmOutils->addMenu(QStringLiteral("Installation"));
    installation->setToolTipsVisible(true);
    m_miExporter = installation->addAction(QStringLiteral("Exporter"));
    m_miExporter->setToolTip(QStringLiteral("Exporter l'installation en cours"));
    m_miImporter = installation->addAction(QStringLiteral("Importer"));
    m_miImporter->setToolTip(QStringLiteral("Importer une installation"));
    connect(m_miExporter, &QAction::triggered, this, &TFormMain::ExportInstallations);
    // A lambda, so ImportInstallation gets an empty archive name and asks for the file.
    connect(m_miImporter, &QAction::triggered, this, [this] { ImportInstallation(); });
    m_miDonneesModule = m_pmOutils->addAction(QStringLiteral("Données Module"));
    m_miDonneesModule->setToolTip(QStringLiteral("Saisie et test des données d'un module"));
    connect(m_miDonneesModule, &QAction::triggered, this, [this] { m_formDataModule->show(); });
    m_miCalculModule = m_pmOutils->addAction(QStringLiteral("Calcul théorique sur l'installation"));
    m_miCalculModule->setToolTip(
        QStringLiteral("Caractéristiques du champ de modules de l'installation en cours"));
    connect(m_miCalculModule, &QAction::triggered, this, &TFormMain::ShowModuleCalculation);
    m_miQualite = m_pmOutils->addAction(QStringLiteral("Qualité des données…"));
    m_miQualite->setObjectName(QStringLiteral("miQualite"));
    m_miQualite->setToolTip(QStringLiteral("Défauts relevés dans les mesures de l'installation en cours"));
    connect(m_miQualite, &QAction::triggered, this, &TFormMain::ShowDataQuality);
    m_miSolarlog = m_pmOutils->addAction(QStringLiteral("Solarlog"));
    connect(m_miSolarlog, &QAction::triggered, this, &TFormMain::ShowSolarlog);
    m_miProxy = m_pmOutils->addAction(QStringLiteral("Configuration Proxy"));
    // The same proxy dialog is shown without blocking each time.
    connect(m_miProxy, &QAction::triggered, m_formProxy, &QDialog::show);
    m_pmOutils->addSeparator();
    m_miAide = m_pmOutils->addAction(QStringLiteral("Aide"));
    connect(m_miAide, &QAction::triggered, this, &TFormMain::ShowHelp);
    // Caption only; no action is connected.
    m_miVersion = m_pmOutils->addAction(QStringLiteral("Version logiciel : %1").arg(GetVersionText()));
}

// Uses only the first dataset of the current workspace, even when several are opened together. The
// caption gets that dataset's installation name.
void TFormMain::ShowModuleCalculation()
{
    TFrameInstallation* frame = activeWorkspace();
    if (frame == nullptr || frame->dataList().empty()) {
        m_messages.showMessage(QStringLiteral("Aucune installation n'est ouverte."));
        return;
    }
    // A child of the workspace: it closes with the installation record it shows.
    auto* window = new TFormModule(frame->dataList().front()->FormInstallation().Data(), frame);
    window->setWindowTitle(window->windowTitle() + QStringLiteral(" - ") +
                           frame->GetInstallationName(0, false));
    window->show();
}

// Opens one quality window per dataset of the current workspace.
void TFormMain::ShowDataQuality()
{
    TFrameInstallation* frame = activeWorkspace();
    if (frame == nullptr || frame->dataList().empty()) {
        m_messages.showMessage(QStringLiteral("Aucune installation n'est ouverte."));
        return;
    }
    for (std::size_t i = 0; i < frame->dataList().size(); ++i) {
        std::optional<std::vector<QualityFlag>> flags;
        {
            // The braces end the busy cursor before the window appears.
            BusyCursor busy;
            flags = InstallationQualityFlags(*frame->dataList()[i], *m_progress);
        }
        // An empty result stops the loop: windows already shown for earlier datasets stay, and
        // later datasets get none.
        if (!flags)
            return;
        // A child of the workspace: it closes with the installation whose flags it shows.
        auto* window =
            new TFormDataQuality(frame->GetInstallationName(static_cast<int>(i), false), std::move(*flags),
                                 frame->dataList()[i]->DataTimeStep() / 86400.0, frame);
        // The time step is divided by 86400 to pass it in days. A step of 300 s gives about
        // 0.00347.
        window->show();
    }
}

void TFormMain::createTrayIcon()
{
    // Without a system tray m_tray stays unset and no icon is shown.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setToolTip(Title);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click toggles the window between minimised and normal.
        if (reason != QSystemTrayIcon::Trigger)
            return;
        if (isMinimized())
            showNormal();
        else
            showMinimized();
    });
    m_tray->show();
}

void TFormMain::updateButtons()
{
    // Every control that needs an open installation follows the count of workspaces. "Voir" is
    // hidden rather than disabled.
    const bool open = FInstallationCount > 0;
    m_bDelete->setEnabled(open);
    m_bShowInstall->setVisible(open);
    m_miAjouterPage->setEnabled(open);
    m_miExporter->setEnabled(open);
    m_miQualite->setEnabled(open);
}

// ---------------------------------------------------------------------------------------------
// Settings

void TFormMain::LoadSettings()
{
    // INI file at the folders' settings path, the same one SaveSettings writes.
    QSettings settings(m_folders.settingsFile(), QSettings::IniFormat);
    restoreGeometry(settings.value(QStringLiteral("Placement")).toByteArray());
    m_miChargementAutomatique->setChecked(
        readBoolean(settings, QStringLiteral("ChargementAutomatique"), false));
    m_miHeureetehiver->setChecked(readBoolean(settings, QStringLiteral("HeureEteHiver"), true));
    FHistory.setEntries(readList(settings, QStringLiteral("History")));
    FHistoryImport.setEntries(readList(settings, QStringLiteral("HistoryImport")));
    BuildHistoryMenus();
    // Records whether the key exists at all, even empty. SaveSettings always writes it, so the
    // demo is offered only before the first closed session.
    m_openedBefore = settings.contains(QStringLiteral("DBFile"));
    const QString dbFile = settings.value(QStringLiteral("DBFile")).toString();
    if (!dbFile.isEmpty()) {
        // The stored entry gives the last opening mode and files, and the file dialog starts in
        // the first file's folder.
        FMulti = TOpeningHistory::entryMode(dbFile);
        m_dialogFiles = TOpeningHistory::entryFiles(dbFile);
        if (!m_dialogFiles.isEmpty())
            m_dialogFolder = QFileInfo(m_dialogFiles.first()).absolutePath();
    }
    FLastImportFileName = settings.value(QStringLiteral("DBImport")).toString();
}

void TFormMain::SaveSettings()
{
    QSettings settings(m_folders.settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Placement"), saveGeometry());
    settings.setValue(QStringLiteral("ChargementAutomatique"),
                      booleanText(m_miChargementAutomatique->isChecked()));
    settings.setValue(QStringLiteral("HeureEteHiver"), booleanText(m_miHeureetehiver->isChecked()));
    writeList(settings, QStringLiteral("History"), FHistory.entries());
    writeList(settings, QStringLiteral("HistoryImport"), FHistoryImport.entries());
    // Same entry format as the history, so LoadSettings can read it back with entryMode and
    // entryFiles.
    settings.setValue(QStringLiteral("DBFile"), m_dialogFiles.isEmpty()
                                                    ? QString()
                                                    : TOpeningHistory::makeEntry(FMulti, m_dialogFiles));
    settings.setValue(QStringLiteral("DBImport"), FLastImportFileName);
    // Written to disk before returning; this runs while the window closes.
    settings.sync();
}

// Rebuilt from scratch whenever a history list changes. Each lambda captures its entry by value,
// so it survives the next rebuild.
void TFormMain::BuildHistoryMenus()
{
    m_pmHistory->clear();
    for (const QString& entry : FHistory.entries()) {
        connect(m_pmHistory->addAction(TOpeningHistory::entryCaption(entry)), &QAction::triggered, this,
                [this, entry] { OpenHistoryEntry(entry); });
    }
    m_pmhistoryImport->clear();
    // The import menu always starts with "Nouvel import…" and a separator, then the past imports.
    m_pmhistoryImport->addAction(m_miNouvelImport);
    m_pmhistoryImport->addSeparator();
    for (const QString& entry : FHistoryImport.entries()) {
        connect(m_pmhistoryImport->addAction(TOpeningHistory::entryCaption(entry)), &QAction::triggered, this,
                [this, entry] { RunHistoryImport(entry); });
    }
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

TFrameInstallation* TFormMain::workspace(int index) const
{
    // The workspace is a direct child of its tab. The empty placeholder tab, or an index out of
    // range, gives nullptr.
    QWidget* tab = m_pcMain->widget(index);
    return tab != nullptr ? tab->findChild<TFrameInstallation*>(QString(), Qt::FindDirectChildrenOnly)
                          : nullptr;
}

TFrameInstallation* TFormMain::activeWorkspace() const
{
    return workspace(m_pcMain->currentIndex());
}

// The first workspace takes over tab 0, and later ones get a new tab. workspaceDone must follow
// each call; otherwise the count stays 0 and the next workspace would reuse tab 0 again.
TFrameInstallation* TFormMain::newWorkspace(const QString& caption)
{
    QWidget* tab = nullptr;
    if (FInstallationCount == 0) {
        tab = m_pcMain->widget(0);
        m_pcMain->setTabText(0, caption);
    }
    else {
        tab = new QWidget(m_pcMain);
        new QVBoxLayout(tab);
        tab->layout()->setContentsMargins(0, 0, 0, 0);
        m_pcMain->addTab(tab, caption);
    }
    auto* frame = new TFrameInstallation(m_messages, *m_progress, m_folders.moduleFolder(), tab);
    // FCompteur only grows, so object names stay distinct after workspaces are closed.
    frame->setObjectName(QStringLiteral("FrameInstallation%1").arg(FCompteur));
    tab->layout()->addWidget(frame);
    return frame;
}

void TFormMain::workspaceDone()
{
    ++FInstallationCount;
    ++FCompteur;
}

// `aMode` -1 asks the user when there are several files. The chosen or given mode is stored in
// FMulti and returned.
int TFormMain::OpenFiles(const QStringList& files, int aMode)
{
    int mode = aMode;
    if (files.size() >= 2) {
        if (mode == -1) {
            const auto answer = QMessageBox::question(
                this, Title,
                QStringLiteral(
                    "Vous avez choisi plusieurs installations. Souhaitez-vous les voir dans la même page "
                    "(mise en parallèle) ? \r\nSinon, elles seront ouvertes dans des pages séparées."),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // Yes opens one workspace for all files, No one workspace per file, and Cancel opens
            // nothing.
            mode = answer == QMessageBox::Yes  ? TOpeningHistory::ModeTogether
                   : answer == QMessageBox::No ? TOpeningHistory::ModeSeparate
                                               : TOpeningHistory::ModeCancelled;
        }
        if (mode == TOpeningHistory::ModeTogether) {
            QStringList names;
            for (const QString& file : files)
                names.append(FileBaseName(file));
            // The caption joins the FileBaseName of each file with " + ".
            TFrameInstallation* frame = newWorkspace(names.join(QStringLiteral(" + ")));
            for (const QString& file : files)
                frame->LoadData(file);
            workspaceDone();
        }
        else if (mode == TOpeningHistory::ModeSeparate) {
            for (const QString& file : files) {
                newWorkspace(FileBaseName(file))->LoadData(file);
                workspaceDone();
                // Lets each new tab be shown before the next file loads.
                QApplication::processEvents();
            }
        }
    }
    else if (files.size() == 1 && QFileInfo::exists(files.first())) {
        // A single file has no question to ask: it is opened as one workspace.
        if (mode == -1)
            mode = TOpeningHistory::ModeTogether;
        newWorkspace(FileBaseName(files.first()))->LoadData(files.first());
        workspaceDone();
    }
    // This runs even when nothing was opened, which happens on cancel, an empty list or one
    // missing file. In those cases -1 is returned unchanged.
    updateButtons();
    // Selects the newest tab, the last one.
    m_pcMain->setCurrentIndex(m_pcMain->count() - 1);
    FMulti = mode;
    return mode;
}

void TFormMain::OpenChosenFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    // Files and folder are remembered before the question, so they reach the settings even when
    // the opening is cancelled.
    m_dialogFiles = files;
    m_dialogFolder = QFileInfo(files.first()).absolutePath();
    const int mode = OpenFiles(files, -1);
    if (mode == TOpeningHistory::ModeCancelled)
        return;
    // Only openings that were not cancelled enter the history, with the mode the user chose.
    FHistory.insertTop(TOpeningHistory::makeEntry(mode, files));
    BuildHistoryMenus();
}

void TFormMain::OpenHistoryEntry(const QString& entry)
{
    m_dialogFiles = TOpeningHistory::entryFiles(entry);
    // The stored mode is used, so no question is asked, and the history order stays as it is.
    OpenFiles(m_dialogFiles, TOpeningHistory::entryMode(entry));
}

// Each dataset of the current workspace gets its own save dialog, which proposes its installation
// name.
void TFormMain::ExportInstallations()
{
    const TFrameInstallation* frame = activeWorkspace();
    if (frame == nullptr)
        return;
    const TDataList& datasets = frame->dataList();
    for (std::size_t index = 0; index < datasets.size(); ++index) {
        const TdtmData& dataset = *datasets[index];
        QFileDialog dialog(this, QStringLiteral("Exporter une installation Helionyx"), m_exportFolder,
                           ArchiveFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(ArchiveSuffix);
        dialog.selectFile(dataset.InstallName());
        // A cancelled dialog skips only that dataset.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            continue;
        const QString archive = dialog.selectedFiles().first();
        bool written = false;
        {
            const BusyCursor busy;
            written = WriteInstallationArchive(
                archive, InstallationArchiveFiles(dataset.InstallFullName(), dataset.Installation()));
        }
        // A failed write stops the export, and later datasets are not offered.
        if (!written) {
            m_messages.showMessage(ArchiveExportErrorMessage());
            return;
        }
        m_exportFolder = QFileInfo(archive).absolutePath();
        // The closing message appears only when the last dataset was written.
        if (index + 1 == datasets.size())
            m_messages.showMessage(QStringLiteral("Exportation terminée."));
    }
}

// With an empty `archive` the user picks one; otherwise only the target folder is asked.
void TFormMain::ImportInstallation(const QString& archive)
{
    QString archiveFile = archive;
    if (archiveFile.isEmpty()) {
        QFileDialog archiveDialog(this, QStringLiteral("Importer une installation Helionyx"),
                                  m_folders.exportFolder(), ArchiveFilter);
        archiveDialog.setAcceptMode(QFileDialog::AcceptOpen);
        archiveDialog.setFileMode(QFileDialog::ExistingFile);
        archiveDialog.setDefaultSuffix(ArchiveSuffix);
        if (archiveDialog.exec() != QDialog::Accepted || archiveDialog.selectedFiles().isEmpty())
            return;
        archiveFile = archiveDialog.selectedFiles().first();
    }
    QFileDialog folderDialog(this, QStringLiteral("Sélection du dossier pour les données importées"),
                             m_dialogFolder);
    folderDialog.setFileMode(QFileDialog::Directory);
    folderDialog.setOption(QFileDialog::ShowDirsOnly);
    if (folderDialog.exec() != QDialog::Accepted || folderDialog.selectedFiles().isEmpty())
        return;
    const QString folder = folderDialog.selectedFiles().first();
    ArchiveError error;
    // No value means the archive cannot be used. An empty name means nothing would be overwritten.
    // Any other name is the data file the archive would replace.
    const std::optional<QString> replaced = ArchiveReplacedDataFile(archiveFile, folder, &error);
    if (!replaced) {
        showArchiveError(error);
        return;
    }
    if (!replaced->isEmpty() && !makeRoomForArchive(*replaced))
        return;
    std::optional<QString> dataFile;
    {
        const BusyCursor busy;
        dataFile = UnpackInstallationArchive(archiveFile, folder, m_folders.moduleFolder(), &error);
    }
    if (!dataFile) {
        showArchiveError(error);
        return;
    }
    // The unpacked data file opens as one new workspace.
    OpenFiles({*dataFile}, TOpeningHistory::ModeTogether);
}

QString TFormMain::archiveReplaceQuestion(const QString& dataFile)
{
    return QStringLiteral("L'installation « %1 » existe déjà dans ce dossier.\rLa remplacer par celle de "
                          "l'archive ? Si elle est ouverte, elle sera d'abord fermée.")
        .arg(QDir::toNativeSeparators(dataFile));
}

// After a yes, every workspace showing the data file is closed so the file can be replaced. False
// means the user declined.
bool TFormMain::makeRoomForArchive(const QString& dataFile)
{
    if (!m_messages.askYesNo(archiveReplaceQuestion(dataFile)))
        return false;
    // Canonical paths, so two spellings of the same file still match.
    const QString replaced = QFileInfo(dataFile).canonicalFilePath();
    // Walks backwards, because closing a tab shifts the indices of the later tabs.
    for (int index = m_pcMain->count() - 1; index >= 0; --index) {
        const TFrameInstallation* frame = workspace(index);
        if (frame == nullptr)
            continue;
        const QStringList& shown = frame->DataFileName();
        if (std::any_of(shown.begin(), shown.end(),
                        [&](const QString& file) { return QFileInfo(file).canonicalFilePath() == replaced; }))
            CloseInstallation(index);
    }
    return true;
}

void TFormMain::showArchiveError(const ArchiveError& error)
{
    // A damaged archive gets the reading message alone; a failed write says what failed.
    m_messages.showMessage(error.message == ArchiveReadErrorMessage()
                               ? error.message
                               : error.message + QStringLiteral("\r\n") + error.reason);
}

void TFormMain::chooseFiles()
{
    TDataFileDialog dialog(this, m_dialogFolder);
    if (dialog.exec() == QDialog::Accepted)
        OpenChosenFiles(dialog.selectedFiles());
}

void TFormMain::askDeleteActive()
{
    // Runs only on Yes, and closes the current tab's workspace.
    if (QMessageBox::question(this, Title,
                              QStringLiteral("Etes vous sur de vouloir fermer l'installation active"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        CloseInstallation(m_pcMain->currentIndex());
}

// With no workspace counted, the remaining tab is the empty placeholder, and its contents are left
// alone.
void TFormMain::CloseInstallation(int index)
{
    if (index < 0 || index >= m_pcMain->count())
        return;
    if (FInstallationCount > 0)
        delete workspace(index);
    // The tab itself goes only while another remains. With two workspaces, closing tab 0 removes
    // it. Closing the last one then deletes its workspace but keeps the tab, which becomes "Vide"
    // and is reused by newWorkspace.
    if (m_pcMain->count() > 1) {
        QWidget* tab = m_pcMain->widget(index);
        m_pcMain->removeTab(index);
        delete tab;
    }
    if (FInstallationCount > 0)
        --FInstallationCount;
    updateButtons();
    if (FInstallationCount == 0)
        m_pcMain->setTabText(0, QStringLiteral("Vide"));
}

void TFormMain::CloseAll()
{
    // From the last tab down, so removals do not shift the indices still to visit.
    for (int index = m_pcMain->count() - 1; index >= 0; --index)
        CloseInstallation(index);
}

// ---------------------------------------------------------------------------------------------
// Start, help, end

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Deferred with a zero timer, so the window is drawn before files load; this happens on the
    // first show only.
    if (FFirst)
        QTimer::singleShot(0, this, &TFormMain::FormActivate);
}

void TFormMain::FormActivate()
{
    // Applied on every call; the rest runs once.
    SetSummerTimeFlag(m_miHeureetehiver->isChecked());
    if (!FFirst)
        return;
    FFirst = false;
    // Automatic loading reopens the last files with the last mode. Otherwise the demo opens only
    // when the settings never held an opening.
    if (m_miChargementAutomatique->isChecked()) {
        QApplication::processEvents();
        OpenFiles(m_dialogFiles, FMulti);
    }
    else if (!m_openedBefore)
        openDemoInstallation();
    // std::exchange empties the pending archive, so it is imported once.
    if (!m_archiveAtStart.isEmpty())
        ImportInstallation(std::exchange(m_archiveAtStart, QString()));
}

void TFormMain::openDemoInstallation()
{
    // The demo data file is looked for in the data folder and written there when missing, together
    // with its module and import files.
    QString demo = QDir(m_folders.dataFolder()).filePath(DemoInstallationName + QStringLiteral(".cds"));
    if (!QFileInfo::exists(demo)) {
        QString error;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        demo = WriteDemoInstallation(m_folders.dataFolder(), m_folders.moduleFolder(),
                                     m_folders.importFolder(), DemoInstallationOptions{}, &error);
        QApplication::restoreOverrideCursor();
        // An empty name means writing failed, and the error text is shown.
        if (demo.isEmpty()) {
            m_messages.showMessage(error);
            return;
        }
    }
    m_dialogFiles = QStringList{demo};
    OpenFiles(m_dialogFiles, TOpeningHistory::ModeTogether);
    // A newcomer sees the production of the last day at once.
    if (TFrameInstallation* frame = activeWorkspace()) {
        // Checks "AC Puissance" on the observable page when that page lists it.
        TCheckListCombo* list = frame->frameObservable()->observables();
        const int power = list->indexOf(QStringLiteral("AC Puissance"));
        if (power >= 0)
            list->setChecked(power, true);
    }
}

void TFormMain::ShowInstallationData()
{
    TFrameInstallation* frame = activeWorkspace();
    if (frame == nullptr)
        return;
    // One details window per data file of the current workspace. Each window is deleted when
    // closed and shown as its own window although parented to this one.
    for (const QString& file : frame->DataFileName()) {
        auto* window = new TFormInstallation(m_messages, m_folders, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowFlag(Qt::Window);
        window->setProxySource(proxySource());
        window->LoadInstallation(file);
        // Before a save the workspace holding the file is closed, and after the save it is
        // reopened. The queued connection waits until the window's save handler has returned.
        connect(window, &TFormInstallation::aboutToSave, this, &TFormMain::ReleaseInstallation);
        connect(window, &TFormInstallation::saveFinished, this, &TFormMain::ReopenInstallation,
                Qt::QueuedConnection);
        window->show();
    }
}

void TFormMain::ReleaseInstallation(const QString& dataFile)
{
    // Only the first workspace listing the exact file name is closed. All its files are remembered
    // so they reopen together.
    for (int index = 0; index < m_pcMain->count(); ++index) {
        TFrameInstallation* frame = workspace(index);
        if (frame == nullptr || !frame->DataFileName().contains(dataFile))
            continue;
        m_reopenFiles = frame->DataFileName();
        CloseInstallation(index);
        return;
    }
}

void TFormMain::ReopenInstallation()
{
    // std::exchange empties the list, so a second saveFinished does not reopen anything again.
    const QStringList files = std::exchange(m_reopenFiles, {});
    if (!files.isEmpty())
        OpenFiles(files, TOpeningHistory::ModeTogether);
}

void TFormMain::ShowHelp()
{
    const QString help = FindHelpDocument(m_folders);
    if (help.isEmpty()) {
        m_messages.showMessage(QStringLiteral("Aide introuvable"));
        return;
    }
    // Opens the help document with the platform's default program.
    QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void TFormMain::ShowImport()
{
    // Every workspace is closed before the import window runs.
    CloseAll();
    TFormImport window(m_folders, this, &m_secrets);
    window.setProxySource(proxySource());
    window.model().SetFileName(FLastImportFileName);
    window.exec();
    if (!window.model().FileName().isEmpty()) {
        // The mapping file is stored with a prefix. RunHistoryImport drops everything up to the
        // first ';'.
        FHistoryImport.insertTop(QStringLiteral("6;") + window.model().FileName());
        BuildHistoryMenus();
    }
    importDone(window);
}

void TFormMain::ShowNewImport()
{
    // The folder is asked for first, so cancelling leaves the open workspaces untouched.
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Dossier des relevés"), m_dialogFolder);
    if (folder.isEmpty())
        return;
    CloseAll();
    TFormImport window(m_folders, this, &m_secrets);
    window.setProxySource(proxySource());
    window.ParentStatus(m_pcMain->widget(0));
    // The window is shown only when the proposal asks for adjusting; otherwise the detection
    // result is used as it is.
    if (window.Detect(folder) == TFormLayoutProposal::Choice::Adjust)
        window.exec();
    if (!window.model().FileName().isEmpty()) {
        FHistoryImport.insertTop(QStringLiteral("6;") + window.model().FileName());
        BuildHistoryMenus();
    }
    importDone(window);
}

void TFormMain::RunHistoryImport(const QString& entry)
{
    CloseAll();
    TFormImport window(m_folders, this, &m_secrets);
    window.setProxySource(proxySource());
    window.ParentStatus(m_pcMain->widget(0));
    // Keeps everything after the first ';', even further ones: "6;a;b" gives "a;b". The import
    // runs without showing the window.
    if (window.LoadMapping(entry.section(u';', 1)))
        window.DoExecute(false);
    importDone(window);
}

void TFormMain::importDone(const TFormImport& window)
{
    const TImportModel& model = window.model();
    // The mapping file becomes the default of the next import.
    if (!model.FileName().isEmpty())
        FLastImportFileName = model.FileName();
    const QString dataFile = model.Settings().DataFileName;
    if (dataFile.isEmpty())
        return;
    // The dialog folder follows the data file even when nothing is opened.
    m_dialogFolder = QFileInfo(dataFile).absolutePath();
    // The data file opens only when the last run saved it and it exists.
    if (window.LastSummary().dataSaved && QFileInfo::exists(dataFile)) {
        m_dialogFiles = QStringList{dataFile};
        OpenFiles(m_dialogFiles, TOpeningHistory::ModeTogether);
    }
}

TProxySource TFormMain::proxySource()
{
    // Reads the proxy each time it is called, so windows already open see later changes. The
    // window must outlive every copy.
    return [this] { return m_formProxy->Proxy(); };
}

void TFormMain::ShowSolarlog()
{
    // Modal, with the portal settings read from the settings file.
    TFormSolarlog window(m_folders.dataRoot(), TSolarlogPortal::FromSettings(m_folders.settingsFile()), this);
    window.setProxySource(proxySource());
    window.exec();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // Workspaces close before the settings are saved, and the last opened files in m_dialogFiles
    // are kept for the next start.
    CloseAll();
    SaveSettings();
    QMainWindow::closeEvent(event);
}
