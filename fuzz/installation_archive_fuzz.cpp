// Fuzzes the installation archive (".hnx") reader: its entry headers, then the unpacking of
// every entry into a folder of the temporary folder, as an import from another computer does.
#include "core/installation_archive.h"
#include "fuzz_input.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString archive = writeFuzzInput(QStringLiteral("installation.hnx"), data, size);
    if (!ReadArchiveEntries(archive))
        return 0;
    const QString target = fuzzFolder().filePath(QStringLiteral("unpacked"));
    UnpackInstallationArchive(archive, target, fuzzFolder().filePath(QStringLiteral("Module")));
    QDir(target).removeRecursively();
    return 0;
}
