#pragma once

// UI::Native::X11::NativeWindow: one X11 window of a host window: a child of a foreign parent window
// (the editor inside the host's window), or a top-level window, override-redirect for pop-ups and
// transient for tool windows. It shows a frame's memory surface (XShm when the server offers it, else
// XPutImage) and keeps the last image, so an Expose is answered from it without a repaint. Its events
// reach the handler as UI::Native::NativeEvent records: buttons with synthesised double clicks, the
// wheel as +/-120, keys as virtual-key codes with their characters. UI thread of its connection.

#include "Canvas/UI/Cursor.h"
#include "qvbase/util/String.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/WindowDrawContext.h"
#include "ui/native/DoubleClickDetector.h"
#include "ui/native/NativeEvent.h"
#include "ui/native/x11/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace UI::Native::X11 {

class NativeWindow : public EventSink
{
public:
    using Handler = std::function<void(const NativeEvent&)>;

    enum class Kind {
        Child,    // inside the parent window
        TopLevel, // a managed window with a title
        Tool,     // a managed window transient for its owner
        Popup,    // override-redirect: placed and shown by us alone
    };

    struct Options
    {
        Kind kind = Kind::TopLevel;
        // The parent of a child window, the owner of a tool window or a pop-up (0 for none).
        ::Window parent = 0;
        // Position (relative to the parent for a child) and size in pixels.
        Rect rect{0, 99, 0, 99};
        String title;
        // Shared memory for presenting where the server offers it; off, every present is sent.
        bool allowShm = true;
        // An empty input shape: pointer events go to the window beneath.
        bool passesPointer = false;
    };

    // None when the window cannot be made (a parent that does not exist, for one).
    static std::unique_ptr<NativeWindow> Create(std::shared_ptr<Connection> connection, const Options& options,
                                                Handler handler);
    ~NativeWindow() override;
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    ::Window GetXid() const { return m_window; }
    Connection& GetConnection() const { return *m_connection; }
    bool UsesShm() const { return m_shm; }

    void Show();
    void Hide();
    bool IsVisible() const { return m_visible; }
    void SetRect(const Rect& rect);
    Rect GetRect() const { return m_rect; }
    void SetTitle(const String& title);
    void SetCursor(const Cursor& cursor);
    void TakeFocus();
    bool HasFocus() const;
    // The window's top-left corner in screen pixels.
    Point GetScreenOrigin() const;

    // Copies the rectangles of the surface, shifted by the offset, into the window's image and shows them.
    void Present(const DIBits& surface, const std::vector<Rect>& rects, Point offset);
    // How many times the image was put on the window (presents and exposes).
    int GetImagePutCount() const { return m_putCount; }

    void HandleEvent(const XEvent& event) override;

private:
    NativeWindow(std::shared_ptr<Connection> connection, ::Window window, const Options& options, Handler handler);
    bool EnsureImage(int width, int height);
    void ReleaseImage();
    void PutImage(const Rect& rect);
    void Emit(const NativeEvent& event);
    void HandleButton(const XButtonEvent& button, bool press);
    void HandleKey(XKeyEvent key, bool press);

    std::shared_ptr<Connection> m_connection;
    ::Display* m_display;
    ::Window m_window;
    Handler m_handler;
    Rect m_rect;
    bool m_visible = false;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    GC m_gc = nullptr;
    XImage* m_image = nullptr;
    bool m_allowShm;
    bool m_shm = false;
    XShmSegmentInfo m_shmInfo{};
    int m_putCount = 0;
    DoubleClickDetector m_clicks;
    // Cleared by the destructor, so that an event whose handler destroyed the window stops there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::set<unsigned int> m_keysDown;
};

// The surface presenter of a host window's draw context: presents into a native window.
class Presenter : public SurfacePresenter
{
public:
    explicit Presenter(NativeWindow& window) : m_window(window) {}
    void Present(const DIBits& surface, const std::vector<Rect>& rects, Point presentOffset, UI::NativeWindow window,
                 NativeDeviceContext dc) override;

private:
    NativeWindow& m_window;
};

} // namespace UI::Native::X11
