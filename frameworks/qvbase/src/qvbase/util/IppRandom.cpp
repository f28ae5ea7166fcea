#include "qvbase/util/IppRandom.h"

#include "qvbase/util/Random.h"

namespace Util {

IppRandom::IppRandom(Range range, int kind, checked_value<std::uint32_t> seed)
    : m_seed(seed ? seed.Value() : Random::TimeSeed())
{
    if (kind != kKindUniform)
        return;
    UniformRandomState* state = nullptr;
    RandomUniformInit(&state, range.low, range.high, m_seed);
    m_state.reset(state);
}

float IppRandom::Next()
{
    float value = 0.0f;
    RandomUniform(m_state.get(), 1, &value);
    return value;
}

} // namespace Util
