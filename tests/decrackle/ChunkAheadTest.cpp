#include "dsp/decrackle/ChunkAhead.h"
#include "dsp/decrackle/MRDecrackle.h"

#include "decrackle/DecrackleSignals.h"
#include "support/AllocationCounter.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/TaskQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using DecrackleTest::Signal;

constexpr std::uint32_t kMaxBlock = 8192;
// Larger than any engine's chunk.
constexpr std::uint32_t kBigBlock = 2500;

// What happens at a host block (counted from the stream's start) before it runs.
struct HostEvents
{
    // The chunks' levels before their mix, and back beside it.
    std::uint32_t levelsBeforeMix = 0;
    std::uint32_t levelsBesideMix = 0;
    std::uint32_t settings = 0; // the residual output on, new strength and skew
    std::uint32_t reset = 0;    // the settings back, then a reset
    std::uint32_t quality = 0;  // the quality changes to (quality + 1) % 3
};

// Host blocks of the sizes in turn into the engine as its element feeds it: each block brings its
// frames (Advance), and every chunk complete by then runs in place. The schedule's events only when
// switchesSchedule (else the engine keeps its own). Answers the processed frames.
std::size_t RunHost(MRDecrackle& engine, Signal& signal, const std::vector<std::uint32_t>& sizes,
                    const HostEvents& events, bool switchesSchedule, std::uint32_t quality, float strength)
{
    const std::size_t frames = signal[0].size();
    std::size_t brought = 0;
    std::size_t processed = 0;
    std::vector<float*> pointers(signal.size());
    for (std::uint32_t block = 0; brought < frames; ++block) {
        if (switchesSchedule && block == events.levelsBeforeMix)
            engine.SetLevelsBeforeMix(true);
        if (switchesSchedule && block == events.levelsBesideMix)
            engine.SetLevelsBeforeMix(false);
        if (block == events.settings)
            engine.SetLevelSettings(true, 11.0f - strength, 2.0f);
        if (block == events.reset) {
            engine.SetLevelSettings(false, strength, 0.0f);
            engine.Reset();
        }
        if (block == events.quality) {
            engine.Configure((quality + 1) % 3);
            engine.SetLevelSettings(false, strength, 0.0f);
        }
        const auto size =
            static_cast<std::uint32_t>(std::min<std::size_t>(sizes[block % sizes.size()], frames - brought));
        engine.Advance(size);
        brought += size;
        const std::uint32_t hop = engine.GetHop();
        for (; processed + hop <= brought; processed += hop) {
            for (std::size_t c = 0; c < signal.size(); ++c)
                pointers[c] = signal[c].data() + processed;
            engine.Process(pointers.data(), hop, pointers.data(), 0, 0);
        }
    }
    return processed;
}

struct IdentityCase
{
    std::uint32_t quality;
    float rate;
    float strength;
    std::vector<std::uint32_t> sizes;
    bool changesQuality; // else a reset
};

std::string Describe(const IdentityCase& c)
{
    std::string sizes;
    for (std::uint32_t size : c.sizes)
        sizes += (sizes.empty() ? "" : ",") + std::to_string(size);
    return std::string(DecrackleTest::kQualityNames[c.quality]) + " at " + std::to_string(static_cast<int>(c.rate)) +
           " Hz, strength " + std::to_string(static_cast<int>(c.strength)) + ", host blocks " + sizes +
           (c.changesQuality ? ", quality change" : ", reset");
}

std::size_t FirstDifference(const Signal& a, const Signal& b, std::size_t frames)
{
    for (std::size_t n = 0; n < frames; ++n)
        for (std::size_t c = 0; c < a.size(); ++c)
            if (std::memcmp(&a[c][n], &b[c][n], sizeof(float)) != 0)
                return n;
    return frames;
}

// The serial engine spreads the work a chunk leaves pending over the host calls that follow; the
// output stays the one of the engine that runs a chunk's levels before its mix and of the parallel
// engine, every sample bit for bit, at every quality and rate, for host blocks of 1, 64, odd sizes
// and larger than a chunk, through a switch to levels before the mix and back, new level settings,
// and a reset or a quality change.
TEST(ChunkAheadTest, SpreadWorkGivesTheOutputOfTheInlineAndParallelEngines)
{
    const IdentityCase cases[] = {
        {0, 44100.0f, 5.0f, {64}, true},
        {1, 48000.0f, 10.0f, {1}, false},
        {2, 48000.0f, 5.0f, {37, 100, 1, 64}, true},
        {1, 96000.0f, 10.0f, {64, kBigBlock}, false},
        {2, 96000.0f, 10.0f, {1, 513, 64, 7}, false},
        {0, 48000.0f, 10.0f, {kBigBlock, 3}, true},
    };
    Util::TaskQueue parallel(Util::TaskQueue::Workers{2});
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        MRDecrackle inlineEngine(&DecrackleTest::SerialQueue());
        MRDecrackle spreadEngine(&DecrackleTest::SerialQueue());
        MRDecrackle parallelEngine(&parallel);
        MRDecrackle* engines[] = {&inlineEngine, &spreadEngine, &parallelEngine};
        for (MRDecrackle* engine : engines) {
            engine->Configure(c.quality);
            engine->Init(2, c.rate, kMaxBlock);
            engine->SetLevelSettings(false, c.strength, 0.0f);
        }
        inlineEngine.SetLevelsBeforeMix(true);
        // What a chunk's levels do reaches the output a latency later, and only what they do once
        // their own output carries the signal: the changes come that long after the start, the
        // reset or quality change that long after them, and the stream ends that long after it.
        const std::size_t hop = spreadEngine.GetHop();
        const std::size_t delay = spreadEngine.GetDelay();
        const std::uint32_t next = c.changesQuality ? (c.quality + 1) % 3 : c.quality;
        const std::size_t settled = delay + 2 * hop;
        const std::size_t last = settled + 12 * hop + delay;
        const std::size_t frames =
            last + Decrackle::GetDelaySamples(c.rate, next) + 4 * std::size_t{Decrackle::GetHopSize(c.rate, next)};
        // The events by host block, spaced by the mean block.
        std::size_t total = 0;
        for (std::uint32_t size : c.sizes)
            total += size;
        const auto at = [&](std::size_t frame) {
            return static_cast<std::uint32_t>(frame * c.sizes.size() / total) + 1;
        };
        const std::uint32_t never = std::numeric_limits<std::uint32_t>::max();
        const HostEvents events{.levelsBeforeMix = at(settled + 3 * hop),
                                .levelsBesideMix = at(settled + 6 * hop),
                                .settings = at(settled + 9 * hop),
                                .reset = c.changesQuality ? never : at(last),
                                .quality = c.changesQuality ? at(last) : never};
        const Signal input =
            DecrackleTest::CrackledTone(c.rate, 2, static_cast<std::uint32_t>(frames), 500.0, 0.5f, 13);
        Util::DenormalGuard guard;
        Signal outputs[3] = {input, input, input};
        std::size_t processed[3] = {};
        for (std::uint32_t e = 0; e < 3; ++e)
            processed[e] = RunHost(*engines[e], outputs[e], c.sizes, events, e != 0, c.quality, c.strength);
        ASSERT_EQ(spreadEngine.GetConfiguredQuality(), next);
        ASSERT_EQ(processed[1], processed[0]);
        ASSERT_EQ(processed[2], processed[0]);
        ASSERT_GT(processed[0], frames / 2);
        ASSERT_NE(FirstDifference(outputs[0], input, processed[0]), processed[0]);
        EXPECT_EQ(FirstDifference(outputs[1], outputs[0], processed[0]), processed[0]) << "spread";
        EXPECT_EQ(FirstDifference(outputs[2], outputs[0], processed[0]), processed[0]) << "parallel";
    }
}

struct SliceCase
{
    std::uint32_t quality;
    float rate;
    std::uint32_t block;
};

// The work the last chunk left pending runs in its slices, whatever the block: in at most as many
// host calls as there are slices, and, at steady blocks well under a chunk, in more than one of them
// and all of it before the call that completes the next chunk, which then only mixes. Blocks of a
// chunk or more run it all at the next chunk, as before. Nothing allocates.
TEST(ChunkAheadTest, HostCallsRunThePendingWorkInSlices)
{
    const SliceCase cases[] = {
        {1, 48000.0f, 64},  {2, 48000.0f, 64}, {2, 96000.0f, 64},  {0, 44100.0f, 64},
        {2, 48000.0f, 100}, {1, 48000.0f, 1},  {2, 44100.0f, 333},
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(std::string(DecrackleTest::kQualityNames[c.quality]) + " at " +
                     std::to_string(static_cast<int>(c.rate)) + " Hz, host block " + std::to_string(c.block));
        MRDecrackle engine(&DecrackleTest::SerialQueue());
        engine.Configure(c.quality);
        engine.Init(2, c.rate, kMaxBlock);
        engine.SetLevelSettings(false, 5.0f, 0.0f);
        const DSP::ChunkAhead& ahead = engine.GetChunkAhead();
        const std::uint32_t hop = engine.GetHop();
        const std::uint32_t steps = ahead.GetStepCount();
        // Every level in a few steps at least.
        ASSERT_GE(steps, 3 * engine.GetLevelCount());
        const std::uint32_t chunks = 12;
        Signal signal = DecrackleTest::CrackledTone(c.rate, 2, chunks * hop, 500.0, 0.5f, 17);
        Util::DenormalGuard guard;
        std::size_t brought = 0;
        std::size_t processed = 0;
        std::uint32_t completed = 0;
        std::uint32_t partlyDone = 0;
        std::uint32_t callsWithSteps = 0;
        const bool steady = c.block * 8 <= hop && c.block > 1;
        TestSupport::ScopedAllocationCount allocations;
        for (std::uint32_t size = c.block; brought < signal[0].size(); brought += size) {
            size = static_cast<std::uint32_t>(std::min<std::size_t>(c.block, signal[0].size() - brought));
            const std::uint64_t before = ahead.GetStepsRun();
            engine.Advance(size);
            callsWithSteps += ahead.GetStepsRun() != before ? 1 : 0;
            partlyDone += ahead.GetStepsDone() > 0 && ahead.GetStepsDone() < steps ? 1 : 0;
            for (; processed + hop <= brought + size; processed += hop) {
                float* pointers[2] = {signal[0].data() + processed, signal[1].data() + processed};
                const std::uint64_t left = steps - ahead.GetStepsDone();
                const std::uint64_t start = ahead.GetStepsRun();
                engine.Process(pointers, hop, pointers, 0, 0);
                // What was left runs first; a new chunk's work is left pending whole.
                EXPECT_EQ(ahead.GetStepsRun() - start, left);
                EXPECT_EQ(ahead.GetStepsDone(), 0u);
                EXPECT_LE(callsWithSteps, DSP::ChunkAhead::kSlicesPerChunk) << "chunk " << completed;
                // Past the first chunk, at steady blocks well under a chunk, nothing is left.
                if (completed > 0 && steady) {
                    EXPECT_EQ(left, 0u) << "chunk " << completed;
                    EXPECT_GE(callsWithSteps, 2u) << "chunk " << completed;
                }
                callsWithSteps = 0;
                ++completed;
            }
        }
        EXPECT_EQ(allocations.Count(), 0u);
        EXPECT_EQ(completed, chunks);
        // The work went on over the calls between the chunks, not all at once.
        EXPECT_GE(partlyDone, completed - 1);
    }
}

} // namespace
