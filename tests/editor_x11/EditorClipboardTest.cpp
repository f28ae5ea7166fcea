// The editor's copy and paste under a real X server: what the slider's menu copies is on CLIPBOARD for
// other programs, and what another program copied is what its Paste takes. The menu is driven by XTest
// input as a user drives it.

#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Window.h"
#include "ui/controls/Slider.h"

// Xlib's macros last.
#include "x11/ClipboardClient.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using TestSupport::X11Editor;
using TestSupport::X11User;

class EditorClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(editor.Open());
        strength = dynamic_cast<UI::Slider*>(editor.Find("Vavadariri Strength SliderGroup Slider"));
        ASSERT_NE(strength, nullptr);
        reader = XOpenDisplay(nullptr);
        ASSERT_NE(reader, nullptr);
    }
    void TearDown() override
    {
        if (reader)
            XCloseDisplay(reader);
    }

    // Another program asking for the target while the editor runs.
    TestSupport::ClipboardRead Read(const char* target)
    {
        return TestSupport::ReadClipboard(
            reader, target, [this](const std::function<bool()>& done) { return editor.User().WaitUntil(done); });
    }

    // The slider's right-click menu, then Down the given times and Return.
    bool ChooseFromMenu(int downs)
    {
        X11User& user = editor.User();
        std::vector<std::function<void()>> steps{[&] { editor.Click(strength, 10, -1, X11User::kRightButton); }};
        for (int i = 0; i < downs; ++i)
            steps.emplace_back([&] { user.Key(XK_Down); });
        steps.emplace_back([&] { user.Key(XK_Return); });
        return user.Run(steps);
    }

    X11Editor editor;
    UI::Slider* strength = nullptr;
    Display* reader = nullptr;
};

TEST_F(EditorClipboardTest, TheSlidersCopyIsOnClipboardForOtherPrograms)
{
    ASSERT_TRUE(ChooseFromMenu(1)) << "Copy, the first item";
    const TestSupport::ClipboardRead targets = Read("TARGETS");
    ASSERT_TRUE(targets.answered) << "the editor owns CLIPBOARD";
    for (const char* name : {"UTF8_STRING", "STRING"})
        EXPECT_NE(std::find(targets.atoms.begin(), targets.atoms.end(), XInternAtom(reader, name, False)),
                  targets.atoms.end())
            << name;
    EXPECT_EQ(Read("UTF8_STRING").bytes, "5.00000");
    EXPECT_EQ(Read("STRING").bytes, "5.00000");

    // The editor keeps serving after the menu has gone, for as long as it is open.
    editor.User().Settle(200);
    EXPECT_EQ(Read("UTF8_STRING").bytes, "5.00000");
}

TEST_F(EditorClipboardTest, AnotherProgramsCopyIsWhatPasteTakes)
{
    ASSERT_STREQ(strength->GetReadoutText().CStr(), "5.0");
    {
        TestSupport::ClipboardOwner other("8.5");
        ASSERT_TRUE(ChooseFromMenu(2)) << "Paste, the second item, offered for the number on CLIPBOARD";
        EXPECT_GT(other.Requests(), 0);
    }
    EXPECT_STREQ(strength->GetReadoutText().CStr(), "8.5");

    // Another program's copy, then ours again: CLIPBOARD comes back to the editor.
    TestSupport::ClipboardOwner words("not a number");
    ASSERT_TRUE(ChooseFromMenu(1));
    EXPECT_EQ(Read("UTF8_STRING").bytes, "8.50000");
}

// Ctrl+V in the inline editor pastes another program's copy over the selected text; Ctrl+C there puts
// the selection on CLIPBOARD for other programs.
TEST_F(EditorClipboardTest, TheInlineEditorPastesAndCopiesWithCtrlVAndC)
{
    X11User& user = editor.User();
    UI::Window* readout = editor.Find("Vavadariri Strength SliderGroup Slider Readout");
    ASSERT_NE(readout, nullptr);
    const X11Editor::Point point = editor.ScreenPointOf(readout, readout->GetWidth() - 4);
    {
        TestSupport::ClipboardOwner other("7.5\nsecond line");
        EXPECT_TRUE(user.Run({
            [&] { user.DoubleClick(user.GetRoot(), point.x, point.y); },
            [&] {
                user.Key(XK_v, X11User::kControl);
                user.Key(XK_Return);
            },
        }));
        EXPECT_GT(other.Requests(), 0);
    }
    EXPECT_STREQ(strength->GetReadoutText().CStr(), "7.5") << "the first line replaces the selected text";
    user.WaitPastDoubleClick();
    EXPECT_TRUE(user.Run({
        [&] { user.DoubleClick(user.GetRoot(), point.x, point.y); },
        [&] {
            user.Key(XK_c, X11User::kControl);
            user.Key(XK_Escape);
        },
    }));
    EXPECT_EQ(Read("UTF8_STRING").bytes, "7.5");
}

// The developer console's "cv", typed into the console entry that Ctrl+Shift+Alt and a double click in
// the editor's top-left corner open, copies the versions for other programs.
TEST_F(EditorClipboardTest, TheConsolesVersionCopyIsOnClipboard)
{
    X11User& user = editor.User();
    EXPECT_TRUE(user.Run({
        [&] {
            user.KeyDown(XK_Control_L);
            user.KeyDown(XK_Shift_L);
            user.KeyDown(XK_Alt_L);
            user.DoubleClick(editor.GetEditorWindow(), 5, 5);
        },
        [&] {
            user.KeyUp(XK_Alt_L);
            user.KeyUp(XK_Shift_L);
            user.KeyUp(XK_Control_L);
        },
        [&] { user.Type("cv\n"); },
    }));
    const std::string text = Read("UTF8_STRING").bytes;
    EXPECT_EQ(text.rfind("WX6Dcrackle Advanced ", 0), 0u) << text;
}

} // namespace
