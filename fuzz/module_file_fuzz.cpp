// Fuzzes the module file (".mpv") read into a module model that is then identified from the
// datasheet: files come from other users and from hand editing.
#include "fuzz_input.h"
#include "physics/module.h"
#include "physics/module_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = writeFuzzInput(QStringLiteral("module.mpv"), data, size);
    SilentMessages messages;
    TModule module;
    LoadFromFile(module, path, true, messages);
    return 0;
}
