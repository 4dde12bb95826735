#pragma once

// TdtmSolarlogInternet: the client of the Solarlog portal. It keeps the directory of public
// installations ("Solarlog.cds"), fills it from the portal's map lists or by hand, reads an
// installation's configuration from its "base_vars.js", downloads its daily minute files into
// day files (";" separated, oldest record first, under a title line) and writes the import
// models that read those day files.

#include "core/data_table.h"
#include "online/custom_internet.h"
#include "online/solarlog_download_report.h"
#include "online/solarlog_pages.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class NameValueLines;
class UserMessages;

// Where the portal's map lists are asked for (scheme and host, without final "/").
struct TSolarlogPortal {
    QString germanMapServer;   // lists of Germany
    QString europeanMapServer; // lists of every other country, below the country code

    // The addresses of the settings file `settingsFile` (group "Solarlog"), or the defaults.
    static TSolarlogPortal FromSettings(const QString& settingsFile);
};

class TdtmSolarlogInternet : public TdtmCustomInternet {
public:
    // Countries of the directory by position: "fr", "de", "be", "ch", "it", "es", "nl", "at".
    static const QStringList CountryCodes;
    // The countries' names as the directory window shows them, in the same order.
    static QStringList CountryNames();
    // The regions of a country (region number = position + 1); empty for a country without
    // regions, which then has the region 1 only.
    static QStringList RegionNames(int aCountry);

    explicit TdtmSolarlogInternet(UserMessages& messages, TSolarlogPortal portal = {});
    // Saves the directory to its file when it holds rows.
    ~TdtmSolarlogInternet() override;

    // --- Directory
    // Opens "Solarlog.cds" of `aDir` (an empty directory when the file is missing). Raises
    // TableError when the file cannot be read.
    void LoadDBData(const QString& aDir);
    // An empty directory that lives in memory only.
    void CreateDBData();
    TMyClientDataSet& cdsSolarlog() { return m_table; }
    // Shows the rows of a country code (region 1), or of the current code and a region.
    void SetFilterPays(const QString& aCode);
    void SetFilterRegion(int aRegion);
    const QString& FilterPays() const { return FFilterPays; }

    // Fetches the portal's list of a country (position) and region into the directory. False,
    // after "La requête a échouée", when the request fails, and on a list line it cannot read.
    bool GetListUser(int aCountry, int aRegion);
    // Adds or updates one installation by hand and makes it current. False, after a message,
    // for a name that cannot name a folder.
    bool AddProducteur(int aCountry, int aRegion, const QString& aName, const QString& aURL);
    // Moves to the installation of that name (letter case ignored); false when there is none.
    bool LocateProducteur(const QString& aName);
    // Reads the current row's configuration from its "base_vars.js"; false, after a message,
    // when the page cannot be fetched or read (the row is then unchanged).
    bool GetConfigProducteur();
    // Reads the configuration of every shown row (with `aForceUpdate`) or of the new ones. A
    // row that cannot be read is no longer new: its "Echec" holds why, until a reading succeeds.
    // The failures are told in one message at the end; Stop ends the walk without a word.
    // Returns the number of rows that could not be read.
    int GetBaseVar(bool aForceUpdate);
    // The configuration page of an installation; raises SolarlogError when it cannot be fetched or read.
    TSolarlogConfig FetchConfig(const QString& aURL, const QString& aName);
    // The public page of the current installation: "http://" URL "/" name.
    QString GetUserURL();
    // The title line of the current installation's day files.
    QString GetTitleLine();

    // --- Downloads
    // Fetches the minute file of `aDate` and writes its readable records as a day file into
    // `aDir` (records of another number of fields than the title line are left out and
    // counted in LastDownload; without a title line, the shape of most records is kept under
    // a title of column letters). False when the day has no file, the file is not a minute
    // file, has no readable record or cannot be written.
    bool DoRequest(const QString& aDir, const QString& aUser, QDate aDate);
    // Days from `aDateLast` to `aEnd` (today when invalid) for the current installation, into
    // `aDir` + "/Import/" + its name. A day that does not arrive (today's file is missing until
    // the logger's first upload) does not end the download: the days that did not arrive and
    // the records left out are told in one message at the end. False when the download was
    // stopped or refused.
    bool GetUserDataForward(const QString& aDir, QDate aDateLast, QDate aEnd = {});
    bool GetUserDataForward(const QString& aDir, const QString& aURL, const QString& aUser,
                            const QString& aTitleLine, QDate aDateLast, QDate aEnd = {});
    // Days backwards from `aDateLast` while they are available (the first day is always
    // asked for), into `aDir`, for the user `aUser` at the current row's address; the records
    // left out are told once at the end.
    void GetAllData(const QString& aDir, const QString& aUser, QDate aDateLast);
    // GetAllData for the current installation into `aDir` + "/" + its name.
    void GetUserData(const QString& aDir, QDate aDateLast);

    // Set while a download or an update of the directory runs to end it after the current
    // request; the operation then tells nothing more.
    bool StopDownload = false;
    // Ends a running download or update at once: the request in progress is abandoned.
    void Stop();
    // What the last download brought.
    const TSolarlogDownloadReport& LastDownload() const { return m_report; }
    // Told the number of days done after each day of a download.
    std::function<void(int)> OnDownloadProgress;
    // Day files written since the client was made.
    const QStringList& WrittenFiles() const { return m_writtenFiles; }

    // --- Import models
    // What becomes of an import model that exists already. Its user's values (site, module,
    // folders, last file...) are always kept; only its column mapping may be replaced.
    enum class ExistingModel {
        AskForNewMapping, // when its columns differ from the installation's, ask to replace them
        Keep,             // say that it is kept, and keep it as it is
    };
    // Writes the import models of the current installation's inverters into `aDirectory`
    // + "Import/" (`aDirectory` is the program's data root ending with "/"). False, after a
    // message, when a model could not be written (or read, for one that exists).
    bool MakeImportFile(const QString& aDirectory, ExistingModel aExisting = ExistingModel::AskForNewMapping);
    // The models written by the last MakeImportFile, and those it left as they were.
    const QStringList& WrittenModels() const { return m_writtenModels; }
    const QStringList& KeptModels() const { return m_keptModels; }

private:
    void CreateTable();
    // A directory read from a file of an earlier layout (names cut at 50 characters, no
    // "Echec") gets the columns of CreateTable; its rows are kept.
    void UpgradeColumns();
    // Edits the row of that name (all rows searched) or appends a new one.
    void EditOrAppend(const QString& aName);
    void StoreConfig(const TSolarlogConfig& aConfig);
    // Reads the current row's configuration page into the row; false with the reason.
    bool ReadConfig(QString& aReason);
    void MarkFailed(const QString& aReason);
    bool RefuseName(const QString& aName);
    bool DownloadForward(const QString& aDir, const QString& aUser, QDate aStart, QDate aEnd);
    // The day's file written, or why it was not.
    QString FetchDay(const QString& aDir, const QString& aUser, QDate aDate);
    bool SaveDayFile(const QString& aDir, const QString& aName, QDate aDate, const QStringList& aLines,
                     QString& aError);
    void TellReport();
    // Writes the model, or leaves an existing one as `aExisting` says.
    bool SaveModel(const QString& aPath, const NameValueLines& aModel, ExistingModel aExisting);
    // Whether the existing model at `aPath` takes the column mapping of `aModel`, which then
    // becomes the existing model with that mapping.
    bool ReplacesMapping(const QString& aPath, const NameValueLines& aExisting, NameValueLines& aModel,
                         ExistingModel aPolicy);
    QStringList Devices();

    UserMessages& m_messages;
    TSolarlogPortal m_portal;
    TMyClientDataSet m_table;
    QString FUserUrl;
    QString FFilterPays;
    int FFilterRegion = 1;
    QString FTitleLine;
    QStringList m_writtenFiles;
    QStringList m_writtenModels;
    QStringList m_keptModels;
    TSolarlogDownloadReport m_report;
    QString m_dayFailure; // why the last day asked for has no file
};
