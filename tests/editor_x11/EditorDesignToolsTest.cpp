// The run-time design tools of the editor under a real X server, driven by XTest input: design mode
// started with Ctrl+Shift+Alt+D once "RuntimeDesignEnable" is set, the Design Aid it shows, and the pixel
// zoom's "Save zoom area as a PNG" through the save dialog (a stand-in for zenity).

#include "x11/editor/ShownWindows.h"
#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "qvbase/util/ConfigFile.h"
#include "ui/design/DesignAid.h"
#include "ui/design/PixelZoom.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/PNG.h"
#include "ui/native/dialogs/FileDialogs.h"
#include "ui/native/dialogs/ZenityFileDialogPresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <X11/keysym.h>

namespace {

using TestSupport::ShownTopLevel;
using TestSupport::X11Editor;
using TestSupport::X11User;

constexpr const char* kDesignAidTitle = "Design Aid";

class EditorDesignToolsTest : public ::testing::Test
{
protected:
    void TearDown() override { UI::Native::SetFileDialogPresenter(nullptr); }

    // The maker-wide gate the design mode needs, as the console's "enabledesign" stores it.
    static void EnableDesign()
    {
        Util::ConfigFile store(String("SOFTWARE/Vendaro"));
        ASSERT_TRUE(store.SetBool(String("RuntimeDesignEnable"), true));
    }
    // Ctrl+Shift+Alt+D over the editor; answers the Design Aid once it shows.
    UI::DesignAid* StartDesignMode()
    {
        X11User& user = editor.User();
        editor.MoveTo(editor.Find("Vavadariri Strength SliderGroup Slider"));
        user.Key(XK_d, X11User::kControl | X11User::kShift | X11User::kAlt);
        if (!user.WaitUntil([&] { return ShownTopLevel(editor, kDesignAidTitle) != 0; }, 5000))
            return nullptr;
        user.Settle(300);
        return editor.GetFrame()->GetCanvas()->GetDesignAid().get();
    }

    X11Editor editor;
};

TEST_F(EditorDesignToolsTest, DesignModeWaitsForTheGateThenShowsTheDesignAid)
{
    ASSERT_TRUE(editor.Open());
    EXPECT_EQ(StartDesignMode(), nullptr) << "without \"RuntimeDesignEnable\" the keys start nothing";
    editor.User().Key(XK_d, X11User::kControl | X11User::kShift | X11User::kAlt); // the toggle back off
    editor.Close();

    EnableDesign();
    ASSERT_TRUE(editor.Open());
    EXPECT_NE(StartDesignMode(), nullptr);
}

// Right-click in the loupe, "Save zoom area as a PNG", a name without the extension in the dialog: the
// zoom area is written as name.png, and the dialog starts in that folder with that name the next time.
TEST_F(EditorDesignToolsTest, SaveZoomAreaWritesThePngTheDialogNames)
{
    EnableDesign();
    ASSERT_TRUE(editor.Open());
    UI::DesignAid* aid = StartDesignMode();
    ASSERT_NE(aid, nullptr);
    UI::PixelZoom* zoom = nullptr;
    for (UI::Window* top : aid->GetFrame()->GetTopLevelWindows())
        if (auto* found = dynamic_cast<UI::PixelZoom*>(X11Editor::FindIn(top, String(UI::PixelZoom::kName))))
            zoom = found;
    ASSERT_NE(zoom, nullptr);
    const UI::Rect area = zoom->GetZoomArea();
    ASSERT_FALSE(area.IsEmpty());

    const std::filesystem::path folder = editor.GetHome() / "shots";
    std::filesystem::create_directories(folder);
    const std::filesystem::path arguments = editor.GetHome() / "arguments";
    const std::filesystem::path program = editor.GetHome() / "zenity";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << arguments.string() << "'\nprintf '%s\\n' '"
                           << (folder / "loupe").string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    UI::Native::SetFileDialogPresenter(
        std::make_shared<UI::Native::ZenityFileDialogPresenter>(String(program.string().c_str())));

    X11User& user = editor.User();
    const std::filesystem::path written = folder / "loupe.png";
    const auto saveByMenu = [&] {
        return user.Run({
            [&] { editor.Click(zoom, area.left + area.Width() / 2, area.top + area.Height() / 2, X11User::kRightButton); },
            [&] {
                user.Key(XK_Down);
                user.Key(XK_Down);
                user.Key(XK_Return);
            },
            [&] { user.WaitUntil([&] { return std::filesystem::exists(written); }, 5000); },
        });
    };
    EXPECT_TRUE(saveByMenu());
    ASSERT_TRUE(std::filesystem::exists(written)) << "the second item writes the file";
    std::ifstream png(written, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    const std::shared_ptr<UI::DIBits> picture = UI::DecodePNG(bytes.data(), bytes.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), area.Width());
    EXPECT_EQ(picture->GetHeight(), area.Height());

    // Again: the dialog starts at the remembered file, and the file the dialog did not name (the
    // extension was added) is replaced only after a Yes.
    std::filesystem::remove(arguments);
    user.WaitPastDoubleClick();
    bool asked = false;
    EXPECT_TRUE(user.Run({
        [&] { editor.Click(zoom, area.left + area.Width() / 2, area.top + area.Height() / 2, X11User::kRightButton); },
        [&] {
            user.Key(XK_Down);
            user.Key(XK_Down);
            user.Key(XK_Return);
        },
        [&] {
            asked = user.WaitUntil([&] { return ShownTopLevel(editor, "Save Screenshot") != 0; }, 5000);
            user.Key(XK_Escape);
        },
    }));
    EXPECT_TRUE(asked) << "replacing loupe.png is asked";
    std::ifstream given(arguments);
    const std::string text((std::istreambuf_iterator<char>(given)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("--filename=" + (folder / "loupe.png").string()), std::string::npos) << text;
}

} // namespace
