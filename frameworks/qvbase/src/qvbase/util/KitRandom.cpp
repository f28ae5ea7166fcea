#include "qvbase/util/KitRandom.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr int kMantissaBits = 24;
constexpr float kUnit = 1.0f / static_cast<float>(1u << kMantissaBits);

std::uint32_t RotateLeft(std::uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

// SplitMix64: spreads a 32-bit seed over the generator's 128 state bits.
std::uint64_t SplitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

// xoshiro128** over a fixed range.
struct Util::UniformRandomState
{
    std::uint32_t s[4];
    float low;
    float high;

    UniformRandomState(float lowBound, float highBound, std::uint32_t seed) : low(lowBound), high(highBound)
    {
        std::uint64_t x = seed;
        const std::uint64_t a = SplitMix(x);
        const std::uint64_t b = SplitMix(x);
        s[0] = static_cast<std::uint32_t>(a);
        s[1] = static_cast<std::uint32_t>(a >> 32);
        s[2] = static_cast<std::uint32_t>(b);
        s[3] = static_cast<std::uint32_t>(b >> 32);
    }

    std::uint32_t NextBits()
    {
        const std::uint32_t result = RotateLeft(s[1] * 5, 7) * 9;
        const std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = RotateLeft(s[3], 11);
        return result;
    }

    float NextValue()
    {
        const float unit = static_cast<float>(NextBits() >> (32 - kMantissaBits)) * kUnit; // [0, 1)
        const float value = low + (high - low) * unit;
        // Rounding can land on the upper bound; keep the range half open.
        return (low < high && value >= high) ? std::nextafter(high, low) : value;
    }
};

namespace Util {

bool RandomUniformInit(UniformRandomState** state, float low, float high, std::uint32_t seed)
{
    if (state == nullptr)
        return false;
    try {
        *state = std::make_unique<UniformRandomState>(low, high, seed).release();
    } catch (const std::bad_alloc&) {
        *state = nullptr;
    }
    return *state != nullptr;
}

void RandomUniform(UniformRandomState* state, std::uint32_t count, float* destination)
{
    if (state == nullptr || destination == nullptr)
        return;
    for (std::uint32_t i = 0; i < count; ++i)
        destination[i] = state->NextValue();
}

void RandomUniformFree(UniformRandomState* state)
{
    std::unique_ptr<UniformRandomState> owned(state);
}

} // namespace Util
