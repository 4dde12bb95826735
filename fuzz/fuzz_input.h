#pragma once

// Shared pieces of the fuzz targets: the input written to a file for the readers that only
// take paths, and a message sink that answers every question with no.

#include "core/user_feedback.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

// The temporary folder of this process, removed at exit. It is in shared memory where the
// system has it, so that a busy disk never stalls an input.
inline const QTemporaryDir& fuzzFolder()
{
    static const QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                          ? QStringLiteral("/dev/shm/helionyx-fuzz-XXXXXX")
                                          : QDir::tempPath() + QStringLiteral("/helionyx-fuzz-XXXXXX"));
    if (!folder.isValid())
        std::abort();
    return folder;
}

// Writes the input as the file `name` of the temporary folder and returns its path; the file
// is overwritten for each input.
inline QString writeFuzzInput(const QString& name, const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzFolder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size))
        std::abort();
    return path;
}

// The input as bytes, without copying.
inline QByteArray fuzzBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Messages that go nowhere; questions are answered no, as a program that cannot ask would.
class SilentMessages : public UserMessages {
public:
    void showMessage(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
};
