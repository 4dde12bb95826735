// Interpolated runs: values on a straight line, the same non-zero change from one record to the
// next, as a portal writes when it fills a gap. The two ends of the line are measured values;
// the records between them are flagged. On free decimals, two equal changes in a row cannot
// happen by chance; on a coarse grid (whole watts) five are needed.

#include "analysis/quality_detectors.h"

#include <cmath>

namespace {

struct Slope {
    bool valid = false;
    double change = 0.0;
};

// The change from record i - 1 to record i, when both have a value and follow each other.
Slope slopeAt(const QualitySeries& series, const SeriesProfile& profile, std::size_t i)
{
    const double before = series.values[i - 1];
    const double after = series.values[i];
    if (std::isnan(before) || std::isnan(after) || !Successive(series, profile, i - 1))
        return {};
    return {true, after - before};
}

double tolerance(const SeriesProfile& profile, double change)
{
    // Free decimals: equal but for the rounding of the written values.
    return profile.quantized ? 0.5 * profile.resolution : 1e-6 * std::abs(change) + 1e-9 * profile.level;
}

} // namespace

void DetectInterpolated(const QualitySeries& series, const SeriesProfile& profile,
                        const QualityOptions& options, Flags& flags)
{
    const std::size_t minimum = profile.quantized ? 5 : 2; // equal changes in a row
    const std::size_t count = series.values.size();
    std::size_t a = 1;
    while (a < count) {
        const Slope first = slopeAt(series, profile, a);
        const double allowed = tolerance(profile, first.change);
        if (!first.valid || std::abs(first.change) <= std::max(allowed, 1e-7 * profile.level)) {
            ++a;
            continue;
        }
        std::size_t b = a + 1;
        while (b < count) {
            const Slope next = slopeAt(series, profile, b);
            if (!next.valid || std::abs(next.change - first.change) > allowed)
                break;
            ++b;
        }
        if (b - a < minimum) {
            ++a;
            continue;
        }
        // Changes a .. b - 1 are equal: records a - 1 and b - 1 are the ends of the line.
        const double stepChange = first.change / (profile.step * 24.0);
        flags.push_back({QualityKind::Interpolated, series.times[a], series.times[b - 2],
                         QStringLiteral("%1 en ligne droite sur %2 mesures (pente constante de %3 par heure)")
                             .arg(options.quantity)
                             .arg(b - a - 1)
                             .arg(frenchValue(stepChange))});
        a = b;
    }
}
