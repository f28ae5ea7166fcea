#include "plugincore/dspset/DecrackleEngineBuilder.h"

#include "qvbase/util/TaskQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using DSP::DecrackleEngineBuilder;
using Clock = std::chrono::steady_clock;

constexpr float kRate = 48000.0f;
constexpr std::uint32_t kMaxBlock = 2048;

class DecrackleEngineBuilderTest : public testing::Test
{
protected:
    // Waits for the helper's engine; null after the patience runs out.
    std::unique_ptr<MRDecrackle> WaitForReady(DecrackleEngineBuilder& builder)
    {
        const auto giveUp = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < giveUp) {
            if (std::unique_ptr<MRDecrackle> ready = builder.TakeReady())
                return ready;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return nullptr;
    }

    Util::TaskQueue queue{true};
    DecrackleEngineBuilder::Format format{&queue, 1, kRate, kMaxBlock};
};

// Mono noise through the engine, a hop at a time.
std::vector<float> ProcessNoise(MRDecrackle& engine, std::uint32_t frames)
{
    std::mt19937 random(11);
    std::normal_distribution<float> gaussian(0.0f, 0.1f);
    std::vector<float> signal(frames);
    for (float& x : signal)
        x = gaussian(random);
    engine.SetLevelSettings(false, 5.0f, 0.0f);
    const std::uint32_t hop = engine.GetHop();
    for (std::uint32_t at = 0; at + hop <= frames; at += hop) {
        float* channel = signal.data() + at;
        engine.Process(&channel, hop, &channel, 0, 0);
    }
    return signal;
}

// An engine the builder makes for a quality computes what the element's engine computes after it is
// reconfigured in place to that quality.
TEST_F(DecrackleEngineBuilderTest, ABuiltEngineComputesWhatAReconfiguredOneComputes)
{
    for (const std::uint32_t quality : {0u, 1u, 2u}) {
        SCOPED_TRACE(quality);
        std::unique_ptr<MRDecrackle> built = DecrackleEngineBuilder::Build(format, quality);
        MRDecrackle reconfigured(&queue);
        reconfigured.Init(format.channels, format.sampleRate, format.maxBlock);
        reconfigured.Configure(quality == 0 ? 1 : 0);
        reconfigured.Configure(quality);
        ASSERT_EQ(built->GetConfiguredQuality(), quality);
        EXPECT_EQ(built->GetDelay(), reconfigured.GetDelay());
        const std::uint32_t frames = built->GetDelay() + 8 * kMaxBlock;
        EXPECT_EQ(ProcessNoise(*built, frames), ProcessNoise(reconfigured, frames));
    }
}

// The helper leaves one engine of the newest quality ready; requests made while it builds are not
// built one by one.
TEST_F(DecrackleEngineBuilderTest, TheHelperBuildsTheNewestRequestAndNotEveryOne)
{
    DecrackleEngineBuilder builder(format);
    EXPECT_EQ(builder.TakeReady(), nullptr);
    builder.Request(2, 0);
    std::unique_ptr<MRDecrackle> ready = WaitForReady(builder);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->GetConfiguredQuality(), 2u);
    EXPECT_TRUE(ready->IsInitialized());
    EXPECT_TRUE(builder.Retire(ready));
    EXPECT_EQ(ready, nullptr) << "the helper frees it";

    constexpr int kRequests = 50;
    for (int i = 0; i < kRequests; ++i)
        builder.Request(1 + static_cast<std::uint32_t>(i % 2), 0);
    builder.Request(1, 0);
    ready = WaitForReady(builder);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->GetConfiguredQuality(), 1u);
    EXPECT_LT(builder.GetBuildCount(), 10u);
    EXPECT_EQ(builder.TakeReady(), nullptr) << "one engine waits at most";
    EXPECT_TRUE(builder.Retire(ready));
}

// Asking for the quality that runs builds nothing.
TEST_F(DecrackleEngineBuilderTest, TheRunningQualityIsNeverBuilt)
{
    DecrackleEngineBuilder builder(format);
    builder.Request(1, 1);
    builder.Request(0, 0);
    builder.Request(2, 1);
    std::unique_ptr<MRDecrackle> ready = WaitForReady(builder);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->GetConfiguredQuality(), 2u);
    EXPECT_EQ(builder.GetBuildCount(), 1u);
    EXPECT_TRUE(builder.Retire(ready));
}

} // namespace
