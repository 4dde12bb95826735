#pragma once

// The window "Configuration Proxy": the proxy through which the web clients reach the
// internet. Its texts are kept in the settings file under the window's name, except the
// password, which goes to the system keychain; a password an older settings file holds in the
// clear is moved there.

#include "online/proxy_data.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class SecretStore;
class UserMessages;

class TFormProxy : public QDialog {
    Q_OBJECT

public:
    TFormProxy(QString settingsFile, SecretStore& secrets, UserMessages& messages, QWidget* parent = nullptr);

    // The five texts; the password is read from the keychain the first time it is needed.
    TProxyData Proxy();
    void SetProxy(const TProxyData& proxy);
    // Keeps the texts (the password in the keychain); false, after a message, when the port is
    // not a number or the keychain cannot keep the password.
    bool Save();

    QLineEdit* edNom() const { return m_edNom; }
    QLineEdit* edAdresse() const { return m_edAdresse; }
    QLineEdit* edPort() const { return m_edPort; }
    QLineEdit* edUtilisateur() const { return m_edUtilisateur; }
    QLineEdit* edPassword() const { return m_edPassword; }
    QPushButton* bOk() const { return m_bOk; }

private:
    void restore();
    void loadPassword();

    QString m_settingsFile;
    SecretStore& m_secrets;
    UserMessages& m_messages;
    bool m_passwordLoaded = false;
    QLineEdit* m_edNom;
    QLineEdit* m_edAdresse;
    QLineEdit* m_edPort;
    QLineEdit* m_edUtilisateur;
    QLineEdit* m_edPassword;
    QPushButton* m_bOk;
};
