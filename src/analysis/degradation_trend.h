#pragma once

// The long-term drift of an installation, from its clear days: the daily maximum AC power
// brought to 1000 W/m² and 25 °C module temperature, and the daily performance ratio, each with
// its yearly means and the least-squares line through the clear days, whose slope is given in %
// per year of the line's value on the first clear day (negative: degradation). Both are brought
// to 25 °C module temperature so that the seasons do not pass for ageing.

#include "core/date_time.h"
#include "core/memory_table.h"

#include <QString>

#include <vector>

struct TrendYear {
    int year = 0;
    double mean = 0.0; // mean over the clear days of the year
    int days = 0;      // clear days of the year
};

struct TrendLine {
    std::vector<TrendYear> years;
    std::vector<std::pair<TDateTime, double>> days; // (date, value) of each clear day
    bool valid = false;                             // clear days in at least two calendar years
    double slope = 0.0;                             // [unit per year]
    double intercept = 0.0;                         // value of the line at the first clear day
    TDateTime first = 0.0;                          // first clear day [days since 1899-12-30]
    double percentPerYear = 0.0;

    // The line's value at `date`.
    double valueAt(TDateTime date) const;
};

struct DegradationTrend {
    TrendLine power; // [W] at 1000 W/m² and 25 °C
    TrendLine ratio; // performance ratio at 25 °C [%]
};

// Share of the month's best daily irradiation a day must reach to count as clear, and the
// daily maximum irradiance it must reach [W/m²].
inline constexpr double ClearDayIrradiationShare = 0.8;
inline constexpr double ClearDayMinimumIrradiance = 600.0;

// The trend of the visible rows of `days` (the table of daily maxima: "Date" at midnight, the
// maxima `acPowerColumn` [W] and "Irradiance" [W/m²], the daily "Irradiation" [kWh/m²],
// "AC Energie Cumul", "DC Energie Cumul" and "DC Energie Cumul 25" [kWh]) for an installed power
// of `installedKWc`. A day is clear when its irradiation reaches ClearDayIrradiationShare of the
// best of its calendar month and its maximum irradiance reaches ClearDayMinimumIrradiance. The
// power is corrected by the day's ratio of DC energy at 25 °C to DC energy (no correction without
// them), and so is the performance ratio, the AC energy over the irradiation times the installed
// power (the ratio at 25 °C, free of the seasons' temperatures).
// Without irradiance or irradiation columns, or installed power, the lines are not valid.
DegradationTrend ComputeDegradationTrend(const MemoryTable& days, const QString& acPowerColumn,
                                         double installedKWc);
