/*
 * Runs one import of inverter logs into the table cdsOnduleur and the data file. ImportData takes
 * the data file lock, checks the mapping, lists the logs, picks the first one to read from the
 * model's last file, and sets the three flags from the mapped fields. It then either loads the
 * existing table or creates the columns that ColumnWanted accepts. Each log goes through a
 * TLogRowReader. After the first log the table starts streaming its save to the data file, with
 * room reserved from that log's row count. At the end the former file is copied to ".old", the
 * table is saved, the last imported log is stored, and the model is saved. On every way out,
 * including exceptions, the table is closed and FMapping is reset.
 */
#include "import/data_import.h"

#include "core/data_file_lock.h"
#include "core/routines.h"
#include "core/user_feedback.h"
#include "import/import_model.h"
#include "import/log_row_reader.h"
#include "physics/installation_editor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Only ASCII A–Z counts, so an unmapped entry "-" or an empty one fails.
bool beginsWithCapital(const QString& value)
{
    return !value.isEmpty() && value[0] >= u'A' && value[0] <= u'Z';
}

// The date [days] written in a daily log's name as "yyyy?mm?dd" after `aPrefix` characters.
TDateTime dateInName(const QString& aFile, int aPrefix)
{
    const QString name = ExtractFileName(aFile);
    // With aPrefix 5, the year is characters 5–8 of the name, the month 10–11 and the day 13–14.
    // The characters between them are not checked.
    const int year = StrToIntStrict(name.mid(aPrefix, 4));
    const int month = StrToIntStrict(name.mid(aPrefix + 5, 2));
    const int day = StrToIntStrict(name.mid(aPrefix + 8, 2));
    const std::optional<TDateTime> date = TryEncodeDate(year, month, day);
    // An impossible day, such as month 13, gives no value and stops the whole import.
    if (!date)
        throw ConversionError(QStringLiteral("« %1 » n'est pas une date correcte").arg(name));
    return *date;
}

// Copies `source` over `target` through a temporary file, so that `target` is either the former
// copy or the complete new one.
void copyOver(const QString& source, const QString& target)
{
    const QString temporary = target + QStringLiteral(".tmp");
    // A .tmp file left by an earlier attempt is removed first, because QFile::copy does not
    // overwrite an existing file.
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary)) {
        QFile::remove(temporary);
        throw ImportError(QStringLiteral("Impossible de copier le fichier %1 en %2").arg(source, target));
    }
    // QFile::rename does not replace an existing file, so the old target is removed first.
    QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        throw ImportError(QStringLiteral("Impossible de copier le fichier %1 en %2").arg(source, target));
    }
}

} // namespace

QStringList FindLogFiles(const TImportSettings& aSettings, const QString& aDirectory)
{
    TFileFinder finder;
    finder.SetSubFolders(false);
    finder.SetFileName(fnFullName);
    finder.SetRoot(aDirectory);
    // An empty FileMask falls back to the format's own mask. sfDate sorts by file time; any other
    // setting sorts by name. Sub-folders are not searched.
    finder.SetFileFilter(aSettings.FileMask.isEmpty() ? ImportFormatMask(aSettings.Format)
                                                      : aSettings.FileMask);
    finder.SetSorted(aSettings.SortFile == sfDate ? ssTime : ssName);
    finder.Search();
    return finder.FileFound();
}

TdtmDataImport::TdtmDataImport(TImportModel& model, UserMessages& messages, ProgressReporter* progress)
    : m_model(model), m_messages(messages), m_progress(progress), cdsOnduleur(&messages)
{
}

qsizetype TdtmDataImport::FirstFileToRead(const QStringList& aFiles, bool aAppend) const
{
    const QString& lastFile = m_model.Settings().LastFile;
    // A full import, or a model with no last file, reads every log.
    if (!aAppend || lastFile.isEmpty())
        return 0;
    const qsizetype at = aFiles.indexOf(lastFile);
    // The last file's own index is returned, so that log is read again.
    if (at >= 0)
        return at;
    // The last imported file was moved away (an archived log): the logs that come after it.
    const auto after = std::find_if(aFiles.begin(), aFiles.end(),
                                    [&](const QString& file) { return FileNameBefore(lastFile, file); });
    // The first log that FileNameBefore places after the last file. When none does, this is
    // files.size() and nothing is read.
    return after - aFiles.begin();
}

void TdtmDataImport::SetFlags()
{
    const int nbMPP = m_model.Settings().NbMPP;
    const int nbPhase = m_model.Settings().NbPhase;
    // Only 2 or 3 count as several; any other MPP or phase count leaves only the single-value
    // cases. For example, NbMPP 2 and NbPhase 1 need fobsDC_PTOT_MPP for FDCPuissance, and also
    // fobsAC_P for FRendement.
    const bool severalMPP = nbMPP == 2 || nbMPP == 3;
    const bool severalPhases = nbPhase == 2 || nbPhase == 3;
    FDCPuissance = (nbMPP == 1 && IsMapped(fobsDC_P_MPP)) || (severalMPP && IsMapped(fobsDC_PTOT_MPP));
    FRendement =
        FDCPuissance && ((nbPhase == 1 && IsMapped(fobsAC_P)) || (severalPhases && IsMapped(fobsAC_PTOT)));
    FIrradiance = IsMapped(fobsIrradiance);
}

bool TdtmDataImport::ColumnWanted(const TFieldDescription& aField) const
{
    const int nbPhase = m_model.Settings().NbPhase;
    // Computed fields follow the flags, and the AC power fields follow the phase count.
    // fobsAC_PTOT is created for any phase count but 1, even when it is unmapped. All other fields
    // follow their Creer rule.
    switch (aField.ID) {
    case fobsRendement:
        return FRendement;
    case fobsIrradiation:
        return FIrradiance;
    case fobsDC_ECumul:
        return FDCPuissance;
    case fobsDC_ECumul25:
        return FDCPuissance && FIrradiance;
    case fobsAC_P:
        return nbPhase == 1 && IsMapped(aField.ID);
    case fobsAC1_P:
    case fobsAC2_P:
        return nbPhase != 1 && IsMapped(aField.ID);
    case fobsAC3_P:
        return nbPhase == 3 && IsMapped(aField.ID);
    case fobsAC_PTOT:
        return nbPhase != 1;
    default:
        break;
    }
    switch (aField.Creer) {
    case frNever:
        return false;
    case frOption:
        return aField.Visible && IsMapped(aField.ID);
    case frAlways:
        break;
    }
    return true;
}

void TdtmDataImport::CreateColumns()
{
    cdsOnduleur.fieldDefs().clear();
    for (const TFieldDescription& field : FieldDescriptions) {
        if (!ColumnWanted(field))
            continue;
        const std::optional<FieldKind> kind = fieldKindOfName(catalogueText(field.FieldType));
        // A field whose type name fieldKindOfName does not recognise is left out without notice.
        if (kind)
            cdsOnduleur.addFieldDef(catalogueText(field.FieldName), *kind);
    }
    cdsOnduleur.createDataSet();
}

void TdtmDataImport::ReportSaveProgress()
{
    if (!m_progress)
        return;
    // Told as a text, once per whole percent: the reporter's counts are files, and a save cannot
    // be stopped half-way.
    cdsOnduleur.setSaveProgress([this, shownPercent = -1](std::size_t written, std::size_t total) mutable {
        // An empty total counts as done. For example, 3 of 7 rows gives 300 / 7 = 42, and the text
        // changes again only at 43.
        const int percent = total == 0 ? 100 : static_cast<int>(written * 100 / total);
        if (percent == shownPercent)
            return;
        shownPercent = percent;
        m_progress->setText(QStringLiteral("Enregistrement du fichier de données : %1 %").arg(percent));
    });
}

std::size_t TdtmDataImport::ReserveRows(std::int64_t aFirstFileRows, qsizetype aFilesLeft)
{
    // Beyond this the estimate is no longer trusted: the columns grow as rows come.
    constexpr std::int64_t MaxReservedRows = 16'000'000;
    // For example, 5 000 rows in the first log with 400 logs left reserves 2 000 000 more rows. 50
    // 000 × 400 would be capped at 16 000 000. The reservation is added to naturalRows().size().
    const std::int64_t expected = std::min<std::int64_t>(MaxReservedRows, aFirstFileRows * aFilesLeft);
    const std::size_t rows = cdsOnduleur.naturalRows().size() + static_cast<std::size_t>(expected);
    cdsOnduleur.reserveRows(rows);
    return rows;
}

void TdtmDataImport::CloseTable()
{
    // Called before the table is loaded or created, and on each way out of ImportData, so each run
    // starts from a table without fields or the Date index.
    cdsOnduleur.endStreamedSave();
    cdsOnduleur.ClearIndexDataSet();
    cdsOnduleur.fieldDefs().clear();
}

TImportSummary TdtmDataImport::ImportData(const QString& aDirectory, const QString& aDBFile, bool aAppend)
{
    // Held from the listing of the logs to the save of the model: writers take turns, and an
    // import goes on from the last file that the previous one saved in the model.
    const DataFileLock lock(aDBFile, m_progress);
    if (aAppend)
        m_model.RefreshLastFile();
    TImportSummary summary;
    FMapping = m_model.GetMapping();
    // The Date index needs a date or time field mapped to a column name that starts with a capital
    // letter.
    if (!beginsWithCapital(FMapping[fobsDate]) && !beginsWithCapital(FMapping[fobsHeure])) {
        FMapping = TMapping();
        throw ImportError(QStringLiteral("Colonne pour le champ date indéfinie"));
    }
    QStringList files;
    try {
        // A listing error, such as a missing folder, is rethrown only after FMapping is reset.
        files = FindLogFiles(m_model.Settings(), aDirectory);
    }
    catch (...) {
        FMapping = TMapping();
        throw;
    }
    if (files.isEmpty()) {
        FMapping = TMapping();
        m_messages.showMessage(QStringLiteral("Aucun fichier à importer trouvé !"));
        return summary;
    }
    summary.filesFound = true;
    SetFlags();
    CloseTable();
    try {
        const bool exists = QFileInfo::exists(aDBFile);
        // lastDay stays 0 for a new or empty table, so no daily log is passed over. When
        // extending, it is the day of the table's last row.
        TDateTime lastDay = 0.0;
        const bool extend = aAppend && exists;
        if (extend) {
            cdsOnduleur.LoadFromFile(true, aDBFile);
            if (!cdsOnduleur.isEmpty()) {
                cdsOnduleur.last();
                lastDay = std::floor(cdsOnduleur.fieldByName(QStringLiteral("Date")).asDateTime());
            }
        }
        else {
            CreateColumns();
        }
        cdsOnduleur.AddIndexOnField(QStringLiteral("Date"), true);

        const TImportSettings& s = m_model.Settings();
        TLogRowReader reader(s, cdsOnduleur, m_messages);
        reader.Start(FMapping, {FDCPuissance, FRendement, FIrradiance},
                     FIrradiance ? m_model.Editor().GetCoeffTemp() : 0.0);
        // For a folder named "logs" this gives " ...\logs\", which is put before each log name in
        // the progress text.
        const QString prefix = QStringLiteral(" ...\\") + QDir(aDirectory).dirName() + u'\\';

        const qsizetype skipped = FirstFileToRead(files, aAppend);
        if (m_progress)
            m_progress->begin(prefix, files.size() - skipped);
        reader.Prefetch(files.mid(skipped));
        // The last imported file: the last log read without error before the first that failed.
        QString lastImported = skipped > 0 ? files[skipped - 1] : (aAppend ? s.LastFile : QString());
        int filesImported = 0;
        const TOnduleurType type = m_model.GetOnduleurType();
        // Daily logs from the last imported one on are read even when they lie before the
        // table's last day: a log that failed is read again once it can be.
        if ((type == otSMA_WB || type == otInvolar) && aAppend && !s.LastFile.isEmpty() &&
            skipped < files.size())
            lastDay = std::min(lastDay, dateInName(files[skipped], type == otInvolar ? 5 : 0));
        for (qsizetype i = skipped; i < files.size(); ++i) {
            const QString& file = files[i];
            if (m_progress)
                m_progress->setText(prefix + ExtractFileName(file));
            bool read = true;
            bool passedOver = false;
            switch (type) {
            case otSMA_WB:
            case otInvolar: {
                const TDateTime date = dateInName(file, type == otInvolar ? 5 : 0);
                // Only strictly earlier days are passed over, so a log of the table's last day is
                // read again.
                passedOver = date < lastDay;
                if (!passedOver) {
                    ++summary.filesRead;
                    read = reader.ImportFile(file, false, date);
                }
                else {
                    ++summary.filesSkipped;
                }
                break;
            }
            case otSMA_BT:
                ++summary.filesRead;
                read = reader.ImportFile(file, true, lastDay);
                break;
            case otLegrand:
                ++summary.filesRead;
                read = reader.ImportCounterFile(file, lastDay);
                break;
            default:
                ++summary.filesRead;
                read = reader.ImportFile(file, false, lastDay);
                break;
            }
            // Done once, after the first log read, and only when more logs follow. With a single
            // log, the table is written only by the final save.
            if (i == skipped && i + 1 < files.size()) {
                // The data file is written behind the reading of the next logs.
                const std::size_t expectedRows = ReserveRows(reader.RowsWritten(), files.size() - i - 1);
                cdsOnduleur.streamSaveTo(aDBFile, expectedRows);
            }
            cdsOnduleur.MergeChangeLog();
            if (read) {
                // A passed-over log counts as read, so it can move lastImported, but it is not
                // counted as imported.
                if (!passedOver)
                    ++filesImported;
                if (summary.failedFiles.isEmpty())
                    lastImported = file;
            }
            else {
                summary.fileErrors = true;
                summary.failedFiles.append(file);
                const QString question =
                    QStringLiteral(
                        "Il y a eu des erreurs dans l'importation du fichier : %1.\nSouhaitez-vous "
                        "continuer l'importation des fichiers suivants ?")
                        .arg(ExtractFileName(file));
                // Answering no stops the walk, but the logs read so far are still saved below.
                if (!m_messages.askYesNo(question)) {
                    summary.stopped = true;
                    break;
                }
            }
            if (const std::optional<std::uint32_t> row = cdsOnduleur.currentRow())
                lastDay = std::floor(
                    cdsOnduleur.column(cdsOnduleur.fieldIndex(QStringLiteral("Date"))).doubleAt(*row));
            // advance returning false means the user cancelled; the walk ends as if stopped by the
            // question.
            if (m_progress && !m_progress->advance(i - skipped + 1)) {
                summary.stopped = true;
                break;
            }
        }
        reader.EndPrefetch();
        if (m_progress)
            m_progress->end();
        summary.rowsWritten = reader.RowsWritten();

        // Holds only when a log failed and none was imported. A folder whose logs were all passed
        // over is still saved.
        if (filesImported == 0 && !summary.failedFiles.isEmpty()) {
            m_messages.showMessage(QStringLiteral(
                "Aucun fichier n'a pu être importé : le fichier de données n'a pas été modifié."));
            CloseTable();
            FMapping = TMapping();
            return summary;
        }
        if (exists)
            copyOver(aDBFile, SiblingFile(aDBFile, QStringLiteral(".old")));
        if (!aAppend)
            QFile::remove(SiblingFile(aDBFile, QStringLiteral(".max")));
        ReportSaveProgress();
        // saveToFile is used only for a new table that is unchanged since it was built; an
        // extended or changed table uses SaveToFile.
        if (!extend && !cdsOnduleur.contentChanged())
            cdsOnduleur.saveToFile(aDBFile);
        else
            cdsOnduleur.SaveToFile(aDBFile);
        // The callback captures this, so it is dropped once the save ends.
        cdsOnduleur.setSaveProgress({});
        summary.dataSaved = true;
        // Set before SaveMapping, which writes it together with the configuration.
        m_model.Settings().LastFile = lastImported;
        summary.modelSaved = m_model.SaveMapping();
    }
    catch (...) {
        // On any exception the table and mapping are reset before the error goes on to the caller.
        CloseTable();
        FMapping = TMapping();
        throw;
    }
    CloseTable();
    FMapping = TMapping();
    return summary;
}
