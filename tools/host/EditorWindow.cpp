#include "EditorWindow.h"

#include "HostError.h"
#include "PluginModule.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "qvbase/util/RunLoop.h"
#include "ui/native/x11/X11Connection.h"
#include "ui/native/x11/X11PlatformSupport.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace OfflineHost {

namespace {

constexpr const char* kDisplayVariable = "DISPLAY";
constexpr const char* kEditorTitle = "WX6Dcrackle";
constexpr const char* kEditorHostName = "Editor";
constexpr std::int32_t kEditorLeft = 80;
constexpr std::int32_t kEditorTop = 80;
constexpr std::uint32_t kEditorBackground = 0xFF2B2F36u;
// How many more times the module's loop is run at once while it answers that work waits.
constexpr int kImmediateRounds = 3;

// The canvas of the host's own window; the editor inside it has the module's.
UI::Canvas& HostCanvas()
{
    static UI::Canvas canvas;
    return canvas;
}

// The shorter of two waits, where -1 is no deadline.
int ShorterWait(std::int32_t a, std::int32_t b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

} // namespace

void EditorWindow::RequireDisplayName()
{
    const char* display = std::getenv(kDisplayVariable);
    if (!display || !*display)
        throw HostError(std::string("--editor needs an X display, and ") + kDisplayVariable + " is not set");
}

EditorWindow::EditorWindow(std::int32_t width, std::int32_t height)
{
    RequireDisplayName();
    std::unique_ptr<UI::Native::X11::PlatformSupportX11> platform = UI::Native::X11::PlatformSupportX11::Create();
    if (!platform) {
        throw HostError(std::string("--editor needs an X display, and \"") + std::getenv(kDisplayVariable) +
                        "\" cannot be opened");
    }
    m_host = platform->CreateHostWindow(&HostCanvas(), String(kEditorHostName), nullptr, nullptr);
    m_platform = std::move(platform);
    std::weak_ptr<bool> closed = m_closed;
    Util::ConnectTrackedSlot(
        m_host->Destroying(),
        [closed](UI::Native::HostWindow*) {
            if (const auto flag = closed.lock())
                *flag = true;
        },
        *m_host);
    m_host->GetHostFrame()->SetBackgroundColor(kEditorBackground, true);
    const UI::Rect rect{kEditorLeft, kEditorLeft + width - 1, kEditorTop, kEditorTop + height - 1};
    UI::Native::HostWindowPlacement placement;
    placement.resizable = false;
    placement.maximizeBox = false;
    m_host->Open(0, 0, String(kEditorTitle), rect, false, true, placement, true);
    if (!m_host->GetNativeWindow())
        throw HostError("the editor's window cannot be made on this display");
    m_host->GetHostFrame()->SetActive(true);
}

EditorWindow::~EditorWindow()
{
    m_host.reset();
    // Windows destroyed inside their own events go on the next dispatch.
    UI::RunLoop::Current()->Dispatch();
    m_platform.reset();
    UI::Native::X11::Connection::ReleaseForCurrentThread();
}

std::uint64_t EditorWindow::GetNativeWindow() const
{
    return m_host ? m_host->GetNativeWindow() : 0;
}

void EditorWindow::RunOnce(const PluginModule& module, int extra, int maxWaitMs)
{
    const std::shared_ptr<UI::RunLoop>& loop = UI::RunLoop::Current();
    const std::int32_t hostWait = loop->Dispatch();
    std::int32_t moduleWait = module.DispatchUIWork();
    // Work the module posted while it ran (its update timer's tick follows the timer's heartbeat so) runs
    // now instead of after one more round through poll; a few rounds, so that a loop that keeps finding
    // work cannot hold the host's own window up.
    for (int round = 0; moduleWait == 0 && round < kImmediateRounds; ++round)
        moduleWait = module.DispatchUIWork();
    const int wait = ShorterWait(ShorterWait(hostWait, moduleWait), maxWaitMs);
    if (IsClosed())
        return;
    pollfd descriptors[] = {{loop->GetFd(), POLLIN, 0}, {module.GetRunLoopFd(), POLLIN, 0}, {extra, POLLIN, 0}};
    ::poll(descriptors, 3, wait);
}

} // namespace OfflineHost
