#include "CanvasTestSupport.h"

#include "Canvas/UI/FocusIndicator.h"

namespace {

struct FocusIndicatorTest : CanvasTest::HostFixture
{
    UI::FocusIndicator* indicator = new UI::FocusIndicator(&frame, nullptr);
    FrameAnimator& animator = frame.GetAnimator();

    FocusIndicatorTest() { indicator->SetRect(0, 0, 20, 20); }
};

TEST_F(FocusIndicatorTest, IsAnInternalWindowThatDrawsNothing)
{
    EXPECT_EQ(indicator->GetName(), String("FocusIndicator"));
    EXPECT_EQ(indicator->GetLayoutRole(), UI::LayoutRole::Unplaced);
    EXPECT_TRUE(indicator->IsHighlighted());
    UI::Rect r{1, 2, 3, 4};
    indicator->AdjustFocusRect(r);
    EXPECT_EQ(r, (UI::Rect{1, 2, 3, 4}));
    indicator->SetHighlighted(false);
    EXPECT_FALSE(indicator->IsHighlighted());
}

TEST_F(FocusIndicatorTest, GlidesOver125MsAndANewTargetStartsWhereTheLastMoveHadGot)
{
    indicator->FollowWindow({100, 119, 0, 19}, 0, false);
    EXPECT_TRUE(indicator->IsAnimating());
    EXPECT_EQ(indicator->GetRect().left, 0);
    host->Advance(50);
    const std::int32_t reached = indicator->GetRect().left;
    EXPECT_EQ(reached, 40) << "50 of 125 ms";

    indicator->FollowWindow({0, 19, 60, 79}, 0, false);
    EXPECT_EQ(animator.GetAnimations().size(), 1u) << "the first move was stopped";
    EXPECT_EQ(indicator->GetRect().left, reached) << "the second starts from there";
    host->Advance(125);
    EXPECT_EQ(indicator->GetRect(), (UI::Rect{0, 19, 60, 79}));
    EXPECT_FALSE(indicator->IsAnimating());
    EXPECT_TRUE(animator.GetAnimations().empty());
}

TEST_F(FocusIndicatorTest, JumpsForANewStyleWhenImmediateOrWithAnimationsOff)
{
    indicator->FollowWindow({50, 69, 0, 19}, 2, false);
    EXPECT_EQ(indicator->GetRect(), (UI::Rect{50, 69, 0, 19})) << "a new style jumps even with animations on";
    EXPECT_EQ(indicator->GetStyle(), 2);
    EXPECT_FALSE(indicator->IsAnimating());

    indicator->FollowWindow({80, 99, 0, 19}, 2, true);
    EXPECT_EQ(indicator->GetRect().left, 80) << "immediate";

    animator.SetAnimationsOn(false);
    indicator->FollowWindow({10, 29, 0, 19}, 2, false);
    EXPECT_EQ(indicator->GetRect().left, 10) << "animations off";
    EXPECT_TRUE(animator.GetAnimations().empty());
}

TEST_F(FocusIndicatorTest, CancellingLeavesTheIndicatorWhereItIs)
{
    indicator->FollowWindow({100, 119, 0, 19}, 0, false);
    host->Advance(25);
    const UI::Rect at = indicator->GetRect();
    indicator->CancelAnimation();
    EXPECT_FALSE(indicator->IsAnimating());
    host->Advance(200);
    EXPECT_EQ(indicator->GetRect(), at);
}

} // namespace
