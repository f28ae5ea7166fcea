#include "plugincore/dsp/ElementImpl.h"
#include "plugincore/dsp/RegionBandMix.h"
#include "plugincore/dsp/RegionProcessingTools.h"

#include "dsp/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <numbers>
#include <numeric>
#include <ostream>

namespace {

using namespace SelectionTest;

constexpr float kRate = 44100.0f;
constexpr double kNyquist = 22050.0;
constexpr std::uint32_t kBlock = 256;

class SelectionProcessingTest : public ::testing::Test
{
protected:
    SelectionProcessingTest() { host.SetMaxBlockSize(kBlock); }

    TestSupport::TestElementHost host;
};

std::uint64_t WrittenSamples(const MemoryJob& job)
{
    return std::accumulate(job.writes.begin(), job.writes.end(), std::uint64_t{0},
                           [](std::uint64_t sum, const Span& span) { return sum + span.count; });
}

// --- Plain mode -------------------------------------------------------------------------------------

struct PlainCase
{
    friend void PrintTo(const PlainCase& row, std::ostream* os) { *os << row.name; }

    const char* name;
    ElementOptions options;
    std::uint32_t maxBlock;
};

class PlainModeTest : public SelectionProcessingTest, public ::testing::WithParamInterface<PlainCase>
{
};

// A full-band rectangle without feathering: exactly the selected samples come back processed (here
// with the polarity flipped), lined up with the input whatever the element's latency; every other
// sample stays bit-identical.
TEST_P(PlainModeTest, ReplacesExactlyTheSelectedSamples)
{
    const PlainCase& row = GetParam();
    host.SetMaxBlockSize(row.maxBlock);
    GainElement element(host, row.options);
    MemoryJob job(Noise(6000, element.GetChannelCount()), Rectangle(1000, 2999, 0, kNyquist), 1000, 2000);

    ASSERT_TRUE(element.RunSelection(job));

    EXPECT_EQ(ChangedOutside(job, 1000, 2999), 0u);
    EXPECT_EQ(NotScaledInside(job, 1000, 2999, -1.0f), 0u);
    ASSERT_FALSE(job.writes.empty());
    EXPECT_EQ(job.writes.front().position, 1000u);
    EXPECT_EQ(WrittenSamples(job), 2000u);
}

INSTANTIATE_TEST_SUITE_P(
    Latencies, PlainModeTest,
    ::testing::Values(PlainCase{"NoLatency", {}, kBlock}, PlainCase{"AlgorithmDelay", {.delay = 37}, kBlock},
                      PlainCase{"FixedBlocks", {.delay = 5, .blockSize = 64}, kBlock},
                      PlainCase{"DelayOverSeveralChunks", {.delay = 700}, kBlock},
                      PlainCase{"FullBlocksToTheEnd", {.delay = 37, .fullBlocks = true}, kBlock},
                      PlainCase{"OddHostBlock", {.delay = 3}, 77},
                      PlainCase{"MonoElement", {.delay = 9, .configuration = DSP::ChannelConfigs::kMono}, kBlock}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Feathering -------------------------------------------------------------------------------------

struct FeatherCase
{
    friend void PrintTo(const FeatherCase& row, std::ostream* os) { *os << row.name; }

    const char* name;
    double x0, x1;
    std::size_t length;
    std::uint64_t rangeStart, rangeEnd; // the padded range: 20 ms at 44.1 kHz, cut to half the region
    bool fadeIn, fadeOut;
};

class FeatherTest : public SelectionProcessingTest, public ::testing::WithParamInterface<FeatherCase>
{
};

// Gain 0 over a constant 1 shows the weight of the unprocessed audio at every sample: raised-cosine
// fades of m = 500 samples at both ends of the padded range, none at the job's start or end.
TEST_P(FeatherTest, FadesBetweenUnprocessedAndProcessedAtTheRangeEnds)
{
    const FeatherCase& row = GetParam();
    constexpr std::uint32_t m = 500;
    GainElement element(host, {.gain = 0.0f, .delay = 11});
    MemoryJob job(Signal2D(2, std::vector<float>(row.length, 1.0f)), Rectangle(row.x0, row.x1, 0, kNyquist, 20.0f),
                  std::uint64_t(row.x0), std::uint64_t(row.x1 - row.x0 + 1));
    ASSERT_EQ(element.GetRegionRange(job.region, row.length),
              (DSP::ElementImpl::SampleRange{row.rangeStart, row.rangeEnd}));

    ASSERT_TRUE(element.RunSelection(job));

    const std::uint64_t n = row.rangeEnd - row.rangeStart + 1;
    for (std::uint64_t t = 0; t < row.length; ++t) {
        double expected = 1.0;
        if (t >= row.rangeStart && t <= row.rangeEnd) {
            const std::uint64_t j = t - row.rangeStart;
            const auto cosine = [](std::uint64_t i) {
                return 0.5 * std::cos((double(i) + 0.5) * std::numbers::pi / m);
            };
            expected = 0.0;
            if (row.fadeIn && j < m)
                expected = 0.5 + cosine(j);
            if (row.fadeOut && j >= n - m)
                expected = 0.5 - cosine(j - (n - m));
        }
        ASSERT_NEAR(job.audio[1][t], expected, 1e-6) << "sample " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, FeatherTest,
                         ::testing::Values(FeatherCase{"InsideTheJob", 1000, 2000, 4000, 750, 2250, true, true},
                                           FeatherCase{"AtTheJobStart", 0, 1000, 4000, 0, 1250, false, true},
                                           FeatherCase{"AtTheJobEnd", 1000, 2000, 2001, 750, 2000, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Nothing to do, refusals and failures ------------------------------------------------------------

struct OutcomeCase
{
    friend void PrintTo(const OutcomeCase& row, std::ostream* os) { *os << row.name; }

    const char* name;
    std::function<void(MemoryJob&)> prepare;
    bool result;
    bool anythingWritten;
};

class OutcomeTest : public SelectionProcessingTest, public ::testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(OutcomeTest, AnswersAndWritesAsExpected)
{
    const OutcomeCase& row = GetParam();
    ASSERT_EQ(DSP::RegionProcessingTools::GetInstalled(), nullptr) << "the framework's tests run without the engine";
    GainElement element(host, {.delay = 20});
    MemoryJob job(Noise(4000), Rectangle(1000, 2999, 0, kNyquist), 1000, 2000);
    row.prepare(job);

    EXPECT_EQ(element.RunSelection(job), row.result);
    EXPECT_EQ(!job.writes.empty(), row.anythingWritten);
    if (!row.anythingWritten) {
        EXPECT_EQ(job.audio, job.original);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutcomeTest,
    ::testing::Values(OutcomeCase{"EmptySelectionIsDone", [](MemoryJob& job) { job.selectionCount = 0; }, true, false},
                      OutcomeCase{"NoRegion", [](MemoryJob& job) { job.region = nullptr; }, false, false},
                      OutcomeCase{"RegionWithoutPolygons",
                                  [](MemoryJob& job) { job.region = std::make_shared<DSP::Region>(); }, false, false},
                      OutcomeCase{"RefusedRead", [](MemoryJob& job) { job.refuseReads = true; }, false, false},
                      OutcomeCase{"RefusedWrite", [](MemoryJob& job) { job.refuseWrites = true; }, false, true},
                      OutcomeCase{"CancelledAtOnce", [](MemoryJob& job) { job.cancelAfter = 0; }, false, false},
                      OutcomeCase{"CancelledOnTheWay", [](MemoryJob& job) { job.cancelAfter = 4; }, false, true},
                      OutcomeCase{"RegionBeyondTheJob",
                                  [](MemoryJob& job) { job.region = Rectangle(5000, 5999, 0, kNyquist); }, true, false},
                      OutcomeCase{"BandWithoutTheEngine",
                                  [](MemoryJob& job) { job.region = Rectangle(1000, 2999, 100, 5000); }, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionProcessingTest, AnEmptySelectionAsksNothingOfTheJob)
{
    GainElement element(host);
    MemoryJob job(Noise(100), Rectangle(10, 20, 0, kNyquist), 10, 0);
    EXPECT_TRUE(element.RunSelection(job));
    EXPECT_TRUE(job.reads.empty());
    EXPECT_TRUE(job.statuses.empty());
    EXPECT_TRUE(element.chunks.empty());
}

TEST_F(SelectionProcessingTest, WithoutOutputTheRegionIsOnlyRunThroughTheElement)
{
    GainElement element(host, {.delay = 0, .deliver = false});
    // Band-limited, but an element that delivers nothing needs no band split and no padding.
    MemoryJob job(Noise(4000), Rectangle(1000, 1999, 300, 3000, 20.0f), 1000, 1000);

    ASSERT_TRUE(element.RunSelection(job));

    EXPECT_TRUE(job.writes.empty());
    EXPECT_EQ(job.audio, job.original);
    std::uint64_t frames = 0;
    for (const ChunkRecord& chunk : element.chunks)
        frames += chunk.frames;
    EXPECT_EQ(frames, 1000u);
    EXPECT_EQ(element.chunks.front().renderPosition, 1000u) << "the region's own range, unpadded";
}

// --- Groups, labels and progress -------------------------------------------------------------------

struct GroupCase
{
    friend void PrintTo(const GroupCase& row, std::ostream* os) { *os << row.name; }

    const char* name;
    std::vector<double> starts; // 1000-sample full-band rectangles
    bool resetBetweenRegions;
    const char* displayName;
    std::vector<const char*> runningTexts;
};

class GroupTest : public SelectionProcessingTest, public ::testing::WithParamInterface<GroupCase>
{
};

TEST_P(GroupTest, EveryGroupRunsWithItsLabelAndProgressShare)
{
    const GroupCase& row = GetParam();
    GainElement element(host, {.resetBetweenRegions = row.resetBetweenRegions});
    if (row.displayName)
        element.SetDisplayName(row.displayName);
    std::vector<DSP::RegionEdgeLoop> loops;
    for (double start : row.starts)
        loops.push_back(RegionShapes::Rectangle(start, start + 999, 0, kNyquist));
    MemoryJob job(Noise(300000), RegionShapes::Polygons(loops), 0, 300000);

    ASSERT_TRUE(element.RunSelection(job));

    std::vector<String> expected;
    for (const char* text : row.runningTexts)
        expected.push_back(text);
    EXPECT_EQ(job.statuses, expected);
    const int between = static_cast<int>(row.runningTexts.size()) - 1;
    EXPECT_EQ(element.resets, row.resetBetweenRegions ? between : 0);
    EXPECT_EQ(element.flushes, row.resetBetweenRegions ? 0 : between);
    // Equal groups without latency: each ends its share at k / groups.
    const std::size_t groups = row.runningTexts.size();
    std::size_t ends = 0;
    for (std::size_t k = 1; k <= groups; ++k)
        ends += std::count(job.progress.begin(), job.progress.end(), float(double(k) / double(groups)));
    EXPECT_GE(ends, groups);
    EXPECT_TRUE(std::is_sorted(job.progress.begin(), job.progress.end()));
    EXPECT_EQ(job.progress.back(), 1.0f);
    EXPECT_EQ(job.progress.front(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Labels, GroupTest,
                         ::testing::Values(GroupCase{"OneGroup", {1000}, true, nullptr, {"Running Gain"}},
                                           GroupCase{"DisplayName", {1000}, true, "Soft Gain", {"Running Soft Gain"}},
                                           GroupCase{"ThreeGroupsReset",
                                                     {1000, 100000, 200000},
                                                     true,
                                                     nullptr,
                                                     {"Running Gain (region 1/3)", "Running Gain (region 2/3)",
                                                      "Running Gain (region 3/3)"}},
                                           GroupCase{"TwoGroupsFlushed",
                                                     {1000, 150000},
                                                     false,
                                                     nullptr,
                                                     {"Running Gain (region 1/2)", "Running Gain (region 2/2)"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionProcessingTest, SelectionRangesArePaddedPerGroup)
{
    GainElement element(host);
    auto selection = RegionShapes::Polygons(
        {RegionShapes::Rectangle(1000, 2000, 0, kNyquist), RegionShapes::Rectangle(200000, 201000, 0, kNyquist)},
        20.0f);
    const std::vector<DSP::ElementImpl::SampleRange> expected{{750, 2250}, {199750, 201000}};
    EXPECT_EQ(element.GetSelectionRanges(selection, 201001), expected);
    EXPECT_TRUE(element.GetSelectionRanges(nullptr, 1000).empty());
    EXPECT_EQ(element.GetRegionRange(nullptr, 1000), (DSP::ElementImpl::SampleRange{1, 0}));
}

// --- What the element sees per chunk ---------------------------------------------------------------

struct ChunkCase
{
    friend void PrintTo(const ChunkCase& row, std::ostream* os) { *os << row.name; }

    const char* name;
    ElementOptions options;
    std::vector<std::uint32_t> frames;
    std::vector<DSP::SampleMark> endMarks;
};

class ChunkTest : public SelectionProcessingTest, public ::testing::WithParamInterface<ChunkCase>
{
};

// 1000 samples in chunks of 256: whole chunks while data lasts, then only the latency still owed
// (unless the element needs full blocks); the start mark on the first chunk, the end mark from the
// chunk where the data ends; the render position counts the samples handed over.
TEST_P(ChunkTest, MarksFramesAndRenderPositions)
{
    const ChunkCase& row = GetParam();
    GainElement element(host, row.options);
    MemoryJob job(Noise(3000), Rectangle(500, 1499, 0, kNyquist), 500, 1000);

    ASSERT_TRUE(element.RunSelection(job));

    ASSERT_EQ(element.chunks.size(), row.frames.size());
    std::uint64_t processed = 0;
    for (std::size_t i = 0; i < row.frames.size(); ++i) {
        const ChunkRecord& chunk = element.chunks[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(chunk.frames, row.frames[i]);
        EXPECT_EQ(chunk.blockStart, i == 0 ? DSP::SampleMark::At(0) : DSP::SampleMark{});
        EXPECT_EQ(chunk.blockEnd, row.endMarks[i]);
        EXPECT_TRUE(chunk.renderValid);
        EXPECT_EQ(chunk.renderPosition, 500 + processed);
        processed += chunk.frames;
    }
}

const DSP::SampleMark kNoMark{};

INSTANTIATE_TEST_SUITE_P(Latencies, ChunkTest,
                         ::testing::Values(ChunkCase{"NoLatency",
                                                     {},
                                                     {256, 256, 256, 232},
                                                     {kNoMark, kNoMark, kNoMark, DSP::SampleMark::At(232)}},
                                           ChunkCase{"LatencyOwed",
                                                     {.delay = 300},
                                                     {256, 256, 256, 256, 256, 20},
                                                     {kNoMark, kNoMark, kNoMark, DSP::SampleMark::At(232),
                                                      DSP::SampleMark::At(0), DSP::SampleMark::At(0)}},
                                           ChunkCase{"FullBlocks",
                                                     {.delay = 300, .fullBlocks = true},
                                                     {256, 256, 256, 256, 256, 256},
                                                     {kNoMark, kNoMark, kNoMark, DSP::SampleMark::At(232),
                                                      DSP::SampleMark::At(0), DSP::SampleMark::At(0)}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionProcessingTest, SideDataOfEveryChunkIsLiveWhileTheElementProcessesIt)
{
    GainElement element(host);
    MemoryJob job(Noise(3000), Rectangle(500, 1499, 0, kNyquist), 500, 1000);
    job.sideValue = 0.5f;

    ASSERT_TRUE(element.RunSelection(job));

    const std::vector<Span> expected{{500, 256}, {756, 256}, {1012, 256}, {1268, 232}};
    EXPECT_EQ(job.sideRequests, expected);
    ASSERT_EQ(element.chunks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(element.chunks[i].sideLinked) << i;
        EXPECT_EQ(element.chunks[i].sideFirst, 0.5f + float(expected[i].position)) << i;
    }
}

// --- Band mode plumbing, with a splitter that puts the whole signal into one band --------------------

class OneBandSplitter : public DSP::RegionBandSplitter
{
public:
    struct Calls
    {
        std::int32_t channels = 0, rate = 0, maxBlock = 0, bands = 0, length = 0;
        std::vector<float> edges;
        float sampleRate = 0, sharpness = 0, windowParameter = 0;
        bool reset = false;
    };

    OneBandSplitter(std::int32_t carrier, std::int32_t latency, bool refuse, Calls& calls)
        : m_carrier(carrier), m_latency(latency), m_refuse(refuse), m_calls(calls)
    {
    }

    void Init(std::int32_t channels, std::int32_t sampleRate, std::int32_t maxBlock) override
    {
        m_calls.channels = channels;
        m_calls.rate = sampleRate;
        m_calls.maxBlock = maxBlock;
        m_delays.assign(std::size_t(channels), std::deque<float>(std::size_t(m_latency), 0.0f));
    }
    bool Setup(std::int32_t bands, std::int32_t length, const float* edges, float sampleRate, float sharpness,
               float windowParameter, bool reset) override
    {
        m_calls.bands = bands;
        m_calls.length = length;
        m_calls.edges.assign(edges, edges + bands - 1);
        m_calls.sampleRate = sampleRate;
        m_calls.sharpness = sharpness;
        m_calls.windowParameter = windowParameter;
        m_calls.reset = reset;
        return !m_refuse;
    }
    void ProcessBands(float* const* input, std::int32_t frames, DSP::DataTail* bandTails, std::int32_t offset) override
    {
        for (std::int32_t b = 0; b < DSP::RegionBandMix::kBandCount; ++b) {
            if (bandTails[b].GetSize() < offset + frames) {
                ADD_FAILURE() << "band " << b << " holds " << bandTails[b].GetSize() << " samples, not "
                              << offset + frames;
                return;
            }
        }
        for (std::size_t c = 0; c < m_delays.size(); ++c) {
            for (std::int32_t i = 0; i < frames; ++i) {
                m_delays[c].push_back(input[c][i]);
                const float delayed = m_delays[c].front();
                m_delays[c].pop_front();
                for (std::int32_t b = 0; b < DSP::RegionBandMix::kBandCount; ++b)
                    bandTails[b].GetChannel(std::int32_t(c))[offset + i] = b == m_carrier ? delayed : 0.0f;
            }
        }
    }
    std::int32_t GetLatency() const override { return m_latency; }

private:
    std::int32_t m_carrier;
    std::int32_t m_latency;
    bool m_refuse;
    Calls& m_calls;
    std::vector<std::deque<float>> m_delays;
};

class OneBandTools : public DSP::RegionProcessingTools
{
public:
    std::unique_ptr<DSP::RegionBandSplitter> MakeBandSplitter() const override
    {
        return std::make_unique<OneBandSplitter>(carrier, latency, refuse, calls);
    }
    std::unique_ptr<DSP::RegionFilterbank> MakeFilterbank() const override { return nullptr; }

    std::int32_t carrier = 1;
    std::int32_t latency = 0;
    bool refuse = false;
    mutable OneBandSplitter::Calls calls;
};

struct BandCase
{
    friend void PrintTo(const BandCase& row, std::ostream* os) { *os << row.name; }

    const char* name;
    std::int32_t carrier;
    std::int32_t latency;
    std::uint32_t delay;
};

class BandPlumbingTest : public SelectionProcessingTest, public ::testing::WithParamInterface<BandCase>
{
protected:
    void SetUp() override { DSP::RegionProcessingTools::Install(&tools); }
    void TearDown() override { DSP::RegionProcessingTools::Install(nullptr); }

    OneBandTools tools;
};

// The dry low and high bands and the processed middle band line up whatever the splitter's and the
// element's latencies: with the whole signal in the middle band the region comes back processed, with it
// in an outer band it comes back untouched, bit for bit.
TEST_P(BandPlumbingTest, BandsLineUpAcrossBothLatencies)
{
    const BandCase& row = GetParam();
    tools.carrier = row.carrier;
    tools.latency = row.latency;
    GainElement element(host, {.delay = row.delay});
    MemoryJob job(Noise(6000), Rectangle(1000, 2999, 1000, 4000), 1000, 2000);

    ASSERT_TRUE(element.RunSelection(job));

    EXPECT_EQ(job.statuses.front(), String("Initializing crossover"));
    EXPECT_EQ(ChangedOutside(job, 1000, 2999), 0u);
    EXPECT_EQ(NotScaledInside(job, 1000, 2999, row.carrier == 1 ? -1.0f : 1.0f), 0u);
    EXPECT_EQ(WrittenSamples(job), 2000u);
}

INSTANTIATE_TEST_SUITE_P(Bands, BandPlumbingTest,
                         ::testing::Values(BandCase{"Selected", 1, 0, 0}, BandCase{"SelectedWithLatencies", 1, 127, 45},
                                           BandCase{"LowKept", 0, 127, 45}, BandCase{"HighKept", 2, 300, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionProcessingTest, TheBandSplitIsSetUpForTheRegion)
{
    OneBandTools tools;
    DSP::RegionProcessingTools::Install(&tools);
    GainElement element(host);
    // 44101 samples wide, 100 Hz high: a 0.32 s window, 9878.4 samples of filter: 16384.
    MemoryJob job(Noise(50000), Rectangle(1000, 45100, 1000, 1100), 1000, 44101);

    EXPECT_TRUE(element.RunSelection(job));
    tools.refuse = true;
    EXPECT_FALSE(element.RunSelection(job)) << "a refused set-up fails the region";
    DSP::RegionProcessingTools::Install(nullptr);

    const OneBandSplitter::Calls& calls = tools.calls;
    EXPECT_EQ(calls.channels, 2);
    EXPECT_EQ(calls.rate, 44100);
    EXPECT_EQ(calls.maxBlock, std::int32_t(kBlock));
    EXPECT_EQ(calls.bands, 3);
    EXPECT_EQ(calls.length, 16384);
    EXPECT_EQ(calls.edges, (std::vector<float>{1000.0f, 1100.0f}));
    EXPECT_EQ(calls.sampleRate, kRate);
    EXPECT_EQ(calls.sharpness, 1.0f);
    EXPECT_EQ(calls.windowParameter, 15.0f);
    EXPECT_TRUE(calls.reset);
}

TEST(RegionBandMixTest, FilterLengthIsThePowerOfTwoCoveringSeventyPercentOfTheWindow)
{
    struct Row
    {
        float seconds;
        float rate;
        std::int32_t length;
    };
    for (const Row& row : {Row{0.01f, 44100.0f, 512}, Row{0.0f, 44100.0f, 8}, Row{0.0001f, 44100.0f, 8},
                           Row{2.0f, 44100.0f, 65536}, Row{0.001f, 48000.0f, 64}}) {
        EXPECT_EQ(DSP::RegionBandMix::FilterLength(row.seconds, row.rate), row.length) << row.seconds << " s";
    }
}

} // namespace
