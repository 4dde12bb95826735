/*
 * Edits the settings of the data collection program and runs it. LoadSettings copies the settings
 * from the import model into the fields, SaveSettings writes them back, and EditSettings runs the
 * dialog between the two. As in the proxy dialog, m_passwordLoaded decides whether the password is
 * written. ImportSMA_BTData hands the settings and password to m_collector, with SetRunning
 * locking the settings around the run. Rejecting during a run stops the collector instead of
 * closing.
 */
#include "ui/windows/form_sma_bt.h"

#include "core/secret_store.h"
#include "core/user_feedback.h"
#include "import/import_model.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Widgets created here without a parent are reparented when the layouts below take them.
TFormSMA_BT::TFormSMA_BT(TImportModel& model, SecretStore& secrets, UserMessages& messages, QWidget* parent)
    : QDialog(parent), edDirSunnyExplorer(new QLineEdit), edInstallationName(new QLineEdit),
      edDirData(new QLineEdit), edPassWord(new QLineEdit), edProgram(new QLineEdit),
      edArguments(new QPlainTextEdit), seTimeOut(new QSpinBox),
      bRun(new QPushButton(QStringLiteral("Lancer la récupération"))),
      bStop(new QPushButton(QStringLiteral("Stop"))), pRun(new QWidget), lRunStatus(new QLabel),
      lCountChange(new QLabel), m_model(model), m_secrets(secrets), m_messages(messages),
      m_pSettings(new QWidget)
{
    setWindowTitle(QStringLiteral("Configuration de l'import SMA  BT"));
    edDirSunnyExplorer->setObjectName(QStringLiteral("edDirSunnyExplorer"));
    edInstallationName->setObjectName(QStringLiteral("edInstallationName"));
    edInstallationName->setToolTip(
        QStringLiteral("Le fichier qui contient les caractéristiques de votre installation"));
    edDirData->setObjectName(QStringLiteral("edDirData"));
    edDirData->setToolTip(
        QStringLiteral("Le nom du dossier dans lequel seront stocké les fichiers créés\npar Sunny "
                       "Explorer (le même dossier qui servira ensuite pour les imports)"));
    edPassWord->setObjectName(QStringLiteral("edPassWord"));
    edPassWord->setEchoMode(QLineEdit::Password);
    edProgram->setObjectName(QStringLiteral("edProgram"));
    edProgram->setToolTip(
        QStringLiteral("Le programme lancé pour récupérer les données ; vide : SunnyExplorer.exe "
                       "dans le dossier ci-dessus"));
    edArguments->setObjectName(QStringLiteral("edArguments"));
    edArguments->setToolTip(QStringLiteral(
        "Un argument par ligne, passé tel quel au programme (sans interpréteur de commandes).\n"
        "%PLANT% : fichier de l'installation ; %PASSWORD% : mot de passe ; %EXPORT% : dossier de "
        "sauvegarde ;\n%FROM% et %TO% : première et dernière date (AAAAMMJJ) ; %KIND% : energy5min ou "
        "energydaily.\nVide : les arguments de Sunny Explorer."));
    // The placeholder lists DefaultSmaBtArguments one per line, the arguments the tooltip
    // describes for an empty field.
    edArguments->setPlaceholderText(DefaultSmaBtArguments().join(u'\n'));
    edArguments->setFixedHeight(90);
    seTimeOut->setObjectName(QStringLiteral("seTimeOut"));
    // The timeout ranges from 1 second to 24 hours, 86400 s.
    seTimeOut->setRange(1, 24 * 3600);
    seTimeOut->setSuffix(QStringLiteral(" s"));
    seTimeOut->setToolTip(QStringLiteral("Durée au-delà de laquelle la récupération est arrêtée"));
    bRun->setObjectName(QStringLiteral("bRun"));
    bRun->setToolTip(QStringLiteral("Enregistre les réglages et récupère les données maintenant"));
    bStop->setObjectName(QStringLiteral("bStop"));
    pRun->setObjectName(QStringLiteral("pRun"));
    lRunStatus->setObjectName(QStringLiteral("lRunStatus"));
    lCountChange->setObjectName(QStringLiteral("lCountChange"));

    auto* settings = new QVBoxLayout(m_pSettings);
    settings->setContentsMargins(0, 0, 0, 0);
    // Each setting has its label on its own line above its control.
    const auto labelled = [settings](const QString& aLabel, QWidget* aControl) {
        settings->addWidget(new QLabel(aLabel));
        settings->addWidget(aControl);
    };
    labelled(QStringLiteral("Emplacement du dossier contenant Sunny Explorer :"),
             folderChoice(edDirSunnyExplorer, false));
    labelled(QStringLiteral("Fichier caractéristique de l'installation :"),
             folderChoice(edInstallationName, true));
    labelled(QStringLiteral("Dossier de sauvegarde des fichiers générés par Sunny Explorer : "),
             folderChoice(edDirData, false));
    labelled(QStringLiteral("Mot de passe utilisateur :"), edPassWord);
    auto* command = new QFormLayout;
    command->addRow(QStringLiteral("Programme de récupération :"), edProgram);
    command->addRow(QStringLiteral("Arguments :"), edArguments);
    command->addRow(QStringLiteral("Durée maximale :"), seTimeOut);
    settings->addLayout(command);
    auto* remark =
        new QLabel(QStringLiteral("Remarque : Si on choisit un pas de temps de 86400 s (un jour), on "
                                  "récupèrera les données moyennes journalières "));
    remark->setWordWrap(true);
    settings->addWidget(remark);

    auto* run = new QHBoxLayout(pRun);
    run->setContentsMargins(0, 0, 0, 0);
    run->addWidget(lRunStatus, 1);
    run->addWidget(lCountChange);
    run->addWidget(bStop);
    // The run panel stays hidden until SetRunning(true).
    pRun->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // bOk is kept so SetRunning can disable it during a run, and bRun joins the same box as an
    // action button.
    bOk = buttons->button(QDialogButtonBox::Ok);
    buttons->addButton(bRun, QDialogButtonBox::ActionRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSettings);
    layout->addWidget(pRun);
    layout->addWidget(buttons);

    // OK closes only when SaveSettings succeeds; a store failure keeps the dialog open after its
    // message.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (SaveSettings())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(bRun, &QPushButton::clicked, this, &TFormSMA_BT::RunNow);
    // Stop goes straight to the collector; the outcome is known when ImportSMA_BTData returns.
    connect(bStop, &QPushButton::clicked, &m_collector, &TSmaBtCollector::Stop);
    // A typed password replaces the one in the keychain.
    connect(edPassWord, &QLineEdit::textEdited, this, [this] { m_passwordLoaded = true; });
    // Collector signals update the run panel and are re-emitted for listeners outside the dialog.
    connect(&m_collector, &TSmaBtCollector::CountChanged, this, [this](int aCount) {
        lCountChange->setText(QStringLiteral("%1 modification(s)").arg(aCount));
        emit downloadProgress(aCount);
    });
    connect(&m_collector, &TSmaBtCollector::OutputLine, this, [this](const QString& aLine) {
        lRunStatus->setText(aLine);
        emit statusText(aLine);
    });
}

// Places aEdit beside a browse button. With aFile a file dialog filtered to .sxp and .sx2 opens,
// otherwise a folder dialog, both starting at the current text. A cancelled dialog returns an
// empty string, which leaves the text unchanged.
QWidget* TFormSMA_BT::folderChoice(QLineEdit* aEdit, bool aFile)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(aEdit);
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setFixedWidth(32);
    layout->addWidget(browse);
    connect(browse, &QPushButton::clicked, this, [this, aEdit, aFile] {
        const QString chosen =
            aFile ? QFileDialog::getOpenFileName(this, QStringLiteral("Fichier installation SMA"),
                                                 aEdit->text(), QStringLiteral("Fichier SMA (*.sxp *.sx2)"))
                  : QFileDialog::getExistingDirectory(this, QString(), aEdit->text());
        if (!chosen.isEmpty())
            aEdit->setText(chosen);
    });
    return row;
}

void TFormSMA_BT::LoadSettings()
{
    const TImportSettings& s = m_model.Settings();
    edDirSunnyExplorer->setText(s.SunnyExDir);
    edInstallationName->setText(s.SunnyExPlant);
    edDirData->setText(s.SunnyExExportDir);
    edProgram->setText(s.SunnyExProgram);
    edArguments->setPlainText(s.SunnyExArguments.join(u'\n'));
    seTimeOut->setValue(s.SunnyExTimeOut);
    QString error;
    // On failure SmaBtPassword returns no value and sets error; the field is then empty and the
    // message appears after the other fields are filled.
    const std::optional<QString> password = SmaBtPassword(s, m_secrets, error);
    edPassWord->setText(password.value_or(QString()));
    // A password that could not be read is not overwritten by the empty field.
    m_passwordLoaded = password.has_value();
    if (!password)
        m_messages.showMessage(error);
}

bool TFormSMA_BT::EditSettings()
{
    LoadSettings();
    return exec() == QDialog::Accepted;
}

bool TFormSMA_BT::SaveSettings()
{
    TImportSettings& s = m_model.Settings();
    const QString exportDir = edDirData->text();
    // This is decided before the settings change. A different, non-empty export folder also
    // becomes DirData, and the model and listeners are told. An empty or unchanged folder leaves
    // DirData alone.
    const bool newExportDir = exportDir != s.SunnyExExportDir && !exportDir.isEmpty();
    s.SunnyExDir = edDirSunnyExplorer->text();
    s.SunnyExPlant = edInstallationName->text();
    s.SunnyExExportDir = exportDir;
    s.SunnyExProgram = edProgram->text().trimmed();
    // One argument per line, with trailing empty lines dropped: "a\n\n" keeps only "a", "a\n\nb"
    // keeps an empty middle argument, and an empty field gives an empty list.
    s.SunnyExArguments = edArguments->toPlainText().split(u'\n');
    while (!s.SunnyExArguments.isEmpty() && s.SunnyExArguments.last().isEmpty())
        s.SunnyExArguments.removeLast();
    s.SunnyExTimeOut = seTimeOut->value();
    if (newExportDir) {
        s.DirData = exportDir;
        m_model.DirDataChanged();
        emit dirDataChanged(exportDir);
    }
    // With no password read or typed, the stored one is kept; the other settings are already
    // written.
    if (!m_passwordLoaded)
        return true;
    s.SunnyExPassword = edPassWord->text();
    QString error;
    // On failure the password is cleared from the settings instead of being kept there, and the
    // caller gets false.
    if (!MoveSmaBtPasswordToKeychain(s, m_secrets, error)) {
        s.SunnyExPassword.clear();
        m_messages.showMessage(error + QStringLiteral(" Le mot de passe n'a pas été enregistré."));
        return false;
    }
    return true;
}

bool TFormSMA_BT::ImportSMA_BTData(bool aBT5min)
{
    // The failure text and count are reset so an earlier result never carries over; an unreadable
    // password fails before the collector starts.
    m_failure.clear();
    FCountChange = 0;
    QString error;
    const std::optional<QString> password = SmaBtPassword(m_model.Settings(), m_secrets, error);
    if (!password) {
        m_failure = error;
        return false;
    }
    // The run panel is shown and the settings locked around the collector call; the count and
    // error text are read from the collector afterwards.
    SetRunning(true);
    const bool done = m_collector.ImportSMA_BTData(m_model.Settings(), *password, aBT5min);
    SetRunning(false);
    FCountChange = m_collector.CountChange();
    m_failure = m_collector.ErrorText();
    return done;
}

QString TFormSMA_BT::FailureMessage() const
{
    return QStringLiteral("Erreur : La récupération des données de Sunny Explorer a échoué\n") + m_failure;
}

void TFormSMA_BT::RunNow()
{
    if (!SaveSettings())
        return;
    // Five-minute data are requested unless the time step is 86400 s, a day, which takes daily
    // values.
    if (ImportSMA_BTData(m_model.Settings().TimeStep != 86400))
        m_messages.showMessage(
            QStringLiteral("Récupération terminée : %1 modification(s) du dossier de sauvegarde.")
                .arg(FCountChange));
    else
        m_messages.showMessage(FailureMessage());
}

void TFormSMA_BT::reject()
{
    // Cancel, Escape or closing during a run only stops the collector and keeps the dialog open;
    // the next reject closes it.
    if (m_collector.Running()) {
        m_collector.Stop();
        return;
    }
    QDialog::reject();
}

void TFormSMA_BT::SetRunning(bool aRunning)
{
    // Both calls reset the status line and the count label, so each run starts from zero and the
    // labels are cleared again when it ends.
    lRunStatus->clear();
    lCountChange->setText(QStringLiteral("0 modification(s)"));
    pRun->setVisible(aRunning);
    m_pSettings->setEnabled(!aRunning);
    bRun->setEnabled(!aRunning);
    bOk->setEnabled(!aRunning);
}
