#pragma once

// The main window: the shell that opens installation data files into workspaces, one per tab
// of a vertical tab strip, remembers recent openings and imports, and keeps its settings in
// "Helionyx.ini" between runs.

#include "core/app_folders.h"
#include "online/keychain_secret_store.h"
#include "online/proxy_settings.h"
#include "ui/app/dialog_messages.h"
#include "ui/app/opening_history.h"

#include <QMainWindow>

struct ArchiveError;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;
class QToolButton;
class TFormDataModule;
class TFormImport;
class TFormProxy;
class TFormUpdateProgress;
class TFrameInstallation;

class TFormMain : public QMainWindow {
    Q_OBJECT

public:
    // The window of the running program.
    explicit TFormMain(QWidget* parent = nullptr);
    // The window of a program whose folders are `folders`.
    explicit TFormMain(const AppFolders& folders, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Opens `files` with the mode 6 (one workspace), 7 (one workspace each) or -1 (ask which);
    // returns the mode used, 2 when the user cancelled.
    int OpenFiles(const QStringList& files, int aMode);
    // Opens the files chosen in the data file dialog (asking how when there are several) and
    // records the opening at the top of the history.
    void OpenChosenFiles(const QStringList& files);
    // Opens a history entry with its own mode; the history is not reordered.
    void OpenHistoryEntry(const QString& entry);
    // Closes the workspace of tab `index`; closing all closes from the last tab to the first.
    void CloseInstallation(int index);
    void CloseAll();
    // The work of the first activation: the summer-time flag, then the automatic opening of the
    // last files, or of the demonstration installation on the very first start.
    void FormActivate();
    // Shows the installation window of every dataset of the active workspace.
    void ShowInstallationData();
    // Closes the workspace that shows `dataFile` before its configuration is rewritten (closing
    // stores the workspace's display choices in it), and opens its files again afterwards.
    void ReleaseInstallation(const QString& dataFile);
    void ReopenInstallation();
    // Opens the help document, or says "Aide introuvable".
    void ShowHelp();
    // Writes one archive per installation of the active workspace, each under a name asked for.
    void ExportInstallations();
    // Unpacks an archive into a chosen folder and opens its installation in a new workspace;
    // `archive` is asked for when empty.
    void ImportInstallation(const QString& archive = QString());
    // The question asked before an imported archive replaces the installation of `dataFile`.
    static QString archiveReplaceQuestion(const QString& dataFile);
    // "Import": closes every workspace and shows the import window modally, preset on the last
    // model used; the model saved becomes the top of the recent imports, and the imported
    // installation is opened.
    void ShowImport();
    // "Nouvel import…": chooses a folder of logs, proposes their model, then imports or opens
    // the import window on it.
    void ShowNewImport();
    // A recent import: closes every workspace, loads the entry's model and imports it at once
    // (extending the data file) with the progress in the first tab, then opens the installation.
    void RunHistoryImport(const QString& entry);
    const QString& LastImportFileName() const { return FLastImportFileName; }
    QMenu* pmhistoryImport() const { return m_pmhistoryImport; }
    // Shows the Solarlog window modally, then releases it.
    void ShowSolarlog();
    // Imports `archive` once the work of the first activation is done (an archive given to
    // the program on its command line).
    void ImportAtStart(const QString& archive) { m_archiveAtStart = archive; }

    int InstallationCount() const { return FInstallationCount; }
    int Multi() const { return FMulti; }
    const QStringList& History() const { return FHistory.entries(); }
    const QStringList& HistoryImport() const { return FHistoryImport.entries(); }
    const QStringList& DialogFiles() const { return m_dialogFiles; }
    TFrameInstallation* workspace(int index) const;
    TFrameInstallation* activeWorkspace() const;

    QTabWidget* pcMain() const { return m_pcMain; }
    QToolButton* bLoad() const { return m_bLoad; }
    QToolButton* bDelete() const { return m_bDelete; }
    QToolButton* bOutils() const { return m_bOutils; }
    QToolButton* bShowInstall() const { return m_bShowInstall; }
    QToolButton* bImport() const { return m_bImport; }
    QMenu* pmHistory() const { return m_pmHistory; }
    QMenu* pmOutils() const { return m_pmOutils; }
    // The module datasheet window, created with the main window and kept for the whole run.
    TFormDataModule* formDataModule() const { return m_formDataModule; }
    // Opens the theoretical computation window on the first installation of the active
    // workspace; a message when no installation is open.
    void ShowModuleCalculation();
    // "Qualité des données…": the window of the quality flags of each installation of the active
    // workspace, the flags computed first (with their progress) when they are not cached; the
    // user may stop the computation, and then no window opens.
    void ShowDataQuality();
    QMenu* miAjouterPage() const { return m_miAjouterPage; }
    QAction* miChargementAutomatique() const { return m_miChargementAutomatique; }
    QAction* miHeureetehiver() const { return m_miHeureetehiver; }
    QAction* miExporter() const { return m_miExporter; }
    QAction* miImporter() const { return m_miImporter; }
    QAction* miNouvelImport() const { return m_miNouvelImport; }
    QAction* miVersion() const { return m_miVersion; }
    QAction* miProxy() const { return m_miProxy; }
    QAction* miQualite() const { return m_miQualite; }
    TFormProxy* formProxy() const { return m_formProxy; }

    // Writes the settings file now (it is also written when the window closes).
    void SaveSettings();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* createTopBar();
    void createTools();
    void createTrayIcon();
    void LoadSettings();
    void BuildHistoryMenus();
    void chooseFiles();
    void askDeleteActive();
    TFrameInstallation* newWorkspace(const QString& caption);
    // Asks before an archive replaces the installation of `dataFile`, then closes the workspaces
    // that show it (their corrections saved first), so that none writes its former files over the
    // new ones. False when the user keeps the installation.
    bool makeRoomForArchive(const QString& dataFile);
    void showArchiveError(const ArchiveError& error);
    void workspaceDone();
    void updateButtons();
    void openDemoInstallation();
    // After the import window: the model last used and the imported installation.
    void importDone(const TFormImport& window);
    // The proxy of the proxy window, read when a request is sent.
    TProxySource proxySource();

    AppFolders m_folders;
    TDialogMessages m_messages;
    TFormUpdateProgress* m_progress;
    KeychainSecretStore m_secrets;
    TFormProxy* m_formProxy;

    QString FApplicationPath;
    QString FLastImportFileName;
    int FInstallationCount = 0;
    int FCompteur = 0;
    bool FFirst = true;
    TOpeningHistory FHistory;
    TOpeningHistory FHistoryImport;
    int FMulti = TOpeningHistory::ModeTogether;
    QStringList m_dialogFiles;   // the files of the data file dialog
    QStringList m_reopenFiles;   // files of a workspace closed while its configuration is written
    QString m_dialogFolder;      // its initial folder
    QString m_exportFolder;      // initial folder of the archive export dialog
    QString m_archiveAtStart;    // archive to import after the first activation
    bool m_openedBefore = false; // the settings remember an opening

    QTabWidget* m_pcMain;
    QToolButton* m_bLoad;
    QToolButton* m_bDelete;
    QToolButton* m_bOutils;
    QToolButton* m_bShowInstall;
    QToolButton* m_bImport;
    QMenu* m_pmHistory;
    QMenu* m_pmhistoryImport;
    QMenu* m_pmOutils;
    QMenu* m_miAjouterPage;
    QAction* m_miChargementAutomatique;
    QAction* m_miHeureetehiver;
    QAction* m_miExporter;
    QAction* m_miImporter;
    QAction* m_miNouvelImport;
    QAction* m_miSolarlog;
    QAction* m_miDonneesModule;
    QAction* m_miCalculModule;
    QAction* m_miQualite;
    TFormDataModule* m_formDataModule;
    QAction* m_miAide;
    QAction* m_miVersion;
    QAction* m_miProxy;
    QSystemTrayIcon* m_tray = nullptr;
};
