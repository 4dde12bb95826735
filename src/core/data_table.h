#pragma once

// TMyClientDataSet: the table class of every table of the system. On top of the
// in-memory engine it numbers its auto-increment column itself, keeps the previous file
// as ".bak" on save and falls back to it when a file cannot be read, merges its change
// log before saving on request, saves itself when closed, builds "IX" indexes and
// duplicates rows.

#include "core/memory_table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class UserMessages;

// Form of a saved table. Tables are always written in binary form.
enum TDataPacketFormat { dfBinary };

class TMyClientDataSet : public MemoryTable {
public:
    // `messages` receives the message of the fall-back to the ".bak" copy; may be null.
    explicit TMyClientDataSet(UserMessages* messages = nullptr);

    // Before a save overwrites a file, the file becomes the ".bak" copy.
    bool Backup = true;
    // The table numbers its auto-increment column itself.
    bool AutoInc = true;
    // Smallest number given; the first row of an empty table gets it.
    std::int32_t AutoIncMin = 0;
    // The change log is merged before every save and before the table is closed.
    bool AutoMergeChange = false;
    // After the change log is applied to a provider, the table is refreshed.
    bool RefreshOnApply = true;
    // On opening, every column gets the provider flag pfInUpdate alone, the auto-increment
    // column pfInUpdate and pfInWhere.
    bool PFlagsToUpdate = true;

    using Notification = std::function<void(TMyClientDataSet&)>;
    Notification BeforeDuplicate;
    Notification AfterDuplicate;
    Notification BeforeLoadFromFile;
    Notification AfterLoadFromFile;
    Notification BeforeSaveToFile;
    Notification AfterSaveToFile;

    // Loads the table from `FileName` (empty: the table's file name), the part `Part` of it (the
    // whole file by default; see MemoryTable::partial). When the file cannot be read and a
    // ".bak" copy exists, shows a message, sets the file aside (".bad", see setAsideName), puts
    // the copy in its place and loads it; a foreign file is set aside only once the user agrees.
    // With `ControlEnabled` false the notifications to attached views are suspended first and
    // left so. Raises TableError with the French message of a failed load.
    void LoadFromFile(bool ControlEnabled = true, const QString& FileName = {}, const TablePart& Part = {});
    // The file the rows were last loaded from: the ".bak" copy when it was read in its place.
    const QString& loadedFile() const { return FLoadedFile; }
    // Saves the whole table to `FileName` (empty: the table's file name) when its content
    // changed, the former file becoming the ".bak" copy when Backup is set. With
    // `aKeepRecord` the current row stays current. Raises TableError when the file cannot be written.
    void SaveToFile(const QString& FileName = {}, TDataPacketFormat Format = dfBinary,
                    bool aKeepRecord = true);
    // Adds a copy of the current row at the end (`aAppend`) or before it, posted when `aPost`;
    // the auto-increment column gets a new number.
    void Duplicate(bool aPost, bool aAppend);
    // Adds the case-insensitive index "IX" + name for every indexable column from the second
    // on; with a master column, on the column followed by the master.
    void AddIndexTable(const QString& aMasterField = {});
    // Adds the case-insensitive index "IX" + aField when `aField` names a column, made current
    // when `aSetIndex`; nothing otherwise.
    void AddIndexOnField(const QString& aField, bool aSetIndex);
    void AddIndexOnField(const QStringList& aFields);
    // Adds the case-insensitive index "IX" + name on the auto-increment column and returns the
    // index's name; empty when the table has no such column.
    QString AddIndexAutoInc();
    // Name of the first auto-increment column; empty when there is none.
    QString GetAutoIncField() const;
    // Deletes every named index, leaves no index current and closes the table.
    void ClearIndexDataSet();
    // Sends the change log to the table's provider and returns the number of errors. Tables of
    // this system have no provider: pending changes are posted and the change log is
    // accepted as it stands (merged); 0 when the table is closed.
    int ApplyUpdates(int MaxErrors);

    // The French message of a load that failed for the file `fileName`.
    static QString loadFailedMessage(const QString& fileName);
    // The French message shown before the ".bak" copy is tried.
    static QString backupAttemptMessage();
    // `path` with its extension replaced by ".bak".
    static QString backupName(const QString& path);
    // Where an unreadable or foreign file `path` is kept aside: its extension replaced by
    // ".bad", or ".bad2", ".bad3"... when that name is taken.
    static QString setAsideName(const QString& path);
    // The French message telling where an unreadable data file was kept.
    static QString setAsideMessage(const QString& asideName);
    // The French question asked before a foreign file `path` is set aside as `asideName`.
    static QString foreignFileQuestion(const QString& path, const QString& asideName);

protected:
    void afterOpen() override;
    void beforeClose() override;
    void afterInsert() override;
    void beforeCancel() override;
    void afterAppendNumbers(std::uint32_t row) override;

private:
    void startNumbering();
    void setProviderFlags();
    void saveWithBackup(const QString& target);
    void loadWithFallback(const QString& path, const TablePart& part);
    // Sets a foreign file at `path` aside once the user agrees; true when nothing foreign is
    // left there.
    bool setAsideForeignFile(const QString& path);
    static QString siblingName(const QString& path, const QString& extension);

    std::int32_t FAutoValue = 0; // last number given
    int FAutoIndex = -1;         // position of the auto-increment column, -1 without one
    QString FLoadedFile;
};
