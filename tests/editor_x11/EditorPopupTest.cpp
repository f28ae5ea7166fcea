// The editor's pop-up list and context menu under a real X server, driven by XTest input.

#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "restoration/ui/dialog/MainWindow.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Slider.h"
#include "ui/rodudod/PushButtons.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using TestSupport::X11Editor;
using TestSupport::X11User;

class EditorPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(editor.Open());
        quality = dynamic_cast<UI::ComboBox*>(editor.Find("Vavadariri Quality ComboBox"));
        ASSERT_NE(quality, nullptr);
        strength = dynamic_cast<UI::Slider*>(editor.Find("Vavadariri Strength SliderGroup Slider"));
        ASSERT_NE(strength, nullptr);
        auto* main = dynamic_cast<UI::MainWindow*>(editor.GetEditor());
        ASSERT_NE(main, nullptr);
        bypass = dynamic_cast<UI::Rodudod::OnOffPushButton*>(main->GetBypassButton());
        ASSERT_NE(bypass, nullptr);
    }

    // A native menu: a shown top-level window besides the host's.
    bool IsMenuOpen()
    {
        std::vector<X11User::Window> shown = editor.User().GetViewableTopLevels();
        std::erase(shown, editor.GetHostWindow());
        return !shown.empty();
    }

    X11Editor editor;
    UI::ComboBox* quality = nullptr;
    UI::Slider* strength = nullptr;
    UI::Rodudod::OnOffPushButton* bypass = nullptr;
};

// The open list takes the keys: Down and Return choose the next entry, Escape closes it unchanged.
// The list and the menu may run loops of their own: the input goes in as steps.
TEST_F(EditorPopupTest, TheOpenQualityListTakesTheKeys)
{
    X11User& user = editor.User();
    const unsigned first = *quality->GetSelectedIndex();
    const X11Editor::Point box = editor.ScreenPointOf(quality);
    EXPECT_TRUE(user.Run({
        [&] { user.Click(user.GetRoot(), box.x, box.y); },
        [&] {
            EXPECT_TRUE(quality->IsPopupOpen());
            user.Key(XK_Down);
            user.Key(XK_Return);
        },
        [&] {
            EXPECT_FALSE(quality->IsPopupOpen());
            EXPECT_EQ(*quality->GetSelectedIndex(), first + 1);
            // The first choice of an offline quality brings its notice, which has the keyboard.
            user.Key(XK_Return);
        },
    }));
    user.WaitPastDoubleClick();
    EXPECT_TRUE(user.Run({
        [&] { user.Click(user.GetRoot(), box.x, box.y); },
        [&] {
            EXPECT_TRUE(quality->IsPopupOpen());
            user.Key(XK_Down);
            user.Key(XK_Escape);
        },
        [&] { EXPECT_FALSE(quality->IsPopupOpen()); },
    }));
    EXPECT_EQ(*quality->GetSelectedIndex(), first + 1);
}

// A press outside the open quality list closes it and goes nowhere, as the context menu's does: on the
// editor's Bypass button, which stays as it was, and outside the editor, where a window manager would
// otherwise move the focus.
TEST_F(EditorPopupTest, APressOutsideTheOpenQualityListClosesItAndIsEaten)
{
    X11User& user = editor.User();
    const X11Editor::Point box = editor.ScreenPointOf(quality);
    const X11User::Geometry host = user.GetGeometry(editor.GetHostWindow());
    const struct
    {
        const char* where;
        X11Editor::Point point;
    } presses[] = {
        {"on Bypass", editor.ScreenPointOf(bypass)},
        {"outside the editor", {host.x + host.width + 20, host.y + host.height + 20}},
    };
    const unsigned chosen = *quality->GetSelectedIndex();
    for (const auto& press : presses) {
        SCOPED_TRACE(press.where);
        const bool wasOn = bypass->IsOn();
        user.WaitPastDoubleClick();
        EXPECT_TRUE(user.Run({
            [&] { user.Click(user.GetRoot(), box.x, box.y); },
            [&] {
                ASSERT_TRUE(quality->IsPopupOpen());
                user.Click(user.GetRoot(), press.point.x, press.point.y);
            },
            [&] { EXPECT_FALSE(quality->IsPopupOpen()) << "the press closes the list"; },
        }));
        EXPECT_EQ(bypass->IsOn(), wasOn) << "the press that closes the list fires nothing";
        EXPECT_EQ(*quality->GetSelectedIndex(), chosen);
        // The editor takes the next click as usual.
        user.WaitPastDoubleClick();
        editor.Click(bypass);
        EXPECT_NE(bypass->IsOn(), wasOn);
        user.WaitPastDoubleClick();
        editor.Click(bypass);
    }
}

// The slider's context menu closes on Escape and on a press elsewhere in the editor, which fires
// nothing: the button under it stays as it was.
TEST_F(EditorPopupTest, TheContextMenuClosesOnEscapeAndOnAPressElsewhere)
{
    X11User& user = editor.User();
    const X11Editor::Point slider = editor.ScreenPointOf(strength);
    const X11Editor::Point button = editor.ScreenPointOf(bypass);
    EXPECT_TRUE(user.Run({
        [&] { user.Click(user.GetRoot(), slider.x, slider.y, X11User::kRightButton); },
        [&] {
            EXPECT_TRUE(IsMenuOpen());
            user.Key(XK_Escape);
        },
        [&] { EXPECT_FALSE(IsMenuOpen()) << "Escape closes the menu"; },
    }));
    user.WaitPastDoubleClick();
    const bool wasOn = bypass->IsOn();
    EXPECT_TRUE(user.Run({
        [&] { user.Click(user.GetRoot(), slider.x, slider.y, X11User::kRightButton); },
        [&] {
            EXPECT_TRUE(IsMenuOpen());
            user.Click(user.GetRoot(), button.x, button.y);
        },
        [&] { EXPECT_FALSE(IsMenuOpen()) << "a press elsewhere closes the menu"; },
    }));
    EXPECT_EQ(bypass->IsOn(), wasOn) << "the press that closes the menu fires nothing";
}

} // namespace
