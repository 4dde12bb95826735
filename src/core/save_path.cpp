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
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + filterExtension(filter) : chosen;
}
