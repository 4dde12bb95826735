#include "core/save_path.h"

#include <QFileInfo>
#include <QRegularExpression>

QString filterExtension(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*(\\.[A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString savedFilePath(const QString& chosen, const QString& filter)
{
    if (!QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    const QString extension = filterExtension(filter);
    // A name typed with a final dot ("graphe.") takes the extension after that dot.
    return chosen.endsWith(u'.') && !extension.isEmpty() ? chosen + extension.mid(1) : chosen + extension;
}
