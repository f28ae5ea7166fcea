#pragma once

// UI::Native::X11::PlatformSupportX11: the platform-support factory on an X11 display: host windows of
// the X11 backend, focus and the window under a point from the server, the pointer, the physical key
// states (XQueryKeymap), the work area (_NET_WORKAREA, installed as the work-area source) and the
// opacity of the editor's own top-level window (_NET_WM_WINDOW_OPACITY), with the drawn inline text
// entry and menus and the screen-pixel read. Current from construction to destruction, which puts back what was there
// before. UI thread of its connection.

#include "Canvas/UI/PlatformSupport.h"
#include "ui/native/x11/X11Connection.h"

#include <memory>

namespace UI::Native::X11 {

class MenuTextEntrySupport;

class PlatformSupportX11 : public PlatformSupportFactoryImpl
{
public:
    // None when no display opens.
    static std::unique_ptr<PlatformSupportX11> Create();

    explicit PlatformSupportX11(std::shared_ptr<Connection> connection);
    ~PlatformSupportX11() override;
    PlatformSupportX11(const PlatformSupportX11&) = delete;
    PlatformSupportX11& operator=(const PlatformSupportX11&) = delete;

    Connection& GetConnection() const { return *m_connection; }

    std::unique_ptr<HostWindow> CreateHostWindow(Canvas* canvas, const String& name, Frame* frame,
                                                 Util::ConfigFile* config) override;
    bool HasFocus(UI::NativeWindow window) const override;
    UI::NativeWindow SetFocus(UI::NativeWindow window) override;
    UI::NativeWindow WindowFromPoint(Point screenPoint) const override;
    UI::NativeWindow GetActiveWindow() const override;
    bool IsControlDown() const override { return m_connection->IsControlDown(); }
    bool IsShiftDown() const override { return m_connection->IsShiftDown(); }
    bool IsAltDown() const override { return m_connection->IsAltDown(); }
    bool IsWindowsKeyDown() const override { return m_connection->IsSuperDown(); }
    bool IsCapsLockOn() const override { return m_connection->IsCapsLockOn(); }
    bool IsScrollLockDown() const override { return m_connection->IsScrollLockDown(); }
    Point GetCursorScreenPos() const override { return m_connection->GetPointerPosition(); }
    void SetRootWindowOpacity(UI::NativeWindow window, std::uint8_t alpha) override;
    // One pixel of the root window (XGetImage); opaque black off the screen or when the server refuses.
    std::uint32_t ReadScreenPixel(Point screenPoint) const override;
    void RedrawNativeWindowTree(UI::NativeWindow window) override;

private:
    std::shared_ptr<Connection> m_connection;
    PlatformSupportFactoryImpl* m_previous;
    // The inline text entry and the menus of this display, current as long as the platform support.
    std::unique_ptr<MenuTextEntrySupport> m_menus;
};

} // namespace UI::Native::X11
