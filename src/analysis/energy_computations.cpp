// The energy tables of an installation: the AC energy of each day, month or year of the period
// beside the production expected for it, and the profile of the AC energy over the hours of
// the day.

#include "analysis/column_values.h"
#include "analysis/daily_runs.h"
#include "analysis/energy_coverage.h"
#include "analysis/installation_dataset.h"
#include "analysis/result_table.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr std::int64_t MillisecondsPerHour = 3'600'000;
constexpr double MillisecondsPerDay = 86'400'000.0;

// Time of day of a serial [ms since midnight], to the nearest millisecond, so that a record
// stamped on the hour is exactly on it.
std::int64_t millisecondOfDay(TDateTime value)
{
    return std::llround((value - std::floor(value)) * MillisecondsPerDay);
}

// The records `rows` with their time of day [ms], ordered by time of day, records of one time of
// day in the order of `rows`. A stable counting sort over the distinct times of day: linear in
// the records, which repeat a few hundred times of day (288 for five-minute records).
std::vector<std::pair<std::int64_t, std::uint32_t>> RowsByTimeOfDay(std::span<const std::uint32_t> rows,
                                                                    const ColumnValues& dates)
{
    std::vector<std::int64_t> times;                // distinct times of day [ms], in order of appearance
    std::vector<std::uint32_t> counts;              // records of each distinct time
    std::vector<std::uint32_t> timeOf(rows.size()); // index in `times` of each record's time
    std::unordered_map<std::int64_t, std::uint32_t> slotOfTime;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::int64_t time = millisecondOfDay(dates[rows[i]]);
        const auto [slot, added] = slotOfTime.try_emplace(time, static_cast<std::uint32_t>(times.size()));
        if (added) {
            times.push_back(time);
            counts.push_back(0);
        }
        timeOf[i] = slot->second;
        ++counts[slot->second];
    }
    std::vector<std::uint32_t> byTime(times.size());
    std::iota(byTime.begin(), byTime.end(), 0U);
    std::sort(byTime.begin(), byTime.end(),
              [&](std::uint32_t a, std::uint32_t b) { return times[a] < times[b]; });
    std::vector<std::size_t> next(times.size()); // where the next record of each time goes
    std::size_t position = 0;
    for (const std::uint32_t slot : byTime) {
        next[slot] = position;
        position += counts[slot];
    }
    std::vector<std::pair<std::int64_t, std::uint32_t>> sorted(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        sorted[next[timeOf[i]]++] = {times[timeOf[i]], rows[i]};
    return sorted;
}

} // namespace

// One row per day (at noon), per month (the 15th) or per year (1 January) of the daily maxima
// in the current period: "Energie Cumul" the sum of the days' "AC Energie Cumul" [kWh],
// "Production" (with aProduction) the expected production of the configuration: a day gets
// its month's value divided by the days of that month, a month (even partly covered) its whole
// value, a year the yearly sum. dfAll gives no row.
void TdtmData::ComputeEnergy(TDateFilter aFilter, bool aProduction)
{
    if (!hasColumns(cdsEnergy))
        return;
    ResultTable result(cdsEnergy);
    const int dateColumn = result.column(QStringLiteral("Date"));
    const int energyColumn = result.column(QStringLiteral("Energie Cumul"));
    const int productionColumn = result.column(QStringLiteral("Production"));
    const auto rows = cdsOnduleurMax.rows();
    const ColumnValues energies(cdsOnduleurMax, QStringLiteral("AC Energie Cumul"));
    const TDataEstime& production = Installation().ProductionEstime();
    for (const DailyRun& run : DailyRuns(cdsOnduleurMax, aFilter)) {
        double energy = 0.0; // [kWh]
        for (std::size_t i = run.begin; i < run.end; ++i)
            energy += energies[rows[i]];
        const std::size_t row = result.appendRow();
        result.setDouble(dateColumn, row, run.date);
        result.setDouble(energyColumn, row, energy);
        if (aProduction)
            result.setDouble(productionColumn, row,
                             ExpectedProduction(production, aFilter, run.year, run.month));
    }
    result.storeInto(cdsEnergy);
}

// The AC energy of the records of the current period summed by hour of the day, whatever their
// day: one row per hour bin, dated at the middle of the hour (hh:30) on the current date, with
// the running share of the total energy [%]. A bin holds the records after the end of the
// previous bin up to its own end, a record stamped on the hour counting in the hour that ends
// there; each bin ends one hour after the previous one, the first one hour after the hour of
// the earliest record. The last bin, which no later record closes, is written like the others.
void TdtmData::ComputeEnergyByDay()
{
    if (!hasColumns(cdsEnergy))
        return;
    ResultTable result(cdsEnergy);
    // Read in place from the records of the period: the profile needs no copy of them.
    const auto rows = cdsOnduleur.rows();
    if (!cdsOnduleur.active() || rows.empty()) {
        result.storeInto(cdsEnergy);
        return;
    }
    const int dateColumn = result.column(QStringLiteral("Date"));
    const int energyColumn = result.column(QStringLiteral("Energie Cumul"));
    const int shareColumn = result.column(QStringLiteral("Energie Pourcent"));

    const ColumnValues energies(cdsOnduleur, QStringLiteral("AC Energie"));
    const auto byTime = RowsByTimeOfDay(rows, ColumnValues(cdsOnduleur, QStringLiteral("Date")));

    const QDate currentDate = QDate::currentDate();
    const TDateTime today = *TryEncodeDate(currentDate.year(), currentDate.month(), currentDate.day());
    double total = 0.0; // running total [kWh]
    const auto writeBin = [&](std::int64_t binEnd, double energy) {
        const std::size_t row = result.appendRow();
        result.setDouble(dateColumn, row,
                         today + static_cast<double>(binEnd - MillisecondsPerHour / 2) / MillisecondsPerDay);
        result.setDouble(energyColumn, row, energy);
        total += energy;
        result.setDouble(shareColumn, row, total);
    };
    std::int64_t binEnd =
        byTime.front().first / MillisecondsPerHour * MillisecondsPerHour + MillisecondsPerHour;
    double binEnergy = energies[byTime.front().second]; // [kWh]
    for (std::size_t i = 1; i < byTime.size(); ++i) {
        const double energy = energies[byTime[i].second];
        if (byTime[i].first <= binEnd) {
            binEnergy += energy;
            continue;
        }
        writeBin(binEnd, binEnergy);
        binEnd += MillisecondsPerHour;
        binEnergy = energy;
    }
    writeBin(binEnd, binEnergy);
    if (total != 0.0) {
        for (std::size_t row = 0; row < result.rowCount(); ++row)
            result.setDouble(shareColumn, row, result.doubleAt(shareColumn, row) / total * 100.0);
    }
    result.storeInto(cdsEnergy);
}
