#pragma once

// UI::Native::HostWindow: the bridge between one native window and the drawn GUI inside it. It owns the
// frame and the drawing surface the frame paints into; it opens, places, shows and closes the native
// window, keeps the window's geometry in the settings store from one run to the next, runs the update
// timer that drives the canvas tick, throttles canvas-update messages and announces window events
// through signals. The platform-neutral part lives here; a backend (X11, or the headless one of the
// tests) makes the native window and implements the virtual operations. UI thread.

#include "Canvas/UI/Cursor.h"
#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Object.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"
#include "qvbase/util/TopLevelWindow.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace Util {
class ConfigFile;
}

namespace UI {
class Canvas;
class CanvasUICodeToken;
class Frame;
class RunLoop;
class SimpleTimer;

// Sees a host window's key messages before (phase 0) and after (phase 1) the frame; true consumes the
// message. Setting *passOn hands an unconsumed message to the unhandled-key forwarding at once.
class KeyboardMessageHandler
{
public:
    virtual ~KeyboardMessageHandler() = default;
    virtual bool HandleKeyboardMessage(int phase, int type, std::uint32_t key, std::uint8_t character,
                                       std::uint32_t modifiers, bool repeat, bool* passOn) = 0;
};
} // namespace UI

namespace UI::Native {

// How a host window is made: a pop-up or tool window, its frame's boxes and whether it stays on top.
struct HostWindowPlacement
{
    bool popup = false;
    bool toolWindow = false;
    bool resizable = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
    bool topmost = false;
    // The pointer sees through the window to the one beneath: a tool tip lying over a control never
    // takes the click meant for it.
    bool passesPointer = false;

    // A resizable tool window without minimise and maximise boxes, as the editor's tools open.
    static HostWindowPlacement ResizableToolWindow()
    {
        HostWindowPlacement placement;
        placement.toolWindow = true;
        placement.minimizeBox = false;
        placement.maximizeBox = false;
        return placement;
    }
};

class HostWindow : public Object, public TopLevelWindow
{
public:
    static constexpr const char* kGeometryKey = "HostWindowGeometry";
    static constexpr const char* kGeometryValue = "Geometry";
    static constexpr const char* kMaximizedValue = "Maximized";
    static constexpr const char* kFullScreenValue = "FullScreen";
    // A pending canvas-update message older than this is taken as lost and posted again.
    static constexpr std::uint32_t kUpdateThrottleMs = 3000;
    // The messages registered by name, in place of registered window messages, and their numbers.
    static constexpr const char* kCanvasUpdateMessageName = "Vendaro_WM_QV_CANVAS_UPDATE";
    static constexpr const char* kSyncAccessibilityTreeMessageName = "Vendaro_WM_QV_CANVAS_SYNC_ACCESSIBILITY_TREE";
    static constexpr const char* kCloseHostWindowMessageName = "Vendaro_WM_QV_CANVAS_CLOSE_HOSTWINDOW";
    static constexpr std::int32_t kCanvasUpdateMessage = 0xC100;
    static constexpr std::int32_t kSyncAccessibilityTreeMessage = 0xC101;
    static constexpr std::int32_t kCloseHostWindowMessage = 0xC102;

    using UpdateCallback = void (*)(void*);
    using MessageHookFunction = std::function<std::intptr_t(std::uintptr_t wParam, std::intptr_t lParam)>;
    using MessageHookPointer = std::intptr_t (*)(void* context, std::uintptr_t wParam, std::intptr_t lParam);

    // Takes over frame, or makes a frame of its own on the canvas when it is none. config may be none:
    // the geometry is then neither restored nor saved.
    HostWindow(Canvas* canvas, const String& name, Frame* frame, Util::ConfigFile* config);
    // A backend's destructor destroys the native window first (Destroy(true)).
    ~HostWindow() override;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // --- Signals --------------------------------------------------------------------------------------
    Signal<HostWindow*>& Destroying() { return m_destroying; }
    Signal<>& CloseRequested() { return m_closeRequested; }
    Signal<HostWindow*>& Closing() { return m_closingSignal; }
    Signal<>& Activated() { return m_activated; }
    Signal<>& Deactivated() { return m_deactivated; }
    Signal<>& MoveSizeEnded() { return m_moveSizeEnded; }
    Signal<std::vector<String>>& FilesDropped() { return m_filesDropped; }
    Signal<Point>& FilesDraggedOver() { return m_filesDraggedOver; }
    Signal<>& FileDragLeft() { return m_fileDragLeft; }
    Signal<>& SizeLimitsChanged() { return m_sizeLimitsChanged; }

    // --- Opening and saved geometry -----------------------------------------------------------------
    // rect is the outer rectangle, on the screen or relative to childParent; clamp cuts it into the
    // monitor's work area when there is no child parent. Nothing without a frame or when open.
    void Open(NativeWindow owner, NativeWindow childParent, const String& title, const Rect& rect, bool maximized,
              bool show, const HostWindowPlacement& placement, bool clamp);
    // Open with the geometry saved under the window's name (the default rectangle when none is saved);
    // positionOnly takes only the saved position, with the default size. Nothing without a store.
    void OpenWithSavedGeometry(NativeWindow owner, NativeWindow childParent, const String& title,
                               const Rect& defaultRect, bool defaultMaximized, bool show,
                               const HostWindowPlacement& placement, bool positionOnly, bool clamp);
    // The teardown step: Destroying, the geometry written, the update timer stopped, the frame detached.
    void SaveGeometry();
    // "HostWindowGeometry/<name>.<value>", with the geometry name in place of the window's when one is set.
    String GetGeometryValueName(const char* value) const;
    void SetGeometryName(const String& name) { m_geometryName = name; }

    // --- Frame, updates, timer ----------------------------------------------------------------------
    Canvas* GetCanvas() const { return m_canvas; }
    Frame* GetHostFrame() const { return m_frame.get(); }
    void SetFrame(Frame* frame);
    DrawContext* GetDrawContext() const { return m_drawContext.get(); }
    // Starts the update timer on the first call; later calls only store the interval.
    void SetRefreshInterval(std::int32_t milliseconds);
    std::int32_t GetRefreshInterval() const { return m_refreshInterval; }
    bool HasUpdateTimer() const { return m_updateTimer != nullptr; }
    void StartUpdateTimer();
    // One tick of the update timer: the per-tick callback, then the canvas tick.
    void OnUpdateTimer();
    void SetUpdateCallback(UpdateCallback callback, void* userData);
    // Posts a canvas-update message unless one posted less than kUpdateThrottleMs ago is still pending.
    virtual void RequestUpdate();
    // Forgets a pending update, so that the next request posts at once.
    virtual void ResetUpdateThrottle() { m_updatePending = false; }
    bool IsUpdatePending() const { return m_updatePending; }
    // The canvas-update message arrived: the frame paints what is dirty.
    void OnCanvasUpdate();

    // --- Settings of the event handler --------------------------------------------------------------
    void SetKeyboardMessageHandlers(KeyboardMessageHandler* preFilter, KeyboardMessageHandler* postFilter);
    KeyboardMessageHandler* GetKeyPreFilter() const { return m_keyPreFilter; }
    KeyboardMessageHandler* GetKeyPostFilter() const { return m_keyPostFilter; }
    // Keys nobody handled go to the ancestor that many parent levels up, sent or (post) posted.
    void SetUnhandledKeyForwarding(std::uint32_t levels, bool post);
    std::uint32_t GetForwardingLevels() const { return m_forwardingLevels; }
    bool GetForwardingPosts() const { return m_forwardingPosts; }
    const std::shared_ptr<bool>& GetForwardingFlag() const { return m_forwarding; }
    void SetForwardClicksToRoot(bool forward) { m_forwardClicksToRoot = forward; }
    bool GetForwardClicksToRoot() const { return m_forwardClicksToRoot; }
    virtual void SetMessageHook(MessageHookPointer function, void* context, const std::vector<std::int32_t>& messages);
    virtual void SetMessageHook(MessageHookFunction function, const std::vector<std::int32_t>& messages);
    // The hook's answer for a message in its list; none otherwise.
    std::optional<std::intptr_t> CallMessageHook(std::int32_t message, std::uintptr_t wParam,
                                                 std::intptr_t lParam) const;
    const std::shared_ptr<CanvasUICodeToken>& GetCodeToken() const { return m_codeToken; }

    // --- Size limits and closing --------------------------------------------------------------------
    // Client sizes in pixels; an absent value leaves that limit as it is. Emits SizeLimitsChanged.
    void SetSizeLimits(checked_value<std::int32_t> minWidth, checked_value<std::int32_t> minHeight,
                       checked_value<std::int32_t> maxWidth, checked_value<std::int32_t> maxHeight);
    void SetMinClientSize(std::optional<std::int32_t> width, std::optional<std::int32_t> height);
    void SetMaxClientSize(std::optional<std::int32_t> width, std::optional<std::int32_t> height);
    std::optional<std::int32_t> GetMinClientWidth() const { return m_minClientWidth; }
    std::optional<std::int32_t> GetMinClientHeight() const { return m_minClientHeight; }
    std::optional<std::int32_t> GetMaxClientWidth() const { return m_maxClientWidth; }
    std::optional<std::int32_t> GetMaxClientHeight() const { return m_maxClientHeight; }
    bool HasSizeLimits() const;
    // The client size raised to the minimums and lowered to the maximums (right/bottom move).
    Rect LimitClientRect(const Rect& client) const;
    void ApplySizeLimits();
    // Inside a slot of CloseRequested: the window stays.
    void CancelClose() { m_closeVetoed = true; }
    // A close request arrived: CloseRequested, and unless vetoed Closing. True when not vetoed.
    bool HandleCloseRequest();
    bool IsClosing() const { return m_closing; }
    // Activation changed: Activated or Deactivated (never re-entered), then the whole frame is redrawn.
    void HandleActivation(bool active);

    // --- State --------------------------------------------------------------------------------------
    // The host window whose native window that is, or none.
    static HostWindow* FromNativeWindow(NativeWindow window);
    // The run loop of the thread that gave the window its native window; null for an unknown window.
    // Any thread.
    static std::shared_ptr<RunLoop> GetNativeWindowRunLoop(NativeWindow window);
    // A message posted or sent to the native window, run through the backend's event handler.
    virtual std::intptr_t DeliverMessage(std::int32_t message, std::uint32_t wParam, std::intptr_t lParam) = 0;
    NativeWindow GetNativeWindow() const { return m_nativeWindow; }
    // Modal dialogs find and disable the editor's windows by this handle.
    std::uint64_t GetTopLevelHandle() const override { return m_nativeWindow; }
    // The native parent (or owner) window; none for a top-level window.
    NativeWindow GetNativeParentWindow() const { return m_childParent ? m_childParent : m_owner; }
    NativeWindow GetChildParent() const { return m_childParent; }
    NativeWindow GetNativeOwner() const { return m_owner; }
    bool IsCreated() const { return m_created; }
    bool IsVisible() const { return m_visible; }
    const HostWindowPlacement& GetPlacement() const { return m_placement; }
    // The outer rectangle last requested or measured (relative to the parent for a child window).
    const Rect& GetWindowRect() const { return m_windowRect; }
    const Rect& GetClientRect() const { return m_clientRect; }
    bool IsGeometryPersisted() const { return m_geometryPersisted; }
    // A combo box marks its pop-up's host window so.
    bool IsDropDownPopup() const { return m_dropDownPopup; }
    void SetDropDownPopup(bool popup) { m_dropDownPopup = popup; }

    // --- Virtual operations -------------------------------------------------------------------------
    // Destroys the native window now.
    virtual void Close();
    virtual float GetScaleFactor() const { return 1.0f; }
    // The window under the mouse is this one.
    virtual bool IsMouseOver() const;
    // Asks for a close asynchronously: the close request arrives as if the user had asked.
    virtual void RequestClose() = 0;
    virtual void InvalidateNativeRect(const Rect&) {}
    virtual String GetTitle() const { return m_title; }
    virtual void SetTitle(const String& title, bool modified);
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void SetResizable(bool resizable, bool force);
    virtual void SetTopMost(bool topmost, bool force);
    virtual checked_value<float> GetRefreshRate() const { return {}; }
    // x, y on the screen (or in the parent); width and height of the outer rectangle.
    virtual void SetRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    virtual Rect GetScreenRect() const = 0;
    // The rectangle when not maximized or minimized.
    virtual Rect GetRestoredRect() const;
    virtual Point GetClientScreenOrigin() const = 0;
    // The client position of the enclosing top-level window.
    virtual Point GetTopLevelClientOrigin() const = 0;
    virtual bool IsMaximized() const { return m_maximized; }
    virtual void SetMaximized(bool maximized);
    virtual void Minimize() = 0;
    virtual void BringToFront() = 0;
    virtual void Reserved3() {}
    virtual bool IsFullScreen() const { return false; }
    virtual void Show(bool activate);
    virtual void Hide();
    virtual void RaiseToTop(bool show, bool activate);
    virtual void SendToBottom(bool show, bool activate);
    // This window, or a window inside it, is active.
    virtual bool IsActive() const = 0;
    virtual void AcceptFileDrops(bool accept) { m_acceptFiles = accept; }
    virtual bool StartDrag(const String&) { return false; }
    virtual void SetAcceptedDragTypes(const std::set<String>&) {}
    virtual bool StartDataDrag(const String&, const std::vector<std::uint8_t>&) { return false; }
    virtual void SetUserValue(bool value) { m_userValue = value; }
    virtual bool GetUserValue() const { return m_userValue; }
    // Makes the native window (owner, child parent, title) with the stored rectangle and placement.
    virtual void Create(NativeWindow owner, NativeWindow childParent, const String& title) = 0;
    // Tears down: SaveGeometry, then with destroyNative the native window itself. Nothing without one.
    virtual void Destroy(bool destroyNative);
    // Re-reads the placement after a move or size (rect: the native window's rectangle as measured).
    virtual void UpdatePlacement(const Rect& rect);
    // Re-measures the client area and resizes the frame.
    virtual void UpdateClientSize();
    virtual void RevokeDragDrop() {}
    // Someone else destroyed the native window: the teardown runs, the window is gone.
    void NativeWindowDestroyed();

    // --- What the frame asks of the native window ---------------------------------------------------
    virtual bool HasFocus() const = 0;
    virtual void TakeFocus() = 0;
    // The native window is the foreground window and the one under the screen cursor.
    virtual bool IsForegroundUnderCursor() const { return HasFocus(); }
    virtual void SetNativeCapture() {}
    virtual void ReleaseNativeCapture() {}
    virtual void ShowCursor(const Cursor&) {}
    // The mouse position relative to the frame's origin, and the screen position of that origin.
    virtual Point GetCursorPosInFrame() const;
    virtual Point GetFrameScreenOrigin() const;
    virtual bool IsControlKeyDown() const;
    virtual bool IsShiftKeyDown() const;
    virtual bool IsAltKeyDown() const;

protected:
    // SizeLimitsChanged was emitted; the base applies the limits to the open window.
    virtual void OnSizeLimitsChanged();
    // Puts the canvas-update message in the native window's queue.
    virtual void PostUpdateMessage() = 0;
    // Destroys the native window itself (after SaveGeometry).
    virtual void DestroyNativeWindow() = 0;
    // The client area in pixels as the native window reports it now; none when it cannot be read.
    virtual std::optional<Size> MeasureClientSize() const = 0;
    // The native window's own geometry, after the stored rectangle changed.
    virtual void MoveNativeWindow(const Rect&) {}
    virtual void ShowNativeWindow(bool) {}
    virtual void HideNativeWindow() {}
    virtual void ApplyTopMost(bool) {}
    virtual void ApplyResizable(bool) {}
    virtual void ApplyTitle(const String&) {}
    virtual void ApplyMaximized(bool) {}
    virtual void ApplyStacking(bool /*top*/, bool /*activate*/) {}

    // A backend's Create stores what it made.
    void SetNativeWindow(NativeWindow window, NativeWindow owner, NativeWindow childParent);
    void SetDrawContext(std::unique_ptr<DrawContext> context);
    void SetVisibleFlag(bool visible) { m_visible = visible; }
    void SetClosing(bool closing) { m_closing = closing; }
    void StoreTitle(const String& title) { m_title = title; }

private:
    void AttachFrame();

    Signal<HostWindow*> m_destroying;
    Signal<> m_closeRequested;
    Signal<HostWindow*> m_closingSignal;
    Signal<> m_activated;
    Signal<> m_deactivated;
    Signal<> m_moveSizeEnded;
    Signal<std::vector<String>> m_filesDropped;
    Signal<Point> m_filesDraggedOver;
    Signal<> m_fileDragLeft;
    bool m_acceptFiles = false;
    Canvas* m_canvas;
    Util::ConfigFile* m_config;
    String m_geometryName;
    std::shared_ptr<CanvasUICodeToken> m_codeToken;
    bool m_created = false;
    NativeWindow m_nativeWindow = 0;
    NativeWindow m_owner = 0;
    NativeWindow m_childParent = 0;
    bool m_closeVetoed = false;
    bool m_closing = false;
    bool m_emittingActivated = false;
    bool m_emittingDeactivated = false;
    std::unique_ptr<DrawContext> m_drawContext;
    std::unique_ptr<Frame> m_frame;
    bool m_visible = false;
    bool m_maximized = false;
    bool m_geometryPersisted = false;
    HostWindowPlacement m_placement;
    Rect m_windowRect;
    // The window rectangle last stored while the window was not maximized.
    std::optional<Rect> m_restoredRect;
    Rect m_clientRect;
    bool m_userValue = true;
    bool m_dropDownPopup = false;
    std::unique_ptr<SimpleTimer> m_updateTimer;
    UpdateCallback m_updateCallback = nullptr;
    void* m_updateUserData = nullptr;
    bool m_inUpdateTimer = false;
    std::int32_t m_refreshInterval = 0;
    bool m_refreshEnabled = false;
    KeyboardMessageHandler* m_keyPreFilter = nullptr;
    KeyboardMessageHandler* m_keyPostFilter = nullptr;
    std::uint32_t m_forwardingLevels = 0;
    bool m_forwardingPosts = false;
    std::shared_ptr<bool> m_forwarding = std::make_shared<bool>(false);
    MessageHookFunction m_hookFunction;
    MessageHookPointer m_hookPointer = nullptr;
    void* m_hookContext = nullptr;
    std::vector<std::int32_t> m_hookMessages;
    bool m_forwardClicksToRoot = false;
    std::uint32_t m_updatePostedAt = 0;
    bool m_updatePending = false;
    String m_title;
    bool m_applyingSizeLimits = false;
    Signal<> m_sizeLimitsChanged;
    std::optional<std::int32_t> m_minClientWidth, m_minClientHeight, m_maxClientWidth, m_maxClientHeight;
};

} // namespace UI::Native
