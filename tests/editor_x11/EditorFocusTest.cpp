// The editor's keyboard focus, key commands and inline editing under a real X server, driven by XTest
// input as a user drives it.

#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "restoration/ui/dialog/MainWindow.h"
#include "ui/controls/Slider.h"
#include "ui/rodudod/PushButtons.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using TestSupport::X11Editor;
using TestSupport::X11User;

constexpr const char* kStrengthSlider = "Vavadariri Strength SliderGroup Slider";

class EditorFocusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(editor.Open());
        strength = dynamic_cast<UI::Slider*>(editor.Find(kStrengthSlider));
        ASSERT_NE(strength, nullptr);
    }

    // A point on the slider's handle, in the slider's coordinates.
    static UI::Point HandlePoint(const UI::Slider& slider)
    {
        const int y = slider.GetHeight() / 2;
        for (int x = 0; x < slider.GetWidth(); ++x)
            if (slider.HitTestHandle({x, y}))
                return {x + 2, y};
        return {slider.GetWidth() / 2, y};
    }

    // The inline editor: a child window of the editor's that holds the keyboard focus.
    bool IsEditingInline()
    {
        const X11User::Window focus = editor.User().GetInputFocus();
        return focus != editor.GetEditorWindow() && editor.User().GetParent(focus) == editor.GetEditorWindow();
    }

    // The top-level windows shown besides the host's: the editor's pop-ups and boxes.
    std::vector<X11User::Window> PopUps()
    {
        std::vector<X11User::Window> shown = editor.User().GetViewableTopLevels();
        std::erase(shown, editor.GetHostWindow());
        return shown;
    }

    X11Editor editor;
    UI::Slider* strength = nullptr;
};

// After an inline edit the slider keeps the focus: the focus events the server delivers after the
// edit closed must not drop it.
TEST_F(EditorFocusTest, TheSliderKeepsTheFocusAfterAnInlineEdit)
{
    X11User& user = editor.User();
    const UI::Point handle = HandlePoint(*strength);
    editor.Click(strength, handle.x, handle.y);
    ASSERT_TRUE(strength->IsFocused());
    const String before = strength->GetReadoutText();
    user.Key(XK_Right);
    const String stepped = strength->GetReadoutText();
    EXPECT_STRNE(stepped.CStr(), before.CStr());

    // The inline editor runs a loop of its own: the keys go in as steps.
    EXPECT_TRUE(user.Run({
        [&] { user.Key(XK_F2); },
        [&] {
            EXPECT_TRUE(IsEditingInline()) << "F2 opens the inline editor";
            user.Key(XK_Return);
        },
        [&] {
            EXPECT_FALSE(IsEditingInline());
            user.Key(XK_Right);
        },
        [&] {
            EXPECT_TRUE(strength->IsFocused());
            EXPECT_STRNE(strength->GetReadoutText().CStr(), stepped.CStr()) << "Right still steps the slider";
            EXPECT_TRUE(editor.GetFrame()->IsFocusHighlightOn());
            user.Key(XK_F2);
        },
        [&] {
            EXPECT_TRUE(IsEditingInline()) << "F2 opens the inline editor again";
            user.Key(XK_Escape);
        },
    }));
}

// The design chord works from the keyboard: the key-down's character is the virtual key.
TEST_F(EditorFocusTest, CtrlShiftAltDTogglesRunTimeDesign)
{
    X11User& user = editor.User();
    UI::Canvas* canvas = editor.GetFrame()->GetCanvas();
    ASSERT_FALSE(canvas->IsRuntimeDesignOn());
    editor.Click(strength, HandlePoint(*strength).x, HandlePoint(*strength).y);
    const unsigned chord = X11User::kControl | X11User::kShift | X11User::kAlt;
    user.Key(XK_d, chord);
    EXPECT_TRUE(canvas->IsRuntimeDesignOn());
    user.Key(XK_d, chord);
    EXPECT_FALSE(canvas->IsRuntimeDesignOn());
    user.Key(XK_d, X11User::kControl | X11User::kShift);
    EXPECT_FALSE(canvas->IsRuntimeDesignOn()) << "without Alt the chord is another key";
}

// A double click on the readout opens the inline editor with the whole text selected, as one click and
// F2 do: typing replaces the value.
TEST_F(EditorFocusTest, DoubleClickingTheReadoutSelectsTheWholeText)
{
    X11User& user = editor.User();
    UI::Window* readout = editor.Find("Vavadariri Strength SliderGroup Slider Readout");
    ASSERT_NE(readout, nullptr);
    const String before = strength->GetReadoutText();
    ASSERT_STREQ(before.CStr(), "5.0");
    const X11Editor::Point point = editor.ScreenPointOf(readout, readout->GetWidth() - 4);
    EXPECT_TRUE(user.Run({
        [&] { user.DoubleClick(user.GetRoot(), point.x, point.y); },
        [&] {
            EXPECT_TRUE(IsEditingInline());
            user.Type("8\n");
        },
    }));
    EXPECT_FALSE(IsEditingInline());
    EXPECT_STREQ(strength->GetReadoutText().CStr(), "8.0");
}

} // namespace

namespace {

// A press anywhere outside the inline editor commits what was typed, every time, also when it is read
// together with the move before it: on the empty body, and on Bypass, which then takes the press too.
TEST_F(EditorFocusTest, APressOutsideTheInlineEditorCommitsIt)
{
    X11User& user = editor.User();
    UI::Window* readout = editor.Find("Vavadariri Strength SliderGroup Slider Readout");
    ASSERT_NE(readout, nullptr);
    auto* main = dynamic_cast<UI::MainWindow*>(editor.GetEditor());
    ASSERT_NE(main, nullptr);
    auto* bypass = dynamic_cast<UI::Rodudod::OnOffPushButton*>(main->GetBypassButton());
    ASSERT_NE(bypass, nullptr);
    const X11Editor::Point open = editor.ScreenPointOf(readout, readout->GetWidth() - 4);
    const X11User::Geometry body = user.GetGeometry(editor.GetEditorWindow());
    const struct
    {
        const char* where;
        X11Editor::Point point;
        bool toggles;
    } places[] = {
        {"on the body", {body.x + body.width - 3, body.y + body.height - 3}, false},
        {"on Bypass", editor.ScreenPointOf(bypass), true},
    };
    int typed = 1;
    for (const auto& place : places) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(place.where) + ", round " + std::to_string(round));
            const std::string value = std::to_string(++typed);
            const bool bypassWas = bypass->IsOn();
            user.WaitPastDoubleClick();
            EXPECT_TRUE(user.Run({
                [&] { user.DoubleClick(user.GetRoot(), open.x, open.y); },
                [&] {
                    ASSERT_TRUE(IsEditingInline());
                    user.Type(value);
                    user.QuickClick(user.GetRoot(), place.point.x, place.point.y);
                },
                [&] { EXPECT_FALSE(IsEditingInline()) << "the press ends the edit"; },
            }));
            EXPECT_STREQ(strength->GetReadoutText().CStr(), (value + ".0").c_str()) << "the press commits";
            EXPECT_EQ(bypass->IsOn() != bypassWas, place.toggles);
        }
    }
}

} // namespace

namespace {

// Space presses the focused button, as everywhere on Linux: Bypass toggles once for each press, however
// long the key is held.
TEST_F(EditorFocusTest, SpaceTogglesTheFocusedButton)
{
    X11User& user = editor.User();
    auto* main = dynamic_cast<UI::MainWindow*>(editor.GetEditor());
    ASSERT_NE(main, nullptr);
    UI::Window* bypass = main->GetBypassButton();
    ASSERT_NE(bypass, nullptr);
    auto* button = dynamic_cast<UI::Rodudod::OnOffPushButton*>(bypass);
    ASSERT_NE(button, nullptr);
    editor.GetFrame()->SetFocus(bypass);
    ASSERT_TRUE(bypass->IsFocused());
    const bool was = button->IsOn();
    user.Key(XK_space);
    EXPECT_NE(button->IsOn(), was);
    user.Key(XK_space);
    EXPECT_EQ(button->IsOn(), was);
}

} // namespace
