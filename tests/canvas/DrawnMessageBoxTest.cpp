#include "CanvasTestSupport.h"

#include "Canvas/UI/DrawnMessageBox.h"
#include "ui/draw/MemoryDrawContext.h"
#include "support/ScopedEnvironmentVariable.h"
#include "x11/X11TestClient.h"
#include "ui/properties/Palette.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Box = UI::DrawnMessageBox;

UI::MessageBoxRequest Request(UI::MessageBoxButtons buttons, bool secondIsDefault, const char* text = "Save first?")
{
    UI::MessageBoxRequest request;
    request.title = "Quit";
    request.text = text;
    request.icon = UI::MessageBoxIcon::Question;
    request.buttons = buttons;
    request.secondIsDefault = secondIsDefault;
    return request;
}

struct KeyCase
{
    const char* what;
    UI::MessageBoxButtons buttons;
    bool secondIsDefault;
    std::vector<std::pair<std::uint32_t, bool>> keys; // key, shift; the last one answers
    int answer;
};

TEST(DrawnMessageBox, KeysMoveTheFocusFromTheDefaultButtonAndPressOrCloseTheBox)
{
    using B = UI::MessageBoxButtons;
    const KeyCase cases[] = {
        {"Enter at once with No as default", B::YesNo, true, {{Box::kKeyEnter, false}}, UI::kMessageBoxNo},
        {"Enter at once with Yes as default", B::YesNo, false, {{Box::kKeyEnter, false}}, UI::kMessageBoxYes},
        {"keypad Enter", B::RetryCancel, false, {{Box::kKeyPadEnter, false}}, UI::kMessageBoxRetry},
        {"Tab then Enter", B::YesNo, true, {{Box::kKeyTab, false}, {Box::kKeyEnter, false}}, UI::kMessageBoxYes},
        {"Shift+Tab wraps",
         B::RetryCancel,
         false,
         {{Box::kKeyTab, true}, {Box::kKeySpace, false}},
         UI::kMessageBoxCancel},
        {"arrows stop at the ends",
         B::YesNo,
         false,
         {{Box::kKeyLeft, false}, {Box::kKeyRight, false}, {Box::kKeyRight, false}, {Box::kKeyEnter, false}},
         UI::kMessageBoxNo},
        {"Escape is the negative answer", B::YesNo, false, {{Box::kKeyEscape, false}}, UI::kMessageBoxNo},
        {"Escape on an OK box", B::Ok, false, {{Box::kKeyEscape, false}}, UI::kMessageBoxOk},
    };
    const UI::WXPalette palette;
    for (const KeyCase& c : cases) {
        Box box(Request(c.buttons, c.secondIsDefault), palette);
        for (std::size_t i = 0; i + 1 < c.keys.size(); ++i)
            EXPECT_FALSE(box.OnKeyDown(c.keys[i].first, c.keys[i].second)) << c.what;
        EXPECT_EQ(box.OnKeyDown(c.keys.back().first, c.keys.back().second), c.answer) << c.what;
    }
}

TEST(DrawnMessageBox, AClickChoosesAButtonOnlyWhenPressAndReleaseFallOnIt)
{
    Box box(Request(UI::MessageBoxButtons::YesNo, true), UI::WXPalette());
    const std::vector<UI::Rect>& buttons = box.GetButtonRects();
    ASSERT_EQ(buttons.size(), 2u);
    const UI::Point yes{buttons[0].left + 2, buttons[0].top + 2}, no{buttons[1].left + 2, buttons[1].top + 2};
    box.OnMouseDown(yes);
    EXPECT_EQ(box.GetFocusIndex(), 0u);
    EXPECT_FALSE(box.OnMouseUp(no));
    EXPECT_FALSE(box.OnMouseUp(yes)) << "the release ended the press";
    box.OnMouseDown(no);
    EXPECT_EQ(box.OnMouseUp(no), UI::kMessageBoxNo);
    box.OnMouseDown({1, 1});
    EXPECT_FALSE(box.OnMouseUp({1, 1}));
}

TEST(DrawnMessageBox, LongTextWrapsAtWordsAndButtonsSitInsideTheBoxInOrder)
{
    std::string text = "First line\n";
    for (int i = 0; i < 60; ++i)
        text += "word ";
    Box box(Request(UI::MessageBoxButtons::RetryCancel, false, text.c_str()), UI::WXPalette());
    ASSERT_GE(box.GetLines().size(), 3u);
    EXPECT_EQ(box.GetLines()[0], "First line");
    const UI::Size size = box.GetSize();
    EXPECT_LE(size.width, 420 + 2 * 16 + 32 + 16);
    const std::vector<UI::Rect>& buttons = box.GetButtonRects();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_LT(buttons[0].right, buttons[1].left);
    EXPECT_LT(buttons[1].right, size.width);
    EXPECT_LT(buttons[1].bottom, size.height);
}

TEST(DrawnMessageBox, ItIsDrawnInThePalettesColours)
{
    UI::Palette palette;
    palette.SetColor("BackgroundColor", 0xFF102030);
    palette.SetColor("TabBGActiveColor", 0xFF405060);
    Box box(Request(UI::MessageBoxButtons::Ok, false), palette);
    UI::MemoryDrawContext context("box");
    context.SetSize(box.GetSize(), 1.0f);
    box.Draw(context);
    const UI::DIBits& bits = *context.GetDIBSection();
    EXPECT_EQ(bits.GetPixel(1, 1) & 0xFFFFFFu, 0x102030u);
    const UI::Rect& button = box.GetButtonRects()[0];
    EXPECT_EQ(bits.GetPixel(button.left + 6, button.top + 4) & 0xFFFFFFu, 0x405060u);
}

// --- On a display -------------------------------------------------------------------------------------

bool HasXvfb()
{
    for (const char* path : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
        if (::access(path, X_OK) == 0)
            return true;
    }
    return false;
}

// A private X server for the test's duration, on a display number it picks itself.
class Xvfb
{
public:
    Xvfb()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        std::vector<std::string> args{"Xvfb",      "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
                                      "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        ::close(fds[1]);
        // The server writes its display number once it takes connections.
        pollfd ready{fds[0], POLLIN, 0};
        char number[16] = {};
        if (m_pid > 0 && ::poll(&ready, 1, 10000) == 1 && ::read(fds[0], number, sizeof(number) - 1) > 0)
            m_display = ":" + std::to_string(std::atoi(number));
        ::close(fds[0]);
    }
    ~Xvfb()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // Empty when the server did not start.
    const std::string& GetDisplay() const { return m_display; }

private:
    std::string m_display;
    pid_t m_pid = 0;
};

::Window FindWindowNamed(Display* display, const char* name)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* title = nullptr;
            if (XFetchName(display, children[i], &title) && title) {
                if (std::string(title) == name)
                    found = children[i];
                XFree(title);
            }
        }
        XFree(children);
    }
    return found;
}

void SendKey(Display* display, ::Window window, KeySym symbol)
{
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    event.xkey.same_screen = True;
    XSendEvent(display, window, True, KeyPressMask, &event);
    XFlush(display);
}

// Points DISPLAY at another server for the scope.
struct DisplayScope : TestSupport::ScopedEnvironmentVariable
{
    explicit DisplayScope(const std::string& display) : ScopedEnvironmentVariable("DISPLAY", display.c_str()) {}
};

struct ScreenCase
{
    const char* what;
    std::function<void(Display*, ::Window)> user;
    int answer;
};

TEST(DrawnMessageBox, OnAnXServerItAnswersWhatTheUserSends)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb is not installed";
    const Xvfb server;
    ASSERT_FALSE(server.GetDisplay().empty()) << "Xvfb did not start";
    Display* sender = XOpenDisplay(server.GetDisplay().c_str());
    ASSERT_NE(sender, nullptr);
    const DisplayScope display(server.GetDisplay());

    const ScreenCase cases[] = {
        {"Tab moves from No, the default, to Yes; Enter presses it",
         [](Display* d, ::Window w) {
             SendKey(d, w, XK_Tab);
             SendKey(d, w, XK_Return);
         },
         UI::kMessageBoxYes},
        {"closing the window is the negative answer", TestSupport::SendCloseRequest, UI::kMessageBoxNo},
    };
    for (const ScreenCase& c : cases) {
        std::atomic<bool> done{false};
        std::thread user([&] {
            while (!done) {
                if (const ::Window box = FindWindowNamed(sender, "Quit")) {
                    c.user(sender, box);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        const int answer = UI::ShowDrawnMessageBox(Request(UI::MessageBoxButtons::YesNo, true));
        done = true;
        user.join();
        EXPECT_EQ(answer, c.answer) << c.what;
    }
    XCloseDisplay(sender);
}

TEST(DrawnMessageBox, WithoutADisplayNothingIsShown)
{
    const DisplayScope display(":9999"); // no such server
    EXPECT_EQ(UI::ShowDrawnMessageBox(Request(UI::MessageBoxButtons::YesNo, false)), UI::kMessageBoxNotShown);
}

} // namespace
