#include "cli/cli_proxy.h"

#include "cli/cli_user_messages.h"
#include "core/app_folders.h"
#include "online/keychain_secret_store.h"
#include "online/proxy_settings.h"

TProxySource configuredProxySource(UserMessages& messages)
{
    return [&messages] {
        KeychainSecretStore keychain;
        return ConfiguredProxy(AppFolders::forRunningProgram().settingsFile(), keychain, messages);
    };
}

bool useConfiguredProxy(TdtmIndyCustom& client, QTextStream& err)
{
    CliUserMessages messages(err);
    return ApplyProxy(client, configuredProxySource(messages), messages);
}
