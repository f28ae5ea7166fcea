// The kernels with explicit variants give the same bits at every instruction set this processor
// runs (plain loops, baseline vectors, AVX2), chosen by the one tier switch; the whole engine at the
// plain tier stays within the removal table's tolerance of its output at the machine's tier.

#include "dsp/decrackle/HannSmooth.h"
#include "dsp/decrackle/MRDecrackle.h"
#include "dsp/decrackle/RunningHannBank.h"
#include "dsp/decrackle/SquareRoots.h"

#include "decrackle/DecrackleSignals.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/WideKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Util::KernelTier;

std::vector<KernelTier> MachineTiers()
{
    std::vector<KernelTier> tiers;
    for (KernelTier tier : {KernelTier::kPlain, KernelTier::kSse, KernelTier::kAvx2})
        if (static_cast<int>(tier) <= static_cast<int>(Util::GetMachineKernelTier()))
            tiers.push_back(tier);
    return tiers;
}

// Sets the tier for a scope and restores the one before it.
class TierScope
{
public:
    explicit TierScope(KernelTier tier) : m_before(Util::GetKernelTier()) { Util::SetKernelTier(tier); }
    ~TierScope() { Util::SetKernelTier(m_before); }
    TierScope(const TierScope&) = delete;
    TierScope& operator=(const TierScope&) = delete;

private:
    KernelTier m_before;
};

std::vector<float> Values(std::size_t count, float low, float high, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(low, high);
    std::vector<float> values(count);
    for (float& v : values)
        v = value(random);
    return values;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// What a kernel writes at one tier, for a given size.
using Kernel = std::function<std::vector<float>(std::uint32_t count)>;

struct KernelCase
{
    const char* name;
    Kernel run;
};

TEST(KernelTier, SetTierIsBoundedByTheMachineAndChoosesTheVariants)
{
    const KernelTier machine = Util::GetMachineKernelTier();
    {
        TierScope plain(KernelTier::kPlain);
        EXPECT_EQ(Util::GetKernelTier(), KernelTier::kPlain);
        EXPECT_FALSE(Util::HasAvx2());
    }
    {
        TierScope highest(KernelTier::kAvx2);
        EXPECT_EQ(Util::GetKernelTier(), machine);
        EXPECT_EQ(Util::HasAvx2(), machine == KernelTier::kAvx2);
    }
}

// Every explicit kernel, over sizes that leave every kind of remainder after whole vectors.
TEST(KernelTier, ExplicitKernelsGiveTheSameBitsAtEveryTier)
{
    const KernelCase cases[] = {
        {"square roots",
         [](std::uint32_t count) {
             const std::vector<float> x = Values(count, -0.5f, 40.0f, count);
             std::vector<float> out(count);
             DSP::SquareRoots(count, x.data(), out.data());
             return out;
         }},
        {"powers and roots",
         [](std::uint32_t count) {
             const std::vector<float> spectrum = Values(2 * count, -3.0f, 3.0f, count + 1);
             std::vector<float> out(3 * count);
             DSP::PowerAndRoots(count, spectrum.data(), out.data(), out.data() + count, out.data() + 2 * count);
             return out;
         }},
        {"powers",
         [](std::uint32_t count) {
             const std::vector<float> spectrum = Values(2 * count, -3.0f, 3.0f, count + 2);
             std::vector<float> out(count);
             DSP::Powers(count, spectrum.data(), out.data());
             return out;
         }},
        {"Hann smoothing",
         [](std::uint32_t count) {
             const std::vector<float> x = Values(count, 0.0f, 1.0f, count + 3);
             std::vector<float> out;
             // Every half-width with a form of its own (1 ... 12), and wider ones.
             for (std::uint32_t w : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 16u}) {
                 std::vector<float> smoothed(count);
                 DSP::HannSmooth(x.data(), smoothed.data(), count, w);
                 out.insert(out.end(), smoothed.begin(), smoothed.end());
             }
             return out;
         }},
        {"running Hann bank",
         [](std::uint32_t count) {
             // Enough steps for several wraps, where the fresh sums take over.
             DSP::RunningHannBank bank;
             bank.Setup(count, 3, true);
             std::vector<float> out;
             std::vector<float> sums(count);
             for (std::uint32_t step = 0; step < 30; ++step) {
                 const std::vector<float> x = Values(count, -1.0f, 1.0f, 100 * count + step);
                 bank.Process(x.data(), sums.data());
                 out.insert(out.end(), sums.begin(), sums.end());
             }
             return out;
         }},
    };
    const std::vector<KernelTier> tiers = MachineTiers();
    for (const KernelCase& c : cases) {
        for (std::uint32_t count : {1u, 3u, 7u, 8u, 9u, 17u, 64u, 129u, 257u, 1025u}) {
            std::vector<float> machine;
            {
                TierScope scope(Util::GetMachineKernelTier());
                machine = c.run(count);
            }
            for (KernelTier tier : tiers) {
                TierScope scope(tier);
                EXPECT_TRUE(SameBits(c.run(count), machine))
                    << c.name << ", " << count << " values, tier " << static_cast<int>(tier);
            }
        }
    }
}

// The engine built and run at the plain tier against the machine's: the transforms' plans differ
// (the packed plan needs AVX2), so rounding may move the output a little, never the repair.
TEST(KernelTier, EngineAtThePlainTierRemovesWhatItRemovesAtTheMachinesTier)
{
    constexpr float kRate = 48000.0f;
    constexpr std::uint32_t kMaxBlock = 8192;
    const auto run = [&](std::uint32_t quality, KernelTier tier) {
        TierScope scope(tier);
        Util::DenormalGuard guard;
        MRDecrackle engine(&DecrackleTest::SerialQueue());
        engine.Configure(quality);
        engine.Init(2, kRate, kMaxBlock);
        engine.SetLevelSettings(false, 5.0f, 0.0f);
        const auto frames = static_cast<std::uint32_t>(engine.GetDelay() + kRate);
        const DecrackleTest::Signal input = DecrackleTest::CrackledTone(kRate, 2, frames, 500.0, 0.5f, 11);
        struct Result
        {
            DecrackleTest::Signal output;
            std::size_t delay;
        };
        return Result{DecrackleTest::RunThrough(engine, input), engine.GetDelay()};
    };
    const DecrackleTest::Signal clean =
        DecrackleTest::HarmonicSignal(kRate, 2, static_cast<std::uint32_t>(2 * kRate));
    for (std::uint32_t quality : {0u, 1u, 2u}) {
        const auto plain = run(quality, KernelTier::kPlain);
        const auto machine = run(quality, Util::GetMachineKernelTier());
        ASSERT_EQ(plain.delay, machine.delay);
        const double plainSnr = DecrackleTest::SnrDb(clean, plain.output, plain.delay, 0);
        const double machineSnr = DecrackleTest::SnrDb(clean, machine.output, machine.delay, 0);
        EXPECT_NEAR(plainSnr, machineSnr, 0.1) << DecrackleTest::kQualityNames[quality];
        // And the outputs themselves are close: their difference far under the signal.
        EXPECT_GT(DecrackleTest::SnrDb(machine.output, plain.output, 0, machine.delay), 30.0)
            << DecrackleTest::kQualityNames[quality];
    }
}

} // namespace
