#pragma once

// A list of recent openings, newest first, at most nine entries. An entry is a text of items
// separated by ";": the opening mode (6: files together in one workspace, 7: one workspace
// each) followed by one or more full file names.

#include <QStringList>

class TOpeningHistory {
public:
    static constexpr int MaxEntries = 9;
    static constexpr int ModeTogether = 6;
    static constexpr int ModeSeparate = 7;
    static constexpr int ModeCancelled = 2;

    const QStringList& entries() const { return m_entries; }
    void setEntries(const QStringList& entries) { m_entries = entries; }
    // Puts `entry` at the top, then drops every entry beyond the ninth and every older entry
    // equal to it.
    void insertTop(const QString& entry);

    // The entry of an opening: the mode, then the files.
    static QString makeEntry(int mode, const QStringList& files);
    // The mode of an entry: 6 when its first item is "6", else 7.
    static int entryMode(const QString& entry);
    // The file names of an entry.
    static QStringList entryFiles(const QString& entry);
    // The menu caption of an entry: its files without folder and extension, joined by ", ".
    static QString entryCaption(const QString& entry);

private:
    QStringList m_entries;
};
