/*
 * Builds a preview of a log's first data lines as an import would read them, and finds the first
 * log of a model's folder. PreviewLogFile first lays out the captions from the mapping, so the
 * list of quantities is fixed before any line is read and every row gets one cell per caption. It
 * then opens the log with a message sink that keeps a refusal as text instead of showing it. Lines
 * are read from the configured start, which can be moved forward to the first line whose date
 * decodes, and each cell is marked by whether the import could read it. FirstLogFile turns a
 * failed folder search into an empty name.
 */
#include "import/import_preview.h"

#include "core/date_time.h"
#include "core/user_feedback.h"
#include "import/data_import.h"
#include "import/decode_str_date_time.h"
#include "import/file_finder.h"
#include "import/file_loader.h"
#include "import/log_row_reader.h"

namespace {

// Keeps the reason why a log cannot be opened instead of showing it.
class KeptMessages : public UserMessages {
public:
    // Only the last text is kept; PreviewLogFile turns it into the preview's error when the log
    // cannot be opened.
    void showMessage(const QString& text) override { kept = text; }
    // Every question is answered no here, without being shown.
    bool askYesNo(const QString&) override { return false; }
    QString kept;
};

bool isColumn(const QString& value)
{
    // A mapping value counts as a column when ColumnNumbers finds at least one column number in
    // it.
    return !ColumnNumbers(value).empty();
}

// The first line from `aFrom` whose date decodes; `aFrom` when none of the next lines does.
int firstDecodedLine(const TFileLoader& aLoader, const TLogColumns& aColumns, TDecodeStrDateTime& aDate,
                     TDecodeStrDateTime& aHour, int aFrom)
{
    // Sized to FieldObsCount so that indexing by fobsDate and fobsHeure stays in range.
    TLogLine data(FieldObsCount);
    // Tries at most MaxHeaderLines lines. A line that fails to load, or whose date does not
    // decode, is passed over; the shift is 0.0 because only whether decoding succeeds matters
    // here.
    for (int line = aFrom; line < aFrom + MaxHeaderLines; ++line) {
        if (aLoader.LoadFileData(line, aColumns, data) == TFileLoader::lrOk &&
            DecodeLogTime(aDate, aHour, data[fobsDate], data[fobsHeure], 0.0))
            return line;
    }
    // With no decoded line in the window, the start from the settings is kept.
    return aFrom;
}

} // namespace

TImportPreview PreviewLogFile(const TImportSettings& aSettings, const TMapping& aMapping,
                              const QString& aFile, int aMaxRows)
{
    TImportPreview preview;
    std::vector<TFieldObs>& columns = preview.quantities;
    // This caption goes with the decoded-time cell that starts every row.
    preview.titles.append(QStringLiteral("Date/heure lue"));
    for (const TFieldDescription& field : FieldDescriptions) {
        // Quantities keep the order of FieldDescriptions; the ID field and quantities without a
        // column are left out.
        if (field.ID == fobsID || !isColumn(aMapping[field.ID]))
            continue;
        columns.push_back(field.ID);
        preview.titles.append(QStringLiteral("%1 [%2]").arg(catalogueText(field.Nom), aMapping[field.ID]));
    }
    KeptMessages messages;
    const std::unique_ptr<TFileLoader> loader = OpenLogFile(aSettings, aFile, &messages);
    if (!loader) {
        // A generic message is used when the opener gave no reason.
        preview.error = messages.kept.isEmpty()
                            ? QStringLiteral("Impossible de lire le fichier %1").arg(aFile)
                            : messages.kept;
        return preview;
    }
    const QString& dateValue = aMapping[fobsDate];
    const QString& hourValue = aMapping[fobsHeure];
    // The first character of the date's mapping is used, else that of the time's, else a null
    // QChar.
    const QChar stopColumn = isColumn(dateValue)   ? dateValue[0]
                             : isColumn(hourValue) ? hourValue[0]
                                                   : QChar();
    TDecodeStrDateTime dateDecoder(aSettings.DateFormat);
    TDecodeStrDateTime hourDecoder(aSettings.HourFormat);
    // ShiftHourVal is in seconds and becomes a fraction of a day before it is added to the decoded
    // time, e.g. 3600 / 86400 = 1/24.
    const double shift = aSettings.ShiftHour ? aSettings.ShiftHourVal / SecondsPerDay : 0.0;
    const TLogColumns logColumns = TLogColumns::of(aMapping, stopColumn);
    TLogLine data(FieldObsCount);
    int first = aSettings.FirstLine + 1;
    if (aSettings.FindFirstLine)
        first = firstDecodedLine(*loader, logColumns, dateDecoder, hourDecoder, first);
    preview.firstLine = first;
    // Reading stops after aMaxRows lines, past a non-zero LastLine, or at the first line that does
    // not load.
    for (int line = first; line < first + aMaxRows; ++line) {
        if (aSettings.LastLine != 0 && line > aSettings.LastLine)
            break;
        if (loader->LoadFileData(line, logColumns, data) != TFileLoader::lrOk)
            break;
        QList<TPreviewCell> row;
        const std::optional<TDateTime> time =
            DecodeLogTime(dateDecoder, hourDecoder, data[fobsDate], data[fobsHeure], 0.0);
        row.append(
            time ? TPreviewCell{toQDateTime(*time + shift).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                                true}
                 : TPreviewCell{QStringLiteral("illisible"), false});
        // Date and time cells take the decode's outcome; a blank cell is ok; any other cell must
        // read as a number.
        for (const TFieldObs obs : columns) {
            const QString text = data[obs].toString();
            bool ok = true;
            if (obs == fobsDate || obs == fobsHeure)
                ok = time.has_value();
            else if (!text.trimmed().isEmpty())
                ok = LogCellNumber(data[obs]).has_value();
            row.append({text, ok});
        }
        preview.rows.append(row);
    }
    return preview;
}

QString FirstLogFile(const TImportSettings& aSettings)
{
    // No folder name means no search at all.
    if (aSettings.DirData.isEmpty())
        return {};
    try {
        const QStringList files = FindLogFiles(aSettings, aSettings.DirData);
        return files.isEmpty() ? QString() : files.first();
    }
    catch (const TFileFinderError&) {
        return {};
    }
}
