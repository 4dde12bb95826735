#include "cli/cli_commands.h"
#include "cli/installation_command.h"

#include "analysis/degradation_trend.h"
#include "analysis/observable_rules.h"
#include "analysis/quality_installation.h"
#include "analysis/year_on_year_degradation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

// `value` with `decimals` decimals; empty for a quantity that has none.
QString number(std::optional<double> value, int decimals)
{
    return value ? QString::number(*value, 'f', decimals) : QString();
}

QJsonValue jsonNumber(std::optional<double> value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

// The mean of year `i` of `line` (the performance ratio has none without energy column).
std::optional<double> yearMean(const TrendLine& line, std::size_t i)
{
    return i < line.years.size() ? std::optional(line.years[i].mean) : std::nullopt;
}

std::optional<double> slope(const TrendLine& line)
{
    return line.valid ? std::optional(line.percentPerYear) : std::nullopt;
}

// The yearly means of the clear days and the slopes of the two trends [% per year], as CSV or
// JSON; a trend that cannot be drawn is left empty.
void writeTrend(const DegradationTrend& trend, bool json, QTextStream& out, QTextStream& err)
{
    if (!trend.power.valid && !trend.ratio.valid)
        err << "Pas de tendance : il faut des jours clairs sur deux années au moins.\n";
    if (json) {
        QJsonArray years;
        for (std::size_t i = 0; i < trend.power.years.size(); ++i)
            years.append(
                QJsonObject{{QStringLiteral("Annee"), trend.power.years[i].year},
                            {QStringLiteral("P Max 25"), trend.power.years[i].mean},
                            {QStringLiteral("Ratio Performance"), jsonNumber(yearMean(trend.ratio, i))},
                            {QStringLiteral("Jours"), trend.power.years[i].days}});
        const QJsonObject slopes{{QStringLiteral("P Max 25"), jsonNumber(slope(trend.power))},
                                 {QStringLiteral("Ratio Performance"), jsonNumber(slope(trend.ratio))}};
        out << QJsonDocument(
                   QJsonObject{{QStringLiteral("Annees"), years}, {QStringLiteral("Tendance"), slopes}})
                   .toJson(QJsonDocument::Compact)
            << '\n';
        return;
    }
    out << "Annee;P Max 25;Ratio Performance;Jours\n";
    for (std::size_t i = 0; i < trend.power.years.size(); ++i) {
        const TrendYear& power = trend.power.years[i];
        out << power.year << ';' << number(power.mean, 1) << ';' << number(yearMean(trend.ratio, i), 2) << ';'
            << power.days << '\n';
    }
    if (trend.power.valid || trend.ratio.valid)
        out << "Tendance %/an;" << number(slope(trend.power), 2) << ';' << number(slope(trend.ratio), 2)
            << ";\n";
}

// The year-on-year rate and its interval [% per year], the years and the pairs of days, as CSV
// or JSON; the reason on `err` when there is no rate.
int writeDegradation(const YearOnYearDegradation& result, bool json, QTextStream& out, QTextStream& err)
{
    if (!result.valid) {
        err << result.reason << '\n';
        return 1;
    }
    if (json) {
        out << QJsonDocument(QJsonObject{{QStringLiteral("taux_pct_an"), result.rate},
                                         {QStringLiteral("ic68_bas"), result.low},
                                         {QStringLiteral("ic68_haut"), result.high},
                                         {QStringLiteral("annees"), result.years},
                                         {QStringLiteral("paires"), result.pairs}})
                   .toJson(QJsonDocument::Compact)
            << '\n';
        return 0;
    }
    out << "taux_pct_an;ic68_bas;ic68_haut;annees;paires\n"
        << number(result.rate, 3) << ';' << number(result.low, 3) << ';' << number(result.high, 3) << ';'
        << number(result.years, 2) << ';' << result.pairs << '\n';
    return 0;
}

} // namespace

int performanceCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    static const QStringList Groupings{QStringLiteral("day"), QStringLiteral("month"),
                                       QStringLiteral("year")};
    const auto line = parseCommandLine(
        arguments, {QStringLiteral("--cumul"), QStringLiteral("--trend"), QStringLiteral("--degradation")},
        {QStringLiteral("--by"), QStringLiteral("--facteur")}, err);
    if (!line)
        return 2;
    if (line->has(QStringLiteral("--degradation"))) {
        return runReportingErrors(err, [&] {
            OpenedInstallation installation(err);
            if (!installation.open(line->positional.front()))
                return 1;
            TdtmData& data = installation.data();
            return writeDegradation(ComputeYearOnYearDegradation(data, InstallationFlaggedDays(data)), json,
                                    out, err);
        });
    }
    if (line->has(QStringLiteral("--trend"))) {
        return runReportingErrors(err, [&] {
            OpenedInstallation installation(err);
            if (!installation.open(line->positional.front()))
                return 1;
            TdtmData& data = installation.data();
            data.SetFilterDate(dfAll, 0.0, false);
            writeTrend(ComputeDegradationTrend(data.cdsOnduleurMax,
                                               AcPowerField(data.Installation().NbPhase()),
                                               data.PuissanceInst()),
                       json, out, err);
            return 0;
        });
    }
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
