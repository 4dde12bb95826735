#pragma once

// Where the program keeps secrets (passwords): the system keychain in the desktop program, a
// memory store in tests. A secret never goes to a settings file or a log.

#include <QString>

#include <optional>

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The secret kept under `key`; an empty text when none is kept; empty, with a French reason
    // in `error`, when the store cannot be read.
    virtual std::optional<QString> readSecret(const QString& key, QString& error) = 0;
    // Keeps `secret` under `key` (an empty secret removes it); false, with a French reason in
    // `error`, when the store cannot be written.
    virtual bool writeSecret(const QString& key, const QString& secret, QString& error) = 0;
};
