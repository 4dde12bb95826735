#pragma once

// What an installation should have made under the weather that actually happened, beside what
// it made: the expected AC energy of each hour, day, month or year from hourly weather through
// the production model, the measured energy as the energy page computes it, the daily
// performance index (measured / expected) and the runs of days of "Sous-production". A day
// without weather for each of its hours, or without enough measurements, is a gap, never 0.

#include "analysis/energy_chart.h"
#include "core/date_filter.h"
#include "core/date_time.h"
#include "physics/weather_chain.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class TdtmData;

// When a run of poor days is reported, and the model constants: read from the settings file.
struct WeatherComparisonSettings {
    WeatherChainSettings chain;
    double alertIndex = 0.9;       // a day below this performance index is poor
    int alertDays = 3;             // poor days in a run before it is reported
    double alertIrradiation = 1.0; // days of less plane irradiation [kWh/m²] are not judged
};

// The settings of the "Meteo" group of the settings file `settingsFile` (INI): "Albedo",
// "SeuilIndice", "JoursSousProduction", "IrradiationMinimale"; defaults for what is absent.
WeatherComparisonSettings LoadWeatherComparisonSettings(const QString& settingsFile);

// The local time of the installation's records [days since 1899-12-30] at a UTC instant.
using LocalClock = std::function<TDateTime(TDateTime utc)>;
// The computer's local time: its standard offset plus European summer time (GetLocalUTCOffset).
TDateTime ComputerLocalTime(TDateTime utc);

// The AC power model of the installation of `data`: its module array (one-diode model) and its
// inverter (RendementOnduleur, clipping at PNominalOnduleur). Empty, with a French reason in
// `error`, while its module model is not usable or its inverter efficiency is not given.
struct InstallationModel {
    TGPSPosition site;
    ArrayPower array;
    InverterRating inverter;
};
std::optional<InstallationModel> ModelOfInstallation(const TdtmData& data, QString& error);

// One day, month or year of the comparison.
struct WeatherComparisonPeriod {
    TDateTime date = 0.0;         // noon of the day, the 15th of the month, 1 January of the year
    double expected = NoValue;    // [kWh] over the days with weather
    double measured = NoValue;    // [kWh] over the days with measurements
    double index = NoValue;       // measured / expected over the days with both
    double coverage = 0.0;        // share of the daylight that the records cover, 0 to 1
    double irradiation = NoValue; // on the module plane [kWh/m²]
};

// The expected energy and plane irradiation of each local day (by `clock`) holding the middle of
// one of `hours`, in date order. A day's expectation needs weather for each of its hours (23 or
// 25 on the days the clock changes); otherwise it is a gap.
std::vector<WeatherComparisonPeriod> ExpectedDays(std::span<const ExpectedHour> hours,
                                                  const LocalClock& clock);

// ExpectedDays beside the measured days of `data` (EnergyPeriods over the whole record), in date
// order. A day's index needs its expectation and records over half of its daylight at least.
std::vector<WeatherComparisonPeriod> CompareDays(TdtmData& data, std::span<const ExpectedHour> hours,
                                                 const LocalClock& clock);

// The days grouped by month (dfMonth) or year (dfYear): sums of the days with a value, the index
// over the days with both, the coverage weighted by each day's daylight at `latitude` [degrees].
std::vector<WeatherComparisonPeriod> GroupDays(std::span<const WeatherComparisonPeriod> days,
                                               TDateFilter step, double latitude);

// A run of "Sous-production": poor days in a row, days too dull to judge passed over.
struct UnderproductionRun {
    TDateTime first = 0.0; // first and last poor day [days since 1899-12-30, noon]
    TDateTime last = 0.0;
    int days = 0;      // poor days in the run
    double lost = 0.0; // expected minus measured over those days [kWh]
};

// The runs of at least `alertDays` poor days (index below `alertIndex` on days of at least
// `alertIrradiation`). A day without index, or judged and not poor, ends a run; a day of less
// irradiation neither counts nor ends it.
std::vector<UnderproductionRun> FindUnderproduction(std::span<const WeatherComparisonPeriod> days,
                                                    const WeatherComparisonSettings& settings);

// "Sous-production du 03/06/2023 au 07/06/2023 (5 jours, 21,4 kWh perdus)", one line per run;
// "Aucune sous-production" when there is none.
QString UnderproductionText(std::span<const UnderproductionRun> runs);
