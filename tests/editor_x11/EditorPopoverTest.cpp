// The editor's popovers under a real X server, driven by XTest input: an opened popover has the
// keyboard, so Escape closes it wherever the pointer went, and the focus goes back where it was.

#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "restoration/ui/dialog/DialogBase.h"
#include "restoration/ui/dialog/History.h"
#include "restoration/ui/dialog/MainWindow.h"
#include "restoration/ui/dialog/OptionDialog.h"
#include "restoration/ui/dialog/PresetDialog.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using TestSupport::X11Editor;
using TestSupport::X11User;

constexpr int kAnimationTimeoutMs = 3000;

class EditorPopoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(editor.Open());
        main = dynamic_cast<UI::MainWindow*>(editor.GetEditor());
        ASSERT_NE(main, nullptr);
    }

    bool WaitForState(const UI::Dialog::Base& popover, UI::Dialog::Marker::State state)
    {
        return editor.User().WaitUntil([&] { return popover.GetState() == state; }, kAnimationTimeoutMs);
    }

    // Clicks the button and waits until the popover is fully open.
    ::testing::AssertionResult OpenBy(const UI::Window* button, const UI::Dialog::Base& popover)
    {
        if (!button)
            return ::testing::AssertionFailure() << "no button";
        editor.User().WaitPastDoubleClick();
        editor.Click(button);
        if (!WaitForState(popover, UI::Dialog::Marker::kShown))
            return ::testing::AssertionFailure() << "the popover does not open";
        return ::testing::AssertionSuccess();
    }

    // The pointer off the host's window: keys go where the keyboard focus is, not under the pointer.
    void MovePointerAway()
    {
        const X11User::Geometry host = editor.User().GetGeometry(editor.GetHostWindow());
        editor.User().MoveTo(editor.User().GetRoot(), host.x + host.width + 40, host.y + host.height + 40);
    }

    X11Editor editor;
    UI::MainWindow* main = nullptr;
};

struct HeaderPopover
{
    const char* name;
    std::function<UI::Window*(const UI::MainWindow&)> button;
    std::function<UI::Dialog::Base*(const UI::MainWindow&)> popover;
};

const HeaderPopover kHeaderPopovers[] = {
    {"presets", [](const UI::MainWindow& m) { return m.GetPresetsButton(); },
     [](const UI::MainWindow& m) -> UI::Dialog::Base* { return m.GetPresetDialog(); }},
    {"settings", [](const UI::MainWindow& m) { return m.GetOptionsButton(); },
     [](const UI::MainWindow& m) -> UI::Dialog::Base* { return m.GetOptionDialog(); }},
    {"history", [](const UI::MainWindow& m) { return m.GetHistoryButton(); },
     [](const UI::MainWindow& m) -> UI::Dialog::Base* { return m.GetHistoryDialog(); }},
};

// Each header popover: opened by its button, which the click gave the focus, it takes the keyboard;
// Escape closes it with the pointer elsewhere, and the focus is back on the button.
TEST_F(EditorPopoverTest, EscapeClosesAHeaderPopoverAndTheFocusGoesBack)
{
    X11User& user = editor.User();
    UI::Frame* frame = editor.GetFrame();
    for (const HeaderPopover& entry : kHeaderPopovers) {
        SCOPED_TRACE(entry.name);
        UI::Dialog::Base* popover = entry.popover(*main);
        ASSERT_NE(popover, nullptr);
        UI::Window* button = entry.button(*main);
        ASSERT_TRUE(OpenBy(button, *popover));
        EXPECT_NE(frame->GetFocusWindow(), button) << "the popover holds the focus while open";
        MovePointerAway();
        user.Key(XK_Escape);
        EXPECT_TRUE(WaitForState(*popover, UI::Dialog::Marker::kHidden)) << "Escape closes the popover";
        EXPECT_EQ(frame->GetFocusWindow(), button) << "the focus is back where it was";
    }
}

// The settings' Latency popover, opened from the settings, takes their place: Escape closes it too, and
// the focus goes back where it was before the settings opened.
TEST_F(EditorPopoverTest, EscapeClosesTheLatencyPopover)
{
    X11User& user = editor.User();
    UI::Dialog::Base* settings = main->GetOptionDialog();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(OpenBy(main->GetOptionsButton(), *settings));
    UI::Window* latencyButton = editor.Find("Delay Compensation Button");
    ASSERT_NE(latencyButton, nullptr);
    ASSERT_TRUE(latencyButton->IsVisibleUpTo(nullptr)) << "the settings open at the General page";
    auto* latency = dynamic_cast<UI::Dialog::Base*>(editor.Find("Dialog DelayCompensation"));
    ASSERT_NE(latency, nullptr);

    ASSERT_TRUE(OpenBy(latencyButton, *latency));
    MovePointerAway();
    user.Key(XK_Escape);
    EXPECT_TRUE(WaitForState(*latency, UI::Dialog::Marker::kHidden)) << "Escape closes the popover";
    EXPECT_EQ(editor.GetFrame()->GetFocusWindow(), main->GetOptionsButton());
}

} // namespace
