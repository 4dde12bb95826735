#pragma once

// The import engine: turns a folder of inverter logs into one installation data file. It
// chooses and orders the logs newer than the last import, creates the table with the columns
// that the mapping calls for (or extends the existing one), has each log read by the row
// reader, saves the table and records the last imported log in the import model, whose save
// also rewrites the data file's configuration. All settings come from the import model; the
// user is asked and told through the core's interfaces, so an import runs without a window.

#include "core/data_table.h"
#include "core/field_catalogue.h"
#include "import/file_finder.h"

#include <QString>

#include <cstdint>

class ProgressReporter;
class TImportModel;
class UserMessages;

struct TImportSettings;

// The logs of `aDirectory` that the settings' format selects, in the settings' file order
// (full names). Raises TFileFinderError for a folder that does not exist.
QStringList FindLogFiles(const TImportSettings& aSettings, const QString& aDirectory);

// What an import did.
struct TImportSummary {
    int filesRead = 0;            // logs handed to the row reader
    int filesSkipped = 0;         // daily logs dated before the table's last day, passed over unread
    std::int64_t rowsWritten = 0; // rows appended or changed
    bool filesFound = false;      // the folder held logs of the model's format
    bool stopped = false;         // the user ended the walk before its end
    bool fileErrors = false;      // a log had lines that could not be read
    QStringList failedFiles;      // full names of the logs that could not be read
    bool dataSaved = false;       // the data file was written
    bool modelSaved = false;      // the model (and the configuration) were written
};

class TdtmDataImport {
public:
    // `progress` may be null. All three outlive the engine.
    TdtmDataImport(TImportModel& model, UserMessages& messages, ProgressReporter* progress = nullptr);

    // Imports the logs of `aDirectory` into the data file `aDBFile`; with `aAppend` false an
    // existing table is replaced by the whole folder read again. The former data file is copied
    // to ".old" just before the new one is written. The last imported file moves only past logs
    // read without error, so a log that failed is read again by the next import. When logs were
    // read and none without error, nothing is written: the data file, its ".old" copy and the
    // model stay as they were. Raises
    // ImportError ("Colonne pour le champ date indéfinie", a copy that cannot be made),
    // TFileFinderError for a folder that does not exist, ConversionError for a daily log whose
    // name holds no valid date, TableError when the data file cannot be read or written; the
    // data file is then left as it was.
    TImportSummary ImportData(const QString& aDirectory, const QString& aDBFile, bool aAppend);

    // Flags of the current import (see TImportFlags).
    bool DCPuissance() const { return FDCPuissance; }
    bool Rendement() const { return FRendement; }
    bool Irradiance() const { return FIrradiance; }

private:
    void SetFlags();
    void CreateColumns();
    bool ColumnWanted(const TFieldDescription& aField) const;
    bool IsMapped(TFieldObs aObs) const { return FMapping[aObs] != u"-"; }
    void CloseTable();
    // Makes room in the table for the rows of the logs still to read, each expected to bring
    // as many as the first one read, so that the columns grow once. Returns the rows expected
    // in all.
    std::size_t ReserveRows(std::int64_t aFirstFileRows, qsizetype aFilesLeft);
    // Shows the progress of the data file's save on the progress reporter, if any.
    void ReportSaveProgress();
    // Position in `aFiles` of the first log to read.
    qsizetype FirstFileToRead(const QStringList& aFiles, bool aAppend) const;

    TImportModel& m_model;
    UserMessages& m_messages;
    ProgressReporter* m_progress;
    TMyClientDataSet cdsOnduleur;
    bool FDCPuissance = false;
    bool FRendement = false;
    bool FIrradiance = false;
    TMapping FMapping;
};
