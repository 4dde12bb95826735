/*
 * Turns result tables into chart series and shown figures. PeriodPoints and TablePoints read a
 * table's rows into ChartPoint vectors. The other functions combine such vectors position by
 * position into sums, means, ratios, shares and a sorted monotone curve. NoValue (NaN) marks a gap
 * throughout and is skipped or carried, never added as a number. Positions are matched by exact
 * equality of x as std::map keys, so series combined together need identical x values, such as
 * PeriodPosition gives for one step and choice.
 */
#include "analysis/energy_chart.h"

#include "analysis/column_values.h"
#include "analysis/installation_dataset.h"
#include "core/name_value_lines.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <map>

namespace {

double roundTo(double value, double scale)
{
    // Multiplies by the power of ten, rounds to a whole number and divides back, so the rounding
    // acts on the chosen decimal.
    return RoundHalfEven(value * scale) / scale;
}

QDate calendarDate(TDateTime value)
{
    const DateParts parts = DecodeDate(value);
    // The time of day is dropped, so any moment of a day gives the same date.
    return {parts.year, parts.month, parts.day};
}

} // namespace

double RoundKWh(double value)
{
    return RoundToDecimals(value, 3);
}

double RoundPercent(double value)
{
    return RoundToDecimals(value, 2);
}

QString KWhText(double value)
{
    // Rounds before formatting so the text shows the same figure that RoundKWh returns.
    return formatNumber(RoundKWh(value), 3);
}

QString PercentText(double value)
{
    return formatNumber(RoundPercent(value), 2);
}

TDateFilter StepFilter(int stepIndex)
{
    // Any index other than 1 or 2, a negative one included, falls back to dfDay.
    return stepIndex == 1 ? dfMonth : stepIndex == 2 ? dfYear : dfDay;
}

QString PeriodLabelFormat(TDateFilter step, TDateFilter choice)
{
    switch (step) {
    case dfDay:
        // With a month choice every bar lies in one month, so only the day number tells them
        // apart.
        return choice == dfAll    ? QStringLiteral("dd/MM/yy")
               : choice == dfYear ? QStringLiteral("dd/MM")
                                  : QStringLiteral("dd");
    case dfMonth:
        return choice == dfAll ? QStringLiteral("MMM yy") : QStringLiteral("MMM");
    case dfYear:
    case dfAll:
        break;
    }
    // The dfYear and dfAll steps reach here and show the four-digit year.
    return QStringLiteral("yyyy");
}

QString PeriodLabel(TDateTime date, TDateFilter step, TDateFilter choice)
{
    // The default QLocale supplies the month names for the MMM formats.
    return QLocale().toString(calendarDate(date), PeriodLabelFormat(step, choice));
}

double PeriodPosition(TDateTime date, TDateFilter step, TDateFilter choice)
{
    // Over the whole record, positions must stay distinct across years, so the serial day is used;
    // floor drops the time, e.g. 45000.5 gives 45000.
    if (choice == dfAll)
        return std::floor(date);
    const QDate day = calendarDate(date);
    switch (step) {
    case dfDay:
        // For 2 February this gives 33 with a year choice and 2 otherwise.
        return choice == dfYear ? day.dayOfYear() : day.day();
    case dfMonth:
        return day.month();
    case dfYear:
    case dfAll:
        break;
    }
    return day.year();
}

double EnergyDivisor(bool normalise, double installedPower)
{
    // A zero installed power would divide by zero, so it falls back to 1, as for an unnormalised
    // chart.
    return normalise && installedPower != 0.0 ? installedPower : 1.0;
}

double ProductionRatio(double energy, double expected)
{
    if (std::isnan(energy) || std::isnan(expected) || expected == 0.0)
        return NoValue;
    // Example: 90 kWh against 100 expected gives (0.9 − 1) × 100 = −10.
    return (energy / expected - 1.0) * 100.0;
}

double TotalProductionRatio(double energy, double expected)
{
    // Unlike ProductionRatio, a zero expectation gives no gap: 0 energy against 0 expected gives
    // (0 − 1) × 100 = −100.
    return ((expected == 0.0 ? energy : energy / expected) - 1.0) * 100.0;
}

std::vector<ChartPoint> ScaledPoints(std::span<const ChartPoint> points, double factor)
{
    // The copy keeps x and labels; a gap multiplied stays NaN.
    std::vector<ChartPoint> scaled(points.begin(), points.end());
    for (ChartPoint& point : scaled)
        point.y *= factor;
    return scaled;
}

double SumOfValues(std::span<const ChartPoint> points)
{
    double sum = 0.0;
    for (const ChartPoint& point : points) {
        // An empty span or one made only of gaps sums to 0.
        if (!std::isnan(point.y))
            sum += point.y;
    }
    return sum;
}

std::vector<ChartPoint> PeriodPoints(const MemoryTable& table, const QString& column, TDateFilter step,
                                     TDateFilter choice, double divisor)
{
    std::vector<ChartPoint> points;
    // An inactive table yields no points rather than reading its columns.
    if (!table.active())
        return points;
    const ColumnValues dates(table, QStringLiteral("Date"));
    const ColumnValues values(table, column);
    for (const std::uint32_t row : table.rows())
        points.push_back({PeriodPosition(dates[row], step, choice), values[row] / divisor,
                          PeriodLabel(dates[row], step, choice)});
    return points;
}

std::vector<ChartPoint> TablePoints(const MemoryTable& table, const QString& column, bool byRow,
                                    const QString& labelColumn)
{
    std::vector<ChartPoint> points;
    if (!table.active())
        return points;
    const ColumnValues dates(table, QStringLiteral("Date"));
    const ColumnValues values(table, column);
    // An empty name or a negative field index leaves every label empty.
    const int labels = labelColumn.isEmpty() ? -1 : table.fieldIndex(labelColumn);
    for (const std::uint32_t row : table.rows()) {
        // With byRow, x is the number of points already added, so rows get 0, 1, 2 … in the order
        // rows() gives, whatever their dates.
        const double x = byRow ? static_cast<double>(points.size()) : dates[row];
        points.push_back({x, values[row], labels < 0 ? QString() : table.column(labels).textAt(row)});
    }
    return points;
}

std::vector<ChartPoint> MonotonePoints(std::span<const ChartPoint> points)
{
    std::vector<double> values;
    for (const ChartPoint& point : points) {
        if (!std::isnan(point.y))
            values.push_back(point.y);
    }
    // Gaps are removed first because NaN would break the ordering; e.g. 3, NaN, 5, 1 gives 5, 3, 1
    // at x 1, 2, 3.
    std::stable_sort(values.begin(), values.end(), std::greater<>());
    std::vector<ChartPoint> monotone;
    for (std::size_t i = 0; i < values.size(); ++i)
        monotone.push_back({static_cast<double>(i + 1), values[i], {}});
    return monotone;
}

std::vector<ChartPoint> SumOfSeries(const std::vector<std::vector<ChartPoint>>& series, bool mean)
{
    // Keying by x merges equal positions across series and returns them in increasing x.
    std::map<double, ChartPoint> sums;
    for (const std::vector<ChartPoint>& points : series) {
        for (const ChartPoint& point : points) {
            // try_emplace keeps the label of the first point seen at x, and creates the position
            // even for a gap, so it is output as a gap.
            auto [entry, added] = sums.try_emplace(point.x, ChartPoint{point.x, NoValue, point.label});
            if (std::isnan(point.y))
                continue;
            // The first value replaces the NaN rather than being added to it, since NaN plus a
            // value stays NaN.
            entry->second.y = std::isnan(entry->second.y) ? point.y : entry->second.y + point.y;
        }
    }
    std::vector<ChartPoint> sum;
    for (auto& [x, point] : sums) {
        if (mean && !series.empty())
            point.y /= static_cast<double>(series.size());
        sum.push_back(point);
    }
    return sum;
}

std::vector<ChartPoint> RatioPoints(std::span<const ChartPoint> energy, std::span<const ChartPoint> expected)
{
    // emplace keeps the first expected value when two points share an x.
    std::map<double, double> expectedAt;
    for (const ChartPoint& point : expected)
        expectedAt.emplace(point.x, point.y);
    std::vector<ChartPoint> ratio;
    for (const ChartPoint& point : energy) {
        const auto found = expectedAt.find(point.x);
        // Output follows the order and labels of `energy`; a position missing from `expected`
        // becomes a gap.
        ratio.push_back({point.x,
                         found == expectedAt.end() ? NoValue : ProductionRatio(point.y, found->second),
                         point.label});
    }
    return ratio;
}

double SeriesRatio(std::span<const ChartPoint> energy, std::span<const ChartPoint> expected)
{
    std::map<double, double> expectedAt;
    for (const ChartPoint& point : expected)
        expectedAt.emplace(point.x, point.y);
    double energyTotal = 0.0;
    double expectedTotal = 0.0;
    // Example: energy 90, NaN, 50 against expected 100, 80 and nothing at the third x gives totals
    // 90 and 100, hence −10.
    for (const ChartPoint& point : energy) {
        const auto found = expectedAt.find(point.x);
        if (std::isnan(point.y) || found == expectedAt.end() || std::isnan(found->second))
            continue;
        energyTotal += point.y;
        expectedTotal += found->second;
    }
    // When no position matches, both totals are 0 and the result is −100.
    return TotalProductionRatio(energyTotal, expectedTotal);
}

std::vector<std::vector<ChartPoint>> SharesOfSeries(const std::vector<std::vector<ChartPoint>>& series)
{
    std::map<double, double> totals;
    // The plain sum (no mean) is the denominator of each share.
    for (const ChartPoint& point : SumOfSeries(series, false))
        totals.emplace(point.x, point.y);
    std::vector<std::vector<ChartPoint>> shares;
    for (const std::vector<ChartPoint>& points : series) {
        std::vector<ChartPoint>& share = shares.emplace_back();
        for (const ChartPoint& point : points) {
            // Every x of the series is a key of the sums, so the lookup finds it; e.g. 30 and 10
            // at one x give 75 and 25.
            const double total = totals[point.x];
            const bool none = std::isnan(point.y) || std::isnan(total) || total == 0.0;
            share.push_back({point.x, none ? NoValue : point.y / total * 100.0, point.label});
        }
    }
    return shares;
}

double MeanOfNonZero(std::span<const ChartPoint> points)
{
    double sum = 0.0;
    int count = 0;
    for (const ChartPoint& point : points) {
        if (std::isnan(point.y) || point.y == 0.0)
            continue;
        sum += point.y;
        ++count;
    }
    // Zeros and gaps are left out: 0, 4, NaN, 6 gives 5; with nothing left, 0.
    return count == 0 ? sum : sum / count;
}

QString PerformanceColumn(int index)
{
    static const QStringList Columns{QStringLiteral("R Module 25"),    QStringLiteral("R Module Temp"),
                                     QStringLiteral("R Module Total"), QStringLiteral("R Onduleur"),
                                     QStringLiteral("R Global"),       QStringLiteral("Ratio Performance")};
    // Out-of-range indices are clamped: −1 gives the first column, 9 the last.
    return Columns.value(std::clamp(index, 0, static_cast<int>(Columns.size()) - 1));
}

int ResultDecimals(const TdtmData& data, const MemoryTable& table, const QString& column)
{
    constexpr int KWh = 3;
    constexpr int Percent = 2;
    const bool energy = column.startsWith(QStringLiteral("Energie"));
    // Tables are recognised by address, so only `data`'s own tables match; a copy of one gets -1.
    if (&table == &data.cdsEnergy)
        return column == QStringLiteral("Energie Pourcent")       ? Percent
               : energy || column == QStringLiteral("Production") ? KWh
                                                                  : -1;
    if (&table == &data.cdsEnergyIrradiation || &table == &data.cdsEnergyCharge)
        return column == QStringLiteral("Energie Cumul") ? Percent : energy ? KWh : -1;
    if (&table == &data.cdsPowerFonc)
        return energy ? KWh : -1;
    if (&table == &data.cdsPerformance)
        return column.startsWith(QStringLiteral("R ")) || column == QStringLiteral("Ratio Performance")
                   ? Percent
                   : -1;
    if (&table == &data.cdsPerformanceCumul)
        return column.startsWith(QStringLiteral("E ")) || column.startsWith(QStringLiteral("Perte")) ? KWh
                                                                                                     : -1;
    return -1;
}

double RoundToDecimals(double value, int decimals)
{
    // Any negative count leaves the value as computed; 3 decimals scales by 1000.
    return decimals < 0 ? value : roundTo(value, std::pow(10.0, decimals));
}
