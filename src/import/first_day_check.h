#pragma once

// A look at what a model would import before anything is written where the user keeps files:
// the first rows of the first log as the import reads them, and the AC energy of the first day,
// from an import of that log alone into a temporary folder.

#include "import/import_preview.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TFirstDayCheck {
    QString file;                 // the first log of the model's folder; empty: none
    TImportPreview preview;       // its first rows
    QString day;                  // the first day imported, "yyyy-MM-dd"; empty when none was
    std::optional<double> energy; // that day's AC energy [kWh]; none when the import gives none
    QStringList messages;         // what the trial import said
};

// Imports the first log of `aSettings`' folder alone into a temporary data file (the user's
// data file and model are not touched) and previews its first `aMaxRows` lines.
TFirstDayCheck CheckFirstDay(const TImportSettings& aSettings, int aMaxRows);
