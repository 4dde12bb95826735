#include "core/file_replace.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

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
