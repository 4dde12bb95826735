#include "analysis/weather_expected_energy.h"

#include "analysis/daily_runs.h"
#include "analysis/energy_coverage.h"
#include "analysis/installation_dataset.h"
#include "core/routines.h"

#include <QDateTime>
#include <QLocale>
#include <QSettings>

#include <cmath>
#include <map>

namespace {

constexpr double MinutesPerDay = 1440.0;
constexpr double HalfHour = 0.5 / 24.0; // [days]

// A setting of the "Meteo" group read as a number; `fallback` when absent or not a number.
double setting(const QSettings& settings, const QString& key, double fallback)
{
    bool ok = false;
    const double value = settings.value(QStringLiteral("Meteo/") + key).toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

// The hours of one local day seen in a series.
struct DaySums {
    double energy = 0.0;       // [Wh]
    double irradiation = 0.0;  // [Wh/m²]
    int valid = 0;             // hours with weather
    int seen = 0;              // hours in the series, with weather or not
    std::int64_t firstEnd = 0; // end of the first and last hour [s since 1970]
    std::int64_t lastEnd = 0;
};

// The local day [days since 1899-12-30, midnight] holding the middle of the hour ending at `end`.
TDateTime localDayOf(std::int64_t end, const LocalClock& clock)
{
    return std::floor(clock(DateTimeOfUnixSeconds(end) - HalfHour));
}

// Whether the series holds every hour of `day` with its weather: its hours follow one another
// without a hole, and the hours just before and after them belong to other days.
bool complete(TDateTime day, const DaySums& sums, const LocalClock& clock)
{
    constexpr std::int64_t hour = 3600;
    return sums.valid == sums.seen && sums.lastEnd - sums.firstEnd == (sums.seen - 1) * hour &&
           localDayOf(sums.firstEnd - hour, clock) < day && localDayOf(sums.lastEnd + hour, clock) > day;
}

QString dayText(TDateTime day)
{
    return toQDateTime(day).date().toString(QStringLiteral("dd/MM/yyyy"));
}

double ratio(double measured, double expected)
{
    return expected > 0.0 ? measured / expected : NoValue;
}

} // namespace

WeatherComparisonSettings LoadWeatherComparisonSettings(const QString& settingsFile)
{
    const QSettings settings(settingsFile, QSettings::IniFormat);
    WeatherComparisonSettings result;
    result.chain.albedo = setting(settings, QStringLiteral("Albedo"), result.chain.albedo);
    result.alertIndex = setting(settings, QStringLiteral("SeuilIndice"), result.alertIndex);
    result.alertDays =
        static_cast<int>(setting(settings, QStringLiteral("JoursSousProduction"), result.alertDays));
    result.alertIrradiation =
        setting(settings, QStringLiteral("IrradiationMinimale"), result.alertIrradiation);
    return result;
}

TDateTime ComputerLocalTime(TDateTime utc)
{
    return utc + GetLocalUTCOffset(utc) / MinutesPerDay;
}

std::optional<InstallationModel> ModelOfInstallation(const TdtmData& data, QString& error)
{
    const TInstallationData& installation = data.Installation();
    if (!data.DataModuleOk() || !data.Module() || data.Strings().empty()) {
        error = QStringLiteral(
            "Le modèle des modules de l'installation n'est pas utilisable : l'énergie attendue "
            "ne peut pas être calculée.");
        return std::nullopt;
    }
    const double efficiency = installation.RendementOnduleur() / 100.0;
    if (!(efficiency > 0.0 && efficiency <= 1.0)) {
        error = QStringLiteral("Le rendement de l'onduleur n'est pas renseigné dans la configuration de "
                               "l'installation.");
        return std::nullopt;
    }
    std::shared_ptr<TModule> module = data.Module();
    std::vector<int> strings = data.Strings();
    return InstallationModel{data.GPSPosition(),
                             [module, strings](double g, double t) { return module->GetPmpp(strings, g, t); },
                             {efficiency, installation.PNominalOnduleur() * 1000.0}};
}

std::vector<WeatherComparisonPeriod> ExpectedDays(std::span<const ExpectedHour> hours,
                                                  const LocalClock& clock)
{
    std::map<TDateTime, DaySums> days;
    for (const ExpectedHour& hour : hours) {
        DaySums& sums = days[localDayOf(hour.endUtcSeconds, clock)];
        if (sums.seen++ == 0)
            sums.firstEnd = hour.endUtcSeconds;
        sums.lastEnd = hour.endUtcSeconds;
        if (std::isnan(hour.acPower))
            continue;
        sums.energy += hour.acPower;
        sums.irradiation += hour.poaGlobal;
        ++sums.valid;
    }
    std::vector<WeatherComparisonPeriod> result;
    for (const auto& [day, sums] : days) {
        WeatherComparisonPeriod& period = result.emplace_back();
        period.date = PeriodDate(day, dfDay);
        if (complete(day, sums, clock)) {
            period.expected = sums.energy / 1000.0;
            period.irradiation = sums.irradiation / 1000.0;
        }
    }
    return result;
}

std::vector<WeatherComparisonPeriod> CompareDays(TdtmData& data, std::span<const ExpectedHour> hours,
                                                 const LocalClock& clock)
{
    std::map<TDateTime, WeatherComparisonPeriod> days;
    for (const WeatherComparisonPeriod& expected : ExpectedDays(hours, clock))
        days[std::floor(expected.date)] = expected;
    for (const EnergyPeriod& measured : EnergyPeriods(data, dfAll, 0.0, dfDay, false)) {
        const TDateTime day = std::floor(measured.date);
        WeatherComparisonPeriod& period = days[day];
        period.date = PeriodDate(day, dfDay);
        period.measured = measured.energy;
        period.coverage = measured.coverage;
    }
    std::vector<WeatherComparisonPeriod> result;
    for (auto& [day, period] : days) {
        if (period.coverage >= MinimumCoverage)
            period.index = ratio(period.measured, period.expected);
        result.push_back(period);
    }
    return result;
}

std::vector<WeatherComparisonPeriod> GroupDays(std::span<const WeatherComparisonPeriod> days,
                                               TDateFilter step, double latitude)
{
    struct Group {
        WeatherComparisonPeriod period;
        double bothMeasured = 0.0, bothExpected = 0.0; // [kWh] over the days with an index
        double covered = 0.0, daylight = 0.0;          // [hours]
    };
    std::map<TDateTime, Group> groups;
    const auto add = [](double& sum, double value) { sum = std::isnan(sum) ? value : sum + value; };
    for (const WeatherComparisonPeriod& day : days) {
        const TDateTime key = PeriodDate(std::floor(day.date), step);
        Group& group = groups[key];
        group.period.date = key;
        if (!std::isnan(day.expected)) {
            add(group.period.expected, day.expected);
            add(group.period.irradiation, day.irradiation);
        }
        if (!std::isnan(day.measured))
            add(group.period.measured, day.measured);
        if (!std::isnan(day.index)) {
            group.bothMeasured += day.measured;
            group.bothExpected += day.expected;
        }
        const double hours = DaylightHours(latitude, std::floor(day.date)); // of daylight
        group.covered += day.coverage * hours;
        group.daylight += hours;
    }
    std::vector<WeatherComparisonPeriod> result;
    for (auto& [key, group] : groups) {
        group.period.index = ratio(group.bothMeasured, group.bothExpected);
        group.period.coverage = group.daylight > 0.0 ? group.covered / group.daylight : 0.0;
        result.push_back(group.period);
    }
    return result;
}

std::vector<UnderproductionRun> FindUnderproduction(std::span<const WeatherComparisonPeriod> days,
                                                    const WeatherComparisonSettings& settings)
{
    std::vector<UnderproductionRun> runs;
    UnderproductionRun run;
    const auto close = [&] {
        if (run.days >= settings.alertDays && run.days > 0)
            runs.push_back(run);
        run = {};
    };
    TDateTime previous = NoValue;
    for (const WeatherComparisonPeriod& day : days) {
        if (day.date - previous > 1.5 || std::isnan(day.index))
            close();
        previous = day.date;
        if (std::isnan(day.index) || day.irradiation < settings.alertIrradiation)
            continue;
        if (day.index >= settings.alertIndex) {
            close();
            continue;
        }
        if (run.days == 0)
            run.first = day.date;
        run.last = day.date;
        ++run.days;
        run.lost += day.expected - day.measured;
    }
    close();
    return runs;
}

QString UnderproductionText(std::span<const UnderproductionRun> runs)
{
    if (runs.empty())
        return QStringLiteral("Aucune sous-production");
    QStringList lines;
    for (const UnderproductionRun& run : runs)
        lines << QStringLiteral("Sous-production du %1 au %2 (%3 jours, %4 kWh perdus)")
                     .arg(dayText(run.first), dayText(run.last))
                     .arg(run.days)
                     .arg(QLocale(QLocale::French).toString(run.lost, 'f', 1));
    return lines.join(u'\n');
}
