#include "dsp/decrackle/GroupSums.h"

#include "qvbase/util/WideKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The kernels as the engine builds them (AVX2 and baseline).
void Blocks(const float* roots, const float* powers, double* rootSums, double* powerSums, std::uint32_t count,
            std::uint32_t block)
{
    Util::RunWide([&]() QV_WIDE_BODY { DSP::GroupSums::AddBlocks(roots, powers, rootSums, powerSums, count, block); });
}

template <typename T>
void Runs(const T* roots, const T* powers, double* rootSums, double* powerSums, std::uint32_t count, std::uint32_t step,
          std::uint32_t width)
{
    Util::RunWide(
        [&]() QV_WIDE_BODY { DSP::GroupSums::AddRuns(roots, powers, rootSums, powerSums, count, step, width); });
}

template <typename T>
void PairStepRuns(const T* roots, const T* powers, double* rootSums, double* powerSums, std::uint32_t count,
                  std::uint32_t width)
{
    std::vector<double> scratch(DSP::GroupSums::PairStepScratch(count, width));
    Util::RunWide([&]() QV_WIDE_BODY {
        DSP::GroupSums::AddPairStepRuns(roots, powers, scratch.data(), rootSums, powerSums, count, width);
    });
}

// sums[i] = 0.0 + x[i step] + ... + x[i step + width - 1], one addition after the other.
template <typename T>
std::vector<double> PlainSums(const std::vector<T>& x, std::uint32_t count, std::uint32_t step, std::uint32_t width)
{
    std::vector<double> sums(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        double sum = 0.0;
        for (std::uint32_t n = 0; n < width; ++n)
            sum += static_cast<double>(x[static_cast<std::size_t>(i) * step + n]);
        sums[i] = sum;
    }
    return sums;
}

// Values over many octaves, so that any other order of additions rounds differently.
template <typename T>
std::vector<T> SpreadValues(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> mantissa(0.5f, 1.0f);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<T> x(count);
    for (T& v : x)
        v = static_cast<T>(std::ldexp(mantissa(random), exponent(random)));
    return x;
}

// Blocks of every size the engine's levels use, and one of no known size, for counts around whole
// fours and eights: every sum bit for bit the plain one, of roots and of powers alike, from the
// inline kernel and from the tiered one at every tier this processor runs.
TEST(GroupSumsTest, BlocksGiveThePlainSumsBitForBit)
{
    const Util::KernelTier machineTier = Util::GetKernelTier();
    for (std::uint32_t block : {2u, 3u, 4u, 8u, 16u, 32u}) {
        for (std::uint32_t count : {1u, 3u, 4u, 5u, 8u, 11u, 12u, 17u, 64u, 65u}) {
            const std::size_t values = static_cast<std::size_t>(count) * block;
            const auto roots = SpreadValues<float>(values, block * 100 + count);
            const auto powers = SpreadValues<float>(values, block * 100 + count + 7);
            const auto plainRoots = PlainSums(roots, count, block, block);
            const auto plainPowers = PlainSums(powers, count, block, block);
            std::vector<double> rootSums(count);
            std::vector<double> powerSums(count);
            Blocks(roots.data(), powers.data(), rootSums.data(), powerSums.data(), count, block);
            EXPECT_EQ(rootSums, plainRoots) << "block " << block << ", count " << count;
            EXPECT_EQ(powerSums, plainPowers) << "block " << block << ", count " << count;
            for (Util::KernelTier tier : {Util::KernelTier::kPlain, Util::KernelTier::kSse, Util::KernelTier::kAvx2}) {
                if (static_cast<int>(tier) > static_cast<int>(Util::GetMachineKernelTier()))
                    continue;
                Util::SetKernelTier(tier);
                std::vector<double> tierRoots(count);
                std::vector<double> tierPowers(count);
                DSP::GroupSums::AddBlockSums(roots.data(), powers.data(), tierRoots.data(), tierPowers.data(), count,
                                             block);
                Util::SetKernelTier(machineTier);
                EXPECT_EQ(tierRoots, plainRoots) << "tier " << static_cast<int>(tier) << ", block " << block;
                EXPECT_EQ(tierPowers, plainPowers) << "tier " << static_cast<int>(tier) << ", block " << block;
            }
        }
    }
}

// Overlapping runs of floats and of doubles (the engine's block sums), the steps and widths of its
// group layouts and others, for counts around whole fours; runs of a step of 2 also split into their
// even and odd values first.
TEST(GroupSumsTest, RunsGiveThePlainSumsBitForBit)
{
    struct Case
    {
        std::uint32_t step;
        std::uint32_t width;
    };
    for (const Case c :
         {Case{1, 3}, Case{1, 2}, Case{1, 1}, Case{1, 4}, Case{2, 5}, Case{2, 1}, Case{2, 2}, Case{2, 4}, Case{3, 7}}) {
        for (std::uint32_t count : {1u, 3u, 4u, 6u, 9u, 62u, 63u}) {
            const std::size_t values = static_cast<std::size_t>(count - 1) * c.step + c.width;
            const unsigned seed = c.step * 1000 + c.width * 100 + count;
            const auto roots = SpreadValues<float>(values, seed);
            const auto powers = SpreadValues<float>(values, seed + 1);
            const auto wideRoots = SpreadValues<double>(values, seed + 2);
            const auto widePowers = SpreadValues<double>(values, seed + 3);
            std::vector<double> rootSums(count);
            std::vector<double> powerSums(count);
            Runs(roots.data(), powers.data(), rootSums.data(), powerSums.data(), count, c.step, c.width);
            EXPECT_EQ(rootSums, PlainSums(roots, count, c.step, c.width)) << c.step << " " << c.width << " " << count;
            EXPECT_EQ(powerSums, PlainSums(powers, count, c.step, c.width)) << c.step << " " << c.width << " " << count;
            Runs(wideRoots.data(), widePowers.data(), rootSums.data(), powerSums.data(), count, c.step, c.width);
            EXPECT_EQ(rootSums, PlainSums(wideRoots, count, c.step, c.width))
                << c.step << " " << c.width << " " << count;
            EXPECT_EQ(powerSums, PlainSums(widePowers, count, c.step, c.width))
                << c.step << " " << c.width << " " << count;
            if (c.step != 2)
                continue;
            PairStepRuns(roots.data(), powers.data(), rootSums.data(), powerSums.data(), count, c.width);
            EXPECT_EQ(rootSums, PlainSums(roots, count, 2, c.width)) << "split, " << c.width << " " << count;
            EXPECT_EQ(powerSums, PlainSums(powers, count, 2, c.width)) << "split, " << c.width << " " << count;
            PairStepRuns(wideRoots.data(), widePowers.data(), rootSums.data(), powerSums.data(), count, c.width);
            EXPECT_EQ(rootSums, PlainSums(wideRoots, count, 2, c.width)) << "split, " << c.width << " " << count;
            EXPECT_EQ(powerSums, PlainSums(widePowers, count, 2, c.width)) << "split, " << c.width << " " << count;
        }
    }
}

} // namespace
