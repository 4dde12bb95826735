#include "analysis/degradation_trend.h"

#include "analysis/column_values.h"

#include <algorithm>
#include <map>

namespace {

constexpr double DaysPerYear = 365.25;

// A day of the table with the values the trend needs.
struct DayValues {
    TDateTime date;
    int year;
    int month;
    double irradiation; // [kWh/m²]
    double irradiance;  // daily maximum [W/m²]
    double power;       // [W] at 1000 W/m² and 25 °C
    double ratio;       // [%]
};

// The least-squares line of `line.days`, its yearly means and its relative slope.
void fitLine(TrendLine& line)
{
    std::map<int, TrendYear> years;
    double sumT = 0.0;
    double sumV = 0.0;
    for (const auto& [date, value] : line.days) {
        TrendYear& year = years[DecodeDate(date).year];
        year.year = DecodeDate(date).year;
        year.mean += value;
        ++year.days;
        sumT += date;
        sumV += value;
    }
    for (auto& [number, year] : years) {
        year.mean /= year.days;
        line.years.push_back(year);
    }
    if (years.size() < 2)
        return;
    const auto n = static_cast<double>(line.days.size());
    const double meanT = sumT / n; // [days]
    const double meanV = sumV / n;
    double sxy = 0.0;
    double sxx = 0.0;
    for (const auto& [date, value] : line.days) {
        sxy += (date - meanT) * (value - meanV);
        sxx += (date - meanT) * (date - meanT);
    }
    line.first = line.days.front().first;
    line.slope = sxy / sxx * DaysPerYear;
    line.intercept = meanV + line.slope * (line.first - meanT) / DaysPerYear;
    line.valid = line.intercept != 0.0;
    line.percentPerYear = line.valid ? line.slope / line.intercept * 100.0 : 0.0;
}

} // namespace

double TrendLine::valueAt(TDateTime date) const
{
    return intercept + slope * (date - first) / DaysPerYear;
}

DegradationTrend ComputeDegradationTrend(const MemoryTable& days, const QString& acPowerColumn,
                                         double installedKWc)
{
    DegradationTrend trend;
    const ColumnValues dates(days, QStringLiteral("Date"));
    const ColumnValues irradiation(days, QStringLiteral("Irradiation"));
    const ColumnValues irradiance(days, QStringLiteral("Irradiance"));
    const ColumnValues power(days, acPowerColumn);
    const ColumnValues acEnergy(days, QStringLiteral("AC Energie Cumul"));
    const ColumnValues dcEnergy(days, QStringLiteral("DC Energie Cumul"));
    const ColumnValues dcEnergy25(days, QStringLiteral("DC Energie Cumul 25"));
    if (!irradiation.present() || !irradiance.present() || !power.present() || installedKWc <= 0.0)
        return trend;

    std::vector<DayValues> values;
    std::map<std::pair<int, int>, double> bestOfMonth; // (year, month) -> [kWh/m²]
    for (const std::uint32_t row : days.rows()) {
        const TDateTime date = dates[row];
        const DateParts decoded = DecodeDate(date);
        const double temperatureFactor =
            dcEnergy[row] > 0.0 && dcEnergy25[row] > 0.0 ? dcEnergy25[row] / dcEnergy[row] : 1.0;
        const double maxIrradiance = irradiance[row];
        values.push_back({date, decoded.year, decoded.month, irradiation[row], maxIrradiance,
                          maxIrradiance > 0.0 ? power[row] * 1000.0 / maxIrradiance * temperatureFactor : 0.0,
                          irradiation[row] > 0.0
                              ? acEnergy[row] / (irradiation[row] * installedKWc) * 100.0 * temperatureFactor
                              : 0.0});
        double& best = bestOfMonth[{decoded.year, decoded.month}];
        best = std::max(best, irradiation[row]);
    }
    for (const DayValues& day : values) {
        if (day.irradiance < ClearDayMinimumIrradiance ||
            day.irradiation < ClearDayIrradiationShare * bestOfMonth[{day.year, day.month}])
            continue;
        trend.power.days.emplace_back(day.date, day.power);
        if (acEnergy.present())
            trend.ratio.days.emplace_back(day.date, day.ratio);
    }
    fitLine(trend.power);
    fitLine(trend.ratio);
    return trend;
}
