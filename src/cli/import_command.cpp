#include "cli/cli_arguments.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_progress.h"
#include "cli/cli_user_messages.h"

#include "core/app_folders.h"
#include "core/routines.h"
#include "core/table_error.h"
#include "import/file_finder.h"
#include "import/import_model.h"
#include "import/import_run.h"
#include "physics/installation_editor.h"

#include <optional>

namespace {

struct ImportOptions {
    QString model;
    bool replace = false;
    bool answer = false;
};

std::optional<ImportOptions> parseOptions(const QStringList& arguments, QTextStream& err)
{
    ImportOptions options;
    bool answered = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--replace")) {
            options.replace = true;
        }
        else if ((argument == QLatin1String("--yes") || argument == QLatin1String("--no")) && !answered) {
            options.answer = argument == QLatin1String("--yes");
            answered = true;
        }
        else if (!takePositional(argument, options.model, err)) {
            return std::nullopt;
        }
    }
    if (options.model.isEmpty()) {
        err << "Utilisation : helionyx-cli import MODELE.imp [--replace] [--yes|--no]\n";
        return std::nullopt;
    }
    return options;
}

} // namespace

int importCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--ready-made"))
        return readyMadeCommand(arguments.mid(1), json, out, err);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--detect"))
        return detectCommand(arguments.mid(1), json, out, err);
    const std::optional<ImportOptions> options = parseOptions(arguments, err);
    if (!options)
        return 2;
    CliUserMessages messages(err, options->answer);
    CliProgress progress(err);
    TInstallationEditor editor(AppFolders::forRunningProgram().moduleFolder(), messages);
    TImportModel model(editor, messages);
    TImportSummary summary;
    bool ok = false;
    RunTellingImportErrors(
        [&] { summary = RunImport(options->model, model, messages, &progress, !options->replace, ok); },
        messages);
    if (!ok)
        return 1;
    if (!summary.failedFiles.isEmpty())
        messages.showMessage(QStringLiteral("Fichiers non importés : ") +
                             summary.failedFiles.join(QStringLiteral(", ")));
    // The logs in error: a JSON array, or the names joined by "|" in CSV.
    const QVariant failed = json ? QVariant(summary.failedFiles) : QVariant(summary.failedFiles.join(u'|'));
    writeRecord({{QStringLiteral("fichiers_lus"), summary.filesRead},
                 {QStringLiteral("lignes_ecrites"), static_cast<qlonglong>(summary.rowsWritten)},
                 {QStringLiteral("fichier_donnees"), model.Settings().DataFileName},
                 {QStringLiteral("fichiers_en_erreur"), failed},
                 {QStringLiteral("fichiers_ignores"), summary.filesSkipped}},
                json, out);
    return summary.filesFound && !summary.fileErrors && summary.modelSaved ? 0 : 1;
}
