// The editor's message boxes under a real X server, driven by XTest input: a box blocks its own editor,
// takes the keyboard, is transient for the host's top-level window and shows over the editor; after it
// every window takes input again.

#include "x11/XvfbServer.h"
#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/Window.h"
#include "restoration/ui/dialog/MainWindow.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Slider.h"
#include "ui/rodudod/PushButtons.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TestSupport::X11Editor;
using TestSupport::X11User;

constexpr const char* kQualityPopup = "Vavadariri Quality ComboBox Popup";

class EditorModalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(editor.Open());
        quality = dynamic_cast<UI::ComboBox*>(editor.Find("Vavadariri Quality ComboBox"));
        ASSERT_NE(quality, nullptr);
        skew = dynamic_cast<UI::Slider*>(editor.Find("Vavadariri Skew SliderGroup Slider"));
        ASSERT_NE(skew, nullptr);
        main = dynamic_cast<UI::MainWindow*>(editor.GetEditor());
        ASSERT_NE(main, nullptr);
        bypass = dynamic_cast<UI::Rodudod::OnOffPushButton*>(main->GetBypassButton());
        ASSERT_NE(bypass, nullptr);
    }

    // The shown top-level window of that name; 0 for none.
    X11User::Window TopLevelNamed(const std::string& name)
    {
        for (const X11User::Window window : editor.User().GetViewableTopLevels())
            if (editor.User().GetName(window) == name)
                return window;
        return 0;
    }
    // The shown top-level window that is neither the host's nor the quality list: the box.
    X11User::Window Box()
    {
        for (const X11User::Window window : editor.User().GetViewableTopLevels())
            if (window != editor.GetHostWindow() && editor.User().GetName(window) != kQualityPopup)
                return window;
        return 0;
    }
    // The quality list's row, in root coordinates.
    X11Editor::Point PopupRow(unsigned row)
    {
        const X11User::Geometry list = editor.User().GetGeometry(TopLevelNamed(kQualityPopup));
        const int height = list.height / static_cast<int>(quality->GetItemCount());
        return {list.x + list.width / 2, list.y + height * static_cast<int>(row) + height / 2};
    }

    X11Editor editor;
    UI::ComboBox* quality = nullptr;
    UI::Slider* skew = nullptr;
    UI::MainWindow* main = nullptr;
    UI::Rodudod::OnOffPushButton* bypass = nullptr;
};

// Choosing Medium shows the editor's own notice: while it shows, the editor takes no input (a click on
// Bypass, a wheel notch over the skew slider); the box has the keyboard, is transient for the host's
// top-level window and is centred over the editor.
TEST_F(EditorModalTest, TheEditorsOwnBoxBlocksItAndTakesTheKeyboard)
{
    X11User& user = editor.User();
    const X11Editor::Point box = editor.ScreenPointOf(quality);
    const X11Editor::Point button = editor.ScreenPointOf(bypass);
    const X11Editor::Point slider = editor.ScreenPointOf(skew);
    const bool bypassWas = bypass->IsOn();
    const std::string skewWas = skew->GetReadoutText().CStr();
    X11User::Window shown = 0;
    EXPECT_TRUE(user.Run({
        [&] { user.Click(user.GetRoot(), box.x, box.y); },
        [&] {
            ASSERT_NE(TopLevelNamed(kQualityPopup), 0u);
            const X11Editor::Point medium = PopupRow(1);
            user.Click(user.GetRoot(), medium.x, medium.y);
        },
        [&] {
            shown = Box();
            ASSERT_NE(shown, 0u) << "the notice shows";
            EXPECT_EQ(user.GetTransientFor(shown), editor.GetHostWindow());
            EXPECT_EQ(user.GetInputFocus(), shown) << "the box has the keyboard";
            const X11User::Geometry area = user.GetGeometry(shown);
            const X11User::Geometry over = user.GetGeometry(editor.GetEditorWindow());
            // A window manager puts its frame where the box asked to be: the box sits lower by its title.
            const int slack = TestSupport::XvfbServer::Shared().HasWindowManager() ? 40 : 1;
            EXPECT_LE(std::abs(area.CentreX() - over.CentreX()), slack);
            EXPECT_LE(std::abs(area.CentreY() - over.CentreY()), slack);
            user.Click(user.GetRoot(), button.x, button.y);
            user.Wheel(user.GetRoot(), slider.x, slider.y, 1);
        },
        [&] {
            EXPECT_EQ(bypass->IsOn(), bypassWas) << "Bypass takes no click while the box shows";
            EXPECT_EQ(skew->GetReadoutText().CStr(), skewWas) << "the slider takes no wheel while the box shows";
            EXPECT_EQ(Box(), shown);
            user.Key(XK_Return);
        },
        [&] {
            EXPECT_EQ(Box(), 0u) << "Return answers the box";
            // The list that had the keyboard went with the choice: the editor has it again.
            EXPECT_EQ(user.GetInputFocus(), editor.GetEditorWindow()) << "the keyboard goes back to the editor";
        },
    }));
    EXPECT_EQ(*quality->GetSelectedIndex(), 1u);
    user.WaitPastDoubleClick();
    editor.Click(bypass);
    EXPECT_NE(bypass->IsOn(), bypassWas) << "after the box the editor takes input again";
}

// A box without an owner (Help's warning: no help is installed in the test's home) stays with the editor
// all the same: it is transient for the host's top-level window, and a click on the editor (which a window
// manager would answer by raising the editor) leaves it on top, fires nothing, and leaves it the keys.
TEST_F(EditorModalTest, ABoxWithoutOwnerStaysAboveTheEditor)
{
    X11User& user = editor.User();
    UI::Window* help = editor.Find("Help Button");
    ASSERT_NE(help, nullptr);
    const X11Editor::Point helpPoint = editor.ScreenPointOf(help);
    const X11Editor::Point button = editor.ScreenPointOf(bypass);
    const bool bypassWas = bypass->IsOn();
    X11User::Window shown = 0;
    const auto above = [&] {
        const std::vector<X11User::Window> order = user.GetViewableTopLevels();
        const auto box = std::find(order.begin(), order.end(), shown);
        const auto host = std::find(order.begin(), order.end(), editor.GetHostWindow());
        return box != order.end() && host != order.end() && box > host;
    };
    EXPECT_TRUE(user.Run({
        [&] { user.Click(user.GetRoot(), helpPoint.x, helpPoint.y); },
        [&] {
            shown = Box();
            ASSERT_NE(shown, 0u) << "the warning shows";
            EXPECT_EQ(user.GetTransientFor(shown), editor.GetHostWindow());
            EXPECT_TRUE(above());
            user.Click(user.GetRoot(), button.x, button.y);
        },
        [&] {
            EXPECT_TRUE(above()) << "the box stays above the editor";
            EXPECT_EQ(bypass->IsOn(), bypassWas) << "Bypass takes no click while the box shows";
            EXPECT_EQ(user.GetInputFocus(), shown) << "the box keeps the keyboard";
            user.Key(XK_Return);
        },
        [&] { EXPECT_EQ(Box(), 0u) << "Return answers the box"; },
    }));
}

// While a box shows, resting the pointer on a control of the editor brings no tool tip over it: the
// editor takes no input, its tips included.
TEST_F(EditorModalTest, NoToolTipShowsWhileABoxIsUp)
{
    X11User& user = editor.User();
    UI::Canvas* canvas = editor.GetFrame()->GetCanvas();
    UI::Window* help = editor.Find("Help Button");
    ASSERT_NE(help, nullptr);
    const X11Editor::Point helpPoint = editor.ScreenPointOf(help);
    const auto tipShown = [&] {
        const UI::Native::HostWindow* tips = canvas->GetToolTipHostWindow();
        return tips && tips->IsVisible();
    };
    // First the tip as it shows without a box.
    editor.MoveTo(skew);
    EXPECT_TRUE(user.WaitUntil(tipShown, 5000)) << "resting on the slider shows its tip";
    EXPECT_TRUE(user.Run({
        [&] { user.Click(user.GetRoot(), helpPoint.x, helpPoint.y); },
        [&] {
            const X11User::Window shown = Box();
            ASSERT_NE(shown, 0u) << "the warning shows";
            const X11User::Geometry area = user.GetGeometry(shown);
            // A control with a tip that the box leaves in view.
            for (UI::Window* control : {static_cast<UI::Window*>(skew), static_cast<UI::Window*>(quality)}) {
                const X11Editor::Point point = editor.ScreenPointOf(control, 3);
                if (point.x >= area.x && point.x < area.x + area.width && point.y >= area.y &&
                    point.y < area.y + area.height)
                    continue;
                user.MoveTo(user.GetRoot(), point.x, point.y);
                break;
            }
            user.Pause(1500);
        },
        [&] {
            EXPECT_FALSE(tipShown()) << "no tip while the box is up";
            user.Key(XK_Return);
        },
        [&] { EXPECT_EQ(Box(), 0u); },
    }));
}

// After a box without owner (Help's warning: no help is installed in the test's home), every window of
// the editor takes input again, the quality list included.
TEST_F(EditorModalTest, AfterABoxWithoutOwnerTheQualityListTakesTheMouse)
{
    X11User& user = editor.User();
    // Without a window manager the keyboard follows the pointer, and so it must after the box.
    XSetInputFocus(user.GetDisplay(), PointerRoot, RevertToPointerRoot, CurrentTime);
    UI::Window* help = editor.Find("Help Button");
    ASSERT_NE(help, nullptr);
    const X11Editor::Point helpPoint = editor.ScreenPointOf(help);
    const X11Editor::Point box = editor.ScreenPointOf(quality);
    EXPECT_TRUE(user.Run({
        [&] { user.Click(user.GetRoot(), helpPoint.x, helpPoint.y); },
        [&] {
            ASSERT_NE(Box(), 0u) << "the warning shows";
            EXPECT_EQ(user.GetInputFocus(), Box());
            user.Key(XK_Return);
        },
        [&] {
            EXPECT_EQ(Box(), 0u);
            // A window manager gives the focus where it likes.
            if (!TestSupport::XvfbServer::Shared().HasWindowManager()) {
                EXPECT_EQ(user.GetInputFocus(), static_cast<X11User::Window>(PointerRoot));
            }
            user.Click(user.GetRoot(), box.x, box.y);
        },
        [&] {
            ASSERT_NE(TopLevelNamed(kQualityPopup), 0u);
            const X11Editor::Point low = PopupRow(0);
            user.Click(user.GetRoot(), low.x, low.y);
        },
        [&] {
            EXPECT_FALSE(quality->IsPopupOpen()) << "a click on an entry chooses it and closes the list";
            // A first choice may bring the quality notice.
            if (Box())
                user.Key(XK_Return);
        },
        [&] { EXPECT_EQ(Box(), 0u); },
    }));
}

} // namespace
