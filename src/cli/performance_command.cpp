#include "cli/cli_commands.h"
#include "cli/installation_command.h"

int performanceCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    static const QStringList Groupings{QStringLiteral("day"), QStringLiteral("month"),
                                       QStringLiteral("year")};
    const auto line = parseCommandLine(arguments, {QStringLiteral("--cumul")},
                                       {QStringLiteral("--by"), QStringLiteral("--facteur")}, err);
    if (!line)
        return 2;
    const auto grouping = readChoice(*line, QStringLiteral("--by"), Groupings, err);
    double factor = 1.0;
    if (!grouping || !readNumber(*line, QStringLiteral("--facteur"), factor, err))
        return 2;
    const auto filter = static_cast<TDateFilter>(Groupings.indexOf(*grouping));
    const auto period = readPeriod(*line, filter == dfDay ? dfMonth : dfYear, err);
    if (!period)
        return 2;
    return runReportingErrors(err, [&] {
        OpenedInstallation installation(err);
        if (!installation.open(line->positional.front()))
            return 1;
        TdtmData& data = installation.data();
        if (!data.HasIrradiationField()) {
            err << "Les données n'ont pas de colonne « Irradiation » : les performances ne peuvent être "
                   "calculées.\n";
            return 1;
        }
        data.SetFilterDate(period->kind, period->day, false);
        const bool cumul = line->has(QStringLiteral("--cumul"));
        if (cumul)
            data.ComputePerformanceCumul(filter);
        else
            data.ComputePerformance(filter, factor);
        writeTable(data, cumul ? data.cdsPerformanceCumul : data.cdsPerformance, {}, json, out);
        return 0;
    });
}
