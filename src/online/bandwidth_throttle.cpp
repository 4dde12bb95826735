#include "online/bandwidth_throttle.h"

#include <algorithm>

TBandwidthThrottle::TBandwidthThrottle(qint64 bytesPerSecond, qint64 windowMs)
    : m_windowBytes(std::max<qint64>(1, bytesPerSecond * windowMs / 1000)),
      m_windowMs(std::max<qint64>(1, windowMs))
{
}

void TBandwidthThrottle::forget(qint64 nowMs)
{
    while (!m_taken.empty() && m_taken.front().first + m_windowMs <= nowMs) {
        m_inWindow -= m_taken.front().second;
        m_taken.pop_front();
    }
}

qint64 TBandwidthThrottle::allowance(qint64 nowMs)
{
    forget(nowMs);
    return std::max<qint64>(0, m_windowBytes - m_inWindow);
}

void TBandwidthThrottle::consume(qint64 nowMs, qint64 bytes)
{
    if (bytes <= 0)
        return;
    forget(nowMs);
    m_taken.emplace_back(nowMs, bytes);
    m_inWindow += bytes;
}

qint64 TBandwidthThrottle::waitMs(qint64 nowMs, qint64 bytes)
{
    const qint64 wanted = std::min(bytes, m_windowBytes);
    qint64 free = allowance(nowMs);
    for (const auto& [time, taken] : m_taken) {
        if (free >= wanted)
            break;
        free += taken;
        if (free >= wanted)
            return time + m_windowMs - nowMs;
    }
    return 0;
}

qint64 TBandwidthThrottle::chunk() const
{
    return std::max<qint64>(1, m_windowBytes / 10);
}
