#include "core/help_document.h"

#include <QFileInfo>

QString FindHelpDocument(const AppFolders& folders)
{
    for (const char* name : {"Aide/Aide.html", "Aide/Aide.pdf"}) {
        const QString file = folders.resource(QString::fromLatin1(name));
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}
