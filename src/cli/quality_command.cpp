#include "analysis/quality_installation.h"
#include "cli/cli_commands.h"
#include "cli/cli_dates.h"
#include "cli/cli_output.h"
#include "cli/csv_series.h"
#include "cli/installation_command.h"

namespace {

// One line "type;debut;fin;raison" per flag; times with "Z" when they are universal time.
void writeFlags(const std::vector<QualityFlag>& flags, bool universal, bool json, QTextStream& out)
{
    const QString zone = universal ? QStringLiteral("Z") : QString();
    QList<QVariantList> rows;
    for (const QualityFlag& flag : flags)
        rows.append(
            {QualityKindCode(flag.kind), isoText(flag.first) + zone, isoText(flag.last) + zone, flag.reason});
    writeRows(
        {QStringLiteral("type"), QStringLiteral("debut"), QStringLiteral("fin"), QStringLiteral("raison")},
        rows, json, out);
}

int csvQuality(const CommandLine& line, bool json, QTextStream& out, QTextStream& err)
{
    const QString timeColumn = line.values.value(QStringLiteral("--time"));
    const QString valueColumn = line.values.value(QStringLiteral("--value"));
    if (timeColumn.isEmpty() || valueColumn.isEmpty()) {
        err << "--csv demande --time COLONNE et --value COLONNE.\n";
        return 2;
    }
    double stepSeconds = 0.0;
    if (!readNumber(line, QStringLiteral("--step"), stepSeconds, err))
        return 2;
    if (stepSeconds < 0.0) {
        err << "--step attend un nombre de secondes positif.\n";
        return 2;
    }
    QString error;
    const auto series = readCsvSeries(line.positional.front(), timeColumn, valueColumn, error);
    if (!series) {
        err << error << '\n';
        return 1;
    }
    QualityOptions options;
    options.quantity = valueColumn;
    options.power = LooksLikeProduction(series->values);
    const auto flags =
        DetectQualityFlags({series->times, series->values, stepSeconds / SecondsPerDay}, options);
    writeFlags(flags, series->universal, json, out);
    err << QualitySummary(flags) << '\n';
    return 0;
}

} // namespace

int qualityCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    const auto line = parseCommandLine(
        arguments, {QStringLiteral("--csv")},
        {QStringLiteral("--time"), QStringLiteral("--value"), QStringLiteral("--step")}, err);
    if (!line)
        return 2;
    if (line->positional.size() != 1) {
        err << "Un seul fichier est attendu.\n";
        return 2;
    }
    if (line->has(QStringLiteral("--csv")))
        return csvQuality(*line, json, out, err);
    return runReportingErrors(err, [&] {
        OpenedInstallation installation(err);
        if (!installation.open(line->positional.front(), QualityColumns()))
            return 1;
        const auto flags = InstallationQualityFlags(installation.data());
        writeFlags(flags, false, json, out);
        err << QualitySummary(flags) << '\n';
        return 0;
    });
}
