#pragma once

// The detectors behind DetectQualityFlags, one per kind of fault, each in its own file, and
// the description of the series they share.

#include "analysis/quality_flags.h"

#include <cstddef>
#include <vector>

// What the detectors read of a series before looking for faults.
struct SeriesProfile {
    double step = 0.0;       // nominal time step [days]
    double level = 0.0;      // a robust maximum of |value|: its 99.5th percentile
    double resolution = 0.0; // the smallest change between two successive values
    double nightLevel = 0.0; // values of magnitude at most this one count as night (no production)
    bool quantized = false;  // values on a coarse grid (whole watts...) rather than free decimals
    double clipLevel = 0.0;  // the level of a flat top at the inverter's limit; 0: none
};

SeriesProfile ProfileSeries(const QualitySeries& series, const QualityOptions& options);

// Positions [begin, end) of the records of each calendar day, in time order.
struct DayRange {
    TDateTime day = 0.0;
    std::size_t begin = 0;
    std::size_t end = 0;
};
std::vector<DayRange> DayRanges(std::span<const double> times);

// The median of `values` (reordered); NaN for none.
double MedianOf(std::vector<double>& values);
// Whether records i and i + 1 follow each other at the nominal step (no record missing).
bool Successive(const QualitySeries& series, const SeriesProfile& profile, std::size_t i);
// A number in French with `decimals` decimals ("0,25"); a value in French with six significant
// figures.
QString frenchNumber(double value, int decimals);
QString frenchValue(double value);

// Values within this share below the level of a flat top belong to it.
inline constexpr double ClipBand = 0.005;
// Whether `value` lies on the flat top of the profile.
bool AtClipLevel(const SeriesProfile& profile, double value);

using Flags = std::vector<QualityFlag>;

// The level of a recurring flat maximum (0: none), from the limit of the options when known.
double DetectClipLevel(const QualitySeries& series, const SeriesProfile& profile,
                       const QualityOptions& options);

void DetectMissing(const QualitySeries& series, const SeriesProfile& profile, Flags& flags);
void DetectStale(const QualitySeries& series, const SeriesProfile& profile, const QualityOptions& options,
                 Flags& flags);
void DetectInterpolated(const QualitySeries& series, const SeriesProfile& profile,
                        const QualityOptions& options, Flags& flags);
void DetectOutliers(const QualitySeries& series, const SeriesProfile& profile, const QualityOptions& options,
                    Flags& flags);
void DetectClipping(const QualitySeries& series, const SeriesProfile& profile, const QualityOptions& options,
                    Flags& flags);
void DetectDataShifts(const QualitySeries& series, const SeriesProfile& profile,
                      const QualityOptions& options, Flags& flags);
void DetectTimeShifts(const QualitySeries& series, const SeriesProfile& profile,
                      const QualityOptions& options, Flags& flags);
