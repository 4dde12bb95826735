#pragma once

// A SecretStore in memory for tests; `available` false makes it fail as a keychain that cannot
// be reached does.

#include "core/secret_store.h"

#include <QHash>

class MemorySecretStore : public SecretStore {
public:
    std::optional<QString> readSecret(const QString& key, QString& error) override
    {
        if (!available) {
            error = QStringLiteral("Trousseau indisponible.");
            return std::nullopt;
        }
        return secrets.value(key);
    }
    bool writeSecret(const QString& key, const QString& secret, QString& error) override
    {
        if (!available) {
            error = QStringLiteral("Trousseau indisponible.");
            return false;
        }
        if (secret.isEmpty())
            secrets.remove(key);
        else
            secrets.insert(key, secret);
        return true;
    }

    QHash<QString, QString> secrets;
    bool available = true;
};
