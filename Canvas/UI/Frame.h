#pragma once

// UI::Frame: the top of one tree of windows inside one native host window. It routes mouse and key events
// to the windows (capture, hover, bubbling to ancestors, the focus chain with Tab cycling and the focus
// highlight), runs the windows' millisecond timers, keeps the merged list of dirty rectangles and paints
// them into its draw context. It keeps no pointer to a window after that window leaves it. UI thread.

#include "Canvas/UI/AccessibilityServerRoot.h"
#include "Canvas/UI/CommandInvocation.h"
#include "Canvas/UI/Cursor.h"
#include "Canvas/UI/FrameAnimator.h"
#include "plugincore/controller/KeyValueCoding.h"
#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Object.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/Geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace UI {

class Canvas;
class FocusIndicator;
class FrameDesigner;
class Menu;
class Window;

namespace Dialog {
class Marker;
}

namespace Native {
class HostWindow;
struct DragInfo;
} // namespace Native

class Frame : public Object, public Controller::KeyValueCoding
{
public:
    // Mouse event types.
    static constexpr int kLeftDown = 0, kLeftUp = 1, kLeftDoubleClick = 2, kRightDown = 3, kRightUp = 4,
                         kRightDoubleClick = 5, kMouseMove = 6, kMouseWheel = 7, kCursorRefresh = 8;
    // Key event types and the keys the frame itself reads.
    static constexpr int kKeyDown = 0, kKeyUp = 1, kKeyChar = 2;
    static constexpr std::uint32_t kKeyTab = 9;
    static constexpr std::uint32_t kFocusHighlightTimeout = 3000;
    // Roles of the default colours.
    static constexpr std::size_t kDefaultWindowColor = 2;
    static constexpr std::size_t kDefaultTextColor = 6;
    // Input kinds.
    static constexpr int kInputMouse = 0, kInputKeyboard = 1, kInputNone = 3;

    struct Timer
    {
        std::uint32_t id = 0;
        std::uint32_t interval = 0;
        std::uint32_t lastFire = 0;
        Window* target = nullptr;
        bool armed = true;
        bool oneShot = false;
    };

    // Walks over the windows under a point: pre-visit on the way down, post-visit on the way up (deepest
    // first). Answering kAccept stops the walk.
    class WindowVisitor
    {
    public:
        enum WindowVisitorResult { kContinue = 0, kAccept = 1 };
        virtual ~WindowVisitor() = default;
        virtual WindowVisitorResult PreVisit(Window*) { return kContinue; }
        virtual WindowVisitorResult PostVisit(Window*) = 0;
    };

    Frame(Canvas* canvas, NativeWindow nativeHandle, DrawContext* drawContext, Point origin, const String& name,
          const Rect& rect);
    ~Frame() override;

    Canvas* GetCanvas() const { return m_canvas; }
    Native::HostWindow* GetHostWindow() const { return m_hostWindow; }
    void SetHostWindow(Native::HostWindow* host) { m_hostWindow = host; }
    NativeWindow GetNativeHandle() const { return m_nativeHandle; }
    DrawContext* GetDrawContext() const { return m_drawContext; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    const Rect& GetRect() const { return m_rect; }
    Point GetOrigin() const { return m_origin; }
    int GetInputKind() const { return m_inputKind; }
    std::uint32_t GetDefaultColor(std::size_t role) const { return m_defaultColors[role]; }
    void SetDefaultColor(std::size_t role, std::uint32_t colour) { m_defaultColors[role] = colour; }
    Signal<>& DialogClosed() { return m_dialogClosed; }
    Signal<bool>& TabSignal() { return m_tabSignal; }
    FrameAnimator& GetAnimator() { return *m_animator; }

    std::any ValueForKey(const String& key) override;

    // --- Commands -----------------------------------------------------------------------------------
    virtual bool ExecuteCommand(const String& name, Window* sender);
    virtual bool HandleCommand(const Command::CommandInvocation& invocation);

    // --- Mouse --------------------------------------------------------------------------------------
    // point in host client coordinates; extra is the wheel delta of type 7.
    bool OnMouse(int type, Point point, std::uint32_t flags, std::int32_t extra);
    // Delivers one mouse event to window, point relative to it, bypassing capture and hit testing.
    bool DispatchMouseToWindow(int type, Window* window, Point point, std::uint32_t flags, std::int32_t extra);
    void OnMouseEnterHost();
    void OnMouseLeaveHost();
    void RefreshMouseOver();
    Point GetMousePosition() const;
    Point GetScreenPosition() const;
    void SetCapture(Window* window);
    void ReleaseCapture();
    Window* GetCaptureWindow() const { return m_captureWindow; }
    const std::set<Window*>& GetHoverSet() const { return m_hoverSet; }
    bool VisitWindowsAtPoint(Point point, WindowVisitor& visitor);
    // The deepest window with its own cursor under the point; counted asks the question as if that
    // window had one.
    Window* FindCursorWindowAt(Point point, const Window* counted = nullptr);

    bool OnDragEnter(Point point, const Native::DragInfo& info, std::int32_t& effect);
    bool OnDragOver(Point point, const Native::DragInfo& info, std::int32_t& effect);
    bool OnDragLeave();
    bool OnDrop(Point point, const Native::DragInfo& info);
    Window* GetDragTarget() const { return m_dragTarget; }

    // --- Window bookkeeping -------------------------------------------------------------------------
    void AddTopLevelWindow(Window* window);
    void BringTopLevelToFront(Window* window, Window* above);
    void SendTopLevelToBack(Window* window, Window* below);
    void OnWindowCreated(Window* window);
    void OnWindowRemoved(Window* window, bool destroyed);
    void UpdateWindowDragTypes(Window* window);
    Window* GetTopLevelWindow(std::uint32_t index) const;
    Window* FindTopLevelWindow(const String& name) const;
    const std::vector<Window*>& GetTopLevelWindows() const { return m_topLevel; }
    std::set<String> GetPublishedDragTypes() const;

    // --- Popover dialogs ----------------------------------------------------------------------------
    // Makes the dialog the current one; a previous current dialog that is still visible is closed at
    // once, without animation.
    void SetCurrentDialog(Dialog::Marker* dialog);
    // The current dialog while its window is visible, else null.
    Dialog::Marker* GetCurrentDialog() const;
    // The dialog finished closing: forgotten when it is the current one; DialogClosed is emitted.
    void OnDialogClosed(Dialog::Marker* dialog);

    // --- Keyboard and focus -------------------------------------------------------------------------
    bool OnKey(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers, bool repeat);
    bool HandleKey(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers, bool repeat);
    bool RouteKey(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers, bool repeat,
                  bool& takenByTool);
    bool DispatchKeyToWindow(int type, Window* window, std::uint32_t key, std::uint8_t character,
                             std::uint32_t modifiers, bool repeat);
    void SetFocus(Window* window);
    Window* GetFocusWindow() const { return m_focusWindow; }
    Window* GetRememberedFocus() const { return m_rememberedFocus; }
    void SetFocusList(const std::vector<Window*>& list);
    const std::vector<Window*>& GetFocusList() const { return m_focusList; }
    void RemoveFromFocusList(Window* subtreeRoot);
    void FocusFirst();
    void CycleFocus(bool forward);
    void ShowFocusHighlight();
    bool IsFocusHighlightOn() const { return m_highlightOn; }
    void SetFocusHighlightTimeoutEnabled(bool enabled) { m_timeoutEnabled = enabled; }
    void UpdateFocusIndicator(bool immediate);
    FocusIndicator* GetFocusIndicator() const { return m_focusIndicator; }
    // The menu that controls fill and pop up on a right press; null until the editor installs one. Not
    // owned: the frame forgets it when it is destroyed.
    Menu* GetContextMenu() const { return m_contextMenu; }
    template <typename M>
    void SetContextMenu(M* menu)
    {
        m_contextMenu = menu;
        m_contextMenuWindow = menu;
    }
    void OnHostKillFocus();
    void OnHostSetFocus();
    void ActivateHost();
    void SetRootWindow(Window* window);
    Window* GetRootWindow() const { return m_rootWindow; }

    // The root of the accessibility tree, made when a client first asks (null until then); the frame
    // tells it about windows that come and go and about focus, and detaches it when it goes.
    Native::AccessibilityServerRoot* GetAccessibilityRoot() const { return m_accessibilityRoot.get(); }
    void SetAccessibilityRoot(std::shared_ptr<Native::AccessibilityServerRoot> root)
    {
        m_accessibilityRoot = std::move(root);
    }

    // --- Timers, dirty rectangles, painting ---------------------------------------------------------
    std::uint32_t StartTimer(Window* target, std::uint32_t interval, bool oneShot);
    void KillTimer(std::uint32_t id);
    const std::vector<Timer>& GetTimers() const { return m_timers; }
    void ProcessTimers();
    // Whether ProcessTimers has anything to do at now: an animation, a focus highlight to time out, a
    // timer due.
    bool HasTimerWork(std::uint32_t now) const;
    // The design mode follows settings that do not tell the frame: ProcessTimers polls it, and so does
    // an update tick with nothing else to do.
    void PollDesignMode();
    void InvalidateRect(const Rect& rect, bool requestUpdate);
    const std::vector<Rect>& GetDirtyRects() const { return m_dirty; }
    void PaintPending() { Paint(true); }
    void PaintRect(const Rect& rect);
    void Paint(bool pending);
    void RefreshAll();
    void AttachHost(NativeWindow nativeHandle, DrawContext* drawContext);
    void SetRect(const Rect& rect);
    void SetOrigin(Point origin);
    void SetActive(bool active) { m_paintingEnabled = active; }
    bool IsPainting() const { return m_paintingInProgress; }
    // The frame is being destroyed.
    bool IsShuttingDown() const { return m_shuttingDown; }
    void SetBackgroundColor(std::uint32_t colour, bool fill);
    float GetScaleFactor() const;
    // Excludes the frame from run-time design (tool windows); the designer follows at once.
    void SetDesignMode(bool excluded);
    bool IsDesignMode() const { return m_designMode; }
    // The run-time designer; none when no design library is installed.
    FrameDesigner* GetDesign() const { return m_design.get(); }
    const String& GetLayoutKey() const { return m_layoutKey; }
    void SetLayoutKey(const String& key) { m_layoutKey = key; }
    // The frame's top-level windows from the layout file of its key (override folder first, then the
    // archive) and back into the override folder.
    bool LoadLayout();
    bool SaveLayout();
    // Puts the designer's capture rectangle of the frame's picture, painted without the designer's
    // overlay, on the clipboard as a device-independent bitmap; nothing without a memory surface.
    void CopyCaptureToClipboard();
    // The frame's picture painted without the designer's overlay, and the designer's capture rectangle
    // of it; null without a memory surface or with an empty rectangle.
    std::shared_ptr<DIBits> TakeCaptureSnapshot(Rect& capture);

protected:
    // Sees every mouse event before the windows; true takes it.
    virtual bool MousePreHook(int, Point, std::uint32_t, std::int32_t) { return false; }

private:
    // Sets the input kind for one delivery and restores the outer one after it.
    struct InputKindScope
    {
        InputKindScope(int& kind, int now) : m_kind(kind), m_saved(std::exchange(kind, now)) {}
        ~InputKindScope() { m_kind = m_saved; }
        InputKindScope(const InputKindScope&) = delete;
        InputKindScope& operator=(const InputKindScope&) = delete;
        int& m_kind;
        int m_saved;
    };

    bool HandleMouse(int type, Point point, std::uint32_t flags, std::int32_t extra);
    bool DispatchMouseByHitTest(int type, Point point, std::uint32_t flags, std::int32_t extra, Window*& cursorWindow);
    bool VisitWindowAtPoint(Window* window, Point point, WindowVisitor& visitor);
    void UpdateMouseOver(const checked_value<Point>& point);
    void CollectHover(Window* window, Point point, std::set<Window*>& into) const;
    Window* FindDropTarget(Window* window, const std::set<String>& types, Point point) const;
    Window* FindDropTarget(const std::set<String>& types, Point point) const;
    void PublishDragTypes();
    void RemoveTimerAt(std::size_t index);
    void TimeOutFocusHighlight(std::uint32_t now);
    void TurnHighlightOn();
    void InvalidateWholeFrame() { InvalidateRect({0, m_width - 1, 0, m_height - 1}, true); }
    void KeepIndicatorOnTop();
    bool IsEligibleForFocus(const Window* window) const;
    // The visible current dialog while it opens or closes: input then stops at the frame.
    bool IsDialogAnimating() const;

    Signal<> m_dialogClosed;
    Signal<bool> m_tabSignal;
    Canvas* m_canvas;
    // Made before and freed after the windows, which tell it when they go.
    std::unique_ptr<FrameAnimator> m_animator;
    Native::HostWindow* m_hostWindow = nullptr;
    NativeWindow m_nativeHandle;
    DrawContext* m_drawContext;
    std::int32_t m_width;
    std::int32_t m_height;
    bool m_paintingEnabled = false;
    Point m_origin;
    Rect m_rect;
    bool m_paintingInProgress = false;
    Window* m_rootWindow = nullptr;
    // The current dialog and its window, kept apart so that the window can be forgotten while it is
    // being destroyed.
    Dialog::Marker* m_currentDialog = nullptr;
    Window* m_currentDialogWindow = nullptr;
    std::vector<Window*> m_topLevel;
    bool m_shuttingDown = false;
    int m_inputKind = kInputNone;
    Window* m_focusWindow = nullptr;
    Window* m_rememberedFocus = nullptr;
    // The focus window when the current dialog opened; set back when it closes.
    Window* m_focusBeforeDialog = nullptr;
    bool m_replacingDialog = false;
    bool m_timeoutEnabled = true;
    std::uint32_t m_highlightStart = 0;
    bool m_highlightOn = false;
    std::vector<Window*> m_focusList;
    FocusIndicator* m_focusIndicator = nullptr;
    Menu* m_contextMenu = nullptr;
    Window* m_contextMenuWindow = nullptr;
    Window* m_captureWindow = nullptr;
    String m_layoutKey;
    std::uint32_t m_backgroundColor = 0xFF000000u;
    bool m_backgroundFill = true;
    std::vector<Rect> m_dirty;
    bool m_hotDrawMemo = false;
    bool m_hotDrawTextOnlyMemo = false;
    std::array<std::uint32_t, 8> m_defaultColors{0xFF000000u, 0xFFFFFFFFu, 0, 0, 0, 0, 0xFFFFFFFFu, 0};
    std::vector<Timer> m_timers;
    std::uint32_t m_runningIndex = 0;
    bool m_callbackRunning = false;
    std::uint32_t m_continueIndex = 0;
    bool m_passRunning = false;
    bool m_designMode = false;
    std::set<Window*> m_hoverSet;
    bool m_mouseInsideHost = false;
    bool m_hoverUpdatePending = false;
    std::multimap<Window*, String> m_dragTypes;
    Window* m_dragTarget = nullptr;
    std::shared_ptr<Native::AccessibilityServerRoot> m_accessibilityRoot;
    // Made last and freed first of the members, after the top-level windows are gone.
    std::unique_ptr<FrameDesigner> m_design;
};

} // namespace UI
