// Missing intervals: the records absent between two values, or present without a value. The
// night, when a production logger stops or logs nothing, is no fault: a gap shorter than
// NightGap whose two sides are night values is left alone.

#include "analysis/quality_detectors.h"

#include <cmath>
#include <limits>

namespace {

constexpr double NightGap = 20.0 / 24.0; // [days]
constexpr double LowShare = 0.05;        // of the series' level, the most of a dusk or dawn value
constexpr double DimShare = 1.0 / 3.0;   // the same, for a gap holding a midnight

// "45 min", "3 h", "2 jours"
QString durationText(double days)
{
    const double minutes = std::round(days * 1440.0);
    if (minutes < 120.0)
        return QStringLiteral("%1 min").arg(minutes);
    if (minutes < 48.0 * 60.0)
        return QStringLiteral("%1 h").arg(
            frenchNumber(minutes / 60.0, minutes / 60.0 == std::floor(minutes / 60.0) ? 0 : 1));
    return QStringLiteral("%1 jours").arg(frenchNumber(days, days == std::floor(days) ? 0 : 1));
}

} // namespace

void DetectMissing(const QualitySeries& series, const SeriesProfile& profile, Flags& flags)
{
    const auto& times = series.times;
    const auto& values = series.values;
    const bool production = profile.nightLevel >= 0.0;
    const double low = production ? std::max(profile.nightLevel, LowShare * profile.level) : -1.0;
    const double dim = production ? DimShare * profile.level : std::numeric_limits<double>::infinity();
    std::size_t previous = times.size(); // the last record with a value
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (std::isnan(values[i]))
            continue;
        if (previous < times.size()) {
            const bool emptyRecords = i > previous + 1;
            const double span = times[i] - times[previous];
            const double edge = std::max(std::abs(values[previous]), std::abs(values[i]));
            const bool midnight = std::floor(times[previous]) != std::floor(times[i]);
            const bool night = span < NightGap && (edge <= low || (midnight && edge <= dim));
            if ((emptyRecords || span > 1.5 * profile.step) && !night) {
                const double first = emptyRecords ? times[previous + 1] : times[previous] + profile.step;
                const double last = emptyRecords ? times[i - 1] : times[i] - profile.step;
                const double length = last - first + profile.step;
                flags.push_back({QualityKind::Missing, first, std::max(first, last),
                                 QStringLiteral("Aucune mesure pendant %1").arg(durationText(length))});
            }
        }
        previous = i;
    }
}
