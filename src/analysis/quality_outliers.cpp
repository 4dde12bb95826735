// Outliers: a value that leaves both its neighbours in the same direction, by far more than the
// usual change between successive records of its day (of its month for daily values) allows (a Hampel-like
// test on the relative changes, normalised day by day so that a cloudy day does not look faulty), or a
// production far below zero. A step (a cloud arriving) leaves one neighbour only and is no outlier.

#include "analysis/quality_detectors.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SpreadFactor = 4.0;  // times the day's robust spread of the relative changes
constexpr double FloorShare = 0.1;    // of the series' level, the least jump that counts
constexpr double MadToSigma = 1.4826; // standard deviation of a normal law from its MAD

// The robust spread of the relative changes between successive records of a group that are
// not night values (a change over the larger of its two values).
double daySpread(const QualitySeries& series, const SeriesProfile& profile, const DayRange& day,
                 std::vector<double>& changes)
{
    changes.clear();
    for (std::size_t i = day.begin + 1; i < day.end; ++i) {
        const double before = series.values[i - 1];
        const double after = series.values[i];
        if (std::isnan(before) || std::isnan(after) || !Successive(series, profile, i - 1))
            continue;
        const double larger = std::max(std::abs(before), std::abs(after));
        if (larger > profile.nightLevel && larger > 0.0)
            changes.push_back(std::abs(after - before) / larger);
    }
    const double median = MedianOf(changes);
    return std::isnan(median) ? 0.0 : MadToSigma * median;
}

// The groups of records whose changes set the spread: each day, or for daily values and coarser
// each run of a month of records.
std::vector<DayRange> spreadGroups(const QualitySeries& series, const SeriesProfile& profile)
{
    if (profile.step < 0.5)
        return DayRanges(series.times);
    std::vector<DayRange> groups;
    constexpr std::size_t Month = 31;
    for (std::size_t begin = 0; begin < series.times.size(); begin += Month)
        groups.push_back({series.times[begin], begin, std::min(series.times.size(), begin + Month)});
    return groups;
}

struct Spike {
    double jump = 0.0;  // over the nearer neighbour; 0 when it does not leave both the same way
    double level = 0.0; // the larger magnitude of the two neighbours
};

Spike spikeAt(const QualitySeries& series, const SeriesProfile& profile, std::size_t i)
{
    const double before = series.values[i - 1];
    const double value = series.values[i];
    const double after = series.values[i + 1];
    if (std::isnan(before) || std::isnan(value) || std::isnan(after) || !Successive(series, profile, i - 1) ||
        !Successive(series, profile, i))
        return {};
    const double up = value - before;
    const double down = value - after;
    if ((up > 0.0) != (down > 0.0))
        return {};
    return {std::min(std::abs(up), std::abs(down)), std::max(std::abs(before), std::abs(after))};
}

} // namespace

void DetectOutliers(const QualitySeries& series, const SeriesProfile& profile, const QualityOptions& options,
                    Flags& flags)
{
    const std::size_t count = series.values.size();
    std::vector<double> changes;
    for (const DayRange& day : spreadGroups(series, profile)) {
        const double spread = SpreadFactor * daySpread(series, profile, day, changes);
        for (std::size_t i = day.begin; i < day.end; ++i) {
            const double value = series.values[i];
            const bool negative = options.power && value < -FloorShare * profile.level;
            const Spike jump = i > 0 && i + 1 < count ? spikeAt(series, profile, i) : Spike{};
            const bool spike = jump.jump > std::max(spread * jump.level, FloorShare * profile.level);
            if (!negative && !spike)
                continue;
            const QString reason =
                negative ? QStringLiteral("%1 aberrante : %2, bien au-dessous de zéro")
                               .arg(options.quantity, frenchValue(value))
                         : QStringLiteral("%1 aberrante : %2 entre %3 et %4")
                               .arg(options.quantity, frenchValue(value), frenchValue(series.values[i - 1]),
                                    frenchValue(series.values[i + 1]));
            flags.push_back({QualityKind::Outlier, series.times[i], series.times[i], reason});
        }
    }
}
