#include "analysis/energy_coverage.h"
#include "cli/cli_commands.h"
#include "cli/cli_dates.h"
#include "cli/cli_output.h"
#include "cli/installation_command.h"

#include <cmath>

namespace {

const QStringList Groupings{QStringLiteral("day"), QStringLiteral("month"), QStringLiteral("year"),
                            QStringLiteral("hour")};

// The period taken around --date when --period is not given: the month of a day, the year of a
// month or a year, the day of an hourly profile.
TDateFilter defaultPeriod(const QString& grouping)
{
    if (grouping == QStringLiteral("day"))
        return dfMonth;
    if (grouping == QStringLiteral("hour"))
        return dfDay;
    return dfYear;
}

// The measured columns an energy reads besides "Date": none by day, month or year (the cache of
// daily maxima holds the energies), the energy of each record for the profile over the hours.
QStringList measuredColumns(bool hourly)
{
    return hourly ? QStringList{QStringLiteral("AC Energie")} : QStringList{};
}

// A number rounded to `decimals`, or an empty cell.
QVariant cell(double value, int decimals)
{
    return std::isnan(value) ? QVariant() : QVariant(RoundToDecimals(value, decimals));
}

// One line per day, month or year of the period, those without enough records with an empty
// energy; "Couverture" is the share of the daylight that the records cover [%].
void writePeriods(const std::vector<EnergyPeriod>& periods, bool json, QTextStream& out)
{
    QList<QVariantList> rows;
    for (const EnergyPeriod& period : periods)
        rows.append({isoText(period.date), cell(period.energy, 3), cell(period.expected, 3),
                     cell(period.coverage * 100.0, 2)});
    writeRows({QStringLiteral("Date"), QStringLiteral("Energie Cumul"), QStringLiteral("Production"),
               QStringLiteral("Couverture")},
              rows, json, out);
}

} // namespace

int energyCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    const auto line =
        parseCommandLine(arguments, {QStringLiteral("--production")}, {QStringLiteral("--by")}, err);
    if (!line)
        return 2;
    const auto grouping = readChoice(*line, QStringLiteral("--by"), Groupings, err);
    if (!grouping)
        return 2;
    const auto period = readPeriod(*line, defaultPeriod(*grouping), err);
    if (!period)
        return 2;
    const bool hourly = *grouping == QStringLiteral("hour");
    return runReportingErrors(err, [&] {
        OpenedInstallation installation(err);
        if (!installation.open(line->positional.front(), measuredColumns(hourly)))
            return 1;
        TdtmData& data = installation.data();
        if (!hourly) {
            writePeriods(EnergyPeriods(data, period->kind, period->day,
                                       static_cast<TDateFilter>(Groupings.indexOf(*grouping)),
                                       line->has(QStringLiteral("--production"))),
                         json, out);
            return 0;
        }
        data.SetFilterDate(period->kind, period->day, true);
        data.ComputeEnergyByDay();
        writeTable(data, data.cdsEnergy, {}, json, out);
        return 0;
    });
}
