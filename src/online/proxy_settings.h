#pragma once

// Where the proxy the user set in the window "Configuration Proxy" is kept: its texts in the
// settings file ("Helionyx.ini", group "FormProxy"), its password in the system keychain under
// ProxyPasswordKey(). An older version kept the password in the settings file in the clear; it
// is read from there until the proxy window moves it to the keychain. The desktop program and
// the command line read the same settings.

#include "online/proxy_data.h"

#include <QString>

#include <functional>

class SecretStore;
class TdtmIndyCustom;
class UserMessages;

// Where a window or command takes the proxy of its requests from, at the time it sends them.
using TProxySource = std::function<TProxyData()>;

// The key of the proxy password in the keychain (and of a password kept in the clear).
QString ProxyPasswordKey();

// The texts kept in `settingsFile`, the password left empty.
TProxyData ReadProxySettings(const QString& settingsFile);
// Keeps the texts of `proxy` in `settingsFile`; never its password.
void WriteProxySettings(const QString& settingsFile, const TProxyData& proxy);

// The password an older version kept in the clear in `settingsFile`; empty when none.
QString ClearProxyPassword(const QString& settingsFile);
void RemoveClearProxyPassword(const QString& settingsFile);

// The proxy password kept in `secrets`; empty when none is kept, or when the keychain cannot be
// read, which `messages` then tells (the proxy is used without password).
QString ReadProxyPassword(SecretStore& secrets, UserMessages& messages);

// The proxy of `settingsFile` as a web client uses it: when it names a server and a user, with
// the password kept in the clear by an older version or else the one of `secrets`.
TProxyData ConfiguredProxy(const QString& settingsFile, SecretStore& secrets, UserMessages& messages);

// Gives `client` the proxy of `source` (no source: a direct connection); false, after telling the
// reason through `messages`, when that proxy cannot be used.
bool ApplyProxy(TdtmIndyCustom& client, const TProxySource& source, UserMessages& messages);
