// Stale values: the same value repeated for longer than the step and the resolution of the
// values explain. Night values, values of a few resolution steps and the flat top of clipping
// repeat for good reasons and are left alone.

#include "analysis/quality_detectors.h"

#include <cmath>

namespace {

// The fewest records of a stale run: an hour of records (two on a coarse grid), at least four
// (six), or three days of daily values.
std::size_t minimumRun(const SeriesProfile& profile)
{
    if (profile.step >= 0.5)
        return 3;
    const double hours = profile.quantized ? 2.0 : 1.0;
    const auto records = static_cast<std::size_t>(std::ceil(hours / 24.0 / profile.step - 1e-9));
    return std::max<std::size_t>(profile.quantized ? 6 : 4, records);
}

bool explained(const SeriesProfile& profile, double value)
{
    return std::abs(value) <= profile.nightLevel || std::abs(value) < 10.0 * profile.resolution ||
           AtClipLevel(profile, value);
}

} // namespace

void DetectStale(const QualitySeries& series, const SeriesProfile& profile, const QualityOptions& options,
                 Flags& flags)
{
    const auto& values = series.values;
    const std::size_t minimum = minimumRun(profile);
    const double tolerance = 0.5 * profile.resolution;
    std::size_t begin = 0;
    while (begin < values.size()) {
        std::size_t end = begin + 1;
        if (!std::isnan(values[begin])) {
            while (end < values.size() && Successive(series, profile, end - 1) &&
                   std::abs(values[end] - values[begin]) <= tolerance)
                ++end;
        }
        if (end - begin >= minimum && !explained(profile, values[begin])) {
            const double hours = (series.times[end - 1] - series.times[begin] + profile.step) * 24.0;
            flags.push_back({QualityKind::Stale, series.times[begin], series.times[end - 1],
                             QStringLiteral("%1 figée à %2 pendant %3 mesures (%4 h)")
                                 .arg(options.quantity, frenchValue(values[begin]))
                                 .arg(end - begin)
                                 .arg(frenchNumber(hours, 1))});
        }
        begin = end;
    }
}
