// The measurements of the current period sorted into classes of one quantity: the AC energy
// per class of irradiance (or DC current) and per class of load, and the operating time and
// estimated energy per class of AC power.

#include "analysis/column_values.h"
#include "analysis/installation_dataset.h"
#include "analysis/observable_rules.h"
#include "analysis/result_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Boundaries of the European efficiency classes [% of the nominal power].
constexpr std::array<double, 9> EuroBoundaries{0, 5, 10, 20, 30, 50, 100, 120, 150};

// The shares of a cumulated column turned into % of `total`; with `levelled`, a share of 0
// after the first row takes the nearest non-zero share above it.
void shareOfTotal(ResultTable& result, int column, double total, bool levelled)
{
    for (std::size_t row = 0; row < result.rowCount(); ++row) {
        double share = result.doubleAt(column, row) / total * 100.0;
        if (levelled && row > 0 && share == 0.0)
            share = result.doubleAt(column, row - 1);
        result.setDouble(column, row, share);
    }
}

// Whole number of seconds in the time step of the records: the configured one, else the time
// between the first two records of `rows` (in date order).
std::int64_t timeStepSeconds(int configured, const ColumnValues& dates, std::span<const std::uint32_t> rows)
{
    if (configured != 0 || rows.size() < 2)
        return configured;
    return std::llround((dates[rows[1]] - dates[rows[0]]) * SecondsPerDay);
}

// A power class: its number, its bounds [W] and the records it holds.
struct PowerClass {
    int number = 0;
    double low = 0.0;  // [W]
    double high = 0.0; // [W]
    std::int64_t count = 0;
};

// The class of a power [W] above 0: classes of `tranche` watts, or the European classes of
// `nominal` watts (none at or above the last boundary).
std::optional<PowerClass> powerClass(double power, int tranche, bool euro, double nominal)
{
    if (!euro) {
        const int k = static_cast<int>(std::floor(power / tranche));
        return PowerClass{k, static_cast<double>(k) * tranche, static_cast<double>(k + 1) * tranche};
    }
    for (std::size_t t = 1; t < EuroBoundaries.size(); ++t) {
        const double high = EuroBoundaries[t] / 100.0 * nominal;
        if (power < high)
            return PowerClass{static_cast<int>(t - 1), EuroBoundaries[t - 1] / 100.0 * nominal, high};
    }
    return std::nullopt;
}

} // namespace

// "Energie" [kWh] per class of irradiance 100 W/m² wide (aUseDCCurrent: of "DC Courant", or
// "DC1 Courant" with several MPP trackers, 1 A wide, 2 A when the highest current rounds above
// 20 A), classes from 0 up to the highest value, labelled "300-400"; records without AC energy
// count nowhere. The classes without energy above the highest one holding energy are removed.
// Without the classified column (no irradiance sensor, or no "DC1 Courant") the table is empty.
// "Energie Cumul" is the running share of the total [%], level across classes without energy.
void TdtmData::ComputeEnergyIrradiation(bool aUseDCCurrent)
{
    if (!hasColumns(cdsEnergyIrradiation))
        return;
    ResultTable result(cdsEnergyIrradiation);
    // Read in place from the records of the period: the classes need no copy of them.
    const auto rows = cdsOnduleur.rows();
    if (!cdsOnduleur.active() || rows.empty()) {
        result.storeInto(cdsEnergyIrradiation);
        return;
    }
    const QString field = !aUseDCCurrent                ? QStringLiteral("Irradiance")
                          : Installation().NbMPP() == 1 ? QStringLiteral("DC Courant")
                                                        : QStringLiteral("DC1 Courant");
    const ColumnValues values(cdsOnduleur, field);
    if (!values.present()) {
        // Without the classified column every record would fall into the first class.
        result.storeInto(cdsEnergyIrradiation);
        return;
    }
    const ColumnValues energies(cdsOnduleur, QStringLiteral("AC Energie"));
    double highest = values[rows.front()];
    for (const std::uint32_t row : rows)
        highest = std::max(highest, values[row]);
    highest = RoundHalfEven(highest);
    const int width = !aUseDCCurrent ? 100 : highest <= 20.0 ? 1 : 2;
    const int classCount = static_cast<int>(std::trunc(highest / width)) + 1;

    const int labelColumn = result.column(QStringLiteral("Irradiance"));
    const int energyColumn = result.column(QStringLiteral("Energie"));
    const int cumulColumn = result.column(QStringLiteral("Energie Cumul"));
    for (int k = 0; k < classCount; ++k)
        result.setText(labelColumn, result.appendRow(),
                       QStringLiteral("%1-%2").arg(k * width).arg((k + 1) * width));

    // Energy of each class [kWh]; a class is written when a record of non-zero energy falls in
    // it, the first class always. Records below the first class count nowhere.
    std::vector<double> classEnergy(static_cast<std::size_t>(classCount), 0.0);
    std::vector<bool> written(static_cast<std::size_t>(classCount), false);
    written[0] = true;
    for (const std::uint32_t row : rows) {
        const double energy = energies[row];
        if (energy == 0.0)
            continue;
        const int k = static_cast<int>(std::trunc(RoundHalfEven(values[row]) / width));
        if (k < 0 || k >= classCount)
            continue;
        classEnergy[static_cast<std::size_t>(k)] += energy;
        written[static_cast<std::size_t>(k)] = true;
    }
    double total = 0.0; // running total [kWh]
    for (std::size_t k = 0; k < classEnergy.size(); ++k) {
        if (!written[k])
            continue;
        total += classEnergy[k];
        result.setDouble(energyColumn, k, classEnergy[k]);
        result.setDouble(cumulColumn, k, total);
    }

    std::size_t kept = result.rowCount();
    while (kept > 0 && result.doubleAt(energyColumn, kept - 1) == 0.0)
        --kept;
    result.truncate(kept);
    if (total != 0.0)
        shareOfTotal(result, cumulColumn, total, true);
    result.storeInto(cdsEnergyIrradiation);
}

// "Energie" [kWh] per load class of aPrecision %, the load being the AC power in % of the
// installed power (1 kWc when none is known); only classes holding records appear, in
// increasing load, records of zero power forming class 0. "Charge" is the class number k,
// "ChargeTranche" its label ("k+1" for classes of 1 %, else "5-10"), "Energie Cumul" the running
// share of the total [%]. With a total of 0 the labels stay empty and the running totals stay.
// A class width below 1 % gives no row.
void TdtmData::ComputeEnergyCharge(int aPrecision)
{
    if (!hasColumns(cdsEnergyCharge))
        return;
    ResultTable result(cdsEnergyCharge);
    const bool hasRows = OpenAnalyse();
    const ColumnValues powers(cdsAnalyse, AcPowerField(Installation().NbPhase()));
    if (!hasRows || aPrecision <= 0 || !powers.present()) {
        result.storeInto(cdsEnergyCharge);
        return;
    }
    const ColumnValues energies(cdsAnalyse, QStringLiteral("AC Energie"));
    double factor = 100.0 / aPrecision / 1000.0;
    if (FPuissanceInst != 0.0)
        factor /= FPuissanceInst;

    const int classColumn = result.column(QStringLiteral("Charge"));
    const int labelColumn = result.column(QStringLiteral("ChargeTranche"));
    const int energyColumn = result.column(QStringLiteral("Energie"));
    const int cumulColumn = result.column(QStringLiteral("Energie Cumul"));
    double total = 0.0; // running total [kWh]
    const auto store = [&](double k, double energy) {
        const std::size_t row = result.appendRow();
        total += energy;
        result.setDouble(classColumn, row, k);
        result.setDouble(energyColumn, row, energy);
        result.setDouble(cumulColumn, row, total);
    };
    const std::vector<std::uint32_t> sorted = SortedRows(cdsAnalyse.rows(), powers);
    double current = RoundHalfEven(powers[sorted.front()] * factor);
    double classEnergy = energies[sorted.front()]; // [kWh]
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const double k = RoundHalfEven(powers[sorted[i]] * factor);
        if (k == current) {
            classEnergy += energies[sorted[i]];
            continue;
        }
        store(current, classEnergy);
        current = k;
        classEnergy = energies[sorted[i]];
    }
    store(current, classEnergy);

    if (total != 0.0) {
        for (std::size_t row = 0; row < result.rowCount(); ++row) {
            const auto k = static_cast<long long>(result.doubleAt(classColumn, row));
            result.setText(labelColumn, row,
                           aPrecision == 1
                               ? QString::number(k + 1)
                               : QStringLiteral("%1-%2").arg(k * aPrecision).arg((k + 1) * aPrecision));
        }
        shareOfTotal(result, cumulColumn, total, false);
    }
    result.storeInto(cdsEnergyCharge);
}

// Operating time and estimated energy per class of AC power: classes aTranche watts wide, or
// (aEuro) the European classes 0-5 % ... 120-150 % of the inverter's nominal power (of the
// installed power when none is configured). Records of 0 W or less are not operating and count
// nowhere; records at or above 150 % have no European class and count nowhere either. Only
// classes holding records appear, in increasing power. "Temps Fonctionnement" is the number of
// records times the time step, in hours, or (aTimeValue) in days; "Energie" [kWh] the records
// times the time step times the power at the middle of the class. A class width below 1 W gives
// no row.
void TdtmData::ComputePowerFonc(int aTranche, bool aTimeValue, bool aEuro)
{
    if (!hasColumns(cdsPowerFonc))
        return;
    ResultTable result(cdsPowerFonc);
    const bool hasRows = OpenAnalyse();
    const ColumnValues powers(cdsAnalyse, AcPowerField(Installation().NbPhase()));
    if (!hasRows || (!aEuro && aTranche <= 0) || !powers.present()) {
        result.storeInto(cdsPowerFonc);
        return;
    }
    const double configured = Installation().PNominalOnduleur();
    const double nominal = (configured != 0.0 ? configured : FPuissanceInst) * 1000.0; // [W]
    const std::int64_t step = timeStepSeconds(FDataTimeStep, ColumnValues(cdsAnalyse, QStringLiteral("Date")),
                                              cdsAnalyse.rows()); // [s]
    const double stepHours = static_cast<double>(step / 3600) + static_cast<double>(step % 3600 / 60) / 60.0 +
                             static_cast<double>(step % 60) / 3600.0;
    const double stepDays = static_cast<double>(step / 3600 / 24) +
                            static_cast<double>(step / 3600 % 24 * 3600 + step % 3600) / SecondsPerDay;
    const double timeUnit = aTimeValue ? stepDays : stepHours;

    std::vector<PowerClass> classes;
    for (const std::uint32_t row : SortedRows(cdsAnalyse.rows(), powers)) {
        const double power = powers[row];
        if (power <= 0.0)
            continue;
        if (!classes.empty() && power < classes.back().high) {
            ++classes.back().count;
            continue;
        }
        if (const auto found = powerClass(power, aTranche, aEuro, nominal)) {
            classes.push_back(*found);
            classes.back().count = 1;
        }
    }

    const int numberColumn = result.column(QStringLiteral("Puissance"));
    const int rangeColumn = result.column(QStringLiteral("PuissanceTranche"));
    const int loadColumn = result.column(QStringLiteral("Charge"));
    const int timeColumn = result.column(QStringLiteral("Temps Fonctionnement"));
    const int energyColumn = result.column(QStringLiteral("Energie"));
    for (const PowerClass& found : classes) {
        const std::size_t row = result.appendRow();
        const auto count = static_cast<double>(found.count);
        result.setDouble(numberColumn, row, found.number);
        if (aEuro) {
            result.setText(rangeColumn, row, QString::asprintf("%.0f-%.0f", found.low, found.high));
            result.setText(loadColumn, row,
                           QString::asprintf("%d-%d%%", static_cast<int>(EuroBoundaries[found.number]),
                                             static_cast<int>(EuroBoundaries[found.number + 1])));
        }
        else {
            const qint64 low = qint64{found.number} * aTranche; // [W]
            result.setText(rangeColumn, row, QStringLiteral("%1-%2").arg(low).arg(low + aTranche));
            result.setText(
                loadColumn, row,
                QString::asprintf("%.0f-%.0f%%", found.low / nominal * 100.0, found.high / nominal * 100.0));
        }
        result.setDouble(timeColumn, row, count * timeUnit);
        result.setDouble(energyColumn, row, count * (found.low + found.high) / 2.0 * stepHours / 1000.0);
    }
    result.storeInto(cdsPowerFonc);
}
