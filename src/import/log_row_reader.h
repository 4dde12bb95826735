#pragma once

// The row reader of an import: walks the lines of one log file, turns each into a time and a
// set of values by the import model, writes them into the installation data table in date
// order and derives what the log does not give: missing voltages, currents and powers, total
// powers, the energy of each interval and of the day, DC energy and its form brought back to
// 25 °C, irradiation and the inverter's efficiency.

#include "core/date_time.h"
#include "core/field_catalogue.h"
#include "import/day_energy.h"
#include "import/file_loader.h"

#include <QString>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class TDecodeStrDateTime;
class TLogPrefetch;
class TMyClientDataSet;
class UserMessages;
struct TImportSettings;

// Lines tried, when the records start at the first line whose date decodes, before giving up.
inline constexpr int MaxHeaderLines = 50;

// The reader of the model's format, separator, quote and second separator, no file open yet.
std::unique_ptr<TFileLoader> MakeLogLoader(const TImportSettings& aSettings, UserMessages* aMessages);

// Opens a log with the reader of the model's format, separator, quote and second separator;
// null, after telling `aMessages` (when given) why, when it cannot be opened.
std::unique_ptr<TFileLoader> OpenLogFile(const TImportSettings& aSettings, const QString& aFileName,
                                         UserMessages* aMessages);

// The time of a log line [days since 1899-12-30] from its date cell (read by `aDateDecoder`)
// and time cell (read by `aHourDecoder`, else as a fraction of a day); a line without date
// gets `aDefaultDate`. Empty when the cells do not decode into a valid date and time.
std::optional<TDateTime> DecodeLogTime(TDecodeStrDateTime& aDateDecoder, TDecodeStrDateTime& aHourDecoder,
                                       const TLogCell& aDateCell, const TLogCell& aTimeCell,
                                       TDateTime aDefaultDate);

// The number of a log cell that holds a workbook value into `aNumber`: the number as it is;
// false for a value of another kind.
bool ReadLogValueNumber(const TLogCell& cell, double& aNumber);

// The number of a log cell into `aNumber`: a workbook number as it is; a text read by
// parseNumberAnySep; false for anything else.
inline bool ReadLogCellNumber(const TLogCell& cell, double& aNumber)
{
    if (cell.typeId() == QMetaType::QString)
        return cell.textNumber(aNumber);
    return ReadLogValueNumber(cell, aNumber);
}

// The same as an optional.
inline std::optional<double> LogCellNumber(const TLogCell& cell)
{
    double number = 0.0;
    return ReadLogCellNumber(cell, number) ? std::optional(number) : std::nullopt;
}

// What the mapping of an import gives (decided by the engine from the mapping and the tracker
// and phase counts).
struct TImportFlags {
    bool DCPuissance = false; // a total DC power: DC energy columns
    bool Rendement = false;   // total DC and AC powers: efficiency column
    bool Irradiance = false;  // irradiance: irradiation column and corrected DC energy
};

class TLogRowReader {
public:
    // `settings` and `table` (open, ordered on "Date") live as long as the reader.
    TLogRowReader(const TImportSettings& settings, TMyClientDataSet& table, UserMessages& messages);
    ~TLogRowReader();
    TLogRowReader(const TLogRowReader&) = delete;
    TLogRowReader& operator=(const TLogRowReader&) = delete;

    // Prepares the files of one import: its mapping, the engine's flags and the power temperature
    // coefficient of the modules [%/°C]. The table's columns must not change afterwards.
    void Start(const TMapping& aMapping, TImportFlags aFlags, double aCoeffTemp);

    // Reads one log into the table; `aTrim` leaves out the night lines at both ends of an SMA BT
    // log; `aDefaultDate` [days] is the date of a line whose date cell is empty. False, after the
    // message "Erreur de lecture dans le fichier : %s, ligne %d", when a line could not be read
    // or written (the rows written before it stay); true otherwise, also for a file that cannot
    // be opened (after the reader's message). Raises ImportError for a unit position outside its list.
    bool ImportFile(const QString& aFileName, bool aTrim, TDateTime aDefaultDate);
    // The same for the logs of energy counters only ("Legrand Ecocompteur"): day, month, year,
    // hour and minute in the columns A to E, counters "Energie Cumul Tore 1" to "Energie Cumul
    // Impulsion 3".
    bool ImportCounterFile(const QString& aFileName, TDateTime aDefaultDate);

    // Opens the logs `aFiles` ahead on a worker thread, in their order, for the ImportFile
    // calls that follow (which may pass over some of them); a log not among them is opened when
    // it is read. EndPrefetch stops the worker.
    void Prefetch(const QStringList& aFiles);
    void EndPrefetch();

    // Rows appended or changed since Start.
    std::int64_t RowsWritten() const { return m_rowsWritten; }

private:
    // The state of the day being read; a file whose first record is of the day of the previous
    // file's last record goes on with it.
    struct DayState {
        bool waiting = true; // the day's start counter is not known yet
        TDayEnergy ac;       // AC energy
        std::array<TDayEnergy, 8> counters;
        double dcSum = 0.0, dc25Sum = 0.0, irradiationSum = 0.0; // [kWh], [kWh], [kWh/m²]
        double foncStart = 0.0, injStart = 0.0;                  // [h]
    };
    struct FileWalk;
    struct RowValues;

    bool ReadFile(const QString& aFileName, bool aTrim, TDateTime aDefaultDate, bool aCounter);
    // The log opened by the worker when it is ahead, otherwise opened now; null, after the
    // reader's message, when it cannot be opened.
    std::unique_ptr<TFileLoader> OpenLoader(const QString& aFileName);
    // A date or time layout compiled once for the files of an import.
    struct CompiledLayout {
        QString format;
        std::unique_ptr<TDecodeStrDateTime> decoder;
    };
    static TDecodeStrDateTime& Decoder(CompiledLayout& aDecoder, const QString& aFormat);
    int Fetch(FileWalk& w, int aLine, TLogLine& aData) const;
    // The time of a line; a line that does not decode raises LineError, after the decoding
    // message when `aReport` is set.
    TDateTime LineTime(FileWalk& w, const TLogLine& aData, bool aReport = true) const;
    // The time of a line; none when it does not decode.
    std::optional<TDateTime> DecodedTime(const FileWalk& w, const TLogCell& aDate,
                                         const TLogCell& aHour) const;
    // Moves the first line to the first one whose date can be read (header lines of a varying
    // count); left where it was when none of the next lines can be read.
    void SkipHeaderLines(FileWalk& w) const;
    void NarrowNightLines(FileWalk& w) const;
    // Records written newest first (as some loggers write their day files) are walked from
    // the file's end, so that every derivation sees them in time order.
    void DetectNewestFirst(FileWalk& w) const;
    // Places the table's cursor for the first time of a file; false when the file is passed over.
    bool PlaceFirstLine(TDateTime aTime);
    void StartDay(FileWalk& w, int& aLine, TDateTime& aTime);
    // Whether each record is a day whose energy the log gives as it is.
    bool DailyValues() const;
    // Whether a file whose first record is at `aTime` goes on with the day of the last record read.
    bool ContinuesDay(TDateTime aTime) const;
    // Opens the day of `aTime`: its sums start again. Returns the start of the day's first
    // interval: the previous record when the device recorded over midnight, `aTime` otherwise.
    TDateTime OpenDay(FileWalk& w, TDateTime aTime);
    // Keeps the time and counters of the record just read for the next day's opening.
    void RememberRecord(const FileWalk& w, TDateTime aTime);
    void AwaitDayStart(FileWalk& w, int aLine);
    void AwaitCounterDayStart(FileWalk& w, int aLine);
    // Takes the counter `aObs` of line `aLine` as the start of its day; false while the line
    // gives no counter (empty or 0).
    bool TakeDayStartCounter(FileWalk& w, int aLine, TFieldObs aObs, TDayEnergy& aDay,
                             bool aCheckReset) const;
    bool ResetsLater(FileWalk& w, int aLine, TFieldObs aObs, double aValue) const;
    void WriteLine(FileWalk& w, TDateTime aTime, TDateTime aPrevTime);
    void WriteCounterLine(FileWalk& w, TDateTime aTime);
    // Lists the quantities DeriveElectrical and ReadOtherValues read from a log column.
    void ListColumnReads();
    void DeriveElectrical(FileWalk& w, RowValues& r) const;
    // A voltage, current and power of one tracker or phase.
    using ElectricalTriple = std::array<TFieldObs, 3>;
    // The triples of the installation's trackers and phases of which the model computes a member.
    std::vector<ElectricalTriple> ComputedTriples() const;
    // Sets a computed member of `triple` that is still null from the two others.
    void CompleteTriple(const ElectricalTriple& triple, RowValues& r) const;
    void DeriveEnergy(FileWalk& w, RowValues& r, TDateTime aTime, TDateTime aPrevTime) const;
    void ReadOtherValues(FileWalk& w, RowValues& r) const;
    void DeriveDailySums(FileWalk& w, RowValues& r, TDateTime aTime, TDateTime aPrevTime) const;
    // Sets `r` to the row to write for `aTime`: the current row when its date is `aTime`, a new
    // row otherwise; false in merge mode when the table has no row of that date at the cursor.
    bool ChooseRow(TDateTime aTime, RowValues& r);
    void Store(const RowValues& r);
    void MoveNext();
    std::optional<double> CellValue(const FileWalk& w, TFieldObs aObs) const;
    // The same into `aValue`; false when the cell holds no number (plain values for the passes
    // over each row: optionals returned are passed through memory).
    bool ReadCellValue(const FileWalk& w, TFieldObs aObs, double& aValue) const;
    // The unit factor of the quantity's family (current, power, energy) for the file; 1 for none.
    double Factor(const FileWalk& w, TFieldObs aObs) const;
    bool Mapped(TFieldObs aObs) const;
    bool ReadDirectly(TFieldObs aObs) const;

    const TImportSettings& m_settings;
    TMyClientDataSet& m_table;
    UserMessages& m_messages;
    TMapping m_mapping;
    TLogColumns m_logColumns; // the mapping's columns, the date column stopping the data
    // What the mapping gives for each quantity: "-", "+", or a column (an empty value included).
    enum class MappedKind : std::uint8_t { Absent, Computed, Column };
    std::array<MappedKind, FieldObsCount> m_kind{};
    // The voltages, currents and powers, and the other quantities read as the log gives them,
    // that the mapping reads from a column, in catalogue order.
    std::vector<TFieldObs> m_electricalReads;
    // A quantity read as the log gives it: beyond `limit` in size it reads 0; `scaled`: the unit
    // factor applies; `whole`: it is rounded to an integer.
    struct OtherRead {
        TFieldObs quantity;
        double limit = std::numeric_limits<double>::infinity();
        bool scaled = false;
        bool whole = false;
    };
    std::vector<OtherRead> m_otherReads;
    TImportFlags m_flags;
    double m_coeffTemp = 0.0;                  // [%/°C]
    std::array<int, FieldObsCount> m_column{}; // table column of each quantity, -1 without one
    int m_dateColumn = -1;
    bool m_pastEnd = true; // the walk has gone past the table's last row
    // The last record read [days] and its counters (AC energy, then the meter's counters;
    // NaN without one) [kWh].
    std::optional<TDateTime> m_lastTime;
    std::array<double, 9> m_lastCounter{};
    std::optional<DayState> m_lastDay; // the day of the last record read, at its end
    std::int64_t m_rowsWritten = 0;
    // The quantities with a table column, in catalogue order.
    struct TableQuantity {
        TFieldObs quantity;
        int column;
    };
    std::vector<TableQuantity> m_tableQuantities;
    std::vector<double> m_rowNumbers; // the row being written, one value per table column
    CompiledLayout m_dateDecoder;
    CompiledLayout m_hourDecoder;
    std::unique_ptr<TLogPrefetch> m_prefetch;
};
