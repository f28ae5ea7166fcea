#pragma once

// Util::SpinBudget: how long one thread spins for an event before it sleeps, learnt from its last wait:
// twice that wait when it was shorter than the limit, else nothing. A thread whose waits are short
// (runs that follow each other closely, the last items of a run of short items) spins through them
// instead of paying a sleep and a wake-up; one whose waits are as long as a sleep sleeps at once and
// costs no CPU. A thread that slept learns the wait together with its wake-up, so it keeps sleeping
// while wake-ups are slow. The owning thread's alone.

#include <algorithm>
#include <chrono>

namespace Util {

class SpinBudget
{
public:
    explicit SpinBudget(std::chrono::nanoseconds limit) : m_limit(limit) {}

    std::chrono::nanoseconds Get() const { return m_budget; }
    void Learn(std::chrono::nanoseconds waited)
    {
        m_budget = waited < m_limit ? std::min(2 * waited, m_limit) : std::chrono::nanoseconds{0};
    }

private:
    std::chrono::nanoseconds m_limit;
    std::chrono::nanoseconds m_budget{0};
};

} // namespace Util
