#pragma once

// Days without data: how much of each day's daylight the records of an installation cover, and
// the energy of each day, month or year of a chosen period. A period without records is empty,
// shown as a gap, never as 0 kWh; one whose records cover less than half of its daylight keeps
// the energy it recorded and is marked partial by its coverage.

#include "analysis/energy_chart.h"
#include "core/date_filter.h"
#include "core/date_time.h"
#include "physics/installation_data.h"

#include <QString>

#include <span>
#include <vector>

class TdtmData;

// The production expected in a period [kWh] from the monthly expectations of the configuration
// (entry 1 to 12, entry 0 the year): for a day its month's value divided by the days of that
// month, for a month its whole value, for a year the yearly value.
double ExpectedProduction(const TDataEstime& production, TDateFilter step, int year, int month);

// Length of the daylight of a day at a latitude [hours]: sunrise to sunset of the sun's centre
// from the solar declination (Cooper's formula); 0 in polar night, 24 in polar day.
double DaylightHours(double latitude, TDateTime day);

// The time step of records [days]: the configured one [s] when above 0, else the usual interval
// between two successive dates of `dates` (in increasing order), the median of the positive
// ones, so that a repeated or doubled record does not make it tiny; 0 when there is none.
double RecordStep(int configuredSeconds, std::span<const double> dates);

// Coverage of one day: the share of its daylight that its records cover, 0 to 1, each record
// standing for one time step.
struct DayCoverage {
    TDateTime day = 0.0; // [days since 1899-12-30, time 0]
    double share = 0.0;
    double daylight = 0.0; // [hours]
};

// A day whose records cover less than this share of its daylight has partial data.
inline constexpr double MinimumCoverage = 0.5;

// The days of the period of `choice` holding `date` (dfAll: the whole record) that lie within
// the record, from its first to its last day, with their coverage; each record stands for the
// step read from the records, not the configured one, which may be wrong.
std::vector<DayCoverage> PeriodCoverage(const TdtmData& data, TDateFilter choice, TDateTime date);

// The numbers of days of a coverage without any record and with partial data.
struct CoverageCount {
    int days = 0;
    int empty = 0;
    int partial = 0;
};
CoverageCount CountCoverage(std::span<const DayCoverage> days);
// The status line of a period: "31 jours : tous avec données", or
// "31 jours : 3 sans données, 1 partiel"; empty for no day.
QString CoverageStatus(const CoverageCount& count);

// One day, month or year of a period of the energy page.
struct EnergyPeriod {
    TDateTime date = 0.0;      // noon of the day, the 15th of the month or 1 January of the year
    double energy = NoValue;   // [kWh]; NoValue when the period has no record
    double expected = NoValue; // [kWh]; NoValue unless asked for
    double coverage = 0.0;     // share of the daylight of the period's days covered, 0 to 1
};

// The energy of each day (step dfDay), month or year of the period of `choice` holding `date`,
// every period of the record's days included, with the expected production when
// `production`: restricts `data` to the period and fills its energy table (ComputeEnergy).
std::vector<EnergyPeriod> EnergyPeriods(TdtmData& data, TDateFilter choice, TDateTime date, TDateFilter step,
                                        bool production);
