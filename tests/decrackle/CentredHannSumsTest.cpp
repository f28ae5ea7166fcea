#include "dsp/decrackle/CentredHannSums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// A ring of frames fed a stream step by step, zeros before the first frame, as the engine's rings
// hold after a reset.
class FrameRing
{
public:
    FrameRing(std::uint32_t slots, std::uint32_t count) : m_values(std::size_t{slots} * count, 0.0f)
    {
        for (std::uint32_t s = 0; s < slots; ++s)
            m_rows.push_back(m_values.data() + std::size_t{s} * count);
    }
    void Write(std::uint32_t slot, const std::vector<float>& frame)
    {
        std::copy(frame.begin(), frame.end(), m_rows[slot]);
    }
    const float* const* Rows() const { return m_rows.data(); }
    std::uint32_t Slots() const { return static_cast<std::uint32_t>(m_rows.size()); }

private:
    std::vector<float> m_values;
    std::vector<float*> m_rows;
};

// Small values with isolated large ones, as the detection quantity has around clicks.
std::vector<std::vector<float>> MakeStream(std::uint32_t frames, std::uint32_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    std::vector<std::vector<float>> stream(frames, std::vector<float>(count));
    for (auto& frame : stream)
        for (float& x : frame)
            x = uniform(random) < 0.03f ? 1e3f * uniform(random) : uniform(random);
    return stream;
}

struct RowSet
{
    std::vector<std::uint32_t> halves;
};

// Every row answers the Hann-weighted sum over its window from the definition, in double precision:
// the direct rows to float rounding of the weighted values, the running ones to the rounding that one
// window of their recursion gathers. Sets that take the one-pass kernels, rows alone, a plain copy,
// repeated rows (sharing sums) and running rows beside direct ones; counts below, at and between
// whole vectors.
TEST(CentredHannSumsTest, AnswersTheHannWeightedSumsOfItsWindows)
{
    const RowSet sets[] = {
        {{1, 2, 3}}, {{2, 3, 6, 10, 17}}, {{2, 3, 6, 6, 6}}, {{0, 4}}, {{5, 5, 12}}, {{1, 2}}, {{2, 3}},
    };
    constexpr std::uint32_t kSteps = 160;
    for (const RowSet& set : sets) {
        for (const std::uint32_t count : {1u, 5u, 8u, 13u, 66u}) {
            std::string name = "count " + std::to_string(count) + ", halves";
            for (std::uint32_t h : set.halves)
                name += " " + std::to_string(h);
            SCOPED_TRACE(name);
            const std::uint32_t longest = *std::max_element(set.halves.begin(), set.halves.end());
            const std::uint32_t slots = 2 * longest + 5;
            FrameRing ring(slots, count);
            DSP::CentredHannSums sums;
            sums.Setup(count, set.halves.data(), static_cast<std::uint32_t>(set.halves.size()));
            const auto stream = MakeStream(kSteps, count, count + 7 * longest);
            for (std::uint32_t t = 0; t < kSteps; ++t) {
                ring.Write(t % slots, stream[t]);
                // The windows lie behind the newest frame by the longest half-width.
                const std::int64_t centre = static_cast<std::int64_t>(t) - longest;
                const auto centreSlot = static_cast<std::uint32_t>(((centre % slots) + slots) % slots);
                sums.Process(ring.Rows(), ring.Slots(), centreSlot);
                for (std::size_t j = 0; j < set.halves.size(); ++j) {
                    const std::uint32_t h = set.halves[j];
                    const double length = 2.0 * h + 1.0;
                    ASSERT_EQ(sums.GetLength(static_cast<std::uint32_t>(j)), 2 * h + 1);
                    const float* row = sums.GetSums(static_cast<std::uint32_t>(j));
                    for (std::uint32_t i = 0; i < count; ++i) {
                        double expected = 0.0;
                        double scale = 0.0;
                        // Up to a window before this one still shapes the running sums' rounding.
                        for (std::int64_t o = -3 * static_cast<std::int64_t>(h) - 1; o <= h; ++o) {
                            const std::int64_t at = centre + o;
                            const double x = at >= 0 ? stream[static_cast<std::size_t>(at)][i] : 0.0;
                            scale += std::fabs(x);
                            if (o < -static_cast<std::int64_t>(h))
                                continue;
                            const double w = h == 0 ? 1.0
                                                    : 1.0 - std::cos(2.0 * std::numbers::pi *
                                                                     (static_cast<double>(h - o) + 0.5) / length);
                            expected += w * x;
                        }
                        const double tolerance = (h <= DSP::CentredHannSums::kMaxDirectHalf ? 1e-6 : 2e-5) * scale;
                        ASSERT_NEAR(row[i], expected, tolerance) << "step " << t << ", row " << j << ", value " << i;
                    }
                }
            }
        }
    }
}

// A reset clears what the running rows carry: the same frames after it give the same sums as a
// fresh object's.
TEST(CentredHannSumsTest, ResetForgetsEarlierFrames)
{
    const std::vector<std::uint32_t> halves{2, 3, 6, 10, 17};
    constexpr std::uint32_t kCount = 13;
    constexpr std::uint32_t kSlots = 40;
    DSP::CentredHannSums used;
    DSP::CentredHannSums fresh;
    used.Setup(kCount, halves.data(), 5);
    fresh.Setup(kCount, halves.data(), 5);
    const auto early = MakeStream(50, kCount, 1);
    const auto late = MakeStream(90, kCount, 2);
    FrameRing ring(kSlots, kCount);
    for (std::uint32_t t = 0; t < early.size(); ++t) {
        ring.Write(t % kSlots, early[t]);
        used.Process(ring.Rows(), kSlots, t % kSlots);
    }
    used.Reset();
    FrameRing usedRing(kSlots, kCount);
    FrameRing freshRing(kSlots, kCount);
    for (std::uint32_t t = 0; t < late.size(); ++t) {
        usedRing.Write(t % kSlots, late[t]);
        freshRing.Write(t % kSlots, late[t]);
        const std::uint32_t centre = (t + kSlots - 17) % kSlots;
        used.Process(usedRing.Rows(), kSlots, centre);
        fresh.Process(freshRing.Rows(), kSlots, centre);
        for (std::uint32_t j = 0; j < 5; ++j)
            for (std::uint32_t i = 0; i < kCount; ++i)
                ASSERT_EQ(used.GetSums(j)[i], fresh.GetSums(j)[i]) << "step " << t << ", row " << j;
    }
}

} // namespace
