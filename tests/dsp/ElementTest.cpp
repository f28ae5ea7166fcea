#include "plugincore/dsp/ElementImpl.h"

#include "plugincore/dsp/BypassCrossfade.h"
#include "plugincore/dsp/MultichannelBuffer.h"
#include "plugincore/dsp/SelectionJob.h"

#include "support/AllocationCounter.h"
#include "support/ParameterlessElement.h"
#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using Signal2D = std::vector<std::vector<float>>; // [channel][sample]

constexpr float kSampleRate = 44100.0f;
constexpr float kCoefficient = 0.125f;
constexpr std::uint32_t kAlgorithmDelay = 5;

// The algorithm of the test element, one sample at a time: a one-pole low-pass, then a delay of
// kAlgorithmDelay samples. State carries across calls, so a wrong split of the audio shows.
class OnePoleDelay
{
public:
    float Step(float x)
    {
        m_state += kCoefficient * (x - m_state);
        const float out = m_ring[m_position];
        m_ring[m_position] = m_state;
        m_position = (m_position + 1) % kAlgorithmDelay;
        return out;
    }

private:
    float m_state = 0.0f;
    float m_ring[kAlgorithmDelay] = {};
    std::uint32_t m_position = 0;
};

struct ElementOptions
{
    DSP::ChannelConfig configuration = DSP::ChannelConfigs::kStereo;
    std::uint32_t blockSize = 64; // 0: pass-through
    std::uint32_t extraInputs = 0;
    std::uint32_t extraOutputs = 0;
    std::uint32_t indexCount = 1;
    bool crossfade = false;
    float sampleRate = kSampleRate;
};

// A small element around OnePoleDelay, with counters on the framework's hooks. With an extra input
// bus it adds the side channel to the main channel before filtering; with an extra output bus it
// works in pass-through on separate outputs and writes twice the input to the extra outputs.
class FilterElement : public TestSupport::ParameterlessElement
{
public:
    static constexpr std::uint32_t kMaxRecords = 64;

    FilterElement(TestSupport::TestElementHost& host, const ElementOptions& options = {})
        : ParameterlessElement(&host, "Filter", options.sampleRate, options.configuration, options.extraInputs,
                               options.extraOutputs, options.indexCount),
          m_filters(GetChannelCount())
    {
        m_chunkSizes.reserve(kMaxRecords);
        m_offsets.reserve(kMaxRecords);
        SetProcessingBlockSize(options.blockSize);
        if (options.crossfade)
            SetBypassCrossfadeEnabled(true);
    }

    // --- Hooks ---
    std::uint32_t GetDelaySamples(std::uint32_t) const override { return AdapterLatency() + kAlgorithmDelay; }
    std::uint32_t GetMaxDelaySamples() const override { return AdapterLatency() + kAlgorithmDelay; }
    bool IsActive(std::uint32_t) const override { return active; }
    bool CanChangeFormat() const override { return canChangeFormat; }
    bool IsProcessingEnabled() const override { return processingEnabled; }
    bool ShouldDeliverOutput() const override { return deliverOutput; }
    bool RunsCommandsElsewhere() const override { return commandsElsewhere; }
    float** GetExtraInputBuffers() override { return extraInputs; }
    float** GetExtraOutputBuffers() override { return extraOutputs; }
    std::uint32_t GetExtraScratchSize() const override { return extraScratch; }
    void OnReset() override { ++resets; }
    void OnFlush() override { ++flushes; }
    void OnBeginUpdate() override { ++beginUpdates; }
    void OnEndUpdate() override { ++endUpdates; }
    void OnFormatChanged() override
    {
        ++formatChanges;
        m_filters.assign(GetChannelCount(), OnePoleDelay());
    }
    void OnCommandsProcessed() override { ++commandPasses; }
    bool ProcessSelection(DSP::SelectionJob& job) override
    {
        selectionRunsUnderLock = !TryLockFromOtherThread();
        selectionRenderValid = GetState().renderPositionValid;
        GetState().renderPositionValid = true;
        return ElementImpl::ProcessSelection(job);
    }

    void ProcessBlock(std::uint32_t index, std::uint32_t frames, float** buffers) override
    {
        if (recording && m_chunkSizes.size() < kMaxRecords) {
            m_chunkSizes.push_back(frames);
            m_offsets.push_back(GetHost()->GetBlockOffset());
        }
        if (index == 0 && GetState().chunkOffset == 0)
            firstChunkMarks = {GetState().chunkStartMark, GetState().chunkEndMark};
        if (takeFromPool)
            poolBlock = GetHost()->GetPoolAllocator().Allocate(256);
        if (GetState().extraOutputs > 0)
            WriteSeparateOutputs(frames, buffers, GetState().currentOutputs);
        else
            ElementImpl::ProcessBlock(index, frames, buffers);
    }

    void ProcessAudio(std::uint32_t frames, float** inputs, float**) override
    {
        const std::uint32_t channels = GetChannelCount();
        for (std::uint32_t c = 0; c < channels; ++c) {
            float* main = inputs[c];
            const float* side = GetState().extraInputs > 0 ? inputs[channels + c] : nullptr;
            if (!main)
                continue;
            for (std::uint32_t i = 0; i < frames; ++i)
                main[i] = m_filters[c].Step(side ? main[i] + side[i] : main[i]);
        }
    }

    void AddSubElement(DSP::ElementImpl* sub) { GetState().subElements.push_back(sub); }
    bool IsResetFlagSet() const { return GetState().isReset; }
    void SetRenderPosition(std::uint64_t position)
    {
        GetState().renderPosition.samplePosition.Set(position);
        GetState().renderPositionValid = true;
    }
    std::uint64_t GetRenderSamplePosition() const { return GetState().renderPosition.samplePosition.Value(); }
    void SetBlockMarks(DSP::SampleMark start, DSP::SampleMark end)
    {
        GetState().blockStartMark = start;
        GetState().blockEndMark = end;
    }

    bool TryLockFromOtherThread()
    {
        bool taken = false;
        std::thread([&] {
            taken = GetHost()->GetProcessingLock()->TryEnter();
            if (taken)
                GetHost()->GetProcessingLock()->Leave();
        }).join();
        return taken;
    }

    const std::vector<std::uint32_t>& ChunkSizes() const { return m_chunkSizes; }
    const std::vector<std::uint32_t>& OffsetsAtChunks() const { return m_offsets; }

    bool active = true;
    bool canChangeFormat = false;
    bool processingEnabled = true;
    bool deliverOutput = true;
    bool commandsElsewhere = false;
    bool recording = false;
    bool takeFromPool = false;
    void* poolBlock = nullptr;
    float** extraInputs = nullptr;
    float** extraOutputs = nullptr;
    std::uint32_t extraScratch = 0;
    int resets = 0, flushes = 0, beginUpdates = 0, endUpdates = 0, formatChanges = 0, commandPasses = 0;
    std::pair<DSP::SampleMark, DSP::SampleMark> firstChunkMarks;
    bool selectionRunsUnderLock = false;
    bool selectionRenderValid = true;

private:
    std::uint32_t AdapterLatency() const
    {
        const std::uint32_t block = GetState().adapters.empty() ? 0 : GetState().adapters[0]->GetBlockSize();
        return block == 0 ? 0 : block - 1;
    }

    void WriteSeparateOutputs(std::uint32_t frames, float** inputs, float** outputs)
    {
        const std::uint32_t channels = GetChannelCount();
        for (std::uint32_t c = 0; c < channels; ++c) {
            for (std::uint32_t i = 0; i < frames; ++i) {
                outputs[c][i] = inputs[c][i];
                outputs[channels + c][i] = 2.0f * inputs[c][i];
            }
        }
    }

    std::vector<OnePoleDelay> m_filters;
    std::vector<std::uint32_t> m_chunkSizes;
    std::vector<std::uint32_t> m_offsets;
};

// A command that counts its runs and its deletion; it may check the processing lock or take memory
// from the host's pool allocator while it runs.
struct CommandCounts
{
    std::atomic<int> executed{0};
    std::atomic<int> deleted{0};
};

class CountingCommand : public DSP::DSPCommand
{
public:
    explicit CountingCommand(CommandCounts& counts, std::function<void()> onExecute = {})
        : m_counts(counts), m_onExecute(std::move(onExecute))
    {
    }
    ~CountingCommand() override { ++m_counts.deleted; }
    bool Execute() override
    {
        ++m_counts.executed;
        if (m_onExecute)
            m_onExecute();
        return false;
    }

private:
    CommandCounts& m_counts;
    std::function<void()> m_onExecute;
};

Signal2D Noise(std::uint32_t channels, std::uint32_t frames, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    Signal2D signal(channels, std::vector<float>(frames));
    for (auto& channel : signal) {
        for (float& x : channel)
            x = uniform(random);
    }
    return signal;
}

// The element's expected output: the algorithm run sample by sample, delayed by the adapter's
// latency of blockSize - 1 samples.
Signal2D Reference(const Signal2D& input, std::uint32_t blockSize)
{
    const std::uint32_t latency = blockSize == 0 ? 0 : blockSize - 1;
    Signal2D output(input.size(), std::vector<float>(input[0].size(), 0.0f));
    for (std::size_t c = 0; c < input.size(); ++c) {
        OnePoleDelay filter;
        for (std::size_t i = 0; i + latency < input[c].size(); ++i)
            output[c][i + latency] = filter.Step(input[c][i]);
    }
    return output;
}

std::vector<float*> PointersAt(Signal2D& signal, std::size_t position)
{
    std::vector<float*> pointers;
    for (auto& channel : signal)
        pointers.push_back(channel.data() + position);
    return pointers;
}

// Processes the signal in place in blocks of the given sizes (repeated until the end).
void Render(DSP::Element& element, Signal2D& signal, const std::vector<std::uint32_t>& blockSizes)
{
    const std::size_t length = signal[0].size();
    std::size_t position = 0;
    for (std::size_t b = 0; position < length; ++b) {
        const std::uint32_t frames =
            std::uint32_t(std::min<std::size_t>(blockSizes[b % blockSizes.size()], length - position));
        std::vector<float*> pointers = PointersAt(signal, position);
        element.Process(frames, pointers.data());
        position += frames;
    }
}

std::vector<std::uint32_t> RandomBlockSizes(std::size_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::uint32_t> size(1, 8192);
    std::vector<std::uint32_t> sizes(count);
    for (auto& s : sizes)
        s = size(random);
    return sizes;
}

class ElementTest : public ::testing::Test
{
protected:
    TestSupport::TestElementHost host;
};

// --- Block adaptation and chunks -----------------------------------------------------------------

struct InvarianceCase
{
    const char* name;
    std::uint32_t blockSize;
    bool crossfade;
};

TEST_F(ElementTest, RandomHostBlocksGiveBitIdenticalOutputToFixedBlocksAndTheReference)
{
    const InvarianceCase cases[] = {
        {"fixed block", 64, false},
        {"fixed block, crossfade enabled", 64, true},
        {"odd fixed block", 37, false},
        {"pass-through", 0, false},
    };
    const std::uint32_t frames = 120000;
    const Signal2D input = Noise(2, frames, 7);
    for (const InvarianceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Signal2D expected = Reference(input, c.blockSize);
        Signal2D fixed = input;
        Signal2D random = input;
        FilterElement fixedElement(host, {.blockSize = c.blockSize, .crossfade = c.crossfade});
        FilterElement randomElement(host, {.blockSize = c.blockSize, .crossfade = c.crossfade});
        Render(fixedElement, fixed, {512});
        Render(randomElement, random, RandomBlockSizes(64, 11));
        EXPECT_EQ(random, fixed);
        EXPECT_EQ(fixed, expected);
    }
}

struct ChunkCase
{
    std::uint32_t maxBlock;
    std::uint32_t frames;
    std::vector<std::uint32_t> chunks;
    std::vector<std::uint32_t> offsetsAtChunks;
    std::uint32_t offsetAfter;
};

TEST_F(ElementTest, PassThroughCutsTheHostBlockIntoChunksAndMovesTheBlockOffset)
{
    const ChunkCase cases[] = {
        {256, 1000, {256, 256, 256, 232}, {0, 256, 512, 768}, 1000},
        {256, 200, {200}, {0}, 0},
        {256, 256, {256}, {0}, 0},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.frames);
        host.SetMaxBlockSize(c.maxBlock);
        FilterElement element(host, {.blockSize = 0});
        element.recording = true;
        Signal2D signal = Noise(2, c.frames, 3);
        const Signal2D expected = Reference(signal, 0);
        Render(element, signal, {c.frames});
        EXPECT_EQ(element.ChunkSizes(), c.chunks);
        EXPECT_EQ(element.OffsetsAtChunks(), c.offsetsAtChunks);
        EXPECT_EQ(host.GetBlockOffset(), c.offsetAfter);
        EXPECT_EQ(signal, expected);
    }
}

TEST_F(ElementTest, RenderPositionAdvancesByTheProcessedFramesWhileValid)
{
    FilterElement element(host, {.blockSize = 4});
    element.SetRenderPosition(1000);
    Signal2D signal = Noise(2, 10, 1);
    Render(element, signal, {10});
    EXPECT_EQ(element.GetRenderSamplePosition(), 1008u); // two whole blocks of 4
}

TEST_F(ElementTest, SecondProcessFlagPutsBothBlockMarksAtZero)
{
    FilterElement element(host, {.blockSize = 0});
    Signal2D signal = Noise(2, 16, 1);

    element.SetBlockMarks(DSP::SampleMark::At(5), DSP::SampleMark());
    Render(element, signal, {16});
    EXPECT_EQ(element.firstChunkMarks.first, DSP::SampleMark::At(5));
    EXPECT_FALSE(element.firstChunkMarks.second.present);

    host.BeginProcessCall(false, true);
    Render(element, signal, {16});
    host.EndProcessCall();
    EXPECT_EQ(element.firstChunkMarks.first, DSP::SampleMark::At(0));
    EXPECT_EQ(element.firstChunkMarks.second, DSP::SampleMark::At(0));
}

// --- Buses ---------------------------------------------------------------------------------------

TEST_F(ElementTest, ExtraInputBusReachesTheAlgorithmAfterTheMainChannels)
{
    for (const std::uint32_t blockSize : {0u, 16u}) {
        SCOPED_TRACE(blockSize);
        FilterElement element(host, {.blockSize = blockSize, .extraInputs = 1});
        const std::uint32_t frames = 1000;
        Signal2D main = Noise(2, frames, 5);
        Signal2D side = Noise(2, frames, 6);
        Signal2D mixed = main;
        for (std::size_t c = 0; c < 2; ++c) {
            for (std::uint32_t i = 0; i < frames; ++i)
                mixed[c][i] += side[c][i];
        }
        std::vector<float*> sidePointers = PointersAt(side, 0);
        element.extraInputs = sidePointers.data();
        std::vector<float*> pointers = PointersAt(main, 0);
        element.Process(frames, pointers.data());
        EXPECT_EQ(main, Reference(mixed, blockSize));
    }
}

TEST_F(ElementTest, ExtraOutputBusReceivesTheAlgorithmsSeparateOutputs)
{
    FilterElement element(host, {.configuration = DSP::ChannelConfigs::kMono, .blockSize = 0, .extraOutputs = 1});
    Signal2D main = Noise(1, 300, 8);
    const Signal2D input = main;
    Signal2D extra(1, std::vector<float>(300, 0.0f));
    std::vector<float*> extraPointers = PointersAt(extra, 0);
    element.extraOutputs = extraPointers.data();
    std::vector<float*> pointers = PointersAt(main, 0);
    element.Process(300, pointers.data());
    EXPECT_EQ(main, input);
    for (std::size_t i = 0; i < 300; ++i)
        ASSERT_EQ(extra[0][i], 2.0f * input[0][i]) << i;
}

// --- Calls without audio, indices, switches ------------------------------------------------------

TEST_F(ElementTest, AnIndexBeyondTheCountTouchesNeitherAudioNorLockNorCommands)
{
    FilterElement element(host);
    CommandCounts counts;
    host.SetProcessingRunning(true);
    element.PostCommand(std::make_unique<CountingCommand>(counts));

    std::promise<void> release;
    std::promise<void> held;
    std::thread holder([&] {
        std::lock_guard lock(*host.GetProcessingLock());
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    Signal2D signal = Noise(2, 64, 1);
    const Signal2D input = signal;
    std::vector<float*> pointers = PointersAt(signal, 0);
    auto call = std::async(std::launch::async, [&] { element.ProcessIndexed(1, 64, pointers.data()); });
    const bool returned = call.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    release.set_value();
    holder.join();
    call.wait();

    EXPECT_TRUE(returned) << "waited for the processing lock";
    EXPECT_EQ(counts.executed, 0);
    EXPECT_EQ(signal, input);
}

TEST_F(ElementTest, ABlockWithoutAudioRunsThePendingCommandsUnderTheLock)
{
    FilterElement element(host);
    CommandCounts counts;
    bool lockedWhileRunning = false;
    host.SetProcessingRunning(true);
    element.PostCommand(
        std::make_unique<CountingCommand>(counts, [&] { lockedWhileRunning = !element.TryLockFromOtherThread(); }));
    element.PostCommand(std::make_unique<CountingCommand>(counts));
    element.recording = true;

    element.Process(0, nullptr);
    EXPECT_EQ(counts.executed, 2);
    EXPECT_TRUE(lockedWhileRunning);
    EXPECT_EQ(element.commandPasses, 1);
    EXPECT_TRUE(element.ChunkSizes().empty());

    Signal2D signal = Noise(2, 8, 1);
    const Signal2D input = signal;
    element.ProcessIndexed(0, 0, PointersAt(signal, 0).data());
    EXPECT_EQ(signal, input);
    EXPECT_TRUE(element.ChunkSizes().empty());
}

TEST_F(ElementTest, CommandsLeftToSomeoneElseWaitInTheQueue)
{
    FilterElement element(host);
    element.commandsElsewhere = true;
    CommandCounts counts;
    host.SetProcessingRunning(true);
    element.PostCommand(std::make_unique<CountingCommand>(counts));
    Signal2D signal = Noise(2, 64, 1);
    Render(element, signal, {64});
    EXPECT_EQ(counts.executed, 0);
    element.ProcessPendingCommands();
    EXPECT_EQ(counts.executed, 1);
}

TEST_F(ElementTest, PoolMemoryTakenByCommandsAndTheAlgorithmIsReleasedAtOnce)
{
    FilterElement element(host);
    element.takeFromPool = true;
    CommandCounts counts;
    host.SetProcessingRunning(true);
    Util::PoolAllocator& pool = host.GetPoolAllocator();
    std::uint32_t offsetInCommand = 0;
    element.PostCommand(std::make_unique<CountingCommand>(counts, [&] {
        pool.Allocate(128);
        offsetInCommand = pool.GetOffset();
    }));
    Signal2D signal = Noise(2, 256, 1);
    Render(element, signal, {256});
    EXPECT_EQ(counts.executed, 1);
    EXPECT_NE(element.poolBlock, nullptr);
    EXPECT_EQ(pool.GetOffset(), 0u);
    EXPECT_EQ(pool.GetHeapBlockCount(), 0u); // past its capacity of 0 the pool hands out heap blocks
    EXPECT_EQ(offsetInCommand, 0u);
}

TEST_F(ElementTest, SwitchedOffProcessingOrDeliveryLeavesTheHostAudioAlone)
{
    struct Case
    {
        const char* name;
        bool processing;
        bool deliver;
    };
    for (const Case& c : {Case{"processing disabled", false, true}, Case{"no delivery", true, false}}) {
        SCOPED_TRACE(c.name);
        FilterElement element(host, {.blockSize = 16});
        element.processingEnabled = c.processing;
        element.deliverOutput = c.deliver;
        element.recording = true;
        Signal2D signal = Noise(2, 100, 2);
        const Signal2D input = signal;
        Render(element, signal, {100});
        EXPECT_EQ(element.ChunkSizes().size(), c.processing ? 6u : 0u);
        if (!c.deliver) {
            EXPECT_EQ(signal, input);
        } else {
            // Disabled processing still runs the adapter: the input comes back delayed, unfiltered.
            for (std::size_t i = 15; i < 100; ++i)
                ASSERT_EQ(signal[0][i], input[0][i - 15]) << i;
        }
    }
}

// --- Reset, flush, updates -------------------------------------------------------------------------

TEST_F(ElementTest, ResetRunsTheHookOnceUntilAudioArrivesOrTheResetIsForced)
{
    FilterElement element(host);
    Signal2D signal = Noise(2, 64, 1);
    element.Reset();
    element.Reset();
    EXPECT_EQ(element.resets, 1);
    EXPECT_TRUE(element.IsResetFlagSet());
    element.ForceReset();
    EXPECT_EQ(element.resets, 2);
    Render(element, signal, {64});
    EXPECT_FALSE(element.IsResetFlagSet());
    element.Reset();
    EXPECT_EQ(element.resets, 3);

    element.processingEnabled = false;
    Render(element, signal, {64});
    element.Reset();
    EXPECT_EQ(element.resets, 3) << "disabled processing leaves the is-reset flag set";
}

TEST_F(ElementTest, ResetAndFlushEmptyTheAdapterSoProcessingStartsAfresh)
{
    using Action = void (*)(FilterElement&);
    const std::pair<const char*, Action> actions[] = {
        {"reset", [](FilterElement& e) { e.Reset(); }},
        {"flush", [](FilterElement& e) { e.Flush(); }},
    };
    for (const auto& [name, action] : actions) {
        SCOPED_TRACE(name);
        FilterElement element(host, {.blockSize = 16});
        Signal2D first = Noise(2, 100, 4);
        Render(element, first, {100});
        action(element);
        element.OnFormatChanged(); // fresh filter state, so the reference applies again
        Signal2D second = Noise(2, 500, 5);
        const Signal2D expected = Reference(second, 16);
        Render(element, second, {100});
        EXPECT_EQ(second, expected);
    }
}

TEST_F(ElementTest, UpdatesNestAndReachSubElementsOnlyAtTheOutermostLevel)
{
    FilterElement element(host);
    FilterElement sub(host);
    element.AddSubElement(&sub);
    element.BeginUpdate();
    element.BeginUpdate();
    element.EndUpdate();
    EXPECT_EQ(element.beginUpdates, 1);
    EXPECT_EQ(element.endUpdates, 0);
    element.EndUpdate();
    EXPECT_EQ(element.endUpdates, 1);
    EXPECT_EQ(sub.beginUpdates, 1);
    EXPECT_EQ(sub.endUpdates, 1);

    element.EndUpdate(); // without a begin
    EXPECT_EQ(element.endUpdates, 2);
    element.BeginUpdate();
    EXPECT_EQ(element.beginUpdates, 2) << "an unmatched end does not leave the depth negative";
}

TEST_F(ElementTest, SubElementsRunTheirCommandsFirstAndAddTheirScratchNeeds)
{
    FilterElement element(host);
    FilterElement sub(host);
    element.AddSubElement(&sub);
    EXPECT_EQ(element.GetSubElementCount(), 1u);
    EXPECT_EQ(element.GetSubElement(0), &sub);
    EXPECT_EQ(element.GetSubElement(1), nullptr);

    std::vector<int> order;
    CommandCounts counts;
    host.SetProcessingRunning(true);
    sub.PostCommand(std::make_unique<CountingCommand>(counts, [&] { order.push_back(2); }));
    element.PostCommand(std::make_unique<CountingCommand>(counts, [&] { order.push_back(1); }));
    element.Process(0, nullptr);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    element.ServiceCommandQueues();
    EXPECT_EQ(counts.deleted, 2);

    sub.extraScratch = 100;
    element.extraScratch = 10;
    EXPECT_EQ(element.GetScratchMemorySize(), 110u);
    element.SetBypassCrossfadeEnabled(true);
    EXPECT_EQ(element.GetScratchMemorySize(), 110u + 2 * (8192 + 2) * 4);
    EXPECT_GE(host.GetMemoryPool().GetSize(), element.GetScratchMemorySize());
}

// --- Crossfade -------------------------------------------------------------------------------------

TEST_F(ElementTest, AnInactiveElementCrossfadesToItsDelayedInputOnlyWithTheCrossfadeEnabled)
{
    const std::uint32_t blockSize = 64;
    const std::uint32_t frames = 4000;
    const std::uint32_t switchAt = 1000;
    const std::uint32_t ramp = 441;
    const Signal2D input = Noise(2, frames, 9);
    const Signal2D processed = Reference(input, blockSize);
    for (const bool crossfade : {true, false}) {
        SCOPED_TRACE(crossfade);
        FilterElement element(host, {.blockSize = blockSize, .crossfade = crossfade});
        const std::uint32_t latency = element.GetCurrentLatencySamples(0);
        ASSERT_EQ(latency, blockSize - 1 + kAlgorithmDelay);
        Signal2D signal = input;
        for (std::uint32_t position = 0; position < frames; position += 100) {
            element.active = position < switchAt;
            std::vector<float*> pointers = PointersAt(signal, position);
            element.Process(100, pointers.data());
        }
        DSP::BypassCrossfade shape(1, ramp);
        for (std::size_t c = 0; c < 2; ++c) {
            for (std::uint32_t i = 0; i < frames; ++i) {
                const float dry = i >= latency ? input[c][i - latency] : 0.0f;
                float expected = processed[c][i];
                if (crossfade && i >= switchAt + ramp)
                    expected = dry;
                else if (crossfade && i >= switchAt) {
                    const float f = shape.GetRamp()[i - switchAt];
                    expected = dry * f + processed[c][i] * (1.0f - f);
                }
                ASSERT_NEAR(signal[c][i], expected, 1e-6f) << "channel " << c << " sample " << i;
            }
        }
    }
}

TEST_F(ElementTest, AfterAResetAnInactiveElementPassesTheDelayedInputFromTheFirstSample)
{
    FilterElement element(host, {.blockSize = 32, .crossfade = true});
    Signal2D before = Noise(2, 500, 11);
    Render(element, before, {100});
    element.active = false;
    element.Reset();
    const std::uint32_t latency = element.GetCurrentLatencySamples(0);
    const Signal2D input = Noise(2, 1000, 10);
    Signal2D signal = input;
    Render(element, signal, {100});
    for (std::uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(signal[1][i], i >= latency ? input[1][i - latency] : 0.0f) << i;
}

// --- No allocation while processing ---------------------------------------------------------------

struct AllocationCase
{
    const char* name;
    std::uint32_t blockSize;
    bool crossfade;
    std::uint32_t extraInputs;
};

TEST_F(ElementTest, ProcessingAllocatesNothingAfterSetUp)
{
    const AllocationCase cases[] = {
        {"fixed block", 64, false, 0},
        {"fixed block with crossfade", 64, true, 0},
        {"pass-through with crossfade", 0, true, 0},
        {"side-chain with crossfade", 128, true, 1},
    };
    for (const AllocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        FilterElement element(host, {.blockSize = c.blockSize, .extraInputs = c.extraInputs, .crossfade = c.crossfade});
        Signal2D signal = Noise(2, 8192, 12);
        Signal2D side = Noise(2, 8192, 13);
        std::vector<float*> sidePointers = PointersAt(side, 0);
        element.extraInputs = c.extraInputs > 0 ? sidePointers.data() : nullptr;
        std::vector<float*> pointers = PointersAt(signal, 0);
        const std::vector<std::uint32_t> sizes = RandomBlockSizes(40, 17);
        element.Process(8192, pointers.data()); // the first block after set-up

        CommandCounts counts;
        host.SetProcessingRunning(true);
        for (int i = 0; i < 20; ++i)
            element.PostCommand(std::make_unique<CountingCommand>(counts));

        TestSupport::AllocationCounter::Begin();
        for (std::size_t b = 0; b < sizes.size(); ++b) {
            element.active = (b / 3) % 2 == 0;
            element.Process(sizes[b], pointers.data());
        }
        const std::uint64_t allocations = TestSupport::AllocationCounter::End();

        EXPECT_EQ(allocations, 0u);
        EXPECT_EQ(counts.executed, 20);
        EXPECT_EQ(host.GetScratchOffset(), 0u);
        element.ServiceCommandQueues();
        EXPECT_EQ(counts.deleted, 20);
    }
}

// --- Lifetime ----------------------------------------------------------------------------------------

// Posting takes in what came back first, so the three executed commands go before the two new ones wait.
TEST_F(ElementTest, DestructionDeletesAndUnregistersTheCommandsStillQueued)
{
    CommandCounts counts;
    bool signalled = false;
    {
        auto tracker = std::make_shared<int>(0);
        FilterElement element(host);
        element.GetDestructionSignal().Connect([&] { signalled = true; }, tracker);
        host.SetProcessingRunning(true);
        for (int i = 0; i < 3; ++i)
            element.PostCommand(std::make_unique<CountingCommand>(counts));
        element.Process(0, nullptr); // these three wait in the way back
        EXPECT_EQ(host.GetCommandsInFlight().size(), 3u);
        for (int i = 0; i < 2; ++i)
            element.PostCommand(std::make_unique<CountingCommand>(counts));
        EXPECT_EQ(host.GetCommandsInFlight().size(), 2u);
        EXPECT_EQ(counts.deleted, 3);
        EXPECT_EQ(element.GetName(), String("Filter"));
    }
    EXPECT_TRUE(signalled);
    EXPECT_EQ(counts.executed, 3);
    EXPECT_EQ(counts.deleted, 5);
    EXPECT_TRUE(host.GetCommandsInFlight().empty());
    EXPECT_EQ(host.GetUnregisterCallCount(), 5u);
}

// --- Format ------------------------------------------------------------------------------------------

TEST_F(ElementTest, FormatChangesOnlyWhenTheElementAllowsIt)
{
    struct Case
    {
        const char* name;
        bool allowed;
        float rate;
        DSP::ChannelConfig configuration;
        bool changes;
    };
    const Case cases[] = {
        {"not allowed", false, 48000.0f, DSP::ChannelConfigs::kMono, false},
        {"same format", true, kSampleRate, DSP::ChannelConfigs::kStereo, false},
        {"same channel count", true, 48000.0f, DSP::ChannelConfigs::kMidSide, true},
        {"fewer channels", true, 48000.0f, DSP::ChannelConfigs::kMono, true},
        {"more channels", true, 96000.0f, DSP::ChannelConfigs::kQuad, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterElement element(host, {.blockSize = 16});
        element.canChangeFormat = c.allowed;
        element.SetFormat(c.rate, c.configuration);
        EXPECT_EQ(element.formatChanges, c.changes ? 1 : 0);
        const float rate = c.changes ? c.rate : kSampleRate;
        const DSP::ChannelConfig configuration = c.changes ? c.configuration : DSP::ChannelConfigs::kStereo;
        EXPECT_EQ(element.GetSampleRate(), rate);
        EXPECT_EQ(element.GetChannelConfig(), configuration);
        const std::uint32_t channels = DSP::GetChannelCount(configuration);
        ASSERT_EQ(element.GetChannelCount(), channels);
        // The block size survives; audio of the new channel count runs through.
        Signal2D signal = Noise(channels, 700, 14);
        const Signal2D expected = Reference(signal, 16);
        Render(element, signal, {100});
        EXPECT_EQ(signal, expected);
    }
}

// --- Queries ------------------------------------------------------------------------------------------

TEST_F(ElementTest, TypedParameterReadsAnswerZeroForAnotherType)
{
    FilterElement element(host);
    element.values = {{"Gain", 0.5f}, {"On", true}, {"Mode", 2u}};
    EXPECT_EQ(element.GetFloatParamValue(1, "Gain"), 0.5f);
    EXPECT_EQ(element.GetBoolParamValue(1, "On"), true);
    EXPECT_EQ(element.GetEnumParamValue(1, "Mode"), 2u);
    EXPECT_EQ(element.GetFloatParamValue(1, "On"), 0.0f);
    EXPECT_EQ(element.GetBoolParamValue(1, "Gain"), false);
    EXPECT_EQ(element.GetEnumParamValue(1, "Gain"), 0u);
    EXPECT_EQ(element.GetBoolParamValue(1, "Missing"), false);
}

TEST_F(ElementTest, DefaultsOfTheQueries)
{
    FilterElement element(host, {.blockSize = 0});
    EXPECT_TRUE(element.GetOptionFlag());
    EXPECT_TRUE(element.GetConstructionFlag());
    EXPECT_EQ(element.GetParamVersion(), 0);
    EXPECT_EQ(element.PrepareExtraBytesAndGetSize(), 0);
    EXPECT_TRUE(element.GetPrimaryText().IsNull());
    EXPECT_EQ(element.GetIndexCount(), 1u);
    EXPECT_FALSE(element.NeedsFullBlocks());
    EXPECT_TRUE(element.GetMeters().empty());
    element.SetTag(-7);
    EXPECT_EQ(element.GetTag(), -7);
    EXPECT_EQ(element.GetMaxChunkFrames(), host.GetMaxBlockSize());
}

// --- Offline selections ---------------------------------------------------------------------------

class RecordingJob : public DSP::SelectionJob
{
public:
    std::uint64_t GetLength() const override { return 0; }
    void GetSelection(std::uint64_t& first, std::uint64_t& count) const override
    {
        first = 0;
        count = 0;
    }
    std::shared_ptr<DSP::Region> GetRegion() const override { return nullptr; }
    void SetOptions(std::int32_t value, bool flag) override { options = {value, flag}; }
    bool ReadAudio(std::uint64_t, std::uint32_t, float* const*) override { return false; }
    bool WriteAudio(std::uint64_t, std::uint32_t, const float* const*) override { return false; }
    bool IsCancelled() const override { return false; }
    void SetProgress(float) override {}
    void SetStatus(const String&) override {}
    bool HasSideBuffer() const override { return false; }
    void GetSideBuffer(DSP::MultichannelBuffer<float>&, std::uint64_t, std::uint32_t) override {}

    std::pair<std::int32_t, bool> options{0, false};
};

TEST_F(ElementTest, RunSelectionRunsCommandsAndTheSelectionUnderTheLock)
{
    FilterElement element(host);
    CommandCounts counts;
    host.SetProcessingRunning(true);
    element.PostCommand(std::make_unique<CountingCommand>(counts));
    element.Reset();
    RecordingJob job;
    EXPECT_TRUE(element.RunSelection(job)); // an empty selection is done at once
    EXPECT_EQ(counts.executed, 1);
    EXPECT_EQ(job.options, (std::pair<std::int32_t, bool>{32, true}));
    EXPECT_TRUE(element.selectionRunsUnderLock);
    EXPECT_FALSE(element.IsResetFlagSet());
    element.selectionRenderValid = true;
    element.RunSelection(job);
    EXPECT_FALSE(element.selectionRenderValid) << "the render position is invalid after a selection";
}

TEST_F(ElementTest, SelectionPaddingIsTheLatencyPlusTwoSeconds)
{
    FilterElement element(host, {.blockSize = 996, .sampleRate = 48000.0f}); // latency 995 + 5
    ASSERT_EQ(element.GetCurrentLatencySamples(0), 1000u);
    EXPECT_EQ(element.GetSelectionPadding(), 97000u);
}

TEST_F(ElementTest, TheDefaultSideViewLetsGoOfItsBuffer)
{
    FilterElement element(host);
    DSP::MultichannelBuffer<float> buffer(2, 16);
    DSP::MultichannelBufferView<float> view(buffer);
    ASSERT_TRUE(view.IsLinked());
    element.AcceptSideView(view);
    EXPECT_FALSE(view.IsLinked());
}

} // namespace
