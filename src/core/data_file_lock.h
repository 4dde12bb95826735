#pragma once

// Writers of one file take turns: a writer holds the lock file "<file>.lock" beside it
// (QLockFile) for the time of its write only, so that a program that merely shows the file
// never stops another from writing it. A lock left by a process that no longer runs is taken
// over. A thread that holds the lock of a file takes it again at once (an import holds it from
// the reading of the data file to its save, and the save takes it too).

#include <QString>

#include <chrono>
#include <memory>

class ProgressReporter;
class QLockFile;

class DataFileLock {
public:
    // How long a writer waits for another to finish before it gives up.
    static constexpr std::chrono::milliseconds DefaultWait{120'000};

    // Takes the lock of `path`, waiting up to `wait` while another writer holds it; the wait is
    // shown on `progress` (may be null), whose stop ends it. Raises DataFileBusyError
    // (busyMessage) when the lock was not had, TableError when the lock file cannot be created.
    explicit DataFileLock(const QString& path, ProgressReporter* progress = nullptr,
                          std::chrono::milliseconds wait = DefaultWait);
    ~DataFileLock();
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;

    // The lock file of `path`.
    static QString lockName(const QString& path);
    // The French refusal of a writer that could not have the lock of `path`.
    static QString busyMessage(const QString& path);
    // The French caption of the wait for the lock of `path`.
    static QString waitCaption(const QString& path);

private:
    void acquire(ProgressReporter* progress, std::chrono::milliseconds wait);

    QString m_name;                    // of the lock file
    std::unique_ptr<QLockFile> m_file; // null when this thread already held the lock
};
