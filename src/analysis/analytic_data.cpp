// The theoretical values of each record of an installation: what the clear sky would give on
// the module plane at the record's time, and what the module field gives at its maximum power
// point for the measured irradiance and module temperature.

#include "analysis/analytic_data.h"

#include "analysis/energy_coverage.h"
#include "analysis/installation_dataset.h"
#include "analysis/table_builder.h"
#include "physics/clear_sky.h"
#include "physics/sun_position_table.h"

#include <algorithm>
#include <cmath>

namespace {

enum AnalyticColumn {
    acID,
    acDate,
    acDCTension,
    acDCCourant,
    acDCPuissance,
    acDCEnergieCumul,
    acDCEnergieCumul25,
    acACPuissance,
    acIrradiance,
    acACPuissanceSimule,
    acEnergie,
    acTempCorrection,
};

// An ambient temperature below this counts as missing [°C].
constexpr double LowestAirTemperature = -270.0;
constexpr double MinutesPerDay = 1440.0;

// A column of the data table seen at physical row numbers; absent columns read as missing.
class MeasuredColumn {
public:
    MeasuredColumn(const MemoryTable& table, const QString& name)
    {
        const int index = table.fieldIndex(name);
        if (index >= 0 && isDoubleKind(table.column(index).kind()))
            m_column = &table.column(index);
    }
    bool present() const { return m_column != nullptr; }
    bool has(std::uint32_t row) const { return m_column && !m_column->isNull(row); }
    double at(std::uint32_t row) const { return m_column->doubleAt(row); }

private:
    const TableColumn* m_column = nullptr;
};

// The analytic table's content for `rows` of the data table: "ID" numbered from 1, "Date" the
// record's time, every other value empty.
TableContent datedContent(const MemoryTable& data, std::span<const std::uint32_t> rows)
{
    TableContent content = EmptyContent(AnalyticFields(), rows.size());
    const TableColumn& dates = data.column(data.fieldIndex(QStringLiteral("Date")));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        content.columns[acID].setInteger(i, static_cast<std::int32_t>(i + 1));
        content.columns[acDate].setDouble(i, dates.doubleAt(rows[i]));
    }
    return content;
}

// The analytic table's content for `rows` of the data table, keeping the values already in
// `analytic` when it holds the same records (so that each filling keeps the other's columns);
// otherwise a fresh dated content.
TableContent analyticContent(const MemoryTable& analytic, const MemoryTable& data,
                             std::span<const std::uint32_t> rows)
{
    const std::span<const std::uint32_t> kept = analytic.naturalRows();
    if (kept.size() != rows.size() || analytic.fieldCount() != static_cast<int>(AnalyticFields().size()))
        return datedContent(data, rows);
    const TableColumn& dates = data.column(data.fieldIndex(QStringLiteral("Date")));
    const TableColumn& keptDates = analytic.column(acDate);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (keptDates.doubleAt(kept[i]) != dates.doubleAt(rows[i]))
            return datedContent(data, rows);
    }
    return CopyRows(analytic, kept);
}

// Hours of an interval [days] divided by 1000, so that watts times it give kWh.
double kiloHours(double interval)
{
    return interval * 24.0 / 1000.0;
}

// The interval that a record at `current` closes [days]: the time since the previous record at
// `previous`, but at most one time step `step` [days] for the first record of a day, so that
// the night before it is not counted as production time.
double closedInterval(double previous, double current, double step)
{
    const double interval = current - previous;
    return std::floor(current) != std::floor(previous) ? std::min(interval, step) : interval;
}

// An energy [kWh] to the nearest 0.01.
double roundedEnergy(double energy)
{
    return std::round(energy * 100.0) / 100.0;
}

} // namespace

const std::vector<FieldDef>& AnalyticFields()
{
    static const std::vector<FieldDef> fields{
        {QStringLiteral("ID"), FieldKind::AutoInc},
        {QStringLiteral("Date"), FieldKind::DateTime},
        {QStringLiteral("DC Tension"), FieldKind::Float},
        {QStringLiteral("DC Courant"), FieldKind::Float},
        {QStringLiteral("DC Puissance"), FieldKind::Float},
        {QStringLiteral("DC Energie Cumul"), FieldKind::Float},
        {QStringLiteral("DC Energie Cumul 25"), FieldKind::Float},
        {QStringLiteral("AC Puissance"), FieldKind::Float},
        {QStringLiteral("Irradiance"), FieldKind::Float},
        {QStringLiteral("AC Puissance simulé"), FieldKind::Float},
        {QStringLiteral("Energie"), FieldKind::Float},
        {QStringLiteral("Temp Correction"), FieldKind::Float},
    };
    return fields;
}

void TdtmData::FillAnalyticIrradiance(int aAngstrom, int aHR, int aShiftHour, double aIrrFactor)
{
    FIrradiance_HR = aHR;
    FIrradiance_Hour = aShiftHour;
    const auto rows = cdsOnduleur.rows();
    TableContent content = analyticContent(cdsOnduleurAnalytic, cdsOnduleur, rows);
    if (FDataFichierConf && !rows.empty()) {
        const TInstallationData& installation = Installation();
        TGPSPosition site = GPSPosition();
        const bool skyKnown = aAngstrom >= 0 && aAngstrom < AngstromCoeffCount;
        if (skyKnown)
            site.Angstrom = static_cast<TAngstromCoeff>(aAngstrom);
        const double k = installation.Surface() * installation.RendementInstallation() / 100.0; // [m²]
        // Without a module model the power does not depend on temperature, and the module
        // temperature follows the default nominal operating cell temperature.
        const double noct = FDataModuleOk && FModule->Data().NOCT != 0 ? FModule->Data().NOCT : DefaultNoct;
        const double tpp = FDataModuleOk ? FModule->Data().T_P_P : 0.0; // [%/K]

        const std::span<const double> dates = content.columns[acDate].doubles();
        std::vector<double> solarTimes(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            solarTimes[i] = dates[i] - aShiftHour / MinutesPerDay;
        std::vector<double> altitudes(rows.size());
        std::vector<double> azimuths(rows.size());
        if (skyKnown)
            FillSunPositions(site, solarTimes, altitudes, azimuths);

        const MeasuredColumn airTemperature(cdsOnduleur, QStringLiteral("Temp Ambiante"));
        const MeasuredColumn moduleTemperature(cdsOnduleur, QStringLiteral("Temp Module"));
        const MeasuredColumn irradiance(cdsOnduleur, QStringLiteral("Irradiance"));
        const bool simulate = moduleTemperature.present() && irradiance.present();
        double energy = 0.0;                                  // [kWh]
        const double step = RecordStep(FDataTimeStep, dates); // [days]
        double previous = dates.front();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::uint32_t row = rows[i];
            const double t = airTemperature.has(row) && airTemperature.at(row) >= LowestAirTemperature
                                 ? airTemperature.at(row)
                                 : installation.TemperatureMoyenne()[DecodeDate(dates[i]).month];
            const double g = skyKnown ? ClearSkyPlaneIrradiance(site, aHR / 100.0, t, solarTimes[i],
                                                                {altitudes[i], azimuths[i]})
                                      : 0.0;
            const double f = PowerTemperatureCorrection(ModuleTemperatureFromAir(g, t, noct), tpp);
            const double power = g * k * f; // [W]
            energy += power * kiloHours(closedInterval(previous, dates[i], step));
            content.columns[acIrradiance].setDouble(i, g);
            content.columns[acACPuissance].setDouble(i, power);
            content.columns[acEnergie].setDouble(i, energy);
            content.columns[acTempCorrection].setDouble(i, f);
            if (!simulate)
                content.columns[acACPuissanceSimule].setDouble(i, 0.0);
            else if (moduleTemperature.has(row) && irradiance.has(row))
                content.columns[acACPuissanceSimule].setDouble(
                    i, irradiance.at(row) * aIrrFactor * k *
                           PowerTemperatureCorrection(moduleTemperature.at(row), tpp));
            previous = dates[i];
        }
    }
    else {
        for (const int column : {acIrradiance, acACPuissance, acEnergie, acTempCorrection})
            for (std::size_t i = 0; i < rows.size(); ++i)
                content.columns[static_cast<std::size_t>(column)].setDouble(i, 0.0);
    }
    cdsOnduleurAnalytic.loadContent(std::move(content));
}

void TdtmData::FillAnalyticData(double aIrrFactor)
{
    FIrradiance_Factor = aIrrFactor;
    if (!FDataModuleOk || FString.empty())
        return;
    const auto rows = cdsOnduleur.rows();
    TableContent content = analyticContent(cdsOnduleurAnalytic, cdsOnduleur, rows);
    const MeasuredColumn irradiance(cdsOnduleur, QStringLiteral("Irradiance"));
    const MeasuredColumn moduleTemperature(cdsOnduleur, QStringLiteral("Temp Module"));
    const std::span<const double> dates = content.columns[acDate].doubles();
    double energy = 0.0;                                  // [kWh]
    double energy25 = 0.0;                                // [kWh]
    const double step = RecordStep(FDataTimeStep, dates); // [days]
    double previous = rows.empty() ? 0.0 : dates.front();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::uint32_t row = rows[i];
        if (std::floor(dates[i]) != std::floor(previous)) {
            energy = 0.0;
            energy25 = 0.0;
        }
        if (irradiance.has(row) && moduleTemperature.has(row)) {
            const double g = irradiance.at(row) * aIrrFactor;
            double u = 0.0;
            double current = 0.0;
            double p = 0.0;
            FModule->GetmppPoint(FString, g, moduleTemperature.at(row), u, current, p);
            const double p25 = FModule->GetPmpp(FString, g, 25.0);
            const double hours = kiloHours(closedInterval(previous, dates[i], step));
            energy += hours * p;
            energy25 += hours * p25;
            content.columns[acDCTension].setDouble(i, u);
            content.columns[acDCCourant].setDouble(i, current);
            content.columns[acDCPuissance].setDouble(i, p);
        }
        content.columns[acDCEnergieCumul].setDouble(i, roundedEnergy(energy));
        content.columns[acDCEnergieCumul25].setDouble(i, roundedEnergy(energy25));
        previous = dates[i];
    }
    cdsOnduleurAnalytic.loadContent(std::move(content));
}
