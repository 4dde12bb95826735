// Ten years of hourly weather (87,600 hours) through the whole production model for a field of
// two strings of 12 modules: sun position, transposition, angle loss, module temperature,
// one-diode module array and inverter.

#include "physics/module.h"
#include "physics/weather_chain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int Hours = 87600;
constexpr std::int64_t January2014 = 1388534400; // 2014-01-01T00:00:00Z

// A 60-cell polycrystalline module of 250 W.
TModuleData poly250()
{
    TModuleData sheet;
    sheet.NbCell = 60;
    sheet.Puissance = 250.0;
    sheet.U_MPP = 30.1;
    sheet.I_MPP = 8.30;
    sheet.U_CO = 37.2;
    sheet.I_CC = 8.87;
    sheet.T_U_CO = -0.34 * sheet.U_CO / 100.0;
    sheet.T_I_CC = 0.065 * sheet.I_CC / 100.0;
    sheet.T_P = -0.43 * sheet.U_MPP * sheet.I_MPP / 100.0;
    return sheet;
}

// Weather of a changing sky: irradiance following the time of day and the season, dimmed by a
// cloud cover that changes from day to day, a daily temperature cycle and a varying wind.
WeatherSeries tenYears()
{
    WeatherSeries weather(Hours);
    for (int h = 0; h < Hours; ++h) {
        WeatherHour& w = weather[static_cast<std::size_t>(h)];
        const double hourOfDay = h % 24 + 0.5;
        const double season = std::cos(2.0 * std::numbers::pi * (h / 24 - 172) / 365.0); // 1 in June
        const double daylight =
            std::sin(std::numbers::pi * (hourOfDay - 6.0 + 2.0 * season) / (12.0 + 4.0 * season));
        const double cloud = 0.2 + 0.8 * std::abs(std::sin(h / 24 * 1.7));
        w.endUtcSeconds = January2014 + (h + 1) * 3600LL;
        w.globalHorizontal_Wm2 = std::max(0.0, (650.0 + 250.0 * season) * daylight * cloud);
        w.directNormal_Wm2 = std::max(0.0, 850.0 * daylight * (cloud - 0.2) / 0.8);
        w.diffuseHorizontal_Wm2 = std::max(0.0, w.globalHorizontal_Wm2 * (1.1 - cloud));
        w.airTemperature_C =
            12.0 + 9.0 * season + 5.0 * std::sin((hourOfDay - 9.0) / 24.0 * 2.0 * std::numbers::pi);
        w.windSpeed_ms = 1.0 + 3.0 * std::abs(std::sin(h * 0.37));
    }
    return weather;
}

void BM_WeatherChainTenYears(benchmark::State& state)
{
    TModule module(true);
    module.Initialize(poly250());
    const std::vector<int> strings{12, 12};
    module.GetPmpp(strings, 1000.0, 25.0); // builds the field once
    const ArrayPower array = [&](double g, double t) { return module.GetPmpp(strings, g, t); };
    TGPSPosition site;
    site.Latitude = 45.76;
    site.Longitude = -4.84;
    site.Inclinaison = 30;
    const WeatherSeries weather = tenYears();
    for (auto _ : state) {
        const std::vector<ExpectedHour> hours = RunWeatherChain(site, weather, array, {0.96, 6000.0});
        benchmark::DoNotOptimize(hours.data());
    }
    state.SetItemsProcessed(state.iterations() * Hours);
}
BENCHMARK(BM_WeatherChainTenYears)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
