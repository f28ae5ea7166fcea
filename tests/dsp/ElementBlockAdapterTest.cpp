#include "plugincore/dsp/ElementBlockAdapter.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using DSP::ElementBlockAdapter;
using DSP::SampleMark;

constexpr std::uint32_t kMaxHostFrames = 8192;

// The algorithm under the adapter: a per-sample map, so that any split into blocks gives the same
// result, and one that never maps a sample to itself.
float Processed(float x)
{
    return 1000.0f - x;
}

// Distinct, exactly representable samples: channel c, frame i.
float Sample(std::uint32_t c, std::uint32_t i)
{
    return float(c * 100000 + i + 1);
}

using Signal = std::vector<std::vector<float>>;

Signal MakeSignal(std::uint32_t channels, std::uint32_t frames)
{
    Signal signal(channels, std::vector<float>(frames));
    for (std::uint32_t c = 0; c < channels; ++c)
        for (std::uint32_t i = 0; i < frames; ++i)
            signal[c][i] = Sample(c, i);
    return signal;
}

// The input processed and delayed by block size - 1 samples (zeros first).
Signal Expected(const Signal& input, std::uint32_t blockSize)
{
    const std::uint32_t latency = blockSize == 0 ? 0 : blockSize - 1;
    Signal output = input;
    for (std::size_t c = 0; c < input.size(); ++c)
        for (std::size_t i = 0; i < input[c].size(); ++i)
            output[c][i] = i < latency ? 0.0f : Processed(input[c][i - latency]);
    return output;
}

// Drives an adapter the way an element does: Push, Next until false (processing every chunk),
// Finish. Records the queue position and size of every chunk.
class AdapterDriver
{
public:
    AdapterDriver(std::uint32_t channels, bool separateOutputs, std::uint32_t blockSize,
                  std::uint32_t configuredMax = kMaxHostFrames)
        : adapter(channels, channels, 0),
          m_channels(channels),
          m_separate(separateOutputs),
          m_chunkInputs(channels),
          m_chunkOutputs(channels),
          m_hostIn(channels),
          m_hostOut(channels)
    {
        adapter.Configure(configuredMax, 0);
        adapter.SetBlockSize(blockSize);
        for (auto& buffer : m_hostIn)
            buffer.reserve(kMaxHostFrames);
        for (auto& buffer : m_hostOut)
            buffer.reserve(kMaxHostFrames);
        m_inPointers.reserve(channels);
        m_outPointers.reserve(channels);
        chunkSizes.reserve(kReservedChunks);
        chunkPositions.reserve(kReservedChunks);
        chunkStarts.reserve(kReservedChunks);
        chunkEnds.reserve(kReservedChunks);
    }

    // One host block of frames [first, first + frames) of the input; the delivered audio goes to
    // the same frames of output. A channel listed in missing is passed as a null pointer.
    void Block(const Signal& input, Signal& output, std::uint32_t first, std::uint32_t frames, SampleMark start = {},
               SampleMark end = {}, bool deliver = true, std::uint32_t missing = ~0u)
    {
        std::vector<float*>& in = m_inPointers;
        std::vector<float*>& out = m_outPointers;
        in.assign(m_channels, nullptr);
        out.assign(m_channels, nullptr);
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            m_hostIn[c].assign(input[c].begin() + first, input[c].begin() + first + frames);
            m_hostOut[c].assign(frames, kUntouched);
            if (c != missing) {
                in[c] = m_hostIn[c].data();
                out[c] = m_hostOut[c].data();
            }
        }
        adapter.Push(frames, in.data(), m_separate ? out.data() : nullptr, nullptr, start, end);
        std::uint32_t n = 0;
        SampleMark chunkStart;
        SampleMark chunkEnd;
        std::uint32_t position = 0;
        while (
            adapter.Next(n, m_chunkInputs.data(), m_separate ? m_chunkOutputs.data() : nullptr, chunkStart, chunkEnd)) {
            chunkSizes.push_back(n);
            chunkPositions.push_back(position);
            chunkStarts.push_back(chunkStart);
            chunkEnds.push_back(chunkEnd);
            position += n;
            Run(n);
        }
        adapter.Finish(deliver);
        const auto& delivered = m_separate ? m_hostOut : m_hostIn;
        for (std::uint32_t c = 0; c < m_channels; ++c)
            std::copy_n(delivered[c].begin(), frames, output[c].begin() + first);
    }

    // The whole input in host blocks of the given sizes (repeated while input is left).
    Signal Stream(const Signal& input, const std::vector<std::uint32_t>& sizes)
    {
        Signal output(input.size(), std::vector<float>(input[0].size()));
        const auto total = static_cast<std::uint32_t>(input[0].size());
        for (std::uint32_t first = 0, k = 0; first < total; ++k) {
            const std::uint32_t frames = std::min(sizes[k % sizes.size()], total - first);
            Block(input, output, first, frames);
            first += frames;
        }
        return output;
    }

    static constexpr float kUntouched = -1.0f;
    static constexpr std::size_t kReservedChunks = 4096;

    ElementBlockAdapter adapter;
    std::vector<std::uint32_t> chunkSizes;
    std::vector<std::uint32_t> chunkPositions;
    std::vector<SampleMark> chunkStarts;
    std::vector<SampleMark> chunkEnds;

private:
    void Run(std::uint32_t n)
    {
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            const float* in = m_chunkInputs[c];
            if (in == nullptr)
                continue;
            float* out = m_separate ? m_chunkOutputs[c] : m_chunkInputs[c];
            for (std::uint32_t i = 0; i < n; ++i)
                out[i] = Processed(in[i]);
        }
    }

    std::uint32_t m_channels;
    bool m_separate;
    std::vector<float*> m_chunkInputs;
    std::vector<float*> m_chunkOutputs;
    std::vector<float*> m_inPointers;
    std::vector<float*> m_outPointers;
    std::vector<std::vector<float>> m_hostIn;
    std::vector<std::vector<float>> m_hostOut;
};

std::vector<std::uint32_t> RandomSizes(std::uint32_t seed, std::uint32_t largest, std::size_t count)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::uint32_t> size(1, largest);
    std::vector<std::uint32_t> sizes(count);
    for (auto& s : sizes)
        s = size(random);
    return sizes;
}

// The cases that hold both in place and with separate outputs.
class ElementBlockAdapterModeTest : public ::testing::TestWithParam<bool>
{
protected:
    bool Separate() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Outputs, ElementBlockAdapterModeTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Separate" : "InPlace"); });

TEST_P(ElementBlockAdapterModeTest, FirstBlockOfTenWithBlockSizeFourStartsWithThreeZeros)
{
    AdapterDriver driver(1, Separate(), 4);
    const Signal input = MakeSignal(1, 11);
    Signal output(1, std::vector<float>(11));

    driver.Block(input, output, 0, 10);
    const std::vector<float> first(output[0].begin(), output[0].begin() + 10);
    std::vector<float> expected = {0.0f, 0.0f, 0.0f};
    for (std::uint32_t i = 0; i < 7; ++i)
        expected.push_back(Processed(input[0][i]));
    EXPECT_EQ(first, expected);
    EXPECT_EQ(driver.chunkPositions, (std::vector<std::uint32_t>{0, 4}));
    EXPECT_EQ(driver.chunkSizes, (std::vector<std::uint32_t>{4, 4}));
    EXPECT_EQ(driver.adapter.GetQueuedFrames(), 2u);
    EXPECT_EQ(driver.adapter.GetLatencySamples(), 3u);

    // The carried processed sample comes first in the next block; no new chunk is complete.
    driver.Block(input, output, 10, 1);
    EXPECT_EQ(output[0][10], Processed(input[0][7]));
    EXPECT_EQ(driver.chunkSizes.size(), 2u);
    EXPECT_EQ(driver.adapter.GetQueuedFrames(), 3u);
}

struct StreamCase
{
    const char* name;
    std::uint32_t blockSize;
    bool separate;
    std::uint32_t largestHostBlock;
    std::uint32_t configuredMax; // below the largest host block: the queues grow in Push
};

class ElementBlockAdapterStreamTest : public ::testing::TestWithParam<StreamCase>
{
};

// Whatever the host's block sizes, the output is the processed input delayed by block size - 1,
// bit for bit the same as with fixed host blocks.
TEST_P(ElementBlockAdapterStreamTest, RandomHostBlocksMatchFixedBlocks)
{
    const StreamCase& row = GetParam();
    const Signal input = MakeSignal(2, 60000);
    const std::vector<std::uint32_t> sizes = RandomSizes(row.blockSize + 7, row.largestHostBlock, 4000);

    AdapterDriver randomBlocks(2, row.separate, row.blockSize, row.configuredMax);
    const Signal random = randomBlocks.Stream(input, sizes);
    AdapterDriver fixedBlocks(2, row.separate, row.blockSize, row.configuredMax);
    const Signal fixed = fixedBlocks.Stream(input, {512});

    EXPECT_EQ(random, fixed);
    EXPECT_EQ(random, Expected(input, row.blockSize));
    if (row.blockSize > 0) {
        for (std::uint32_t size : randomBlocks.chunkSizes)
            ASSERT_EQ(size, row.blockSize);
    }
}

INSTANTIATE_TEST_SUITE_P(HostBlocks, ElementBlockAdapterStreamTest,
                         ::testing::Values(StreamCase{"PassThrough", 0, false, kMaxHostFrames, kMaxHostFrames},
                                           StreamCase{"BlockOneNoLatency", 1, false, kMaxHostFrames, kMaxHostFrames},
                                           StreamCase{"BlockFourInPlace", 4, false, kMaxHostFrames, kMaxHostFrames},
                                           StreamCase{"BlockFourSeparate", 4, true, kMaxHostFrames, kMaxHostFrames},
                                           StreamCase{"Block441SmallHostBlocks", 441, false, 64, kMaxHostFrames},
                                           StreamCase{"Block1024Separate", 1024, true, kMaxHostFrames, kMaxHostFrames},
                                           StreamCase{"Block4096HostBeyondConfigured", 4096, false, kMaxHostFrames, 64},
                                           StreamCase{"SeparateHostBeyondConfigured", 256, true, kMaxHostFrames, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ElementBlockAdapterModeTest, PassThroughHandsOutTheHostBuffersOnce)
{
    const bool separate = Separate();
    ElementBlockAdapter adapter(2, 2, 0);
    adapter.Configure(kMaxHostFrames, 0);
    std::vector<float> a(1000), b(1000), outA(1000), outB(1000);
    float* in[] = {a.data(), b.data()};
    float* out[] = {outA.data(), outB.data()};
    adapter.Push(1000, in, separate ? out : nullptr, nullptr, SampleMark::At(3), {});

    std::uint32_t n = 0;
    float* chunkIn[2] = {};
    float* chunkOut[2] = {};
    SampleMark start;
    SampleMark end;
    ASSERT_TRUE(adapter.Next(n, chunkIn, chunkOut, start, end));
    EXPECT_EQ(n, 1000u);
    EXPECT_EQ(chunkIn[0], a.data());
    EXPECT_EQ(chunkIn[1], b.data());
    EXPECT_EQ(chunkOut[1], separate ? outB.data() : nullptr);
    EXPECT_EQ(start, SampleMark::At(3));
    EXPECT_FALSE(end.present);

    EXPECT_FALSE(adapter.Next(n, chunkIn, chunkOut, start, end));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(chunkIn[0], nullptr);
    EXPECT_EQ(start, SampleMark::At(0));
    EXPECT_EQ(end, SampleMark::At(0));
    adapter.Finish(true);
    EXPECT_FALSE(adapter.IsInBlock());
}

TEST_P(ElementBlockAdapterModeTest, MonoHostOnStereoAdapterProcessesOneChannelAndStaysAligned)
{
    constexpr std::uint32_t kBlock = 64;
    AdapterDriver driver(2, Separate(), kBlock);
    const Signal input = MakeSignal(2, 3000);
    Signal output(2, std::vector<float>(3000));
    constexpr std::uint32_t kMonoFrames = 1000;
    for (std::uint32_t first = 0; first < kMonoFrames; first += 100)
        driver.Block(input, output, first, 100, {}, {}, true, 1);
    for (std::uint32_t first = kMonoFrames; first < 3000; first += 100)
        driver.Block(input, output, first, 100);

    const Signal expected = Expected(input, kBlock);
    EXPECT_EQ(output[0], expected[0]);
    // Channel 1 lines up with its input from the first stereo sample on.
    for (std::uint32_t i = kMonoFrames + kBlock - 1; i < 3000; ++i)
        ASSERT_EQ(output[1][i], expected[1][i]) << "frame " << i;
}

TEST(ElementBlockAdapterTest, MonoBlockLeavesTheSecondChunkInputNull)
{
    ElementBlockAdapter adapter(2, 2, 0);
    adapter.Configure(kMaxHostFrames, 0);
    adapter.SetBlockSize(4);
    std::vector<float> mono(8, 1.0f);
    float* in[] = {mono.data(), nullptr};
    adapter.Push(8, in, nullptr, nullptr, {}, {});
    std::uint32_t n = 0;
    float* chunk[2] = {};
    SampleMark start;
    SampleMark end;
    ASSERT_TRUE(adapter.Next(n, chunk, nullptr, start, end));
    EXPECT_NE(chunk[0], nullptr);
    EXPECT_EQ(chunk[1], nullptr);
    adapter.Finish(true);
}

TEST(ElementBlockAdapterTest, StartMarkCountsTheSamplesAlreadyQueued)
{
    AdapterDriver driver(1, false, 4);
    const Signal input = MakeSignal(1, 13);
    Signal output(1, std::vector<float>(13));
    driver.Block(input, output, 0, 3); // three samples wait, no chunk
    ASSERT_EQ(driver.adapter.GetQueuedFrames(), 3u);

    driver.Block(input, output, 3, 10, SampleMark::At(5));
    ASSERT_EQ(driver.chunkStarts.size(), 3u);
    EXPECT_FALSE(driver.chunkStarts[0].present);
    EXPECT_FALSE(driver.chunkStarts[1].present);
    EXPECT_EQ(driver.chunkStarts[2], SampleMark::At(0));
    EXPECT_EQ(driver.adapter.GetQueuedFrames(), 1u);
    // Lowered by the 12 samples handed out, not below 0.
    EXPECT_EQ(driver.adapter.GetStartMark(), SampleMark::At(0));
}

struct MarkCase
{
    const char* name;
    SampleMark start;
    SampleMark end;
    std::vector<SampleMark> chunkStarts;
    std::vector<SampleMark> chunkEnds;
};

// Block size 4, an empty queue and a host block of 12: chunks at queue positions 0, 4 and 8.
TEST(ElementBlockAdapterTest, MarksFallIntoTheirChunks)
{
    const SampleMark none;
    const std::vector<MarkCase> cases = {
        {"no marks", none, none, {none, none, none}, {none, none, none}},
        {"end inside the second chunk",
         none,
         SampleMark::At(6),
         {none, none, none},
         {none, SampleMark::At(2), SampleMark::At(0)}},
        {"end at a chunk's end",
         none,
         SampleMark::At(4),
         {none, none, none},
         {SampleMark::At(4), SampleMark::At(0), SampleMark::At(0)}},
        {"end counted from the start mark",
         SampleMark::At(2),
         SampleMark::At(1),
         {SampleMark::At(2), none, none},
         {SampleMark::At(3), SampleMark::At(0), SampleMark::At(0)}},
        {"start in the last chunk", SampleMark::At(9), none, {none, none, SampleMark::At(1)}, {none, none, none}},
        {"absent start keeps its offset",
         SampleMark{7, false},
         none,
         {SampleMark{7, false}, SampleMark{7, false}, SampleMark{7, false}},
         {none, none, none}},
    };
    for (const MarkCase& row : cases) {
        SCOPED_TRACE(row.name);
        AdapterDriver driver(1, false, 4);
        const Signal input = MakeSignal(1, 12);
        Signal output(1, std::vector<float>(12));
        driver.Block(input, output, 0, 12, row.start, row.end);
        EXPECT_EQ(driver.chunkStarts, row.chunkStarts);
        EXPECT_EQ(driver.chunkEnds, row.chunkEnds);
    }
}

TEST_P(ElementBlockAdapterModeTest, WithoutDeliverTheHostBuffersKeepTheirContents)
{
    AdapterDriver driver(1, Separate(), 4);
    const Signal input = MakeSignal(1, 20);
    Signal output(1, std::vector<float>(20));
    driver.Block(input, output, 0, 10, {}, {}, false);
    driver.Block(input, output, 10, 10, {}, {}, false);
    for (std::uint32_t i = 0; i < 20; ++i)
        ASSERT_EQ(output[0][i], Separate() ? AdapterDriver::kUntouched : input[0][i]);
    EXPECT_EQ(driver.chunkSizes.size(), 5u);
}

struct BlockSizeChange
{
    const char* name;
    std::uint32_t from;
    std::uint32_t to;
};

// A new block size restarts the stream: the queue is dropped and the new latency's zeros come
// first. The same block size changes nothing.
TEST(ElementBlockAdapterTest, SetBlockSizeResetsOnlyOnAChange)
{
    const std::vector<BlockSizeChange> cases = {
        {"grow", 4, 64}, {"shrink", 64, 4}, {"to pass-through", 16, 0}, {"from pass-through", 0, 16}, {"same", 8, 8},
    };
    for (const BlockSizeChange& row : cases) {
        SCOPED_TRACE(row.name);
        AdapterDriver driver(1, false, row.from);
        const Signal input = MakeSignal(1, 400);
        Signal output(1, std::vector<float>(400));
        driver.Block(input, output, 0, 100);
        driver.Block(input, output, 100, 100);
        driver.adapter.SetBlockSize(row.to);
        driver.Block(input, output, 200, 100);
        driver.Block(input, output, 300, 100);

        if (row.from == row.to) {
            EXPECT_EQ(output, Expected(input, row.from));
            continue;
        }
        const Signal tail = {std::vector<float>(input[0].begin() + 200, input[0].end())};
        const Signal expectedTail = Expected(tail, row.to);
        EXPECT_TRUE(std::equal(expectedTail[0].begin(), expectedTail[0].end(), output[0].begin() + 200));
    }
}

TEST(ElementBlockAdapterTest, ResetOutsideABlockRestartsTheLatency)
{
    AdapterDriver driver(1, true, 8);
    const Signal input = MakeSignal(1, 100);
    Signal output(1, std::vector<float>(100));
    driver.Block(input, output, 0, 50);
    driver.adapter.Reset();
    EXPECT_TRUE(driver.adapter.IsReset());
    EXPECT_EQ(driver.adapter.GetQueuedFrames(), 0u);
    driver.Block(input, output, 50, 50);
    EXPECT_FALSE(driver.adapter.IsReset());

    const Signal tail = {std::vector<float>(input[0].begin() + 50, input[0].end())};
    const Signal expectedTail = Expected(tail, 8);
    EXPECT_TRUE(std::equal(expectedTail[0].begin(), expectedTail[0].end(), output[0].begin() + 50));
}

TEST(ElementBlockAdapterTest, ResetInsideABlockZeroesTheCarry)
{
    ElementBlockAdapter adapter(1, 1, 0);
    adapter.Configure(kMaxHostFrames, 0);
    adapter.SetBlockSize(4);
    std::vector<float> block(10, 5.0f);
    float* in[] = {block.data()};
    std::uint32_t n = 0;
    float* chunk[1] = {};
    SampleMark start;
    SampleMark end;
    // Settle into a stream: one processed sample is carried after a block of 10.
    adapter.Push(10, in, nullptr, nullptr, {}, {});
    while (adapter.Next(n, chunk, nullptr, start, end)) {
    }
    adapter.Finish(true);

    std::fill(block.begin(), block.end(), 5.0f);
    adapter.Push(10, in, nullptr, nullptr, {}, {});
    adapter.Reset();
    EXPECT_TRUE(adapter.IsReset());
    while (adapter.Next(n, chunk, nullptr, start, end)) {
    }
    adapter.Finish(true);
    EXPECT_EQ(block[0], 0.0f); // the carried sample, zeroed
    EXPECT_EQ(block[1], 5.0f); // the queued ones, untouched
    EXPECT_FALSE(adapter.IsReset());
}

TEST(ElementBlockAdapterTest, SideChannelsAreDeliveredWithTheSameLatency)
{
    constexpr std::uint32_t kBlock = 16;
    ElementBlockAdapter adapter(1, 1, 1);
    adapter.Configure(kMaxHostFrames, 0);
    adapter.SetBlockSize(kBlock);
    const Signal input = MakeSignal(1, 500);
    std::vector<float> side(500, -1.0f);
    std::vector<float> host(500);
    for (std::uint32_t first = 0; first < 500; first += 50) {
        std::copy_n(input[0].begin() + first, 50, host.begin() + first);
        float* in[] = {host.data() + first};
        float* sideOut[] = {side.data() + first};
        adapter.Push(50, in, nullptr, sideOut, {}, {});
        std::uint32_t n = 0;
        float* chunk[1] = {};
        float* chunkSide[1] = {};
        SampleMark start;
        SampleMark end;
        while (adapter.Next(n, chunk, nullptr, start, end, chunkSide))
            for (std::uint32_t i = 0; i < n; ++i)
                chunkSide[0][i] = 2.0f * chunk[0][i];
        adapter.Finish(true);
    }
    for (std::uint32_t i = 0; i < 500; ++i)
        ASSERT_EQ(side[i], i < kBlock - 1 ? 0.0f : 2.0f * input[0][i - (kBlock - 1)]) << "frame " << i;
}

TEST_P(ElementBlockAdapterModeTest, ProcessingAllocatesNothingAfterConfigure)
{
    AdapterDriver driver(2, Separate(), 441);
    const Signal input = MakeSignal(2, 40000);
    Signal output(2, std::vector<float>(40000));
    const std::vector<std::uint32_t> sizes = RandomSizes(3, kMaxHostFrames, 64);
    TestSupport::ScopedAllocationCount count;
    for (std::uint32_t first = 0, k = 0; first < 40000; ++k) {
        const std::uint32_t frames = std::min(sizes[k], 40000 - first);
        driver.Block(input, output, first, frames);
        first += frames;
    }
    EXPECT_EQ(count.Count(), 0u);
}

} // namespace
