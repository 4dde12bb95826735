#pragma once

// Data-quality flags of a measured time series: missing intervals, stale values, interpolated
// runs, outliers, clipping at the inverter's limit, time shifts of the clock and lasting shifts
// of the level of the daily values. Each flag gives its kind, the first and last time it covers
// (both included) and a French reason. The detectors only read the series: nothing is deleted.

#include "core/date_time.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

enum class QualityKind { Missing, Stale, Interpolated, Outlier, Clipping, TimeShift, DataShift };

// The word of a kind in exports: "manque", "fige", "interpole", "aberrant", "ecretage",
// "decalage_horaire", "rupture"; and back (empty for another word).
QString QualityKindCode(QualityKind kind);
std::optional<QualityKind> QualityKindFromCode(const QString& code);
// The name of a kind shown to the user: "Valeurs manquantes", "Valeurs figées"...
QString QualityKindName(QualityKind kind);

struct QualityFlag {
    QualityKind kind = QualityKind::Missing;
    TDateTime first = 0.0; // [days since 1899-12-30], included
    TDateTime last = 0.0;  // [days since 1899-12-30], included
    QString reason;        // French, without ";" nor line end
    bool operator==(const QualityFlag&) const = default;
};

// One measured quantity over time. `times` increase; a NaN value is a record without value.
struct QualitySeries {
    std::span<const double> times;  // [days since 1899-12-30], wall-clock time of the records
    std::span<const double> values; // in the unit of the quantity
    double step = 0.0;              // nominal time step [days]; 0: the usual interval of `times`
};

// What the detectors may know beside the series.
struct QualityOptions {
    QString quantity;           // the name of the quantity in the reasons ("AC Puissance")
    double clippingLimit = 0.0; // the inverter's limit in the unit of the values; 0: unknown
    // The site, for the time shifts: [degrees] north positive and WEST positive. Without it the
    // series is not checked for time shifts.
    std::optional<double> latitude;
    std::optional<double> longitude;
    bool power = true; // a production (zero at night): clipping and time shifts apply
};

// Every flag of the series, in order of first time (then of kind).
std::vector<QualityFlag> DetectQualityFlags(const QualitySeries& series, const QualityOptions& options);

// Puts `flags` in order of first time, then of kind.
void SortFlags(std::vector<QualityFlag>& flags);

// Whether `values` look like a production or an irradiance (almost never far below zero) rather
// than a temperature, say.
bool LooksLikeProduction(std::span<const double> values);

// The calendar days [days since 1899-12-30, at 00:00] that a flag touches, sorted, each once.
std::vector<TDateTime> FlaggedDays(std::span<const QualityFlag> flags);

// The counts per kind, in the order of QualityKind.
std::vector<int> CountByKind(std::span<const QualityFlag> flags);
// "12 signalements : 3 manque, 9 fige", or "Aucun signalement".
QString QualitySummary(std::span<const QualityFlag> flags);
