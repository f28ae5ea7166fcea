#include "plugincore/PluginBufferSizeLog.h"
#include "plugincore/PluginLatency.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kProcessing = PluginLatency::kProcessingContext;
constexpr std::int32_t kUI = PluginLatency::kUIContext;

TEST(PluginLatency, ReportsComputedZeroOrFrozenValue)
{
    struct Case
    {
        const char* name;
        bool compensation;
        checked_value<std::int32_t> frozen;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"computed", true, {}, 27191},
        {"compensation off", false, {}, 0},
        {"compensation off wins over frozen", false, 1000, 0},
        {"frozen", true, 1000, 1000},
        {"frozen at 0", true, 0, 0},
    };
    for (const auto& c : cases) {
        PluginLatency latency;
        latency.SetDelayCompensationEnabled(c.compensation);
        latency.SetFrozenSystemDelay(c.frozen);
        for (std::int32_t context : {kProcessing, kUI}) {
            latency.Update(context, 27191);
            EXPECT_EQ(latency.GetReported(context), c.expected) << c.name;
            EXPECT_EQ(latency.GetComputed(context), 27191) << c.name;
        }
    }
}

TEST(PluginLatency, AnUpdateChangesOnlyWhenTheReportedValueMoves)
{
    PluginLatency latency;
    EXPECT_TRUE(latency.Update(kUI, 500).changed);
    EXPECT_FALSE(latency.Update(kUI, 500).changed);
    EXPECT_EQ(latency.GetReported(kProcessing), 0); // contexts are independent
    EXPECT_TRUE(latency.Update(kProcessing, 500).changed);

    latency.SetFrozenSystemDelay(500); // same value as computed: nothing to report
    EXPECT_FALSE(latency.Update(kUI, 700).changed);
    EXPECT_EQ(latency.GetComputed(kUI), 700);

    EXPECT_FALSE(latency.Update(2, 900).changed);
    EXPECT_FALSE(latency.Update(-1, 900).changed);
    EXPECT_EQ(latency.GetReported(2), 0);
}

TEST(PluginLatency, SettingsReportOnlyRealChanges)
{
    PluginLatency latency;
    EXPECT_FALSE(latency.SetDelayCompensationEnabled(true));
    EXPECT_TRUE(latency.SetDelayCompensationEnabled(false));
    EXPECT_FALSE(latency.SetFrozenSystemDelay({}));
    EXPECT_TRUE(latency.SetFrozenSystemDelay(1000));
    EXPECT_FALSE(latency.SetFrozenSystemDelay(1000));
    EXPECT_TRUE(latency.SetFrozenSystemDelay(0));
    EXPECT_TRUE(latency.SetFrozenSystemDelay({}));
}

TEST(PluginLatency, FrozenDelayRoundTripsThroughItsStoredForm)
{
    for (const checked_value<std::int32_t>& delay :
         {checked_value<std::int32_t>(), checked_value<std::int32_t>(0), checked_value<std::int32_t>(1000)})
        EXPECT_EQ(PluginLatency::DecodeFrozen(PluginLatency::EncodeFrozen(delay)), delay);
    EXPECT_EQ(PluginLatency::EncodeFrozen({}), 0xFFFFFFFFu);
}

TEST(PluginLatency, StaleRequestsAreTakenOnce)
{
    PluginLatency latency;
    EXPECT_FALSE(latency.TakeProcessingStale());
    latency.RaiseProcessingStale();
    latency.RaiseProcessingStale();
    EXPECT_FALSE(latency.TakeUIStale());
    EXPECT_TRUE(latency.TakeProcessingStale());
    EXPECT_FALSE(latency.TakeProcessingStale());
    latency.RaiseUIStale();
    EXPECT_TRUE(latency.TakeUIStale());
}

TEST(PluginBufferSizeLog, CaptureFillsAllButTheLastEntry)
{
    PluginBufferSizeLog log;
    log.Record(64); // capture off
    EXPECT_EQ(log.Count(), 0u);

    log.SetCapture(true);
    for (std::uint32_t block = 0; block < 25; ++block)
        log.Record(100 + block);
    EXPECT_EQ(log.Count(), PluginBufferSizeLog::kRecordedEntries);
    const auto& entries = log.GetEntries();
    for (std::uint32_t i = 0; i < PluginBufferSizeLog::kRecordedEntries; ++i)
        EXPECT_EQ(entries[i], 100 + i);
    EXPECT_EQ(entries.back(), PluginBufferSizeLog::kFreeEntry);

    log.Clear();
    EXPECT_EQ(log.Count(), 0u);
}

} // namespace
