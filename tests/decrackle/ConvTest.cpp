#include "dsp/decrackle/Conv.h"

#include "ConvolutionTestSignals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace ConvolutionTest;

TEST(ConvTest, FFTSizeIsThePowerOfTwoFromEightThatHoldsTheLinearConvolution)
{
    struct SizeCase
    {
        std::int32_t length;
        std::int32_t fftSize;
        std::int32_t hop;
    };
    for (const SizeCase& c : {SizeCase{1, 8, 8}, SizeCase{4, 8, 5}, SizeCase{5, 16, 12}, SizeCase{100, 256, 157}}) {
        DSP::Conv<float> conv;
        const Samples taps(static_cast<std::size_t>(c.length), 1.0f);
        conv.Setup(0, taps.data(), 1, c.length, true);
        EXPECT_EQ(conv.GetFFTSize(), c.fftSize) << c.length;
        EXPECT_EQ(conv.GetHop(), c.hop) << c.length;
    }
}

// Every channel with every filter, over calls of several lengths, reading and writing at offsets.
TEST(ConvTest, EveryFilterEqualsDirectConvolution)
{
    for (std::int32_t filters : {1, 3}) {
        const std::int32_t length = 120;
        const std::int32_t channels = 2;
        const std::size_t frames = 3000;
        const std::int32_t inputOffset = 3;
        const std::int32_t outputOffset = 5;
        DSP::Conv<float> conv;
        conv.Reset(channels);
        std::vector<Samples> taps;
        for (std::int32_t f = 0; f < filters; ++f) {
            taps.push_back(DecayingFilter(length, 20 + f));
            conv.Setup(f, taps.back().data(), filters, length, true);
        }
        std::vector<Samples> inputs;
        for (std::int32_t c = 0; c < channels; ++c)
            inputs.push_back(Noise(frames + inputOffset, 1 + c));
        std::vector<std::vector<Samples>> outputs(filters,
                                                  std::vector<Samples>(channels, Samples(frames + outputOffset)));

        std::vector<const float*> in(channels);
        std::vector<std::vector<float*>> out(filters, std::vector<float*>(channels));
        std::vector<float* const*> outPointers(filters);
        std::size_t at = 0;
        for (std::int32_t n : RandomSplit(frames, 700, 3)) {
            for (std::int32_t c = 0; c < channels; ++c) {
                in[c] = inputs[c].data() + at;
                for (std::int32_t f = 0; f < filters; ++f)
                    out[f][c] = outputs[f][c].data() + at;
            }
            for (std::int32_t f = 0; f < filters; ++f)
                outPointers[f] = out[f].data();
            conv.Process(in.data(), n, outPointers.data(), inputOffset, outputOffset);
            at += static_cast<std::size_t>(n);
        }
        for (std::int32_t f = 0; f < filters; ++f) {
            for (std::int32_t c = 0; c < channels; ++c) {
                const Samples input(inputs[c].begin() + inputOffset, inputs[c].end());
                const Samples output(outputs[f][c].begin() + outputOffset, outputs[f][c].end());
                EXPECT_LT(RelativeError(output, DirectConvolution(input, taps[f])), 1e-5)
                    << filters << " " << f << " " << c;
            }
        }
    }
}

TEST(ConvTest, ResetForgetsTheHistory)
{
    DSP::Conv<float> conv;
    conv.Reset(1);
    const Samples taps = DecayingFilter(50, 4);
    conv.Setup(0, taps.data(), 1, 50, true);
    Samples input = Noise(200, 1);
    Samples output(200);
    const float* in = input.data();
    float* out = output.data();
    float* const* outs = &out;
    conv.Process(&in, 200, &outs, 0, 0);
    conv.Reset(1);
    std::fill(input.begin(), input.end(), 0.0f);
    conv.Process(&in, 200, &outs, 0, 0);
    for (float s : output)
        ASSERT_EQ(s, 0.0f);
}

} // namespace
