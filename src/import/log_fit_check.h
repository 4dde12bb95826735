#pragma once

// Whether the logs of a folder fit an import model, told before anything is imported.

#include "import/import_model.h"

#include <QStringList>

// Checks a model on the first log of its folder, read as the preview reads it (its first
// CheckedLines data lines). Returns, in French, each reason why an import would misread it: the
// log cannot be read or gives no data line, a date does not decode, a text stands where a
// number is expected, a record holds devices whose columns the mapping does not read (a log of
// several devices per line), or a day's energy is far from what its AC powers give. Empty when
// the log fits.
QStringList CheckModelOnLogs(const TImportSettings& aSettings, const TMapping& aMapping);
inline constexpr int CheckedLines = 600;
