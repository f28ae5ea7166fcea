#pragma once

// UI::HeadlessHostWindow: a host window without a display. It keeps what the frame presents in an
// in-memory screen image (savable as PNG) and takes injected mouse, key, focus and window events, which
// run through the same event handler as a native window's, so GUI code runs in tests exactly as under
// a native window. The window a test makes directly is open at once at the screen's origin and drives
// the UI clock from a fake tick count; the ones the headless platform support makes (tool windows)
// open, move and show on request. Both kinds take part in the headless screen when that platform
// support is installed. Posted messages wait in the window's own queue until a test dispatches them.
// Like every host window it can have its input taken away by a modal dialog. UI thread.

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/TickCount.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/FilePath.h"
#include "ui/draw/WindowDrawContext.h"
#include "ui/native/HostWindowEventHandler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace UI {

class HeadlessHostWindow : public Native::HostWindow
{
public:
    static constexpr std::uint32_t kUpdateThrottle = kUpdateThrottleMs;

    // Open and shown at the screen's origin; installs the fake clock (starting at startTick) for as long
    // as the window lives.
    HeadlessHostWindow(Canvas& canvas, Size clientSize, std::uint32_t startTick = 1000);
    // Not open yet; takes over frame, or makes a frame of its own when it is none.
    HeadlessHostWindow(Canvas& canvas, const String& name, Frame* frame, Util::ConfigFile* config);
    ~HeadlessHostWindow() override;

    Frame& GetFrame() { return *GetHostFrame(); }
    WindowDrawContext& GetSurface() { return static_cast<WindowDrawContext&>(*GetDrawContext()); }
    // The presented pixels; empty (0 x 0) before the first present.
    const DIBits& GetScreen() const { return *m_screen; }
    bool SaveScreenPNG(const FilePath& path) const;
    // Every batch of rectangles presented so far, in order.
    const std::vector<std::vector<Rect>>& GetPresented() const { return m_presented; }

    // --- The fake clock and the message loop ------------------------------------------------------------
    // The clock moves only through the window that installed it (the one a test made directly).
    std::uint32_t Now() const { return m_ownsClock ? m_now : GetTickCount(); }
    // Moves the clock on and runs one UI tick (the canvas tick: frames' timers, tool tip, dynamic help),
    // then this window's posted update.
    void Advance(std::uint32_t milliseconds);
    // Moves the clock on only: no tick runs and no message is delivered.
    void AdvanceClock(std::uint32_t milliseconds) { m_now += milliseconds; }
    // Delivers the pending update message: the frame paints its dirty rectangles. False when none was posted.
    bool DispatchUpdate();
    // Delivers the posted close request (RequestClose posts one; Advance delivers every window's). False
    // when none was posted.
    bool DispatchClose();
    int GetPostedUpdateCount() const { return m_postedUpdates; }

    // --- Injected input, through the event handler -------------------------------------------------------
    bool Inject(const Native::NativeEvent& event) { return m_handler.Dispatch(event); }
    // point in client coordinates; the first mouse event enters the host.
    bool Mouse(int type, Point point, std::uint32_t flags = 0, std::int32_t extra = 0);
    void MouseLeave();
    // Modifier keys as the platform's asynchronous key state reports them.
    void SetModifierKeys(bool ctrl, bool shift, bool alt);
    bool Key(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers = 0, bool repeat = false);
    // Presses and releases a key: down, then the character when one is given, then up. Answers the down's result.
    bool PressKey(std::uint32_t key, std::uint8_t character = 0, std::uint32_t modifiers = 0);
    void SetHostFocus(bool focused);
    // The window stops (or becomes) the active window, as when the user clicks another application.
    void Deactivate() { m_handler.DispatchActivation(false); }
    void Activate() { m_handler.DispatchActivation(true); }
    const Cursor& GetShownCursor() const { return m_shownCursor; }
    bool HasNativeCapture() const { return m_nativeCapture; }
    // The native parent each headless native window reports, for unhandled-key forwarding.
    static void SetNativeParent(NativeWindow window, NativeWindow parent);
    // Events passed on to other windows, in order; the observer sees each as it is passed on.
    const std::vector<Native::ForwardRequest>& GetForwarded() const { return m_forwarded->requests; }
    void SetForwardObserver(std::function<void(const Native::ForwardRequest&)> observer)
    {
        m_forwarded->observer = std::move(observer);
    }
    bool IsTopMost() const { return GetPlacement().topmost; }

    // --- The platform side --------------------------------------------------------------------------
    float GetScaleFactor() const override { return m_scale; }
    void SetScaleFactor(float scale) { m_scale = scale; }
    bool IsMouseOver() const override { return m_handler.IsTrackingMouse(); }
    void RequestClose() override;
    Rect GetScreenRect() const override { return GetWindowRect(); }
    Point GetClientScreenOrigin() const override { return {GetWindowRect().left, GetWindowRect().top}; }
    Point GetTopLevelClientOrigin() const override { return GetClientScreenOrigin(); }
    void Minimize() override {}
    void BringToFront() override { RaiseToTop(true, true); }
    bool IsActive() const override;
    std::intptr_t DeliverMessage(std::int32_t message, std::uint32_t wParam, std::intptr_t lParam) override;
    void Create(NativeWindow owner, NativeWindow childParent, const String& title) override;
    bool HasFocus() const override { return m_hasFocus; }
    void TakeFocus() override { SetHostFocus(true); }
    void SetNativeCapture() override { m_nativeCapture = true; }
    void ReleaseNativeCapture() override { m_nativeCapture = false; }
    void ShowCursor(const Cursor& cursor) override { m_shownCursor = cursor; }
    Point GetCursorPosInFrame() const override;
    bool IsControlKeyDown() const override { return m_ctrl; }
    bool IsShiftKeyDown() const override { return m_shift; }
    bool IsAltKeyDown() const override { return m_alt; }
    void SetAcceptedDragTypes(const std::set<String>& types) override { m_dragTypes = types; }
    const std::set<String>& GetAcceptedDragTypes() const { return m_dragTypes; }

protected:
    void PostUpdateMessage() override { ++m_postedUpdates; }
    void DestroyNativeWindow() override;
    std::optional<Size> MeasureClientSize() const override;
    void ShowNativeWindow(bool activate) override;
    void ApplyStacking(bool top, bool activate) override;

private:
    class Presenter;

    static NativeWindow NewNativeHandle();
    Native::HostWindowEventHandler::Backend MakeBackend();

    bool m_ownsClock = false;
    std::uint32_t m_now = 0;
    TickSource m_previousSource;
    std::shared_ptr<DIBits> m_screen;
    std::vector<std::vector<Rect>> m_presented;
    struct ForwardLog
    {
        std::vector<Native::ForwardRequest> requests;
        std::function<void(const Native::ForwardRequest&)> observer;
    };
    std::shared_ptr<ForwardLog> m_forwarded = std::make_shared<ForwardLog>();
    Native::HostWindowEventHandler m_handler;
    float m_scale = 1.0f;
    int m_postedUpdates = 0;
    bool m_closePosted = false;
    bool m_hasFocus = true;
    bool m_nativeCapture = false;
    bool m_ctrl = false, m_shift = false, m_alt = false;
    Point m_cursor;
    Cursor m_shownCursor;
    std::set<String> m_dragTypes;
};

} // namespace UI
