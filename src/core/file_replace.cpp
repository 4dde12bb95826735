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

bool replaceFileContent(const QString& path, const QByteArray& bytes, QString* error)
{
    const QFileInfo target(path);
    removeAbandonedWrites(target); // what writes of `path` killed mid-way left beside it
    QTemporaryFile file(replacementTemplate(target));
    QString reason;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        reason = file.errorString();
    }
    else {
        giveTargetPermissions(file, target);
        file.close();
        if (std::rename(QFile::encodeName(file.fileName()).constData(),
                        QFile::encodeName(path).constData()) == 0) {
            file.setAutoRemove(false); // it is the file now
            return true;
        }
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (error)
        *error = QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, reason);
    return false;
}
