#pragma once

// Clocks of the profiler, the performance log and the UI timers, all on the steady clock:
// seconds as a double, a wrapping 32-bit millisecond tick count, and a stopwatch over the
// high-resolution counter. Any thread may read them; a Stopwatch is used by one thread at a time.

#include <cstdint>

namespace Util {

// The high-resolution counter in seconds; 0 when the counter cannot be read.
double GetTimeSeconds();

// Milliseconds of the steady clock, wrapping at 2^32: callers subtract ticks as unsigned values.
std::uint32_t GetTickCount();

class Stopwatch
{
public:
    explicit Stopwatch(bool startNow = false);

    // Starts counting unless it is running already.
    void Start();

    // Seconds since Start, 0 when not running or when the counter cannot be read; stops the stopwatch.
    // When both cache pointers are given, *cachedFrequency and *cachedInverse are refreshed when the
    // counter frequency differs from *cachedFrequency, and *cachedInverse is used.
    double Stop(double* cachedFrequency = nullptr, double* cachedInverse = nullptr);

    bool IsRunning() const { return m_running; }

private:
    bool m_running = false;
    std::int64_t m_startCount = 0;
};

} // namespace Util
