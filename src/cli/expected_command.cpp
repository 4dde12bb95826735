#include "analysis/installation_dataset.h"
#include "analysis/weather_expected_energy.h"
#include "cli/cli_commands.h"
#include "cli/cli_dates.h"
#include "cli/cli_output.h"
#include "cli/cli_proxy.h"
#include "cli/cli_user_messages.h"
#include "cli/installation_command.h"
#include "core/app_folders.h"
#include "import/weather_file.h"
#include "online/weather_fetch.h"

#include <QDateTime>

#include <cmath>

namespace {

const QStringList Groupings{QStringLiteral("hour"), QStringLiteral("day"), QStringLiteral("month")};
const QStringList WeatherServices{QStringLiteral("open-meteo"), QStringLiteral("pvgis")};
constexpr int MaxShownProblems = 20;

// The hourly weather of a weather file (--weather-file); empty, with a French message on `err`,
// when it cannot be read. Rows that could not be used are gaps, told on `err`.
std::optional<WeatherSeries> readWeatherFile(const QString& file, QTextStream& err)
{
    QString error;
    std::optional<WeatherFileContent> content = ReadWeatherFile(file, error);
    if (!content) {
        err << error << '\n';
        return std::nullopt;
    }
    for (const QString& problem : content->problems.mid(0, MaxShownProblems))
        err << problem << '\n';
    if (content->problems.size() > MaxShownProblems)
        err << "… et " << content->problems.size() - MaxShownProblems << " autres lignes laissées vides.\n";
    return std::move(content->hours);
}

// The hourly weather of the installation of `data` from the service `service` ("open-meteo" or
// "pvgis") over the local days [from, to], kept in the program's cache; with `accept` the
// question before a first contact of the service is answered yes.
std::optional<WeatherSeries> fetchServiceWeather(const QString& service, const TdtmData& data, TDateTime from,
                                                 TDateTime to, bool accept, QTextStream& err)
{
    const WeatherSource source =
        service == WeatherServices.front() ? WeatherSource::OpenMeteo : WeatherSource::PVGis;
    const AppFolders folders = AppFolders::forRunningProgram();
    CliUserMessages messages(err, accept);
    // The weather hours are UTC: a day more on each side covers the local days whatever the offset.
    const QDate first = toQDateTime(from).date().addDays(-1);
    const QDate last = toQDateTime(to).date().addDays(1);
    QString error;
    std::optional<WeatherSeries> weather = FetchWeather(
        source, WeatherSiteOfInstallation(data.Installation()), first, last, folders.dataFolder(),
        folders.settingsFile(), configuredProxySource(messages), messages, nullptr, error);
    if (!weather)
        err << error << '\n';
    return weather;
}

// The local days [from, to] of --from and --to (the whole record without them); empty, with a
// message, for a date that cannot be read.
struct DayRange {
    TDateTime from = -1e9;
    TDateTime to = 1e9; // last day included
    bool holds(TDateTime local) const { return local >= from && local < to + 1.0; }
};
std::optional<DayRange> readRange(const CommandLine& line, QTextStream& err)
{
    DayRange range;
    for (const auto& [name, bound] :
         {std::pair{QStringLiteral("--from"), &range.from}, std::pair{QStringLiteral("--to"), &range.to}}) {
        if (!line.values.contains(name))
            continue;
        const auto day = parseIsoDate(line.values.value(name));
        if (!day) {
            err << "Date incorrecte pour " << name << " : « " << line.values.value(name)
                << " » (attendu AAAA-MM-JJ).\n";
            return std::nullopt;
        }
        *bound = std::floor(*day);
    }
    return range;
}

QVariant cell(double value, int decimals)
{
    return std::isnan(value) ? QVariant() : QVariant(RoundToDecimals(value, decimals));
}

void writeHours(const std::vector<ExpectedHour>& hours, const DayRange& range, bool json, QTextStream& out)
{
    QList<QVariantList> rows;
    for (const ExpectedHour& h : hours) {
        if (!range.holds(ComputerLocalTime(DateTimeOfUnixSeconds(h.endUtcSeconds) - 1.0 / 48.0)))
            continue;
        rows.append({QDateTime::fromSecsSinceEpoch(h.endUtcSeconds, Qt::UTC).toString(Qt::ISODate),
                     cell(h.sunElevation, 3), cell(h.sunAzimuth, 3), cell(h.poaGlobal, 2),
                     cell(h.poaDirect, 2), cell(h.poaDiffuse, 2), cell(h.cellTemperature, 2),
                     cell(h.dcPower, 1), cell(h.acPower, 1)});
    }
    writeRows({QStringLiteral("time"), QStringLiteral("sun_elevation"), QStringLiteral("sun_azimuth"),
               QStringLiteral("poa_global"), QStringLiteral("poa_direct"), QStringLiteral("poa_diffuse"),
               QStringLiteral("cell_temperature"), QStringLiteral("dc_power"), QStringLiteral("ac_power")},
              rows, json, out);
}

void writePeriods(const std::vector<WeatherComparisonPeriod>& periods, bool monthly, bool json,
                  QTextStream& out)
{
    QList<QVariantList> rows;
    for (const WeatherComparisonPeriod& p : periods)
        rows.append({toQDateTime(p.date).date().toString(monthly ? QStringLiteral("yyyy-MM")
                                                                 : QStringLiteral("yyyy-MM-dd")),
                     cell(p.expected, 3), cell(p.measured, 3), cell(p.index, 4), cell(p.coverage, 4)});
    writeRows({QStringLiteral("date"), QStringLiteral("expected_kwh"), QStringLiteral("measured_kwh"),
               QStringLiteral("index"), QStringLiteral("coverage")},
              rows, json, out);
}

void writeRuns(const std::vector<UnderproductionRun>& runs, bool json, QTextStream& out, QTextStream& err)
{
    QList<QVariantList> rows;
    for (const UnderproductionRun& run : runs)
        rows.append({toQDateTime(run.first).date().toString(Qt::ISODate),
                     toQDateTime(run.last).date().toString(Qt::ISODate), run.days, cell(run.lost, 3)});
    writeRows({QStringLiteral("first_day"), QStringLiteral("last_day"), QStringLiteral("days"),
               QStringLiteral("lost_kwh")},
              rows, json, out);
    err << UnderproductionText(runs) << '\n';
}

} // namespace

int expectedCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    const auto line =
        parseCommandLine(arguments, {QStringLiteral("--alerts"), QStringLiteral("--yes")},
                         {QStringLiteral("--weather-file"), QStringLiteral("--weather"),
                          QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--by")},
                         err);
    if (!line)
        return 2;
    std::optional<QString> grouping = QStringLiteral("day");
    if (line->values.contains(QStringLiteral("--by")))
        grouping = readChoice(*line, QStringLiteral("--by"), Groupings, err);
    const std::optional<DayRange> range = readRange(*line, err);
    if (!grouping || !range)
        return 2;
    const bool fromFile = line->values.contains(QStringLiteral("--weather-file"));
    std::optional<QString> service;
    if (line->values.contains(QStringLiteral("--weather")))
        service = readChoice(*line, QStringLiteral("--weather"), WeatherServices, err);
    if (fromFile == line->values.contains(QStringLiteral("--weather"))) {
        err << "Indiquez la météo : --weather open-meteo|pvgis ou --weather-file METEO.csv.\n";
        return 2;
    }
    if (!fromFile && !service)
        return 2;
    std::optional<WeatherSeries> weather;
    if (fromFile && !(weather = readWeatherFile(line->values.value(QStringLiteral("--weather-file")), err)))
        return 1;
    return runReportingErrors(err, [&] {
        OpenedInstallation installation(err);
        if (!installation.open(line->positional.front(), QStringList{}))
            return 1;
        TdtmData& data = installation.data();
        // The days of the record only: the service has weather for any day.
        DayRange shown = *range;
        if (service) {
            shown.from = std::max(shown.from, std::floor(data.DateMin()));
            shown.to = std::min(shown.to, std::floor(data.DateMax()));
            weather = fetchServiceWeather(*service, data, shown.from, shown.to,
                                          line->has(QStringLiteral("--yes")), err);
            if (!weather)
                return 1;
        }
        QString error;
        const std::optional<InstallationModel> model = ModelOfInstallation(data, error);
        if (!model) {
            err << error << '\n';
            return 1;
        }
        const WeatherComparisonSettings settings =
            LoadWeatherComparisonSettings(AppFolders::forRunningProgram().settingsFile());
        const std::vector<ExpectedHour> hours =
            RunWeatherChain(model->site, *weather, model->array, model->inverter, settings.chain);
        if (*grouping == QStringLiteral("hour") && !line->has(QStringLiteral("--alerts"))) {
            writeHours(hours, shown, json, out);
            return 0;
        }
        std::vector<WeatherComparisonPeriod> days;
        for (const WeatherComparisonPeriod& day : CompareDays(data, hours, ComputerLocalTime))
            if (shown.holds(day.date))
                days.push_back(day);
        if (line->has(QStringLiteral("--alerts")))
            writeRuns(FindUnderproduction(days, settings), json, out, err);
        else if (*grouping == QStringLiteral("month"))
            writePeriods(GroupDays(days, dfMonth, model->site.Latitude), true, json, out);
        else
            writePeriods(days, false, json, out);
        return 0;
    });
}
