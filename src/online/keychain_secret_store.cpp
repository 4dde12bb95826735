/*
 * Stores and reads secrets in the system keychain, running one qtkeychain job per call and
 * blocking until it finishes. readSecret turns a missing entry into an empty secret, and
 * writeSecret deletes the entry when given an empty secret, so "no secret" and "empty secret" read
 * back the same. Any other keychain failure becomes a French message in `error`.
 */
#include "online/keychain_secret_store.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

const QString Unavailable = QStringLiteral("Le trousseau de mots de passe du système est indisponible (%1).");

// Runs the job to its end.
void run(QKeychain::Job& job)
{
    // Each job is a local object of its caller, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    QEventLoop loop;
    // The loop returns when the job reports finished; the calling thread waits here meanwhile.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

} // namespace

std::optional<QString> KeychainSecretStore::readSecret(const QString& key, QString& error)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    run(job);
    if (job.error() == QKeychain::EntryNotFound)
        return QString();
    if (job.error() != QKeychain::NoError) {
        error = Unavailable.arg(job.errorString());
        return std::nullopt;
    }
    return job.textData();
}

bool KeychainSecretStore::writeSecret(const QString& key, const QString& secret, QString& error)
{
    if (secret.isEmpty()) {
        QKeychain::DeletePasswordJob job(m_service);
        job.setKey(key);
        run(job);
        if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
            return true;
        error = Unavailable.arg(job.errorString());
        return false;
    }
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(secret);
    run(job);
    if (job.error() != QKeychain::NoError) {
        error = Unavailable.arg(job.errorString());
        return false;
    }
    return true;
}
