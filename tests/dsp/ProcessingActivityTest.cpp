#include "plugincore/dsp/ProcessingActivity.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint32_t kWindow = DSP::ProcessingActivity::kRunningWindowMs;

TEST(ProcessingActivity, NotRunningBeforeTheFirstCall)
{
    DSP::ProcessingActivity activity;
    for (std::uint32_t now : {0u, 1u, 2499u, 0xFFFFFFFFu})
        EXPECT_FALSE(activity.IsRunning(now)) << now;
}

// A call starting at t keeps processing running until t + 2500 even after it returns, whatever t
// is: tick 0 is an ordinary tick, and the window may straddle the wrap of the 32-bit count.
TEST(ProcessingActivity, RunsForTheWindowAfterTheLastCallBegan)
{
    for (std::uint32_t start : {0u, 1000u, 0xFFFFFFFFu - 100u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(start);
        DSP::ProcessingActivity activity;
        activity.BeginProcessCall(start);
        EXPECT_TRUE(activity.IsInProcessCall());
        EXPECT_TRUE(activity.IsRunning(start + 100000u)) << "running for as long as the call lasts";
        activity.EndProcessCall();
        EXPECT_TRUE(activity.IsRunning(start));
        EXPECT_TRUE(activity.IsRunning(start + 1000u));
        EXPECT_TRUE(activity.IsRunning(start + kWindow - 1));
        EXPECT_FALSE(activity.IsRunning(start + kWindow));
        EXPECT_FALSE(activity.IsRunning(start + 100000u));
    }
}

TEST(ProcessingActivity, StoppingEndsItAtOnceUntilTheNextCall)
{
    DSP::ProcessingActivity activity;
    activity.BeginProcessCall(5000);
    activity.Stop();
    EXPECT_FALSE(activity.IsInProcessCall());
    EXPECT_FALSE(activity.IsRunning(5000));
    activity.BeginProcessCall(6000);
    activity.EndProcessCall();
    EXPECT_TRUE(activity.IsRunning(6000));
}

} // namespace
