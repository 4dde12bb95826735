#pragma once

// The expectation of the energy page under the weather that actually happened: the hourly
// weather of the installation's site from the archive service (asked once before the first
// contact, kept in the cache), through the installation's production model, beside the energy
// it measured, by day, month or year of the period shown.

#include "analysis/weather_expected_energy.h"

#include <optional>
#include <vector>

class AppFolders;

struct WeatherComparison {
    std::vector<WeatherComparisonPeriod> periods; // the days, months or years of the period
    QString runs; // the "Sous-production" runs of the period's days (UnderproductionText)
};

// The comparison of the period of `choice` holding `date` (the whole record for dfAll) by
// `step`, for the days of the record in it; the settings, the accepted services and the cache
// from `folders`. Empty, with a French reason in `error`, when the model of the installation is
// not usable, the service was refused, or the weather could not be had (stopped, failed).
std::optional<WeatherComparison> CompareWithWeather(TdtmData& data, TDateFilter choice, TDateTime date,
                                                    TDateFilter step, const AppFolders& folders,
                                                    QString& error);
