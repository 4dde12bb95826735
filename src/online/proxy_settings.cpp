/*
 * Keeps the proxy settings in the INI settings file and assembles the proxy a web client uses. The
 * texts sit in group FormProxy; the password is taken first from the same file under
 * ProxyPasswordKey() and, only when that is empty, from the secret store. ApplyProxy asks its
 * source for the proxy at the moment it configures the client.
 */
#include "online/proxy_settings.h"

#include "core/secret_store.h"
#include "core/user_feedback.h"
#include "online/http_client.h"

#include <QSettings>

namespace {

const QString Group = QStringLiteral("FormProxy");
// The port the proxy window proposes before the user sets one.
const QString DefaultPort = QStringLiteral("50");

} // namespace

QString ProxyPasswordKey()
{
    // The same key, "FormProxy/Password", names the keychain entry and the clear-text INI entry.
    return Group + QStringLiteral("/Password");
}

TProxyData ReadProxySettings(const QString& settingsFile)
{
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.beginGroup(Group);
    // A missing port reads as "50"; the password is never read from the group here.
    return {settings.value(QStringLiteral("Nom")).toString(),
            settings.value(QStringLiteral("Adresse")).toString(),
            settings.value(QStringLiteral("Port"), DefaultPort).toString(),
            settings.value(QStringLiteral("Utilisateur")).toString(), QString()};
}

void WriteProxySettings(const QString& settingsFile, const TProxyData& proxy)
{
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("Nom"), proxy.Nom);
    settings.setValue(QStringLiteral("Adresse"), proxy.Adresse);
    settings.setValue(QStringLiteral("Port"), proxy.Port);
    settings.setValue(QStringLiteral("Utilisateur"), proxy.Utilisateur);
}

QString ClearProxyPassword(const QString& settingsFile)
{
    // Read outside any group, hence the full key with its group prefix.
    return QSettings(settingsFile, QSettings::IniFormat).value(ProxyPasswordKey()).toString();
}

void RemoveClearProxyPassword(const QString& settingsFile)
{
    QSettings(settingsFile, QSettings::IniFormat).remove(ProxyPasswordKey());
}

QString ReadProxyPassword(SecretStore& secrets, UserMessages& messages)
{
    QString error;
    const std::optional<QString> password = secrets.readSecret(ProxyPasswordKey(), error);
    if (!password)
        messages.showMessage(error + QStringLiteral(" Le proxy est utilisé sans mot de passe."));
    return password.value_or(QString());
}

TProxyData ConfiguredProxy(const QString& settingsFile, SecretStore& secrets, UserMessages& messages)
{
    TProxyData proxy = ReadProxySettings(settingsFile);
    // Without a server name (blank after trimming) or a user name no password is looked up, so the
    // keychain is not touched.
    if (proxy.Nom.trimmed().isEmpty() || proxy.Utilisateur.isEmpty())
        return proxy;
    proxy.Password = ClearProxyPassword(settingsFile);
    if (proxy.Password.isEmpty())
        proxy.Password = ReadProxyPassword(secrets, messages);
    return proxy;
}

bool ApplyProxy(TdtmIndyCustom& client, const TProxySource& source, UserMessages& messages)
{
    // An empty std::function means a direct connection and always succeeds.
    if (!source || client.SetProxy(source()))
        return true;
    messages.showMessage(client.LastError());
    return false;
}
