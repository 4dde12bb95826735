/*
 * Exercises the SMA Bluetooth collector window over a Bench, which holds a temporary folder, an
 * editor and import model built on it, an in-memory secret store and a message recorder. The
 * settings tests type into the fields, press OK, read back TImportSettings, the store and the
 * model's lines, then reopen a window to see the values restored. The run tests point the window
 * at a shell script through typeStandIn and watch the run panel, signals, exported files and final
 * message. LoadSettings is called on each window before its fields are used.
 */
#include "widget_test_registry.h"

// The window of the SMA Bluetooth collector: settings kept in the model and the password in the
// keychain, and the run of a stand-in collector with its progress, time-out and stop.

#include "import/import_model.h"
#include "memory_secret_store.h"
#include "message_recorder.h"
#include "physics/installation_editor.h"
#include "ui/windows/form_sma_bt.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The path is assembled at compile time from the test data folder; the first argument line chooses
// how the script behaves, write or hang in these tests.
const QString Collector = QStringLiteral(HELIONYX_IMPORT_DATA "/sma_bt/collector.sh");

// A model with its editor in a temporary folder, and the stores the window talks to.
struct Bench {
    QTemporaryDir dir;
    MessageRecorder messages;
    MemorySecretStore secrets;
    // Members are built in declaration order, so the folder and recorder exist before the editor
    // that uses them, and the editor before the model.
    TInstallationEditor editor{dir.path(), messages};
    TImportModel model{editor, messages};

    QString path(const QString& name) const { return dir.filePath(name); }
};

// Types the stand-in collector in `aMode` into the window, with its export folder.
void typeStandIn(TFormSMA_BT& aWindow, const Bench& aBench, const QString& aMode)
{
    aWindow.edProgram->setText(Collector);
    // One argument per line: the mode, then the placeholders as typed; the trailing newline leaves
    // an empty last line.
    aWindow.edArguments->setPlainText(aMode + QStringLiteral("\n%EXPORT%\n%FROM%\n"));
    aWindow.edDirData->setText(aBench.path(QStringLiteral("export")));
}

} // namespace

class FormSmaBtTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void okKeepsTheSettingsInTheModelAndThePasswordInTheKeychain()
    {
        Bench bench;
        {
            TFormSMA_BT window(bench.model, bench.secrets, bench.messages);
            window.LoadSettings();
            QCOMPARE(window.windowTitle(), QStringLiteral("Configuration de l'import SMA  BT"));
            QCOMPARE(window.edPassWord->text(), SunnyExplorerFactoryPassword);
            QCOMPARE(window.edPassWord->echoMode(), QLineEdit::Password);
            // Counts over the whole dialog: one emission on OK, even though the folder was typed
            // one key at a time.
            QSignalSpy folder(&window, &TFormSMA_BT::dirDataChanged);
            QTest::keyClicks(window.edInstallationName, QStringLiteral("/plants/maison.sxp"));
            QTest::keyClicks(window.edDirData, bench.path(QStringLiteral("export")));
            window.edPassWord->clear();
            QTest::keyClicks(window.edPassWord, QStringLiteral("4321"));
            window.edProgram->setText(QStringLiteral("/opt/collecteur/run"));
            // Empty lines are dropped on save, so the stored list has two entries and the text
            // read back has no trailing newline.
            window.edArguments->setPlainText(QStringLiteral("%PLANT%\n--range=%FROM%-%TO%\n\n"));
            window.seTimeOut->setValue(120);
            window.bOk->click();
            QCOMPARE(window.result(), int(QDialog::Accepted));
            QCOMPARE(folder.size(), 1);
        }
        const TImportSettings& s = bench.model.Settings();
        QCOMPARE(s.SunnyExPlant, QStringLiteral("/plants/maison.sxp"));
        QCOMPARE(s.SunnyExExportDir, bench.path(QStringLiteral("export")));
        QCOMPARE(s.DirData, bench.path(QStringLiteral("export")));
        QCOMPARE(s.SunnyExArguments, QStringList({"%PLANT%", "--range=%FROM%-%TO%"}));
        QCOMPARE(s.SunnyExTimeOut, 120);
        // The password is filed under a key made from the plant name and never appears among the
        // model's lines.
        QCOMPARE(bench.secrets.secrets.value(SmaBtPasswordKey(s.SunnyExPlant)), QStringLiteral("4321"));
        QVERIFY(!bench.model.ModelLines().lines().join(u'\n').contains(QStringLiteral("4321")));

        TFormSMA_BT again(bench.model, bench.secrets, bench.messages);
        again.LoadSettings();
        QCOMPARE(again.edInstallationName->text(), QStringLiteral("/plants/maison.sxp"));
        QCOMPARE(again.edProgram->text(), QStringLiteral("/opt/collecteur/run"));
        QCOMPARE(again.edArguments->toPlainText(), QStringLiteral("%PLANT%\n--range=%FROM%-%TO%"));
        QCOMPARE(again.seTimeOut->value(), 120);
        QCOMPARE(again.edPassWord->text(), QStringLiteral("4321"));
        QVERIFY(bench.messages.messages.isEmpty());
    }

    void anUnreadableKeychainKeepsThePasswordItHolds()
    {
        Bench bench;
        // A password is already in the store for an empty plant name, then the store is made
        // unreadable before the window loads.
        bench.secrets.secrets.insert(SmaBtPasswordKey(QString()), QStringLiteral("4321"));
        bench.secrets.available = false;
        TFormSMA_BT window(bench.model, bench.secrets, bench.messages);
        window.LoadSettings();
        QCOMPARE(bench.messages.messages, QStringList{"Trousseau indisponible."});
        QVERIFY(window.edPassWord->text().isEmpty());
        // Pressing OK with the empty field must leave the stored password untouched, which is
        // checked once the store is readable again.
        window.bOk->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        bench.secrets.available = true;
        QCOMPARE(bench.secrets.secrets.value(SmaBtPasswordKey(QString())), QStringLiteral("4321"));
    }

    void runWithTheStandInCollectorShowsItsProgress()
    {
        Bench bench;
        TFormSMA_BT window(bench.model, bench.secrets, bench.messages);
        window.LoadSettings();
        window.show();
        typeStandIn(window, bench, QStringLiteral("write"));
        QSignalSpy progress(&window, &TFormSMA_BT::downloadProgress);
        QSignalSpy status(&window, &TFormSMA_BT::statusText);
        bool panelShown = false;
        // The run ends before mouseClick returns, so the panel and the OK button are sampled while
        // it goes, from the status signal.
        connect(&window, &TFormSMA_BT::statusText, this,
                [&] { panelShown = window.pRun->isVisible() && !window.bOk->isEnabled(); });
        QTest::mouseClick(window.bRun, Qt::LeftButton);

        QVERIFY(panelShown);
        QVERIFY(!window.pRun->isVisible());
        QVERIFY(window.bOk->isEnabled());
        QCOMPARE(QDir(bench.path(QStringLiteral("export"))).entryList(QDir::Files).size(), 3);
        QVERIFY(window.CountChange() >= 1); // the system may report several changes at once
        // One progress signal for each change counted.
        QCOMPARE(progress.size(), window.CountChange());
        QCOMPARE(status.last().first().toString(), QStringLiteral("Export completed"));
        QCOMPARE(bench.messages.messages.last(),
                 QStringLiteral("Récupération terminée : %1 modification(s) du dossier de sauvegarde.")
                     .arg(window.CountChange()));
    }

    void aHangingCollectorIsStoppedAfterItsTimeOut()
    {
        Bench bench;
        TFormSMA_BT window(bench.model, bench.secrets, bench.messages);
        window.LoadSettings();
        typeStandIn(window, bench, QStringLiteral("hang"));
        // One second, so hang mode is stopped quickly and the message quotes 1 s.
        window.seTimeOut->setValue(1);
        QTest::mouseClick(window.bRun, Qt::LeftButton);
        QCOMPARE(bench.messages.messages.last(),
                 QStringLiteral("Erreur : La récupération des données de Sunny Explorer a échoué\n"
                                "Le programme de récupération n'a pas fini en 1 s ; il a été arrêté."));
        QVERIFY(window.bRun->isEnabled());
    }

    void stopEndsTheRun()
    {
        Bench bench;
        TFormSMA_BT window(bench.model, bench.secrets, bench.messages);
        window.LoadSettings();
        window.show();
        typeStandIn(window, bench, QStringLiteral("hang"));
        window.seTimeOut->setValue(600);
        connect(&window, &TFormSMA_BT::statusText, this,
                [&] { QTest::mouseClick(window.bStop, Qt::LeftButton); });
        // The run is started here by calling ImportSMA_BTData directly rather than through bRun,
        // so the typed fields are saved first by SaveSettings.
        QVERIFY(window.SaveSettings());
        QVERIFY(!window.ImportSMA_BTData(true));
        QCOMPARE(window.FailureMessage(),
                 QStringLiteral("Erreur : La récupération des données de Sunny Explorer a échoué\n"
                                "La récupération des données a été arrêtée."));
        QVERIFY(!window.pRun->isVisible());
    }
};

// The moc include after the macro is needed because the class declares Q_OBJECT in this .cpp file.
HELIONYX_UI_TEST(FormSmaBtTest)
#include "form_sma_bt_test.moc"
