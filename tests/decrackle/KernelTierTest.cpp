// The kernels with explicit variants, and those built as an AVX2 and a baseline copy, give the same
// bits at every instruction set this processor runs (plain loops, baseline vectors, AVX2), chosen by
// the one tier switch, except the fused ones, which agree with the others to rounding; the whole
// engine at the plain tier stays within the removal table's tolerance of its output at the
// machine's tier.

#include "dsp/decrackle/BandMeans.h"
#include "dsp/decrackle/BandSpread.h"
#include "dsp/decrackle/CentredHannSums.h"
#include "dsp/decrackle/Excitation.h"
#include "dsp/decrackle/HannSmooth.h"
#include "dsp/decrackle/LpcCoeffs.h"
#include "dsp/decrackle/MRDecrackle.h"
#include "dsp/decrackle/RunningHannBank.h"
#include "dsp/decrackle/SquareRoots.h"

#include "decrackle/DecrackleSignals.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/KitVector.h"
#include "qvbase/util/WideKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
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
        // Kernels built as an AVX2 and a baseline copy, the tier choosing between them.
        {"window products",
         [](std::uint32_t count) {
             const std::vector<float> a = Values(count, -2.0f, 2.0f, count + 4);
             const std::vector<float> b = Values(count, 0.0f, 1.0f, count + 5);
             std::vector<float> out(2 * count);
             Util::Multiply(count, a.data(), b.data(), out.data());
             std::copy_n(a.begin(), count, out.begin() + count);
             Util::AddProduct(count, a.data(), b.data(), out.data() + count);
             return out;
         }},
        {"band means and spreading",
         [](std::uint32_t count) {
             constexpr std::uint32_t kRows = 3;
             constexpr std::uint32_t kWidth = 4;
             const std::uint32_t half = std::min(kWidth, count / 2 > 0 ? count / 2 - 1 : 0);
             DSP::BandMeans means;
             means.Setup(count, kWidth, half);
             DSP::BandSpread spread;
             spread.Setup(count, kWidth, half);
             const std::vector<float> rows = Values(kRows * count, 0.0f, 4.0f, count + 6);
             std::vector<float> out(kRows * means.GetBandCount() + count);
             means.Process(rows.data(), out.data(), kRows);
             spread.Process(out.data(), out.data() + kRows * means.GetBandCount());
             return out;
         }},
        {"centred Hann sums",
         [](std::uint32_t count) {
             // Sets of rows summed in one pass and row by row, beside a running one.
             std::vector<float> out;
             for (const std::vector<std::uint32_t>& halves :
                  {std::vector<std::uint32_t>{1, 2, 3}, std::vector<std::uint32_t>{2, 3, 6, 10, 17},
                   std::vector<std::uint32_t>{4, 7}}) {
                 constexpr std::uint32_t kSlots = 40;
                 std::vector<std::vector<float>> frames;
                 std::vector<const float*> ring;
                 for (std::uint32_t s = 0; s < kSlots; ++s)
                     frames.push_back(Values(count, 0.0f, 1.0f, 200 * count + s));
                 for (const std::vector<float>& frame : frames)
                     ring.push_back(frame.data());
                 DSP::CentredHannSums sums;
                 sums.Setup(count, halves.data(), static_cast<std::uint32_t>(halves.size()));
                 for (std::uint32_t step = 0; step < 45; ++step) {
                     sums.Process(ring.data(), kSlots, step % kSlots);
                     for (std::uint32_t j = 0; j < halves.size(); ++j)
                         out.insert(out.end(), sums.GetSums(j), sums.GetSums(j) + count);
                 }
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

// Noise through a two-pole resonance and its autocorrelation up to lag order, as the excitation's
// band series give it: a predictor with large coefficients to find.
std::vector<float> ResonantAutocorrelation(std::uint32_t order, std::uint32_t seed)
{
    const std::vector<float> noise = Values(600, -1.0f, 1.0f, seed);
    std::vector<double> x(noise.size());
    for (std::size_t t = 0; t < x.size(); ++t)
        x[t] = noise[t] + (t >= 1 ? 1.7 * x[t - 1] : 0.0) - (t >= 2 ? 0.85 * x[t - 2] : 0.0);
    std::vector<float> r(order + 1);
    for (std::uint32_t j = 0; j <= order; ++j) {
        double sum = 0.0;
        for (std::size_t t = 0; t + j < x.size(); ++t)
            sum += x[t] * x[t + j];
        r[j] = static_cast<float>(sum / static_cast<double>(x.size()));
    }
    return r;
}

// Largest difference over the largest magnitude of the plain tier's values.
double RelativeDifference(const std::vector<float>& values, const std::vector<float>& plain)
{
    double difference = 0.0;
    double largest = 0.0;
    for (std::size_t k = 0; k < plain.size(); ++k) {
        difference = std::max(difference, std::fabs(static_cast<double>(values[k]) - plain[k]));
        largest = std::max(largest, std::fabs(static_cast<double>(plain[k])));
    }
    return difference / std::max(largest, 1e-30);
}

// The predictor (fused multiply-adds at the AVX2 tier): at every tier a row solved beside others comes
// out bit for bit as alone, and every tier's predictors and excitation agree with the plain tier's to
// rounding. The excitation's fallback for large coefficients is taken by none of these rows.
TEST(KernelTier, FusedPredictorAgreesWithThePlainOneToRounding)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<float>> plainRows; // by order and lane
    std::vector<float> plainExcitation;
    for (KernelTier tier : MachineTiers()) {
        TierScope scope(tier);
        for (std::uint32_t order : {2u, 7u, 24u, 96u}) {
            DSP::LpcCoeffs solver;
            solver.Reserve(order);
            std::vector<std::vector<float>> lags;
            for (std::uint32_t l = 0; l < DSP::LpcCoeffs::kLanes; ++l)
                lags.push_back(ResonantAutocorrelation(order, 10 * order + l));
            const float* r[DSP::LpcCoeffs::kLanes];
            float* out[DSP::LpcCoeffs::kLanes];
            std::vector<std::vector<float>> rows(DSP::LpcCoeffs::kLanes, std::vector<float>(order + 1));
            for (std::uint32_t l = 0; l < DSP::LpcCoeffs::kLanes; ++l) {
                r[l] = lags[l].data();
                out[l] = rows[l].data();
            }
            solver.LevinsonLanes(order, r, out, DSP::Excitation::kInitialRegularisation);
            for (std::uint32_t l = 0; l < DSP::LpcCoeffs::kLanes; ++l) {
                std::vector<float> alone(order + 1);
                solver.Levinson(order, r[l], alone.data(), DSP::Excitation::kInitialRegularisation);
                EXPECT_TRUE(SameBits(rows[l], alone))
                    << "order " << order << ", lane " << l << ", tier " << static_cast<int>(tier);
                if (tier == KernelTier::kPlain)
                    plainRows[{order, l}] = rows[l];
                else
                    EXPECT_LT(RelativeDifference(rows[l], plainRows.at({order, l})), 1e-5)
                        << "order " << order << ", lane " << l << ", tier " << static_cast<int>(tier);
            }
        }

        // Band series of a fine level: 14 series, order 48, one value a call.
        constexpr std::uint32_t kSeries = 14;
        constexpr std::uint32_t kValues = 1500;
        DSP::Excitation excitation;
        excitation.Configure(kSeries, 3000.0f, 1);
        excitation.Setup(0.1f, 48, 0.01f);
        std::vector<std::vector<float>> inputs;
        for (std::uint32_t s = 0; s < kSeries; ++s)
            inputs.push_back(Values(kValues, 0.5f, 1.5f, 300 + s));
        std::vector<float> outputs(kSeries * kValues);
        std::vector<const float*> in(kSeries);
        std::vector<float*> out(kSeries);
        for (std::uint32_t t = 0; t < kValues; ++t) {
            for (std::uint32_t s = 0; s < kSeries; ++s) {
                in[s] = inputs[s].data() + t;
                out[s] = outputs.data() + s * kValues + t;
            }
            excitation.Process(in.data(), 1, out.data());
        }
        if (tier == KernelTier::kPlain)
            plainExcitation = outputs;
        else
            EXPECT_LT(RelativeDifference(outputs, plainExcitation), 1e-4) << "tier " << static_cast<int>(tier);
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
    const DecrackleTest::Signal clean = DecrackleTest::HarmonicSignal(kRate, 2, static_cast<std::uint32_t>(2 * kRate));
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
