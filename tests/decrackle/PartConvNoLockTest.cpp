#include "dsp/decrackle/PartConvNoLock.h"

#include "ConvolutionTestSignals.h"
#include "support/AllocationCounter.h"
#include "support/TestElementHost.h"

#include "qvbase/util/DenormalGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace ConvolutionTest;
using DSP::PartConvNoLock;

constexpr double kTolerance = 1e-5;

struct Shape
{
    std::int32_t smallestOrder;
    std::int32_t largestOrder;
    std::int32_t length;
    std::uint32_t channels;
    std::uint32_t filters;
    std::int32_t maxCall; // longest call of a random split
};

// Inputs and filters of one test, and the convolver's output per filter and channel.
struct ConvolverRun
{
    std::vector<Samples> inputs;  // per channel
    std::vector<Samples> filters; // per filter
    std::vector<std::vector<Samples>> outputs;
    std::vector<const float*> in;
    std::vector<std::vector<float*>> out;
    std::vector<float* const*> outPointers;

    ConvolverRun(const Shape& shape, std::size_t frames, std::uint32_t seed)
        : outputs(shape.filters, std::vector<Samples>(shape.channels, Samples(frames))),
          in(shape.channels),
          out(shape.filters, std::vector<float*>(shape.channels)),
          outPointers(shape.filters)
    {
        for (std::uint32_t c = 0; c < shape.channels; ++c)
            inputs.push_back(Noise(frames, seed + c));
        for (std::uint32_t f = 0; f < shape.filters; ++f)
            filters.push_back(DecayingFilter(static_cast<std::size_t>(shape.length), seed + 100 + f));
    }

    std::vector<const float*> FilterPointers() const
    {
        std::vector<const float*> pointers;
        for (const Samples& filter : filters)
            pointers.push_back(filter.data());
        return pointers;
    }

    // Processes the calls from frame `from` on; allocates nothing.
    void Process(PartConvNoLock& convolver, const std::vector<std::int32_t>& calls, std::size_t from = 0,
                 bool add = false)
    {
        std::size_t at = from;
        for (std::int32_t n : calls) {
            for (std::size_t c = 0; c < inputs.size(); ++c) {
                in[c] = inputs[c].data() + at;
                for (std::size_t f = 0; f < outputs.size(); ++f)
                    out[f][c] = outputs[f][c].data() + at;
            }
            for (std::size_t f = 0; f < outputs.size(); ++f)
                outPointers[f] = out[f].data();
            convolver.Process(n, in.data(), outPointers.data(), add);
            at += static_cast<std::size_t>(n);
        }
    }

    std::size_t Frames() const { return inputs[0].size(); }
};

PartConvNoLock MakeConvolver(const Shape& shape)
{
    return PartConvNoLock(shape.length, shape.channels, shape.filters, shape.smallestOrder, shape.largestOrder);
}

class PartConvNoLockShapes : public ::testing::TestWithParam<Shape>
{
};

TEST_P(PartConvNoLockShapes, StartsAsUnitImpulse)
{
    const Shape& shape = GetParam();
    PartConvNoLock convolver = MakeConvolver(shape);
    ConvolverRun run(shape, 3000, 11);
    run.Process(convolver, RandomSplit(run.Frames(), shape.maxCall, 5));
    for (std::uint32_t f = 0; f < shape.filters; ++f)
        for (std::uint32_t c = 0; c < shape.channels; ++c)
            EXPECT_LT(RelativeError(run.outputs[f][c], run.inputs[c]), 1e-6) << "filter " << f << " channel " << c;
}

TEST_P(PartConvNoLockShapes, EqualsDirectConvolutionForAnySplit)
{
    const Shape& shape = GetParam();
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        PartConvNoLock convolver = MakeConvolver(shape);
        ConvolverRun run(shape, static_cast<std::size_t>(2 * shape.length + 1500), seed * 10);
        convolver.SetFilter(shape.length, run.FilterPointers().data(), false, false);
        run.Process(convolver, RandomSplit(run.Frames(), seed == 1 ? 1 : shape.maxCall, seed));
        for (std::uint32_t f = 0; f < shape.filters; ++f)
            for (std::uint32_t c = 0; c < shape.channels; ++c)
                EXPECT_LT(RelativeError(run.outputs[f][c], DirectConvolution(run.inputs[c], run.filters[f])),
                          kTolerance)
                    << "seed " << seed << " filter " << f << " channel " << c;
    }
}

TEST_P(PartConvNoLockShapes, ProcessingAllocatesNothing)
{
    const Shape& shape = GetParam();
    PartConvNoLock convolver = MakeConvolver(shape);
    ConvolverRun run(shape, 4000, 3);
    convolver.SetFilter(shape.length, run.FilterPointers().data(), false, false);
    const std::vector<std::int32_t> calls = RandomSplit(run.Frames(), shape.maxCall, 9);
    TestSupport::ScopedAllocationCount count;
    run.Process(convolver, calls);
    EXPECT_EQ(count.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Plans, PartConvNoLockShapes,
                         ::testing::Values(Shape{7, 7, 100, 1, 1, 300},    // one partition
                                           Shape{6, 6, 64 * 5, 1, 1, 200}, // uniform: four in the delay line
                                           Shape{9, 9, 8192, 2, 1, 700},   // the crossover's shape
                                           Shape{5, 9, 200, 1, 1, 100},    // growing sizes only
                                           Shape{4, 8, 3000, 1, 1, 600},   // growing sizes, then a delay line
                                           Shape{3, 6, 1000, 2, 2, 90},    // channels × filters
                                           Shape{0, 4, 77, 1, 1, 40}));    // single-sample first partition

struct PlanCase
{
    std::int32_t smallestOrder;
    std::int32_t largestOrder;
    std::int32_t length;
    std::vector<std::int32_t> sizes;
    std::uint32_t delayLineLength;
};

TEST(PartConvNoLockTest, PlansPartitions)
{
    const PlanCase cases[] = {
        {6, 6, 64, {64}, 0},                          // at most P0 taps: one partition
        {6, 6, 65, {64, 64}, 1},                      // just over
        {6, 6, 64 * 4, {64, 64, 64, 64}, 3},          // m × B taps: D = m - 1
        {4, 7, 100, {16, 16, 32, 64}, 0},             // doubling up to the cover
        {4, 6, 300, {16, 16, 32, 64, 64, 64, 64}, 4}, // doubling, then B as often as needed
    };
    for (const PlanCase& c : cases) {
        PartConvNoLock convolver(c.length, 1, 1, c.smallestOrder, c.largestOrder);
        const Samples filter(static_cast<std::size_t>(c.length), 0.5f);
        const float* taps = filter.data();
        convolver.SetFilter(c.length, &taps, false, false);
        EXPECT_EQ(convolver.GetPartitionSizes(), c.sizes) << c.length << " taps";
        EXPECT_EQ(convolver.GetDelayLineLength(), c.delayLineLength) << c.length << " taps";
    }
}

TEST(PartConvNoLockTest, FFTSizesCoverEveryOrderAndOrdersAreBounded)
{
    PartConvNoLock convolver(100, 1, 1, 3, 6);
    EXPECT_EQ(convolver.GetFFTSizes(), (std::vector<std::int32_t>{16, 32, 64, 128}));
    PartConvNoLock reversed(100, 1, 1, 6, 3); // the largest order is raised to the smallest
    EXPECT_EQ(reversed.GetLargestOrder(), 6);
    PartConvNoLock negative(100, 1, 1, -1000000, -1000000);
    EXPECT_EQ(negative.GetSmallestOrder(), 0);
    EXPECT_EQ(negative.GetLargestOrder(), 0);
}

TEST(PartConvNoLockTest, AddFlagAddsToTheOutput)
{
    const Shape shape{5, 7, 500, 2, 1, 150};
    PartConvNoLock convolver = MakeConvolver(shape);
    ConvolverRun run(shape, 2000, 4);
    convolver.SetFilter(shape.length, run.FilterPointers().data(), false, false);
    for (Samples& channel : run.outputs[0])
        std::fill(channel.begin(), channel.end(), 1.0f);
    run.Process(convolver, RandomSplit(run.Frames(), shape.maxCall, 2), 0, true);
    for (std::uint32_t c = 0; c < shape.channels; ++c) {
        Samples expected = DirectConvolution(run.inputs[c], run.filters[0]);
        for (float& s : expected)
            s += 1.0f;
        EXPECT_LT(RelativeError(run.outputs[0][c], expected), kTolerance);
    }
}

// A filter change after `split` frames, then the rest of the input.
struct FilterChange
{
    std::int32_t newLength;
    bool keepState;
    bool continues; // the output goes on as if nothing had changed (same filter) or starts anew
};

TEST(PartConvNoLockTest, SetFilterKeepsStateOnlyForTheSameLengthWhenAsked)
{
    const Shape shape{6, 8, 900, 1, 1, 200};
    const FilterChange changes[] = {{900, true, true}, {900, false, false}, {901, true, false}};
    for (const FilterChange& change : changes) {
        PartConvNoLock convolver = MakeConvolver(shape);
        ConvolverRun run(shape, 4000, 6);
        const std::vector<const float*> taps = run.FilterPointers();
        convolver.SetFilter(shape.length, taps.data(), false, false);
        const std::size_t split = 1700;
        run.Process(convolver, RandomSplit(split, shape.maxCall, 1));
        Samples filter = run.filters[0];
        filter.resize(static_cast<std::size_t>(change.newLength), 0.25f);
        const float* changed = filter.data();
        convolver.SetFilter(change.newLength, &changed, change.keepState, false);
        run.Process(convolver, RandomSplit(run.Frames() - split, shape.maxCall, 2), split);

        Samples expected;
        if (change.continues) {
            expected = DirectConvolution(run.inputs[0], filter);
        } else {
            expected = DirectConvolution(Samples(run.inputs[0].begin() + split, run.inputs[0].end()), filter);
            expected.insert(expected.begin(), run.outputs[0][0].begin(), run.outputs[0][0].begin() + split);
        }
        EXPECT_LT(RelativeError(run.outputs[0][0], expected), kTolerance)
            << "length " << change.newLength << " keep " << change.keepState;
    }
}

TEST(PartConvNoLockTest, ResetGivesSilenceForSilence)
{
    const Shape shape{6, 6, 1000, 2, 2, 128};
    PartConvNoLock convolver = MakeConvolver(shape);
    ConvolverRun run(shape, 3000, 8);
    convolver.SetFilter(shape.length, run.FilterPointers().data(), false, false);
    run.Process(convolver, RandomSplit(1500, shape.maxCall, 3));
    convolver.Reset();
    for (Samples& channel : run.inputs)
        std::fill(channel.begin() + 1500, channel.end(), 0.0f);
    run.Process(convolver, RandomSplit(1500, shape.maxCall, 4), 1500);
    for (const auto& filter : run.outputs)
        for (const Samples& channel : filter)
            for (std::size_t n = 1500; n < channel.size(); ++n)
                ASSERT_EQ(channel[n], 0.0f) << n;
}

TEST(PartConvNoLockTest, HostPoolsGiveTheSameConvolution)
{
    struct PoolCase
    {
        bool memoryPool;
        bool fftPool;
        bool useHostFFT;
    };
    const Shape shape{5, 8, 2500, 2, 1, 300};
    for (const PoolCase& pools : {PoolCase{true, false, false}, PoolCase{true, true, true}, PoolCase{false, true, true},
                                  PoolCase{true, true, false}}) {
        TestSupport::TestElementHost host;
        PartConvNoLock convolver(shape.length, shape.channels, shape.filters, shape.smallestOrder, shape.largestOrder,
                                 pools.memoryPool ? &host : nullptr, pools.fftPool ? &host : nullptr, pools.useHostFFT);
        ConvolverRun run(shape, 6000, 12);
        convolver.SetFilter(shape.length, run.FilterPointers().data(), false, pools.useHostFFT);
        run.Process(convolver, RandomSplit(run.Frames(), shape.maxCall, 7));
        for (std::uint32_t c = 0; c < shape.channels; ++c)
            EXPECT_LT(RelativeError(run.outputs[0][c], DirectConvolution(run.inputs[c], run.filters[0])), kTolerance)
                << pools.memoryPool << pools.fftPool << pools.useHostFFT;
        EXPECT_EQ(host.GetScratchOffset(), 0u) << "borrowed scratch is given back";
    }
}

TEST(PartConvNoLockTest, EmptyCallsChangeNothing)
{
    PartConvNoLock convolver(10, 1, 1, 3, 3);
    Samples input{1.0f};
    Samples output{7.0f};
    const float* in = input.data();
    float* out = output.data();
    convolver.ProcessBlock(0, &in, &out);
    convolver.ProcessBlock(-5, &in, &out);
    EXPECT_EQ(output[0], 7.0f);
    convolver.ProcessBlock(1, &in, &out); // still the unit impulse
    EXPECT_NEAR(output[0], 1.0f, 1e-6f);
}

// Silence, full-scale noise and a signal in the denormal range, with and without the guard the
// engine runs under.
TEST(PartConvNoLockTest, OutputsStayFiniteForExtremeSignals)
{
    const Shape shape{9, 9, 4096, 1, 1, 512};
    const Samples signals[] = {Samples(8192, 0.0f), Noise(8192, 1), Noise(8192, 2, 1e-30f)};
    for (bool guarded : {true, false}) {
        for (const Samples& signal : signals) {
            PartConvNoLock convolver = MakeConvolver(shape);
            ConvolverRun run(shape, signal.size(), 5);
            run.inputs[0] = signal;
            convolver.SetFilter(shape.length, run.FilterPointers().data(), false, false);
            if (guarded) {
                Util::DenormalGuard guard;
                run.Process(convolver, RandomSplit(run.Frames(), shape.maxCall, 1));
            } else {
                run.Process(convolver, RandomSplit(run.Frames(), shape.maxCall, 1));
            }
            EXPECT_TRUE(AllFinite(run.outputs[0][0])) << "guarded " << guarded;
        }
    }
}

} // namespace
