#pragma once

// The command line reaches the internet through the proxy set in the desktop program's window
// "Configuration Proxy": the same settings file, and the password from the system keychain when
// one is available.

#include "online/proxy_settings.h"

#include <QTextStream>

class TdtmIndyCustom;
class UserMessages;

// The configured proxy, read when a request starts, for the clients that take a source of proxy
// settings; problems are told through `messages`.
TProxySource configuredProxySource(UserMessages& messages);

// Gives `client` the configured proxy (none: a direct connection); false, after printing the
// reason, when the settings name a proxy that cannot be used.
bool useConfiguredProxy(TdtmIndyCustom& client, QTextStream& err);
