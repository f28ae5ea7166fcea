#include "dsp/decrackle/SquareRoots.h"

#include "qvbase/util/KitVector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Every count from 0 to 41 (whole eights, a four, single tails), into another array and in place:
// each value the library's correctly rounded root of the same float, bit for bit; negative values,
// -0 and NaN give +0.
TEST(SquareRootsTest, EveryCountGivesTheLibraryRootsBitForBit)
{
    const std::vector<float> special = {0.0f,
                                        -0.0f,
                                        1.0f,
                                        2.0f,
                                        1e-45f,
                                        1e-38f,
                                        3.4e38f,
                                        std::numeric_limits<float>::infinity(),
                                        -1.0f,
                                        -1e-45f,
                                        -std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::quiet_NaN(),
                                        0.1f,
                                        7.0f};
    for (std::uint32_t count = 0; count <= 41; ++count) {
        std::vector<float> source(count + 1);
        for (std::uint32_t k = 0; k < count; ++k)
            source[k] = k < special.size() && count % 2 == 1 ? special[(k + count) % special.size()]
                                                             : 0.37f * static_cast<float>(k * k + count) + 1e-3f;
        const float guard = -5.0f;
        source[count] = guard;
        std::vector<float> separate(count + 1, guard);
        DSP::SquareRoots(count, source.data(), separate.data());
        std::vector<float> inPlace = source;
        DSP::SquareRoots(count, inPlace.data(), inPlace.data());
        for (std::uint32_t k = 0; k < count; ++k) {
            const float x = source[k];
            const float expected = x > 0.0f ? std::sqrt(x) : 0.0f;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(separate[k]), std::bit_cast<std::uint32_t>(expected))
                << "count " << count << " value " << k << " of " << x;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(inPlace[k]), std::bit_cast<std::uint32_t>(expected))
                << "in place, count " << count << " value " << k;
        }
        EXPECT_EQ(separate[count], guard) << "count " << count;
        EXPECT_EQ(inPlace[count], guard) << "count " << count;
    }
}

// Every bin count from 0 to 41, with parts from the special values above and plain ones: power (also
// alone), magnitude and root bit for bit what the power spectrum and two square-root passes give, and
// nothing written past the count.
TEST(SquareRootsTest, PowerAndRootsGiveThePowerSpectrumAndItsRootsBitForBit)
{
    const std::vector<float> special = {0.0f,
                                        -0.0f,
                                        1.0f,
                                        -2.0f,
                                        1e-45f,
                                        1e-20f,
                                        1.9e19f,
                                        3.4e38f,
                                        std::numeric_limits<float>::infinity(),
                                        -3.0f,
                                        std::numeric_limits<float>::quiet_NaN(),
                                        0.1f,
                                        7.0f,
                                        -1e-38f};
    for (std::uint32_t count = 0; count <= 41; ++count) {
        std::vector<float> spectrum(2 * count + 2);
        for (std::uint32_t k = 0; k < 2 * count; ++k)
            spectrum[k] = count % 3 == 1 ? special[(k + count) % special.size()]
                                         : 0.37f * static_cast<float>(k * k) - 0.11f * static_cast<float>(count * k);
        const float guard = -5.0f;
        std::vector<float> power(count + 1, guard);
        std::vector<float> magnitude(count + 1, guard);
        std::vector<float> root(count + 1, guard);
        DSP::PowerAndRoots(count, spectrum.data(), power.data(), magnitude.data(), root.data());
        std::vector<float> powerAlone(count + 1, guard);
        DSP::Powers(count, spectrum.data(), powerAlone.data());

        std::vector<float> expectedPower(count + 1, guard);
        Util::PowerSpectrum(count, spectrum.data(), expectedPower.data());
        std::vector<float> expectedMagnitude(count + 1, guard);
        DSP::SquareRoots(count, expectedPower.data(), expectedMagnitude.data());
        std::vector<float> expectedRoot(count + 1, guard);
        DSP::SquareRoots(count, expectedMagnitude.data(), expectedRoot.data());
        for (std::uint32_t k = 0; k <= count; ++k) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(power[k]), std::bit_cast<std::uint32_t>(expectedPower[k]))
                << "count " << count << " bin " << k;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(powerAlone[k]), std::bit_cast<std::uint32_t>(expectedPower[k]))
                << "power alone, count " << count << " bin " << k;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(magnitude[k]), std::bit_cast<std::uint32_t>(expectedMagnitude[k]))
                << "count " << count << " bin " << k;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(root[k]), std::bit_cast<std::uint32_t>(expectedRoot[k]))
                << "count " << count << " bin " << k;
        }
    }
}

} // namespace
