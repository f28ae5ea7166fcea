// The preset manager under a real X server, driven by XTest input as a user drives it: Remove right after
// a preset was added and named, Import when zenity cannot reach its display, every button reachable
// with Tab, and the comment field after the preset folder changed.

#include "x11/editor/ShownWindows.h"
#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "qvbase/util/MessageBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/native/dialogs/FileDialogs.h"
#include "ui/native/dialogs/ZenityFileDialogPresenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <X11/keysym.h>

namespace {

using TestSupport::CloseTopLevel;
using TestSupport::ShownTopLevel;
using TestSupport::X11Editor;
using TestSupport::X11User;

constexpr const char* kRemoveTitle = "Remove Preset";
constexpr const char* kImportTitle = "Import Preset";

class EditorPresetManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(editor.Open()); }
    void TearDown() override { UI::Native::SetFileDialogPresenter(nullptr); }

    void OpenPresets() { ASSERT_TRUE(TestSupport::OpenPresetManager(editor)); }
    // A stand-in for zenity: a shell script of that body, used as the dialog program.
    void UseDialogProgram(const std::string& body)
    {
        const std::filesystem::path program = editor.GetHome() / "zenity";
        std::ofstream(program) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        UI::Native::SetFileDialogPresenter(
            std::make_shared<UI::Native::ZenityFileDialogPresenter>(String(program.string().c_str())));
    }
    // Closes the box of that title once it shows; answers whether it showed.
    bool CloseBox(const char* title, int timeoutMs = 5000)
    {
        X11User& user = editor.User();
        const bool shown = user.WaitUntil([&] { return ShownTopLevel(editor, title) != 0; }, timeoutMs);
        if (shown)
            CloseTopLevel(editor, ShownTopLevel(editor, title));
        return shown;
    }
    // Steps that each look for the box once and close it when it shows, setting shown. They wait without
    // running the program's loop (which would run the next steps inside this one): between them the
    // program goes on, waiting for its dialog program, then in the box's own loop.
    void WatchForBox(std::vector<std::function<void()>>& steps, const char* title, bool& shown, int turns)
    {
        for (int i = 0; i < turns; ++i)
            steps.push_back([this, title, &shown] {
                if (shown)
                    return;
                if (const X11User::Window box = ShownTopLevel(editor, title)) {
                    CloseTopLevel(editor, box);
                    shown = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            });
    }
    UI::ListBox* List() const { return dynamic_cast<UI::ListBox*>(editor.Find("Preset List Box")); }

    X11Editor editor;
};

// Added, named with Return: the first click on Remove asks. Either the hand rests on Remove first, its tool
// tip up, or it stayed on Add while the name was typed and goes straight to Remove's right half, over which
// Add's tool tip lies then.
TEST_F(EditorPresetManagerTest, RemoveRightAfterAddingAndNamingAsks)
{
    struct Case
    {
        const char* how;
        int restOnAddMs;
        int restOnRemoveMs;
        int eighthsAcross;
        bool tipOverClick;
    };
    const Case cases[] = {
        {"resting on Remove, its centre", 0, 1500, 4, false},
        {"resting on Add while typing, Remove's right half at once", 1500, 0, 6, true},
    };
    OpenPresets();
    X11User& user = editor.User();
    UI::Window* remove = editor.Find("Remove Button");
    ASSERT_NE(remove, nullptr);
    unsigned int count = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const int dx = remove->GetRect().Width() * c.eighthsAcross / 8;
        const int dy = remove->GetRect().Height() / 2;
        const X11Editor::Point click = editor.ScreenPointOf(remove, dx, dy);
        const auto tipOverClick = [&] {
            const X11User::Window tip = ShownTopLevel(editor, UI::Canvas::kToolTipHostName);
            const X11User::Geometry at{click.x, click.y, 1, 1};
            return tip != 0 && user.GetGeometry(tip).Contains(at);
        };
        bool asked = false;
        bool tipWasOverClick = false;
        user.WaitPastDoubleClick();
        EXPECT_TRUE(user.Run({
            [&] { editor.Click(editor.Find("Add Button")); },
            [&] {
                user.Type("Mine");
                user.Pause(c.restOnAddMs);
            },
            [&] { user.Type("\n"); },
            [&] {
                tipWasOverClick = tipOverClick();
                editor.MoveTo(remove, dx, dy);
                user.Pause(c.restOnRemoveMs);
            },
            [&] { editor.Click(remove, dx, dy); },
            [&] { asked = CloseBox(kRemoveTitle, 2000); },
        }));
        ++count;
        EXPECT_EQ(tipWasOverClick, c.tipOverClick) << "where Add's tool tip lies";
        EXPECT_TRUE(asked) << "the first click shows the confirmation";
        EXPECT_TRUE(user.WaitUntil([&] { return ShownTopLevel(editor, kRemoveTitle) == 0; }));
        ASSERT_NE(List(), nullptr);
        EXPECT_EQ(List()->GetItemCount(), count) << "closing the question removes nothing";
    }
}

// zenity that cannot open its display ends with status 1, as a cancel does: the box still says the
// dialog could not be shown, while a real cancel shows nothing.
TEST_F(EditorPresetManagerTest, ImportWithAZenityThatCannotReachItsDisplaySaysSo)
{
    struct Case
    {
        std::string body;
        bool box;
    };
    const Case cases[] = {
        {std::string("DISPLAY=:4711 exec ") + UI::kZenityPath + " \"$@\"\n", true},
        {"exit 1\n", false},
    };
    OpenPresets();
    X11User& user = editor.User();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        UseDialogProgram(c.body);
        bool shown = false;
        std::vector<std::function<void()>> steps{[&] { editor.Click(editor.Find("Import App Presets Button")); }};
        WatchForBox(steps, kImportTitle, shown, c.box ? 150 : 40);
        EXPECT_TRUE(user.Run(steps, 30000));
        EXPECT_EQ(shown, c.box);
        EXPECT_TRUE(user.WaitUntil([&] { return ShownTopLevel(editor, kImportTitle) == 0; }));
        user.WaitPastDoubleClick();
    }
}

// Tab goes through the manager's own controls, Import among them, just before Folder as on the screen.
TEST_F(EditorPresetManagerTest, TabReachesImport)
{
    OpenPresets();
    X11User& user = editor.User();
    UI::Window* import = editor.Find("Import App Presets Button");
    UI::Window* folder = editor.Find("Change Folder Button");
    ASSERT_NE(import, nullptr);
    ASSERT_NE(folder, nullptr);
    std::vector<UI::Window*> focused;
    editor.MoveTo(editor.Find("Comment Edit"));
    for (int i = 0; i < 14; ++i) {
        user.Key(XK_Tab);
        user.Settle(30);
        focused.push_back(editor.GetFrame()->GetFocusWindow());
    }
    const auto at = std::find(focused.begin(), focused.end(), import);
    ASSERT_NE(at, focused.end()) << "Import never has the focus";
    ASSERT_NE(at + 1, focused.end());
    EXPECT_EQ(*(at + 1), folder) << "Folder follows Import";
}

// A comment typed for a preset of one folder is not shown once the manager lists another folder.
TEST_F(EditorPresetManagerTest, AnotherFolderShowsNoCommentOfTheLastOne)
{
    const std::filesystem::path other = editor.GetHome() / "other presets";
    std::filesystem::create_directories(other);
    UseDialogProgram("printf '%s\\n' '" + other.string() + "'\n");
    OpenPresets();
    X11User& user = editor.User();
    auto* comment = dynamic_cast<UI::Edit*>(editor.Find("Comment Edit"));
    ASSERT_NE(comment, nullptr);
    EXPECT_TRUE(user.Run({
        [&] { editor.Click(editor.Find("Add Button")); },
        [&] { user.Type("Commented\n"); },
        [&] {
            user.WaitPastDoubleClick();
            editor.Click(comment);
        },
        [&] { user.Type("only here\n"); },
    }));
    user.Settle(200);
    ASSERT_EQ(comment->GetText(), String("only here")) << "the comment was typed";
    user.WaitPastDoubleClick();
    editor.Click(editor.Find("Change Folder Button"));
    ASSERT_TRUE(user.WaitUntil([&] { return List() && List()->GetItemCount() == 2; }, 10000))
        << "the other folder, with no preset, is listed";
    user.Settle(200);
    EXPECT_NE(comment->GetText(), String("only here"));
    EXPECT_FALSE(comment->IsEnabled()) << "the selected row is a fixed one";
}

} // namespace
