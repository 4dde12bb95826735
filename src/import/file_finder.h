#pragma once

// Lists the files of a folder (optionally with its subfolders) whose names match patterns
// such as "*.csv;*.txt", leaving out excluded extensions and folders, in the order of
// finding, of names, of last-change times or of sizes.

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

// Raised when the folder to search does not exist. The message is French.
class TFileFinderError : public std::runtime_error {
public:
    explicit TFileFinderError(const QString& message);
    QString message() const;
};

// Kind of entry sought, with its attribute mask (1, 2, 4, 8, 16, 32, 511). The attributes of
// an entry are: read-only (1) when it cannot be written, hidden (2) when its name begins with
// ".", folder (16), archive (32) for a regular file; system files and volume labels do not
// exist here.
enum TMyFileType { ftReadOnly, ftHidden, ftSysFile, ftVolumeID, ftDirectory, ftArchive, ftAnyFile };
// Form of the names listed: name only, path below the root, full path.
enum TMyFileName { fnShortName, fnRelativeName, fnFullName };
enum TMySortedStyle { ssNone, ssName, ssTime, ssSize };

// Whether name `a` comes before name `b` in the order ssName (letter case ignored, "." read
// as " ." so that a.csv comes before a1.csv).
bool FileNameBefore(const QString& a, const QString& b);

class TFileFinder {
public:
    // Called for each accepted entry with its folder and file information; may refuse the
    // entry (`addFile` false) or stop the search (`stop` true).
    using FileFoundHandler =
        std::function<void(const QString& directory, const QFileInfo& entry, bool& addFile, bool& stop)>;

    TFileFinder();

    const QString& Root() const { return FRoot; }
    // Sets the folder searched, with a final "/" added when missing. Raises TFileFinderError
    // "Le répertoire n'existe pas" when it is not an existing folder.
    void SetRoot(const QString& aRoot);

    const QString& FileFilter() const { return FFileFilter; }
    // Name patterns with "*" and "?", separated by ";" or blanks ("..." quotes a pattern
    // holding blanks); letter case does not count.
    void SetFileFilter(const QString& aFilter) { FFileFilter = aFilter; }
    // Patterns whose extensions are refused ("*.bak" refuses every name ending in ".bak").
    void SetExcludeFileFilter(const QString& aFilter) { FExcludeFileFilter = aFilter; }
    // Names of subfolders not searched, separated like the patterns.
    void SetExcludeFolderFilter(const QString& aFilter) { FExcludeFolderFilter = aFilter; }
    TMyFileType FileAttr() const { return FFileAttr; }
    // Choosing ftDirectory also sets the patterns to "*.*".
    void SetFileAttr(TMyFileType aKind);
    void SetFileName(TMyFileName aForm) { FFileName = aForm; }
    void SetSubFolders(bool aSubFolders) { FSubFolders = aSubFolders; }
    void SetSorted(TMySortedStyle aStyle) { FSorted = aStyle; }
    void SetOnFileFound(FileFoundHandler aHandler) { FOnFileFound = std::move(aHandler); }
    void SetOnStop(std::function<void()> aHandler) { FOnStop = std::move(aHandler); }

    // Fills FileFound with the entries found, each listed once, in the chosen order.
    void Search();
    // Ends a running search (from OnFileFound) and calls OnStop.
    void Stop();

    const QStringList& FileFound() const { return FFileFound; }

private:
    struct Found {
        QString name;
        qint64 key; // last-change time [ms since 1970] or size [bytes], as the order needs
    };

    void SearchFolder(const QString& aFolder, const QString& aPattern, std::vector<Found>& aFound);
    bool Accepts(const QFileInfo& aEntry) const;
    // The name of an entry of `aFolder` (which ends with "/") in the chosen form.
    QString FormName(const QString& aFolder, const QFileInfo& aEntry) const;
    void Order(std::vector<Found>& aFound) const;

    QString FRoot;
    QString FFileFilter = QStringLiteral("*.*");
    QString FExcludeFileFilter;
    QString FExcludeFolderFilter;
    TMyFileType FFileAttr = ftAnyFile;
    TMyFileName FFileName = fnFullName;
    bool FSubFolders = true;
    TMySortedStyle FSorted = ssNone;
    FileFoundHandler FOnFileFound;
    std::function<void()> FOnStop;

    QStringList FFileFound;
    QStringList FExcludedExtensions; // lower case, with their dot
    QStringList FExcludedFolders;
    bool FStopped = false;
};
