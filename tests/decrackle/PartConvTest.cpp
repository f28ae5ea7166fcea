#include "dsp/decrackle/PartConv.h"

#include "ConvolutionTestSignals.h"
#include "support/AllocationCounter.h"

#include "qvbase/util/DenormalGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace ConvolutionTest;

constexpr double kTolerance = 1e-5;
constexpr std::int32_t kRate = 48000;

// Channels of one run and the pointers handed to the convolver, made before processing.
struct Channels
{
    std::vector<Samples> inputs;
    std::vector<Samples> outputs;
    std::vector<float*> in;
    std::vector<float*> out;

    Channels(std::int32_t count, std::size_t frames, std::uint32_t seed)
        : outputs(static_cast<std::size_t>(count), Samples(frames)),
          in(static_cast<std::size_t>(count)),
          out(static_cast<std::size_t>(count))
    {
        for (std::int32_t c = 0; c < count; ++c)
            inputs.push_back(Noise(frames, seed + static_cast<std::uint32_t>(c)));
    }

    // Calls of the given lengths from frame `from` on; in place processes the inputs themselves.
    void Process(PartConv& convolver, const std::vector<std::int32_t>& calls, bool inPlace = false,
                 std::size_t from = 0)
    {
        std::size_t at = from;
        for (std::int32_t n : calls) {
            for (std::size_t c = 0; c < inputs.size(); ++c) {
                in[c] = inputs[c].data() + at;
                out[c] = outputs[c].data() + at;
            }
            convolver.Process(in.data(), n, inPlace ? nullptr : out.data());
            at += static_cast<std::size_t>(n);
        }
        if (inPlace)
            outputs = inputs;
    }

    std::size_t Frames() const { return inputs[0].size(); }
};

std::vector<std::int32_t> Blocks(std::size_t frames, std::int32_t block)
{
    return std::vector<std::int32_t>(frames / static_cast<std::size_t>(block), block);
}

void SetFilters(PartConv& convolver, const std::vector<Samples>& filters)
{
    std::vector<const float*> taps;
    for (const Samples& filter : filters)
        taps.push_back(filter.data());
    convolver.SetFilter(taps.data(), static_cast<std::int32_t>(filters[0].size()),
                        static_cast<std::int32_t>(filters.size()));
}

std::vector<Samples> MakeFilters(std::int32_t count, std::int32_t length, std::uint32_t seed)
{
    std::vector<Samples> filters;
    for (std::int32_t f = 0; f < count; ++f)
        filters.push_back(DecayingFilter(static_cast<std::size_t>(length), seed + static_cast<std::uint32_t>(f)));
    return filters;
}

// The nested chain's block sizes and filter lengths, from the convolver down.
std::vector<std::pair<std::int32_t, std::int32_t>> Chain(const PartConv& convolver)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> chain;
    for (const PartConv* p = &convolver; p != nullptr; p = p->GetNested())
        chain.emplace_back(p->GetMaxBlockSize(), p->GetFilterLength());
    return chain;
}

struct StructureCase
{
    std::int32_t block;
    std::int32_t length;
    bool nesting;
    std::int32_t headBlocks;
    std::int32_t headLength;
    bool partitioned;
    std::int32_t partitionLength;
    std::int32_t partitions;
    std::int32_t fftSize;
    std::int32_t nestedBlock; // 0: no nested convolver
    std::int32_t nestedLength;
};

TEST(PartConvTest, BuildsHeadPartitionsAndNestedStages)
{
    const StructureCase cases[] = {
        // 8 × 512 <= 8192 and 8192 - 512 > 4096: a one-block head, the rest at 1024.
        {512, 8192, true, 1, 512, false, 512, 1, 1024, 1024, 7680},
        // 4B taps: no nesting; the head is cut into blocks of B.
        {512, 2048, true, 2, 2048, true, 512, 4, 1024, 0, 0},
        // A block above 2048 never nests.
        {4096, 20000, true, 2, 20000, true, 4096, 5, 8192, 0, 0},
        // A short filter: one FFT of twice its length.
        {512, 300, true, 2, 300, false, 300, 1, 1024, 0, 0},
        // Without nesting: above 250 B partitions of 7 B, above 30 B of 3 B, else of B.
        {64, 64 * 300, false, 1, 64 * 300, true, 448, 43, 512, 0, 0},
        {64, 64 * 40, false, 1, 64 * 40, true, 192, 14, 256, 0, 0},
        {64, 64 * 20, false, 1, 64 * 20, true, 64, 20, 128, 0, 0},
    };
    for (const StructureCase& c : cases) {
        PartConv convolver;
        convolver.AllowModes(true, c.nesting, true);
        convolver.Init(1, kRate, c.block);
        SetFilters(convolver, MakeFilters(1, c.length, 1));
        SCOPED_TRACE(testing::Message() << "B " << c.block << " L " << c.length);
        EXPECT_EQ(convolver.GetHeadBlocks(), c.headBlocks);
        EXPECT_EQ(convolver.GetHeadLength(), c.headLength);
        EXPECT_EQ(convolver.IsPartitioned(), c.partitioned);
        EXPECT_EQ(convolver.GetPartitionLength(), c.partitionLength);
        EXPECT_EQ(convolver.GetPartitionCount(), c.partitions);
        EXPECT_EQ(convolver.GetFFTSize(), c.fftSize);
        const PartConv* nested = convolver.GetNested();
        ASSERT_EQ(nested != nullptr, c.nestedBlock != 0);
        if (nested != nullptr) {
            EXPECT_EQ(nested->GetMaxBlockSize(), c.nestedBlock);
            EXPECT_EQ(nested->GetFilterLength(), c.nestedLength);
        }
    }
}

struct ConvolutionCase
{
    const char* name;
    std::int32_t block;
    std::int32_t length;
    std::int32_t channels;
    std::int32_t filters;
    bool staged;
    bool inPlace;
};

class PartConvConvolution : public ::testing::TestWithParam<ConvolutionCase>
{
};

TEST_P(PartConvConvolution, EqualsDirectConvolutionWithoutLatency)
{
    const ConvolutionCase& c = GetParam();
    PartConv convolver;
    convolver.AllowModes(true, true, c.staged);
    convolver.Init(c.channels, kRate, c.block);
    const std::vector<Samples> filters = MakeFilters(c.filters, c.length, 40);
    SetFilters(convolver, filters);
    Channels run(c.channels, static_cast<std::size_t>(c.length + 40 * c.block), 7);
    const std::vector<Samples> inputs = run.inputs;
    run.Process(convolver, Blocks(run.Frames(), c.block), c.inPlace);
    const std::size_t processed = run.Frames() / static_cast<std::size_t>(c.block) * static_cast<std::size_t>(c.block);
    for (std::int32_t ch = 0; ch < c.channels; ++ch) {
        const Samples& filter = filters[static_cast<std::size_t>(std::min(ch, c.filters - 1))];
        Samples expected = DirectConvolution(inputs[ch], filter);
        expected.resize(processed);
        EXPECT_LT(RelativeError(run.outputs[ch], expected), kTolerance) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PartConvConvolution,
                         ::testing::Values(ConvolutionCase{"DirectHead", 256, 200, 1, 1, true, false},
                                           ConvolutionCase{"PartitionedHead", 256, 1000, 2, 1, true, false},
                                           ConvolutionCase{"OneNested", 1024, 5000, 1, 1, true, false},
                                           ConvolutionCase{"OneNestedUnstaged", 1024, 5000, 1, 1, false, false},
                                           ConvolutionCase{"TwoNested", 512, 8192, 2, 1, true, false},
                                           ConvolutionCase{"TwoNestedUnstaged", 512, 8192, 1, 1, false, false},
                                           ConvolutionCase{"TwoNestedInPlace", 256, 3000, 1, 1, true, true},
                                           ConvolutionCase{"SixNested", 64, 30000, 1, 1, true, false},
                                           ConvolutionCase{"FilterPerChannel", 128, 2000, 3, 2, true, false}),
                         [](const testing::TestParamInfo<ConvolutionCase>& info) { return info.param.name; });

TEST(PartConvTest, DirectHeadTakesBlocksOfAnyLength)
{
    PartConv convolver;
    convolver.Init(2, kRate, 512);
    const std::vector<Samples> filters = MakeFilters(1, 150, 3);
    SetFilters(convolver, filters);
    Channels run(2, 6000, 2);
    run.Process(convolver, RandomSplit(run.Frames(), 512, 4));
    EXPECT_EQ(convolver.GetMaxBlockSize(), 512);
    for (std::size_t c = 0; c < 2; ++c)
        EXPECT_LT(RelativeError(run.outputs[c], DirectConvolution(run.inputs[c], filters[0])), kTolerance);
}

TEST(PartConvTest, AnotherBlockLengthReinitialisesNestedOperation)
{
    PartConv convolver;
    convolver.Init(1, kRate, 256);
    const std::vector<Samples> filters = MakeFilters(1, 3000, 5);
    SetFilters(convolver, filters);
    Channels run(1, 256 * 20 + 128 * 60, 9);
    run.Process(convolver, Blocks(256 * 20, 256));
    run.Process(convolver, Blocks(128 * 60, 128), false, 256 * 20);
    EXPECT_EQ(convolver.GetMaxBlockSize(), 128);
    EXPECT_EQ(Chain(convolver).size(), 4u); // re-nested for blocks of 128
    // From the new block length on the convolver starts from silence.
    const Samples tail(run.inputs[0].begin() + 256 * 20, run.inputs[0].end());
    const Samples output(run.outputs[0].begin() + 256 * 20, run.outputs[0].end());
    EXPECT_LT(RelativeError(output, DirectConvolution(tail, filters[0])), kTolerance);
}

TEST(PartConvTest, SharedInputSpectraGiveEachConvolverItsOwnFilter)
{
    struct ShareCase
    {
        bool sourceKeeps;
    };
    for (const ShareCase share : {ShareCase{true}, ShareCase{false}}) {
        PartConv first;
        PartConv second;
        for (PartConv* convolver : {&first, &second})
            convolver->Init(2, kRate, 512);
        const std::vector<Samples> a = MakeFilters(1, 100, 1);
        const std::vector<Samples> b = MakeFilters(1, 100, 2);
        SetFilters(first, a);
        SetFilters(second, b);
        first.SetShareInputSpectra(share.sourceKeeps);
        second.SetSharedInputSource(&first);
        Channels one(2, 5120, 3);
        Channels two(2, 5120, 3);
        for (std::size_t at = 0; at < one.Frames(); at += 512) {
            one.Process(first, {512}, false, at);
            two.Process(second, {512}, false, at);
        }
        for (std::size_t c = 0; c < 2; ++c) {
            EXPECT_LT(RelativeError(one.outputs[c], DirectConvolution(one.inputs[c], a[0])), kTolerance);
            EXPECT_LT(RelativeError(two.outputs[c], DirectConvolution(two.inputs[c], b[0])), kTolerance)
                << "source keeps " << share.sourceKeeps;
        }
    }
}

TEST(PartConvTest, SetFilterOfTheSameShapeKeepsTheRunningState)
{
    PartConv convolver;
    convolver.Init(1, kRate, 256);
    const std::vector<Samples> filters = MakeFilters(1, 3000, 6);
    SetFilters(convolver, filters);
    Channels run(1, 256 * 40, 1);
    run.Process(convolver, Blocks(256 * 17, 256));
    SetFilters(convolver, filters); // same taps: the output goes on unchanged
    run.Process(convolver, Blocks(256 * 23, 256), false, 256 * 17);
    EXPECT_LT(RelativeError(run.outputs[0], DirectConvolution(run.inputs[0], filters[0])), kTolerance);

    const std::vector<Samples> longer = MakeFilters(1, 3001, 6);
    SetFilters(convolver, longer); // a new length starts from silence
    Channels silence(1, 256 * 4, 1);
    std::fill(silence.inputs[0].begin(), silence.inputs[0].end(), 0.0f);
    silence.Process(convolver, Blocks(256 * 4, 256));
    for (float s : silence.outputs[0])
        ASSERT_EQ(s, 0.0f);
}

TEST(PartConvTest, ResetGivesSilenceForSilence)
{
    PartConv convolver;
    convolver.Init(2, kRate, 512);
    SetFilters(convolver, MakeFilters(2, 8192, 3));
    Channels run(2, 512 * 12, 4);
    run.Process(convolver, Blocks(512 * 12, 512));
    convolver.Reset();
    Channels silence(2, 512 * 40, 1);
    for (Samples& channel : silence.inputs)
        std::fill(channel.begin(), channel.end(), 0.0f);
    silence.Process(convolver, Blocks(512 * 40, 512));
    for (const Samples& channel : silence.outputs)
        for (float s : channel)
            ASSERT_EQ(s, 0.0f);
}

TEST(PartConvTest, RejectsFiltersItCannotHold)
{
    PartConv convolver;
    convolver.Init(1, kRate, 256);
    const std::vector<Samples> filters = MakeFilters(1, 500, 1);
    SetFilters(convolver, filters);
    const float* none = nullptr;
    const float* taps = filters[0].data();
    convolver.SetFilter(nullptr, 500, 1);
    convolver.SetFilter(&none, 500, 1);
    convolver.SetFilter(&taps, 0, 1);
    convolver.SetFilter(&taps, 500, 0);
    EXPECT_EQ(convolver.GetFilterLength(), 500);
    Channels run(1, 256 * 10, 2);
    convolver.Process(run.in.data(), 0, run.out.data()); // nothing
    run.Process(convolver, Blocks(256 * 10, 256));
    EXPECT_LT(RelativeError(run.outputs[0], DirectConvolution(run.inputs[0], filters[0])), kTolerance);
}

TEST(PartConvTest, ProcessingAllocatesNothing)
{
    for (const auto& [block, length] : {std::pair{512, 8192}, std::pair{256, 1000}, std::pair{512, 100}}) {
        PartConv convolver;
        convolver.Init(2, kRate, block);
        SetFilters(convolver, MakeFilters(1, length, 2));
        convolver.SetShareInputSpectra(true);
        Channels run(2, static_cast<std::size_t>(block) * 64, 3);
        const std::vector<std::int32_t> calls = Blocks(run.Frames(), block);
        TestSupport::ScopedAllocationCount count;
        run.Process(convolver, calls);
        EXPECT_EQ(count.Count(), 0u) << block << " / " << length;
    }
}

TEST(PartConvTest, OutputsStayFiniteForExtremeSignals)
{
    const Samples signals[] = {Samples(512 * 48, 0.0f), Noise(512 * 48, 1), Noise(512 * 48, 2, 1e-30f)};
    for (bool guarded : {true, false}) {
        for (const Samples& signal : signals) {
            PartConv convolver;
            convolver.Init(1, kRate, 512);
            SetFilters(convolver, MakeFilters(1, 8192, 4));
            Channels run(1, signal.size(), 1);
            run.inputs[0] = signal;
            if (guarded) {
                Util::DenormalGuard guard;
                run.Process(convolver, Blocks(signal.size(), 512));
            } else {
                run.Process(convolver, Blocks(signal.size(), 512));
            }
            EXPECT_TRUE(AllFinite(run.outputs[0])) << "guarded " << guarded;
        }
    }
}

} // namespace
