/*
 * Measures how much of each day's daylight the inverter records of a chosen period cover, and
 * joins that to the energy of each day, month or year. PeriodCoverage counts records per day over
 * cdsOnduleur, takes the step from up to 1000 dates through RecordStep, and compares records ×
 * step with DaylightHours at the installation's latitude. EnergyPeriods sets the date filter and
 * runs ComputeEnergy before reading cdsEnergy. It then adds periods that have days but no energy
 * row, and blanks the energy of any period with no recorded day. CountCoverage and CoverageStatus
 * reduce the day list to a status line.
 */
#include "analysis/energy_coverage.h"

#include "analysis/column_values.h"
#include "analysis/daily_runs.h"
#include "analysis/installation_dataset.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace {

constexpr double DegreesToRadians = std::numbers::pi / 180.0;

QDate calendarDate(TDateTime value)
{
    const DateParts parts = DecodeDate(value);
    return {parts.year, parts.month, parts.day};
}

// Records per day of the days from `first` on (`count` days), over every record of the table.
std::vector<int> recordsPerDay(const MemoryTable& table, TDateTime first, std::size_t count)
{
    std::vector<int> records(count, 0);
    const int dateColumn = table.fieldIndex(QStringLiteral("Date"));
    // A missing Date column or an inactive table leaves every count at 0.
    if (dateColumn < 0 || !table.active())
        return records;
    const TableColumn& column = table.column(dateColumn);
    const std::span<const double> dates = column.doubles();
    for (const std::uint32_t row : table.naturalRows()) {
        // Records without a date are skipped; e.g. with first 45000, a record at 45002.3 counts
        // for index 2, and any outside 0 to count − 1 is ignored.
        if (column.isNull(row))
            continue;
        const double day = std::floor(dates[row]) - first;
        if (day >= 0.0 && day < static_cast<double>(count))
            ++records[static_cast<std::size_t>(day)];
    }
    return records;
}

} // namespace

double ExpectedProduction(const TDataEstime& production, TDateFilter step, int year, int month)
{
    switch (step) {
    case dfDay:
        // Entries 1 to 12 are the months; e.g. 300 kWh in a 30-day month gives 10 kWh a day.
        return production[static_cast<std::size_t>(month)] / QDate(year, month, 1).daysInMonth();
    case dfMonth:
        return production[static_cast<std::size_t>(month)];
    case dfYear:
    case dfAll:
        break;
    }
    // Years and the whole record both use entry 0.
    return production[0];
}

double DaylightHours(double latitude, TDateTime day)
{
    const int dayOfYear = calendarDate(day).dayOfYear();
    // Near day 172 the sine is close to 1, so the declination is close to +23.45°.
    const double declination = 23.45 * std::sin(DegreesToRadians * 360.0 * (284.0 + dayOfYear) / 365.0);
    const double cosHourAngle =
        -std::tan(latitude * DegreesToRadians) * std::tan(declination * DegreesToRadians);
    // Clamping keeps acos defined beyond the polar circles (0 or 24 hours); dividing by 15 turns
    // degrees into hours. At the equator the cosine is 0, giving 2 × 90 / 15 = 12 hours.
    return 2.0 * std::acos(std::clamp(cosHourAngle, -1.0, 1.0)) / DegreesToRadians / 15.0;
}

double RecordStep(int configuredSeconds, std::span<const double> dates)
{
    // A configured step always wins; 300 s gives 300 / SecondsPerDay days.
    if (configuredSeconds > 0)
        return configuredSeconds / SecondsPerDay;
    std::vector<double> intervals;
    for (std::size_t i = 1; i < dates.size(); ++i) {
        // Only strictly increasing pairs count, so repeated timestamps give no interval.
        if (dates[i] > dates[i - 1])
            intervals.push_back(dates[i] - dates[i - 1]);
    }
    if (intervals.empty())
        return 0.0;
    const auto middle = intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2);
    std::nth_element(intervals.begin(), middle, intervals.end());
    // nth_element puts the upper middle in place: intervals 5, 5, 10 minutes give 5; two intervals
    // give the larger.
    return *middle;
}

std::vector<DayCoverage> PeriodCoverage(const TdtmData& data, TDateFilter choice, TDateTime choiceDate)
{
    std::vector<DayCoverage> days;
    const MemoryTable& table = data.cdsOnduleur;
    if (!table.active() || table.naturalRows().empty())
        return days;
    double first = std::floor(data.DateMin());
    double last = std::floor(data.DateMax());
    if (choice != dfAll) {
        // Clips the record's days to the period, between the day after lastDayBeforePeriod and the
        // day before firstDayAfterPeriod.
        first = std::max(first, lastDayBeforePeriod(choiceDate, choice) + 1.0);
        last = std::min(last, firstDayAfterPeriod(choiceDate, choice) - 1.0);
    }
    // A period wholly outside the record has no days.
    if (last < first)
        return days;
    // Both ends are included: days 45000 to 45030 make 31.
    const auto count = static_cast<std::size_t>(last - first) + 1;
    const std::vector<int> records = recordsPerDay(table, first, count);
    // The step is read from the records themselves, whatever the configuration says: the usual
    // interval among the first records in date order.
    const TableColumn& dates = table.column(table.fieldIndex(QStringLiteral("Date")));
    std::vector<double> sample;
    for (const std::uint32_t row :
         table.naturalRows().first(std::min<std::size_t>(table.naturalRows().size(), 1000)))
        sample.push_back(dates.doubleAt(row));
    // Sorting lets RecordStep read intervals between successive dates whatever the table order.
    std::sort(sample.begin(), sample.end());
    const double step = RecordStep(0, sample);
    const double latitude = data.GPSPosition().Latitude;
    for (std::size_t i = 0; i < count; ++i) {
        const TDateTime day = first + static_cast<double>(i);
        const double hours = DaylightHours(latitude, day);
        const double covered = records[i] * step * 24.0; // [hours]
        // Example: 144 records at a step of 1/288 day cover 12 hours, a share of 1 under 12 hours
        // of daylight; the share is capped at 1. With no daylight, any record counts as full. A
        // step of 0 gives every day with daylight a share of 0.
        const double share = hours <= 0.0 ? (records[i] > 0 ? 1.0 : 0.0) : std::min(covered / hours, 1.0);
        days.push_back({day, share, hours});
    }
    return days;
}

CoverageCount CountCoverage(std::span<const DayCoverage> days)
{
    CoverageCount count;
    count.days = static_cast<int>(days.size());
    for (const DayCoverage& day : days) {
        // Only an exact 0 counts as empty, which includes a day whose records were given a step of
        // 0.
        if (day.share == 0.0)
            ++count.empty;
        else if (day.share < MinimumCoverage)
            ++count.partial;
    }
    return count;
}

QString CoverageStatus(const CoverageCount& count)
{
    if (count.days == 0)
        return {};
    const QString days =
        count.days == 1 ? QStringLiteral("1 jour") : QStringLiteral("%1 jours").arg(count.days);
    if (count.empty == 0 && count.partial == 0)
        return days + QStringLiteral(" : tous avec données");
    QStringList parts;
    if (count.empty > 0)
        parts << QStringLiteral("%1 sans données").arg(count.empty);
    if (count.partial > 0)
        parts << (count.partial == 1 ? QStringLiteral("1 partiel")
                                     : QStringLiteral("%1 partiels").arg(count.partial));
    return days + QStringLiteral(" : ") + parts.join(QStringLiteral(", "));
}

std::vector<EnergyPeriod> EnergyPeriods(TdtmData& data, TDateFilter choice, TDateTime date, TDateFilter step,
                                        bool production)
{
    data.SetFilterDate(choice, date, false);
    // The filter must come first so that ComputeEnergy fills cdsEnergy with this period only.
    data.ComputeEnergy(step, production);
    // Keying by date orders the result and merges rows of one date, the last row written winning.
    std::map<TDateTime, EnergyPeriod> periods; // by date
    const MemoryTable& table = data.cdsEnergy;
    if (table.active()) {
        const ColumnValues dates(table, QStringLiteral("Date"));
        const ColumnValues energies(table, QStringLiteral("Energie Cumul"));
        const ColumnValues expected(table, QStringLiteral("Production"));
        for (const std::uint32_t row : table.rows())
            periods[dates[row]] = {dates[row], energies[row], production ? expected[row] : NoValue, 0.0};
    }
    // Daylight of each period [hours], the part of it that records cover, and whether any day of
    // the period has records.
    struct PeriodDaylight {
        double covered = 0.0;
        double total = 0.0;
        bool recorded = false;
    };
    std::map<TDateTime, PeriodDaylight> daylightOf;
    const TDataEstime& expectations = data.Installation().ProductionEstime();
    for (const DayCoverage& day : PeriodCoverage(data, choice, date)) {
        // PeriodDate must give the dates that ComputeEnergy writes, or a period would appear under
        // two keys.
        const TDateTime key = PeriodDate(day.day, step);
        if (!periods.contains(key)) {
            const DateParts parts = DecodeDate(day.day);
            // A period with days but no energy row is added with no energy and the expectation of
            // its first day's month.
            periods[key] = {
                key, NoValue,
                production ? ExpectedProduction(expectations, step, parts.year, parts.month) : NoValue, 0.0};
        }
        PeriodDaylight& light = daylightOf[key];
        // Weighted by daylight: days of 10 and 14 hours with shares 1 and 0.5 cover 17 of 24
        // hours, about 0.71.
        light.covered += day.share * day.daylight;
        light.total += day.daylight;
        light.recorded = light.recorded || day.share > 0.0;
    }
    std::vector<EnergyPeriod> result;
    for (auto& [key, period] : periods) {
        // A period without any coverage day gets an empty entry here, so its coverage is 0 and its
        // energy becomes a gap.
        const PeriodDaylight& light = daylightOf[key];
        period.coverage = light.total > 0.0 ? light.covered / light.total : 0.0;
        // A period without a recorded day is shown as a gap even where ComputeEnergy wrote 0 kWh.
        if (!light.recorded)
            period.energy = NoValue;
        result.push_back(period);
    }
    return result;
}
