#include "cli/cli_proxy.h"

#include "cli/cli_user_messages.h"
#include "core/app_folders.h"
#include "online/keychain_secret_store.h"
#include "online/proxy_settings.h"

bool useConfiguredProxy(TdtmIndyCustom& client, QTextStream& err)
{
    KeychainSecretStore keychain;
    CliUserMessages messages(err);
    return ApplyProxy(
        client,
        [&] { return ConfiguredProxy(AppFolders::forRunningProgram().settingsFile(), keychain, messages); },
        messages);
}
