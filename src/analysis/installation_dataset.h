#pragma once

// TdtmData: one installation once its data file (".cds") is opened. It holds the measurement
// table, the configuration read from the ".conf" file beside it (through the installation
// editor model, which it owns), the cache of daily maxima (".max" file beside it), and the
// derived tables that the analysis computations empty and fill. It answers the questions the
// pages ask: date range, kinds of measurement held, the rows of a day, month or year, the
// summary of maxima and the display choice stored for each quantity.

#include "core/data_table.h"
#include "core/date_filter.h"
#include "core/date_time.h"
#include "core/routines.h"
#include "physics/gps_position.h"
#include "physics/installation_editor.h"
#include "physics/module.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class ProgressReporter;
class UserMessages;

// Display choice of one quantity in a chart: drawn against the right value axis, drawn as a
// line (else as bars). Stored in the configuration as "TRUE,FALSE" (IsRight, IsLine).
struct TSelectYAxis {
    bool IsRight = false;
    bool IsLine = true;
};

// Quantity names, each with its display choice, in the order a page offers them.
using TSelectYAxisList = std::vector<std::pair<QString, TSelectYAxis>>;

class TdtmData {
public:
    // `messages` receives the messages of the opening (installed power missing, module file
    // unreadable, ".bak" fall-back); `progress` the progress of the cache of maxima; both
    // outlive the dataset. `moduleFolder`: the "Module" folder where module files are looked
    // for again.
    TdtmData(UserMessages& messages, ProgressReporter& progress, QString moduleFolder);
    ~TdtmData();
    TdtmData(const TdtmData&) = delete;
    TdtmData& operator=(const TdtmData&) = delete;

    // Text of the message shown when the configuration gives no installed power.
    static QString noInstalledPowerMessage();
    // Caption of the progress of the cache of maxima for an installation name.
    static QString maxProgressCaption(const QString& installName);
    // Text of the message shown when the user stopped the update of the cache of maxima.
    static QString maxUpdateStoppedMessage();

    // Opens the installation of the data file aFile: the table, its "has" flags, the
    // configuration, the module model, and the cache of daily maxima brought up to date.
    // False when the file does not exist, cannot be read, or the cache cannot be used or
    // written. When the user stops the update of the cache, the message
    // maxUpdateStoppedMessage is shown and the installation opens with the days computed.
    // With aColumns, cdsOnduleur holds only those columns and "Date", for a computation that
    // reads no other: it is then partial (never changed nor saved), and the cache is brought up
    // to date from the records of its days read again whole from the file.
    bool LoadData(const QString& aFile, const std::optional<QStringList>& aColumns = std::nullopt);
    // Writes the measurements changed in the raw data page into the data file, holding its lock
    // (DataFileLock). When another program saved the file since it was read, nothing of its is
    // overwritten: the changes are made again on its new content, after the question
    // changedFileQuestion when some touch rows it changed too, and the dataset keeps no change
    // to write (the caller loads the file again to show it). False after a message when the
    // file could not be written.
    bool SaveData();
    // The question asked when changes to save touch rows that another program changed: yes
    // keeps both versions of those rows, no keeps the other program's.
    static QString changedFileQuestion();

    // Restricts cdsOnduleurMax, and with aNeedAll cdsOnduleur too, to the period of
    // aDateFilter holding aDay [days since 1899-12-30] (dfAll: no restriction). The result
    // says whether the restricted table (cdsOnduleur with aNeedAll) has rows in the period.
    bool SetFilterDate(TDateFilter aDateFilter, TDateTime aDay, bool aNeedAll);
    // Restricts aDataSet (a table with a "Date" column) to the calendar day of aDay; true when
    // rows remain.
    bool SelectDay(MemoryTable& aDataSet, TDateTime aDay);
    // Copies the rows of cdsOnduleur in its current period, every column, into cdsAnalyse;
    // true when it has rows.
    bool OpenAnalyse();
    // Summary of the maxima over the period selected in cdsOnduleurMax, for instance
    // "U_DC=412,50V, I_DC=8,10A, P_DC=3305,00W" (locale decimal separator).
    QString GetStringMax();

    // Display choices of the quantity aObs stored in the configuration: right value axis, and
    // line rather than bars. Both false for a quantity without a stored choice.
    bool GetAxis(const QString& aObs) const;
    bool GetSeriesStyle(const QString& aObs) const;
    // Writes the irradiance settings and the display choices of aList into the configuration
    // file: the first aNbMaxFieldTh entries (the theoretical quantities) always, the others
    // only for columns of the data table. Nothing happens before a load or without
    // configuration lines. False, after a message, when the file cannot be written.
    bool SaveAxis(const TSelectYAxisList& aList, int aNbMaxFieldTh);
    // A value of the configuration lines (name compared without regard to case); empty when
    // there is none.
    QString ConfigValue(const QString& aName) const;
    // Writes the name-value pairs of aValues into the configuration file, replacing lines of the
    // same names. Nothing happens before a load or without configuration lines. False, after a
    // message, when the file cannot be written.
    bool SaveConfigValues(const std::vector<std::pair<QString, QString>>& aValues);

    // Fills cdsOnduleurAnalytic with the clear-sky irradiance on the module plane for the sky
    // class position aAngstrom (0 to 7; another position gives no theoretical irradiance), the
    // relative humidity aHR [%], the clock shift aShiftHour [minutes] of the records against
    // solar time, and the theoretical and simulated AC powers and energy (aIrrFactor scales the
    // measured irradiance).
    void FillAnalyticIrradiance(int aAngstrom, int aHR, int aShiftHour, double aIrrFactor);
    // Fills cdsOnduleurAnalytic with the maximum power point of the module field for the
    // measured irradiance (times aIrrFactor) and module temperature, and the daily DC energies.
    // Does nothing without a module model.
    void FillAnalyticData(double aIrrFactor);

    // --- Analysis computations: each empties its result table and fills it from the current
    // period (energy_computations.cpp, distributions.cpp, performance_computations.cpp,
    // observable_function.cpp).
    void ComputeEnergy(TDateFilter aFilter, bool aProduction);
    void ComputeEnergyByDay();
    void ComputeEnergyIrradiation(bool aUseDCCurrent);
    void ComputeEnergyCharge(int aPrecision);
    void ComputePowerFonc(int aTranche, bool aTimeValue, bool aEuro);
    // The performance figures leave out the days of `aLeftOut` (sorted), as if they held no value.
    void ComputePerformance(TDateFilter aFilter, double aIrrFactor, std::span<const QDate> aLeftOut = {});
    void ComputePerformanceCumul(TDateFilter aFilter, std::span<const QDate> aLeftOut = {});
    void ComputeFunctionF_ObservableConstant(const QString& aFunction, const QString& aObs,
                                             const QString& aConstant, double aValue, double aDelta,
                                             bool aLowPrecision);
    void FitCalcul(bool aInTemperature, TCaractStyle aStyle, int aFixedValue, double aMin, double aMax,
                   std::span<double> aX, std::span<double> aY);

    // --- Properties
    bool DataModuleOk() const { return FDataModuleOk; }
    TDateTime DateMin() const { return FDateMin; } // [days since 1899-12-30]
    TDateTime DateMax() const { return FDateMax; } // [days since 1899-12-30]
    const QString& InstallName() const { return FInstallName; }
    const QString& InstallFullName() const { return FInstallFullName; }
    const QString& CurrentFile() const { return FCurrentFile; }
    double PuissanceInst() const { return FPuissanceInst; } // [kWc]
    // Where the work on this installation asks its questions and shows its progress.
    UserMessages& Messages() const { return m_messages; }
    ProgressReporter& Progress() const { return m_progress; }
    // The site and module plane of the configuration (sky class: the first one).
    TGPSPosition GPSPosition() const;
    bool HasIrradianceField() const { return FHasIrradianceField; }
    bool HasIrradiationField() const { return FHasIrradiationField; }
    bool HasModuleTemperatureField() const { return FHasModTemperatureField; }
    bool HasAmbianteTemperatureField() const { return FHasAmbTemperatureField; }
    bool HasDCField() const { return FHasDCField; }
    bool HasACPuissanceField() const { return FHasACPuissanceField; }
    int DataTimeStep() const { return FDataTimeStep; }   // [s]; 86400: one row per day
    int Irradiance_HR() const { return FIrradiance_HR; } // [%]
    void SetIrradiance_HR(int aValue) { FIrradiance_HR = aValue; }
    int Irradiance_Hour() const { return FIrradiance_Hour; } // [minutes]
    void SetIrradiance_Hour(int aValue) { FIrradiance_Hour = aValue; }
    double Irradiance_Factor() const { return FIrradiance_Factor; }
    void SetIrradiance_Factor(double aValue) { FIrradiance_Factor = aValue; }
    // The installation editor model holding the configuration record.
    TInstallationEditor& FormInstallation() { return *FFormInstallation; }
    const TInstallationEditor& FormInstallation() const { return *FFormInstallation; }
    // The configuration record.
    const TInstallationData& Installation() const { return FFormInstallation->Data(); }
    // Whether a ".conf" file lay beside the data file; whether it marked the cache up to date.
    bool DataFichierConf() const { return FDataFichierConf; }
    bool DataUpToDate() const { return FDataUpToDate; }
    // The module model (null or unusable unless DataModuleOk) and the modules of each string.
    const std::shared_ptr<TModule>& Module() const { return FModule; }
    const std::vector<int>& Strings() const { return FString; }
    double RendementInstall() const { return FRendementInstall; } // overall efficiency [%]
    // Columns whose daily maximum the cache holds, in catalogue order, and their last maxima.
    const QStringList& ListFieldMax() const { return FListFieldMax; }
    const std::vector<double>& ObsMax() const { return FObsMax; }

    // --- Tables
    TMyClientDataSet cdsOnduleur;         // the measurements, ordered by "Date"
    TMyClientDataSet cdsOnduleurMax;      // daily maxima, one row per day at midnight
    TMyClientDataSet cdsAnalyse;          // copy of the rows of the current period
    TMyClientDataSet cdsOnduleurAnalytic; // theoretical values, one row per record
    TMyClientDataSet cdsEnergy;
    TMyClientDataSet cdsEnergyIrradiation;
    TMyClientDataSet cdsEnergyCharge;
    TMyClientDataSet cdsPowerFonc;
    TMyClientDataSet cdsPerformance; // created for data with an "Irradiation" column
    TMyClientDataSet cdsPerformanceCumul;
    TMyClientDataSet cdsFunctionObs; // columns made by its filler

private:
    void resetTables();
    // Writes the table with its unsaved changes beside the data file, which it leaves alone;
    // returns the sentence that tells where (or why not).
    QString keepChangesAside();
    void PrepareFields();
    void readDateRange();
    void createDerivedTables();
    void readFieldFlags();
    void readConfiguration(const QString& aFile);
    bool UpdateMaxData();
    void createEmptyCache();
    void ComputeDayMax(const MemoryTable& aTable, std::span<const std::uint32_t> aRows);
    // What an update of the cache did: whether it went to the end, and whether a row changed.
    struct CacheUpdate {
        bool completed = true;
        bool changed = false;
    };
    const MemoryTable& recordsFrom(TDateTime aStartDay, TMyClientDataSet& aTail);
    CacheUpdate computeCacheDays(const MemoryTable& aRecords, TDateTime aStartDay, bool aRewriteLast);
    bool lastCachedDayHolds(TDateTime aDay);
    void writeCacheDay(TDateTime aDay, bool aRewriteLast);
    void saveCache(const QString& aCacheName);
    QString periodFilter(TDateFilter aDateFilter, TDateTime aDay) const;

    UserMessages& m_messages;
    ProgressReporter& m_progress;
    std::unique_ptr<TInstallationEditor> FFormInstallation;

    QString FCurrentFile;
    TDateTime FDateMin = 0.0;
    TDateTime FDateMax = 0.0;
    NameValueLines* FConfigFile = nullptr; // lines of the configuration record, not owned
    NameValueLines m_confAsRead;           // the configuration file's lines as last read or written
    bool FDataFichierConf = false;
    bool FDataUpToDate = false;
    std::shared_ptr<TModule> FModule;
    std::vector<int> FString;
    bool FDataModuleOk = false;
    QString FInstallName;
    QString FInstallFullName;
    double FPuissanceInst = 0.0;
    QStringList FListFieldMax;
    std::vector<double> FObsMax;
    QString FFormatMax;
    double FRendementInstall = 0.0;
    int FIrradiance_HR = 0;
    int FIrradiance_Hour = 0;
    double FIrradiance_Factor = 0.0;
    bool FHasIrradianceField = false;
    bool FHasIrradiationField = false;
    bool FHasModTemperatureField = false;
    bool FHasAmbTemperatureField = false;
    bool FHasDCField = false;
    bool FHasACPuissanceField = false;
    int FDataTimeStep = 0;
};
