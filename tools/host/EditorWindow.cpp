#include "EditorWindow.h"

#include "HostError.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "qvbase/util/RunLoop.h"
#include "ui/native/x11/X11Connection.h"
#include "ui/native/x11/X11PlatformSupport.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace OfflineHost {

namespace {

constexpr const char* kEditorTitle = "WX6Dcrackle";
constexpr const char* kEditorHostName = "Editor";
constexpr UI::Rect kEditorRect{80, 80 + 720 - 1, 80, 80 + 420 - 1};
constexpr std::uint32_t kEditorBackground = 0xFF2B2F36u;
// The update timer that drives the canvas tick.
constexpr std::int32_t kRefreshIntervalMs = 30;

// Runs the UI loop until done, sleeping on its descriptor between deadlines.
void RunUntil(const bool& done)
{
    const std::shared_ptr<UI::RunLoop>& loop = UI::RunLoop::Current();
    while (!done) {
        const std::int32_t wait = loop->Dispatch();
        if (done)
            break;
        pollfd descriptor{loop->GetFd(), POLLIN, 0};
        if (descriptor.fd >= 0)
            ::poll(&descriptor, 1, wait);
    }
}

} // namespace

int RunEditorWindow(bool quiet)
{
    {
        std::unique_ptr<UI::Native::X11::PlatformSupportX11> platform = UI::Native::X11::PlatformSupportX11::Create();
        if (!platform) {
            const char* display = std::getenv("DISPLAY");
            throw HostError(std::string("--editor needs an X display, and \"") + (display ? display : "") +
                            "\" cannot be opened");
        }
        UI::Canvas canvas;
        std::unique_ptr<UI::Native::HostWindow> host =
            platform->CreateHostWindow(&canvas, String(kEditorHostName), nullptr, nullptr);
        bool closed = false;
        Util::ConnectTrackedSlot(host->Destroying(), [&closed](UI::Native::HostWindow*) { closed = true; }, *host);
        UI::Frame* frame = host->GetHostFrame();
        frame->SetBackgroundColor(kEditorBackground, true);
        host->Open(0, 0, String(kEditorTitle), kEditorRect, false, true, {}, true);
        if (!host->GetNativeWindow())
            throw HostError("the editor's window cannot be made on this display");
        frame->SetActive(true);
        host->SetRefreshInterval(kRefreshIntervalMs);
        if (!quiet) {
            std::printf("editor:   %s, %d x %d; close the window to quit\n", kEditorTitle, kEditorRect.Width(),
                        kEditorRect.Height());
            std::fflush(stdout);
        }
        RunUntil(closed);
        host.reset();
        // Windows destroyed inside their own events go on the next dispatch.
        UI::RunLoop::Current()->Dispatch();
        if (!quiet)
            std::printf("editor:   closed\n");
    }
    UI::Native::X11::Connection::ReleaseForCurrentThread();
    return 0;
}

} // namespace OfflineHost
