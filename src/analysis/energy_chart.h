#pragma once

// What the energy and performance pages draw from a result table: the bars' positions and
// labels, the divisor of normalised energies, the ratio of production to expectation, the
// monotone curve, sums over installations, means and shares, and the rounding of the figures
// shown. The pages and the command line take their figures from here.

#include "core/date_filter.h"
#include "core/date_time.h"
#include "core/memory_table.h"

#include <QString>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

inline constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

// An energy [kWh] to 3 decimals, halves to the even neighbour.
double RoundKWh(double value);
// A percentage to 2 decimals, halves to the even neighbour.
double RoundPercent(double value);
// The texts of a rounded energy ("3638,895") and percentage ("85,56") in the user's locale.
QString KWhText(double value);
QString PercentText(double value);

// The grouping of the pages' step list: 0 "Jour" dfDay, 1 "Mois" dfMonth, 2 "Année" dfYear.
TDateFilter StepFilter(int stepIndex);

// The date format of a bar's label for a step and a kind of date choice: "Jour": "dd/MM/yy" over
// the whole record, "dd/MM" over a year, else "dd"; "Mois": "MMM yy" over the whole record,
// else "MMM"; "Année": "yyyy".
QString PeriodLabelFormat(TDateFilter step, TDateFilter choice);
// The label of a result row's date [days since 1899-12-30] in that format, French month names.
QString PeriodLabel(TDateTime date, TDateFilter step, TDateFilter choice);

// The place of a result row on the bottom axis: over the whole record its whole day number;
// otherwise for a day its day of the year (year choice) or of the month, for a month its
// number, for a year the year. A missing period leaves its place empty.
double PeriodPosition(TDateTime date, TDateFilter step, TDateFilter choice);

// The divisor of energies: the installed power [kWc] when normalising and it is known, else 1.
double EnergyDivisor(bool normalise, double installedPower);

// (energy / expected − 1) × 100 [%]; no value when either is missing or the expectation is 0.
double ProductionRatio(double energy, double expected);
// The same for the totals of a series; when the expected total is 0, the energy total.
double TotalProductionRatio(double energy, double expected);

// One point of a chart series.
struct ChartPoint {
    double x = 0.0;
    double y = 0.0; // NoValue: a gap
    QString label;
};

// `points` with each value multiplied by `factor`; gaps stay gaps.
std::vector<ChartPoint> ScaledPoints(std::span<const ChartPoint> points, double factor);

// The sum of values that are not gaps.
double SumOfValues(std::span<const ChartPoint> points);

// The points of the column `column` of a result table of periods ("Date" column), from its first
// row: at PeriodPosition, labelled by PeriodLabel, value / divisor; an empty value is 0.
std::vector<ChartPoint> PeriodPoints(const MemoryTable& table, const QString& column, TDateFilter step,
                                     TDateFilter choice, double divisor = 1.0);

// The points (x, column) of a result table from its first row: x its "Date" [days since
// 1899-12-30], or with `byRow` the row's place 0, 1, 2 … labelled with the text column `labelColumn`.
std::vector<ChartPoint> TablePoints(const MemoryTable& table, const QString& column, bool byRow = false,
                                    const QString& labelColumn = {});

// The values of `points` in decreasing order at positions 1, 2, 3 …, without label; gaps left out.
std::vector<ChartPoint> MonotonePoints(std::span<const ChartPoint> points);

// Position by position, the sum of the series' values (a position takes the label of its first
// point); with `mean`, the sum divided by the number of series. A gap counts as nothing; a
// position where every series has a gap stays a gap. Points in increasing position.
std::vector<ChartPoint> SumOfSeries(const std::vector<std::vector<ChartPoint>>& series, bool mean);

// Position by position, ProductionRatio of energy and expected points at the same position.
std::vector<ChartPoint> RatioPoints(std::span<const ChartPoint> energy, std::span<const ChartPoint> expected);

// TotalProductionRatio of the totals of the two series over the positions where both have a value.
double SeriesRatio(std::span<const ChartPoint> energy, std::span<const ChartPoint> expected);

// Each series' share of the sum of all series at each position [%] (bars stacked to 100 %);
// positions without any value are gaps.
std::vector<std::vector<ChartPoint>> SharesOfSeries(const std::vector<std::vector<ChartPoint>>& series);

// The mean of the values other than 0 and gaps; their sum (0) when there is none.
double MeanOfNonZero(std::span<const ChartPoint> points);

// The column of the performance table for an entry of the efficiency list (0 to 5):
// "R Module 25", "R Module Temp", "R Module Total", "R Onduleur", "R Global",
// "Ratio Performance".
QString PerformanceColumn(int index);

class TdtmData;
// The decimals that a column of one of `data`'s result tables is shown and printed with: 3 for
// energies [kWh], 2 for efficiencies and shares [%]; -1 for any other column (as computed).
int ResultDecimals(const TdtmData& data, const MemoryTable& table, const QString& column);
// `value` rounded to `decimals` (halves to even); unchanged for -1.
double RoundToDecimals(double value, int decimals);
