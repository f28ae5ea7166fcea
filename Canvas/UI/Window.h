#pragma once

// UI::Window: the base of every drawn element. A window lives in one frame, either as a child of its
// parent (which owns it, keeps it in z-order and by name and places it in its own coordinates) or as a
// top-level window of the frame. It carries the common named properties, caches its absolute position
// and opacities, hands dirty rectangles to its frame and is drawn through UI::DrawWindow. Controls derive
// from it and override the virtual operations, which answer whether they handled an event. UI thread.

#include "Canvas/UI/CommandInvocation.h"
#include "Canvas/UI/Cursor.h"
#include "Canvas/UI/DragInfo.h"
#include "ui/properties/Geometry.h"
#include "ui/properties/PropertyHolder.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Object.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Controller {
class BoolParam;
}

namespace UI {

class Canvas;
class DrawContext;
class Frame;

// How layout files treat a window; the values are fixed because controls store them.
enum class LayoutRole : std::int32_t {
    Placed = 0,     // full element, children written
    PlacedRoot = 1, // as Placed; its own file is saved with every root flag
    OwnFile = 2,    // its subtree lives in a file of its own
    Container = 3,  // below the top level only a bare Child element, unless made by the factory
    Unplaced = 4,   // written without geometry, children not written
};

// Mouse and key flag bits.
namespace ModifierFlags {
constexpr std::uint32_t kLeftButton = 1;
constexpr std::uint32_t kMiddleButton = 2;
constexpr std::uint32_t kRightButton = 4;
constexpr std::uint32_t kCtrl = 8;
constexpr std::uint32_t kShift = 16;
constexpr std::uint32_t kAlt = 64;
} // namespace ModifierFlags

class Window : public Object, public Util::PropertyHolder
{
public:
    using ControllersFunction = std::function<std::vector<Object*>(Point)>;

    Window(Frame* frame, Window* parent, const String& name);
    ~Window() override;

    // --- Tree ---------------------------------------------------------------------------------------
    Frame* GetFrame() const { return m_frame; }
    Canvas* GetCanvas() const;
    Window* GetParent() const { return m_parent; }
    Window* GetChild(std::uint32_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
    const std::vector<Window*>& GetChildren() const { return m_children; }
    std::uint32_t GetChildCount() const { return static_cast<std::uint32_t>(m_children.size()); }
    Window* FindChild(const String& name) const;
    bool HasChild(const Window* window) const;
    void AddChild(Window* child);
    void RemoveChild(Window* child);
    // Refuses a move under the window itself or one of its descendants (a cycle).
    void SetParent(Window* newParent, Frame* newFrame);
    void DestroyChildren();
    void DeleteOwnedChildren();
    bool IsDescendantOf(const Window* window, bool includeSelf) const;
    bool IsAncestorOf(const Window* window, bool includeSelf) const;
    bool IsVisibleUpTo(const Window* stop) const;
    bool IsEnabledUpTo(const Window* stop) const;
    void BringToFront(Window* sibling = nullptr);
    void SendToBack(Window* sibling = nullptr);
    void SetFrameRecursive(Frame* frame);
    bool IsBeingDestroyed() const { return m_beingDestroyed; }
    bool IsDeletedWithParent() const { return m_deletedWithParent; }
    void SetDeletedWithParent(bool deleted) { m_deletedWithParent = deleted; }
    bool IsCreatedByFactory() const { return m_createdByFactory; }
    void SetCreatedByFactory(bool created) { m_createdByFactory = created; }
    LayoutRole GetLayoutRole() const { return m_layoutRole; }
    void SetLayoutRole(LayoutRole role) { m_layoutRole = role; }

    // --- Geometry -----------------------------------------------------------------------------------
    const Rect& GetRect() const { return m_rect; }
    std::int32_t GetWidth() const { return m_rect.Width(); }
    std::int32_t GetHeight() const { return m_rect.Height(); }
    Point GetAbsolutePosition() const { return m_absolutePosition; }
    Rect GetAbsoluteRect() const;
    void SetRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void MoveTo(std::int32_t x, std::int32_t y) { SetRect(x, y, GetWidth(), GetHeight()); }
    // x, y in frame coordinates.
    void SetPosition(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // The point becomes the reference point chosen by code 0 to 8; other codes do nothing.
    void SetPositionAligned(std::int32_t x, std::int32_t y, std::uint32_t code);
    void SetSize(std::int32_t width, std::int32_t height);
    void SetWidth(std::int32_t width);
    void SetHeight(std::int32_t height);
    bool IsWidthLocked() const { return m_widthLocked; }
    bool IsHeightLocked() const { return m_heightLocked; }
    void UnlockWidth() { m_widthLocked = false; }
    void UnlockHeight() { m_heightLocked = false; }
    void SetLayoutRect(const Rect& rect) { m_layoutRect = rect; }
    const Rect& GetLayoutRect() const { return m_layoutRect; }
    void ReapplyRect() { SetRect(m_rect.left, m_rect.top, m_layoutRect.Width(), m_layoutRect.Height()); }
    void UpdateAbsolutePosition();
    Rect GetVisibleRect() const;

    // --- State --------------------------------------------------------------------------------------
    bool IsVisible() const { return m_visible; }
    bool IsEnabled() const { return m_enabled; }
    bool IsFocused() const { return m_focused; }
    bool ContainsFocus() const { return m_containsFocus; }
    bool TracksHover() const { return m_tracksHover; }
    void SetTracksHover(bool tracks) { m_tracksHover = tracks; }
    void Show();
    void Hide();
    void SetEnabled(bool enabled);
    // Only the frame's focus handling calls this.
    void SetFocused(bool focused);
    void Invalidate(const checked_value<Rect>& rect = {}, bool absolute = false, bool force = false);
    void SetOpacity(std::uint8_t opacity);
    std::uint8_t GetOpacity() const { return m_ownOpacity; }
    std::uint8_t GetEffectiveOpacity() const { return m_effectiveOpacity; }
    std::uint8_t GetDrawnOpacity() const { return m_drawnOpacity; }
    void UpdateEffectiveOpacity(std::uint8_t parentOpacity);
    void SetAlpha(std::uint32_t alpha);
    std::uint8_t GetAlpha() const { return m_alpha; }
    float GetAnimatedValue() const { return m_animatedValue; }
    void SetAnimatedValue(float value) { m_animatedValue = value; }

    // --- Properties ---------------------------------------------------------------------------------
    void SetToolTip(const String& text);
    void SetUndoPrefixAndUnits(const String& prefix, const String& units);
    void SetColor(std::uint32_t colour);
    std::uint32_t GetColor() const;
    void SetSaveSize(bool save);
    checked_value<std::uint32_t> GetPaletteColor(const String& name) const;
    checked_value<std::uint32_t> LookUpPaletteColor(const checked_value<String>& name) const;
    void ApplyPaletteRecursive(bool recursive);
    void SetMetric(std::uint32_t number, std::int32_t value, bool apply);
    const std::vector<std::int32_t>& GetMetrics() const { return m_metrics; }
    const String& GetLayoutKey() const { return m_layoutKey; }
    void SetLayoutKey(const String& key) { m_layoutKey = key; }
    // The file "<layout folder>/<key>.layout", from the override folder first, then from the archive.
    bool LoadLayout() { return LoadLayoutFile(m_layoutKey); }
    bool LoadLayoutFile(const String& key);
    // Writes the window's layout file into the override folder; flag sets every root flag.
    bool SaveLayout(bool flag);
    bool IsLayoutHidden() const { return m_hiddenInLayout; }
    void SetLayoutHidden(bool hidden) { m_hiddenInLayout = hidden; }
    Window* GetToolTipSource() const { return m_toolTipSource; }
    void SetToolTipSource(Window* source) { m_toolTipSource = source; }
    // The "ToolTip" text of the tool-tip source when there is one, else the window's own.
    String GetToolTip() const;
    bool HasToolTip() const { return !GetToolTip().IsEmpty(); }

    // The modifier keys as the frame's host window reports them now; false without a host window.
    bool IsAltHeld() const;
    bool IsShiftHeld() const;
    bool IsControlHeld() const;
    // The "HelpLayoutKey" text; empty when unset.
    String GetHelpLayoutKey() const;

    void SetCursor(const Cursor& cursor, bool force);
    void ResetCursor();
    Cursor GetCursor() const { return m_cursor ? *m_cursor : Cursor(); }
    bool HasOwnCursor() const { return m_hasOwnCursor; }
    void ApplyCursor(const Cursor& cursor, bool force);

    void SetControllersFunction(ControllersFunction function) { m_controllersFunction = std::move(function); }
    std::vector<Object*> GetControllers(Point point) const;
    void BindEnableDisableController(Controller::BoolParam* param);
    void ApplyEnableDisableValue(bool value);

    std::set<String> GetAcceptedDragTypes() const { return m_acceptedDragTypes; }
    // Replaces the data-type names the window takes in drops and tells the frame.
    void SetAcceptedDragTypes(std::set<String> types);

    // --- Signals ------------------------------------------------------------------------------------
    Signal<>& Destroyed() { return m_destroyedSignal; }
    Signal<bool>& VisibilityChanged() { return m_visibilityChanged; }
    Signal<Window*>& ToolTipRequested() { return m_toolTipRequested; }
    Signal<String&>& UndoText() { return m_undoText; }
    Signal<>& RectChanged() { return m_rectChanged; }

    // --- Virtual interface --------------------------------------------------------------------------
    virtual void OnPropertiesChanged() {}
    virtual void Draw(DrawContext& context);
    virtual void TakeFocus();
    virtual Rect GetFocusRect() const;
    virtual std::int32_t GetFocusIndicatorStyle() const { return 0; }
    virtual Window* GetFocusProxy() const { return nullptr; }
    virtual bool IsSliderLike() const { return false; }
    virtual bool IsTextInput() const { return false; }
    virtual bool ClaimsDialogKey(std::uint32_t, std::uint32_t, bool) { return false; }
    virtual String GetClassName() const { return String(""); }
    virtual String GetValueText() const { return String(""); }
    virtual bool IsPassive() const { return true; }
    virtual void OnAnimatedValue() {}
    virtual bool ExecuteCommand(const String& name, Window* sender);
    virtual bool HandleCommand(const Command::CommandInvocation& invocation);
    // "Info" and "GetScreenPos"; results are written as name, value pairs.
    virtual bool HandleAutomationQuery(const String& query, const std::map<String, std::int64_t>& arguments,
                                       std::map<String, std::int64_t>& results);
    virtual void OnChildAdded(Window*) {}
    virtual void OnChildRemoved(Window*) {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnEnabledChanged(bool) {}
    virtual void OnResize() {}
    virtual void OnColorPropertyChanged();
    virtual void OnAlphaPropertyChanged();
    virtual void OnColorChanged() {}
    virtual void OnAlphaChanged() {}
    virtual void ApplyPalette() {}
    virtual void OnFocusGained(bool) {}
    virtual void OnFocusLost(bool) {}
    virtual void OnFocusHighlightChanged() {}
    virtual void OnTimer(std::uint32_t) {}
    virtual void ApplyMetric(std::uint32_t, std::int32_t) {}
    virtual void Refresh() {}
    virtual bool OnLeftButtonDown(Point, std::uint32_t) { return false; }
    virtual bool OnLeftButtonUp(Point, std::uint32_t) { return false; }
    virtual bool OnLeftDoubleClick(Point point, std::uint32_t flags) { return OnLeftButtonDown(point, flags); }
    virtual bool OnRightButtonDown(Point, std::uint32_t) { return false; }
    virtual bool OnRightButtonUp(Point, std::uint32_t) { return false; }
    virtual bool OnRightDoubleClick(Point point, std::uint32_t flags) { return OnRightButtonDown(point, flags); }
    virtual bool OnMouseMove(Point, std::uint32_t) { return false; }
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual bool OnMouseWheel(Point, std::int32_t, std::uint32_t) { return false; }
    virtual bool OnKeyDown(std::uint32_t, std::uint32_t, bool) { return false; }
    virtual bool OnKeyUp(std::uint32_t, std::uint32_t) { return false; }
    virtual bool OnChar(std::uint8_t, std::uint32_t, bool) { return false; }
    virtual std::int32_t OnDragEnter(Point, const Native::DragInfo& info);
    virtual std::int32_t OnDragOver(Point point, const Native::DragInfo& info)
    {
        return Window::OnDragEnter(point, info);
    }
    virtual void OnDragLeave() {}
    virtual bool OnDrop(Point, const Native::DragInfo&) { return false; }

    // The test the base Draw applies to each child.
    static bool IsChildDrawable(const Window& child, const Rect& clip);

private:
    void RegisterProperties();
    void Restack(Window* sibling, bool toFront);
    void OnEnableDisableControllerChanged();
    void OnCursorPropertyChanged();
    void InvalidateIfShown(const Rect& absolute);
    template <typename Assign>
    void SetPropertyClearingDefault(const char* name, Assign assign);

    std::set<String> m_acceptedDragTypes;
    Frame* m_frame;
    Window* m_parent;
    bool m_deletedWithParent = true;
    LayoutRole m_layoutRole = LayoutRole::Container;
    std::vector<std::int32_t> m_metrics;
    String m_layoutKey;
    std::vector<Window*> m_children;
    std::map<String, Window*> m_childrenByName;
    bool m_beingDestroyed = false;
    bool m_widthLocked = false;
    bool m_heightLocked = false;
    Rect m_rect{0, 0, 0, 0};
    Rect m_layoutRect{0, 0, 0, 0};
    Point m_absolutePosition;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_focused = false;
    bool m_containsFocus = false;
    bool m_tracksHover = false;
    std::uint32_t m_colour = 0;
    std::uint8_t m_alpha = 255;
    std::uint8_t m_ownOpacity = 255;
    std::uint8_t m_effectiveOpacity = 255;
    std::uint8_t m_drawnOpacity = 255;
    std::unique_ptr<Cursor> m_cursor;
    bool m_hasOwnCursor = false;
    Window* m_toolTipSource = nullptr;
    bool m_createdByFactory = false;
    bool m_hiddenInLayout = false;
    float m_animatedValue = 0.0f;
    ControllersFunction m_controllersFunction;

    Signal<> m_destroyedSignal;
    Signal<bool> m_visibilityChanged;
    Signal<Window*> m_toolTipRequested;
    Signal<String&> m_undoText;
    Signal<> m_rectChanged;
};

// Draws the window and, through its Draw, its subtree: the origin becomes the window's absolute position
// and the clip is cut to the window (and to its parent). The context's clip and origin are restored after.
void DrawWindow(DrawContext& context, Window& window);

} // namespace UI
