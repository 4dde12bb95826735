// Data shifts: a lasting step in the level of the daily values (a replaced sensor or inverter,
// a changed unit). The daily values are compared in logarithm, so a step is a ratio; with more
// than two years the typical value of each day of the year is removed first, so that the seasons
// make no step. At each day the window of days after it is compared with the window before it:
// their means must differ clearly (Welch's t, on values kept within their 5th to 95th
// percentiles so that single days weigh little), and so must their upper envelopes (the 90th
// percentile: the clear days), which a run of dull or bright weather leaves nearly where it was
// but a changed sensor or unit moves with every day; the envelope of the window after that one
// must stay moved, so that the step lasts. The clearest steps are kept, one per window.

#include "analysis/quality_detectors.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MinimumScore = 5.0;               // step over its standard error
constexpr double MinimumStep = 0.5;                // [ln of the ratio], about 65 %, within a season
constexpr double MinimumStepWithoutSeasons = 0.15; // about 16 %, the seasons removed
constexpr double EnvelopeQuantile = 0.9;
constexpr int SeasonHalfWidth = 7; // [days] around a day of the year

struct DailyValue {
    TDateTime day = 0.0;
    double value = 0.0; // ln of the daily value
};

// The logarithm of the daily sums (or of the values themselves when daily) of the days with
// enough records and a positive value.
std::vector<DailyValue> dailyValues(const QualitySeries& series, const SeriesProfile& profile)
{
    const std::vector<DayRange> days = DayRanges(series.times);
    std::vector<double> counts;
    for (const DayRange& day : days)
        counts.push_back(static_cast<double>(day.end - day.begin));
    const double usualCount = MedianOf(counts);
    std::vector<DailyValue> result;
    for (const DayRange& day : days) {
        if (static_cast<double>(day.end - day.begin) < 0.8 * usualCount)
            continue;
        double sum = 0.0;
        for (std::size_t i = day.begin; i < day.end; ++i) {
            if (!std::isnan(series.values[i]))
                sum += series.values[i];
        }
        if (sum > profile.nightLevel && sum > 0.0)
            result.push_back({day.day, std::log(sum)});
    }
    return result;
}

int dayOfYear(TDateTime day)
{
    return toQDateTime(day).date().dayOfYear();
}

// Removes from each value the median of the values of the days of the year around its own.
void removeSeasons(std::vector<DailyValue>& days)
{
    std::vector<std::vector<double>> byDay(367);
    std::vector<int> dayNumbers;
    for (const DailyValue& day : days) {
        dayNumbers.push_back(dayOfYear(day.day));
        byDay[static_cast<std::size_t>(dayNumbers.back())].push_back(day.value);
    }
    std::vector<double> seasonal(367, 0.0);
    std::vector<double> around;
    for (int d = 1; d <= 366; ++d) {
        around.clear();
        for (int k = -SeasonHalfWidth; k <= SeasonHalfWidth; ++k) {
            const int other = (d + k + 365) % 366 + 1;
            const auto& values = byDay[static_cast<std::size_t>(other)];
            around.insert(around.end(), values.begin(), values.end());
        }
        const double median = MedianOf(around);
        seasonal[static_cast<std::size_t>(d)] = std::isnan(median) ? 0.0 : median;
    }
    for (std::size_t i = 0; i < days.size(); ++i)
        days[i].value -= seasonal[static_cast<std::size_t>(dayNumbers[i])];
}

// Limits every value to the 5th to 95th percentiles of all, so that a day of outage or of
// snow weighs no more than a dull day.
void winsorize(std::vector<DailyValue>& days)
{
    std::vector<double> values;
    for (const DailyValue& day : days)
        values.push_back(day.value);
    std::sort(values.begin(), values.end());
    const double low = values[values.size() / 20];
    const double high = values[values.size() - 1 - values.size() / 20];
    for (DailyValue& day : days)
        day.value = std::clamp(day.value, low, high);
}

// The upper envelope of the days [begin, end): their EnvelopeQuantile-th quantile.
double envelope(const std::vector<DailyValue>& days, std::size_t begin, std::size_t end,
                std::vector<double>& work)
{
    work.clear();
    for (std::size_t i = begin; i < end; ++i)
        work.push_back(days[i].value);
    const auto at = static_cast<std::ptrdiff_t>(EnvelopeQuantile * static_cast<double>(work.size() - 1));
    std::nth_element(work.begin(), work.begin() + at, work.end());
    return work[static_cast<std::size_t>(at)];
}

// Running sums of the values and of their squares, for the mean and variance of any window.
struct RunningSums {
    std::vector<double> sum{0.0};
    std::vector<double> squares{0.0};
    explicit RunningSums(const std::vector<DailyValue>& days)
    {
        for (const DailyValue& day : days) {
            sum.push_back(sum.back() + day.value);
            squares.push_back(squares.back() + day.value * day.value);
        }
    }
    double mean(std::size_t begin, std::size_t end) const
    {
        return (sum[end] - sum[begin]) / static_cast<double>(end - begin);
    }
    double variance(std::size_t begin, std::size_t end) const
    {
        const double m = mean(begin, end);
        return std::max(0.0, (squares[end] - squares[begin]) / static_cast<double>(end - begin) - m * m);
    }
};

} // namespace

void DetectDataShifts(const QualitySeries& series, const SeriesProfile& profile,
                      const QualityOptions& options, Flags& flags)
{
    if (!options.power)
        return;
    std::vector<DailyValue> days = dailyValues(series, profile);
    if (days.size() < 40)
        return;
    const bool seasonsRemoved = days.back().day - days.front().day > 730.0;
    if (seasonsRemoved)
        removeSeasons(days);
    const std::size_t window = std::min<std::size_t>(seasonsRemoved ? 60 : 30, days.size() / 4);
    winsorize(days);
    const RunningSums sums(days);
    const double minimumStep = seasonsRemoved ? MinimumStepWithoutSeasons : MinimumStep;
    std::vector<double> steps(days.size(), 0.0);
    std::vector<double> scores(days.size(), 0.0);
    std::vector<double> work;
    for (std::size_t k = window; k + window <= days.size(); ++k) {
        const double error = std::sqrt((sums.variance(k, k + window) + sums.variance(k - window, k)) /
                                       static_cast<double>(window));
        const double score =
            error > 0.0 ? std::abs(sums.mean(k, k + window) - sums.mean(k - window, k)) / error : 0.0;
        if (score < MinimumScore)
            continue;
        const double before = envelope(days, k - window, k, work);
        steps[k] = envelope(days, k, k + window, work) - before;
        const std::size_t laterEnd = std::min(days.size(), k + 2 * window);
        const double later = laterEnd - (k + window) >= window / 2
                                 ? envelope(days, k + window, laterEnd, work) - before
                                 : steps[k];
        const bool lasting = std::abs(later) >= minimumStep && (later > 0.0) == (steps[k] > 0.0);
        if (std::abs(steps[k]) >= minimumStep && lasting)
            scores[k] = score;
    }
    while (true) {
        const auto best = std::max_element(scores.begin(), scores.end());
        const auto k = static_cast<std::size_t>(best - scores.begin());
        if (*best < MinimumScore)
            break;
        flags.push_back({QualityKind::DataShift, days[k].day, days[k].day,
                         QStringLiteral("%1 : changement durable du niveau des valeurs journalières (×%2)")
                             .arg(options.quantity, frenchNumber(std::exp(steps[k]), 2))});
        std::fill(scores.begin() + static_cast<std::ptrdiff_t>(k > window ? k - window : 0),
                  scores.begin() + static_cast<std::ptrdiff_t>(std::min(days.size(), k + window)), 0.0);
    }
}
