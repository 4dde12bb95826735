#pragma once

// The run of the collector program that reads an SMA Bluetooth plant and writes its energy
// records as CSV files into an export folder, just before that folder is imported.
//
// The program is started directly, never through a shell: the program path and each argument
// go to the operating system as they are, after the placeholders below are replaced, so that no
// text of a setting (a plant file name with blanks, quotes or ";") can change what runs.
//
// Placeholders of the arguments; each may stand alone or inside a longer argument:
//   %PLANT%     the plant file (SUNNYEX_PLANT)
//   %PASSWORD%  the plant's user password (kept in the keychain)
//   %EXPORT%    the export folder (SUNNYEX_EXPORTDIR)
//   %FROM%      the first day of the export range, "yyyyMMdd"
//   %TO%        the last day of the export range (today), "yyyyMMdd"
//   %KIND%      "energy5min" for five-minute records, "energydaily" for daily records

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QEventLoop;
class QFileSystemWatcher;
class QProcess;
class SecretStore;
struct TImportSettings;

// The factory user password of the plants; used while the keychain keeps none for a plant.
extern const QString SunnyExplorerFactoryPassword;

// The arguments used when a model names none: the plant file, the user level and password, the
// export folder, the range "%FROM%-%TO%" and the kind of export.
QStringList DefaultSmaBtArguments();
// The program of a model: SUNNYEX_PROGRAM, or "SunnyExplorer.exe" in SUNNYEX_DIR.
QString SmaBtProgram(const TImportSettings& aSettings);
// The arguments of a model (or the default ones) with the placeholders replaced.
QStringList SmaBtArguments(const TImportSettings& aSettings, const QString& aPassword, QDate aFrom, QDate aTo,
                           bool aBT5min);

// The command that a run on `aToday` starts, for the user to read before it runs: the program
// and its arguments separated by blanks, an argument holding a blank in double quotes, and the
// password masked.
QString SmaBtCommandLine(const TImportSettings& aSettings, bool aBT5min, QDate aToday);

// The first day to export. From the last imported file's name when it holds its day before
// ".csv" ("yyyyMMdd" from five-minute records, "yyyyMM" from daily records, meaning the first
// of that month): that day for five-minute records, the first of its month for daily records.
// Without such a day, or with one after `aToday` or before 2000, two months (five-minute) or two
// years (daily) before `aToday`.
QDate SmaBtExportStart(const QString& aLastFile, bool aBT5min, QDate aToday);
// The moment from which the import window counts the days it expects: the last change of the
// last imported file when it exists, but for non-daily records no more than two months back;
// without that file two years (daily) or two months back from `aNow`.
QDateTime SmaBtDownloadStart(const QString& aLastFile, bool aDaily, const QDateTime& aNow);
// Days from `aStart` to `aNow`, rounded.
int DaysUntil(const QDateTime& aStart, const QDateTime& aNow);

// The keychain entry of a plant's password.
QString SmaBtPasswordKey(const QString& aPlantFile);
// Moves a password that `aSettings` still holds in the clear to `aStore` and empties it there;
// false, with a French reason in `aError`, when the store cannot be written.
bool MoveSmaBtPasswordToKeychain(TImportSettings& aSettings, SecretStore& aStore, QString& aError);
// The password of a run: the one still in the clear, else the keychain's, else the factory one;
// empty, with a French reason in `aError`, when the keychain cannot be read.
std::optional<QString> SmaBtPassword(const TImportSettings& aSettings, SecretStore& aStore, QString& aError);

// One run of the collector at a time. While it runs, every change seen in the export folder
// (a file added, removed, renamed, grown or rewritten) increments the change count, and every
// line that the program writes is passed on.
class TSmaBtCollector : public QObject {
    Q_OBJECT
public:
    explicit TSmaBtCollector(QObject* parent = nullptr);
    ~TSmaBtCollector() override;

    // Runs the collector of `aSettings` with the plant password `aPassword`, for five-minute
    // records when `aBT5min` is set and daily ones otherwise, up to `aToday`. It waits in a local
    // event loop, so that the window stays responsive and Stop can be called. True when the
    // program ended by itself with exit code 0 and wrote "completed"; otherwise ErrorText tells
    // why in French, and a program still running (time-out, stop, too much output) is killed.
    bool ImportSMA_BTData(const TImportSettings& aSettings, const QString& aPassword, bool aBT5min,
                          QDate aToday = QDate::currentDate());
    // Ends the running program at once; the run then fails.
    void Stop();
    bool Running() const { return m_loop != nullptr; }
    // Changes seen in the export folder during the last run.
    int CountChange() const { return FCountChange; }
    const QString& ErrorText() const { return m_error; }

    // Output of more than this many bytes stops the run.
    static constexpr qint64 MaxOutput = 1024 * 1024;

Q_SIGNALS:
    void CountChanged(int aCountChange);
    void OutputLine(const QString& aLine);

private:
    bool start(const QString& aProgram, const QStringList& aArguments, const QString& aExportDir);
    void watch(const QString& aExportDir);
    void folderChanged(const QString& aExportDir);
    void readOutput();
    void emitLines(bool aFlushAll);
    void kill();
    QString failure(int aTimeOutSeconds) const;

    QProcess* m_process = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    QEventLoop* m_loop = nullptr;
    int FCountChange = 0;
    QByteArray m_output;
    qsizetype m_lineStart = 0;
    bool m_stopped = false;
    bool m_timedOut = false;
    bool m_tooLong = false;
    QString m_error;
};
