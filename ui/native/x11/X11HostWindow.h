#pragma once

// UI::Native::X11::HostWindowX11: the host window on X11. Its native window is a child of the host's
// window (the editor), an override-redirect top-level window (pop-ups), a transient top-level window
// (tool windows with an owner) or a managed top-level window; its events run through the neutral
// event handler, posted messages through the UI thread's run loop. Keys nobody handled are passed to
// an ancestor with XSendEvent. UI thread of its connection.

#include "Canvas/UI/HostWindow.h"
#include "ui/native/HostWindowEventHandler.h"
#include "ui/native/x11/X11Connection.h"
#include "ui/native/x11/X11Window.h"

#include <chrono>
#include <memory>
#include <optional>

namespace UI::Native::X11 {

class HostWindowX11 : public HostWindow
{
public:
    HostWindowX11(Canvas* canvas, const String& name, Frame* frame, Util::ConfigFile* config,
                  std::shared_ptr<Connection> connection);
    ~HostWindowX11() override;

    // The X window, or none before Create and after the teardown.
    NativeWindow* GetX11Window() const { return m_window.get(); }

    void RequestClose() override;
    Rect GetScreenRect() const override;
    Point GetClientScreenOrigin() const override;
    Point GetTopLevelClientOrigin() const override;
    void Minimize() override;
    void BringToFront() override;
    bool IsActive() const override;
    std::intptr_t DeliverMessage(std::int32_t message, std::uint32_t wParam, std::intptr_t lParam) override;
    void Create(UI::NativeWindow owner, UI::NativeWindow childParent, const String& title) override;
    bool HasFocus() const override;
    void TakeFocus() override;
    void ShowCursor(const Cursor& cursor) override;
    // A managed window's configure names its place in the window manager's frame: the screen position
    // is read back instead.
    void UpdatePlacement(const Rect& rect) override;

    // The parent of an X window (0 for the root or on failure), its top-level ancestor (the child of the
    // root it is in) and its top-left in that ancestor.
    // Under a window manager the top-level ancestor is the client window it manages (WM_STATE), not its
    // frame.
    static ::Window ParentOf(::Display* display, ::Window window);
    static ::Window TopLevelOf(::Display* display, ::Window window);
    static Point OffsetIn(::Display* display, ::Window window, ::Window ancestor);

protected:
    void OnSizeLimitsChanged() override;
    void PostUpdateMessage() override;
    void DestroyNativeWindow() override;
    std::optional<Size> MeasureClientSize() const override;
    void MoveNativeWindow(const Rect& rect) override;
    void ShowNativeWindow(bool activate) override;
    void HideNativeWindow() override;
    void ApplyTopMost(bool topmost) override;
    void ApplyResizable(bool resizable) override;
    void ApplyTitle(const String& title) override;
    void ApplyMaximized(bool maximized) override;
    void ApplyStacking(bool top, bool activate) override;

private:
    void OnNativeEvent(const NativeEvent& event);
    // _NET_WM_STATE of a managed window: the property before mapping, a request to the root after.
    void ChangeWindowState(bool add, const char* first, const char* second = nullptr);
    // WM_NORMAL_HINTS from the size limits, or the current size when the window is not resizable.
    void UpdateSizeHints();
    HostWindowEventHandler::Backend MakeBackend();
    // A drop-down list holds the pointer while it shows: a press outside it, on the editor or anywhere
    // else, closes it (its deactivation) and goes nowhere. While a button is still held from the press
    // that opened it the grab waits for the release.
    void HoldPointerWhileShown();
    void ReleasePointer();
    Connection::PressVerdict FilterPress(const XButtonEvent& press);

    std::shared_ptr<Connection> m_connection;
    std::unique_ptr<NativeWindow> m_window;
    // Lets the current native window's handler reach this object; reset when that window goes.
    std::shared_ptr<HostWindowX11*> m_self;
    int m_eventDepth = 0;
    // Whether the focus is on an ancestor of this child window (its top-level, as a window manager gives
    // it); when it went there from this window, and when.
    bool FocusWentToTopLevel() const;
    std::optional<std::chrono::steady_clock::time_point> m_lostToTopLevelAt;
    bool m_holdsPointer = false;
    std::uint64_t m_grabTimer = 0;
    HostWindowEventHandler m_handler;
};

} // namespace UI::Native::X11
