#include "cli/cli_arguments.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_user_messages.h"

#include "core/app_folders.h"
#include "import/layout_detection.h"
#include "physics/installation_editor.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

const char* const Usage =
    "Utilisation : helionyx-cli import --detect DOSSIER [--write MODELE.imp --data FICHIER.cds]\n";

struct DetectOptions {
    QString folder;
    QString modelFile;
    QString dataFile;
};

std::optional<DetectOptions> parseOptions(const QStringList& aArguments, QTextStream& err)
{
    DetectOptions options;
    for (qsizetype i = 0; i < aArguments.size(); ++i) {
        const QString& argument = aArguments[i];
        if (argument == QLatin1String("--write") || argument == QLatin1String("--data")) {
            if (i + 1 >= aArguments.size() || aArguments[i + 1].startsWith(QLatin1String("--"))) {
                err << "L'option " << argument << " attend une valeur.\n";
                return std::nullopt;
            }
            (argument == QLatin1String("--write") ? options.modelFile : options.dataFile) = aArguments[++i];
        }
        else if (!takePositional(argument, options.folder, err)) {
            return std::nullopt;
        }
    }
    if (options.folder.isEmpty() || options.modelFile.isEmpty() != options.dataFile.isEmpty()) {
        err << Usage;
        return std::nullopt;
    }
    return options;
}

void writeProposal(const TLayoutProposal& aProposal, bool json, QTextStream& out)
{
    QList<QVariantList> rows;
    for (const TLayoutDecision& d : aProposal.decisions)
        rows.append({d.what, d.value, d.reason, d.confidence});
    const QStringList header{QStringLiteral("quoi"), QStringLiteral("valeur"), QStringLiteral("raison"),
                             QStringLiteral("confiance")};
    if (!json) {
        writeRows(header, rows, false, out);
        return;
    }
    QVariantList decisions;
    for (const QVariantList& row : rows) {
        QVariantMap decision;
        for (qsizetype i = 0; i < header.size(); ++i)
            decision.insert(header[i], row[i]);
        decisions.append(decision);
    }
    QVariantList devices;
    for (const TImportSettings& device : aProposal.devices)
        devices.append(QVariant(device.MappingLines));
    const TImportSettings& s = aProposal.settings;
    writeRecord({{QStringLiteral("reconnu"), true},
                 {QStringLiteral("decisions"), decisions},
                 {QStringLiteral("separateur"), s.Separator},
                 {QStringLiteral("separateur2"), s.Separator2},
                 {QStringLiteral("lignes_entete"), s.FirstLine},
                 {QStringLiteral("date"), s.DateFormat},
                 {QStringLiteral("pas_s"), s.TimeStep},
                 {QStringLiteral("appareils"), devices}},
                true, out);
}

// The model and data file of device `aDevice` (from 1) of `aCount`: "_k" added before the
// extension when there are several.
QString deviceFile(const QString& aFile, int aDevice, int aCount)
{
    if (aCount <= 1)
        return QFileInfo(aFile).absoluteFilePath();
    const QFileInfo info(aFile);
    return info.absoluteDir().filePath(
        QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(aDevice).arg(info.suffix()));
}

// Writes the model of each device; never over an existing file.
int writeModels(const TLayoutProposal& aProposal, const DetectOptions& aOptions, bool json, QTextStream& out,
                QTextStream& err)
{
    const int count = int(aProposal.devices.size());
    if (!QFileInfo(aOptions.dataFile).absoluteDir().exists()) {
        err << "Le dossier du fichier de données n'existe pas : "
            << QFileInfo(aOptions.dataFile).absolutePath() << "\n";
        return 1;
    }
    for (int k = 1; k <= count; ++k) {
        const QString model = deviceFile(aOptions.modelFile, k, count);
        if (QFileInfo::exists(model)) {
            err << "Le modèle d'importation existe déjà, il n'est pas remplacé : " << model << "\n";
            return 1;
        }
    }
    CliUserMessages messages(err, false);
    TInstallationEditor editor(AppFolders::forRunningProgram().moduleFolder(), messages);
    QStringList written;
    for (int k = 1; k <= count; ++k) {
        TImportModel model(editor, messages);
        TImportSettings settings = aProposal.devices[std::size_t(k - 1)];
        settings.DataFileName = deviceFile(aOptions.dataFile, k, count);
        model.SetSettings(std::move(settings));
        model.SetFileName(deviceFile(aOptions.modelFile, k, count));
        if (!model.SaveMapping())
            return 1;
        written << model.FileName();
    }
    writeRecord({{QStringLiteral("modele"), json ? QVariant(written) : QVariant(written.join(u'|'))},
                 {QStringLiteral("dossier"), aProposal.settings.DirData},
                 {QStringLiteral("fichier_donnees"), deviceFile(aOptions.dataFile, 1, count)}},
                json, out);
    return 0;
}

} // namespace

int detectCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    const std::optional<DetectOptions> options = parseOptions(arguments, err);
    if (!options)
        return 2;
    const TLayoutProposal proposal = DetectLayout(QFileInfo(options->folder).absoluteFilePath());
    if (!proposal.recognised) {
        err << proposal.refusal.join(QStringLiteral("\n")) << "\n";
        return 1;
    }
    if (options->modelFile.isEmpty()) {
        writeProposal(proposal, json, out);
        return 0;
    }
    return writeModels(proposal, *options, json, out, err);
}
