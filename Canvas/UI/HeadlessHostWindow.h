#pragma once

// UI::HeadlessHostWindow: a host window without a display. It owns a frame and its drawing surface,
// keeps what the frame presents in an in-memory screen image (savable as PNG), and takes injected mouse,
// key and focus events, so that GUI code runs in tests exactly as under a native window. The window a
// test makes directly is open at once at the screen's origin and drives the UI clock from a fake tick
// count; the ones the headless platform support makes (tool windows) open, move and show on request.
// Both kinds take part in the headless screen when that platform support is installed. Update requests
// are coalesced like a native window's posted message: at most one every 3000 ms while one is pending.
// Like a native top-level window it can have its input taken away (by a modal dialog); injected mouse
// and key events then reach nothing. UI thread.

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/TickCount.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/TopLevelWindow.h"
#include "ui/draw/WindowDrawContext.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class HeadlessHostWindow : public Native::HostWindow, public Native::TopLevelWindow
{
public:
    static constexpr std::uint32_t kUpdateThrottle = 3000;

    // Open and shown at the screen's origin; installs the fake clock (starting at startTick) for as long
    // as the window lives.
    HeadlessHostWindow(Canvas& canvas, Size clientSize, std::uint32_t startTick = 1000);
    // Not open yet; takes over frame, or makes a frame of its own when it is none.
    HeadlessHostWindow(Canvas& canvas, const String& name, Frame* frame, Util::ConfigFile* config);
    ~HeadlessHostWindow() override;

    Frame& GetFrame() { return *m_frame; }
    Frame* GetHostFrame() const override { return m_frame.get(); }
    const String& GetName() const { return m_name; }
    const String& GetTitle() const { return m_title; }
    // The outer rectangle on the screen (the client area: headless windows have no decoration).
    const Rect& GetWindowRect() const { return m_windowRect; }
    const Native::HostWindowPlacement& GetPlacement() const { return m_placement; }
    NativeWindow GetOwner() const { return m_owner; }
    std::uint64_t GetTopLevelHandle() const override { return m_nativeHandle; }
    WindowDrawContext& GetDrawContext() { return *m_drawContext; }
    // The presented pixels; empty (0 x 0) before the first present.
    const DIBits& GetScreen() const { return *m_screen; }
    bool SaveScreenPNG(const FilePath& path) const;
    // Every batch of rectangles presented so far, in order.
    const std::vector<std::vector<Rect>>& GetPresented() const { return m_presented; }

    // --- The fake clock and the message loop ------------------------------------------------------------
    // The clock moves only through the window that installed it (the one a test made directly).
    std::uint32_t Now() const { return m_ownsClock ? m_now : GetTickCount(); }
    // Moves the clock on, delivers the close messages posted to headless windows, runs one UI tick (the
    // canvas tick: frames' timers, tool tip, dynamic help), then this window's posted update.
    void Advance(std::uint32_t milliseconds);
    // Moves the clock on only: no tick runs and no message is delivered.
    void AdvanceClock(std::uint32_t milliseconds) { m_now += milliseconds; }
    // Delivers the pending update message: the frame paints its dirty rectangles. False when none was posted.
    bool DispatchUpdate();
    // Delivers the close message RequestClose posted: CloseRequested, then the native window ends (a
    // later Open makes a new one). False when none was posted.
    bool DispatchClose();
    // The native window lost activation: Deactivated.
    void Deactivate() { Deactivated()(); }
    bool IsUpdatePending() const { return m_updatePending; }
    int GetPostedUpdateCount() const { return m_postedUpdates; }

    // --- Injected input -------------------------------------------------------------------------------
    // point in client coordinates; the first mouse event enters the host. Events answer false while the
    // input is disabled.
    bool Mouse(int type, Point point, std::uint32_t flags = 0, std::int32_t extra = 0);
    void MouseLeave();
    // Modifier keys as the platform's asynchronous key state reports them.
    void SetModifierKeys(bool ctrl, bool shift, bool alt);
    bool Key(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers = 0, bool repeat = false);
    // Presses and releases a key: down, then the character when one is given, then up. Answers the down's result.
    bool PressKey(std::uint32_t key, std::uint8_t character = 0, std::uint32_t modifiers = 0);
    void SetHostFocus(bool focused);
    const Cursor& GetShownCursor() const { return m_shownCursor; }
    bool HasNativeCapture() const { return m_nativeCapture; }

    // --- The platform side --------------------------------------------------------------------------
    void Open(NativeWindow owner, NativeWindow childParent, const String& title, const Rect& rect, bool maximized,
              bool show, const Native::HostWindowPlacement& placement, bool clamp) override;
    void OpenWithSavedGeometry(NativeWindow owner, NativeWindow childParent, const String& title,
                               const Rect& defaultRect, bool defaultMaximized, bool show,
                               const Native::HostWindowPlacement& placement, bool positionOnly, bool clamp) override;
    NativeWindow GetNativeWindow() const override { return m_nativeHandle; }
    NativeWindow GetNativeParentWindow() const override { return m_childParent ? m_childParent : m_owner; }
    void Show(bool activate) override;
    void Hide() override { m_visible = false; }
    void RequestClose() override;
    bool IsVisible() const override { return m_visible; }
    void SetRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void RaiseToTop(bool show, bool activate) override;
    bool IsMaximized() const { return m_maximized; }
    float GetScaleFactor() const override { return m_scale; }
    void SetScaleFactor(float scale) { m_scale = scale; }
    bool IsMouseOver() const override { return m_mouseInside; }
    void RequestUpdate() override;
    void ResetUpdateThrottle() override { m_updatePending = false; }
    bool HasFocus() const override { return m_hasFocus; }
    void TakeFocus() override { SetHostFocus(true); }
    void SetNativeCapture() override { m_nativeCapture = true; }
    void ReleaseNativeCapture() override { m_nativeCapture = false; }
    void ShowCursor(const Cursor& cursor) override { m_shownCursor = cursor; }
    Point GetCursorPosInFrame() const override;
    Point GetFrameScreenOrigin() const override;
    bool IsControlKeyDown() const override { return m_ctrl; }
    bool IsShiftKeyDown() const override { return m_shift; }
    bool IsAltKeyDown() const override { return m_alt; }
    void SetAcceptedDragTypes(const std::set<String>& types) override { m_dragTypes = types; }
    const std::set<String>& GetAcceptedDragTypes() const { return m_dragTypes; }

private:
    class Presenter;

    static NativeWindow NewNativeHandle();
    // Makes the native window and attaches it to the frame.
    void Create(NativeWindow owner, NativeWindow childParent, const String& title, const Rect& rect, bool maximized,
                const Native::HostWindowPlacement& placement);
    Point GetClientScreenOrigin() const { return {m_windowRect.left, m_windowRect.top}; }

    String m_name;
    Util::ConfigFile* m_config = nullptr;
    bool m_ownsClock = false;
    std::uint32_t m_now = 0;
    TickSource m_previousSource;
    NativeWindow m_nativeHandle = 0;
    NativeWindow m_owner = 0;
    NativeWindow m_childParent = 0;
    String m_title;
    Rect m_windowRect;
    Native::HostWindowPlacement m_placement;
    bool m_visible = false;
    bool m_maximized = false;
    std::shared_ptr<DIBits> m_screen;
    std::vector<std::vector<Rect>> m_presented;
    std::unique_ptr<WindowDrawContext> m_drawContext;
    std::unique_ptr<Frame> m_frame;
    float m_scale = 1.0f;
    bool m_updatePending = false;
    bool m_closePending = false;
    std::uint32_t m_updatePostedAt = 0;
    int m_postedUpdates = 0;
    bool m_mouseInside = false;
    bool m_hasFocus = true;
    bool m_nativeCapture = false;
    bool m_ctrl = false, m_shift = false, m_alt = false;
    Point m_cursor;
    Cursor m_shownCursor;
    std::set<String> m_dragTypes;
};

} // namespace UI
