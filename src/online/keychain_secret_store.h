#pragma once

// Secrets in the system keychain (Secret Service, KWallet, ...) through qtkeychain. Each call
// waits for the keychain in a local event loop.

#include "core/secret_store.h"

class KeychainSecretStore : public SecretStore {
public:
    // `service`: the name the secrets are filed under in the keychain.
    explicit KeychainSecretStore(QString service = QStringLiteral("Helionyx")) : m_service(std::move(service))
    {
    }

    std::optional<QString> readSecret(const QString& key, QString& error) override;
    bool writeSecret(const QString& key, const QString& secret, QString& error) override;

private:
    QString m_service;
};
