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
#include "x11/X11TestClient.h"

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
    // The shown window of that name (a tool tip may show beside it); 0 for none.
    X11User::Window Shown(const std::string& name)
    {
        for (const X11User::Window window : Others())
            if (editor.User().GetName(window) == name)
                return window;
        return 0;
    }
    void CloseWindow(X11User::Window window) { TestSupport::SendCloseRequest(editor.User().GetDisplay(), window); }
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
    bool shown = false;
    EXPECT_TRUE(user.Run({
        [&] { editor.Click(editor.Find("Import App Presets Button")); },
        [&] {
            const X11User::Window box = Shown("Import Preset");
            shown = box != 0;
            if (box)
                CloseWindow(box);
        },
    }));
    EXPECT_TRUE(shown) << "a box over the editor, not nothing";
    EXPECT_TRUE(user.WaitUntil([&] { return Shown("Import Preset") == 0; })) << "and it closes";
}

TEST_F(EditorDialogsTest, ImportShowsZenitysFileDialog)
{
    OpenPresets();
    X11User& user = editor.User();
    const auto dialog = [&] { return Shown("Import Preset"); };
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
    user.Settle(500);
    EXPECT_EQ(dialog(), 0u) << "closing it cancels, no box follows";
}

TEST_F(EditorDialogsTest, RenamingAPresetToANameWithASlashSaysWhy)
{
    OpenPresets();
    X11User& user = editor.User();
    bool shown = false;
    EXPECT_TRUE(user.Run({
        [&] { editor.Click(editor.Find("Add Button")); },
        [&] { user.Type("a/b\n"); },
        [&] {
            const X11User::Window box = Shown("Rename Preset");
            shown = box != 0;
            if (box)
                CloseWindow(box);
        },
    }));
    EXPECT_TRUE(shown) << "a box says why the name is refused";
    EXPECT_TRUE(user.WaitUntil([&] { return Shown("Rename Preset") == 0; }));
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
