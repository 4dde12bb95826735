/*
 * Edits the proxy settings in a dialog. Name, address, port and user are read from and written to
 * the settings file, while the password goes through the SecretStore. m_passwordLoaded records
 * whether the field holds a password that Save must write. It is set by typing, SetProxy,
 * migrating a clear-text password, or loadPassword. Save writes the password only when that flag
 * is set, so a password never shown stays untouched in the store.
 */
#include "ui/windows/form_proxy.h"

#include "core/secret_store.h"
#include "core/user_feedback.h"
#include "online/proxy_settings.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TFormProxy::TFormProxy(QString settingsFile, SecretStore& secrets, UserMessages& messages, QWidget* parent)
    : QDialog(parent), m_settingsFile(std::move(settingsFile)), m_secrets(secrets), m_messages(messages)
{
    setObjectName(QStringLiteral("FormProxy"));
    setWindowTitle(QStringLiteral("Configuration Proxy"));
    m_edNom = new QLineEdit;
    m_edAdresse = new QLineEdit;
    m_edPort = new QLineEdit(QStringLiteral("50"));
    m_edUtilisateur = new QLineEdit;
    m_edUtilisateur->setToolTip(QStringLiteral("Si le proxy requiert une autorisation"));
    m_edPassword = new QLineEdit;
    m_edPassword->setEchoMode(QLineEdit::Password);
    // A typed password replaces the one in the keychain.
    connect(m_edPassword, &QLineEdit::textEdited, this, [this] { m_passwordLoaded = true; });
    m_bOk = new QPushButton(QStringLiteral("Ok"));
    // The dialog closes only when Save succeeds; a bad port or a store failure keeps it open after
    // the message.
    connect(m_bOk, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Nom :"), m_edNom);
    layout->addRow(QStringLiteral("Adresse :"), m_edAdresse);
    layout->addRow(QStringLiteral("Port :"), m_edPort);
    layout->addRow(QStringLiteral("Utilisateur :"), m_edUtilisateur);
    layout->addRow(QStringLiteral("Mot de passe :"), m_edPassword);
    layout->addRow(m_bOk);
    restore();
}

void TFormProxy::restore()
{
    const TProxyData kept = ReadProxySettings(m_settingsFile);
    m_edNom->setText(kept.Nom);
    m_edAdresse->setText(kept.Adresse);
    m_edPort->setText(kept.Port);
    m_edUtilisateur->setText(kept.Utilisateur);
    // An empty clear-text password means nothing to migrate, and the field stays empty until
    // loadPassword.
    const QString clear = ClearProxyPassword(m_settingsFile);
    if (clear.isEmpty())
        return;
    // A password kept in the clear by an older version moves to the keychain.
    m_edPassword->setText(clear);
    m_passwordLoaded = true;
    QString error;
    // The clear copy leaves the settings file only after the store write succeeds; on failure it
    // stays in the file.
    if (!m_secrets.writeSecret(ProxyPasswordKey(), clear, error)) {
        m_messages.showMessage(error +
                               QStringLiteral(" Le mot de passe du proxy reste dans le fichier de réglages ; "
                                              "il sera déplacé dès que le trousseau sera disponible."));
        return;
    }
    RemoveClearProxyPassword(m_settingsFile);
}

void TFormProxy::loadPassword()
{
    // The store is read at most once; later calls keep whatever the field holds, including edits.
    if (m_passwordLoaded)
        return;
    m_passwordLoaded = true;
    m_edPassword->setText(ReadProxyPassword(m_secrets, m_messages));
}

TProxyData TFormProxy::Proxy()
{
    // The store is read only when a proxy name and a user are set; otherwise the field is returned
    // as it is.
    if (!m_edNom->text().trimmed().isEmpty() && !m_edUtilisateur->text().isEmpty())
        loadPassword();
    return {m_edNom->text(), m_edAdresse->text(), m_edPort->text(), m_edUtilisateur->text(),
            m_edPassword->text()};
}

void TFormProxy::SetProxy(const TProxyData& proxy)
{
    m_edNom->setText(proxy.Nom);
    m_edAdresse->setText(proxy.Adresse);
    m_edPort->setText(proxy.Port);
    m_edUtilisateur->setText(proxy.Utilisateur);
    m_edPassword->setText(proxy.Password);
    m_passwordLoaded = true;
}

bool TFormProxy::Save()
{
    bool portOk = false;
    const int port = m_edPort->text().trimmed().toInt(&portOk);
    // The port is checked only when a name is set and must be 1 to 65535; "0", "70000" and "abc"
    // are refused.
    if (!m_edNom->text().trimmed().isEmpty() && (!portOk || port < 1 || port > 65535)) {
        m_messages.showMessage(QStringLiteral("Le port du proxy « %1 » n'est pas un nombre entre 1 et 65535.")
                                   .arg(m_edPort->text()));
        return false;
    }
    // The settings file always receives an empty password.
    WriteProxySettings(m_settingsFile,
                       {m_edNom->text(), m_edAdresse->text(), m_edPort->text(), m_edUtilisateur->text(), {}});
    if (!m_passwordLoaded)
        return true; // the keychain keeps the password that was never shown
    QString error;
    if (!m_secrets.writeSecret(ProxyPasswordKey(), m_edPassword->text(), error)) {
        m_messages.showMessage(error + QStringLiteral(" Le mot de passe du proxy n'est pas enregistré."));
        return false;
    }
    return true;
}
