#include "plugincore/dsp/AudioProcessor.h"
#include "plugincore/dsp/SampleUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

double Reference(std::uint32_t i, std::uint32_t n, double beta)
{
    const double c = (double(n) - 1.0) / 2.0;
    const double r = c > 0.0 ? (double(i) - c) / c : 0.0;
    return std::cyl_bessel_i(0.0, beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / std::cyl_bessel_i(0.0, beta);
}

std::vector<float> Window(std::uint32_t n, float beta, std::int32_t mode, float sample = 1.0f)
{
    std::vector<float> samples(n, sample);
    DSP::ApplyKaiserWindow(samples.data(), n, beta, mode);
    return samples;
}

TEST(SampleUtilsTest, KaiserWindowMatchesTheBesselFormula)
{
    for (std::uint32_t n : {2u, 7u, 64u, 1025u})
        for (float beta : {0.0f, 5.0f, 8.6f}) {
            SCOPED_TRACE(::testing::Message() << "n " << n << ", beta " << beta);
            const std::vector<float> w = Window(n, beta, DSP::kKaiserUnnormalised, 3.0f);
            for (std::uint32_t i = 0; i < n; ++i) {
                ASSERT_NEAR(w[i], 3.0 * Reference(i, n, beta), 1e-5) << i;
                ASSERT_EQ(w[i], w[n - 1 - i]) << "symmetric at " << i;
            }
        }
    EXPECT_EQ(Window(1, 8.0f, DSP::kKaiserUnnormalised), std::vector<float>{1.0f});
}

struct NormalisationCase
{
    const char* name;
    std::int32_t mode;
    bool byRms;
};

TEST(SampleUtilsTest, KaiserWindowIsNormalisedByItsRmsOrMean)
{
    const std::vector<NormalisationCase> cases = {
        {"rms", DSP::kKaiserByRms, true}, {"mean", DSP::kKaiserByMean, false}, {"other mode", 7, false}};
    constexpr std::uint32_t kSize = 255;
    for (const NormalisationCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<float> w = Window(kSize, 6.0f, row.mode);
        double sum = 0.0;
        double squares = 0.0;
        for (float v : w) {
            sum += v;
            squares += double(v) * v;
        }
        EXPECT_NEAR(row.byRms ? std::sqrt(squares / kSize) : sum / kSize, 1.0, 1e-5);
    }
}

TEST(SampleUtilsTest, TimeConstantGivesTheOnePoleCoefficient)
{
    EXPECT_EQ(DSP::TimeConstantToCoefficient(0.0f, 44100.0f), 1.0f);
    EXPECT_NEAR(DSP::TimeConstantToCoefficient(1.0f / 48000.0f, 48000.0f), 1.0 - std::exp(-1.0), 1e-6);
    EXPECT_NEAR(DSP::TimeConstantToCoefficient(0.1f, 1000.0f), 1.0 - std::exp(-0.01), 1e-7);
}

// Records every Init, the way a derived processor sizes its buffers there.
class RecordingProcessor : public DSP::AudioProcessor
{
public:
    void Init(std::int32_t channels, std::int32_t rate, std::int32_t maxBlock) override
    {
        AudioProcessor::Init(channels, rate, maxBlock);
        ++inits;
    }
    int inits = 0;
};

TEST(AudioProcessorTest, ProcessGrowsTheMaximumBlockThroughInit)
{
    RecordingProcessor processor;
    processor.Init(2, 44100, 512);
    processor.Process(nullptr, 512, nullptr);
    EXPECT_EQ(processor.inits, 1);

    processor.Process(nullptr, 2048, nullptr);
    EXPECT_EQ(processor.inits, 2);
    EXPECT_EQ(processor.GetMaxBlockSize(), 2048);
    EXPECT_EQ(processor.GetChannels(), 2);
    EXPECT_EQ(processor.GetSampleRate(), 44100);
}

} // namespace
