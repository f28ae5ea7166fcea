// The bundle's editor in jalv.gtk3 under Xvfb, driven by XTest input: while a message box of the editor
// is up, the host's own window goes on repainting (its toolkit loop runs) but takes no input, and the
// box still takes the answer.

#include "lv2/support/JackAndJalv.h"
#include "lv2/support/ToolSupport.h"
#include "x11/X11User.h"
#include "x11/XvfbServer.h"
#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Window.h"
#include "restoration/ui/dialog/HelpManager.h"
#include "ui/draw/DIBits.h"
#include "util/TempFolder.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

namespace Lv2Test {
namespace {

using TestSupport::X11User;

constexpr const char* kStereoUri = "urn:vendaro:WX6Dcrackle:stereo";
constexpr double kJackRate = 48000.0;
constexpr unsigned long kCoverColour = 0xFF00FF;

// Where Help's button is in the editor, relative to the editor's window: the same editor opened in the
// toolkit linked into this program, so that its windows can be found by name.
::testing::AssertionResult HelpButtonPoint(int width, int height, int* x, int* y)
{
    TestSupport::X11Editor reference;
    if (auto opened = reference.Open(width, height); !opened)
        return opened;
    const UI::Window* help = reference.Find("Help Button");
    if (!help)
        return ::testing::AssertionFailure() << "no Help button";
    const auto point = reference.ScreenPointOf(help);
    const auto editor = reference.User().GetGeometry(reference.GetEditorWindow());
    *x = point.x - editor.x;
    *y = point.y - editor.y;
    return ::testing::AssertionSuccess();
}

// The shown window below top of the size; 0 for none.
X11User::Window ShownOfSize(const X11User& user, X11User::Window top, int width, int height)
{
    for (const X11User::Window child : user.GetChildren(top)) {
        if (!user.IsShown(child))
            continue;
        const X11User::Geometry geometry = user.GetGeometry(child);
        if (geometry.width == width && geometry.height == height)
            return child;
        if (const X11User::Window found = ShownOfSize(user, child, width, height))
            return found;
    }
    return 0;
}

X11User::Window TopLevelNamed(const X11User& user, const std::string& name)
{
    for (const X11User::Window window : user.GetViewableTopLevels())
        if (user.GetName(window) == name)
            return window;
    return 0;
}

// How many pixels of the host's window outside the editor and the box differ between two captures of it.
std::size_t ChangedPixels(const UI::DIBits& before, const UI::DIBits& after, const X11User::Geometry& host,
                          const std::vector<X11User::Geometry>& skipped)
{
    std::size_t changed = 0;
    for (int y = 0; y < before.GetHeight(); ++y) {
        for (int x = 0; x < before.GetWidth(); ++x) {
            const X11User::Geometry pixel{host.x + x, host.y + y, 1, 1};
            bool skip = false;
            for (const X11User::Geometry& area : skipped)
                skip = skip || area.Contains(pixel);
            if (!skip && before.GetPixel(x, y) != after.GetPixel(x, y))
                ++changed;
        }
    }
    return changed;
}

TEST(Lv2JalvBoxTest, TheHostsWindowRepaintsWhileABoxIsUp)
{
#ifdef VENDARO_SANITIZER_PRELOAD
    GTEST_SKIP() << "jalv.gtk3 does not start with the sanitizer runtimes preloaded; the plain build runs this test";
#endif
    REQUIRE_X_SERVER();
    const auto [width, height] = ModuleEditorSize(kJackRate);
    int helpX = 0, helpY = 0;
    ASSERT_TRUE(HelpButtonPoint(int(width), int(height), &helpX, &helpY));

    X11User user;
    ASSERT_TRUE(user.IsReady()) << user.GetFailure();
    user.SetPump([] { return false; }); // the program under test is jalv, with its own loop
    TempFolder home;
    ASSERT_TRUE(home.IsValid());
    DummyJack jack(home.Path());
    ASSERT_TRUE(jack.IsRunning()) << jack.GetOutput();
    auto jalv = StartJalv("/usr/bin/stdbuf", {"-oL", "/usr/bin/jalv.gtk3", kStereoUri}, home.Path(), jack);
    ASSERT_TRUE(jalv && jalv->IsRunning()) << (jalv ? jalv->GetOutput() : "jalv never found the server");

    X11User::Window editor = 0;
    user.WaitUntil(
        [&] {
            editor = ShownOfSize(user, user.GetRoot(), int(width), int(height));
            return editor != 0 || !jalv->IsRunning();
        },
        60000);
    ASSERT_NE(editor, 0u) << "jalv shows no editor; it said: " << jalv->GetOutput();
    const X11User::Window host = user.GetTopLevel(editor);
    user.Settle(1500);
    const X11User::Geometry hostArea = user.GetGeometry(host);
    const X11User::Geometry editorArea = user.GetGeometry(editor);
    ASSERT_GT(hostArea.width * hostArea.height, editorArea.width * editorArea.height)
        << "the host's window shows more than the editor";

    user.Click(editor, helpX, helpY);
    X11User::Window box = 0;
    ASSERT_TRUE(user.WaitUntil([&] { return (box = TopLevelNamed(user, Help::HelpManager::kUnableTitle)) != 0; }, 5000))
        << "Help's warning does not show";
    user.Settle(500);
    const std::vector<X11User::Geometry> skipped = {editorArea, user.GetGeometry(box)};
    const std::shared_ptr<UI::DIBits> shown = user.Capture(host);
    ASSERT_TRUE(shown);

    // Another window over the host's, then gone: the host must paint what it uncovers.
    Display* display = user.GetDisplay();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = kCoverColour;
    const ::Window cover = XCreateWindow(display, user.GetRoot(), hostArea.x, hostArea.y, unsigned(hostArea.width),
                                         unsigned(hostArea.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                         CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    user.Settle(300);
    XDestroyWindow(display, cover);
    XSync(display, False);
    std::size_t changed = 0;
    const bool repainted = user.WaitUntil(
        [&] {
            const std::shared_ptr<UI::DIBits> now = user.Capture(host);
            changed = now ? ChangedPixels(*shown, *now, hostArea, skipped) : std::size_t(-1);
            return changed == 0;
        },
        3000);
    EXPECT_TRUE(repainted) << changed << " pixels of the host's window are not painted again while the box is up";

    // A click on jalv's menu bar opens no menu: the host's window takes no input while the box is up.
    const std::vector<X11User::Window> before = user.GetViewableTopLevels();
    user.Click(host, 12, (editorArea.y - hostArea.y) / 2);
    user.Settle(800);
    EXPECT_EQ(user.GetViewableTopLevels(), before) << "the host's window took a click while the box is up";

    // The box still takes the answer, and jalv goes on.
    EXPECT_NE(TopLevelNamed(user, Help::HelpManager::kUnableTitle), 0u) << "the box stays up meanwhile";
    user.Key(XK_Return);
    EXPECT_TRUE(user.WaitUntil([&] { return TopLevelNamed(user, Help::HelpManager::kUnableTitle) == 0; }, 5000))
        << "Return answers the box";
    // After the box the same click opens jalv's menu.
    user.Settle(300);
    const std::vector<X11User::Window> after = user.GetViewableTopLevels();
    user.Click(host, 12, (editorArea.y - hostArea.y) / 2);
    EXPECT_TRUE(user.WaitUntil([&] { return user.GetViewableTopLevels().size() > after.size(); }, 3000))
        << "the host's window takes no click after the box";
    user.Key(XK_Escape);
    EXPECT_TRUE(jalv->IsRunning()) << jalv->GetOutput();
}

} // namespace
} // namespace Lv2Test
