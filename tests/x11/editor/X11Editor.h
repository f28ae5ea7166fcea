#pragma once

// The real editor under the tests' X server, as a host shows it: an instance made through the entry
// point's client, its editor opened in the X11 backend as the child of a bare Xlib top-level window that another
// client (the host) owns and that has the keyboard focus, as a window manager gives it, and the user of
// X11User sending input to it. Home, settings, presets and
// pictures go to a temporary folder of its own. UI thread.

#include "x11/X11User.h"

#include "qvbase/util/String.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class Plugin;

namespace PluginClient {
class Instance;
}

namespace UI {
class Frame;
class MainPluginWindow;
class Window;
namespace Native::X11 {
class PlatformSupportX11;
}
} // namespace UI

namespace TestSupport {

class TestHostCallback;

class X11Editor
{
public:
    X11Editor();
    ~X11Editor();
    X11Editor(const X11Editor&) = delete;
    X11Editor& operator=(const X11Editor&) = delete;

    // Starts the server when needed, makes the instance and opens its editor in a new top-level window of
    // the host; waits until the editor shows.
    ::testing::AssertionResult Open(int width = 445, int height = 240);
    // Closes the editor and destroys the instance (the destructor does too).
    void Close();

    X11User& User() { return *m_user; }
    Plugin* GetPlugin() const;
    UI::MainPluginWindow* GetEditor() const;
    UI::Frame* GetFrame() const;
    // The host's top-level window and the editor's own (its child).
    X11User::Window GetHostWindow() const { return m_hostWindow; }
    X11User::Window GetEditorWindow() const;
    const std::filesystem::path& GetHome() const { return m_home; }
    TestHostCallback& GetHostCallback() { return *m_callback; }

    // The first window of that name among the frame's top-level windows, depth first; null when none.
    UI::Window* Find(const String& name) const;
    static UI::Window* FindIn(UI::Window* root, const String& name);
    // A point of a canvas window in root coordinates: its centre, or (dx, dy) from its top-left.
    struct Point
    {
        int x = 0;
        int y = 0;
    };
    Point ScreenPointOf(const UI::Window* window, int dx = -1, int dy = -1) const;
    // The user's pointer on a canvas window.
    void Click(const UI::Window* window, int dx = -1, int dy = -1, unsigned button = X11User::kLeftButton);
    void DoubleClick(const UI::Window* window, int dx = -1, int dy = -1);
    void Wheel(const UI::Window* window, int notches);
    void MoveTo(const UI::Window* window, int dx = -1, int dy = -1);

private:
    std::filesystem::path m_home;
    struct Environment;
    std::unique_ptr<Environment> m_environment;
    std::unique_ptr<UI::Native::X11::PlatformSupportX11> m_platform;
    std::unique_ptr<X11User> m_user;
    std::unique_ptr<TestHostCallback> m_callback;
    X11User::Window m_hostWindow = 0;
    std::unique_ptr<PluginClient::Instance> m_instance;
};

} // namespace TestSupport
