// The editor's file dialogs, message boxes and inline editors under a real X server, driven by XTest
// input as a user drives them: preset Import with zenity and without any dialog program, a refused
// preset rename, and the slider's value editor.

#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Window.h"
#include "ui/controls/Slider.h"
#include "ui/draw/DIBits.h"
#include "ui/native/dialogs/FileDialogs.h"
#include "ui/native/dialogs/ZenityFileDialogPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Xlib's macros last.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using TestSupport::X11Editor;
using TestSupport::X11User;

class EditorDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(editor.Open()); }
    void TearDown() override { UI::Native::SetFileDialogPresenter(nullptr); }

    // The top-level windows shown besides the host's: boxes, dialogs, pop-ups.
    std::vector<X11User::Window> Others()
    {
        std::vector<X11User::Window> shown = editor.User().GetViewableTopLevels();
        std::erase(shown, editor.GetHostWindow());
        return shown;
    }
    std::vector<std::string> OtherNames()
    {
        std::vector<std::string> names;
        for (const X11User::Window window : Others())
            names.push_back(editor.User().GetName(window));
        return names;
    }
    // What a window manager sends when the user closes the window.
    void CloseWindow(X11User::Window window)
    {
        Display* display = editor.User().GetDisplay();
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
    // The preset manager, open and still.
    void OpenPresets()
    {
        editor.Click(editor.Find("Presets Button"));
        UI::Window* add = editor.Find("Add Button");
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(editor.User().WaitUntil([&] { return add->IsVisible(); }));
        editor.User().Settle(400);
    }

    X11Editor editor;
};

TEST_F(EditorDialogsTest, ImportWithoutADialogProgramSaysSoInABox)
{
    const std::string missing = (editor.GetHome() / "no-zenity").string();
    UI::Native::SetFileDialogPresenter(std::make_shared<UI::Native::ZenityFileDialogPresenter>(String(missing.c_str())));
    OpenPresets();
    X11User& user = editor.User();
    std::vector<std::string> shown;
    EXPECT_TRUE(user.Run({
        [&] { editor.Click(editor.Find("Import App Presets Button")); },
        [&] {
            shown = OtherNames();
            if (!Others().empty())
                CloseWindow(Others().back());
        },
    }));
    EXPECT_EQ(shown, std::vector<std::string>{"Import Preset"}) << "a box over the editor, not nothing";
    EXPECT_TRUE(user.WaitUntil([&] { return Others().empty(); })) << "and it closes";
}

TEST_F(EditorDialogsTest, ImportShowsZenitysFileDialog)
{
    OpenPresets();
    X11User& user = editor.User();
    const auto dialog = [&] {
        for (const X11User::Window window : Others())
            if (user.GetName(window) == "Import Preset")
                return window;
        return X11User::Window{0};
    };
    bool shown = false;
    bool closed = false;
    EXPECT_TRUE(user.Run(
        {
            [&] { editor.Click(editor.Find("Import App Presets Button")); },
            [&] {
                shown = user.WaitUntil([&] { return dialog() != 0; }, 15000);
                // Closed as the user closes it; a request zenity gets before it is ready goes unseen, so it
                // is sent again until the window has gone.
                int turns = 0;
                closed = shown && user.WaitUntil([&] {
                    const X11User::Window window = dialog();
                    if (window && turns++ % 20 == 0)
                        CloseWindow(window);
                    return window == 0;
                }, 10000);
            },
        },
        30000));
    EXPECT_TRUE(shown) << "zenity's file dialog under the dialog's title";
    EXPECT_TRUE(closed);
    EXPECT_TRUE(user.WaitUntil([&] { return Others().empty(); }, 5000)) << "closing it cancels, no box follows";
}

TEST_F(EditorDialogsTest, RenamingAPresetToANameWithASlashSaysWhy)
{
    OpenPresets();
    X11User& user = editor.User();
    std::vector<std::string> shown;
    EXPECT_TRUE(user.Run({
        [&] { editor.Click(editor.Find("Add Button")); },
        [&] { user.Type("a/b\n"); },
        [&] {
            shown = OtherNames();
            if (!Others().empty())
                CloseWindow(Others().back());
        },
    }));
    EXPECT_EQ(shown, std::vector<std::string>{"Rename Preset"});
    EXPECT_TRUE(user.WaitUntil([&] { return Others().empty(); }));
}

// The styled slider's value editor shows its text centred.
TEST_F(EditorDialogsTest, TheValueEditorCentresItsText)
{
    auto* strength = dynamic_cast<UI::Slider*>(editor.Find("Vavadariri Strength SliderGroup Slider"));
    ASSERT_NE(strength, nullptr);
    X11User& user = editor.User();
    editor.Click(strength, 8, -1);
    int textLeft = -1;
    int textRight = -1;
    int width = 0;
    EXPECT_TRUE(user.Run({
        [&] { user.Key(XK_F2); },
        [&] {
            const X11User::Window focus = user.GetInputFocus();
            ASSERT_EQ(user.GetParent(focus), editor.GetEditorWindow()) << "the inline editor has the keys";
            user.Key(XK_End); // the caret after the text, the selection gone
        },
        [&] {
            const std::shared_ptr<UI::DIBits> shot = user.Capture(user.GetInputFocus());
            ASSERT_TRUE(shot);
            width = shot->GetWidth();
            // The face: the commonest colour of the middle row; the text: columns with pixels far from it.
            const int y0 = shot->GetHeight() / 2;
            std::map<std::uint32_t, int> counts;
            for (int x = 0; x < width; ++x)
                ++counts[shot->GetPixel(x, y0)];
            const std::uint32_t face =
                std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })
                    ->first;
            const auto distance = [](std::uint32_t a, std::uint32_t b) {
                int d = 0;
                for (int shift : {0, 8, 16})
                    d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
                return d;
            };
            // Leave out the box's own edges.
            for (int x = 3; x < width - 3; ++x)
                for (int y = 3; y < shot->GetHeight() - 3; ++y)
                    if (distance(shot->GetPixel(x, y), face) > 200) {
                        textLeft = textLeft < 0 ? x : textLeft;
                        textRight = x;
                    }
            user.Key(XK_Escape);
        },
    }));
    ASSERT_GE(textLeft, 0) << "the text is drawn";
    const int centre = (textLeft + textRight) / 2;
    EXPECT_NEAR(centre, width / 2, 3) << "text from " << textLeft << " to " << textRight << " of " << width;
}

} // namespace
