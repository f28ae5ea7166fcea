#include "CanvasTestSupport.h"

#include "Canvas/UI/FrameAnimator.h"
#include "Canvas/UI/MapRange.h"
#include "Canvas/UI/TextTarget.h"

namespace {

using CanvasTest::HostFixture;
using CanvasTest::ProbeWindow;

// A window that shows a text, and records the values the animator hands it.
class TextProbe : public ProbeWindow, public UI::TextTarget
{
public:
    using ProbeWindow::ProbeWindow;
    void SetText(const String& text) override { shown = text; }
    void OnAnimatedValue() override { values.push_back(GetAnimatedValue()); }
    String shown;
    std::vector<float> values;
};

struct FrameAnimatorTest : HostFixture
{
    FrameAnimator& animator = frame.GetAnimator();
    ProbeWindow* w = Make(nullptr, "w", {0, 99, 0, 49});
    int completions = 0;
    FrameAnimator::Completion Count()
    {
        return [this] { ++completions; };
    }
    std::vector<std::uint32_t> Ids() const
    {
        std::vector<std::uint32_t> ids;
        for (const auto& entry : animator.GetAnimations())
            ids.push_back(entry.first);
        return ids;
    }
};

TEST_F(FrameAnimatorTest, FadeInOver300msIsHalfwayAt150AndCompletesOnceAtTheEnd)
{
    const std::uint32_t id = animator.FadeIn({}, w, 300, 0, Count(), false, true);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(w->GetAlpha(), 0);
    EXPECT_EQ(w->GetOpacity(), 255) << "the start state sets Alpha only";
    host->Advance(150);
    EXPECT_EQ(w->GetAlpha(), 128) << "127.5 rounds up";
    EXPECT_EQ(w->GetOpacity(), 128) << "also opacity dims the subtree during the ticks";
    EXPECT_EQ(completions, 0);
    host->Advance(149);
    EXPECT_EQ(completions, 0);
    host->Advance(1);
    EXPECT_EQ(w->GetAlpha(), 255);
    EXPECT_EQ(w->GetOpacity(), 255);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(animator.GetAnimations().empty());
    host->Advance(300);
    EXPECT_EQ(completions, 1);
}

TEST_F(FrameAnimatorTest, ALateTickReachesTheEndExactly)
{
    animator.FadeOut({}, w, 300, 0, Count());
    host->Advance(1000);
    EXPECT_EQ(w->GetAlpha(), 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(FrameAnimatorTest, DurationZeroJumpsToTheEndStateWithCompletionAndSetsOnlyAlpha)
{
    w->SetOpacity(200);
    w->SetAlpha(10);
    EXPECT_EQ(animator.FadeIn({}, w, 0, 0, Count(), false, true), 0u);
    EXPECT_EQ(w->GetAlpha(), 255);
    EXPECT_EQ(w->GetOpacity(), 200);
    EXPECT_EQ(completions, 1);

    const UI::Rect to{5, 24, 6, 15};
    EXPECT_EQ(animator.AnimateRect({}, w, 0, {0, 9, 0, 9}, to, 0, Count()), 0u);
    EXPECT_EQ(w->GetRect(), to);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(animator.GetAnimations().empty());
}

TEST_F(FrameAnimatorTest, AFollowerKeepsItsStartStateUntilItsLeaderEndsThenRunsItsFullDuration)
{
    ProbeWindow* other = Make(nullptr, "o", {0, 9, 0, 9});
    const std::uint32_t a = animator.FadeIn({}, w, 100);
    const std::uint32_t b = animator.FadeOut({}, other, 200, a, Count());
    EXPECT_EQ(other->GetAlpha(), 255) << "the start state is applied although B waits";
    host->Advance(50);
    EXPECT_EQ(other->GetAlpha(), 255);
    host->Advance(60); // A ends at 110
    EXPECT_EQ(other->GetAlpha(), 255) << "B advances from the next tick on";
    EXPECT_FALSE(animator.GetAnimations().at(b).after);
    host->Advance(100);
    EXPECT_EQ(other->GetAlpha(), 128);
    host->Advance(99);
    EXPECT_EQ(completions, 0);
    host->Advance(1);
    EXPECT_EQ(other->GetAlpha(), 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(FrameAnimatorTest, StoppingCallsTheCompletionAndCancelsOrStartsFollowers)
{
    int followerCompletions = 0;
    const std::uint32_t a = animator.FadeIn({}, w, 100, 0, Count());
    const std::uint32_t b = animator.FadeIn({}, w, 100, a, [&] { ++followerCompletions; });
    animator.FadeIn({}, w, 100, b, [&] { ++followerCompletions; });
    host->Advance(30);
    animator.Stop(a, true);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(followerCompletions, 0);
    EXPECT_TRUE(animator.GetAnimations().empty()) << "followers are removed recursively";
    EXPECT_EQ(w->GetAlpha(), 77) << "no jump to the end state";

    const std::uint32_t c = animator.FadeIn({}, w, 100, 0, Count());
    const std::uint32_t d = animator.FadeOut({}, w, 100, c);
    animator.Stop(c, false);
    EXPECT_EQ(Ids(), std::vector<std::uint32_t>{d});
    EXPECT_FALSE(animator.GetAnimations().at(d).after);
    EXPECT_EQ(animator.GetAnimations().at(d).startTick, host->Now());

    animator.Stop(0, true);
    animator.Stop(42, true);
    EXPECT_EQ(Ids(), std::vector<std::uint32_t>{d});
}

TEST_F(FrameAnimatorTest, NewAnimationsTakeTheSmallestFreeId)
{
    for (int i = 0; i < 3; ++i)
        animator.FadeIn({}, w, 100);
    animator.Stop(2, false);
    EXPECT_EQ(animator.FadeIn({}, w, 100), 2u);
    EXPECT_EQ(animator.FadeIn({}, w, 100), 4u);
}

TEST_F(FrameAnimatorTest, RemovingByTagSkipsCompletionsAndLeavesFollowersWaiting)
{
    const std::uint32_t tagged = animator.FadeIn(7u, w, 100, 0, Count());
    animator.FadeIn(7u, w, 100, 0, Count());
    const std::uint32_t untagged = animator.FadeIn({}, w, 100, 0, Count());
    const std::uint32_t follower = animator.FadeIn(8u, w, 100, tagged, Count());
    animator.RemoveByTag(7u);
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{untagged, follower}));
    EXPECT_EQ(animator.GetAnimations().at(follower).after, checked_value<std::uint32_t>(tagged));
    animator.RemoveByTag({});
    EXPECT_EQ(Ids(), std::vector<std::uint32_t>{follower});
    EXPECT_EQ(completions, 0);
}

TEST_F(FrameAnimatorTest, TextIsRevealedByteByByteAndOnlyTextWindowsAnimateIt)
{
    auto* text = new TextProbe(&frame, nullptr, "t");
    animator.FadeInText({}, text, 1000, "", "0123456789", 0, Count());
    EXPECT_EQ(text->shown, "");
    host->Advance(500);
    EXPECT_EQ(text->shown, "01234");
    EXPECT_EQ(text->GetAlpha(), 128);
    host->Advance(500);
    EXPECT_EQ(text->shown, "0123456789");
    EXPECT_EQ(completions, 1);

    EXPECT_EQ(animator.FadeInText({}, w, 1000, "", "0123456789", 0, Count()), 0u)
        << "a window without text completes at once";
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(w->GetAlpha(), 255);
    EXPECT_TRUE(animator.GetAnimations().empty());
}

TEST_F(FrameAnimatorTest, ValuesAndRectanglesInterpolateLinearly)
{
    auto* target = new TextProbe(&frame, nullptr, "v");
    animator.AnimateValue({}, target, 300, 0.0f, 1.0f);
    host->Advance(100);
    ASSERT_EQ(target->values.size(), 2u);
    EXPECT_FLOAT_EQ(target->values[0], 0.0f);
    EXPECT_FLOAT_EQ(target->values[1], 1.0f / 3.0f) << "values stay fractional";

    animator.AnimateRect({}, w, 100, {0, 9, 0, 9}, {10, 29, 0, 19});
    host->Advance(50);
    EXPECT_EQ(w->GetRect(), (UI::Rect{5, 19, 0, 14})) << "an unchanged edge stays";
    host->Advance(50);
    EXPECT_EQ(w->GetRect(), (UI::Rect{10, 29, 0, 19}));
}

TEST_F(FrameAnimatorTest, WindowsThatGoTakeTheirAnimationsWithThemSilently)
{
    ProbeWindow* parent = Make(nullptr, "p", {0, 9, 0, 9});
    ProbeWindow* child = Make(parent, "c", {0, 9, 0, 9});
    const std::uint32_t leader = animator.FadeIn({}, child, 100, 0, Count());
    animator.FadeIn({}, w, 100, leader, Count());
    animator.FadeIn({}, w, 100, 0, Count());
    delete parent;
    EXPECT_EQ(Ids(), std::vector<std::uint32_t>{3}) << "the child's animation and its follower are gone";
    host->Advance(100);
    EXPECT_EQ(completions, 1);

    // A subtree that moves to another frame leaves this frame's animator, children included.
    UI::HeadlessHostWindow other(canvas, {50, 50});
    ProbeWindow* moving = Make(nullptr, "m", {0, 9, 0, 9});
    ProbeWindow* inner = Make(moving, "i", {0, 9, 0, 9});
    animator.FadeIn({}, inner, 100);
    moving->SetParent(nullptr, &other.GetFrame());
    EXPECT_TRUE(animator.GetAnimations().empty());
    delete moving;
}

TEST_F(FrameAnimatorTest, CompletionsMayStartAndStopAnimationsWithoutRunningTwice)
{
    std::uint32_t first = 0;
    first = animator.FadeIn({}, w, 100, 0, [&] {
        ++completions;
        animator.Stop(first, false);  // completion already taken: no second call
        animator.FadeOut({}, w, 100); // may reuse the id just freed
    });
    host->Advance(100);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Ids(), std::vector<std::uint32_t>{1}) << "the new animation under the reused id survives";
    EXPECT_EQ(animator.GetAnimations().at(1).toAlpha, FrameAnimator::Alpha(0));
}

struct MapCase
{
    std::int32_t v, a, b, c, d, signedResult;
};

TEST(MapRange, RoundsHalfAwayFromZeroAndMapsDegenerateRangesToTheirStart)
{
    const MapCase cases[] = {
        {150, 0, 300, 0, 255, 128}, {1, 0, 4, 0, 2, 1},     {1, 0, 4, 0, -2, -1},    {3, 0, 4, 10, 0, 3},
        {5, 5, 5, 7, 9, 7},         {0, 0, 10, 20, 30, 20}, {10, 0, 10, 20, 30, 30},
    };
    for (const MapCase& m : cases)
        EXPECT_EQ(UI::MapRangeSigned(m.v, m.a, m.b, m.c, m.d), m.signedResult) << m.v << " " << m.c << ".." << m.d;
    EXPECT_EQ(UI::MapRange(500, 0, 1000, 0, 10), 5u);
    EXPECT_EQ(UI::MapRange(250, 0, 1000, 10, 0), 8u) << "a falling target range counts down";
    EXPECT_EQ(UI::MapRange(4, 4, 4, 9, 1), 9u);
}

} // namespace
