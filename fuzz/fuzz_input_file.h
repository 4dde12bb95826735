#pragma once

// Helpers of the fuzz targets whose reader takes a path: the input is written to a file in one
// temporary folder made once per process and overwritten by every input, so nothing reaches
// the user's folders.

#include "core/user_feedback.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

// The temporary folder of this process.
inline const QTemporaryDir& fuzzFolder()
{
    static const QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder;
}

// Writes `size` bytes of `data` as the file `name` of the temporary folder and returns its path.
inline QString writeFuzzFile(const QString& name, const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzFolder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size))
        std::abort();
    return path;
}

// Messages that go nowhere; questions are answered no, as a program that cannot ask would.
class SilentMessages : public UserMessages {
public:
    void showMessage(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
};
