/*
 * Walks the root folder once per name pattern, depth first when subfolders are searched. Each
 * entry is tested against the pattern, the kind of entry and the excluded extensions, and the
 * OnFileFound handler may refuse it or stop the walk. Search parses the filter texts into
 * FExcludedExtensions and FExcludedFolders before any SearchFolder call, and SearchFolder and
 * Accepts read those lists. Matches are kept as Found records with a sort key and ordered by
 * Order. Names found through several patterns are then dropped after their first occurrence,
 * giving FFileFound.
 */
#include "import/file_finder.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

// Attribute masks of the kinds of entry, in the order of TMyFileType.
constexpr std::array<int, 7> AttributeMasks{1, 2, 4, 8, 16, 32, 511};

// Builds the attributes from what Qt reports: 16 for a folder, else 32, plus 1 when not writable
// and 2 for a leading dot. Accepts compares this set to a single mask, so a hidden read-only file
// (32|1|2 = 35) is refused by every kind but ftAnyFile.
int attributesOf(const QFileInfo& entry)
{
    int attributes = entry.isDir() ? 16 : 32;
    if (!entry.isWritable())
        attributes |= 1;
    if (entry.fileName().startsWith(u'.'))
        attributes |= 2;
    return attributes;
}

// The items of a pattern list: separated by ";" or blanks outside double quotes, which are
// dropped; empty items are left out.
QStringList splitPatterns(const QString& text)
{
    QStringList items;
    QString current;
    bool inQuotes = false;
    // Example: "\"my file.csv\";*.txt *.log" gives "my file.csv", "*.txt" and "*.log". A quote
    // left open keeps the rest of the text in one item.
    for (const QChar c : text) {
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (!inQuotes && (c == u';' || c.isSpace())) {
            if (!current.isEmpty())
                items.append(current);
            current.clear();
        }
        else
            current.append(c);
    }
    if (!current.isEmpty())
        items.append(current);
    return items;
}

// A name pattern as a whole-name, case-insensitive regular expression: "*" is any run of
// characters, "?" any one character, every other character itself; "*.*" is every name.
QRegularExpression patternExpression(const QString& pattern)
{
    // "*.*" becomes "*" so that names without a dot match too. Example: "a*.CSV" becomes the
    // anchored "a.*\.CSV", which matches "a1.csv" but not "ba.csv".
    const QString wildcard = pattern == u"*.*" ? QStringLiteral("*") : pattern;
    QString expression;
    for (const QChar c : wildcard) {
        if (c == u'*')
            expression += QStringLiteral(".*");
        else if (c == u'?')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

// The extension with its dot, in lower case; empty when the name has none.
QString extensionOf(const QString& name)
{
    // The last dot counts, so "x.tar.gz" gives ".gz".
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// The collator of the name order: the user's locale, letter case ignored.
QCollator FileNameCollator()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// A name as the name order compares it: "." read as " ." so that a.csv comes before a1.csv.
QString FileNameOrderText(QString name)
{
    // "a.csv" compares as "a .csv", putting a blank against the "1" of "a1.csv".
    return name.replace(u'.', QStringLiteral(" ."));
}

} // namespace

TFileFinderError::TFileFinderError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString TFileFinderError::message() const
{
    return QString::fromStdString(what());
}

// The root always ends with "/" because SearchFolder and FormName append names to it directly.
TFileFinder::TFileFinder() : FRoot(QDir::homePath() + u'/') {}

void TFileFinder::SetRoot(const QString& aRoot)
{
    const QFileInfo folder(aRoot);
    if (aRoot.isEmpty() || !folder.isDir())
        throw TFileFinderError(QStringLiteral("Le répertoire n'existe pas"));
    // cleanPath drops a trailing slash except on "/", so the check below adds one without doubling
    // it there.
    FRoot = QDir::cleanPath(folder.absoluteFilePath());
    if (!FRoot.endsWith(u'/'))
        FRoot += u'/';
}

void TFileFinder::SetFileAttr(TMyFileType aKind)
{
    FFileAttr = aKind;
    // Every folder name matches "*.*", so choosing ftDirectory lists all folders unless the filter
    // is set again afterwards.
    if (aKind == ftDirectory)
        FFileFilter = QStringLiteral("*.*");
}

void TFileFinder::Search()
{
    // Resetting FStopped keeps a Stop from an earlier run from ending this one.
    FFileFound.clear();
    FStopped = false;
    FExcludedExtensions.clear();
    for (const QString& pattern : splitPatterns(FExcludeFileFilter))
        FExcludedExtensions.append(extensionOf(pattern));
    FExcludedFolders = splitPatterns(FExcludeFolderFilter);

    std::vector<Found> found;
    // Each pattern walks the whole tree again, so an entry matching two patterns is found twice;
    // the listed set below keeps one.
    for (const QString& pattern : splitPatterns(FFileFilter)) {
        SearchFolder(FRoot, pattern, found);
        if (FStopped)
            break;
    }
    if (FFileAttr == ftDirectory)
        std::erase_if(found, [](const Found& f) { return f.name.endsWith(u'.'); });
    Order(found);
    // Duplicates are removed after ordering, so the occurrence kept is the first in the chosen
    // order.
    QSet<QString> listed;
    for (Found& f : found) {
        if (!listed.contains(f.name)) {
            listed.insert(f.name);
            FFileFound.append(std::move(f.name));
        }
    }
}

// SearchFolder checks the flag after each subfolder and entry, and Search after each pattern, so
// the walk unwinds at the next check.
void TFileFinder::Stop()
{
    FStopped = true;
    if (FOnStop)
        FOnStop();
}

void TFileFinder::SearchFolder(const QString& aFolder, const QString& aPattern, std::vector<Found>& aFound)
{
    const QDir folder(aFolder);
    // Subfolders are walked before the folder's own entries, so with ssNone deeper entries come
    // first. Symbolic links to folders are not followed, and folders whose names begin with "."
    // are skipped.
    if (FSubFolders) {
        const QFileInfoList subFolders =
            folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden,
                                 QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& sub : subFolders) {
            const QString name = sub.fileName();
            if (name.startsWith(u'.') || FExcludedFolders.contains(name, Qt::CaseInsensitive))
                continue;
            SearchFolder(aFolder + name + u'/', aPattern, aFound);
            if (FStopped)
                return;
        }
    }
    const QRegularExpression expression = patternExpression(aPattern);
    // Only ftAnyFile leaves folders out; the other kinds list folders too and leave the choice to
    // the mask in Accepts.
    const QDir::Filters kinds = FFileAttr == ftAnyFile ? QDir::Files : QDir::Files | QDir::Dirs;
    const QFileInfoList entries =
        folder.entryInfoList(kinds | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (!expression.match(entry.fileName()).hasMatch() || !Accepts(entry))
            continue;
        bool addFile = true;
        // The handler writes FStopped directly through its reference.
        if (FOnFileFound)
            FOnFileFound(aFolder, entry, addFile, FStopped);
        if (addFile) {
            // The key is filled only for the orders that use it.
            const qint64 key = FSorted == ssTime   ? entry.lastModified().toMSecsSinceEpoch()
                               : FSorted == ssSize ? entry.size()
                                                   : 0;
            aFound.push_back({FormName(aFolder, entry), key});
        }
        if (FStopped)
            return;
    }
}

bool TFileFinder::Accepts(const QFileInfo& aEntry) const
{
    if (FFileAttr != ftAnyFile && attributesOf(aEntry) != AttributeMasks[FFileAttr])
        return false;
    // Folders are never refused by extension. Both sides are lower case, so "X.BAK" is refused by
    // "*.bak".
    return aEntry.isDir() || !FExcludedExtensions.contains(extensionOf(aEntry.fileName()));
}

QString TFileFinder::FormName(const QString& aFolder, const QFileInfo& aEntry) const
{
    const QString full = aFolder + aEntry.fileName();
    switch (FFileName) {
    case fnShortName:
        return aEntry.fileName();
    case fnRelativeName:
        // aFolder always begins with FRoot. Example: root "/data/", folder "/data/jan/" and name
        // "x.csv" give "jan/x.csv".
        return full.mid(FRoot.size());
    case fnFullName:
        break;
    }
    return full;
}

void TFileFinder::Order(std::vector<Found>& aFound) const
{
    // Ascending, so the oldest or smallest comes first. The stable sort keeps the walk order among
    // equal keys.
    if (FSorted == ssTime || FSorted == ssSize) {
        std::stable_sort(aFound.begin(), aFound.end(),
                         [](const Found& a, const Found& b) { return a.key < b.key; });
    }
    else if (FSorted == ssName) {
        const QCollator collator = FileNameCollator();
        // One collation key per name is computed up front and reused by every comparison of the
        // sort.
        std::vector<std::pair<QCollatorSortKey, Found>> keyed;
        keyed.reserve(aFound.size());
        for (Found& f : aFound)
            keyed.emplace_back(collator.sortKey(FileNameOrderText(f.name)), std::move(f));
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            aFound[i] = std::move(keyed[i].second);
    }
}

// Uses the same collator and text as Order, so callers agree with ssName.
bool FileNameBefore(const QString& a, const QString& b)
{
    return FileNameCollator().compare(FileNameOrderText(a), FileNameOrderText(b)) < 0;
}
