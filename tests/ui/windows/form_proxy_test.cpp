/*
 * Drives the proxy window against a temporary settings file, an in-memory secret store and a
 * message recorder, then reads the file text and the store to see where each value landed. A
 * second window over the same file and store shows what is read back. A hand-written file shows
 * what happens to a password already kept in clear. With the store made unavailable, Save must
 * fail, say why in one message and still write no password.
 */
#include "widget_test_registry.h"

// The proxy window: its texts in the settings file, the password in the keychain only.

#include "memory_secret_store.h"
#include "message_recorder.h"
#include "ui/windows/form_proxy.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class FormProxyTest : public QObject {
    Q_OBJECT

private:
    // Reads the whole file as UTF-8; the result of open is not checked, so a file that is absent
    // gives empty text.
    static QString settingsText(const QString& file)
    {
        QFile settings(file);
        settings.open(QIODevice::ReadOnly);
        return QString::fromUtf8(settings.readAll());
    }

private Q_SLOTS:
    void okKeepsTheTextsInTheSettingsAndThePasswordInTheKeychain()
    {
        QTemporaryDir home;
        const QString ini = home.filePath(QStringLiteral("Helionyx.ini"));
        MemorySecretStore secrets;
        MessageRecorder messages;
        {
            // Declared in its own scope so the window is destroyed before the file and the store
            // are checked below.
            TFormProxy window(ini, secrets, messages);
            QCOMPARE(window.windowTitle(), QStringLiteral("Configuration Proxy"));
            QCOMPARE(window.edPort()->text(), QStringLiteral("50"));
            QCOMPARE(window.edPassword()->echoMode(), QLineEdit::Password);
            QTest::keyClicks(window.edNom(), QStringLiteral("proxy.example"));
            // The field starts at 50 and keyClicks appends, so without clearing it the port would
            // read 503128.
            window.edPort()->clear();
            QTest::keyClicks(window.edPort(), QStringLiteral("3128"));
            QTest::keyClicks(window.edUtilisateur(), QStringLiteral("marie"));
            QTest::keyClicks(window.edPassword(), QStringLiteral("s3cret!"));
            window.bOk()->click();
        }
        QVERIFY(messages.messages.isEmpty());
        QCOMPARE(secrets.secrets.value(QStringLiteral("FormProxy/Password")), QStringLiteral("s3cret!"));
        const QString text = settingsText(ini);
        QVERIFY(text.contains(QStringLiteral("Nom=proxy.example")));
        QVERIFY(!text.contains(QStringLiteral("s3cret")));
        QVERIFY(!text.contains(QStringLiteral("Password")));

        // A fresh window over the same file and store must rebuild all four values, the password
        // coming from the store.
        TFormProxy again(ini, secrets, messages);
        const TProxyData proxy = again.Proxy();
        QCOMPARE(proxy.Nom, QStringLiteral("proxy.example"));
        QCOMPARE(proxy.Port, QStringLiteral("3128"));
        QCOMPARE(proxy.Utilisateur, QStringLiteral("marie"));
        QCOMPARE(proxy.Password, QStringLiteral("s3cret!"));
    }

    void aClearPasswordMovesToTheKeychain()
    {
        QTemporaryDir home;
        const QString ini = home.filePath(QStringLiteral("Helionyx.ini"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[FormProxy]\nNom=proxy.example\nPort=8080\nUtilisateur=marie\nPassword=old-clear\n");
        file.close();
        MemorySecretStore secrets;
        MessageRecorder messages;
        // Building the window is enough: the clear password moves to the store and leaves the
        // file, while other keys such as the port stay.
        TFormProxy window(ini, secrets, messages);
        QCOMPARE(window.Proxy().Password, QStringLiteral("old-clear"));
        QCOMPARE(secrets.secrets.value(QStringLiteral("FormProxy/Password")), QStringLiteral("old-clear"));
        QVERIFY(!settingsText(ini).contains(QStringLiteral("old-clear")));
        QVERIFY(settingsText(ini).contains(QStringLiteral("Port=8080")));
    }

    void anUnavailableKeychainIsSaidAndNothingIsWrittenInTheClear()
    {
        QTemporaryDir home;
        const QString ini = home.filePath(QStringLiteral("Helionyx.ini"));
        MemorySecretStore secrets;
        secrets.available = false;
        MessageRecorder messages;
        TFormProxy window(ini, secrets, messages);
        QTest::keyClicks(window.edNom(), QStringLiteral("proxy.example"));
        QTest::keyClicks(window.edPassword(), QStringLiteral("s3cret!"));
        // Save reports failure with exactly one message, and the typed password is not written to
        // the file instead.
        QVERIFY(!window.Save());
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY(
            messages.messages[0].endsWith(QStringLiteral("Le mot de passe du proxy n'est pas enregistré.")));
        QVERIFY(!settingsText(ini).contains(QStringLiteral("s3cret")));

        // A port that is no number is refused before anything is kept.
        window.edPort()->setText(QStringLiteral("80a"));
        QVERIFY(!window.Save());
        QVERIFY(messages.messages.last().contains(QStringLiteral("port du proxy")));
    }
};

// The moc include after the macro is needed because the test class declares Q_OBJECT inside this
// .cpp file.
HELIONYX_UI_TEST(FormProxyTest)
#include "form_proxy_test.moc"
