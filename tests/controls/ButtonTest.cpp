#include "ControlsTestSupport.h"

#include "Canvas/UI/CommandManager.h"
#include "ui/controls/Button.h"
#include "ui/draw/DrawContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using UI::Button;
using UI::Frame;

constexpr std::uint32_t kShift = UI::ModifierFlags::kShift;

// A button that draws its states: the on state filled, the pressed look as an inner frame, the outline
// always; every signal is logged by name.
class TestButton : public Button
{
public:
    TestButton(Frame* frame, UI::Window* parent, Mode mode) : Button(frame, parent, "Button", mode)
    {
        auto note = [this](const char* what) { return [this, what] { log.push_back(what); }; };
        Util::ConnectTrackedSlot(clicked, note("clicked"), *this);
        Util::ConnectTrackedSlot(doubleClicked, note("doubleClicked"), *this);
        Util::ConnectTrackedSlot(secondaryClicked, note("secondaryClicked"), *this);
        Util::ConnectTrackedSlot(altClicked, note("altClicked"), *this);
        Util::ConnectTrackedSlot(pressed, note("pressed"), *this);
        Util::ConnectTrackedSlot(released, note("released"), *this);
        Util::ConnectTrackedSlot(focusGained, note("focusGained"), *this);
        Util::ConnectTrackedSlot(focusLost, note("focusLost"), *this);
    }

    std::vector<std::string> log;
    int stateChanges = 0;

    void OnStateChanged() override { ++stateChanges; }
    void Draw(UI::DrawContext& context) override
    {
        const UI::Rect all{0, GetWidth() - 1, 0, GetHeight() - 1};
        const int alpha = GetDrawnOpacity();
        context.FillRect(all, UI::DrawContext::kDrawModeFill, 0xFF303030u, alpha);
        if (IsOn())
            context.FillRect(all, UI::DrawContext::kDrawModeFill, 0xFF40A0FFu, alpha);
        if (IsPressedLook())
            context.FillRect({3, GetWidth() - 4, 3, GetHeight() - 4}, UI::DrawContext::kDrawModeOutline, 0xFFFFFFFFu,
                             alpha);
        context.FillRect(all, UI::DrawContext::kDrawModeOutline, 0xFFE0E0E0u, alpha);
    }
    // Signals other than the focus ones, which depend on where the focus was before.
    std::vector<std::string> Actions() const
    {
        std::vector<std::string> out;
        std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                     [](const std::string& s) { return s.rfind("focus", 0) != 0; });
        return out;
    }
    long Count(const std::string& what) const { return std::count(log.begin(), log.end(), what); }
};

struct ButtonTest : ControlsTest::HostFixture
{
    // Buttons sit at (20, 10), 40 x 20; frame points below are in frame coordinates.
    static constexpr UI::Point kInside{40, 20};
    static constexpr UI::Point kOutside{100, 60};

    std::unique_ptr<TestButton> Make(Button::Mode mode)
    {
        auto b = std::make_unique<TestButton>(&frame, nullptr, mode);
        b->SetRect(20, 10, 40, 20);
        return b;
    }
    void Press(UI::Point p) { host->Mouse(Frame::kLeftDown, p, UI::ModifierFlags::kLeftButton); }
    void Release(UI::Point p) { host->Mouse(Frame::kLeftUp, p); }
    void Move(UI::Point p) { host->Mouse(Frame::kMouseMove, p, UI::ModifierFlags::kLeftButton); }
};

TEST_F(ButtonTest, ClickEmitsOnceByModeAndChangesStateAsTheModeSays)
{
    struct Row
    {
        Button::Mode mode;
        bool onBefore;
        int clicks;
        bool onAfter;
    };
    const Row rows[] = {
        {Button::MODE_DEFAULT, false, 1, false},
        {Button::MODE_STICKY, false, 1, true},
        {Button::MODE_STICKY, true, 0, true},
        {Button::MODE_EMITONMOUSEPRESS, false, 1, false},
        {Button::MODE_TOGGLEONMOUSEPRESS, false, 1, true},
        {Button::MODE_TOGGLEONMOUSEPRESS, true, 1, false},
        {Button::MODE_TOGGLEONMOUSERELEASE, false, 1, true},
        {Button::MODE_TOGGLEONMOUSERELEASE, true, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Button::kModeNames[row.mode] + std::string(row.onBefore ? " from on" : " from off"));
        auto b = Make(row.mode);
        b->SetOn(row.onBefore);
        b->Click();
        EXPECT_EQ(b->Count("clicked"), row.clicks);
        EXPECT_EQ(b->IsOn(), row.onAfter);
        EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    }
}

TEST_F(ButtonTest, EveryClickRunsTheCommandBeforeLaterSlots)
{
    auto b = Make(Button::MODE_DEFAULT);
    std::vector<std::string> order;
    Util::ConnectTrackedSlot(
        canvas.GetCommandManager().GetCommandSignal("Test Command"),
        [&](const Command::CommandInvocation& invocation, bool& handled) {
            order.push_back("command");
            EXPECT_EQ(invocation.sender, b.get());
            handled = true;
        },
        *b);
    Util::ConnectTrackedSlot(
        b->clicked, [&] { order.push_back("slot"); }, *b);

    b->Click();
    EXPECT_EQ(order, std::vector<std::string>{"slot"}) << "no CommandID: only the slot runs";
    order.clear();
    b->SetStringProperty(Button::kCommandIdProperty, "Test Command");
    b->Click();
    EXPECT_EQ(order, (std::vector<std::string>{"command", "slot"}));

    // Shift with keypad Enter in MODE_DEFAULT is a secondary click and executes nothing.
    order.clear();
    b->OnKeyDown(Button::kKeyKeypadEnter, kShift, false);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(b->Count("secondaryClicked"), 1);
}

TEST_F(ButtonTest, MouseReleasedOutsideClicksNothing)
{
    auto b = Make(Button::MODE_DEFAULT);
    Press(kInside);
    EXPECT_TRUE(b->IsOn());
    EXPECT_EQ(frame.GetCaptureWindow(), b.get());
    Move(kOutside);
    EXPECT_FALSE(b->IsOn()) << "unpressed while the pointer is off";
    Move(kInside);
    EXPECT_TRUE(b->IsOn()) << "and pressed again when it returns";
    Release(kOutside);
    EXPECT_FALSE(b->IsOn());
    EXPECT_EQ(b->Count("clicked"), 0);
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);

    // Toggle on release flips wherever the release happens, but clicks only inside.
    auto t = Make(Button::MODE_TOGGLEONMOUSERELEASE);
    Press(kInside);
    Release(kOutside);
    EXPECT_TRUE(t->IsOn());
    EXPECT_EQ(t->Count("clicked"), 0);

    // Sticky: a press released outside leaves the button off.
    auto s = Make(Button::MODE_STICKY);
    Press(kInside);
    Move(kOutside);
    Release(kOutside);
    EXPECT_FALSE(s->IsOn());
    EXPECT_EQ(s->Count("clicked"), 0);
}

TEST_F(ButtonTest, UnpressPropertyOffKeepsTheHeldLook)
{
    auto b = Make(Button::MODE_DEFAULT);
    b->SetPropertyValue(Button::kUnpressOnMoveOffProperty, Util::ValueHolder::Of(false));
    Press(kInside);
    Move(kOutside);
    EXPECT_TRUE(b->IsOn());
    Release(kOutside);
    EXPECT_FALSE(b->IsOn());
    EXPECT_EQ(b->Count("clicked"), 0);
}

TEST_F(ButtonTest, AltPressEmitsOnlyAltClicked)
{
    for (Button::Mode mode : {Button::MODE_DEFAULT, Button::MODE_STICKY, Button::MODE_EMITONMOUSEPRESS,
                              Button::MODE_TOGGLEONMOUSEPRESS, Button::MODE_TOGGLEONMOUSERELEASE}) {
        SCOPED_TRACE(Button::kModeNames[mode]);
        auto b = Make(mode);
        b->emitsPressRelease = true;
        host->SetModifierKeys(false, false, true);
        Press(kInside);
        EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
        Release(kInside);
        host->SetModifierKeys(false, false, false);
        EXPECT_EQ(b->Actions(), std::vector<std::string>{"altClicked"});
        EXPECT_FALSE(b->IsOn());
        EXPECT_EQ(b->stateChanges, 0);
    }
}

TEST_F(ButtonTest, PressAndReleaseSignalsOnlyForCapturedPresses)
{
    auto b = Make(Button::MODE_DEFAULT);
    b->emitsPressRelease = true;
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(b->Actions(), (std::vector<std::string>{"pressed", "released", "clicked"}));

    auto e = Make(Button::MODE_EMITONMOUSEPRESS);
    e->emitsPressRelease = true;
    Press(kInside);
    Release(kInside);
    EXPECT_EQ(e->Actions(), std::vector<std::string>{"clicked"});
}

TEST_F(ButtonTest, ClickableRectDecidesWhatIsInside)
{
    auto b = Make(Button::MODE_DEFAULT);
    // Unset: the whole window counts, borders included.
    EXPECT_TRUE(b->HitTest({0, 0}));
    EXPECT_TRUE(b->HitTest({39, 19})) << "right - left and bottom - top are inside";
    EXPECT_FALSE(b->HitTest({40, 10}));
    EXPECT_FALSE(b->HitTest({10, 20}));
    EXPECT_FALSE(b->HitTest({-1, 10}));

    b->clickableRect = {10, 19, 5, 9};
    EXPECT_TRUE(b->HitTest({10, 5}));
    EXPECT_TRUE(b->HitTest({19, 9}));
    EXPECT_FALSE(b->HitTest({0, 0}));
    EXPECT_FALSE(b->OnLeftButtonDown({2, 2}, 0));
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    EXPECT_TRUE(b->OnLeftButtonDown({12, 6}, 0));
    EXPECT_EQ(frame.GetCaptureWindow(), b.get());
    b->OnLeftButtonUp({12, 6}, 0);
}

TEST_F(ButtonTest, EnterKeysActivateByMode)
{
    auto b = Make(Button::MODE_DEFAULT);
    EXPECT_FALSE(b->OnKeyDown(Button::kKeyReturn, 0, false)) << "Return is off until the property is set";
    EXPECT_FALSE(b->OnKeyDown('A', 0, false));
    EXPECT_EQ(b->Count("clicked"), 0);
    EXPECT_TRUE(b->OnKeyDown(Button::kKeyKeypadEnter, 0, false));
    EXPECT_EQ(b->Count("clicked"), 1);
    EXPECT_TRUE(b->IsPressedLook());
    EXPECT_TRUE(b->OnKeyDown(Button::kKeyKeypadEnter, 0, true)) << "a repeat activates again";
    EXPECT_EQ(b->Count("clicked"), 2);
    EXPECT_TRUE(b->IsPressedLook()) << "held until key-up";
    EXPECT_TRUE(b->OnKeyUp('X', 0));
    EXPECT_FALSE(b->IsPressedLook());

    b->SetPropertyValue(Button::kExecuteOnEnterProperty, Util::ValueHolder::Of(true));
    EXPECT_TRUE(b->executeOnEnter);
    EXPECT_TRUE(b->OnKeyDown(Button::kKeyReturn, 0, false));
    EXPECT_EQ(b->Count("clicked"), 3);

    auto s = Make(Button::MODE_STICKY);
    s->OnKeyDown(Button::kKeyKeypadEnter, 0, false);
    s->OnKeyDown(Button::kKeyKeypadEnter, 0, false);
    EXPECT_EQ(s->Count("clicked"), 1);
    EXPECT_TRUE(s->IsOn());

    auto t = Make(Button::MODE_TOGGLEONMOUSERELEASE);
    t->OnKeyDown(Button::kKeyKeypadEnter, 0, false);
    EXPECT_TRUE(t->IsOn());
    EXPECT_TRUE(t->IsPressedLook());
    t->OnKeyDown(Button::kKeyKeypadEnter, 0, false);
    EXPECT_FALSE(t->IsOn());
    EXPECT_FALSE(t->IsPressedLook());
    EXPECT_EQ(t->Count("clicked"), 2);
}

TEST_F(ButtonTest, FocusLossAndDisablingClearThePressedLook)
{
    auto b = Make(Button::MODE_DEFAULT);
    frame.SetFocus(b.get());
    EXPECT_EQ(b->Count("focusGained"), 1);
    b->OnKeyDown(Button::kKeyKeypadEnter, 0, false);
    frame.SetFocus(nullptr);
    EXPECT_EQ(b->Count("focusLost"), 1);
    EXPECT_FALSE(b->IsPressedLook());

    b->OnKeyDown(Button::kKeyKeypadEnter, 0, false);
    b->SetEnabled(false);
    EXPECT_FALSE(b->IsPressedLook());
    EXPECT_EQ(b->GetOpacity(), 135);
    b->SetEnabled(true);
    EXPECT_EQ(b->GetOpacity(), 255);
}

TEST_F(ButtonTest, DoubleClickIsAPressUnlessHandled)
{
    auto b = Make(Button::MODE_TOGGLEONMOUSEPRESS);
    EXPECT_FALSE(b->OnLeftDoubleClick({5, 5}, 0)) << "not handled, whatever the press did";
    EXPECT_TRUE(b->IsOn());
    EXPECT_EQ(b->Count("clicked"), 1);

    auto d = Make(Button::MODE_DEFAULT);
    d->handlesDoubleClick = true;
    host->Mouse(Frame::kLeftDoubleClick, kInside, UI::ModifierFlags::kLeftButton);
    EXPECT_TRUE(d->IsOn());
    EXPECT_EQ(frame.GetCaptureWindow(), d.get());
    Release(kInside);
    EXPECT_EQ(d->Actions(), (std::vector<std::string>{"doubleClicked", "clicked"}));
    EXPECT_FALSE(d->IsOn());
}

TEST_F(ButtonTest, RightButtonOnlyWhenAccepted)
{
    auto b = Make(Button::MODE_DEFAULT);
    EXPECT_FALSE(b->OnRightButtonDown({5, 5}, 0));
    EXPECT_FALSE(b->rightButtonHeld);

    b->acceptsRightButton = true;
    b->SetOn(true);
    host->Mouse(Frame::kRightDown, kInside, UI::ModifierFlags::kRightButton);
    EXPECT_TRUE(b->rightButtonHeld);
    EXPECT_EQ(frame.GetCaptureWindow(), b.get());
    host->Mouse(Frame::kRightUp, kInside);
    EXPECT_FALSE(b->rightButtonHeld);
    EXPECT_FALSE(b->IsOn()) << "turned off before the secondary click";
    EXPECT_EQ(b->Actions(), std::vector<std::string>{"secondaryClicked"});

    host->Mouse(Frame::kRightDown, kInside, UI::ModifierFlags::kRightButton);
    host->Mouse(Frame::kRightUp, kOutside);
    EXPECT_EQ(b->Count("secondaryClicked"), 1);
}

TEST_F(ButtonTest, StatesRenderedAsAUserSeesThem)
{
    struct Look
    {
        const char* name;
        bool on, pressedLook, enabled;
    };
    const Look looks[] = {{"button_off", false, false, true},
                          {"button_on", true, false, true},
                          {"button_pressed", false, true, true},
                          {"button_disabled_on", true, false, false}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        auto b = Make(Button::MODE_DEFAULT);
        b->SetOn(look.on);
        if (look.pressedLook)
            b->OnKeyDown(Button::kKeyKeypadEnter, 0, false);
        b->SetEnabled(look.enabled);
        const UI::DIBits& screen = Render();
        SavePicture(look.name);
        const std::uint32_t centre = screen.GetPixel(40, 20);
        // Each fill blends with the window's opacity over what is below (black to start with).
        const double a = look.enabled ? 1.0 : 135.0 / 255.0;
        const double background = 0x30 * a;
        const double expectedBlue = look.on ? background * (1.0 - a) + 0xFF * a : background;
        EXPECT_NEAR(ControlsTest::Blue(centre), expectedBlue, 2.0);
    }
}

} // namespace
