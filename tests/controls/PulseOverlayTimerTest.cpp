#include "ControlsTestSupport.h"

#include "ui/controls/PulseOverlayTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Records what the pulse tells.
struct PulseLog : UI::PulseOverlayTimerClient
{
    std::vector<std::pair<std::int32_t, int>> calls;
    void OnPulse(std::int32_t state, std::uint8_t intensity) override { calls.emplace_back(state, intensity); }
};

using PulseOverlayTimerTest = ControlsTest::HostFixture;

TEST_F(PulseOverlayTimerTest, RampsUpAndDownWhileItHasClients)
{
    UI::PulseOverlayTimer timer(&frame, "Pulse", 100);
    PulseLog a, b;
    timer.AddClient(&a, true);
    timer.AddClient(&a, true);
    timer.AddClient(&b, true);
    EXPECT_EQ(timer.GetState(), UI::PulseOverlayTimer::kStateRising);
    EXPECT_EQ(timer.GetIntensity(&a), 0);

    int highest = 0;
    bool fellAgain = false;
    for (int i = 0; i < 30; ++i) {
        host->Advance(10);
        highest = std::max(highest, static_cast<int>(timer.GetIntensity(&a)));
        fellAgain = fellAgain || (highest == 255 && timer.GetState() == UI::PulseOverlayTimer::kStateFalling);
    }
    EXPECT_EQ(highest, 255);
    EXPECT_TRUE(fellAgain);
    // a also heard the start; a second registration would have doubled every call.
    EXPECT_EQ(a.calls.size(), b.calls.size() + 1);
    EXPECT_EQ(a.calls.front(), (std::pair<std::int32_t, int>{UI::PulseOverlayTimer::kStateRising, 0}));

    timer.RemoveClient(&a);
    EXPECT_NE(timer.GetState(), UI::PulseOverlayTimer::kStateOff);
    timer.RemoveClient(&b);
    EXPECT_EQ(timer.GetState(), UI::PulseOverlayTimer::kStateOff);
    EXPECT_EQ(timer.GetIntensity(&b), 0);
    const std::size_t told = b.calls.size();
    host->Advance(50);
    EXPECT_EQ(b.calls.size(), told);
}

} // namespace
