// Time shifts: the clock of the records against the sun. The solar noon of each day's
// production on its clear days (the centre of mass of its power over the day) is compared with the solar noon
// that the sun position gives for the site. The record's own habit (its time zone, the plane's
// orientation, summer time applied or not) is read from its winter and summer months; days that
// leave it by more than MaximumDrift, over a fortnight's median, are flagged: a summer-time
// change missed or applied twice, a clock set wrong or drifting.

#include "analysis/quality_detectors.h"

#include "physics/sun_position.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr double MaximumDrift = 0.4;  // [hours]
constexpr std::size_t HalfWindow = 7; // [days] of the median
constexpr double SiderealDegreesPerDay = 360.985647;

// Solar noon of `day` at a site of `longitude` [degrees, WEST positive], universal time
// [days since 1899-12-30]: the instant when the sun's hour angle is zero.
double solarNoon(TDateTime day, double longitude)
{
    const double date = day + 0.5;
    const TSunApparentPosition sun = SunApparentPosition(date);
    const double sidereal =
        ApparentSiderealTime(date, EquationOfEquinoxes(sun.NutationLongitude, sun.TrueObliquity));
    double hourAngle = std::fmod(sidereal - sun.RightAscension - longitude, 360.0);
    if (hourAngle > 180.0)
        hourAngle -= 360.0;
    if (hourAngle <= -180.0)
        hourAngle += 360.0;
    return date - hourAngle / SiderealDegreesPerDay;
}

// The last Sunday of a month of a year [days since 1899-12-30].
double lastSunday(int year, int month)
{
    QDate date(year, month, QDate(year, month, 1).daysInMonth());
    date = date.addDays(-(date.dayOfWeek() % 7));
    return TryEncodeDate(year, month, date.day()).value_or(0.0);
}

// Whether `day` lies in European summer time (last Sunday of March to last Sunday of October).
bool summerTime(TDateTime day)
{
    const int year = DecodeDate(day).year;
    return day >= lastSunday(year, 3) && day < lastSunday(year, 10);
}

struct DayNoon {
    TDateTime day = 0.0;
    double offset = 0.0; // measured minus computed solar noon [hours]
    int month = 0;
    double energy = 0.0; // the sum of the day's values
};

constexpr double ClearShare = 0.7;    // of the best day around, the least energy of a clear day
constexpr double ClearHalfWidth = 15; // [days] around a day, where the best day is looked for

// Keeps the clear days: those whose energy reaches ClearShare of the best day within
// ClearHalfWidth days. A cloudy day's centre of mass follows its clouds, not the sun.
std::vector<DayNoon> clearDays(const std::vector<DayNoon>& days)
{
    std::vector<DayNoon> clear;
    std::size_t from = 0;
    std::size_t to = 0;
    for (const DayNoon& day : days) {
        while (days[from].day < day.day - ClearHalfWidth)
            ++from;
        while (to < days.size() && days[to].day <= day.day + ClearHalfWidth)
            ++to;
        double best = 0.0;
        for (std::size_t k = from; k < to; ++k)
            best = std::max(best, days[k].energy);
        if (day.energy >= ClearShare * best)
            clear.push_back(day);
    }
    return clear;
}

std::vector<DayNoon> measuredOffsets(const QualitySeries& series, const SeriesProfile& profile,
                                     double longitude)
{
    std::vector<DayNoon> days;
    std::map<int, double> noonOfDay; // the solar noon of a day of the year, its time of day [days]
    for (const DayRange& day : DayRanges(series.times)) {
        double weight = 0.0;
        double moment = 0.0;
        std::size_t producing = 0;
        for (std::size_t i = day.begin; i < day.end; ++i) {
            const double value = series.values[i];
            if (std::isnan(value) || value <= profile.nightLevel)
                continue;
            weight += value;
            moment += value * (series.times[i] - day.day);
            ++producing;
        }
        if (producing * profile.step < 3.0 / 24.0 || weight <= 0.0)
            continue;
        const QDate date = toQDateTime(day.day).date();
        auto noon = noonOfDay.find(date.dayOfYear());
        if (noon == noonOfDay.end())
            noon = noonOfDay.emplace(date.dayOfYear(), solarNoon(day.day, longitude) - day.day).first;
        days.push_back({day.day, (moment / weight - noon->second) * 24.0, date.month(), weight});
    }
    return days;
}

// The median of the offsets of the months `months` (NaN for none).
double monthsMedian(const std::vector<DayNoon>& days, std::initializer_list<int> months)
{
    std::vector<double> values;
    for (const DayNoon& day : days) {
        if (std::find(months.begin(), months.end(), day.month) != months.end())
            values.push_back(day.offset);
    }
    return MedianOf(values);
}

} // namespace

void DetectTimeShifts(const QualitySeries& series, const SeriesProfile& profile,
                      const QualityOptions& options, Flags& flags)
{
    if (!options.latitude || !options.longitude || profile.step > 1.0 / 24.0)
        return;
    const std::vector<DayNoon> days = clearDays(measuredOffsets(series, profile, *options.longitude));
    if (days.size() < 2 * HalfWindow + 1)
        return;
    std::vector<double> work;
    for (const DayNoon& day : days)
        work.push_back(day.offset);
    const double winter = monthsMedian(days, {11, 12, 1, 2});
    const double summer = monthsMedian(days, {5, 6, 7, 8});
    const bool both = !std::isnan(winter) && !std::isnan(summer);
    const double base = std::isnan(winter) ? MedianOf(work) : winter;
    const double summerShift = both && summer - winter > 0.5 ? 1.0 : 0.0;
    // Each day's departure from the habit, then its median over the days around.
    std::vector<double> departures;
    for (const DayNoon& day : days)
        departures.push_back(day.offset - base - (summerTime(day.day) ? summerShift : 0.0));
    std::vector<double> smoothed(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        work.clear();
        for (std::size_t j = i > HalfWindow ? i - HalfWindow : 0;
             j < std::min(days.size(), i + HalfWindow + 1); ++j)
            work.push_back(departures[j]);
        smoothed[i] = MedianOf(work);
    }
    std::size_t i = 0;
    while (i < days.size()) {
        if (std::abs(smoothed[i]) <= MaximumDrift) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < days.size() && std::abs(smoothed[end]) > MaximumDrift &&
               days[end].day - days[end - 1].day < 10.0)
            ++end;
        work.clear();
        for (std::size_t k = i; k < end; ++k)
            work.push_back(smoothed[k]);
        const double minutes = std::round(MedianOf(work) * 60.0);
        flags.push_back(
            {QualityKind::TimeShift, days[i].day, days[end - 1].day + 1.0 - 1.0 / SecondsPerDay,
             QStringLiteral("%1 : midi solaire de la production décalé de %2 min sur l'heure habituelle "
                            "de l'enregistrement%3")
                 .arg(options.quantity)
                 .arg(minutes > 0 ? QStringLiteral("+%1").arg(minutes) : QString::number(minutes))
                 .arg(std::abs(std::abs(minutes) - 60.0) <= 20.0
                          ? QStringLiteral(" (changement d'heure manqué ou appliqué deux fois)")
                          : QString())});
        i = end;
    }
}
