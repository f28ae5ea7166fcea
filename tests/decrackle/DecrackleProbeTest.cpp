// A probe observes the engine's own path: set on the engine and on every level, it leaves the output
// bit for bit as it is without one, and gets the same calls whichever threads ran the levels.

#include "decrackle/reference/RecordingProbe.h"

#include "decrackle/DecrackleSignals.h"
#include "decrackle/LevelTag.h"

#include "dsp/decrackle/DecrackleProbe.h"
#include "dsp/decrackle/MRDecrackle.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/TaskQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using DecrackleTest::Signal;
using Recorder = Reference::RecordingProbe;

constexpr std::uint32_t kMaxBlock = 8192;

struct ProbeCase
{
    std::uint32_t quality;
    float rate;
    std::uint32_t channels;
    bool parallel;
    // Every chunk's levels before its mix, else the mix beside them where the geometry allows.
    bool levelsBeforeMix;
};

std::string Name(const ProbeCase& c)
{
    return std::string(DecrackleTest::kQualityNames[c.quality]) + "_" + std::to_string(static_cast<int>(c.rate)) +
           "Hz_" + (c.parallel ? "Parallel" : "Serial") + (c.levelsBeforeMix ? "_LevelsBeforeMix" : "");
}

// Records every call and counts those that come from another thread than the one that made it.
class ThreadRecorder : public Recorder
{
public:
    void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const float* values,
               std::uint32_t count) override
    {
        Check();
        Recorder::Stage(stage, channel, index, values, count);
    }
    void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const double* values,
               std::uint32_t count) override
    {
        Check();
        Recorder::Stage(stage, channel, index, values, count);
    }

    std::size_t foreignCalls = 0;

private:
    void Check()
    {
        if (std::this_thread::get_id() != m_thread)
            ++foreignCalls;
    }

    std::thread::id m_thread = std::this_thread::get_id();
};

// Forwards a level's stages with the level's number in front of the stage name.
using DecrackleTest::LevelTag;

// The engine's stages and every level's, all in one recorder, as the reference comparison keeps them.
struct Probes
{
    ThreadRecorder all;
    std::vector<std::unique_ptr<LevelTag>> levels;
};

struct EngineRun
{
    Signal output;
    bool besideMix = false;
    // The steps of pending work the engine spread over its calls.
    std::uint64_t stepsRun = 0;
    std::uint32_t commonHop = 0;
    std::vector<std::uint32_t> levelHops;
};

// The engine over the input in blocks of its hop, with the probes set when given; its pending work
// is done before it answers, so that the probes have every chunk's calls.
EngineRun RunEngine(const ProbeCase& c, Util::TaskQueue& queue, const Signal& input, Probes* probes)
{
    MRDecrackle engine(&queue);
    engine.Configure(c.quality);
    engine.Init(c.channels, c.rate, kMaxBlock);
    engine.SetLevelSettings(false, 7.0f, 3.0f);
    engine.SetLevelsBeforeMix(c.levelsBeforeMix);
    if (probes != nullptr) {
        engine.SetProbe(&probes->all);
        for (const auto& level : engine.GetLevels()) {
            probes->levels.push_back(std::make_unique<LevelTag>(probes->all, probes->levels.size()));
            level->SetProbe(probes->levels.back().get());
        }
    }
    EngineRun run;
    run.besideMix = engine.CanMixBesideLevels() && !c.levelsBeforeMix;
    run.commonHop = engine.GetCommonHop();
    for (const auto& level : engine.GetLevels())
        run.levelHops.push_back(level->GetHop());
    run.output = DecrackleTest::RunThrough(engine, input);
    engine.CompleteChunk();
    run.stepsRun = engine.GetChunkAhead().GetStepsRun();
    return run;
}

bool BitIdentical(const Signal& a, const Signal& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t c = 0; c < a.size(); ++c)
        if (a[c].size() != b[c].size() || std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0)
            return false;
    return true;
}

class DecrackleProbeTest : public testing::TestWithParam<ProbeCase>
{
};

// Every quality, serial and parallel, with the mix beside the levels and after them: the output with
// the probes set is the output without them, every sample bit for bit, from the same schedule (the
// same pending work, the rows that keep every bin skipped); the probes get every hop of every level
// and every sub-chunk of the mix, all on the thread that runs the engine, and a parallel engine gives
// them exactly the calls of the serial one.
TEST_P(DecrackleProbeTest, LeavesTheOutputBitIdentical)
{
    const ProbeCase c = GetParam();
    Util::DenormalGuard guard;
    const Signal input =
        DecrackleTest::CrackledTone(c.rate, c.channels, static_cast<std::uint32_t>(c.rate / 2), 400.0, 0.4f, 17);
    Util::TaskQueue parallel(Util::TaskQueue::Workers{2});
    Util::TaskQueue& queue = c.parallel ? parallel : DecrackleTest::SerialQueue();

    const EngineRun plain = RunEngine(c, queue, input, nullptr);
    Probes probes;
    const EngineRun probed = RunEngine(c, queue, input, &probes);
    ASSERT_EQ(probed.besideMix, plain.besideMix);
    EXPECT_EQ(plain.besideMix, !c.levelsBeforeMix);
    EXPECT_EQ(probed.stepsRun, plain.stepsRun);
    EXPECT_EQ(plain.stepsRun != 0, plain.besideMix && !c.parallel);
    ASSERT_GT(plain.output[0].size(), input[0].size() / 2);
    EXPECT_TRUE(BitIdentical(probed.output, plain.output));

    const std::size_t frames = plain.output[0].size();
    EXPECT_EQ(probes.all.foreignCalls, 0u);
    EXPECT_TRUE(probes.all.AllFinite());
    for (std::uint32_t ch = 0; ch < c.channels; ++ch) {
        EXPECT_EQ(probes.all.Get(DSP::DecrackleProbe::kMix, ch, 0).size(), frames / probed.commonHop);
        for (std::size_t l = 0; l < probes.levels.size(); ++l)
            EXPECT_EQ(probes.all.Get(LevelTag::Prefix(l) + std::string(DSP::DecrackleProbe::kPower), ch, 0).size(),
                      frames / probed.levelHops[l])
                << "level " << l;
    }
    // The detecting levels skip the ratios of rows that keep every bin.
    std::size_t skipped = 0;
    for (std::size_t l = 0; l < probes.levels.size(); ++l)
        for (const auto& call : probes.all.Get(LevelTag::Prefix(l) + std::string(DSP::DecrackleProbe::kRatio), 0, 0))
            skipped += call.empty() ? 1 : 0;
    EXPECT_GT(skipped, 0u);

    if (!c.parallel)
        return;
    Probes serial;
    RunEngine(c, DecrackleTest::SerialQueue(), input, &serial);
    const auto difference = Reference::FirstDifference(serial.all, probes.all, 0.0);
    EXPECT_FALSE(difference.has_value()) << difference->Describe();
}

std::vector<ProbeCase> Cases()
{
    std::vector<ProbeCase> cases;
    for (const std::uint32_t quality : {0u, 1u, 2u})
        for (const bool parallel : {false, true})
            for (const bool levelsBeforeMix : {false, true})
                cases.push_back(
                    {quality, quality == 1 ? 44100.0f : 48000.0f, quality == 0 ? 1u : 2u, parallel, levelsBeforeMix});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Qualities, DecrackleProbeTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ProbeCase>& info) { return Name(info.param); });

} // namespace
