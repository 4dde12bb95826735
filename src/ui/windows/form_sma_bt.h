#pragma once

// TFormSMA_BT, "Configuration de l'import SMA  BT": the settings of the collector run that
// fetches the newest records of an SMA Bluetooth plant before its import (the program, its
// arguments, the plant file, the export folder, the plant password and the time-out), and the
// run itself with its progress and a stop button. The settings are those of an import model;
// the password lives in the keychain only.

#include "import/sma_bt_collector.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class SecretStore;
class TImportModel;
class UserMessages;

class TFormSMA_BT : public QDialog {
    Q_OBJECT

public:
    TFormSMA_BT(TImportModel& model, SecretStore& secrets, UserMessages& messages, QWidget* parent = nullptr);

    // Fills the controls from the model (the password from the keychain).
    void LoadSettings();
    // Shows the model's settings modally; OK keeps them (SaveSettings). True when kept.
    bool EditSettings();
    // Writes the controls into the model and the password into the keychain. A new export
    // folder also becomes the model's log folder. False after a message when the keychain
    // cannot take the password (the other settings are kept).
    bool SaveSettings();

    // Runs the collector for the model's settings (see TSmaBtCollector), showing the run panel
    // with its stop button meanwhile. True when the collector reported completion; otherwise
    // FailureMessage tells why.
    bool ImportSMA_BTData(bool aBT5min);
    // Ends a running collector at once; the run then fails.
    void Stop() { m_collector.Stop(); }
    // "Erreur : La récupération des données de Sunny Explorer a échoué", with the reason.
    QString FailureMessage() const;
    // Changes seen in the export folder during the last run.
    int CountChange() const { return FCountChange; }
    // Closing the window during a run stops the run instead.
    void reject() override;

    QLineEdit* edDirSunnyExplorer;
    QLineEdit* edInstallationName;
    QLineEdit* edDirData;
    QLineEdit* edPassWord;
    QLineEdit* edProgram;
    QPlainTextEdit* edArguments; // one argument per line
    QSpinBox* seTimeOut;         // [s]
    QPushButton* bRun;
    QPushButton* bStop;
    QPushButton* bOk;
    QWidget* pRun;
    QLabel* lRunStatus;
    QLabel* lCountChange;

Q_SIGNALS:
    // The export folder, and so the log folder, was changed.
    void dirDataChanged(const QString& aFolder);
    // Download notification: the changes seen so far in the export folder.
    void downloadProgress(int aCountChange);
    // A line written by the collector.
    void statusText(const QString& aLine);

private:
    void RunNow();
    void SetRunning(bool aRunning);
    QWidget* folderChoice(QLineEdit* aEdit, bool aFile);

    TImportModel& m_model;
    SecretStore& m_secrets;
    UserMessages& m_messages;
    TSmaBtCollector m_collector;
    QWidget* m_pSettings;
    int FCountChange = 0;
    bool m_passwordLoaded = false;
    QString m_failure;
};
