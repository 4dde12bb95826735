// Fuzzes the configuration file (".conf") through the installation's own load: name=value
// lines edited by hand or brought from another computer. A sound module file lies in the
// module folder, so a "ModuleFile" entry naming it reaches the module identification with the
// configuration's string layout.
#include "fuzz_input.h"
#include "physics/installation_data.h"

#include <cstdint>

namespace {

const char ModuleFile[] =
    "Amorphe=NON\r\nTypeSI=POLY\r\nNbCell=60\r\nPmpp(W)=250\r\nUmpp(V)=30,1\r\n"
    "Impp(A)=8,3\r\nUco(V)=37,2\r\nIcc(A)=8,87\r\nTempUco(%)=-0,34\r\n"
    "TempIcc(%)=0,065\r\nTempPmpp(%)=-0,43\r\nRShunt(ohm)=0\r\nNOCT(\xb0"
    "C)=45\r\nLongueur(mm)=1638\r\nLargeur(mm)=982\r\nEpaisseur(mm)=40\r\nPoids(kg)=18\r\n";

QString moduleFolder()
{
    static const QString folder = [] {
        QDir(fuzzFolder().path()).mkpath(QStringLiteral("Module"));
        writeFuzzInput(QStringLiteral("Module/module.mpv"), reinterpret_cast<const std::uint8_t*>(ModuleFile),
                       sizeof ModuleFile - 1);
        return fuzzFolder().filePath(QStringLiteral("Module"));
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString folder = moduleFolder();
    const QString path = writeFuzzInput(QStringLiteral("installation.conf"), data, size);
    SilentMessages messages;
    TInstallationData installation(folder, messages);
    installation.LoadInstallation(path);
    return 0;
}
