#pragma once

// Paces the reading of a download so that at most `bytesPerSecond` bytes are taken within any
// window of `windowMs` milliseconds (a sliding window over the pieces taken). Times are
// milliseconds on any steady clock; the caller reads them, so the schedule can be followed on a
// simulated clock.

#include <QtGlobal>

#include <deque>
#include <utility>

class TBandwidthThrottle {
public:
    explicit TBandwidthThrottle(qint64 bytesPerSecond, qint64 windowMs = 1000);

    // Bytes that may be taken at `nowMs`.
    qint64 allowance(qint64 nowMs);
    // Records `bytes` taken at `nowMs`.
    void consume(qint64 nowMs, qint64 bytes);
    // Time from `nowMs` until `bytes` more bytes may be taken [ms]; 0 when they may be now. A
    // request beyond one window's worth waits for a whole window's worth.
    qint64 waitMs(qint64 nowMs, qint64 bytes);
    // The size of the pieces worth reading at a time: a tenth of a window's worth [bytes].
    qint64 chunk() const;

private:
    void forget(qint64 nowMs);

    qint64 m_windowBytes;
    qint64 m_windowMs;
    qint64 m_inWindow = 0;
    std::deque<std::pair<qint64, qint64>> m_taken; // (time [ms], bytes), oldest first
};
