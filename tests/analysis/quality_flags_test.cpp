// The quality detectors on a small synthetic production log (15-minute records, clear and cloudy
// days, nights at zero), each run on the log with one fault inserted and on the same log without
// it: the fault is flagged where it was put, and the clean log gives no flag at all.

#include "analysis/quality_flags.h"

#include "core/date_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace {

constexpr double Step = 15.0 / 1440.0; // [days]
constexpr double Peak = 3000.0;        // [W]
constexpr double Longitude = -5.0;     // [degrees, west positive]: 5° east
constexpr double Latitude = 45.0;

double at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *TryEncodeDateTime(year, month, day, hour, minute, 0);
}

// Whether European summer time holds on `day` of 2021 (28 March to 30 October).
bool summerTime2021(double day)
{
    return day >= at(2021, 3, 28) && day < at(2021, 10, 31);
}

// Solar noon [hours, UTC+1] at Longitude, from an approximate equation of time (well within a
// minute of the sun position).
double solarNoonHours(double day)
{
    const double dayOfYear = day - at(DecodeDate(day).year, 1, 1) + 1.0;
    const double b = 2.0 * std::numbers::pi * (dayOfYear - 81.0) / 364.0;
    const double equationMinutes = 9.87 * std::sin(2.0 * b) - 7.53 * std::cos(b) - 1.5 * std::sin(b);
    return 12.0 + Longitude / 15.0 + 1.0 - equationMinutes / 60.0;
}

// A production log: `days` days from `first`, each a bell around solar noon, zero at night, half
// of them cloudy (the share of the sun let through wanders between 0.2 and 1 from one record to
// the next). Times in UTC+1 all year, or in legal time (summer time from 28 March 2021) when
// `legalTime`.
struct Log {
    std::vector<double> times;
    std::vector<double> values;
    std::vector<bool> cloudyDays;

    Log(double first, int days, unsigned seed = 7, bool legalTime = false)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::normal_distribution<double> wander(0.0, 0.1);
        double sunShare = 1.0;
        for (int d = 0; d < days; ++d) {
            const double day = first + d;
            const bool cloudy = unit(random) < 0.5;
            cloudyDays.push_back(cloudy);
            const double noon = solarNoonHours(day) + (legalTime && summerTime2021(day) ? 1.0 : 0.0);
            for (int k = 0; k < 96; ++k) {
                const double hours = k * 0.25;
                const double x = (hours - noon) / 6.5;
                double value =
                    std::abs(x) < 1.0 ? Peak * std::pow(std::cos(x * std::numbers::pi / 2.0), 1.5) : 0.0;
                sunShare = std::clamp(sunShare + wander(random), 0.2, 1.0);
                if (value > 0.0)
                    value *= cloudy ? sunShare : 0.97 + 0.03 * unit(random);
                times.push_back(day + k * Step);
                values.push_back(value);
            }
        }
    }

    // The first clear day from `day` on.
    double clearDay(double day) const
    {
        while (cloudyDays[static_cast<std::size_t>(day - times.front())])
            day += 1.0;
        return day;
    }

    std::size_t index(double time) const
    {
        return static_cast<std::size_t>(std::lround((time - times.front()) / Step));
    }
};

QualityOptions powerOptions()
{
    QualityOptions options;
    options.quantity = QStringLiteral("AC Puissance");
    options.latitude = Latitude;
    options.longitude = Longitude;
    return options;
}

std::vector<QualityFlag> detect(const Log& log, const QualityOptions& options = powerOptions())
{
    return DetectQualityFlags({log.times, log.values, 0.0}, options);
}

std::string describe(const std::vector<QualityFlag>& flags)
{
    std::string text;
    for (const QualityFlag& flag : flags)
        text += QualityKindCode(flag.kind).toStdString() + " " +
                toQDateTime(flag.first).toString(Qt::ISODate).toStdString() + " " +
                toQDateTime(flag.last).toString(Qt::ISODate).toStdString() + " " + flag.reason.toStdString() +
                "\n";
    return text;
}

const double First = at(2021, 1, 1);

struct FaultCase {
    const char* name;
    QualityKind kind;
    double first; // where the flag is expected [days since 1899-12-30]
    double last;
    std::function<void(Log&)> insert;
    double tolerance = 1e-6; // [days] on the expected times
};

void setRange(Log& log, double from, double to, const std::function<double(std::size_t, std::size_t)>& value)
{
    const std::size_t begin = log.index(from);
    const std::size_t end = log.index(to);
    for (std::size_t i = begin; i <= end; ++i)
        log.values[i] = value(i, begin);
}

const std::vector<FaultCase>& faultCases()
{
    static const std::vector<FaultCase> cases{
        {"stale value in daylight", QualityKind::Stale, at(2021, 1, 10, 11, 0), at(2021, 1, 10, 12, 30),
         [](Log& log) {
             const double frozen = log.values[log.index(at(2021, 1, 10, 11, 0))];
             setRange(log, at(2021, 1, 10, 11, 0), at(2021, 1, 10, 12, 30),
                      [&](auto, auto) { return frozen; });
         }},
        {"interpolated run", QualityKind::Interpolated, at(2021, 1, 12, 10, 15), at(2021, 1, 12, 13, 45),
         [](Log& log) {
             const std::size_t a = log.index(at(2021, 1, 12, 10, 0));
             const std::size_t b = log.index(at(2021, 1, 12, 14, 0));
             const double slope = (log.values[b] - log.values[a]) / static_cast<double>(b - a);
             setRange(log, at(2021, 1, 12, 10, 15), at(2021, 1, 12, 13, 45), [&, a](std::size_t i, auto) {
                 return log.values[a] + slope * static_cast<double>(i - a);
             });
         }},
        // On a clear day: among the random values of the cloudy days of this log, such a jump
        // is ordinary.
        {"spike above its neighbours on a clear day", QualityKind::Outlier,
         Log(First, 150).clearDay(at(2021, 1, 14)) + 11.5 / 24.0,
         Log(First, 150).clearDay(at(2021, 1, 14)) + 11.5 / 24.0,
         [](Log& log) { log.values[log.index(log.clearDay(at(2021, 1, 14)) + 11.5 / 24.0)] += 0.6 * Peak; }},
        {"negative production", QualityKind::Outlier, at(2021, 1, 15, 19, 0), at(2021, 1, 15, 19, 0),
         [](Log& log) { log.values[log.index(at(2021, 1, 15, 19, 0))] = -0.4 * Peak; }},
        {"hour without value in daylight", QualityKind::Missing, at(2021, 1, 16, 10, 0),
         at(2021, 1, 16, 11, 0),
         [](Log& log) {
             setRange(log, at(2021, 1, 16, 10, 0), at(2021, 1, 16, 11, 0),
                      [](auto, auto) { return std::numeric_limits<double>::quiet_NaN(); });
         }},
        {"level halved for good", QualityKind::DataShift, at(2021, 3, 1), at(2021, 3, 1),
         [](Log& log) {
             setRange(log, at(2021, 3, 1), log.times.back(),
                      [&](std::size_t i, auto) { return 0.5 * log.values[i]; });
         },
         2.0},
        {"clock an hour late for three weeks", QualityKind::TimeShift, at(2021, 4, 1),
         at(2021, 4, 21, 23, 59),
         [](Log& log) {
             // The records of 1 to 21 April carry the power of an hour earlier.
             const std::size_t begin = log.index(at(2021, 4, 1));
             const std::size_t end = log.index(at(2021, 4, 22));
             for (std::size_t i = end - 1; i >= begin + 4; --i)
                 log.values[i] = log.values[i - 4];
         },
         4.0},
    };
    return cases;
}

class FaultTest : public testing::TestWithParam<FaultCase> {};

TEST(QualityFlags, CleanLogHasNoFlag)
{
    for (const unsigned seed : {7U, 11U, 23U}) {
        const Log log(First, 150, seed);
        const auto flags = detect(log);
        EXPECT_TRUE(flags.empty()) << "seed " << seed << "\n" << describe(flags);
    }
}

TEST_P(FaultTest, FlagsTheFaultWhereItWasPut)
{
    const FaultCase& fault = GetParam();
    Log log(First, 150);
    fault.insert(log);
    const auto flags = detect(log);
    std::vector<QualityFlag> ofKind;
    for (const QualityFlag& flag : flags) {
        if (flag.kind == fault.kind)
            ofKind.push_back(flag);
    }
    ASSERT_EQ(ofKind.size(), 1U) << describe(flags);
    EXPECT_NEAR(ofKind[0].first, fault.first, fault.tolerance) << describe(flags);
    EXPECT_NEAR(ofKind[0].last, fault.last, fault.tolerance) << describe(flags);
    EXPECT_FALSE(ofKind[0].reason.isEmpty());
    EXPECT_FALSE(ofKind[0].reason.contains(u';'));
}

INSTANTIATE_TEST_SUITE_P(QualityFlags, FaultTest, testing::ValuesIn(faultCases()),
                         [](const testing::TestParamInfo<FaultCase>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// An inverter that holds 2400 W on the clear days: its flat tops are clipping, found from the
// flat maxima alone or from the limit given, and never taken for stale values.
TEST(QualityFlags, FlatTopAtTheLimitIsClippingNotStale)
{
    Log log(First, 60);
    for (double& value : log.values)
        value = std::min(value, 2400.0);
    for (const double limit : {0.0, 2400.0}) {
        QualityOptions options = powerOptions();
        options.clippingLimit = limit;
        const auto flags = detect(log, options);
        ASSERT_FALSE(flags.empty());
        for (const QualityFlag& flag : flags)
            EXPECT_EQ(flag.kind, QualityKind::Clipping) << describe(flags);
    }
}

// A night without records, or with empty values, is no missing interval; a whole day is.
TEST(QualityFlags, NightGapsAreNotMissingButAWholeDayIs)
{
    Log log(First, 30);
    Log withoutNights(First, 0);
    for (std::size_t i = 0; i < log.times.size(); ++i) {
        const double day = std::floor(log.times[i]);
        if (log.values[i] > 0.0 && day != at(2021, 1, 20)) {
            withoutNights.times.push_back(log.times[i]);
            withoutNights.values.push_back(log.values[i]);
        }
    }
    const auto flags = detect(withoutNights);
    ASSERT_EQ(flags.size(), 1U) << describe(flags);
    EXPECT_EQ(flags[0].kind, QualityKind::Missing);
    EXPECT_LT(flags[0].first, at(2021, 1, 20, 9));
    EXPECT_GT(flags[0].last, at(2021, 1, 20, 15));
}

// A year in legal time is the record's habit; the change to summer time missed for four weeks
// is flagged, and said to be one.
TEST(QualityFlags, SummerTimeChangeMissed)
{
    Log log(First, 365, 7, true);
    EXPECT_TRUE(detect(log).empty()) << describe(detect(log));
    const std::size_t begin = log.index(at(2021, 3, 28));
    const std::size_t end = log.index(at(2021, 4, 25));
    for (std::size_t i = begin; i + 4 < end; ++i)
        log.values[i] = log.values[i + 4];
    const auto flags = detect(log);
    ASSERT_EQ(flags.size(), 1U) << describe(flags);
    EXPECT_EQ(flags[0].kind, QualityKind::TimeShift);
    EXPECT_NEAR(flags[0].first, at(2021, 3, 28), 3.0);
    EXPECT_NEAR(flags[0].last, at(2021, 4, 25), 3.0);
    EXPECT_TRUE(flags[0].reason.contains(QStringLiteral("changement d'heure")))
        << flags[0].reason.toStdString();
}

TEST(QualityFlags, FlaggedDaysAreSortedAndUnique)
{
    const std::vector<QualityFlag> flags{
        {QualityKind::Stale, at(2021, 1, 3, 10), at(2021, 1, 4, 2), {}},
        {QualityKind::Outlier, at(2021, 1, 1, 12), at(2021, 1, 1, 12), {}},
        {QualityKind::Missing, at(2021, 1, 3, 15), at(2021, 1, 3, 16), {}},
    };
    EXPECT_EQ(FlaggedDays(flags), (std::vector<double>{at(2021, 1, 1), at(2021, 1, 3), at(2021, 1, 4)}));
}

} // namespace
