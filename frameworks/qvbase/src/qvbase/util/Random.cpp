#include "qvbase/util/Random.h"

#include <ctime>

namespace Util {

namespace {

constexpr std::uint32_t kMultiplier = 214013;
constexpr std::uint32_t kIncrement = 2531011;
constexpr int kResultShift = 16;

} // namespace

Random::Random(checked_value<std::int32_t> seed) : m_scale(1.0f / static_cast<float>(kMaxValue))
{
    SetSeed(seed);
}

void Random::SetSeed(checked_value<std::int32_t> seed)
{
    m_firstSeed = seed ? seed.Value() : static_cast<std::int32_t>(TimeSeed());
    m_state = m_firstSeed;
}

std::int32_t Random::Next()
{
    // Signed 32-bit arithmetic that wraps, done in unsigned to keep it defined.
    m_state = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_state) * kMultiplier + kIncrement);
    return (m_state >> kResultShift) & kMaxValue;
}

std::uint32_t Random::TimeSeed()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

} // namespace Util
