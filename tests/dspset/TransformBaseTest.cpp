#include "plugincore/dspset/TransformBase.h"

#include "plugincore/dspset/DSPSet.h"
#include "plugincore/dspset/ParamSetImpl.h"

#include "DelayingElement.h"
#include "TestSignals.h"
#include "TestTransformOwner.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using DSPSetTesting::Delayed;
using DSPSetTesting::DelayingElement;
using DSPSetTesting::Ramp;
using TestOwner = DSPSetTesting::TestTransformOwner;

constexpr float kRate = TestOwner::kDefaultRate;

// The product-neutral transform over a set of delaying elements; the test sets the bypass.
class TestTransform : public DSP::TransformBase
{
public:
    TestTransform(TestOwner& owner, DSP::DSPSet& set, std::vector<std::string>& log)
        : TransformBase(&owner), m_set(set), m_log(log)
    {
    }

    DSP::DSPSetBase* GetDSPSet() override { return &m_set; }
    DSP::ParamSetBase* GetParamSet() override { return &params; }
    bool IncludesInLatency(std::int32_t, const String&) const override { return true; }
    void Initialize(float sampleRate, DSP::ChannelConfig configuration) override
    {
        m_log.push_back("initialize, " + std::to_string(params.GetEntries().size()) + " entries");
        m_set.Setup(sampleRate, configuration);
        UpdateLatencyCompensation(sampleRate, configuration);
    }
    void Process(std::uint32_t frames, float** buffers) override
    {
        if (throwOnProcess)
            throw std::runtime_error("processing failed");
        ProcessLatencyPath(frames, buffers, bypass);
        if (bypass)
            return;
        for (const auto& [name, element] : m_set.GetElements())
            element->Process(frames, buffers);
        MixBypassExit(frames, buffers);
    }
    void OnAfterReset() override { m_log.push_back("after reset"); }
    DSP::Element* GetFirstBypassSideElement() const override { return firstSide; }
    DSP::Element* GetSecondBypassSideElement() const override { return secondSide; }

    DSP::ParamSetImpl params;
    bool bypass = false;
    bool throwOnProcess = false;
    DSP::Element* firstSide = nullptr;
    DSP::Element* secondSide = nullptr;

private:
    DSP::DSPSet& m_set;
    std::vector<std::string>& m_log;
};

class TransformBaseTest : public testing::Test
{
protected:
    TransformBaseTest() { transform.SetProfilerRegistry(profilers); }

    DSP::DSPSet::ElementCreator Creator(const char* name, std::uint32_t* latency)
    {
        return {name, [this, name, latency](DSP::ElementHost* host, float rate, DSP::ChannelConfig configuration) {
                    return std::make_shared<DelayingElement>(host, name, rate, configuration, *latency, log);
                }};
    }
    DelayingElement& Element(const char* name) { return static_cast<DelayingElement&>(*set.GetElement(name)); }

    // Two channels: the ramp and its negation, in blocks; calls before each block with its index.
    template <typename F>
    std::vector<float> Run(const std::vector<float>& input, std::uint32_t blockSize, F before)
    {
        std::vector<float> left = input;
        std::vector<float> right(input.size());
        std::transform(input.begin(), input.end(), right.begin(), [](float x) { return -x; });
        std::size_t block = 0;
        for (std::size_t at = 0; at < input.size(); at += blockSize, ++block) {
            before(block);
            const auto frames = static_cast<std::uint32_t>(std::min<std::size_t>(blockSize, input.size() - at));
            float* channels[] = {left.data() + at, right.data() + at};
            transform.ProcessBlock(frames, channels);
        }
        for (std::size_t i = 0; i < input.size(); ++i)
            EXPECT_EQ(right[i], -left[i]) << "channels apart at " << i;
        return left;
    }
    std::vector<float> Run(const std::vector<float>& input, std::uint32_t blockSize)
    {
        return Run(input, blockSize, [](std::size_t) {});
    }

    static DSP::ProfilerRegistry::Settings LoggingOn()
    {
        DSP::ProfilerRegistry::Settings settings;
        settings.logging = true;
        return settings;
    }

    std::vector<std::string> log;
    std::uint32_t alphaLatency = 30;
    std::uint32_t betaLatency = 20;
    TestOwner owner;
    DSP::DSPSet set{&owner.host, {Creator("Alpha", &alphaLatency), Creator("Beta", &betaLatency)}};
    // The transform's profilers log into a registry of the test's own.
    DSP::ProfilerRegistry profilers{LoggingOn()};
    TestTransform transform{owner, set, log};
};

TEST_F(TransformBaseTest, SetStreamFormatRebuildsEverythingBetweenItsSignalsOncePerCall)
{
    const auto tracker = std::make_shared<int>();
    transform.GetBeforeInitializeSignal().Connect([this] { log.push_back("before"); }, tracker);
    transform.GetAfterInitializeSignal().Connect([this] { log.push_back("after"); }, tracker);
    EXPECT_EQ(transform.GetProfiler(), nullptr);

    for (int call = 0; call < 2; ++call) {
        transform.params.GetEntries().push_back({"stale", {}, 0, false});
        transform.SetStreamFormat(44100.0f, DSP::ChannelConfigs::kStereo);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"before", "initialize, 0 entries", "after", "before",
                                             "initialize, 0 entries", "after"}));
    const DSP::BufferProfiler* profiler = transform.GetProfiler();
    ASSERT_NE(profiler, nullptr);
    EXPECT_EQ(profiler->GetName(), "Plugin");
    EXPECT_EQ(profiler->GetGroup(), checked_value<unsigned int>(0));
    EXPECT_EQ(profiler->GetSampleRate(), checked_value<float>(44100.0f));
    EXPECT_FALSE(profiler->GetParent().IsPresent());
    EXPECT_EQ(set.GetElement("Alpha")->GetSampleRate(), 44100.0f);
}

TEST_F(TransformBaseTest, TheDryPathHoldsTheLargerDelayAndAtLeastOneHostBlock)
{
    struct Case
    {
        const char* what;
        std::uint32_t alpha;
        std::uint32_t beta;
        std::uint32_t reported;
        std::uint32_t maxBlock;
        DSP::ChannelConfig configuration;
        std::uint32_t lines;
        std::uint32_t dryLength;
    };
    const Case cases[] = {
        {"no delay anywhere", 0, 0, 0, 512, DSP::ChannelConfigs::kStereo, 0, 0},
        {"the elements' delays", 300, 200, 0, 256, DSP::ChannelConfigs::kStereo, 2, 500},
        {"a host block above them", 30, 20, 50, 4096, DSP::ChannelConfigs::kMono, 1, 4096},
        {"a frozen delay above the maximum", 30, 20, 900, 512, DSP::ChannelConfigs::k5_1, 6, 900},
        {"no channels", 30, 20, 50, 512, DSP::ChannelConfigs::kUnknown, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alphaLatency = c.alpha;
        betaLatency = c.beta;
        owner.delay = c.reported;
        owner.host.SetMaxBlockSize(c.maxBlock);
        transform.SetStreamFormat(kRate, c.configuration);
        EXPECT_EQ(transform.GetMaxSystemDelay(), c.alpha + c.beta);
        EXPECT_EQ(transform.GetAppliedSystemDelay(), c.reported);
        ASSERT_EQ(transform.GetDelayLines().size(), c.lines);
        EXPECT_EQ(transform.GetDryLength(), c.dryLength);
        for (const auto& line : transform.GetDelayLines()) {
            EXPECT_EQ(line->GetDelaySamples(), c.reported);
            EXPECT_EQ(line->GetMaxDelayMs(), (static_cast<float>(c.dryLength) / kRate + 1.0f) * 1000.0f);
            EXPECT_GE(line->GetCapacity(), c.dryLength + static_cast<std::uint32_t>(kRate) - 1);
        }
    }

    std::vector<float> untouched = {1, 2, 3};
    float* channels[] = {untouched.data()};
    transform.bypass = true;
    transform.ProcessBlock(3, channels);
    EXPECT_EQ(untouched, (std::vector<float>{1, 2, 3})) << "no channels: bypass passes the audio through";
}

TEST_F(TransformBaseTest, BypassOutputsTheInputDelayedByTheReportedDelay)
{
    struct Case
    {
        std::uint32_t reported;
        std::uint32_t blockSize;
        std::uint32_t maxBlock;
    };
    // The last two run blocks longer than the dry buffer.
    const Case cases[] = {{0, 64, 512},    {1, 64, 512},    {50, 7, 512},  {50, 512, 512},
                          {600, 100, 512}, {50, 1000, 256}, {0, 3000, 256}};
    const std::vector<float> input = Ramp(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.reported << ", blocks of " << c.blockSize);
        owner.delay = c.reported;
        owner.host.SetMaxBlockSize(c.maxBlock);
        transform.SetStreamFormat(kRate, DSP::ChannelConfigs::kStereo);
        transform.bypass = true;
        EXPECT_EQ(Run(input, c.blockSize), Delayed(input, c.reported));
    }
}

TEST_F(TransformBaseTest, AChangedReportedDelayRestartsTheLinesAtTheNextBlock)
{
    owner.delay = 10;
    transform.SetStreamFormat(kRate, DSP::ChannelConfigs::kStereo);
    transform.bypass = true;
    const std::vector<float> input = Ramp(400);
    const std::vector<float> output = Run(input, 100, [this](std::size_t block) {
        if (block == 2)
            owner.delay = 20;
    });
    const std::vector<float> before = Delayed(input, 10);
    const std::vector<float> after = Delayed(std::vector<float>(input.begin() + 200, input.end()), 20);
    EXPECT_EQ(std::vector<float>(output.begin(), output.begin() + 200),
              std::vector<float>(before.begin(), before.begin() + 200));
    EXPECT_EQ(std::vector<float>(output.begin() + 200, output.end()), after);
    EXPECT_EQ(transform.GetAppliedSystemDelay(), 20u);
}

TEST_F(TransformBaseTest, SwitchingBypassOnIsSeamlessAndSwitchingItOffResetsTheElementsWithoutAGap)
{
    // Processed audio is delayed by 50 (both elements); the reported delay matches it.
    owner.delay = alphaLatency + betaLatency;
    transform.SetStreamFormat(kRate, DSP::ChannelConfigs::kStereo);
    const std::vector<float> input = Ramp(1200);
    std::uint64_t positionAfterReset = 0;
    bool leavingInBlock7 = false;
    const std::vector<float> output = Run(input, 100, [&](std::size_t block) {
        transform.bypass = block >= 3 && block < 6;
        if (block == 7) {
            positionAfterReset = static_cast<std::uint64_t>(transform.GetSamplePosition());
            leavingInBlock7 = transform.IsLeavingBypass();
        }
    });
    const std::vector<float> aligned = Delayed(input, 50);
    EXPECT_EQ(std::vector<float>(output.begin(), output.begin() + 600),
              std::vector<float>(aligned.begin(), aligned.begin() + 600))
        << "processed and bypassed audio line up";
    // Block 6 resumes from reset elements, silent for their delay: the delayed dry signal fills it,
    // then crossfades into the processed signal, which is the same here.
    for (std::size_t i = 600; i < output.size(); ++i)
        ASSERT_NEAR(output[i], aligned[i], 1e-3f * aligned[i]) << i;
    EXPECT_TRUE(leavingInBlock7);
    EXPECT_FALSE(transform.IsLeavingBypass()) << "the crossfade has ended";
    EXPECT_EQ(positionAfterReset, 100u) << "the reset in block 6 restarted the position";
    EXPECT_EQ(std::count(log.begin(), log.end(), "reset Alpha"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "after reset"), 1);
    EXPECT_FALSE(transform.IsBypassActive());
}

// Without delay compensation the dry signal is the input itself: it goes on for the elements' delay,
// then the crossfade, one DSP::BypassCrossfade length long, leads to the delayed, processed signal.
TEST_F(TransformBaseTest, LeavingBypassHoldsTheDrySignalForTheElementsDelayThenCrossfades)
{
    owner.delay = 0;
    transform.SetStreamFormat(kRate, DSP::ChannelConfigs::kStereo);
    const std::vector<float> input = Ramp(2000);
    const std::vector<float> output = Run(input, 100, [&](std::size_t block) { transform.bypass = block < 3; });
    const std::uint32_t fade = DSP::BypassCrossfade::LengthForRate(kRate);
    const std::vector<float> processed = Delayed(std::vector<float>(input.begin() + 300, input.end()), 50);
    for (std::size_t i = 300; i < output.size(); ++i) {
        const std::size_t after = i - 300;
        if (after < 50)
            ASSERT_EQ(output[i], input[i]) << after << " after leaving: the dry signal";
        else if (after >= 50 + fade)
            ASSERT_EQ(output[i], processed[after]) << after << " after leaving: the processed signal";
        else
            ASSERT_TRUE(output[i] >= processed[after] && output[i] <= input[i])
                << after << " after leaving: between the two";
    }
    EXPECT_FALSE(transform.IsLeavingBypass());
}

struct ResetRecord
{
    std::vector<std::string>* log;
};

void RecordReset(std::uint64_t userData, DSP::Element* element, bool before)
{
    auto* record = reinterpret_cast<ResetRecord*>(userData);
    record->log->push_back((before ? "before " : "after ") + element->GetName().Bytes());
}

TEST_F(TransformBaseTest, ResetGoesThroughTheCallbackAndForcesOnlyWithIt)
{
    transform.SetStreamFormat(kRate, DSP::ChannelConfigs::kStereo);
    ResetRecord record{&log};
    struct Case
    {
        DSP::TransformBase::ElementResetCallback callback;
        bool forced;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {nullptr, false, {"reset Alpha", "reset Beta", "after reset"}},
        {nullptr, true, {"reset Alpha", "reset Beta", "after reset"}},
        {RecordReset,
         false,
         {"before Alpha", "reset Alpha", "after Alpha", "before Beta", "reset Beta", "after Beta", "after reset"}},
        {RecordReset,
         true,
         {"before Alpha", "force Alpha", "reset Alpha", "after Alpha", "before Beta", "force Beta", "reset Beta",
          "after Beta", "after reset"}},
    };
    for (const Case& c : cases) {
        transform.SetElementResetCallback(c.callback, reinterpret_cast<std::uint64_t>(&record), c.forced);
        std::vector<float> block(64, 1.0f);
        float* channels[] = {block.data(), block.data()};
        transform.ProcessBlock(64, channels);
        transform.SetBlockOffset(16);
        log.clear();
        transform.Reset();
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(transform.GetSamplePosition(), 16) << "the position restarts; the block offset stays";
        EXPECT_EQ(transform.GetBlockOffset(), 16u);
    }
}

TEST_F(TransformBaseTest, EveryBlockIsProfiledAlsoWhenProcessingThrows)
{
    transform.SetStreamFormat(kRate, DSP::ChannelConfigs::kStereo);
    std::vector<float> left(300);
    std::vector<float> right(300);
    float* channels[] = {left.data(), right.data()};
    transform.SetBlockOffset(7);
    transform.ProcessBlock(300, channels);
    EXPECT_EQ(transform.GetSamplePosition(), 300) << "the block offset is cleared after the block";
    transform.ProcessBlock(0, channels);
    EXPECT_EQ(transform.GetSamplePosition(), 300);

    transform.throwOnProcess = true;
    EXPECT_THROW(transform.ProcessBlock(100, channels), std::runtime_error);
    const DSP::BufferProfiler& profiler = *transform.GetProfiler();
    EXPECT_FALSE(profiler.IsRunning());
    std::vector<DSP::BufferProfiler::Result> logged;
    profiler.CopyLog(logged);
    std::vector<std::uint32_t> frames;
    for (const DSP::BufferProfiler::Result& entry : logged)
        frames.push_back(entry.frames);
    EXPECT_EQ(frames, (std::vector<std::uint32_t>{300, 0, 100}));
    EXPECT_EQ(transform.GetSamplePosition(), 300);

    transform.SetStreamFormat(48000.0f, DSP::ChannelConfigs::kStereo);
    EXPECT_EQ(profilers.GetCount(), 1u) << "each format replaces the profiler";
    EXPECT_EQ(profilers.GetProfiler(0), transform.GetProfiler());
}

TEST_F(TransformBaseTest, BypassSideElementsRunOnTheSpareBuffersAtMost8192Frames)
{
    owner.host.SetMaxBlockSize(10000);
    transform.SetStreamFormat(kRate, DSP::ChannelConfigs::kStereo);
    transform.firstSide = &Element("Alpha");
    transform.secondSide = &Element("Beta");
    transform.bypass = true;
    std::vector<float> left(10000, 1.0f);
    std::vector<float> right(10000, 1.0f);
    float* channels[] = {left.data(), right.data()};
    transform.ProcessBlock(10000, channels);
    transform.ProcessBlock(100, channels);
    auto total = [](const std::vector<std::uint32_t>& frames) {
        return std::accumulate(frames.begin(), frames.end(), 0u);
    };
    EXPECT_EQ(total(Element("Alpha").processedFrames), 8192u + 100u);
    EXPECT_EQ(total(Element("Beta").processedFrames), 8192u + 100u);
}

TEST_F(TransformBaseTest, BlocksAllocateNothingBypassedOrNot)
{
    owner.delay = 50;
    transform.SetStreamFormat(kRate, DSP::ChannelConfigs::kStereo);
    Element("Alpha").processedFrames.reserve(64);
    Element("Beta").processedFrames.reserve(64);
    log.reserve(64);
    std::vector<float> left(512, 0.5f);
    std::vector<float> right(512, 0.5f);
    float* channels[] = {left.data(), right.data()};
    TestSupport::ScopedAllocationCount count;
    for (const bool bypass : {false, true, true, false, false}) {
        transform.bypass = bypass;
        transform.ProcessBlock(512, channels);
    }
    owner.delay = 60;
    transform.ProcessBlock(512, channels);
    EXPECT_EQ(count.Count(), 0u);
}

} // namespace
