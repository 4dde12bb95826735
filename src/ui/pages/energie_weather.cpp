#include "ui/pages/energie_weather.h"

#include "analysis/installation_dataset.h"
#include "core/app_folders.h"
#include "online/keychain_secret_store.h"
#include "online/weather_fetch.h"
#include "online/weather_site.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

// The days of the record in the period of `choice` holding `date`: first and last day
// [days since 1899-12-30, time 0]; first after last when the record has none of them.
std::pair<TDateTime, TDateTime> recordDaysOfPeriod(const TdtmData& data, TDateFilter choice, TDateTime date)
{
    TDateTime first = std::floor(data.DateMin());
    TDateTime last = std::floor(data.DateMax());
    if (choice != dfAll) {
        first = std::max(first, lastDayBeforePeriod(date, choice) + 1.0);
        last = std::min(last, firstDayAfterPeriod(date, choice) - 1.0);
    }
    return {first, last};
}

// The proxy set in the window "Configuration Proxy", read when the requests start.
TProxySource configuredProxy(const QString& settingsFile, UserMessages& messages)
{
    return [settingsFile, &messages] {
        KeychainSecretStore keychain;
        return ConfiguredProxy(settingsFile, keychain, messages);
    };
}

} // namespace

std::optional<WeatherComparison> CompareWithWeather(TdtmData& data, TDateFilter choice, TDateTime date,
                                                    TDateFilter step, const AppFolders& folders,
                                                    QString& error)
{
    const std::optional<InstallationModel> model = ModelOfInstallation(data, error);
    if (!model)
        return std::nullopt;
    const auto [first, last] = recordDaysOfPeriod(data, choice, date);
    if (first > last)
        return WeatherComparison{};
    // The weather hours are UTC: a day more on each side covers the local days whatever the offset.
    const std::optional<WeatherSeries> weather = FetchWeather(
        WeatherSource::OpenMeteo, WeatherSiteOfInstallation(data.Installation()),
        toQDateTime(first).date().addDays(-1), toQDateTime(last).date().addDays(1), folders.dataFolder(),
        folders.settingsFile(), configuredProxy(folders.settingsFile(), data.Messages()), data.Messages(),
        &data.Progress(), error);
    if (!weather)
        return std::nullopt;
    const WeatherComparisonSettings settings = LoadWeatherComparisonSettings(folders.settingsFile());
    const std::vector<ExpectedHour> hours =
        RunWeatherChain(model->site, *weather, model->array, model->inverter, settings.chain);
    std::vector<WeatherComparisonPeriod> days;
    for (const WeatherComparisonPeriod& day : CompareDays(data, hours, ComputerLocalTime))
        if (day.date >= first && day.date < last + 1.0)
            days.push_back(day);
    WeatherComparison comparison;
    comparison.runs = UnderproductionText(FindUnderproduction(days, settings));
    comparison.periods = step == dfDay ? std::move(days) : GroupDays(days, step, model->site.Latitude);
    return comparison;
}
