#include "core/data_file_lock.h"

#include "core/table_error.h"
#include "core/user_feedback.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <map>

namespace {

// Locks this thread holds: lock file name -> how many holders share it.
thread_local std::map<QString, int> heldLocks;

// Between two looks at a busy lock [ms].
constexpr int PollInterval = 200;

} // namespace

QString DataFileLock::lockName(const QString& path)
{
    return QFileInfo(path).absoluteFilePath() + QStringLiteral(".lock");
}

QString DataFileLock::busyMessage(const QString& path)
{
    return QStringLiteral("Le fichier « %1 » est en cours d'écriture par un autre programme : il n'a pas "
                          "été modifié. Réessayez une fois cette écriture terminée.")
        .arg(QDir::toNativeSeparators(path));
}

QString DataFileLock::waitCaption(const QString& path)
{
    return QStringLiteral("Attente de la fin de l'écriture de « %1 » par un autre programme ...")
        .arg(QFileInfo(path).fileName());
}

DataFileLock::DataFileLock(const QString& path, ProgressReporter* progress, std::chrono::milliseconds wait)
    : m_name(lockName(path))
{
    auto held = heldLocks.find(m_name);
    if (held != heldLocks.end()) {
        ++held->second;
        return;
    }
    m_file = std::make_unique<QLockFile>(m_name);
    // Only a lock of a process that no longer runs is stale: a long import keeps its lock.
    m_file->setStaleLockTime(0);
    acquire(progress, wait);
    heldLocks[m_name] = 1;
}

DataFileLock::~DataFileLock()
{
    const auto held = heldLocks.find(m_name);
    if (held != heldLocks.end() && --held->second == 0)
        heldLocks.erase(held);
}

void DataFileLock::acquire(ProgressReporter* progress, std::chrono::milliseconds wait)
{
    if (m_file->tryLock(0))
        return;
    if (m_file->error() != QLockFile::LockFailedError)
        throw TableError(QStringLiteral("Impossible de créer le fichier de verrou « %1 ».")
                             .arg(QDir::toNativeSeparators(m_name)));
    const qint64 steps = std::max<qint64>(1, wait.count() / PollInterval);
    if (progress)
        progress->begin(waitCaption(m_name.chopped(5)), steps);
    bool locked = false;
    for (qint64 step = 1; step <= steps && !locked; ++step) {
        locked = m_file->tryLock(PollInterval);
        if (!locked && progress && !progress->advance(step))
            break;
    }
    if (progress)
        progress->end();
    if (!locked)
        throw DataFileBusyError(busyMessage(m_name.chopped(5)));
}
