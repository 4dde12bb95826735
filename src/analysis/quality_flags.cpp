/*
 * Builds the profile that a series is judged by, runs the detectors over it, and holds the helpers
 * that the detectors and callers share: kind codes and names, quantiles, French number text, day
 * ranges and summaries. DetectQualityFlags checks the series' shape and computes the profile. For
 * a production only, it fills in the clip level. It then calls each detector in turn on one shared
 * vector of flags, with clipping and time shifts run only for a production, and sorts that vector
 * once at the end.
 */
#include "analysis/quality_flags.h"

#include "analysis/energy_coverage.h"
#include "analysis/quality_detectors.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Indexed by the value of QualityKind, so the order must follow the enum: Missing is 0 and reads
// "manque", TimeShift is 5 and reads "decalage_horaire", DataShift is 6 and reads "rupture". Every
// kind needs a code at its own position here.
constexpr std::array KindCodes{"manque",           "fige",   "interpole", "aberrant", "ecretage",
                               "decalage_horaire", "rupture"};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The p-th quantile (0 to 1) of `values` (reordered); NaN for none.
double quantileOf(std::vector<double>& values, double p)
{
    if (values.empty())
        return NaN;
    // A nearest-rank index rounded down, with no interpolation: p = 0.995 over 1000 values gives
    // 994.005, so index 994; the median of 4 values gives 1.5, so index 1, the lower middle.
    const auto at = static_cast<std::ptrdiff_t>(p * static_cast<double>(values.size() - 1));
    // nth_element only partly reorders the vector, which is why `values` is taken by non-const
    // reference.
    std::nth_element(values.begin(), values.begin() + at, values.end());
    return values[static_cast<std::size_t>(at)];
}

// Whether the values lie on the grid of `resolution` (whole watts, tenths of a degree...): those
// of a sample of at most 10,000 records are all multiples of it.
bool onGrid(std::span<const double> values, double resolution)
{
    // The stride stays 1 below 20,000 values, so every value is checked; 25,000 values give a
    // stride of 2 and 12,500 checks.
    const std::size_t stride = std::max<std::size_t>(1, values.size() / 10000);
    for (std::size_t i = 0; i < values.size(); i += stride) {
        const double units = values[i] / resolution;
        // NaN values are skipped. A value fails when it is more than a hundredth of a step off the
        // grid: with resolution 1, 230.004 passes and 230.02 fails.
        if (!std::isnan(units) && std::abs(units - std::round(units)) > 0.01)
            return false;
    }
    return true;
}

} // namespace

QString QualityKindCode(QualityKind kind)
{
    return QString::fromLatin1(KindCodes[static_cast<std::size_t>(kind)]);
}

std::optional<QualityKind> QualityKindFromCode(const QString& code)
{
    for (std::size_t i = 0; i < KindCodes.size(); ++i) {
        if (code == QLatin1String(KindCodes[i]))
            return static_cast<QualityKind>(i);
    }
    return std::nullopt;
}

QString QualityKindName(QualityKind kind)
{
    switch (kind) {
    case QualityKind::Missing:
        return QStringLiteral("Valeurs manquantes");
    case QualityKind::Stale:
        return QStringLiteral("Valeurs figées");
    case QualityKind::Interpolated:
        return QStringLiteral("Valeurs interpolées");
    case QualityKind::Outlier:
        return QStringLiteral("Valeurs aberrantes");
    case QualityKind::Clipping:
        return QStringLiteral("Écrêtage");
    case QualityKind::TimeShift:
        return QStringLiteral("Décalage horaire");
    case QualityKind::DataShift:
        return QStringLiteral("Rupture de niveau");
    }
    // Reached only for a value outside the named cases; it falls back to the export code.
    return QualityKindCode(kind);
}

double MedianOf(std::vector<double>& values)
{
    return quantileOf(values, 0.5);
}

namespace {

QLocale frenchLocale()
{
    QLocale locale(QLocale::French, QLocale::France);
    // Without group separators, 12345.5 is written "12345,5", with no space inside the number.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QString frenchNumber(double value, int decimals)
{
    return frenchLocale().toString(value, 'f', decimals);
}

QString frenchValue(double value)
{
    return frenchLocale().toString(value, 'g', 6);
}

bool AtClipLevel(const SeriesProfile& profile, double value)
{
    // A clip level of 0 means no flat top, so nothing matches. With a level of 5000, values from
    // 4975 up count.
    return profile.clipLevel > 0.0 && value >= profile.clipLevel * (1.0 - ClipBand);
}

bool Successive(const QualitySeries& series, const SeriesProfile& profile, std::size_t i)
{
    // Gaps of up to 1.5 steps count as successive: with a 10-minute step, 14 minutes passes and 16
    // minutes does not. i + 1 must be a valid index.
    return series.times[i + 1] - series.times[i] <= 1.5 * profile.step;
}

std::vector<DayRange> DayRanges(std::span<const double> times)
{
    std::vector<DayRange> days;
    for (std::size_t i = 0; i < times.size(); ++i) {
        // The floor of the day count is that day's midnight. A day that comes back after another
        // day starts a new range, so the times must be in order.
        const double day = std::floor(times[i]);
        if (days.empty() || days.back().day != day)
            days.push_back({day, i, i});
        days.back().end = i + 1;
    }
    return days;
}

SeriesProfile ProfileSeries(const QualitySeries& series, const QualityOptions& options)
{
    SeriesProfile profile;
    profile.step = series.step > 0.0 ? series.step : RecordStep(0, series.times);
    std::vector<double> magnitudes;
    magnitudes.reserve(series.values.size());
    double resolution = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < series.values.size(); ++i) {
        const double value = series.values[i];
        if (std::isnan(value))
            continue;
        magnitudes.push_back(std::abs(value));
        // The resolution is taken only between neighbouring records that both have a value. Zero
        // changes are ignored, so a constant series leaves it infinite.
        if (i > 0 && !std::isnan(series.values[i - 1])) {
            const double change = std::abs(value - series.values[i - 1]);
            if (change > 0.0)
                resolution = std::min(resolution, change);
        }
    }
    const double level = quantileOf(magnitudes, 0.995);
    // With no value, or only zeros, the level falls back to 1, so the ratios built on it stay
    // finite and non-zero.
    profile.level = std::isnan(level) || level <= 0.0 ? 1.0 : level;
    profile.resolution =
        std::isinf(resolution) ? profile.level * 1e-9 : std::max(resolution, profile.level * 1e-12);
    profile.quantized =
        profile.resolution > 1e-6 * profile.level && onGrid(series.values, profile.resolution);
    // A negative night level marks a series that is not a production. With a level of 5000 and a
    // resolution of 1, the night level is max(50, 1) = 50.
    profile.nightLevel = options.power ? std::max(0.01 * profile.level, profile.resolution) : -1.0;
    return profile;
}

std::vector<QualityFlag> DetectQualityFlags(const QualitySeries& series, const QualityOptions& options)
{
    Flags flags;
    // Spans of unequal length, or fewer than 3 records, give no flag.
    if (series.times.size() != series.values.size() || series.times.size() < 3)
        return flags;
    SeriesProfile profile = ProfileSeries(series, options);
    if (profile.step <= 0.0)
        return flags;
    // The clip level is set before any detector runs, because the detectors read the profile by
    // const reference.
    if (options.power)
        profile.clipLevel = DetectClipLevel(series, profile, options);
    DetectMissing(series, profile, flags);
    DetectStale(series, profile, options, flags);
    DetectInterpolated(series, profile, options, flags);
    DetectOutliers(series, profile, options, flags);
    DetectDataShifts(series, profile, options, flags);
    if (options.power) {
        DetectClipping(series, profile, options, flags);
        DetectTimeShifts(series, profile, options, flags);
    }
    SortFlags(flags);
    return flags;
}

void SortFlags(std::vector<QualityFlag>& flags)
{
    std::stable_sort(flags.begin(), flags.end(), [](const QualityFlag& a, const QualityFlag& b) {
        // The sort is stable, so flags with the same first time and kind keep the order the
        // detectors added them in.
        return a.first != b.first ? a.first < b.first : a.kind < b.kind;
    });
}

bool LooksLikeProduction(std::span<const double> values)
{
    std::vector<double> magnitudes;
    for (const double value : values) {
        if (!std::isnan(value))
            magnitudes.push_back(std::abs(value));
    }
    const double level = quantileOf(magnitudes, 0.995);
    // With no value at all, the series counts as a production.
    if (std::isnan(level))
        return true;
    // With a level of 1000, values below −50 count as negative. Of 500 valued records, fewer than
    // 10 such values may be present.
    const auto negative =
        std::count_if(values.begin(), values.end(), [&](double value) { return value < -0.05 * level; });
    return static_cast<double>(negative) < 0.02 * static_cast<double>(magnitudes.size());
}

std::vector<TDateTime> FlaggedDays(std::span<const QualityFlag> flags)
{
    std::vector<TDateTime> days;
    for (const QualityFlag& flag : flags) {
        // Every day from the first day to the last is included: a flag from 1.9 to 3.1 gives days
        // 1, 2 and 3.
        for (double day = std::floor(flag.first); day <= std::floor(flag.last); day += 1.0)
            days.push_back(day);
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

std::vector<int> CountByKind(std::span<const QualityFlag> flags)
{
    // Sized by KindCodes, so there is one count per kind, at the enum's position.
    std::vector<int> counts(KindCodes.size(), 0);
    for (const QualityFlag& flag : flags)
        ++counts[static_cast<std::size_t>(flag.kind)];
    return counts;
}

QString QualitySummary(std::span<const QualityFlag> flags)
{
    if (flags.empty())
        return QStringLiteral("Aucun signalement");
    const std::vector<int> counts = CountByKind(flags);
    QStringList parts;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] > 0)
            parts << QStringLiteral("%1 %2").arg(counts[i]).arg(QString::fromLatin1(KindCodes[i]));
    }
    const QString total = flags.size() == 1 ? QStringLiteral("1 signalement")
                                            : QStringLiteral("%1 signalements").arg(flags.size());
    return total + QStringLiteral(" : ") + parts.join(QStringLiteral(", "));
}
