#include "x11/editor/X11Editor.h"

#include "x11/XvfbServer.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/Window.h"
#include "plugincore/MainPluginWindow.h"
#include "plugincore/Plugin.h"
#include "qvbase/util/ConfigFileDatabase.h"
#include "qvbase/util/RunLoop.h"
#include "restoration/ui/dialog/MainWindow.h"
#include "plugincore/InstanceTesting.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TestHostCallback.h"
#include "tools/client/ClientError.h"
#include "tools/client/ClientInstance.h"
#include "ui/native/x11/X11Connection.h"
#include "ui/native/x11/X11PlatformSupport.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <system_error>

namespace TestSupport {

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr std::int32_t kStereo = 1;
constexpr int kHostLeft = 60;
constexpr int kHostTop = 60;
constexpr int kShowTimeoutMs = 10000;

std::filesystem::path MakeHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "x11-editor-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

} // namespace

// Everything of the user's the editor could reach, pointed into the session's folder.
struct X11Editor::Environment
{
    explicit Environment(const std::filesystem::path& home)
        : homeVariable("HOME", home.c_str()),
          config("XDG_CONFIG_HOME", (home / ".config").c_str()),
          data("XDG_DATA_HOME", (home / ".local/share").c_str()),
          settings(Util::ConfigFileDatabase::kPathVariable, (home / "settings.sqlite3").c_str())
    {
    }
    ScopedEnvironmentVariable homeVariable;
    ScopedEnvironmentVariable config;
    ScopedEnvironmentVariable data;
    ScopedEnvironmentVariable settings;
};

X11Editor::X11Editor() : m_home(MakeHome())
{
    if (!m_home.empty())
        m_environment = std::make_unique<Environment>(m_home);
}

X11Editor::~X11Editor()
{
    Close();
    m_environment.reset();
    if (!m_home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }
}

::testing::AssertionResult X11Editor::Open(int width, int height)
{
    if (m_home.empty())
        return ::testing::AssertionFailure() << "no temporary home folder";
    XvfbServer& server = XvfbServer::Shared();
    if (!server.IsRunning())
        return ::testing::AssertionFailure() << "no X server for the X11 tests: " << server.GetFailure();
    m_platform = UI::Native::X11::PlatformSupportX11::Create();
    if (!m_platform)
        return ::testing::AssertionFailure() << "cannot open " << server.GetDisplayName();
    m_user = std::make_unique<X11User>();
    if (!m_user->IsReady())
        return ::testing::AssertionFailure() << m_user->GetFailure();

    // The host's window: a plain top-level window of another client.
    Display* host = m_user->GetDisplay();
    m_hostWindow = XCreateSimpleWindow(host, DefaultRootWindow(host), kHostLeft, kHostTop, static_cast<unsigned>(width),
                                       static_cast<unsigned>(height), 0, 0, 0x202020);
    XStoreName(host, m_hostWindow, "Host");
    XMapWindow(host, m_hostWindow);
    if (!m_user->WaitUntil([&] { return m_user->IsShown(m_hostWindow); }, kShowTimeoutMs))
        return ::testing::AssertionFailure() << "the host's window never showed";
    // The keyboard focus on the host's window, as a window manager gives it to a newly mapped one: keys
    // go to the window under the pointer inside it.
    XSetInputFocus(host, m_hostWindow, RevertToPointerRoot, CurrentTime);
    XSync(host, False);

    UI::MainWindow::InstallInFactory();
    m_callback = std::make_unique<TestHostCallback>();
    try {
        m_instance = InstanceTesting::MakeLinkedInstance(*m_callback, kSampleRate, kStereo);
        m_instance->OpenEditor(m_hostWindow, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    } catch (const PluginClient::ClientError& error) {
        return ::testing::AssertionFailure() << error.what();
    }
    if (!m_user->WaitUntil(
            [&] {
                const X11User::Window editor = GetEditorWindow();
                return editor && m_user->IsShown(editor) && GetFrame() &&
                       !GetFrame()->GetHostWindow()->IsUpdatePending();
            },
            kShowTimeoutMs))
        return ::testing::AssertionFailure() << "the editor never showed";
    m_user->Settle(50);
    return ::testing::AssertionSuccess();
}

void X11Editor::Close()
{
    m_instance.reset();
    // Windows destroyed inside their own events go on the next dispatch.
    UI::RunLoop::Current()->Dispatch();
    if (m_user && m_hostWindow) {
        XSetInputFocus(m_user->GetDisplay(), PointerRoot, RevertToPointerRoot, CurrentTime);
        XDestroyWindow(m_user->GetDisplay(), m_hostWindow);
        XSync(m_user->GetDisplay(), False);
        m_hostWindow = 0;
    }
    m_user.reset();
    m_callback.reset();
    m_platform.reset();
    UI::Native::X11::Connection::ReleaseForCurrentThread();
}

Plugin* X11Editor::GetPlugin() const
{
    return m_instance ? m_instance->GetHandle() : nullptr;
}

UI::MainPluginWindow* X11Editor::GetEditor() const
{
    Plugin* plugin = GetPlugin();
    return plugin ? plugin->GetEditor() : nullptr;
}

UI::Frame* X11Editor::GetFrame() const
{
    UI::MainPluginWindow* editor = GetEditor();
    return editor ? editor->GetFrame() : nullptr;
}

X11User::Window X11Editor::GetEditorWindow() const
{
    UI::MainPluginWindow* editor = GetEditor();
    return editor ? static_cast<X11User::Window>(editor->GetNativeWindow()) : 0;
}

UI::Window* X11Editor::FindIn(UI::Window* root, const String& name)
{
    if (!root)
        return nullptr;
    if (root->GetName() == name)
        return root;
    for (UI::Window* child : root->GetChildren())
        if (UI::Window* found = FindIn(child, name))
            return found;
    return nullptr;
}

UI::Window* X11Editor::Find(const String& name) const
{
    UI::Frame* frame = GetFrame();
    if (!frame)
        return nullptr;
    for (UI::Window* top : frame->GetTopLevelWindows())
        if (UI::Window* found = FindIn(top, name))
            return found;
    return nullptr;
}

X11Editor::Point X11Editor::ScreenPointOf(const UI::Window* window, int dx, int dy) const
{
    UI::Frame* frame = window->GetFrame();
    const UI::Point origin =
        frame && frame->GetHostWindow() ? frame->GetHostWindow()->GetClientScreenOrigin() : UI::Point{0, 0};
    const UI::Rect rect = window->GetAbsoluteRect();
    Point point;
    point.x = origin.x + rect.left + (dx < 0 ? rect.Width() / 2 : dx);
    point.y = origin.y + rect.top + (dy < 0 ? rect.Height() / 2 : dy);
    return point;
}

void X11Editor::Click(const UI::Window* window, int dx, int dy, unsigned button)
{
    const Point point = ScreenPointOf(window, dx, dy);
    m_user->Click(m_user->GetRoot(), point.x, point.y, button);
}

void X11Editor::DoubleClick(const UI::Window* window, int dx, int dy)
{
    const Point point = ScreenPointOf(window, dx, dy);
    m_user->DoubleClick(m_user->GetRoot(), point.x, point.y);
}

void X11Editor::Wheel(const UI::Window* window, int notches)
{
    const Point point = ScreenPointOf(window);
    m_user->Wheel(m_user->GetRoot(), point.x, point.y, notches);
}

void X11Editor::MoveTo(const UI::Window* window, int dx, int dy)
{
    const Point point = ScreenPointOf(window, dx, dy);
    m_user->MoveTo(m_user->GetRoot(), point.x, point.y);
}

} // namespace TestSupport
