// The popover base: its frame windows by placement mode, the opening and closing stages on the frame
// animator, the frame's one current dialog, keys and mouse while a popover is open or moving, and the
// frame forgetting a popover that goes.
#include "dialog/DialogTestSupport.h"

#include "ui/controls/Box.h"
#include "ui/controls/Line.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/PushButtons.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using DialogTest::AutomationRecorder;
using DialogTest::PopoverFixture;
using UI::Dialog::Base;

// A popover with one button, counting its signals. Like the editor's popovers it draws its own
// background, so the caption fades with the contents.
class Probe : public Base
{
public:
    Probe(UI::Frame* frame, const char* name, std::int32_t mode = kSlideFromBelow, bool exclusive = false,
          bool hideCaption = false)
        : Base(frame, nullptr, String(name), String(name) + " Caption", mode, exclusive, hideCaption),
          button(new UI::Rodudod::PushButton(frame, this, String("Probe Button"), String("OK")))
    {
        ConnectTrackedSlot(
            Shown(), [this] { ++shown; }, *this);
        ConnectTrackedSlot(
            Hidden(), [this] { ++hidden; }, *this);
        UseOwnBackground();
        SetRect(20, 20, 200, 120);
    }

    UI::Rodudod::PushButton* button;
    int shown = 0;
    int hidden = 0;

protected:
    void GetTabOrder(std::vector<UI::Window*>& order) override { order.push_back(button); }
};

// A popover whose only contents are the caption, animated on its own: nothing fades with the contents.
class EmptyProbe : public Base
{
public:
    explicit EmptyProbe(UI::Frame* frame) : Base(frame, nullptr, String("Empty"), String("Empty"), kGrow, false, false)
    {
        SetRect(10, 10, 100, 60);
    }

protected:
    void GetTabOrder(std::vector<UI::Window*>&) override {}
};

// A plain window behind the popovers that counts the presses it gets.
class PressCounter : public UI::Window
{
public:
    explicit PressCounter(UI::Frame* frame) : Window(frame, nullptr, String("Behind")) {}
    bool OnLeftButtonDown(UI::Point, std::uint32_t) override { return ++presses, true; }
    int presses = 0;
};

UI::Rect RectOf(const UI::Window* window)
{
    return window->GetRect();
}
UI::Rect BoxAt(int x, int y, int w, int h)
{
    return {x, x + w - 1, y, y + h - 1};
}

using PopoverBase = PopoverFixture;

TEST_F(PopoverBase, IsBuiltHiddenWithItsFrameWindowsInOrder)
{
    auto* probe = new Probe(&frame, "Probe");
    EXPECT_EQ(probe->GetName(), String("Dialog Probe"));
    EXPECT_FALSE(probe->IsVisible());
    EXPECT_EQ(probe->GetState(), Base::kHidden);
    EXPECT_TRUE(UI::Dialog::IsDialog(probe));
    ASSERT_GE(probe->GetChildCount(), 6u);
    const char* names[] = {"Border Box", "Top Box", "Interior Box", "Caption Text", "Caption Line"};
    std::vector<std::string> order;
    for (UI::Window* child : probe->GetChildren())
        order.push_back(child->GetName().Bytes());
    for (const char* name : names)
        EXPECT_NE(std::find(order.begin(), order.end(), name), order.end()) << name;
    EXPECT_EQ(order.front(), "Border Box");
    EXPECT_EQ(probe->GetCaptionText()->GetText(), String("Probe Caption"));
    // The palette has no dialog colours: the fixed ones.
    EXPECT_EQ(probe->GetBorderBox()->GetColor(), Base::kDefaultForegroundColor);
    EXPECT_EQ(probe->GetInteriorBox()->GetColor(), Base::kDefaultBackgroundColor);
    EXPECT_EQ(probe->GetInteriorBox()->GetAlpha(), 0xE1);
}

TEST_F(PopoverBase, LaysOutItsFrameWindowsByPlacementMode)
{
    struct Case
    {
        std::int32_t mode;
        UI::Rect top;
        UI::Rect interior;
        bool captionShown;
    };
    // 200 x 120 popovers.
    const Case cases[] = {
        {Base::kSlideFromBelow, BoxAt(1, 1, 198, 6), BoxAt(1, 7, 198, 113), true},
        {Base::kSlideFromAbove, BoxAt(1, 113, 198, 6), BoxAt(1, 1, 198, 112), false},
        {Base::kUnroll, BoxAt(0, 0, 0, 0), BoxAt(1, 1, 198, 118), false},
        {Base::kGrow, BoxAt(0, 0, 0, 0), BoxAt(1, 1, 198, 118), true},
        {Base::kImmediate, BoxAt(0, 0, 0, 0), BoxAt(1, 1, 198, 118), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Probe probe(&frame, "Probe", c.mode);
        EXPECT_EQ(RectOf(probe.GetBorderBox()), BoxAt(0, 0, 200, 120));
        EXPECT_EQ(RectOf(probe.GetTopBox()), c.top);
        EXPECT_EQ(RectOf(probe.GetInteriorBox()), c.interior);
        EXPECT_EQ(probe.GetCaptionText()->IsVisible(), c.captionShown);
        const UI::Rect caption = RectOf(probe.GetCaptionText());
        EXPECT_EQ(caption.left, 13);
        EXPECT_EQ(caption.top, 18);
        EXPECT_EQ(RectOf(probe.GetCaptionLine()), BoxAt(13, caption.bottom + 1, 200 - 26, 1));
    }
    Probe hidden(&frame, "Hidden", Base::kSlideFromBelow, false, true);
    EXPECT_FALSE(hidden.GetCaptionText()->IsVisible());
    EXPECT_FALSE(hidden.GetCaptionLine()->IsVisible());
}

TEST_F(PopoverBase, WithAnimationsOffOpensAndClosesBeforeTheCallReturns)
{
    AutomationRecorder automation;
    auto* probe = new Probe(&frame, "Probe", Base::kGrow);
    probe->Show();
    EXPECT_EQ(probe->GetState(), Base::kShown);
    EXPECT_TRUE(probe->IsVisible());
    EXPECT_EQ(probe->button->GetAlpha(), 255);
    EXPECT_EQ(frame.GetCurrentDialog(), probe);
    EXPECT_EQ(frame.GetFocusWindow(), probe->button) << "the first window of the tab order";
    EXPECT_EQ(probe->shown, 1);

    probe->Hide(true);
    EXPECT_EQ(probe->GetState(), Base::kHidden);
    EXPECT_FALSE(probe->IsVisible());
    EXPECT_EQ(frame.GetCurrentDialog(), nullptr);
    EXPECT_EQ(probe->hidden, 1);
    using Report = std::pair<std::string, std::string>;
    EXPECT_EQ(automation.reports,
              (std::vector<Report>{{"Probe Caption", "FullyVisible"}, {"Probe Caption", "FullyHidden"}}));
}

TEST_F(PopoverBase, OpensAndClosesInTwoStagesOfTheAnimator)
{
    SetAnimations(true);
    auto* probe = new Probe(&frame, "Probe");
    probe->Show();
    EXPECT_EQ(probe->GetState(), Base::kOpening);
    EXPECT_EQ(probe->shown, 1) << "emitted when the opening starts";
    Run(100);
    EXPECT_EQ(probe->button->GetAlpha(), 0) << "the contents wait for the boxes";
    Run(250);
    EXPECT_EQ(probe->GetState(), Base::kShown);
    EXPECT_EQ(probe->button->GetAlpha(), 255);

    probe->Hide(true);
    EXPECT_EQ(probe->GetState(), Base::kClosing);
    Run(200);
    EXPECT_EQ(probe->button->GetAlpha(), 0);
    EXPECT_TRUE(probe->IsVisible()) << "the boxes still move";
    EXPECT_EQ(probe->hidden, 0);
    Run(150);
    EXPECT_EQ(probe->GetState(), Base::kHidden);
    EXPECT_FALSE(probe->IsVisible());
    EXPECT_EQ(probe->hidden, 1);
}

TEST_F(PopoverBase, RepeatedAndCrossedRequestsFollowTheState)
{
    SetAnimations(true);
    auto* probe = new Probe(&frame, "Probe");
    probe->Hide(true);
    EXPECT_EQ(probe->hidden, 0) << "hiding a hidden popover";

    probe->Show();
    probe->Show();
    EXPECT_EQ(probe->shown, 1) << "showing an opening popover";
    probe->Hide(true);
    EXPECT_EQ(probe->GetState(), Base::kHidden) << "hiding while opening ends at once";
    EXPECT_EQ(probe->hidden, 1);
    Run(400);
    EXPECT_EQ(probe->GetState(), Base::kHidden) << "the removed opening never finishes";

    probe->Show();
    Run(400);
    probe->Hide(true);
    Run(50);
    probe->Hide(true);
    probe->Show();
    EXPECT_EQ(probe->GetState(), Base::kOpening) << "showing a closing popover restarts the opening";
    Run(400);
    EXPECT_EQ(probe->GetState(), Base::kShown);
    EXPECT_EQ(probe->hidden, 1) << "the abandoned closing never finishes";
    EXPECT_EQ(probe->shown, 3);
}

TEST_F(PopoverBase, BoxesAreBackInPlaceAfterOpenAndCloseCycles)
{
    for (std::int32_t mode : {Base::kSlideFromBelow, Base::kSlideFromAbove, Base::kUnroll, Base::kGrow}) {
        SCOPED_TRACE(mode);
        SetAnimations(true);
        Probe probe(&frame, "Probe", mode);
        const UI::Rect border = RectOf(probe.GetBorderBox());
        const UI::Rect top = RectOf(probe.GetTopBox());
        const UI::Rect interior = RectOf(probe.GetInteriorBox());
        const UI::Rect line = RectOf(probe.GetCaptionLine());
        for (int cycle = 0; cycle < 3; ++cycle) {
            probe.Show();
            Run(cycle == 1 ? 60 : 400);
            probe.Hide(true);
            Run(400);
        }
        EXPECT_EQ(probe.GetState(), Base::kHidden);
        EXPECT_EQ(RectOf(probe.GetBorderBox()), border);
        EXPECT_EQ(RectOf(probe.GetTopBox()), top);
        EXPECT_EQ(RectOf(probe.GetInteriorBox()), interior);
        EXPECT_EQ(RectOf(probe.GetCaptionLine()), line);
    }
}

TEST_F(PopoverBase, ImmediateModeOpensAndClosesWithoutAnimation)
{
    SetAnimations(true);
    AutomationRecorder automation;
    Probe probe(&frame, "Probe", Base::kImmediate);
    probe.Show();
    EXPECT_EQ(probe.GetState(), Base::kShown);
    ASSERT_EQ(automation.reports.size(), 1u);
    probe.Hide(true);
    EXPECT_EQ(probe.GetState(), Base::kHidden);
    EXPECT_EQ(automation.reports.size(), 2u);
}

TEST_F(PopoverBase, GrowsFromTheMouseOrFromItsCentre)
{
    SetAnimations(true);
    Probe probe(&frame, "Probe", Base::kGrow);
    host->Mouse(UI::Frame::kMouseMove, {60, 50});
    probe.Show();
    ASSERT_TRUE(probe.GetGrowAnchor().IsPresent());
    EXPECT_EQ(*probe.GetGrowAnchor(), (UI::Point{40, 30})) << "the mouse in popover coordinates";
    EXPECT_TRUE(probe.GetBorderBox()->GetRect().IsEmpty()) << "the boxes start empty at the anchor";
    probe.Hide(false);

    host->MouseLeave();
    host->Mouse(UI::Frame::kMouseMove, {-5, 50});
    probe.Show();
    EXPECT_EQ(*probe.GetGrowAnchor(), (UI::Point{100, 60}));
    Run(400);
    probe.Hide(true);
    EXPECT_FALSE(probe.GetGrowAnchor().IsPresent()) << "cleared when the shrinking starts";
}

TEST_F(PopoverBase, OpensWhenNothingFadesWithTheContents)
{
    SetAnimations(true);
    EmptyProbe probe(&frame);
    probe.Show();
    Run(100);
    EXPECT_EQ(probe.GetCaptionText()->GetText(), String("")) << "the caption waits for the boxes";
    Run(350);
    EXPECT_EQ(probe.GetCaptionText()->GetText(), String("Empty")) << "then types itself in";
    EXPECT_EQ(probe.GetState(), Base::kOpening);
    Run(150);
    EXPECT_EQ(probe.GetState(), Base::kShown);
    host->Mouse(UI::Frame::kLeftDown, {30, 30}, UI::ModifierFlags::kLeftButton);
    probe.Hide(true);
    Run(400);
    EXPECT_EQ(probe.GetState(), Base::kHidden);
}

TEST_F(PopoverBase, ShowingAnotherPopoverClosesTheOpenOneAtOnce)
{
    auto* a = new Probe(&frame, "A");
    auto* b = new Probe(&frame, "B");
    a->Show();
    SetAnimations(true);
    b->Show();
    EXPECT_EQ(a->GetState(), Base::kHidden);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_EQ(a->hidden, 1);
    EXPECT_EQ(frame.GetCurrentDialog(), b);
    const auto& topLevel = frame.GetTopLevelWindows();
    EXPECT_GT(std::find(topLevel.begin(), topLevel.end(), b), std::find(topLevel.begin(), topLevel.end(), a))
        << "brought to the front";
    Run(400);
    EXPECT_EQ(b->GetState(), Base::kShown);

    // An opening popover is closed as well, and its opening never finishes.
    a->Show();
    b->Show();
    Run(400);
    EXPECT_EQ(a->GetState(), Base::kHidden);
    EXPECT_EQ(b->GetState(), Base::kShown);
}

TEST_F(PopoverBase, EscapeClosesTheOpenPopoverOnly)
{
    auto* probe = new Probe(&frame, "Probe");
    probe->Show();
    EXPECT_TRUE(PressEscape(UI::ModifierFlags::kCtrl | UI::ModifierFlags::kShift)) << "modifiers do not matter";
    EXPECT_EQ(probe->GetState(), Base::kHidden);
    EXPECT_FALSE(PressEscape()) << "no popover open: the key is not taken";

    SetAnimations(true);
    probe->Show();
    PressEscape();
    EXPECT_EQ(probe->GetState(), Base::kOpening) << "ignored while opening";
    Run(400);
    PressEscape();
    EXPECT_EQ(probe->GetState(), Base::kClosing) << "closes with animation";
    Run(400);
    EXPECT_EQ(probe->GetState(), Base::kHidden);
}

TEST_F(PopoverBase, TabCyclesThroughThePopoversTabOrder)
{
    auto* other = new UI::Rodudod::PushButton(&frame, nullptr, String("Behind"), String("Behind"));
    other->SetRect(300, 10, 60, 20);
    frame.SetFocusList({other});
    auto* probe = new Probe(&frame, "Probe");
    auto* second = new UI::Rodudod::PushButton(&frame, probe, String("Second"), String("Second"));
    second->SetRect(100, 80, 60, 20);
    probe->Show();
    ASSERT_EQ(frame.GetFocusWindow(), probe->button);
    frame.SetFocusList({probe->button, second});
    frame.ShowFocusHighlight();
    host->PressKey(UI::Frame::kKeyTab);
    EXPECT_EQ(frame.GetFocusWindow(), second);
    host->PressKey(UI::Frame::kKeyTab);
    EXPECT_EQ(frame.GetFocusWindow(), probe->button);
}

TEST_F(PopoverBase, MouseStopsAtTheFrameWhileAPopoverMovesAndAtThePopoverWhileOpen)
{
    auto* behind = new PressCounter(&frame);
    behind->SetRect(0, 0, 445, 240);
    const int& behindClicks = behind->presses;
    const auto click = [this](UI::Point p) {
        host->Mouse(UI::Frame::kLeftDown, p, UI::ModifierFlags::kLeftButton);
        host->Mouse(UI::Frame::kLeftUp, p, 0);
    };
    auto* probe = new Probe(&frame, "Probe", Base::kGrow);
    SetAnimations(true);
    probe->Show();
    click({300, 200});
    EXPECT_EQ(behindClicks, 0) << "dropped while opening";
    Run(400);
    click({300, 200});
    EXPECT_EQ(behindClicks, 1) << "beside an open popover the mouse passes";
    click({60, 60});
    EXPECT_EQ(behindClicks, 1) << "the popover takes the mouse over its area";

    auto* exclusive = new Probe(&frame, "Exclusive", Base::kImmediate, true);
    exclusive->Show();
    click({300, 200});
    EXPECT_EQ(behindClicks, 1) << "an exclusive popover takes the mouse everywhere";
}

TEST_F(PopoverBase, TheFrameForgetsAPopoverThatGoes)
{
    auto* probe = new Probe(&frame, "Probe");
    probe->Show();
    ASSERT_EQ(frame.GetCurrentDialog(), probe);
    delete probe;
    EXPECT_EQ(frame.GetCurrentDialog(), nullptr);
    EXPECT_FALSE(PressEscape());

    // Opening and going before the opening finished leaves no animation behind.
    SetAnimations(true);
    auto* opening = new Probe(&frame, "Opening");
    opening->Show();
    delete opening;
    Run(400);
    auto* next = new Probe(&frame, "Next");
    next->Show();
    Run(400);
    EXPECT_EQ(next->GetState(), Base::kShown);
}

} // namespace
