#pragma once

// Running the import of a model without its window, as the list of recent imports does: the
// model's logs are imported into its data file, then, for an installation of several inverters
// whose first model is named "..._1.imp", the models "..._2.imp" to "..._n.imp" in turn.

#include "import/data_import.h"

#include <QString>

#include <functional>

class ProgressReporter;
class TImportModel;
struct TImportSettings;
class UserMessages;

// Whether the model names its log folder and its data file; false after telling which is missing
// ("Erreur : Nom du dossier contenant les fichiers à importer manquant", "Erreur : Nom du
// fichier pour les données importées manquant").
bool CheckImportModel(const TImportSettings& aSettings, UserMessages& aMessages);

// The French sentence that tells that `aCount` daily logs dated before the data file's last day
// were passed over unread by an import in append mode.
QString SkippedLogsText(int aCount);

// Imports the model loaded in `aModel` (saved as `aModelFile`), then the models of the other
// inverters as RunImport does; `aModel` holds the first model again afterwards. Daily logs that
// the imports passed over are told in one message (SkippedLogsText).
TImportSummary RunLoadedImport(const QString& aModelFile, TImportModel& aModel, UserMessages& aMessages,
                               ProgressReporter* aProgress, bool aAppend, bool& aOk);

// Loads `aModelFile` into `aModel` and imports it (and the models of the other inverters),
// extending existing data files when `aAppend` is set. Returns the summary of all imports;
// false in `aOk` after a message when the model lacks its log folder or data file. Errors of
// the engine (see TdtmDataImport::ImportData) and of loading a model are raised.
TImportSummary RunImport(const QString& aModelFile, TImportModel& aModel, UserMessages& aMessages,
                         ProgressReporter* aProgress, bool aAppend, bool& aOk);

// Runs `aWork`; an error of an import that it raises (ImportError, ConversionError,
// TFileFinderError, TableError) is told to `aMessages` in French. False after such an error.
bool RunTellingImportErrors(const std::function<void()>& aWork, UserMessages& aMessages);
