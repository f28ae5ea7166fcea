#include "CanvasTestSupport.h"

namespace {

using CanvasTest::HostFixture;
using CanvasTest::ProbeWindow;
using Log = std::vector<std::string>;

struct FrameTimerTest : HostFixture
{
    std::vector<std::uint32_t> Ids() const
    {
        std::vector<std::uint32_t> ids;
        for (const UI::Frame::Timer& t : frame.GetTimers())
            ids.push_back(t.id);
        return ids;
    }
};

TEST_F(FrameTimerTest, IdsAreTheSmallestFreeOnes)
{
    ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    EXPECT_EQ(frame.StartTimer(w, 10, false), 1u);
    EXPECT_EQ(frame.StartTimer(w, 10, false), 2u);
    EXPECT_EQ(frame.StartTimer(w, 10, false), 3u);
    frame.KillTimer(2);
    frame.KillTimer(77);
    EXPECT_EQ(frame.StartTimer(w, 10, false), 2u);
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST_F(FrameTimerTest, FiresWhenDueAcrossTheTickWrap)
{
    ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    host->Advance(0xFFFFFFFFu - host->Now() - 5); // 5 ms before the wrap
    frame.StartTimer(w, 20, false);
    host->Advance(19);
    EXPECT_TRUE(log.empty());
    host->Advance(1);
    EXPECT_EQ(log, Log{"w.timer1"});
    host->Advance(19);
    EXPECT_EQ(log.size(), 1u) << "the interval counts from the last firing";
}

TEST_F(FrameTimerTest, KillingTheRunningTimerInsideItsCallbackSparesTheOthers)
{
    ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    frame.StartTimer(w, 10, false);
    frame.StartTimer(w, 10, false);
    frame.StartTimer(w, 10, true);
    w->onTimer = [&](std::uint32_t id) {
        if (id == 2)
            frame.KillTimer(2);
    };
    host->Advance(10);
    EXPECT_EQ(log, (Log{"w.timer1", "w.timer2", "w.timer3"}));
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{1})) << "the one-shot is gone, the other kept";
    EXPECT_EQ(frame.GetTimers()[0].lastFire, host->Now());
}

TEST_F(FrameTimerTest, TimersStartedInACallbackFireNextPassAndOneShotsCanRestartThemselves)
{
    ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    frame.StartTimer(w, 0, true);
    w->onTimer = [&](std::uint32_t id) {
        if (id == 1) {
            frame.StartTimer(w, 0, true); // id 2: 1 is still in use
            frame.StartTimer(w, 0, false);
        }
    };
    host->Advance(1);
    EXPECT_EQ(log, Log{"w.timer1"}) << "new timers are not armed during the pass";
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{2, 3}));
    log.clear();
    w->onTimer = nullptr;
    host->Advance(1);
    EXPECT_EQ(log, (Log{"w.timer2", "w.timer3"}));
}

TEST_F(FrameTimerTest, DestroyingATimerTargetInsideAPassKeepsThePassConsistent)
{
    ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    ProbeWindow* victim = Make(nullptr, "v", {0, 9, 0, 9});
    frame.StartTimer(victim, 5, false);
    frame.StartTimer(w, 5, false);
    frame.StartTimer(victim, 5, false);
    frame.StartTimer(w, 5, false);
    w->onTimer = [&](std::uint32_t id) {
        if (id == 2)
            delete victim;
    };
    host->Advance(5);
    EXPECT_EQ(log, (Log{"v.timer1", "w.timer2", "w.timer4"}));
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{2, 4}));
}

struct DirtyCase
{
    const char* what;
    std::vector<UI::Rect> invalidated;
    std::vector<UI::Rect> dirty;
};

// The update tick skips its pass while nothing is due, and finds the work again as it comes due: a
// timer, an animation, a focus highlight that times out.
TEST_F(FrameTimerTest, TheUpdateTickHasWorkOnlyWhileSomethingIsDue)
{
    ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    host->Advance(1); // dynamic help's first look
    EXPECT_FALSE(canvas.HasTickWork(host->Now())) << "idle";

    frame.StartTimer(w, 50, true);
    host->Advance(49);
    EXPECT_FALSE(canvas.HasTickWork(host->Now())) << "a timer not due yet";
    EXPECT_TRUE(canvas.HasTickWork(host->Now() + 1)) << "a timer due";
    host->Advance(1);
    EXPECT_EQ(log, Log{"w.timer1"});
    EXPECT_FALSE(canvas.HasTickWork(host->Now())) << "the one-shot is gone";

    frame.GetAnimator().FadeIn({}, w, 100);
    EXPECT_TRUE(canvas.HasTickWork(host->Now())) << "an animation";
    host->Advance(50);
    EXPECT_EQ(w->GetAlpha(), 128) << "the tick advances it";
    host->Advance(50);
    EXPECT_EQ(w->GetAlpha(), 255);
    EXPECT_FALSE(canvas.HasTickWork(host->Now())) << "the animation ended";
}

TEST_F(FrameTimerTest, DirtyRectanglesMergeOnlyWhenTheUnionStaysSmall)
{
    const DirtyCase cases[] = {
        {"touching", {{0, 9, 0, 9}, {10, 19, 0, 9}}, {{0, 19, 0, 9}}},
        {"overlapping", {{0, 19, 0, 9}, {0, 39, 0, 9}}, {{0, 39, 0, 9}}},
        {"far apart", {{0, 9, 0, 9}, {100, 109, 80, 89}}, {{0, 9, 0, 9}, {100, 109, 80, 89}}},
        {"bridge folds both", {{0, 9, 0, 9}, {30, 39, 0, 9}, {10, 29, 0, 9}}, {{0, 39, 0, 9}}},
        {"clipped to the frame", {{190, 250, 90, 150}}, {{190, 199, 90, 99}}},
        {"outside", {{300, 310, 0, 9}}, {}},
        {"diagonal corners", {{0, 9, 0, 9}, {10, 19, 10, 19}}, {{0, 9, 0, 9}, {10, 19, 10, 19}}},
    };
    for (const DirtyCase& c : cases) {
        Settle();
        for (const UI::Rect& r : c.invalidated)
            frame.InvalidateRect(r, true);
        EXPECT_EQ(frame.GetDirtyRects(), c.dirty) << c.what;
    }
}

TEST_F(FrameTimerTest, UpdatesAreRequestedOnlyForVisibleDamageAndCoalesced)
{
    Settle();
    const int before = host->GetPostedUpdateCount();
    frame.InvalidateRect({300, 310, 0, 9}, true);
    EXPECT_FALSE(host->IsUpdatePending());
    frame.InvalidateRect({0, 9, 0, 9}, true);
    frame.InvalidateRect({50, 59, 0, 9}, true);
    EXPECT_EQ(host->GetPostedUpdateCount(), before + 1) << "one posted message while one is pending";
    host->Advance(3000);
    EXPECT_TRUE(frame.GetDirtyRects().empty()) << "the update paints and clears the list";
}

TEST_F(FrameTimerTest, SetRectWithAnEmptyRectangleGivesOnePixel)
{
    frame.SetRect(UI::Rect());
    EXPECT_EQ(frame.GetWidth(), 1);
    EXPECT_EQ(frame.GetHeight(), 1);
    ProbeWindow* root = Make(nullptr, "root", {3, 4, 5, 6});
    frame.SetRootWindow(root);
    Settle();
    frame.SetRect({0, 49, 0, 29});
    EXPECT_EQ(root->GetRect(), UI::Rect(0, 49, 0, 29));
    EXPECT_EQ(frame.GetDirtyRects(), std::vector<UI::Rect>{UI::Rect(0, 49, 0, 29)});
}

} // namespace
