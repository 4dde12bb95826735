#pragma once

// Degradation measured year on year. Each day gets a performance index, the AC energy it gave
// over the energy it was expected to give; each day's index is compared with the index of the
// same calendar day one year before, and the median of these yearly changes is the rate. Seasons
// and a steady bias of the sensors cancel between the two days of a pair, and a few bad days do
// not move a median. The uncertainty is the spread of the medians of bootstrap resamples of the
// yearly changes. Method: D. C. Jordan, C. Deline, S. R. Kurtz, G. M. Kimball, M. Anderson,
// "Robust PV Degradation Methodology and Application", IEEE J. Photovoltaics 8 (2018) 525-531.

#include "core/memory_table.h"

#include <QDate>
#include <QString>

#include <functional>
#include <span>
#include <vector>

class TdtmData;

// The performance index of one day: measured energy over expected energy (a share, ~0.8).
struct DailyIndex {
    QDate day;
    double index = 0.0;
};

// The energy an installation is expected to give on a day [kWh]; 0 or less when unknown.
using DailyExpectedEnergy = std::function<double(const QDate& day)>;

// What the daily index of the records is measured against.
struct IndexReference {
    double installedKWc = 0.0;           // [kWc]
    double temperatureCoefficient = 0.0; // of the modules' power [% per K]
    int configuredStepSeconds = 0;       // time step of the records [s]; 0: read from them
    DailyExpectedEnergy expected;        // used when the records hold no irradiance
    bool expectedIsClearSky = false;     // `expected` knows nothing of the day's weather
};

struct YearOnYearDegradation {
    bool valid = false;
    QString reason;    // why there is no rate, in French, when not valid
    double rate = 0.0; // median yearly change [% per year]; negative: degradation
    double low = 0.0;  // 68 % bootstrap interval of the rate [% per year]
    double high = 0.0;
    double years = 0.0;     // span of the days used [years]
    int pairs = 0;          // pairs of days one year apart
    QDate first;            // first day used
    double reference = 0.0; // median index over the first year of days used (share)

    // The index on `day` of a straight line of slope `rate` from `reference` on `first` (share).
    double indexAt(const QDate& day) const;
};

// The days from the first to the last usable day, both included, must be at least this many.
inline constexpr int MinimumDegradationSpanDays = 730;
// Bootstrap resamples and seed: the same days always give the same interval.
inline constexpr int DegradationBootstrapSamples = 1000;
inline constexpr unsigned long long DegradationBootstrapSeed = 20180301ULL;
// Share of the resampled medians within the interval [%].
inline constexpr double DegradationIntervalLevel = 68.0;
// A day whose index is below this share produced nothing worth comparing (inverter stopped).
inline constexpr double LowestDailyIndex = 0.01;

// The rate of `days` (one index per day, any order), leaving out the days of `excluded`
// (sorted). Each day is paired with the same calendar day one year before (28 February for a
// 29 February); the yearly change of a pair is 100 × (later − earlier) / reference, the
// reference being the median index of the first 365 days.
YearOnYearDegradation DegradationYearOnYear(std::span<const DailyIndex> days,
                                            std::span<const QDate> excluded);

// The index of each day of `records` (a table of measurements with "Date", the AC power column
// `acPowerColumn` [W], and where measured "Irradiance" [W/m²] and "Temp Module" [°C]), each
// record standing for the time since the previous one, at most one time step. With irradiance
// the expected energy is the installed power times the irradiance over 1000 W/m², corrected to
// the module temperature by the coefficient; without, it is `reference.expected`, and with a
// clear-sky expectation only the days reaching ClearDayIrradiationShare of the best index of
// their month count (the clear days). Days below LowestDailyIndex are left out.
std::vector<DailyIndex> DailyPerformanceIndex(const MemoryTable& records, const QString& acPowerColumn,
                                              const IndexReference& reference);

// The clear-sky AC energy of each day from `first` to `last` [kWh], by the installation's
// clear-sky model (its site's sky class, the monthly mean air temperatures, the relative
// humidity of the theoretical values or 80 %), integrated every ten minutes.
std::vector<double> ClearSkyDailyEnergies(const TdtmData& data, const QDate& first, const QDate& last);

// The year-on-year rate of the whole record of `data`, leaving out `excluded` (sorted days).
// Without measured irradiance the days are measured against `expected`, or when it is empty
// against the clear-sky energy of the installation's model (clear days only).
YearOnYearDegradation ComputeYearOnYearDegradation(const TdtmData& data, std::span<const QDate> excluded = {},
                                                   const DailyExpectedEnergy& expected = {});
