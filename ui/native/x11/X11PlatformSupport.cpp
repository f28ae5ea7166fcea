#include "ui/native/x11/X11PlatformSupport.h"

#include "ui/draw/WorkArea.h"
#include "ui/native/x11/X11HostWindow.h"
#include "ui/native/x11/X11MenuTextEntrySupport.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

namespace UI::Native::X11 {

std::unique_ptr<PlatformSupportX11> PlatformSupportX11::Create()
{
    std::shared_ptr<Connection> connection = Connection::ForCurrentThread();
    return connection ? std::make_unique<PlatformSupportX11>(std::move(connection)) : nullptr;
}

PlatformSupportX11::PlatformSupportX11(std::shared_ptr<Connection> connection)
    : m_connection(std::move(connection)),
      m_previous(PlatformSupport::Install(this)),
      m_menus(std::make_unique<MenuTextEntrySupport>())
{
    m_connection->InstallWorkAreaSource();
}

PlatformSupportX11::~PlatformSupportX11()
{
    m_menus.reset();
    SetWorkAreaSource({});
    PlatformSupport::Install(m_previous);
}

std::unique_ptr<HostWindow> PlatformSupportX11::CreateHostWindow(Canvas* canvas, const String& name, Frame* frame,
                                                                 Util::ConfigFile* config)
{
    if (!canvas)
        return nullptr;
    return std::make_unique<HostWindowX11>(canvas, name, frame, config, m_connection);
}

bool PlatformSupportX11::HasFocus(UI::NativeWindow window) const
{
    return window && m_connection->GetFocus() == static_cast<::Window>(window);
}

UI::NativeWindow PlatformSupportX11::SetFocus(UI::NativeWindow window)
{
    const ::Window previous = m_connection->GetFocus();
    if (window) {
        XSetInputFocus(m_connection->GetDisplay(), static_cast<::Window>(window), RevertToParent, CurrentTime);
        m_connection->SyncAndTakeError(); // a window that cannot take the focus keeps none
    }
    return previous;
}

UI::NativeWindow PlatformSupportX11::WindowFromPoint(Point screenPoint) const
{
    return m_connection->WindowFromPoint(screenPoint);
}

UI::NativeWindow PlatformSupportX11::GetActiveWindow() const
{
    return m_connection->GetFocus();
}

void PlatformSupportX11::SetRootWindowOpacity(UI::NativeWindow window, std::uint8_t alpha)
{
    ::Display* display = m_connection->GetDisplay();
    const ::Window root = HostWindowX11::TopLevelOf(display, static_cast<::Window>(window));
    // Only a top-level window of the editor's own, owned by the host's window, is made translucent.
    ::Window owner = 0;
    if (!root || !XGetTransientForHint(display, root, &owner) || owner == 0 || owner == root)
        return;
    const Atom opacity = m_connection->GetAtom("_NET_WM_WINDOW_OPACITY");
    if (alpha == 255) {
        XDeleteProperty(display, root, opacity);
    } else {
        const unsigned long value = static_cast<unsigned long>(alpha) * 0xFFFFFFFFul / 255ul;
        XChangeProperty(display, root, opacity, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }
    XFlush(display);
}

// Exposures for the window and every descendant, so that each one's owner (the host for its own windows)
// draws it again; errors for windows that went away meanwhile are taken, not left to a later call.
void PlatformSupportX11::RedrawNativeWindowTree(UI::NativeWindow window)
{
    ::Display* display = m_connection->GetDisplay();
    std::vector<::Window> pending{static_cast<::Window>(window)};
    while (!pending.empty()) {
        const ::Window current = pending.back();
        pending.pop_back();
        XClearArea(display, current, 0, 0, 0, 0, True);
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, current, &root, &parent, &children, &count) && children) {
            pending.insert(pending.end(), children, children + count);
            XFree(children);
        }
    }
    m_connection->SyncAndTakeError();
}

std::uint32_t PlatformSupportX11::ReadScreenPixel(Point screenPoint) const
{
    ::Display* display = m_connection->GetDisplay();
    const int screen = m_connection->GetScreen();
    if (screenPoint.x < 0 || screenPoint.y < 0 || screenPoint.x >= DisplayWidth(display, screen) ||
        screenPoint.y >= DisplayHeight(display, screen))
        return kUnreadableScreenPixel;
    XImage* image = XGetImage(display, m_connection->GetRoot(), screenPoint.x, screenPoint.y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        m_connection->SyncAndTakeError(); // the refusal is ours, not a later caller's
        return kUnreadableScreenPixel;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    // Each channel scaled from its mask's width to 8 bits.
    const auto channel = [pixel](unsigned long mask) -> std::uint32_t {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (((mask >> shift) & 1ul) == 0)
            ++shift;
        const unsigned long max = mask >> shift;
        return static_cast<std::uint32_t>((((pixel & mask) >> shift) * 255ul + max / 2) / max);
    };
    const std::uint32_t colour =
        0xFF000000u | channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
    XDestroyImage(image);
    return colour;
}

} // namespace UI::Native::X11
