#pragma once

// A look at a log before anything is imported: its first data lines split into the columns
// that the import model maps, each cell marked when the import could not read it, with the
// time the date and time layouts decode.

#include "import/import_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct TPreviewCell {
    QString text; // as the log holds it, or the decoded time
    bool ok = true;
};

struct TImportPreview {
    // "Date/heure lue", then one caption per mapped column: the quantity's title and its
    // column letters, "AC Puissance (W) [D]".
    QStringList titles;
    // The quantity of each caption after the first.
    std::vector<TFieldObs> quantities;
    // One row per data line read, one cell per caption.
    QList<QList<TPreviewCell>> rows;
    // Why the log could not be read at all; empty otherwise.
    QString error;
    // The line (from 1) of the first row; the others follow it.
    int firstLine = 0;
};

// Reads at most `aMaxRows` data lines of `aFile` as the import would with `aSettings` and
// `aMapping` (lines skipped at the start, last line, separators, quote, date and time layouts,
// time shift). The decoded time reads "dd/MM/yyyy hh:mm:ss"; a cell is not ok when the import
// would fail on it: a date or time that does not decode, a number that is no number (an empty
// cell is ok: it gives an empty value). A model whose records start at the first line whose date
// decodes passes over the lines before it. Writes nothing.
TImportPreview PreviewLogFile(const TImportSettings& aSettings, const TMapping& aMapping,
                              const QString& aFile, int aMaxRows);

// The first log that an import of the model's folder would consider (in the model's file
// order); empty when the folder is missing or holds none.
QString FirstLogFile(const TImportSettings& aSettings);
