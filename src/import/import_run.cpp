/*
 * Runs the import of a saved model, including its chain of per-inverter models, and turns import
 * errors into messages. RunImport loads the model and hands over to RunLoadedImport. That function
 * checks the settings and imports the first model with a single TdtmDataImport engine. Then, for
 * each further inverter, it derives the next model file name, loads that model into the same
 * aModel and aligns its folder and last file with the first model's. Each of those models is
 * imported with the same engine and its summary merged. The first model is loaded again at the
 * end, and skipped daily logs are told once for the whole run.
 */
#include "import/import_run.h"

#include "core/routines.h"
#include "core/table_error.h"
#include "core/user_feedback.h"
#include "import/file_finder.h"
#include "import/import_model.h"

namespace {

// Counts are added and flags or-ed together; modelSaved takes the value of the latest import only.
void addSummary(TImportSummary& aTotal, const TImportSummary& aOne)
{
    aTotal.filesRead += aOne.filesRead;
    aTotal.filesSkipped += aOne.filesSkipped;
    aTotal.rowsWritten += aOne.rowsWritten;
    aTotal.filesFound = aTotal.filesFound || aOne.filesFound;
    aTotal.stopped = aTotal.stopped || aOne.stopped;
    aTotal.fileErrors = aTotal.fileErrors || aOne.fileErrors;
    aTotal.failedFiles += aOne.failedFiles;
    aTotal.dataSaved = aTotal.dataSaved || aOne.dataSaved;
    aTotal.modelSaved = aOne.modelSaved;
}

// The model file of inverter `aNumber` beside that of inverter `aNumber` - 1.
QString modelOfInverter(const QString& aPrevious, int aNumber)
{
    QString name = aPrevious;
    // Example: "site_1.imp" with aNumber 2 looks for "_1.imp" and gives "site_2.imp". A name
    // without the previous number's suffix comes back unchanged.
    const QString from = QStringLiteral("_%1.imp").arg(aNumber - 1);
    const qsizetype at = name.indexOf(from);
    return at < 0 ? name : name.replace(at, from.size(), QStringLiteral("_%1.imp").arg(aNumber));
}

// Tells how many daily logs an import in append mode passed over, and why.
void tellSkippedLogs(const TImportSummary& aSummary, UserMessages& aMessages)
{
    // Nothing is told when no log was skipped.
    if (aSummary.filesSkipped > 0)
        aMessages.showMessage(SkippedLogsText(aSummary.filesSkipped));
}

} // namespace

QString SkippedLogsText(int aCount)
{
    // One log takes singular wording; any other count takes plural wording.
    if (aCount == 1)
        return QStringLiteral("1 fichier journalier antérieur au dernier jour du fichier de données n'a pas "
                              "été lu (importation en ajout).");
    return QStringLiteral("%1 fichiers journaliers antérieurs au dernier jour du fichier de données n'ont "
                          "pas été lus (importation en ajout).")
        .arg(aCount);
}

bool CheckImportModel(const TImportSettings& aSettings, UserMessages& aMessages)
{
    // The folder is checked first, so only one missing name is told.
    if (aSettings.DirData.isEmpty()) {
        aMessages.showMessage(
            QStringLiteral("Erreur : Nom du dossier contenant les fichiers à importer manquant"));
        return false;
    }
    if (aSettings.DataFileName.isEmpty()) {
        aMessages.showMessage(QStringLiteral("Erreur : Nom du fichier pour les données importées manquant"));
        return false;
    }
    return true;
}

TImportSummary RunImport(const QString& aModelFile, TImportModel& aModel, UserMessages& aMessages,
                         ProgressReporter* aProgress, bool aAppend, bool& aOk)
{
    aModel.LoadMapping(aModelFile);
    return RunLoadedImport(aModelFile, aModel, aMessages, aProgress, aAppend, aOk);
}

TImportSummary RunLoadedImport(const QString& aModelFile, TImportModel& aModel, UserMessages& aMessages,
                               ProgressReporter* aProgress, bool aAppend, bool& aOk)
{
    const TImportSettings& s = aModel.Settings();
    aOk = CheckImportModel(s, aMessages);
    if (!aOk)
        return {};
    // Copied before the loop because s refers into aModel, whose settings each LoadMapping below
    // replaces.
    const QString multiLastFile = s.LastFile;
    const QString multiInputDir = s.DirData;
    TdtmDataImport engine(aModel, aMessages, aProgress);
    TImportSummary total = engine.ImportData(s.DirData, s.DataFileName, aAppend);
    const int inverters = s.NbOnduleur;
    // A single inverter, or a model not named "..._1.imp", imports only this model.
    if (inverters <= 1 || !aModelFile.contains(QStringLiteral("_1.imp"))) {
        tellSkippedLogs(total, aMessages);
        return total;
    }
    QString modelFile = aModelFile;
    for (int i = 2; i <= inverters; ++i) {
        // The name of model i is derived from that of model i - 1.
        modelFile = modelOfInverter(modelFile, i);
        aModel.LoadMapping(modelFile);
        TImportSettings& other = aModel.Settings();
        // A model with SameDir on is moved to the first model's folder. A model already on that
        // folder shares the first model's last file; any other model keeps its own folder and last
        // file.
        if (other.DirData != multiInputDir && other.SameDir) {
            other.DirData = multiInputDir;
            other.LastFile = multiLastFile;
        }
        else if (other.DirData == multiInputDir) {
            other.LastFile = multiLastFile;
        }
        addSummary(total, engine.ImportData(other.DirData, other.DataFileName, aAppend));
    }
    // Leaves aModel holding the first model, as it did before the loop.
    aModel.LoadMapping(aModelFile);
    tellSkippedLogs(total, aMessages);
    return total;
}

bool RunTellingImportErrors(const std::function<void()>& aWork, UserMessages& aMessages)
{
    // Only the four error types below are told; any other exception leaves this function.
    try {
        aWork();
        return true;
    }
    catch (const ImportError& e) {
        aMessages.showMessage(e.message());
    }
    catch (const ConversionError& e) {
        aMessages.showMessage(e.message());
    }
    catch (const TFileFinderError& e) {
        aMessages.showMessage(e.message());
    }
    catch (const TableError& e) {
        aMessages.showMessage(e.message());
    }
    return false;
}
