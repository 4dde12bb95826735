// The pace of a download read under a bandwidth limit, followed on a simulated clock.

#include "online/bandwidth_throttle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(BandwidthThrottle, OneWindowWorthThenWhatLeavesTheWindow)
{
    TBandwidthThrottle throttle(10000);
    EXPECT_EQ(throttle.chunk(), 1000);
    EXPECT_EQ(throttle.allowance(0), 10000);
    throttle.consume(0, 4000);
    throttle.consume(300, 6000);
    EXPECT_EQ(throttle.allowance(999), 0);
    EXPECT_EQ(throttle.waitMs(500, 1000), 500);  // until the bytes of 0 ms leave the window
    EXPECT_EQ(throttle.waitMs(500, 5000), 800);  // those of 300 ms are needed as well
    EXPECT_EQ(throttle.waitMs(500, 50000), 800); // never more than a window's worth
    EXPECT_EQ(throttle.allowance(1000), 4000);
    EXPECT_EQ(throttle.waitMs(1000, 4000), 0);
    EXPECT_EQ(throttle.allowance(1300), 10000);
}

TEST(BandwidthThrottle, ReaderFollowingTheScheduleKeepsTheLimitInEveryWindow)
{
    // A reader that takes a chunk at a time as it may and otherwise waits as told, over 35,000
    // bytes at 10,000 bytes/s: no window of 1000 ms holds more than 10,000 bytes, and the last
    // bytes are taken just after three seconds.
    TBandwidthThrottle throttle(10000);
    qint64 left = 35000;
    qint64 now = 0;
    std::vector<std::pair<qint64, qint64>> taken;
    int steps = 0;
    while (left > 0 && steps < 1000) {
        ++steps;
        const qint64 bytes = std::min({left, throttle.allowance(now), throttle.chunk()});
        throttle.consume(now, bytes);
        if (bytes > 0)
            taken.emplace_back(now, bytes);
        left -= bytes;
        now += std::max<qint64>(1, throttle.waitMs(now, throttle.chunk()));
    }
    ASSERT_EQ(left, 0);
    EXPECT_LT(steps, 100); // the reader waits instead of asking again at once
    EXPECT_GE(taken.back().first, 3000);
    EXPECT_LT(taken.back().first, 3010); // a chunk a millisecond once the window lets them go
    for (const auto& [start, bytes] : taken) {
        qint64 inWindow = 0;
        for (const auto& [time, piece] : taken)
            if (time >= start && time < start + 1000)
                inWindow += piece;
        EXPECT_LE(inWindow, 10000) << "window from " << start << " ms";
    }
}

} // namespace
