#include "Canvas/UI/PlatformSupport.h"

#include "Canvas/UI/Frame.h"
#include "qvbase/util/RunLoop.h"

#include <algorithm>
#include <utility>

namespace UI::Native {

namespace {

PlatformSupportFactoryImpl*& Current()
{
    static PlatformSupportFactoryImpl* current = nullptr;
    return current;
}

} // namespace

// Native windows have no frame of their own here: the client area is the window's own rectangle and
// the window manager draws any decoration outside it.
Rect PlatformSupportFactoryImpl::ClientToWindowRect(const Rect& client, bool, const HostWindowPlacement&) const
{
    return client;
}

Rect PlatformSupportFactoryImpl::WindowToClientRect(const Rect& window, bool, const HostWindowPlacement&) const
{
    return window;
}

Point PlatformSupportFactoryImpl::GetCursorPosInFrame(const Frame& frame) const
{
    const HostWindow* host = frame.GetHostWindow();
    if (!frame.GetNativeHandle() || !host)
        return {};
    const Point client = host->GetClientScreenOrigin();
    const Point origin = frame.GetOrigin();
    const Point cursor = GetCursorScreenPos();
    return {cursor.x - client.x - origin.x - frame.GetRect().left,
            cursor.y - client.y - origin.y - frame.GetRect().top};
}

Point PlatformSupportFactoryImpl::GetFrameScreenOrigin(const Frame& frame) const
{
    const HostWindow* host = frame.GetHostWindow();
    if (!frame.GetNativeHandle() || !host)
        return {};
    return host->GetClientScreenOrigin() + frame.GetOrigin();
}

bool PostHostWindowMessage(NativeWindow window, std::int32_t message, std::uint32_t wParam, std::intptr_t lParam)
{
    // Delivered on the window's own thread, whichever thread posts.
    const std::shared_ptr<RunLoop> loop = HostWindow::GetNativeWindowRunLoop(window);
    if (!loop)
        return false;
    loop->Post([window, message, wParam, lParam] {
        if (HostWindow* host = HostWindow::FromNativeWindow(window))
            host->DeliverMessage(message, wParam, lParam);
    });
    return true;
}

bool PlatformSupportFactoryImpl::PostMessage(NativeWindow window, std::uintptr_t, std::int32_t message,
                                             std::uint64_t wParam, std::intptr_t lParam)
{
    return PostHostWindowMessage(window, message, static_cast<std::uint32_t>(wParam), lParam);
}

std::intptr_t PlatformSupportFactoryImpl::SendMessage(NativeWindow window, std::int32_t message, std::uint32_t wParam,
                                                      std::intptr_t lParam)
{
    HostWindow* host = HostWindow::FromNativeWindow(window);
    return host ? host->DeliverMessage(message, wParam, lParam) : 0;
}

namespace PlatformSupport {

PlatformSupportFactoryImpl* Get()
{
    return Current();
}

PlatformSupportFactoryImpl* Install(PlatformSupportFactoryImpl* support)
{
    return std::exchange(Current(), support);
}

std::unique_ptr<HostWindow> CreateHostWindow(Canvas* canvas, const String& name, Frame* frame, Util::ConfigFile* config)
{
    return Current() ? Current()->CreateHostWindow(canvas, name, frame, config) : nullptr;
}

void PreparePopupHostWindow(HostWindow& host)
{
    if (Current())
        Current()->PreparePopupHostWindow(host);
}

Rect ClientToWindowRect(const Rect& client, bool hasMenu, const HostWindowPlacement& placement)
{
    return Current() ? Current()->ClientToWindowRect(client, hasMenu, placement) : client;
}

Rect WindowToClientRect(const Rect& window, bool hasMenu, const HostWindowPlacement& placement)
{
    return Current() ? Current()->WindowToClientRect(window, hasMenu, placement) : window;
}

bool HasFocus(NativeWindow window)
{
    return Current() && Current()->HasFocus(window);
}

NativeWindow SetFocus(NativeWindow window)
{
    return Current() ? Current()->SetFocus(window) : 0;
}

Point GetCursorPosInFrame(const Frame& frame)
{
    return Current() ? Current()->GetCursorPosInFrame(frame) : Point();
}

Point GetFrameScreenOrigin(const Frame& frame)
{
    return Current() ? Current()->GetFrameScreenOrigin(frame) : Point();
}

bool PostMessage(NativeWindow window, std::uintptr_t ignored, std::int32_t message, std::uint64_t wParam,
                 std::intptr_t lParam)
{
    return Current() && Current()->PostMessage(window, ignored, message, wParam, lParam);
}

NativeWindow WindowFromPoint(Point screenPoint)
{
    return Current() ? Current()->WindowFromPoint(screenPoint) : 0;
}

NativeWindow GetActiveWindow()
{
    return Current() ? Current()->GetActiveWindow() : 0;
}

} // namespace PlatformSupport

void SetRootWindowOpacity(NativeWindow window, std::uint8_t alpha)
{
    if (Current())
        Current()->SetRootWindowOpacity(window, std::max(alpha, kMinimumRootWindowAlpha));
}

void RedrawNativeWindowTree(NativeWindow window)
{
    if (Current() && window)
        Current()->RedrawNativeWindowTree(window);
}

} // namespace UI::Native

namespace UI {

using Native::PlatformSupportFactoryImpl;

namespace {

bool AskKeyState(bool (PlatformSupportFactoryImpl::*query)() const)
{
    const PlatformSupportFactoryImpl* platform = Native::PlatformSupport::Get();
    return platform && (platform->*query)();
}

} // namespace

bool IsControlKeyDown()
{
    return AskKeyState(&PlatformSupportFactoryImpl::IsControlDown);
}
bool IsShiftKeyDown()
{
    return AskKeyState(&PlatformSupportFactoryImpl::IsShiftDown);
}
bool IsAltKeyDown()
{
    return AskKeyState(&PlatformSupportFactoryImpl::IsAltDown);
}
bool IsWindowsKeyDown()
{
    return AskKeyState(&PlatformSupportFactoryImpl::IsWindowsKeyDown);
}
bool IsCapsLockOn()
{
    return AskKeyState(&PlatformSupportFactoryImpl::IsCapsLockOn);
}

std::uint32_t ReadScreenPixel(std::int32_t x, std::int32_t y)
{
    const PlatformSupportFactoryImpl* support = Native::PlatformSupport::Get();
    if (!support)
        return PlatformSupportFactoryImpl::kUnreadableScreenPixel;
    return support->ReadScreenPixel(Point(x, y)) | 0xFF000000u;
}

} // namespace UI
