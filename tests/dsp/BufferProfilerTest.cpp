#include "plugincore/dsp/BufferProfiler.h"
#include "plugincore/dsp/ProfilerRegistry.h"
#include "qvbase/util/ConfigFile.h"
#include "support/AllocationCounter.h"
#include "support/ScopedSettingsDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using DSP::BufferProfiler;
using DSP::ProfilerRegistry;

constexpr float kRate = 44100.0f;

ProfilerRegistry::Settings Logging(bool on, bool alerts = false)
{
    ProfilerRegistry::Settings settings;
    settings.logging = on;
    settings.alerts = alerts;
    return settings;
}

// Every test has registries of its own and a settings database of its own, which the setters write.
class BufferProfilerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_settings.IsValid()); }

    std::unique_ptr<BufferProfiler> Make(ProfilerRegistry& registry, const char* name = "Plugin",
                                         checked_value<unsigned int> group = {}, checked_value<float> rate = kRate)
    {
        return std::make_unique<BufferProfiler>(String(name), group, rate, checked_value<String>(), registry);
    }

    // One buffer whose elapsed time is given rather than measured.
    static void Buffer(BufferProfiler& profiler, std::uint32_t frames, float seconds)
    {
        profiler.BeginBuffer(frames, false);
        profiler.AddElapsed(seconds);
        profiler.EndBuffer();
    }

    static std::vector<BufferProfiler::Result> Log(const BufferProfiler& profiler)
    {
        std::vector<BufferProfiler::Result> log;
        profiler.CopyLog(log);
        return log;
    }

    TestSupport::ScopedSettingsDatabase m_settings;
};

TEST_F(BufferProfilerTest, TheDropoutLimitCountsAsADropoutAndOneUlpBelowDoesNot)
{
    ProfilerRegistry registry(Logging(false, true));
    const float limit = 512.0f * (1.0f / kRate) * 85.0f * 0.01f;
    EXPECT_NEAR(limit, 0.009868, 5e-7);

    struct Case
    {
        const char* what;
        float elapsed;
        bool dropout;
    };
    const Case cases[] = {
        {"exactly the limit", limit, true},
        {"one step below", std::nextafter(limit, 0.0f), false},
        {"well above", 0.02f, true},
        {"nothing", 0.0f, false},
    };
    for (const Case& c : cases) {
        const auto profiler = Make(registry);
        ASSERT_TRUE(profiler->IsEnabled()) << "alerts alone enable timing";
        Buffer(*profiler, 512, c.elapsed);
        const checked_value<BufferProfiler::Result> dropout = profiler->GetDropout();
        EXPECT_EQ(dropout.IsPresent(), c.dropout) << c.what;
        if (dropout) {
            EXPECT_EQ(dropout->frames, 512u) << c.what;
            EXPECT_EQ(dropout->elapsed, c.elapsed) << c.what;
        }
        EXPECT_EQ(profiler->GetLogCapacity(), 0u) << "nothing is logged while logging is off";
        EXPECT_TRUE(Log(*profiler).empty());
    }
}

TEST_F(BufferProfilerTest, BuffersWithoutFramesOrRateAreLoggedButNeverDropouts)
{
    ProfilerRegistry registry(Logging(true, true));
    const auto withRate = Make(registry);
    Buffer(*withRate, 0, 1.0f);
    EXPECT_FALSE(withRate->GetDropout().IsPresent()) << "0 frames";
    const auto withoutRate = Make(registry, "No rate", {}, {});
    Buffer(*withoutRate, 512, 1.0f);
    EXPECT_FALSE(withoutRate->GetDropout().IsPresent()) << "no sample rate";
    ASSERT_EQ(Log(*withRate).size(), 1u);
    EXPECT_EQ(Log(*withRate)[0].frames, 0u);
    ASSERT_EQ(Log(*withoutRate).size(), 1u);
    EXPECT_EQ(Log(*withoutRate)[0].frames, 512u);
}

TEST_F(BufferProfilerTest, OnlyTheFirstDropoutIsKeptUntilAlertsAreSwitchedAgain)
{
    ProfilerRegistry registry(Logging(false, true));
    const auto global = Make(registry);
    const auto grouped = Make(registry, "Member", 0u);
    EXPECT_FALSE(grouped->AreAlertsOn()) << "a profiler of a group never takes the alerts";
    EXPECT_FALSE(grouped->IsEnabled());

    Buffer(*global, 512, 0.5f);
    Buffer(*global, 256, 0.7f);
    EXPECT_EQ(global->GetDropout()->frames, 512u) << "the second dropout is not recorded";

    registry.SetDropoutAlerts(true);
    Buffer(*global, 256, 0.7f);
    EXPECT_EQ(global->GetDropout()->frames, 512u) << "setting the same value does not rearm";

    registry.SetDropoutAlerts(false);
    EXPECT_FALSE(global->IsEnabled());
    registry.SetDropoutAlerts(true);
    EXPECT_FALSE(global->GetDropout().IsPresent()) << "rearmed";
    Buffer(*global, 128, 0.7f);
    EXPECT_EQ(global->GetDropout()->frames, 128u);
}

TEST_F(BufferProfilerTest, TheThresholdReachesGlobalProfilersOnlyAndIsStored)
{
    ProfilerRegistry registry(Logging(false, true));
    const auto global = Make(registry);
    const auto grouped = Make(registry, "Member", 3u);
    registry.SetDropoutThreshold(50.6f);
    EXPECT_EQ(global->GetThreshold(), 50.6f);
    EXPECT_EQ(grouped->GetThreshold(), 85.0f);
    EXPECT_EQ(Make(registry)->GetThreshold(), 50.6f) << "a global profiler made later takes it too";

    // A buffer at 60 % of its duration is a dropout now.
    Buffer(*global, 441, 0.006f);
    EXPECT_TRUE(global->GetDropout().IsPresent());

    EXPECT_EQ(ProfilerRegistry::ReadSettings().threshold, 50.6f);
}

TEST_F(BufferProfilerTest, SettingsAreReadWithTheirDefaultsAndLoggingIsOnlyStored)
{
    EXPECT_FALSE(ProfilerRegistry::ReadSettings().logging);
    EXPECT_EQ(ProfilerRegistry::ReadSettings().threshold, 85.0f);
    EXPECT_FALSE(ProfilerRegistry::ReadSettings().alerts);

    Util::ConfigFile store{String(ProfilerRegistry::kSettingsKey)};
    ASSERT_TRUE(store.SetString(String(ProfilerRegistry::kAlertsValue), String("1")));
    EXPECT_FALSE(ProfilerRegistry::ReadSettings().alerts) << "a value of another type gives the default";

    ProfilerRegistry registry(Logging(false));
    registry.StoreLoggingEnabled(true);
    EXPECT_FALSE(registry.IsLoggingEnabled()) << "takes effect in the next process";
    EXPECT_EQ(Make(registry)->GetLogCapacity(), 0u);
    EXPECT_TRUE(ProfilerRegistry::ReadSettings().logging);
    ProfilerRegistry next(ProfilerRegistry::ReadSettings());
    EXPECT_EQ(Make(next)->GetLogCapacity(), BufferProfiler::kLogCapacity);
}

TEST_F(BufferProfilerTest, TheLogStopsAtItsCapacityAndAClearEmptiesItAtTheNextBuffer)
{
    ProfilerRegistry registry(Logging(true));
    const auto profiler = Make(registry);
    for (std::uint32_t i = 0; i < BufferProfiler::kLogCapacity; ++i)
        Buffer(*profiler, i + 1, 0.001f);
    std::vector<BufferProfiler::Result> log;
    EXPECT_FALSE(profiler->CopyLog(log)) << "full";
    ASSERT_EQ(log.size(), BufferProfiler::kLogCapacity);
    EXPECT_EQ(log.front().frames, 1u);
    EXPECT_EQ(log.back().frames, BufferProfiler::kLogCapacity);

    Buffer(*profiler, 77, 0.001f);
    EXPECT_FALSE(profiler->CopyLog(log));
    EXPECT_EQ(log.back().frames, BufferProfiler::kLogCapacity) << "the 10001st buffer is dropped";

    registry.ClearAllLogs();
    EXPECT_EQ(Log(*profiler).size(), BufferProfiler::kLogCapacity) << "emptied only at the next end";
    Buffer(*profiler, 42, 0.001f);
    EXPECT_TRUE(profiler->CopyLog(log));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].frames, 42u);
    EXPECT_EQ(profiler->GetLogCapacity(), BufferProfiler::kLogCapacity) << "the storage stays";
}

TEST_F(BufferProfilerTest, PausingStopsTimingOfEveryProfilerButABegunBufferStillEnds)
{
    ProfilerRegistry registry(Logging(true));
    const auto global = Make(registry);
    const auto grouped = Make(registry, "Member", 1u);
    global->BeginBuffer(64, true);
    registry.SetPaused(true);
    EXPECT_FALSE(global->IsEnabled());
    EXPECT_FALSE(grouped->IsEnabled());
    global->EndBuffer();
    Buffer(*global, 128, 0.001f);
    Buffer(*grouped, 128, 0.001f);
    ASSERT_EQ(Log(*global).size(), 1u);
    EXPECT_EQ(Log(*global)[0].frames, 64u);
    EXPECT_TRUE(Log(*grouped).empty());

    registry.SetPaused(false);
    Buffer(*grouped, 32, 0.001f);
    ASSERT_EQ(Log(*grouped).size(), 1u) << "unpausing resumes with the next begin";
}

TEST_F(BufferProfilerTest, BeginWhileRunningKeepsTheFirstAndEndWithoutBeginIsIgnored)
{
    ProfilerRegistry registry(Logging(true));
    const auto profiler = Make(registry);
    profiler->EndBuffer();
    BufferProfiler::FinishIfActive(nullptr);
    EXPECT_TRUE(Log(*profiler).empty());

    profiler->BeginBuffer(100, true);
    profiler->BeginBuffer(200, true);
    EXPECT_TRUE(profiler->IsRunning());
    BufferProfiler::FinishIfActive(profiler.get());
    EXPECT_FALSE(profiler->IsRunning());
    const std::vector<BufferProfiler::Result> log = Log(*profiler);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].frames, 100u);
    EXPECT_GE(log[0].elapsed, 0.0f) << "measured by the stopwatch";
}

TEST_F(BufferProfilerTest, TheMeasuredTimeCoversTheWorkBetweenBeginAndEnd)
{
    ProfilerRegistry registry(Logging(true));
    const auto profiler = Make(registry);
    profiler->BeginBuffer(512, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    profiler->EndBuffer();
    ASSERT_EQ(Log(*profiler).size(), 1u);
    EXPECT_GE(Log(*profiler)[0].elapsed, 0.019f);
    EXPECT_TRUE(profiler->GetDropout().IsPresent()) << "20 ms of an 11.6 ms block; recorded with alerts off too";
}

TEST_F(BufferProfilerTest, SampleRateChangesKeepTheLogAndTheThreshold)
{
    ProfilerRegistry registry(Logging(true));
    const auto profiler = Make(registry, "Plugin", {}, {});
    EXPECT_FALSE(profiler->IsReciprocalValid());
    Buffer(*profiler, 10, 0.001f);
    profiler->SetSampleRate(48000.0f);
    EXPECT_EQ(profiler->GetSampleRate(), checked_value<float>(48000.0f));
    EXPECT_EQ(profiler->GetReciprocal(), 1.0f / 48000.0f);
    EXPECT_TRUE(profiler->IsReciprocalValid());
    EXPECT_EQ(Log(*profiler).size(), 1u);
    EXPECT_EQ(profiler->GetThreshold(), 85.0f);
}

TEST_F(BufferProfilerTest, TheRegistryListsInOrderAndFindsNamesLooselyFirstRegisteredFirst)
{
    ProfilerRegistry registry(Logging(false));
    auto first = Make(registry, "  plugin\t");
    auto second = Make(registry, "PLUGIN");
    auto third = Make(registry, "Other");
    EXPECT_EQ(registry.GetCount(), 3u);
    EXPECT_EQ(registry.FindByName(String("Plugin")), first.get());
    EXPECT_EQ(registry.FindByName(String(" pLuGiN\n")), first.get());
    EXPECT_EQ(registry.FindByName(String("missing")), nullptr);
    EXPECT_EQ(registry.GetProfiler(3), nullptr);

    first.reset();
    EXPECT_EQ(registry.GetCount(), 2u);
    EXPECT_EQ(registry.GetProfiler(0), second.get()) << "later entries move up, keeping their order";
    EXPECT_EQ(registry.GetProfiler(1), third.get());
    EXPECT_EQ(registry.FindByName(String("plugin")), second.get());
}

TEST_F(BufferProfilerTest, ProcessingNeverAllocates)
{
    ProfilerRegistry registry(Logging(true, true));
    const auto profiler = Make(registry);
    registry.ClearAllLogs();
    TestSupport::AllocationCounter::Begin();
    for (int i = 0; i < 100; ++i) {
        profiler->BeginBuffer(512, true);
        profiler->EndBuffer();
    }
    EXPECT_EQ(TestSupport::AllocationCounter::End(), 0u);
}

// The UI thread copies while the processing thread appends and clears: every copied entry is one that was
// written whole (the two fields belong together).
TEST_F(BufferProfilerTest, ACopyTakenWhileProcessingRunsHoldsOnlyWholeEntries)
{
    ProfilerRegistry registry(Logging(true));
    const auto profiler = Make(registry);
    std::atomic<bool> stop{false};
    std::thread processing([&] {
        for (std::uint32_t i = 1; !stop.load(); ++i) {
            Buffer(*profiler, i % 1000 + 1, static_cast<float>(i % 1000 + 1));
            if (i % 3000 == 0)
                registry.ClearAllLogs();
        }
    });
    std::vector<BufferProfiler::Result> log;
    for (int copy = 0; copy < 2000; ++copy) {
        profiler->CopyLog(log);
        for (const BufferProfiler::Result& entry : log)
            ASSERT_EQ(entry.elapsed, static_cast<float>(entry.frames));
    }
    stop = true;
    processing.join();
}

} // namespace
