#pragma once

// The import models that the program ships for common log layouts. A new import model can
// start from one of them: its settings describe the layout (file format, header lines, date
// layout, units, energy rule and mapping lines); the log folder, the last imported file and
// the data file stay empty for the user to fill.

#include "import/import_model.h"

#include <QString>

#include <vector>

struct TReadyMadeModel {
    QString Name;        // French name shown in the list
    QString Description; // one or two French sentences: which files, which columns
    // The settings of the layout; DirData, LastFile and DataFileName are empty.
    TImportSettings (*Settings)();
    // Fits the settings to the logs of their folder (DirData): the columns of a log whose
    // devices vary from one installation to another. Returns, in French, why the logs do not
    // fit; null for a layout that does not vary.
    QStringList (*FitToLogs)(TImportSettings& aSettings) = nullptr;
};

// The settings shared by the text logs: separator ";", no quote, one device, a lifetime energy
// counter in kWh starting each day at zero, the date and time in column A ("Heure" unmapped),
// `aHeaderLines` lines before the records, records `aTimeStep` seconds apart.
TImportSettings TextLogSettings(TOnduleurType aType, int aHeaderLines, const QString& aDateFormat,
                                int aTimeStep);

// Every ready-made model, in the order of the list.
const std::vector<TReadyMadeModel>& ReadyMadeModels();
// The ready-made model named `aName` (letter case ignored); null when none is.
const TReadyMadeModel* FindReadyMadeModel(const QString& aName);
// Gives `aModel` the settings of `aReadyMade`, keeping its log folder, last imported file and
// data file, fits them to the logs of the folder and applies the window's rules. Returns, in
// French, why the logs of the folder do not fit the model (CheckModelOnLogs as well): empty
// when they do, so that nothing is imported with a model that would misread them.
QStringList ApplyReadyMadeModel(const TReadyMadeModel& aReadyMade, TImportModel& aModel);
