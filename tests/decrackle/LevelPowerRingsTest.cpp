// The rings of level power frames: what a sub-chunk's read plan points at is the frame stored that
// many frames earlier (its group sums, formed in double precision from the square roots and the
// powers of the group's bins and kept as floats), and the leaving frame is exactly the running
// sums' window before it; frames stored before a reset read as zeros.

#include "dsp/decrackle/LevelPowerRings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// A level that only reports the sizes the rings are built from.
class SizedLevel : public DSP::ProcessSR
{
public:
    SizedLevel(std::uint32_t fftSize, std::uint32_t spectrumHop, std::uint32_t delay)
        : m_fftSize(fftSize), m_spectrumHop(spectrumHop), m_delay(delay)
    {
    }

    void Process(const float* const*, std::uint32_t, float* const*, std::uint32_t, std::uint32_t) override {}
    void Reset() override {}
    void SetWindowSeconds(float) override {}
    std::uint32_t GetHop() const override { return m_spectrumHop; }
    std::uint32_t GetDelay() const override { return m_delay; }
    std::uint32_t GetSpectrumHop() const override { return m_spectrumHop; }
    std::uint32_t GetFFTSize() const override { return m_fftSize; }
    std::uint32_t GetSpectrumSize() const override { return m_fftSize; }

private:
    std::uint32_t m_fftSize;
    std::uint32_t m_spectrumHop;
    std::uint32_t m_delay;
};

struct RingCase
{
    const char* name;
    std::uint32_t width; // bins per group of the common spectrum
    std::uint32_t levels;
    std::uint32_t wide;
};

class LevelPowerRingsTest : public ::testing::TestWithParam<RingCase>
{
};

// Levels of halving transforms (the last one the common spectrum, or half of it when wide); every
// level stores frames of its own random powers; each read plan is checked against the frames kept
// aside, by the group sums they must hold.
TEST_P(LevelPowerRingsTest, ReadsTheFramesStoredAWindowApart)
{
    constexpr std::uint32_t kChannels = 2;
    constexpr std::uint32_t kBaseSize = 256;
    constexpr std::uint32_t kBaseHop = 64;
    const RingCase c = GetParam();
    std::vector<std::unique_ptr<SizedLevel>> owned;
    std::vector<DSP::MixLevel> levels(c.levels);
    std::vector<std::uint32_t> halfLengths;
    for (std::uint32_t l = 0; l < c.levels; ++l) {
        owned.push_back(
            std::make_unique<SizedLevel>(kBaseSize >> l, kBaseHop >> l, (kBaseSize >> l) - (kBaseHop >> l)));
        levels[l].processor = owned.back().get();
        levels[l].halfLength = 2 + l;
        halfLengths.push_back(levels[l].halfLength);
    }
    const std::uint32_t commonBins = ((kBaseSize >> (c.levels - 1)) << c.wide) / 2 + 1;
    DSP::BandGroups groups;
    groups.bins = commonBins;
    groups.width = c.width;
    groups.step = c.width / 2;
    groups.count = std::max(1u, (commonBins - c.width) / groups.step);
    groups.stride = (groups.count + 3) / 4 * 4;
    DSP::LevelPowerRings rings;
    rings.Setup(levels, kChannels, groups, 4, c.wide);

    std::mt19937 random(11);
    std::uniform_real_distribution<float> power(0.0f, 4.0f);
    // frames[l][n][channel]: level l's n-th stored frame.
    std::vector<std::vector<std::vector<std::vector<float>>>> frames(c.levels);
    // The levels store a few hundred frames each, the finest most often.
    for (std::uint32_t step = 0; step < 400; ++step) {
        for (std::uint32_t l = 0; l < c.levels; ++l) {
            if (step % (1u << (c.levels - 1 - l)) != 0)
                continue;
            const std::uint32_t bins = rings.GetRingBins(l);
            std::vector<std::vector<float>> rows(kChannels, std::vector<float>(bins));
            for (std::vector<float>& row : rows)
                for (float& p : row)
                    p = power(random);
            const float* pointers[kChannels] = {rows[0].data(), rows[1].data()};
            rings.Store(pointers, bins);
            frames[l].push_back(rows);
        }
    }
    for (std::uint32_t l = 0; l < c.levels; ++l) {
        const std::uint32_t window = 2 * halfLengths[l] + 1;
        const auto stored = static_cast<std::int64_t>(frames[l].size());
        for (std::uint32_t channel = 0; channel < kChannels; ++channel) {
            for (std::uint32_t subChunk = 0; subChunk < 8; ++subChunk) {
                rings.PlanRead(l, channel, subChunk, rings.GetFramesStored(l));
                const DSP::LevelPowerRings::LevelRead& read = rings.GetRead(l);
                ASSERT_EQ(read.frames, DSP::LevelPowerRings::FramesPerSubChunk(subChunk, read.octaves));
                for (std::uint32_t f = 0; f < read.frames; ++f) {
                    // The frame counted from the stored ones as the plan counts it.
                    const std::int64_t first =
                        stored + rings.GetRingOffset(l) +
                        (read.octaves >= 0 ? subChunk >> read.octaves : subChunk << -read.octaves) + f;
                    ASSERT_GE(first - static_cast<std::int64_t>(window), 0) << "too few frames stored";
                    for (std::int64_t n : {first, first - static_cast<std::int64_t>(window)}) {
                        const std::vector<float>& row = frames[l][static_cast<std::size_t>(n)][channel];
                        const bool entering = n == first;
                        if (read.binPairs) {
                            const float* kept = entering ? read.entering[f] : read.leavingFrame[f];
                            for (std::uint32_t b = 0; b < read.ringBins; ++b) {
                                ASSERT_EQ(kept[b], std::sqrt(row[b])) << c.name << " level " << l << " bin " << b;
                                ASSERT_EQ(kept[read.ringBins + b], row[b]);
                            }
                            continue;
                        }
                        const float* kept = entering ? read.sums[f] : read.leaving[f];
                        for (std::uint32_t g = 0; g < groups.count; ++g) {
                            const std::uint32_t start = read.octaves >= 0 ? (groups.step * g) << read.octaves
                                                                          : (groups.step * g) >> -read.octaves;
                            double magnitude = 0.0;
                            double sum = 0.0;
                            for (std::uint32_t b = start; b < std::min(start + read.width, read.ringBins); ++b) {
                                magnitude += static_cast<double>(std::sqrt(row[b]));
                                sum += static_cast<double>(row[b]);
                            }
                            ASSERT_EQ(rings.GetGroupBins(l, g),
                                      std::min(start + read.width, read.ringBins) - std::min(start, read.ringBins));
                            ASSERT_NEAR(kept[g], static_cast<float>(magnitude), 1e-6f * static_cast<float>(magnitude))
                                << c.name << " level " << l << " group " << g;
                            ASSERT_NEAR(kept[groups.stride + g], static_cast<float>(sum),
                                        1e-6f * static_cast<float>(sum));
                        }
                        for (std::uint32_t g = groups.count; g < groups.stride; ++g)
                            ASSERT_EQ(kept[g], 0.0f) << "padding";
                    }
                }
            }
        }
    }
    // After a reset every frame reads as zero.
    rings.Reset();
    for (std::uint32_t l = 0; l < c.levels; ++l) {
        EXPECT_EQ(rings.GetFramesStored(l), 0u);
        rings.PlanRead(l, 0, 0, 0);
        const DSP::LevelPowerRings::LevelRead& read = rings.GetRead(l);
        for (std::uint32_t f = 0; f < read.frames; ++f) {
            const float* kept = read.binPairs ? read.entering[f] : read.sums[f];
            const std::uint32_t values = read.binPairs ? 2 * read.ringBins : 2 * groups.stride;
            for (std::uint32_t v = 0; v < values; ++v)
                ASSERT_EQ(kept[v], 0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LevelPowerRingsTest,
                         ::testing::Values(RingCase{"groupsOfSeven", 7, 4, 0}, RingCase{"groupsOfFive", 5, 5, 0},
                                           RingCase{"binPairsWhenWide", 3, 4, 1}),
                         [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

} // namespace
