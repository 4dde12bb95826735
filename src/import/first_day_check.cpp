/*
 * Runs a trial import of the first log file in a temporary folder and reports the first day of the
 * data it produces, with that day's summed "AC Energie". It also returns a preview of the file and
 * the collected messages. The preview uses the mapping of a model built on a scratch editor. The
 * file alone is copied into a temporary "logs" folder, and a copy of the settings pointing there
 * drives the import engine, keeping the real data folder and data file names out of the run.
 * Messages and questions from the models and the engine are collected, and questions are answered
 * no.
 */
#include "import/first_day_check.h"

#include "core/data_table.h"
#include "core/date_time.h"
#include "core/user_feedback.h"
#include "import/data_import.h"
#include "import/import_run.h"
#include "physics/installation_editor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Keeps what the trial import says; its questions are answered no.
class CollectedMessages : public UserMessages {
public:
    void showMessage(const QString& text) override { messages.append(text); }
    bool askYesNo(const QString& question) override
    {
        messages.append(question);
        return false;
    }
    QStringList messages;
};

// The first day of a data file and the sum of its "AC Energie" [kWh].
void ReadFirstDay(const QString& aDataFile, TFirstDayCheck& aCheck)
{
    TMyClientDataSet table;
    table.LoadFromFile(true, aDataFile);
    const int date = table.fieldIndex(QStringLiteral("Date"));
    const int energy = table.fieldIndex(QStringLiteral("AC Energie"));
    // Without a Date column nothing is reported; without an energy column the day is still
    // reported.
    if (date < 0)
        return;
    // The first row in natural order fixes the day, and rows of other days are skipped. Example:
    // 2.0 and 3.5 kWh on that day give 5.5. The energy stays empty when no cell of that day holds
    // a value.
    for (std::uint32_t row : table.naturalRows()) {
        const QString day =
            toQDateTime(table.column(date).doubleAt(row)).toString(QStringLiteral("yyyy-MM-dd"));
        if (aCheck.day.isEmpty())
            aCheck.day = day;
        if (day != aCheck.day)
            continue;
        if (energy >= 0 && !table.column(energy).isNull(row))
            aCheck.energy = aCheck.energy.value_or(0.0) + table.column(energy).doubleAt(row);
    }
}

} // namespace

TFirstDayCheck CheckFirstDay(const TImportSettings& aSettings, int aMaxRows)
{
    TFirstDayCheck check;
    check.file = FirstLogFile(aSettings);
    if (check.file.isEmpty()) {
        check.messages
            << QStringLiteral("Aucun fichier à importer dans le dossier %1").arg(aSettings.DirData);
        return check;
    }
    CollectedMessages messages;
    // This editor, with an empty path, only serves to derive the mapping for the preview.
    TInstallationEditor scratchEditor(QString(), messages);
    TImportModel mappingModel(scratchEditor, messages);
    mappingModel.SetSettings(aSettings);
    check.preview = PreviewLogFile(aSettings, mappingModel.GetMapping(), check.file, aMaxRows);

    // The folder and everything the trial writes are removed when scratch goes out of scope, so
    // ReadFirstDay must run before the return.
    QTemporaryDir scratch;
    const QString logs = scratch.filePath(QStringLiteral("logs"));
    if (!scratch.isValid() || !QDir().mkpath(logs) ||
        !QFile::copy(check.file, QDir(logs).filePath(QFileInfo(check.file).fileName()))) {
        check.messages << QStringLiteral(
            "Impossible de préparer l'essai d'importation dans un dossier temporaire");
        return check;
    }
    TInstallationEditor editor(scratch.path(), messages);
    TImportModel model(editor, messages);
    TImportSettings settings = aSettings;
    settings.DirData = logs;
    settings.LastFile.clear();
    settings.DataFileName = scratch.filePath(QStringLiteral("essai.cds"));
    model.SetSettings(settings);
    model.SetFileName(scratch.filePath(QStringLiteral("essai.imp")));
    RunTellingImportErrors(
        [&] {
            TdtmDataImport engine(model, messages);
            // The day is read only when the engine reports that it saved the data file.
            if (engine.ImportData(logs, settings.DataFileName, false).dataSaved)
                ReadFirstDay(settings.DataFileName, check);
        },
        messages);
    check.messages << messages.messages;
    return check;
}
