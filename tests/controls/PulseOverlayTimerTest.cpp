#include "ControlsTestSupport.h"

#include "ui/controls/PulseOverlayTimer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using UI::PulseOverlayTimer;

// Records what the timer pushes.
struct Client : UI::PulseOverlayTimerClient
{
    void OnPulse(int state, std::uint8_t intensity) override { calls.emplace_back(state, intensity); }
    std::pair<int, int> Last() const { return calls.empty() ? std::pair<int, int>{-1, -1} : calls.back(); }
    std::vector<std::pair<int, int>> calls;
};

struct PulseOverlayTimerTest : ControlsTest::HostFixture
{
    PulseOverlayTimer* timer = new PulseOverlayTimer(&frame, nullptr, "MainPluginWindow Pulse Overlay Timer");
    FrameAnimator& animator = frame.GetAnimator();
    Client a, b;

    bool HasPulseAnimation() const
    {
        for (const auto& [id, animation] : animator.GetAnimations())
            if (animation.tag == FrameAnimator::Tag(PulseOverlayTimer::kPulseTag))
                return true;
        return false;
    }
};

TEST_F(PulseOverlayTimerTest, TheCycleStepsEvery500MsEvenWithAnimationsOff)
{
    animator.SetAnimationsOn(false);
    timer->AddClient(&a, false);
    struct Step
    {
        std::uint32_t advance;
        int state;
        int intensity;
    };
    const Step steps[] = {
        {0, 1, 255}, {499, 1, 255}, {1, 2, 255},   {250, 2, 128}, {250, 3, 0},
        {500, 4, 0}, {250, 4, 128}, {250, 1, 255}, {500, 2, 255},
    };
    for (const Step& step : steps) {
        host->Advance(step.advance);
        EXPECT_EQ(timer->GetState(), step.state) << "after " << step.advance;
        EXPECT_EQ(timer->GetIntensity(&a), step.intensity) << "after " << step.advance;
        EXPECT_EQ(a.Last(), (std::pair<int, int>{step.state, step.intensity}));
    }
}

TEST_F(PulseOverlayTimerTest, ACheckBoxStartsDarkAndTheLastClientLeavingStopsEverything)
{
    timer->AddClient(&a, true);
    EXPECT_EQ(timer->GetState(), PulseOverlayTimer::kHoldingZero);
    EXPECT_EQ(timer->GetIntensity(&a), 0);
    timer->AddClient(&a, true);
    EXPECT_EQ(timer->GetClientCount(), 1u) << "the same client twice keeps one entry";
    timer->AddClient(&b, false);
    EXPECT_EQ(timer->GetState(), PulseOverlayTimer::kHoldingZero) << "only the first client starts the cycle";

    timer->RemoveClient(&a);
    EXPECT_TRUE(HasPulseAnimation()) << "one client is left";
    timer->RemoveClient(&a);
    EXPECT_EQ(timer->GetClientCount(), 1u) << "an unregistered client changes nothing";
    timer->RemoveClient(&b);
    EXPECT_EQ(timer->GetState(), PulseOverlayTimer::kOff);
    EXPECT_EQ(timer->GetIntensity(&a), 0);
    EXPECT_EQ(timer->GetIntensity(nullptr), 0);
    EXPECT_FALSE(HasPulseAnimation());
    host->Advance(3000);
    EXPECT_EQ(timer->GetState(), PulseOverlayTimer::kOff) << "no completion revives the cycle";
    timer->RemoveClient(&b);
    EXPECT_EQ(timer->GetState(), PulseOverlayTimer::kOff) << "removing from an empty list changes nothing";
}

TEST_F(PulseOverlayTimerTest, AClientJoiningMidCycleStaysLitUntilTheNextFadeOut)
{
    timer->AddClient(&a, false);
    timer->AddClient(&b, false);
    EXPECT_EQ(timer->GetClientState(&b), 1) << "joined in state 1: follows at once";
    timer->RemoveClient(&b);

    // The animator moves on once per tick, so the clock goes in the cycle's steps.
    host->Advance(500);
    host->Advance(250); // fading out
    timer->AddClient(&b, false);
    EXPECT_EQ(timer->GetIntensity(&b), 255);
    EXPECT_EQ(timer->GetClientState(&b), 1);
    EXPECT_EQ(timer->GetIntensity(&a), 128);
    host->Advance(250); // dark
    EXPECT_EQ(timer->GetIntensity(&b), 255);
    EXPECT_EQ(b.Last(), (std::pair<int, int>{1, 255}));
    EXPECT_EQ(a.Last(), (std::pair<int, int>{3, 0}));
    host->Advance(500); // fading in
    host->Advance(500); // holding full
    EXPECT_EQ(timer->GetClientState(&b), 1);
    host->Advance(500); // the next fade-out begins
    EXPECT_EQ(timer->GetClientState(&b), 2) << "from here it follows the common cycle";
    EXPECT_EQ(b.Last(), a.Last());
}

TEST_F(PulseOverlayTimerTest, DisabledPulsingTellsEveryClientDarkAndReadsFull)
{
    timer->AddClient(&a, false);
    timer->SetPulsingEnabled(false);
    EXPECT_EQ(a.Last(), (std::pair<int, int>{3, 0}));
    EXPECT_EQ(timer->GetIntensity(&a), 255);
    EXPECT_EQ(timer->GetClientState(&a), 3);
    host->Advance(600);
    EXPECT_EQ(a.Last(), (std::pair<int, int>{3, 0}));
}

TEST_F(PulseOverlayTimerTest, NoPulseAnimationOutlivesTheTimer)
{
    timer->AddClient(&a, false);
    ASSERT_TRUE(HasPulseAnimation());
    delete timer;
    EXPECT_FALSE(HasPulseAnimation());
    const std::size_t calls = a.calls.size();
    host->Advance(2000);
    EXPECT_EQ(a.calls.size(), calls);
}

TEST_F(PulseOverlayTimerTest, IsNeverShownAndTakesNoMouse)
{
    EXPECT_FALSE(timer->IsVisible());
    EXPECT_FALSE(timer->IsEnabled());
}

} // namespace
