#pragma once

// The window "Installation": the site, orientation, module file, strings, installed power,
// inverter, expected monthly production and temperatures and a comment of one installation,
// bound to a TInstallationEditor. "Estimation PVGis" fills the estimate grid from the PVGIS
// service; "Enregistrer" rewrites the installation's configuration file, "Annuler" closes
// without writing.

#include "core/app_folders.h"
#include "online/proxy_settings.h"
#include "physics/installation_editor.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QUrl;
class TdtmIndyPVGis;
class UserMessages;

class TFormInstallation : public QDialog {
    Q_OBJECT

public:
    // `folders`: where module files, the settings and the cache of PVGIS answers are.
    TFormInstallation(UserMessages& messages, const AppFolders& folders, QWidget* parent = nullptr);
    ~TFormInstallation() override;

    // Shows the configuration of the data file `aDataFile`; false when it has none readable.
    bool LoadInstallation(const QString& aDataFile);
    // Writes the fields into the configuration file; false, after a message, on failure.
    bool SaveInstallation();
    // Shows the editor's fields (the installation section of an import model) modally;
    // "Enregistrer" keeps the checked fields in the editor and writes no configuration file.
    // True when the fields were kept.
    bool EditFields();
    // Asks PVGIS for the estimate of the fields' installation and puts it into the grid.
    void EstimatePVGis();

    // Where the proxy of the PVGIS requests comes from (none: a direct connection).
    void setProxySource(TProxySource source) { m_proxySource = std::move(source); }
    // What opens web pages and the placemark file: QDesktopServices::openUrl unless replaced.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_urlOpener = std::move(opener); }

    // "Fiche": the summary of the installation on the clipboard.
    void CopySummary();
    // "G. Earth": writes the placemark of the installation into the "Tmp" folder and opens it.
    void ShowPlacemark();

    TInstallationEditor& editor() { return m_editor; }
    // The fields as the window shows them.
    TInstallationFields fields() const;

    QLineEdit* edModuleFile() const { return m_edModuleFile; }
    QLabel* lModuleFile() const { return m_lModuleFile; }
    QLineEdit* edLongitude() const { return m_edLongitude; }
    QComboBox* cbEstOuest() const { return m_cbEstOuest; }
    QLineEdit* edLatitude() const { return m_edLatitude; }
    QComboBox* cbNordSud() const { return m_cbNordSud; }
    QPushButton* bSolarlog() const { return m_bSolarlog; }
    QPushButton* bFiche() const { return m_bFiche; }
    QPushButton* bGEarth() const { return m_bGEarth; }
    QSpinBox* seNbString() const { return m_seNbString; }
    QSpinBox* seNbModule() const { return m_seNbModule; }
    QLineEdit* edPuissance() const { return m_edPuissance; }
    QTableWidget* sgEstimation() const { return m_sgEstimation; }
    QPushButton* bPVGis() const { return m_bPVGis; }
    QPushButton* bStopPVGis() const { return m_bStopPVGis; }
    QPushButton* bSave() const { return m_bSave; }
    QLabel* lRendGlobal() const { return m_lRendGlobal; }

    // A close asked while an estimate runs stops it first and closes when it has ended.
    void done(int result) override;

signals:
    // The configuration of `dataFile` is about to be written: whoever keeps it open in memory
    // stores what it holds and lets it go.
    void aboutToSave(const QString& dataFile);
    // The writing ended (`written` false after a failure): the installation may be opened again.
    void saveFinished(const QString& dataFile, bool written);

private:
    QGroupBox* createSiteGroup();
    QGroupBox* createFieldGroup();
    QWidget* createEstimateGrid();
    void showFields(const TInstallationFields& f);
    void showGrid(const TInstallationFields& f);
    void updateTotals();
    void chooseModuleFile();
    // The module file's name in red, with a message, when it is not found on this computer.
    void showModuleFileState();
    // "Module": the datasheet window on the module file, modally.
    void showModuleData();
    // "Calcul": the theoretical computation window on this record's module field.
    void showModuleCalculation();
    // Opens `url` with the opener, with a message when it cannot be opened.
    void openUrl(const QUrl& url);

    UserMessages& m_messages;
    AppFolders m_folders;
    TInstallationEditor m_editor;
    QString m_dataFile;
    TProxySource m_proxySource;
    std::function<bool(const QUrl&)> m_urlOpener;
    std::unique_ptr<TdtmIndyPVGis> m_client; // while an estimate runs
    bool m_fillingGrid = false;
    bool m_fieldsOnly = false;        // EditFields is running
    std::optional<int> m_closeResult; // a close asked during an estimate

    QLineEdit* m_edLongitude;
    QComboBox* m_cbEstOuest;
    QLineEdit* m_edLatitude;
    QComboBox* m_cbNordSud;
    QSpinBox* m_seAltitude;
    QSpinBox* m_seOrientation;
    QSpinBox* m_seInclinaison;
    QLineEdit* m_edBDPV;
    QPushButton* m_bFiche;
    QPushButton* m_bGEarth;
    QPushButton* m_bSolarlog;
    QLineEdit* m_edModuleFile;
    QLabel* m_lModuleFile;
    QPushButton* m_bCalcul;
    QSpinBox* m_seNbString;
    QSpinBox* m_seNbModule;
    QLineEdit* m_edPuissance;
    QPushButton* m_bPVGis;
    QPushButton* m_bStopPVGis;
    QComboBox* m_cbOnduleur;
    QDoubleSpinBox* m_edPNominal;
    QDoubleSpinBox* m_edRendement;
    QLabel* m_lRendGlobal;
    QTableWidget* m_sgEstimation;
    QPlainTextEdit* m_mmCommentaire;
    QPushButton* m_bSave;
};
