// Clipping: the inverter holds its output at its limit while the modules could give more, a
// flat top at the same level day after day. The level is the inverter's limit when known
// (the flat tops near it give its exact value), else the level shared by the flat daily maxima
// of enough days.

#include "analysis/quality_detectors.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double FlatHours = 1.0;     // the least length of a flat top [hours]
constexpr double MinimumShare = 0.05; // of the producing days, the least that clip
constexpr int MinimumDays = 3;
constexpr double SpikeMargin = 2.0; // a value above the level by this many bands is no flat top

// The maximum of each producing day whose top stays within ClipBand of it for FlatHours.
std::vector<double> flatMaxima(const QualitySeries& series, const SeriesProfile& profile, int& producingDays)
{
    std::vector<double> maxima;
    producingDays = 0;
    for (const DayRange& day : DayRanges(series.times)) {
        double maximum = -1.0;
        for (std::size_t i = day.begin; i < day.end; ++i) {
            if (!std::isnan(series.values[i]))
                maximum = std::max(maximum, series.values[i]);
        }
        if (maximum <= profile.nightLevel)
            continue;
        ++producingDays;
        std::size_t atTop = 0;
        for (std::size_t i = day.begin; i < day.end; ++i)
            atTop += series.values[i] >= maximum * (1.0 - ClipBand) ? 1 : 0;
        if (static_cast<double>(atTop) * profile.step * 24.0 >= FlatHours)
            maxima.push_back(maximum);
    }
    return maxima;
}

} // namespace

double DetectClipLevel(const QualitySeries& series, const SeriesProfile& profile,
                       const QualityOptions& options)
{
    if (profile.step >= 0.5)
        return 0.0;
    int producingDays = 0;
    std::vector<double> maxima = flatMaxima(series, profile, producingDays);
    const double limit = options.clippingLimit;
    if (limit > 0.0)
        std::erase_if(maxima, [&](double value) { return value < 0.9 * limit || value > 1.1 * limit; });
    std::sort(maxima.begin(), maxima.end());
    // The largest group of flat maxima within two bands of each other.
    std::size_t bestBegin = 0;
    std::size_t bestCount = 0;
    std::size_t end = 0;
    for (std::size_t begin = 0; begin < maxima.size(); ++begin) {
        end = std::max(end, begin);
        while (end < maxima.size() && maxima[end] <= maxima[begin] * (1.0 + 2.0 * ClipBand))
            ++end;
        if (end - begin > bestCount) {
            bestCount = end - begin;
            bestBegin = begin;
        }
    }
    const double needed = std::max<double>(MinimumDays, MinimumShare * producingDays);
    if (static_cast<double>(bestCount) < needed)
        return limit;
    return maxima[bestBegin + bestCount / 2];
}

void DetectClipping(const QualitySeries& series, const SeriesProfile& profile, const QualityOptions& options,
                    Flags& flags)
{
    if (profile.clipLevel <= 0.0)
        return;
    const auto onTop = [&](std::size_t i) {
        const double value = series.values[i];
        return AtClipLevel(profile, value) && value <= profile.clipLevel * (1.0 + SpikeMargin * ClipBand);
    };
    std::size_t begin = 0;
    while (begin < series.values.size()) {
        if (!onTop(begin)) {
            ++begin;
            continue;
        }
        std::size_t end = begin + 1;
        while (end < series.values.size() && onTop(end) && Successive(series, profile, end - 1))
            ++end;
        if (end - begin >= 2) {
            const double hours = (series.times[end - 1] - series.times[begin] + profile.step) * 24.0;
            flags.push_back(
                {QualityKind::Clipping, series.times[begin], series.times[end - 1],
                 QStringLiteral("%1 écrêtée à %2 (limite de l'onduleur) pendant %3 h")
                     .arg(options.quantity, frenchValue(profile.clipLevel), frenchNumber(hours, 1))});
        }
        begin = end;
    }
}
