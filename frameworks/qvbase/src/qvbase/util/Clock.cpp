#include "qvbase/util/Clock.h"

#include <ctime>

namespace Util {

namespace {

// The high-resolution counter counts nanoseconds of the steady clock.
constexpr std::int64_t kCounterFrequency = 1000000000;
constexpr std::int64_t kCountsPerMillisecond = kCounterFrequency / 1000;

bool ReadCounter(std::int64_t& count)
{
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return false;
    count = std::int64_t(now.tv_sec) * kCounterFrequency + now.tv_nsec;
    return true;
}

} // namespace

double GetTimeSeconds()
{
    std::int64_t count = 0;
    if (!ReadCounter(count))
        return 0.0;
    return double(count) / double(kCounterFrequency);
}

std::uint32_t GetTickCount()
{
    std::int64_t count = 0;
    if (!ReadCounter(count))
        return 0;
    return static_cast<std::uint32_t>(count / kCountsPerMillisecond);
}

Stopwatch::Stopwatch(bool startNow)
{
    if (startNow)
        Start();
}

void Stopwatch::Start()
{
    if (m_running)
        return;
    m_running = true;
    if (!ReadCounter(m_startCount))
        m_startCount = 0;
}

double Stopwatch::Stop(double* cachedFrequency, double* cachedInverse)
{
    if (!m_running)
        return 0.0;
    m_running = false;
    std::int64_t now = 0;
    if (!ReadCounter(now))
        return 0.0;
    const double frequency = double(kCounterFrequency);
    double inverse = 1.0 / frequency;
    if (cachedFrequency && cachedInverse) {
        if (*cachedFrequency != frequency) {
            *cachedFrequency = frequency;
            *cachedInverse = inverse;
        }
        inverse = *cachedInverse;
    }
    return double(now - m_startCount) * inverse;
}

} // namespace Util
