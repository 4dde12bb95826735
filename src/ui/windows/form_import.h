#pragma once

// TFormImport, "Gestion de l'importation des données": shows every setting of an import model
// in a control, builds the mapping grid from groups of quantities, loads and saves models,
// shows the first lines of a log as the import would read them, and runs the import with its
// progress and a stop button, after fetching fresh Solarlog logs when asked. The rules that tie
// the controls together are those of the model (TImportModel); the window only binds to it.

#include "core/app_folders.h"
#include "import/data_import.h"
#include "import/import_model.h"
#include "online/proxy_settings.h"
#include "ui/app/dialog_messages.h"

#include "ui/windows/form_layout_proposal.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TFormImportPreview;
class SecretStore;
class TFormInstallation;
class TFormSMA_BT;
class TFormSolarlogImport;
class TImportStatus;

class TFormImport : public QDialog {
    Q_OBJECT

public:
    // `secrets` keeps the plant passwords of the SMA Bluetooth collector; none: the system keychain.
    explicit TFormImport(const AppFolders& folders, QWidget* parent = nullptr,
                         SecretStore* secrets = nullptr);
    ~TFormImport() override;

    // Places the status frame in `aParent`; the window itself: its bottom panel.
    void ParentStatus(QWidget* aParent);
    TImportStatus* ImportStatus() const { return FImportStatus; }

    // Where the proxy of the window's requests comes from (none: a direct connection): the
    // Solarlog download before an import and the PVGIS estimate of its installation window.
    void setProxySource(TProxySource source);

    // Loads the model file `aFile` into the controls; false after a message when it cannot be read.
    bool LoadMapping(const QString& aFile);
    // Saves the model under its file name (asked for when it has none); false when not saved.
    bool SaveMapping();
    // Saves the model as `aFile`.
    bool SaveMappingAs(const QString& aFile);
    // Runs an import with the current settings; `aAppendQuestion` asks whether an existing data
    // file is extended or replaced (otherwise it is extended). True when the import ran.
    bool DoExecute(bool aAppendQuestion);
    // What the last import did.
    const TImportSummary& LastSummary() const { return m_summary; }

    // The log folder, the last imported log and the data file, as their dialogs would set them.
    void SetDirData(const QString& aFolder);
    void SetImportDataFile(const QString& aFile);
    void SetDataFile(const QString& aFile);
    // Recognises the layout of the logs of `aFolder` and shows the proposal; the user imports
    // with it (the model is saved, then run), takes it into this window to adjust it, or
    // cancels. Returns the user's choice.
    TFormLayoutProposal::Choice Detect(const QString& aFolder);
    // Shows the first lines of `aFile` (the first log of the folder when empty) as the import
    // would read them.
    TFormImportPreview* ShowPreview(const QString& aFile = QString());

    TImportModel& model() { return m_model; }
    const TImportModel& model() const { return m_model; }
    TFormInstallation* formInstallation() const { return m_formInstallation; }
    TFormSolarlogImport* formSolarlogImport() const { return m_formSolarlogImport; }
    TFormSMA_BT* formSMA_BT() const { return m_formSMA_BT; }

    QLineEdit* edDirData() const { return m_edDirData; }
    QLineEdit* edImportDataFile() const { return m_edImportDataFile; }
    QComboBox* cbObsChoice() const { return m_cbObsChoice; }
    QPushButton* bAddObs() const { return m_bAddObs; }
    QTableWidget* vlMapping() const { return m_vlMapping; }
    QComboBox* cbOnduleurType() const { return m_cbOnduleurType; }
    QPushButton* bSMA_BT() const { return m_bSMA_BT; }
    QComboBox* cbFormat() const { return m_cbFormat; }
    QComboBox* cbSortFile() const { return m_cbSortFile; }
    QLabel* lSeparateur_Page() const { return m_lSeparateur_Page; }
    QLineEdit* edSeparateur() const { return m_edSeparateur; }
    QLineEdit* edQuoted() const { return m_edQuoted; }
    QLineEdit* edSeparateur2() const { return m_edSeparateur2; }
    QSpinBox* edLineSkip() const { return m_edLineSkip; }
    QSpinBox* edLineStop() const { return m_edLineStop; }
    QLineEdit* edDate() const { return m_edDate; }
    QLineEdit* edHeure() const { return m_edHeure; }
    QLabel* lDateDecoded() const { return m_lDateDecoded; }
    QComboBox* cbCourant() const { return m_cbCourant; }
    QComboBox* cbPuissance() const { return m_cbPuissance; }
    QComboBox* cbEnergy() const { return m_cbEnergy; }
    QCheckBox* cbUsePuissance() const { return m_cbUsePuissance; }
    QCheckBox* cbUseCumul() const { return m_cbUseCumul; }
    QCheckBox* cbZeroEnergie() const { return m_cbZeroEnergie; }
    QCheckBox* cbDailyCounter() const { return m_cbDailyCounter; }
    QSpinBox* edTimeStep() const { return m_edTimeStep; }
    QSpinBox* edDataStep() const { return m_edDataStep; }
    QCheckBox* cbShiftHour() const { return m_cbShiftHour; }
    QSpinBox* edShiftHour() const { return m_edShiftHour; }
    QCheckBox* cbMergeData() const { return m_cbMergeData; }
    QSpinBox* edNbOnduleur() const { return m_edNbOnduleur; }
    QCheckBox* cbSameDir() const { return m_cbSameDir; }
    QLineEdit* edDataFile() const { return m_edDataFile; }
    QPushButton* bInstallation() const { return m_bInstallation; }
    // "Modèle prêt à l'emploi": choosing one of the shipped layouts fills the window with it.
    QComboBox* cbReadyMade() const { return m_cbReadyMade; }
    // Why the logs of the folder do not fit the ready-made model just chosen; hidden when they do.
    QLabel* lReadyMadeFit() const { return m_lReadyMadeFit; }
    QPushButton* bLoad() const { return m_bLoad; }
    QPushButton* bSave() const { return m_bSave; }
    QPushButton* bHelp() const { return m_bHelp; }
    QPushButton* bPreview() const { return m_bPreview; }
    QPushButton* bExecute() const { return m_bExecute; }
    // "Détecter": chooses a folder and proposes the model of its logs.
    QPushButton* bDetect() const { return m_bDetect; }

private:
    QWidget* createFolderGroup();
    QWidget* createMappingGroup();
    QWidget* createDataFileGroup();
    // Shows the model's settings and the rules' enabled states in the controls.
    void showModel();
    void showMapping();
    // The decoding of the first data line of the folder's first log by the date and time layouts.
    void showDateDecoding();
    // Applies a change of one setting made in a control, then shows the model again.
    void change(const std::function<void(TImportSettings&)>& aSet);
    void chooseDirData();
    void chooseFolderToDetect();
    // Fills the window with the proposed model, keeping the data file (or proposing one beside
    // the log folder).
    void applyProposal(const TLayoutProposal& aProposal);
    void chooseImportDataFile();
    void chooseDataFile();
    void chooseModelToLoad();
    void chooseModelToSave();
    void removeMappingLine(int aRow);
    void applyReadyMade(int aIndex);
    void showFetchWindow();
    void showHelp();
    // Downloads the Solarlog logs since the last import; false when cancelled or stopped. Days
    // that did not arrive (today's, before the logger's first upload) are told, not a failure.
    bool FetchSolarlog();
    bool askSunnyExplorer();
    // Runs the SMA Bluetooth collector into the log folder; false after a message when it failed.
    bool FetchSunnyExplorer();
    void RunEngine(bool aAppend);

    AppFolders m_folders;
    TDialogMessages m_messages;
    TFormInstallation* m_formInstallation;
    TImportModel m_model;
    TFormSolarlogImport* m_formSolarlogImport;
    TProxySource m_proxySource;
    std::unique_ptr<SecretStore> m_ownSecrets;
    TFormSMA_BT* m_formSMA_BT;
    TFormImportPreview* m_preview = nullptr;
    TImportStatus* FImportStatus;
    TImportSummary m_summary;
    bool m_showing = false; // the controls are being set from the model
    bool m_running = false;

    QWidget* m_body;
    QWidget* m_pStatus;
    QLineEdit* m_edDirData;
    QLineEdit* m_edImportDataFile;
    QComboBox* m_cbObsChoice;
    QPushButton* m_bAddObs;
    QTableWidget* m_vlMapping;
    QComboBox* m_cbOnduleurType;
    QPushButton* m_bSMA_BT;
    QComboBox* m_cbFormat;
    QComboBox* m_cbSortFile;
    QLabel* m_lSeparateur_Page;
    QLineEdit* m_edSeparateur;
    QLineEdit* m_edQuoted;
    QLineEdit* m_edSeparateur2;
    QSpinBox* m_edLineSkip;
    QSpinBox* m_edLineStop;
    QLineEdit* m_edDate;
    QLineEdit* m_edHeure;
    QLabel* m_lDateDecoded;
    QComboBox* m_cbCourant;
    QComboBox* m_cbPuissance;
    QComboBox* m_cbEnergy;
    QCheckBox* m_cbUsePuissance;
    QCheckBox* m_cbUseCumul;
    QCheckBox* m_cbZeroEnergie;
    QCheckBox* m_cbDailyCounter;
    QSpinBox* m_edTimeStep;
    QSpinBox* m_edDataStep;
    QCheckBox* m_cbShiftHour;
    QSpinBox* m_edShiftHour;
    QCheckBox* m_cbMergeData;
    QSpinBox* m_edNbOnduleur;
    QCheckBox* m_cbSameDir;
    QLineEdit* m_edDataFile;
    QPushButton* m_bInstallation;
    QComboBox* m_cbReadyMade;
    QLabel* m_lReadyMadeFit;
    QPushButton* m_bLoad;
    QPushButton* m_bSave;
    QPushButton* m_bHelp;
    QPushButton* m_bPreview;
    QPushButton* m_bExecute;
    QPushButton* m_bDetect;
};
