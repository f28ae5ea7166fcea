#include "qvbase/util/Clock.h"
#include "qvbase/util/Thread.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::uint32_t kSleepMs = 20;

TEST(Clock, TickCountIsTheLow32BitsOfTheSteadyMilliseconds)
{
    const double before = Util::GetTimeSeconds();
    const std::uint32_t tick = Util::GetTickCount();
    const double after = Util::GetTimeSeconds();
    ASSERT_GT(before, 0.0);
    const auto low32 = [](double seconds) { return std::uint32_t(std::uint64_t(seconds * 1000.0)); };
    // Unsigned differences: correct across a wrap of the tick count too.
    EXPECT_LE(std::uint32_t(tick - low32(before)), std::uint32_t(low32(after) - low32(before)) + 1);
}

TEST(Clock, ClocksAdvanceAcrossASleep)
{
    const double seconds = Util::GetTimeSeconds();
    const std::uint32_t tick = Util::GetTickCount();
    Util::Thread::Sleep(kSleepMs);
    EXPECT_GE(Util::GetTimeSeconds() - seconds, kSleepMs / 1000.0);
    EXPECT_GE(std::uint32_t(Util::GetTickCount() - tick), kSleepMs);
}

TEST(Stopwatch, MeasuresOnlyWhileRunning)
{
    Util::Stopwatch never;
    EXPECT_FALSE(never.IsRunning());
    EXPECT_EQ(never.Stop(), 0.0);

    Util::Stopwatch watch(true);
    EXPECT_TRUE(watch.IsRunning());
    Util::Thread::Sleep(kSleepMs);
    watch.Start(); // already running: keeps the first start
    EXPECT_GE(watch.Stop(), kSleepMs / 1000.0);
    EXPECT_EQ(watch.Stop(), 0.0) << "a second stop";
}

TEST(Stopwatch, RefreshesAStaleCacheAndUsesTheCachedInverse)
{
    double frequency = 0.0;
    double inverse = 0.0;
    Util::Stopwatch watch(true);
    Util::Thread::Sleep(1);
    const double first = watch.Stop(&frequency, &inverse);
    ASSERT_GT(frequency, 0.0);
    EXPECT_DOUBLE_EQ(inverse, 1.0 / frequency);
    EXPECT_GT(first, 0.0);

    inverse = 0.0; // a cache whose frequency matches is trusted as it is
    watch.Start();
    EXPECT_EQ(watch.Stop(&frequency, &inverse), 0.0);
}

} // namespace
