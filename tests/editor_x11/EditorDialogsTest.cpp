// The editor's file dialogs, message boxes and inline editors under a real X server, driven by XTest
// input as a user drives them: preset Import with zenity and without any dialog program, the editor
// blocked while a file dialog is up, a refused preset rename, and the slider's value editor.

#include "x11/editor/ShownWindows.h"
#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Window.h"
#include "ui/controls/Slider.h"
#include "ui/draw/DIBits.h"
#include "ui/native/dialogs/FileDialogs.h"
#include "ui/native/dialogs/ZenityFileDialogPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
    void OpenPresets() { ASSERT_TRUE(TestSupport::OpenPresetManager(editor)); }

    X11Editor editor;
};

TEST_F(EditorDialogsTest, ImportWithoutADialogProgramSaysSoInABox)
{
    const std::string missing = (editor.GetHome() / "no-zenity").string();
    UI::Native::SetFileDialogPresenter(
        std::make_shared<UI::Native::ZenityFileDialogPresenter>(String(missing.c_str())));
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
    EXPECT_TRUE(user.Run({
                             [&] { editor.Click(editor.Find("Import App Presets Button")); },
                             [&] {
                                 shown = user.WaitUntil([&] { return dialog() != 0; }, 15000);
                                 // Closed as the user closes it; a request zenity gets before it is ready goes unseen,
                                 // so it is sent again until the window has gone.
                                 int turns = 0;
                                 closed = shown && user.WaitUntil(
                                                       [&] {
                                                           const X11User::Window window = dialog();
                                                           if (window && turns++ % 20 == 0)
                                                               CloseWindow(window);
                                                           return window == 0;
                                                       },
                                                       10000);
                             },
                         },
                         30000));
    EXPECT_TRUE(shown) << "zenity's file dialog under the dialog's title";
    EXPECT_TRUE(closed);
    user.Settle(500);
    EXPECT_EQ(dialog(), 0u) << "closing it cancels, no box follows";
}

// While the file dialog is up (a stand-in for zenity, held open until the test lets it end), the editor
// takes no click: a second click on Import opens no second dialog. Once the dialog has ended, cancelled
// or failed with its box, the same click opens the dialog again.
TEST_F(EditorDialogsTest, TheEditorTakesNoInputWhileAFileDialogIsUp)
{
    struct Case
    {
        const char* ending; // how the stand-in ends once let go
        const char* box;    // the box shown after it, if any
    };
    const Case cases[] = {
        {"exit 1", nullptr},         // cancelled
        {"exit 7", "Import Preset"}, // failed: a box says the dialog could not be shown
    };
    OpenPresets();
    UI::Window* import = editor.Find("Import App Presets Button");
    UI::Window* add = editor.Find("Add Button");
    X11User& user = editor.User();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        const std::filesystem::path folder = editor.GetHome() / ("dialog" + std::to_string(round++));
        std::filesystem::create_directories(folder);
        const std::filesystem::path starts = folder / "starts";
        const std::filesystem::path go = folder / "go";
        const std::filesystem::path program = folder / "zenity";
        std::ofstream(program) << "#!/bin/sh\necho x >> '" << starts.string() << "'\ni=0\nwhile [ ! -e '" << go.string()
                               << "' ]; do i=$((i+1)); [ $i -gt 2000 ] && exit 5; sleep 0.01; done\n"
                               << c.ending << "\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        UI::Native::SetFileDialogPresenter(
            std::make_shared<UI::Native::ZenityFileDialogPresenter>(String(program.string().c_str())));
        const auto startCount = [&] {
            std::ifstream in(starts);
            return static_cast<int>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
        };
        // Closes the failure's box once it shows; answers whether it showed (true when none is due).
        const auto closeBox = [&] {
            if (!c.box)
                return true;
            const bool shown = user.WaitUntil([&] { return Shown(c.box) != 0; }, 5000);
            if (shown)
                CloseWindow(Shown(c.box));
            return shown;
        };

        bool started = false;
        bool boxShown = false;
        EXPECT_TRUE(user.Run({
                                 [&] { editor.Click(import); },
                                 [&] {
                                     started = user.WaitUntil([&] { return startCount() == 1; }, 5000);
                                     user.WaitPastDoubleClick();
                                     editor.Click(import);
                                 },
                                 [&] {
                                     user.Settle(300);
                                     EXPECT_EQ(startCount(), 1) << "no second dialog while one is up";
                                     EXPECT_TRUE(add->IsVisible()) << "the popover stays";
                                     std::ofstream(go) << "x";
                                 },
                                 [&] { boxShown = closeBox(); },
                             },
                             20000));
        EXPECT_TRUE(started) << "the dialog program runs";
        EXPECT_TRUE(boxShown) << "a box says the dialog could not be shown";
        EXPECT_TRUE(user.WaitUntil([&] { return !c.box || Shown(c.box) == 0; }));
        user.Settle(300);
        user.WaitPastDoubleClick();
        // Let go already, the stand-in ends at once.
        bool again = false;
        EXPECT_TRUE(user.Run({[&] { editor.Click(import); }, [&] { again = closeBox(); }}, 20000));
        EXPECT_EQ(startCount(), 2) << "after the dialog the editor takes the click again";
        EXPECT_TRUE(again);
        EXPECT_TRUE(user.WaitUntil([&] { return !c.box || Shown(c.box) == 0; }));
        user.WaitPastDoubleClick();
    }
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
            const std::uint32_t face = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                           return a.second < b.second;
                                       })->first;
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
