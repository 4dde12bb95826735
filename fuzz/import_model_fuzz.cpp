// Fuzzes the import model file (".imp", edited by hand): the input is the file, loaded by the
// model's own load; a loaded model is then interpreted (its mapping) and written out as lines.
#include "core/routines.h"
#include "fuzz_input.h"
#include "import/import_model.h"
#include "physics/installation_editor.h"

#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QTemporaryDir moduleFolder;
    SilentMessages messages;
    TInstallationEditor editor(moduleFolder.path(), messages);
    TImportModel model(editor, messages);
    try {
        model.LoadMapping(writeFuzzInput(QStringLiteral("model.imp"), data, size));
    }
    catch (const ImportError&) {
        return 0;
    }
    catch (const ConversionError&) {
        return 0;
    }
    model.GetMapping();
    model.ModelLines();
    return 0;
}
