#include "analysis/year_on_year_degradation.h"

#include "analysis/column_values.h"
#include "analysis/degradation_trend.h"
#include "analysis/energy_coverage.h"
#include "analysis/installation_dataset.h"
#include "analysis/observable_rules.h"
#include "physics/clear_sky.h"
#include "physics/sun_position_table.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <tuple>

namespace {

const QDate DateOrigin(1899, 12, 30); // day 0 of TDateTime

constexpr int ClearSkyStepsPerDay = 144;         // ten minutes
constexpr double DefaultRelativeHumidity = 80.0; // [%]
constexpr double DaysPerYear = 365.25;

QDate dayOf(TDateTime date)
{
    return DateOrigin.addDays(static_cast<qint64>(std::floor(date)));
}

bool earlier(const DailyIndex& a, const DailyIndex& b)
{
    return a.day < b.day;
}

// The value at `percent` of sorted `values`, linear between the neighbouring order statistics.
double percentile(std::span<const double> values, double percent)
{
    const double position = percent / 100.0 * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (position - static_cast<double>(below)) * (values[above] - values[below]);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return percentile(values, 50.0);
}

// The days with an index, sorted, one per day, without the excluded ones.
std::vector<DailyIndex> usableDays(std::span<const DailyIndex> days, std::span<const QDate> excluded)
{
    std::vector<DailyIndex> kept;
    for (const DailyIndex& day : days) {
        if (day.day.isValid() && std::isfinite(day.index) && day.index > 0.0 &&
            !std::binary_search(excluded.begin(), excluded.end(), day.day))
            kept.push_back(day);
    }
    std::stable_sort(kept.begin(), kept.end(), earlier);
    kept.erase(std::unique(kept.begin(), kept.end(),
                           [](const DailyIndex& a, const DailyIndex& b) { return a.day == b.day; }),
               kept.end());
    return kept;
}

// The change of each day's index since the same calendar day one year before, over `reference`
// [% per year]; the two days of a pair are one calendar year apart, leap day or not.
std::vector<double> yearlyChanges(std::span<const DailyIndex> days, double reference)
{
    std::vector<double> changes;
    for (const DailyIndex& later : days) {
        const DailyIndex wanted{later.day.addYears(-1), 0.0};
        const auto found = std::lower_bound(days.begin(), days.end(), wanted, earlier);
        if (found == days.end() || found->day != wanted.day)
            continue;
        changes.push_back(100.0 * (later.index - found->index) / reference);
    }
    return changes;
}

// The median of one resample of `sorted` drawn with replacement: the draws are counted per
// value, and the median read from the running count.
double resampledMedian(std::span<const double> sorted, std::vector<int>& counts, std::mt19937_64& random)
{
    const std::size_t n = sorted.size();
    std::fill(counts.begin(), counts.end(), 0);
    for (std::size_t draw = 0; draw < n; ++draw)
        ++counts[random() % n];
    const std::size_t lowRank = (n - 1) / 2;
    const std::size_t highRank = n / 2;
    double low = 0.0;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (seen <= lowRank && seen + static_cast<std::size_t>(counts[i]) > lowRank)
            low = sorted[i];
        seen += static_cast<std::size_t>(counts[i]);
        if (seen > highRank)
            return (low + sorted[i]) / 2.0;
    }
    return low;
}

// The DegradationIntervalLevel interval of the median of `changes` by bootstrap.
std::pair<double, double> bootstrapInterval(std::vector<double> changes)
{
    std::sort(changes.begin(), changes.end());
    std::mt19937_64 random(DegradationBootstrapSeed);
    std::vector<int> counts(changes.size());
    std::vector<double> medians(DegradationBootstrapSamples);
    for (double& value : medians)
        value = resampledMedian(changes, counts, random);
    std::sort(medians.begin(), medians.end());
    return {percentile(medians, 50.0 - DegradationIntervalLevel / 2.0),
            percentile(medians, 50.0 + DegradationIntervalLevel / 2.0)};
}

// Whether `records` hold at least one measured irradiance.
bool holdsIrradiance(const MemoryTable& records)
{
    const ColumnValues irradiance(records, QStringLiteral("Irradiance"));
    const auto rows = records.naturalRows();
    return std::any_of(rows.begin(), rows.end(), [&](std::uint32_t row) { return irradiance.has(row); });
}

// All records of `records` in date order, whatever its filter.
std::vector<std::uint32_t> recordsByDate(const MemoryTable& records, const ColumnValues& dates)
{
    const auto rows = records.naturalRows();
    const bool ordered = std::is_sorted(
        rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) { return dates[a] < dates[b]; });
    return ordered ? std::vector<std::uint32_t>(rows.begin(), rows.end()) : SortedRows(rows, dates);
}

// Energies of one day [kWh]: measured, and expected from the measured irradiance.
struct DayEnergy {
    QDate day;
    double measured = 0.0;
    double expected = 0.0;
};

// Keeps the days whose index reaches ClearDayIrradiationShare of the best of their month.
void keepClearDays(std::vector<DailyIndex>& days)
{
    std::map<std::pair<int, int>, double> best; // (year, month) -> index
    for (const DailyIndex& day : days) {
        double& top = best[{day.day.year(), day.day.month()}];
        top = std::max(top, day.index);
    }
    std::erase_if(days, [&](const DailyIndex& day) {
        return day.index < ClearDayIrradiationShare * best[{day.day.year(), day.day.month()}];
    });
}

} // namespace

double YearOnYearDegradation::indexAt(const QDate& day) const
{
    return reference * (1.0 + rate / 100.0 * static_cast<double>(first.daysTo(day)) / DaysPerYear);
}

YearOnYearDegradation DegradationYearOnYear(std::span<const DailyIndex> days, std::span<const QDate> excluded)
{
    YearOnYearDegradation result;
    const std::vector<DailyIndex> kept = usableDays(days, excluded);
    if (kept.empty()) {
        result.reason = QStringLiteral("Aucun jour n'a de performance mesurable : la dégradation ne peut "
                                       "être calculée.");
        return result;
    }
    result.first = kept.front().day;
    const qint64 spanDays = result.first.daysTo(kept.back().day) + 1; // [days]
    result.years = static_cast<double>(spanDays) / DaysPerYear;
    if (spanDays < MinimumDegradationSpanDays) {
        result.reason = QStringLiteral("La dégradation d'une année sur l'autre demande au moins deux années "
                                       "de mesures (%1 jours ici).")
                            .arg(spanDays);
        return result;
    }
    std::vector<double> firstYear;
    const QDate firstYearEnd = result.first.addDays(364);
    for (const DailyIndex& day : kept) {
        if (day.day <= firstYearEnd)
            firstYear.push_back(day.index);
    }
    result.reference = median(firstYear);
    const std::vector<double> changes = yearlyChanges(kept, result.reference);
    result.pairs = static_cast<int>(changes.size());
    if (changes.empty()) {
        result.reason =
            QStringLiteral("Aucun jour n'a de mesure le même jour un an plus tôt : la dégradation "
                           "d'une année sur l'autre ne peut être calculée.");
        return result;
    }
    result.rate = median(changes);
    std::tie(result.low, result.high) = bootstrapInterval(changes);
    result.valid = true;
    return result;
}

std::vector<DailyIndex> DailyPerformanceIndex(const MemoryTable& records, const QString& acPowerColumn,
                                              const IndexReference& reference)
{
    const ColumnValues dates(records, QStringLiteral("Date"));
    const ColumnValues power(records, acPowerColumn);
    const ColumnValues irradiance(records, QStringLiteral("Irradiance"));
    const ColumnValues moduleTemperature(records, QStringLiteral("Temp Module"));
    const bool measuredSun = holdsIrradiance(records);
    if (!power.present() || (!measuredSun && !reference.expected))
        return {};
    const std::vector<std::uint32_t> rows = recordsByDate(records, dates);
    std::vector<double> times;
    times.reserve(rows.size());
    for (const std::uint32_t row : rows)
        times.push_back(dates[row]);
    const double step = RecordStep(reference.configuredStepSeconds, times); // [days]

    std::vector<DayEnergy> energies;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::uint32_t row = rows[i];
        const QDate day = dayOf(times[i]);
        if (energies.empty() || energies.back().day != day)
            energies.push_back({day});
        if (!power.has(row) || (measuredSun && !irradiance.has(row)))
            continue;
        const double interval = i == 0 ? step : std::min(times[i] - times[i - 1], step);
        const double hours = interval * 24.0;
        DayEnergy& energy = energies.back();
        energy.measured += power[row] * hours / 1000.0;
        if (measuredSun) {
            const double temperatureFactor =
                moduleTemperature.has(row)
                    ? 1.0 + reference.temperatureCoefficient / 100.0 * (moduleTemperature[row] - 25.0)
                    : 1.0;
            energy.expected += reference.installedKWc * irradiance[row] / 1000.0 * temperatureFactor * hours;
        }
    }

    std::vector<DailyIndex> days;
    for (const DayEnergy& energy : energies) {
        const double expected = measuredSun ? energy.expected : reference.expected(energy.day);
        if (expected > 0.0 && energy.measured / expected >= LowestDailyIndex)
            days.push_back({energy.day, energy.measured / expected});
    }
    if (!measuredSun && reference.expectedIsClearSky)
        keepClearDays(days);
    return days;
}

std::vector<double> ClearSkyDailyEnergies(const TdtmData& data, const QDate& first, const QDate& last)
{
    const qint64 count = first.daysTo(last) + 1;
    std::vector<double> energies(static_cast<std::size_t>(std::max<qint64>(count, 0)), 0.0);
    if (!data.DataFichierConf() || energies.empty())
        return energies;
    const TInstallationData& installation = data.Installation();
    const TGPSPosition site = data.GPSPosition();
    const double k = installation.Surface() * installation.RendementInstallation() / 100.0; // [m²]
    const double noct =
        data.DataModuleOk() && data.Module()->Data().NOCT != 0 ? data.Module()->Data().NOCT : DefaultNoct;
    const double tpp = data.DataModuleOk() ? data.Module()->Data().T_P_P : 0.0; // [%/K]
    const double humidity =
        (data.Irradiance_HR() > 0 ? data.Irradiance_HR() : DefaultRelativeHumidity) / 100.0; // [fraction]

    const double firstSerial = static_cast<double>(DateOrigin.daysTo(first));
    std::vector<double> times(energies.size() * ClearSkyStepsPerDay);
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = firstSerial + (static_cast<double>(i) + 0.5) / ClearSkyStepsPerDay;
    std::vector<double> altitudes(times.size());
    std::vector<double> azimuths(times.size());
    FillSunPositions(site, times, altitudes, azimuths);
    const double hours = 24.0 / ClearSkyStepsPerDay;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (altitudes[i] <= 0.0)
            continue;
        const double air =
            installation.TemperatureMoyenne()[static_cast<std::size_t>(DecodeDate(times[i]).month)];
        const double g = ClearSkyPlaneIrradiance(site, humidity, air, times[i], {altitudes[i], azimuths[i]});
        const double factor = PowerTemperatureCorrection(ModuleTemperatureFromAir(g, air, noct), tpp);
        energies[i / ClearSkyStepsPerDay] += g * k * factor * hours / 1000.0;
    }
    return energies;
}

YearOnYearDegradation ComputeYearOnYearDegradation(const TdtmData& data, std::span<const QDate> excluded,
                                                   const DailyExpectedEnergy& expected)
{
    const MemoryTable& records = data.cdsOnduleur;
    IndexReference reference;
    reference.installedKWc = data.PuissanceInst();
    reference.temperatureCoefficient = data.DataModuleOk() ? data.Module()->Data().T_P_P : 0.0;
    reference.configuredStepSeconds = data.DataTimeStep();
    reference.expected = expected;
    if (!expected && !holdsIrradiance(records) && !records.naturalRows().empty()) {
        const ColumnValues dates(records, QStringLiteral("Date"));
        const auto rows = records.naturalRows();
        const auto [earliest, latest] = std::minmax_element(
            rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) { return dates[a] < dates[b]; });
        const QDate first = dayOf(dates[*earliest]);
        auto energies = std::make_shared<const std::vector<double>>(
            ClearSkyDailyEnergies(data, first, dayOf(dates[*latest])));
        reference.expected = [energies, first](const QDate& day) {
            const qint64 index = first.daysTo(day);
            return index >= 0 && index < static_cast<qint64>(energies->size())
                       ? (*energies)[static_cast<std::size_t>(index)]
                       : 0.0;
        };
        reference.expectedIsClearSky = true;
    }
    const std::vector<DailyIndex> days =
        DailyPerformanceIndex(records, AcPowerField(data.Installation().NbPhase()), reference);
    return DegradationYearOnYear(days, excluded);
}
