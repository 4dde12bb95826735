// How well an installation turned sunlight into grid energy, per day, month or year of the
// current period: the efficiencies of the modules and the inverter with the performance ratio,
// and the split of the temperature-corrected DC energy into energy delivered and losses.

#include "analysis/column_values.h"
#include "analysis/daily_runs.h"
#include "analysis/installation_dataset.h"
#include "analysis/result_table.h"

#include <algorithm>
#include <cmath>

namespace {

// Peak power of one square metre of module assumed when the configuration gives no module
// surface [W/m²].
constexpr double DefaultPeakPowerPerSquareMetre = 140.0;

// a / b rounded to 4 decimals (halves to the even neighbour); 0 when b is 0.
double guardedRatio(double a, double b)
{
    return b == 0.0 ? 0.0 : RoundHalfEven(a / b * 10000.0) / 10000.0;
}

// The daily totals of a day or of a run of days.
struct DailyTotals {
    double irradiation = 0.0; // [kWh/m²]
    double dcEnergy = 0.0;    // [kWh]
    double dcEnergy25 = 0.0;  // DC energy corrected to 25 °C module temperature [kWh]
    double acEnergy = 0.0;    // [kWh]
    int producingDays = 0;    // days whose AC energy is not 0
    int keptDays = 0;         // days not left out
};

// The daily columns of the daily maxima table.
class DailyColumns {
public:
    // The days of `leftOut` (sorted) count for nothing.
    DailyColumns(const MemoryTable& days, std::span<const QDate> leftOut)
        : m_rows(days.rows()), m_leftOut(leftOut), m_date(days, QStringLiteral("Date")),
          m_irradiation(days, QStringLiteral("Irradiation")),
          m_dcEnergy(days, QStringLiteral("DC Energie Cumul")),
          m_dcEnergy25(days, QStringLiteral("DC Energie Cumul 25")),
          m_acEnergy(days, QStringLiteral("AC Energie Cumul"))
    {
    }

    // The sums over the run of days.
    DailyTotals totals(const DailyRun& run) const
    {
        DailyTotals sums;
        for (std::size_t i = run.begin; i < run.end; ++i) {
            const std::uint32_t row = m_rows[i];
            if (std::binary_search(m_leftOut.begin(), m_leftOut.end(), toQDateTime(m_date[row]).date()))
                continue;
            ++sums.keptDays;
            sums.irradiation += m_irradiation[row];
            sums.dcEnergy += m_dcEnergy[row];
            sums.dcEnergy25 += m_dcEnergy25[row];
            sums.acEnergy += m_acEnergy[row];
            sums.producingDays += m_acEnergy[row] != 0.0 ? 1 : 0;
        }
        return sums;
    }

private:
    std::span<const std::uint32_t> m_rows;
    std::span<const QDate> m_leftOut;
    ColumnValues m_date;
    ColumnValues m_irradiation;
    ColumnValues m_dcEnergy;
    ColumnValues m_dcEnergy25;
    ColumnValues m_acEnergy;
};

} // namespace

// Rows of the daily maxima table: a day at noon, a month at its 15th or a year at 1 January.
// With S the module surface [m²] and f = aIrrFactor: "R Module 25" the module efficiency at
// 25 °C, "R Module Temp" the DC energy over the DC energy at 25 °C, "R Module Total" their
// product, "R Onduleur" the AC over the DC energy, "R Global" the product of the module and
// inverter efficiencies, "Ratio Performance" the AC energy over the DC energy at 25 °C, all in
// %. Every ratio is taken to 4 decimals first. A day's module efficiency is the rounded ratio
// DC25 / Irr divided by S and f; a month's or year's is the rounded ratio ΣDC25 / (ΣIrr × f)
// divided by S. A month or year without a day of AC energy, or a period whose every day is left
// out, gives no row; a factor f or surface
// S of 0 gives a module efficiency of 0.
void TdtmData::ComputePerformance(TDateFilter aFilter, double aIrrFactor, std::span<const QDate> aLeftOut)
{
    if (!hasColumns(cdsPerformance))
        return;
    const double configured = Installation().Surface();
    const double surface =
        configured != 0.0 ? configured : FPuissanceInst * 1000.0 / DefaultPeakPowerPerSquareMetre;
    ResultTable result(cdsPerformance);
    const int dateColumn = result.column(QStringLiteral("Date"));
    const int module25Column = result.column(QStringLiteral("R Module 25"));
    const int moduleTempColumn = result.column(QStringLiteral("R Module Temp"));
    const int moduleTotalColumn = result.column(QStringLiteral("R Module Total"));
    const int inverterColumn = result.column(QStringLiteral("R Onduleur"));
    const int globalColumn = result.column(QStringLiteral("R Global"));
    const int ratioColumn = result.column(QStringLiteral("Ratio Performance"));
    const DailyColumns days(cdsOnduleurMax, aLeftOut);
    for (const DailyRun& run : DailyRuns(cdsOnduleurMax, aFilter)) {
        const DailyTotals sums = days.totals(run);
        if (sums.keptDays == 0 || (aFilter != dfDay && sums.producingDays == 0))
            continue;
        double module25 = 0.0; // [%]
        if (aIrrFactor != 0.0 && surface != 0.0) {
            module25 = aFilter == dfDay
                           ? guardedRatio(sums.dcEnergy25, sums.irradiation) / surface * 100.0 / aIrrFactor
                           : guardedRatio(sums.dcEnergy25, sums.irradiation * aIrrFactor) / surface * 100.0;
        }
        const double moduleTemp = guardedRatio(sums.dcEnergy, sums.dcEnergy25) * 100.0;
        const double moduleTotal = module25 * moduleTemp / 100.0;
        const double inverter = guardedRatio(sums.acEnergy, sums.dcEnergy) * 100.0;
        const std::size_t row = result.appendRow();
        result.setDouble(dateColumn, row, run.date);
        result.setDouble(module25Column, row, module25);
        result.setDouble(moduleTempColumn, row, moduleTemp);
        result.setDouble(moduleTotalColumn, row, moduleTotal);
        result.setDouble(inverterColumn, row, inverter);
        result.setDouble(globalColumn, row, moduleTotal * inverter / 100.0);
        result.setDouble(ratioColumn, row, guardedRatio(sums.acEnergy, sums.dcEnergy25) * 100.0);
    }
    result.storeInto(cdsPerformance);
}

// Rows dated as in ComputePerformance: "E Final" the AC energy, "Perte Onduleur" the DC minus
// the AC energy, "Perte Temperature" the DC energy at 25 °C minus the DC energy [kWh]; the three
// add up to the DC energy at 25 °C. A month or year without a day of AC energy, or a period
// whose every day is left out, gives no row.
void TdtmData::ComputePerformanceCumul(TDateFilter aFilter, std::span<const QDate> aLeftOut)
{
    if (!hasColumns(cdsPerformanceCumul))
        return;
    ResultTable result(cdsPerformanceCumul);
    const int dateColumn = result.column(QStringLiteral("Date"));
    const int finalColumn = result.column(QStringLiteral("E Final"));
    const int inverterLossColumn = result.column(QStringLiteral("Perte Onduleur"));
    const int temperatureLossColumn = result.column(QStringLiteral("Perte Temperature"));
    const DailyColumns days(cdsOnduleurMax, aLeftOut);
    for (const DailyRun& run : DailyRuns(cdsOnduleurMax, aFilter)) {
        const DailyTotals sums = days.totals(run);
        if (sums.keptDays == 0 || (aFilter != dfDay && sums.producingDays == 0))
            continue;
        const std::size_t row = result.appendRow();
        result.setDouble(dateColumn, row, run.date);
        result.setDouble(finalColumn, row, sums.acEnergy);
        result.setDouble(inverterLossColumn, row, sums.dcEnergy - sums.acEnergy);
        result.setDouble(temperatureLossColumn, row, sums.dcEnergy25 - sums.dcEnergy);
    }
    result.storeInto(cdsPerformanceCumul);
}
