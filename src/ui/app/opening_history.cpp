/*
 * Builds and reads history entries, a mode number followed by file names joined by ";", and keeps
 * the list newest first, capped and without repeats.
 */
#include "ui/app/opening_history.h"

#include "core/routines.h"

namespace {

QStringList entryItems(const QString& entry)
{
    QStringList items;
    SplitText(entry, u';', QChar(), items);
    return items;
}

} // namespace

void TOpeningHistory::insertTop(const QString& entry)
{
    m_entries.prepend(entry);
    // Trimming comes before removing repeats: with the entry already among nine, prepending makes
    // ten, the last is dropped, then the older copy goes, leaving eight.
    while (m_entries.size() > MaxEntries)
        m_entries.removeLast();
    // Index 0, the new entry, is never visited, and walking downwards means a removal never shifts
    // an unvisited index.
    for (qsizetype index = m_entries.size() - 1; index > 0; --index) {
        if (m_entries[index] == entry)
            m_entries.removeAt(index);
    }
}

QString TOpeningHistory::makeEntry(int mode, const QStringList& files)
{
    return (QStringList{QString::number(mode)} + files).join(u';');
}

int TOpeningHistory::entryMode(const QString& entry)
{
    const QStringList items = entryItems(entry);
    // An empty entry, or any other first item such as "2", gives 7.
    return !items.isEmpty() && items.first() == QStringLiteral("6") ? ModeTogether : ModeSeparate;
}

QStringList TOpeningHistory::entryFiles(const QString& entry)
{
    return entryItems(entry).mid(1);
}

QString TOpeningHistory::entryCaption(const QString& entry)
{
    QStringList names;
    for (const QString& file : entryFiles(entry))
        names.append(FileBaseName(file));
    return names.join(QStringLiteral(", "));
}
