#include "ui/native/x11/X11PlatformSupport.h"

#include "ui/draw/WorkArea.h"
#include "ui/native/x11/X11HostWindow.h"
#include "ui/native/x11/X11MenuTextEntrySupport.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace UI::Native::X11 {

std::unique_ptr<PlatformSupportX11> PlatformSupportX11::Create()
{
    std::shared_ptr<Connection> connection = Connection::ForCurrentThread();
    return connection ? std::make_unique<PlatformSupportX11>(std::move(connection)) : nullptr;
}

PlatformSupportX11::PlatformSupportX11(std::shared_ptr<Connection> connection)
    : m_connection(std::move(connection)), m_previous(PlatformSupport::Install(this)),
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

UI::NativeWindow PlatformSupportX11::GetActiveWindow() const { return m_connection->GetFocus(); }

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

} // namespace UI::Native::X11
