#include "cli/cli_arguments.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_user_messages.h"

#include "core/app_folders.h"
#include "import/ready_made_models.h"
#include "physics/installation_editor.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

const char* const Usage = "Utilisation : helionyx-cli import --ready-made [NOM MODELE.imp --folder DOSSIER "
                          "--data FICHIER.cds]\n";

struct ReadyMadeOptions {
    QString name;
    QString modelFile;
    QString folder;
    QString dataFile;
};

// The value following option `aIndex`, or nothing (after a message) when there is none.
std::optional<QString> optionValue(const QStringList& aArguments, qsizetype& aIndex, QTextStream& err)
{
    if (aIndex + 1 >= aArguments.size() || aArguments[aIndex + 1].startsWith(QLatin1String("--"))) {
        err << "L'option " << aArguments[aIndex] << " attend une valeur.\n";
        return std::nullopt;
    }
    return aArguments[++aIndex];
}

std::optional<ReadyMadeOptions> parseOptions(const QStringList& aArguments, QTextStream& err)
{
    ReadyMadeOptions options;
    for (qsizetype i = 0; i < aArguments.size(); ++i) {
        const QString& argument = aArguments[i];
        if (argument == QLatin1String("--folder") || argument == QLatin1String("--data")) {
            const std::optional<QString> value = optionValue(aArguments, i, err);
            if (!value)
                return std::nullopt;
            (argument == QLatin1String("--folder") ? options.folder : options.dataFile) = *value;
        }
        else if (options.name.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            options.name = argument;
        }
        else if (!takePositional(argument, options.modelFile, err)) {
            return std::nullopt;
        }
    }
    const bool listing = options.name.isEmpty() && options.folder.isEmpty() && options.dataFile.isEmpty();
    const bool writing = !options.name.isEmpty() && !options.modelFile.isEmpty() &&
                         !options.folder.isEmpty() && !options.dataFile.isEmpty();
    if (!listing && !writing) {
        err << Usage;
        return std::nullopt;
    }
    return options;
}

void listModels(bool json, QTextStream& out)
{
    QList<QVariantList> rows;
    for (const TReadyMadeModel& model : ReadyMadeModels())
        rows.append({model.Name, model.Description});
    writeRows({QStringLiteral("nom"), QStringLiteral("description")}, rows, json, out);
}

// Writes the ready-made model as a model file of the logs in `folder` and data file `dataFile`.
int writeModel(const ReadyMadeOptions& options, bool json, QTextStream& out, QTextStream& err)
{
    const TReadyMadeModel* readyMade = FindReadyMadeModel(options.name);
    if (!readyMade) {
        err << "Modèle prêt à l'emploi inconnu : " << options.name
            << " (helionyx-cli import --ready-made donne la liste).\n";
        return 1;
    }
    const QFileInfo folder(options.folder);
    if (!folder.isDir()) {
        err << "Le dossier des fichiers à importer n'existe pas : " << options.folder << "\n";
        return 1;
    }
    const QFileInfo dataFile(options.dataFile);
    if (!dataFile.absoluteDir().exists()) {
        err << "Le dossier du fichier de données n'existe pas : " << dataFile.absolutePath() << "\n";
        return 1;
    }
    const QFileInfo modelFile(options.modelFile);
    if (modelFile.exists()) {
        err << "Le modèle d'importation existe déjà, il n'est pas remplacé : " << options.modelFile << "\n";
        return 1;
    }
    CliUserMessages messages(err, false);
    TInstallationEditor editor(AppFolders::forRunningProgram().moduleFolder(), messages);
    TImportModel model(editor, messages);
    model.Settings().DirData = folder.absoluteFilePath();
    model.Settings().DataFileName = dataFile.absoluteFilePath();
    const QStringList misfits = ApplyReadyMadeModel(*readyMade, model);
    if (!misfits.isEmpty()) {
        err << "Les fichiers du dossier ne conviennent pas au modèle « " << readyMade->Name
            << " », rien n'est écrit :\n";
        for (const QString& misfit : misfits)
            err << "  " << misfit << "\n";
        return 1;
    }
    model.SetFileName(modelFile.absoluteFilePath());
    if (!model.SaveMapping())
        return 1;
    writeRecord({{QStringLiteral("modele"), model.FileName()},
                 {QStringLiteral("dossier"), model.Settings().DirData},
                 {QStringLiteral("fichier_donnees"), model.Settings().DataFileName}},
                json, out);
    return 0;
}

} // namespace

int readyMadeCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    const std::optional<ReadyMadeOptions> options = parseOptions(arguments, err);
    if (!options)
        return 2;
    if (options->name.isEmpty()) {
        listModels(json, out);
        return 0;
    }
    return writeModel(*options, json, out, err);
}
