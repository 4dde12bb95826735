#pragma once

// The first lines of the first logs of a folder, as layout detection reads them: which files
// make the logs (their format), how their bytes decode, which separators cut their lines.

#include "import/layout_detection.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// One line of a log split into cells as the import reads it.
struct TSampleLine {
    QStringList cells;
    std::uint64_t dateValues = 0; // bit c: cell c is a workbook date (a value, not a text)
};

struct TSampleFile {
    QString path;
    QStringList rawLines;           // the text lines (none for a workbook)
    std::vector<TSampleLine> lines; // the lines split by the chosen separators
};

struct TLogSample {
    int format = ifCsv;    // a TImportFormat
    bool workbook = false; // ".xls" or ".xlsx"
    bool javaScript = false;
    QString separator = QStringLiteral(";");
    QString separator2;
    QString quote;
    std::vector<TSampleFile> files;
};

// The log files of `aFolder` in name order: the largest group of one format, the files that
// can be no log (models, data files, hidden files, a data logger's settings script) left out.
// `aTried` receives what was looked at.
QStringList SampleLogFiles(const QString& aFolder, int& aFormat, QStringList& aTried);

// Reads the first lines of the first logs of `aFiles` (`aFormat` as SampleLogFiles chose),
// decides the encoding and separators and splits the lines. Decisions go to `aDecisions`;
// false, with what was tried in `aTried`, when no file gives lines of several cells.
bool ReadLogSample(const QStringList& aFiles, int aFormat, TLogSample& aSample,
                   std::vector<TLayoutDecision>& aDecisions, QStringList& aTried);

// The name of the column of number `aColumn` (from 0): "A", ..., "Z", "AA", ...
QString LogColumnLetters(int aColumn);
