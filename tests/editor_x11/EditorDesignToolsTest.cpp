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
#include "ui/controls/Slider.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/PNG.h"
#include "ui/native/dialogs/FileDialogs.h"
#include "ui/native/dialogs/ZenityFileDialogPresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <cstdlib>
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

// What a window shows of its visible children: each inside it, none over another. Captions of check
// boxes are sibling windows, so they count as controls of their own.
void ExpectChildrenApartAndInside(const UI::Window& window)
{
    std::vector<const UI::Window*> shown;
    // A slider's readout is a sibling too; one the slider does not show is left out.
    const auto hiddenReadout = [&window](const UI::Window* child) {
        const std::string name = child->GetName().Bytes();
        const std::string suffix = " Readout Text";
        if (!name.ends_with(suffix))
            return false;
        const auto* slider = dynamic_cast<const UI::Slider*>(X11Editor::FindIn(
            const_cast<UI::Window*>(&window), String::FromStd(name.substr(0, name.size() - suffix.size()))));
        return slider && !slider->IsReadoutVisible();
    };
    for (const UI::Window* child : window.GetChildren())
        if (child->IsVisible() && child->GetWidth() > 0 && child->GetHeight() > 0 && !hiddenReadout(child))
            shown.push_back(child);
    const UI::Rect bounds{0, window.GetWidth() - 1, 0, window.GetHeight() - 1};
    const auto name = [](const UI::Window* w) { return w->GetName().Bytes(); };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const UI::Rect a = shown[i]->GetRect();
        // The loupe's check box column ends with its boxes at the bottom row; their captions' last row
        // is the text's padding.
        const int below = name(shown[i]).ends_with("Label Text") ? 1 : 0;
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= bounds.right && a.bottom <= bounds.bottom + below)
            << name(shown[i]) << " is cut off in " << name(&window);
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const UI::Rect b = shown[j]->GetRect();
            const bool apart = a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
            EXPECT_TRUE(apart) << name(shown[i]) << " and " << name(shown[j]) << " overlap in " << name(&window);
        }
    }
}

// The Design Aid as it opens, and the property editor it opens: every control shows whole.
TEST_F(EditorDesignToolsTest, TheToolsOpenWithEveryControlWhole)
{
    EnableDesign();
    ASSERT_TRUE(editor.Open());
    UI::DesignAid* aid = StartDesignMode();
    ASSERT_NE(aid, nullptr);
    X11User& user = editor.User();
    for (UI::Window* top : aid->GetFrame()->GetTopLevelWindows())
        if (top->IsVisible())
            ExpectChildrenApartAndInside(*top);
    if (const char* shot = std::getenv("VENDARO_SHOT_FOLDER"))
        user.SavePng(ShownTopLevel(editor, kDesignAidTitle), std::string(shot) + "/design-aid.png");

    editor.Click(X11Editor::FindIn(aid, String("Edit Properties Button")));
    ASSERT_TRUE(user.WaitUntil([&] { return ShownTopLevel(editor, "Property Editor") != 0; }, 5000));
    user.Settle(300);
    const X11User::Window host = ShownTopLevel(editor, "Property Editor");
    const X11User::Geometry shown = user.GetGeometry(host);
    if (const char* shot = std::getenv("VENDARO_SHOT_FOLDER"))
        user.SavePng(host, std::string(shot) + "/property-editor.png");
    UI::Window* editorRoot = nullptr;
    // The property editor's own frame: the tool's name finds it among the canvas's frames.
    for (UI::Frame* frame : editor.GetFrame()->GetCanvas()->GetFrames())
        for (UI::Window* top : frame->GetTopLevelWindows())
            if (top->GetName() == String("PropertyEditor"))
                editorRoot = top;
    ASSERT_NE(editorRoot, nullptr);
    const UI::Window* save = X11Editor::FindIn(editorRoot, String("Save Layout Button"));
    ASSERT_NE(save, nullptr);
    EXPECT_LT(save->GetAbsoluteRect().right, shown.width) << "the Save Layout button shows whole";
    EXPECT_GE(shown.height, 300) << "room for the property rows";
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
            [&] {
                editor.Click(zoom, area.left + area.Width() / 2, area.top + area.Height() / 2, X11User::kRightButton);
            },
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
