#pragma once

// Seeded generator of floats uniformly distributed over [low, high). The sequence depends only on
// the seed and the range. A state is used by one thread at a time.

#include <cstdint>
#include <memory>

namespace Util {

struct UniformRandomState;

// Makes a generator; stores null and returns false when state is null or memory runs out.
bool RandomUniformInit(UniformRandomState** state, float low, float high, std::uint32_t seed);
// The next count values of the generator; nothing for a null state.
void RandomUniform(UniformRandomState* state, std::uint32_t count, float* destination);
void RandomUniformFree(UniformRandomState* state);

struct UniformRandomStateDeleter
{
    void operator()(UniformRandomState* state) const { RandomUniformFree(state); }
};
using UniformRandomStatePtr = std::unique_ptr<UniformRandomState, UniformRandomStateDeleter>;

} // namespace Util
