#include "core/file_replace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

QString replacementTemplate(const QFileInfo& target)
{
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
           QString::number(::getpid()) + QStringLiteral(".XXXXXX");
}

void removeAbandonedWrites(const QFileInfo& target)
{
    const QString prefix = QLatin1Char('.') + target.fileName() + QLatin1Char('.');
    QDir folder = target.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (!name.startsWith(prefix))
            continue;
        const QStringList parts = name.mid(prefix.size()).split(QLatin1Char('.'));
        bool isNumber = false;
        const int process = parts.size() == 2 && parts[1].size() == 6 ? parts[0].toInt(&isNumber) : 0;
        if (isNumber && process > 0 && ::kill(process, 0) != 0 && errno == ESRCH)
            folder.remove(name);
    }
}

void giveTargetPermissions(QFile& file, const QFileInfo& target)
{
    file.setPermissions(target.exists() ? target.permissions()
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

bool syncToDisk(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

namespace {

// Writes `bytes` into a new temporary file beside `target` (synced to the disk with `sync`),
// with the target's permissions; empty, with the reason in `reason`, when it cannot be written.
std::unique_ptr<QTemporaryFile> writeBeside(const QFileInfo& target, const QByteArray& bytes, bool sync,
                                            QString& reason)
{
    removeAbandonedWrites(target); // what writes of the target killed mid-way left beside it
    auto file = std::make_unique<QTemporaryFile>(replacementTemplate(target));
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush() ||
        (sync && ::fsync(file->handle()) != 0)) {
        reason = file->errorString();
        return nullptr;
    }
    giveTargetPermissions(*file, target);
    return file;
}

// Renames the written temporary file `file` over `path`.
bool putInPlace(QTemporaryFile& file, const QString& path, QString& reason)
{
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) !=
        0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.setAutoRemove(false); // it is the file now
    return true;
}

bool failWith(const QString& path, const QString& reason, QString* error)
{
    if (error)
        *error = QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, reason);
    return false;
}

} // namespace

bool replaceFileContent(const QString& path, const QByteArray& bytes, QString* error)
{
    QString reason;
    const std::unique_ptr<QTemporaryFile> file = writeBeside(QFileInfo(path), bytes, true, reason);
    if (!file || !putInPlace(*file, path, reason))
        return failWith(path, reason, error);
    return true;
}

bool replaceFileContents(const QList<std::pair<QString, QByteArray>>& files, QString* error)
{
    std::vector<std::unique_ptr<QTemporaryFile>> written;
    QString reason;
    for (const auto& [path, bytes] : files) {
        written.push_back(writeBeside(QFileInfo(path), bytes, false, reason));
        if (!written.back())
            return failWith(path, reason, error);
    }
    if (!written.empty() && ::syncfs(written.front()->handle()) != 0)
        return failWith(files.front().first, QString::fromLocal8Bit(std::strerror(errno)), error);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const QString& path = files[static_cast<qsizetype>(i)].first;
        if (!putInPlace(*written[i], path, reason))
            return failWith(path, reason, error);
    }
    return true;
}
