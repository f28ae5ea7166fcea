#include "Canvas/UI/Frame.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/DialogMarker.h"
#include "Canvas/UI/FocusIndicator.h"
#include "Canvas/UI/FrameDesigner.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/TestAutomation.h"
#include "Canvas/UI/Window.h"
#include "Canvas/UI/ZOrder.h"

#include <algorithm>

namespace UI {

namespace {

// Records the deepest window with an own cursor on the way down, and sends the event on the way up.
class FunctionWindowVisitor : public Frame::WindowVisitor
{
public:
    using Function = std::function<WindowVisitorResult(Window*)>;
    FunctionWindowVisitor(Function pre, Function post) : m_pre(std::move(pre)), m_post(std::move(post)) {}
    WindowVisitorResult PreVisit(Window* window) override { return m_pre ? m_pre(window) : kContinue; }
    WindowVisitorResult PostVisit(Window* window) override { return m_post(window); }

private:
    Function m_pre;
    Function m_post;
};

// The window whose cursor applies: a later (deeper) window replaces the recorded one only when the
// recorded one is its ancestor.
void RecordCursorWindow(Window* window, const Window* counted, Window*& recorded)
{
    const bool hasCursor = window->HasOwnCursor() || window == counted;
    if (hasCursor && (!recorded || recorded->IsAncestorOf(window, false)))
        recorded = window;
}

} // namespace

Frame::Frame(Canvas* canvas, NativeWindow nativeHandle, DrawContext* drawContext, Point origin, const String&,
             const Rect& rect)
    : Object("Frame"),
      m_canvas(canvas),
      m_animator(std::make_unique<FrameAnimator>(this)),
      m_nativeHandle(nativeHandle),
      m_drawContext(drawContext),
      m_width(rect.Width()),
      m_height(rect.Height()),
      m_origin(origin),
      m_rect(rect)
{
    m_canvas->AddFrame(this);
    if (Window* indicator = m_canvas->GetControlKit().CreateFocusIndicator(this, nullptr)) {
        m_focusIndicator = dynamic_cast<FocusIndicator*>(indicator);
        indicator->Hide();
    }
    m_dirty.push_back({0, m_width - 1, 0, m_height - 1});
    m_design = FrameDesigner::Create(*this);
}

Frame::~Frame()
{
    m_shuttingDown = true;
    if (m_accessibilityRoot)
        m_accessibilityRoot->DetachAll();
    m_accessibilityRoot.reset();
    if (m_captureWindow && m_hostWindow)
        m_hostWindow->ReleaseNativeCapture();
    m_captureWindow = nullptr;
    for (std::size_t i = 0; i < m_topLevel.size(); ++i) {
        Window* window = m_topLevel[i];
        if (window && window->IsDeletedWithParent())
            delete window;
    }
    m_canvas->RemoveFrame(this);
}

std::any Frame::ValueForKey(const String& key)
{
    return m_canvas->ValueForKey(key);
}

bool Frame::ExecuteCommand(const String& name, Window* sender)
{
    return HandleCommand(Command::CommandInvocation{name, sender});
}

bool Frame::HandleCommand(const Command::CommandInvocation& invocation)
{
    return m_canvas->HandleCommand(invocation);
}

// --- Mouse ------------------------------------------------------------------------------------------

bool Frame::OnMouse(int type, Point point, std::uint32_t flags, std::int32_t extra)
{
    const bool handled = HandleMouse(type, point, flags, extra);
    TestAutomation::LogMouseEvent(type, point - m_origin, flags, handled, this);
    return handled;
}

bool Frame::HandleMouse(int type, Point hostPoint, std::uint32_t flags, std::int32_t extra)
{
    if (!m_nativeHandle)
        return false;
    const InputKindScope inputKind(m_inputKind, kInputMouse);

    const Point point = hostPoint - m_origin;
    m_canvas->TrackToolTipMouse(this, type, point, flags, extra);
    if ((type == kLeftDown || type == kRightDown) && m_hostWindow && !m_hostWindow->HasFocus() &&
        m_canvas->GetHostFocus())
        m_hostWindow->TakeFocus();
    if (MousePreHook(type, point, flags, extra))
        return true;
    if (m_design && m_design->HandleMouse(type, point, flags))
        return true;
    if (!m_captureWindow && IsDialogAnimating())
        return false;

    m_hoverUpdatePending = m_mouseInsideHost;
    bool handled = false;
    Window* cursorWindow = nullptr;
    if (m_captureWindow) {
        cursorWindow = m_captureWindow;
        handled =
            DispatchMouseToWindow(type, m_captureWindow, point - m_captureWindow->GetAbsolutePosition(), flags, extra);
    } else {
        handled = DispatchMouseByHitTest(type, point, flags, extra, cursorWindow);
    }
    if ((type == kMouseMove || type == kCursorRefresh) && m_hostWindow) {
        m_hostWindow->ShowCursor(cursorWindow ? cursorWindow->GetCursor() : Cursor());
        if (cursorWindow)
            handled = true;
    }
    return handled;
}

bool Frame::DispatchMouseByHitTest(int type, Point point, std::uint32_t flags, std::int32_t extra,
                                   Window*& cursorWindow)
{
    if (type == kCursorRefresh)
        return false;
    FunctionWindowVisitor visitor(
        [&cursorWindow](Window* window) {
            RecordCursorWindow(window, nullptr, cursorWindow);
            return WindowVisitor::kContinue;
        },
        [&](Window* window) {
            return DispatchMouseToWindow(type, window, point - window->GetAbsolutePosition(), flags, extra)
                       ? WindowVisitor::kAccept
                       : WindowVisitor::kContinue;
        });
    return VisitWindowsAtPoint(point, visitor);
}

bool Frame::VisitWindowsAtPoint(Point point, WindowVisitor& visitor)
{
    if (Dialog::Marker* dialog = GetCurrentDialog(); dialog && dialog->IsExclusiveDialog())
        return VisitWindowAtPoint(m_currentDialogWindow, point, visitor);
    const std::vector<Window*> windows = m_topLevel;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Window* window = *it;
        if (!window || window == m_focusIndicator)
            continue;
        if (window->IsVisible() && window->IsEnabled() && VisitWindowAtPoint(window, point, visitor))
            return true;
    }
    return false;
}

bool Frame::VisitWindowAtPoint(Window* window, Point point, WindowVisitor& visitor)
{
    if (!window || !window->GetAbsoluteRect().Contains(point))
        return false;
    if (point.x < 0 || point.x >= m_width || point.y < 0 || point.y >= m_height)
        return false;
    if (visitor.PreVisit(window) == WindowVisitor::kAccept)
        return true;
    const std::vector<Window*> children = window->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->IsVisible() && (*it)->IsEnabled() && VisitWindowAtPoint(*it, point, visitor))
            return true;
    return visitor.PostVisit(window) == WindowVisitor::kAccept;
}

Window* Frame::FindCursorWindowAt(Point point, const Window* counted)
{
    Window* recorded = nullptr;
    FunctionWindowVisitor visitor(
        [&](Window* window) {
            RecordCursorWindow(window, counted, recorded);
            return WindowVisitor::kContinue;
        },
        [&](Window*) { return recorded ? WindowVisitor::kAccept : WindowVisitor::kContinue; });
    VisitWindowsAtPoint(point, visitor);
    return recorded;
}

bool Frame::DispatchMouseToWindow(int type, Window* window, Point point, std::uint32_t flags, std::int32_t extra)
{
    const InputKindScope inputKind(m_inputKind, kInputMouse);
    switch (type) {
    case kLeftDown:
        return window->OnLeftButtonDown(point, flags);
    case kLeftUp:
        return window->OnLeftButtonUp(point, flags);
    case kLeftDoubleClick:
        return window->OnLeftDoubleClick(point, flags);
    case kRightDown:
        return window->OnRightButtonDown(point, flags);
    case kRightUp:
        return window->OnRightButtonUp(point, flags);
    case kRightDoubleClick:
        return window->OnRightDoubleClick(point, flags);
    case kMouseMove:
        UpdateMouseOver(point + window->GetAbsolutePosition());
        if ((flags & (ModifierFlags::kLeftButton | ModifierFlags::kRightButton)) || window == m_captureWindow ||
            window->TracksHover())
            return window->OnMouseMove(point, flags);
        return false;
    case kMouseWheel:
        return window->OnMouseWheel(point, extra, flags);
    default:
        return false;
    }
}

void Frame::CollectHover(Window* window, Point point, std::set<Window*>& into) const
{
    if (!window || !window->IsVisible() || !window->IsEnabled() || !window->GetAbsoluteRect().Contains(point))
        return;
    if (window->TracksHover())
        into.insert(window);
    for (Window* child : window->GetChildren())
        CollectHover(child, point, into);
}

void Frame::UpdateMouseOver(const checked_value<Point>& point)
{
    if (!m_hoverUpdatePending)
        return;
    m_hoverUpdatePending = false;
    std::set<Window*> fresh;
    if (point)
        for (Window* window : m_topLevel)
            CollectHover(window, *point, fresh);
    const std::set<Window*> old = m_hoverSet;
    for (Window* window : old)
        if (!fresh.count(window) && m_hoverSet.count(window))
            window->OnMouseLeave();
    for (Window* window : fresh)
        if (!old.count(window))
            window->OnMouseEnter();
    m_hoverSet = std::move(fresh);
}

void Frame::OnMouseEnterHost()
{
    m_mouseInsideHost = true;
    if (m_design)
        m_design->OnMouseEnterHost();
}

void Frame::OnMouseLeaveHost()
{
    m_hoverUpdatePending = true;
    UpdateMouseOver({});
    m_mouseInsideHost = false;
}

void Frame::RefreshMouseOver()
{
    UpdateMouseOver(GetMousePosition());
}

Point Frame::GetMousePosition() const
{
    return m_hostWindow ? m_hostWindow->GetCursorPosInFrame() : Point();
}

Point Frame::GetScreenPosition() const
{
    return m_nativeHandle && m_hostWindow ? m_hostWindow->GetFrameScreenOrigin() : Point();
}

void Frame::SetCapture(Window* window)
{
    if (window == m_captureWindow)
        return;
    if (Window* previous = m_captureWindow) {
        previous->OnLeftButtonUp({0, 0}, 0);
        if (m_captureWindow) {
            m_captureWindow = nullptr;
            if (m_hostWindow)
                m_hostWindow->ReleaseNativeCapture();
        }
    }
    if (m_hostWindow)
        m_hostWindow->SetNativeCapture();
    m_captureWindow = window;
}

void Frame::ReleaseCapture()
{
    if (!m_captureWindow)
        return;
    m_captureWindow = nullptr;
    if (m_hostWindow)
        m_hostWindow->ReleaseNativeCapture();
}

// --- Drag and drop ----------------------------------------------------------------------------------

Window* Frame::FindDropTarget(Window* window, const std::set<String>& types, Point point) const
{
    if (!window || !window->IsVisible() || !window->IsEnabled() || !window->GetAbsoluteRect().Contains(point))
        return nullptr;
    const std::vector<Window*>& children = window->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Window* found = FindDropTarget(*it, types, point))
            return found;
    const std::set<String> accepted = window->GetAcceptedDragTypes();
    for (const String& type : types)
        if (accepted.count(type))
            return window;
    return nullptr;
}

Window* Frame::FindDropTarget(const std::set<String>& types, Point point) const
{
    for (auto it = m_topLevel.rbegin(); it != m_topLevel.rend(); ++it)
        if (Window* found = FindDropTarget(*it, types, point))
            return found;
    return nullptr;
}

bool Frame::OnDragEnter(Point point, const Native::DragInfo& info, std::int32_t& effect)
{
    Window* target = FindDropTarget(info.GetTypes(), point);
    if (!target)
        return false;
    effect = target->OnDragEnter(point, info);
    m_dragTarget = target;
    return true;
}

bool Frame::OnDragOver(Point point, const Native::DragInfo& info, std::int32_t& effect)
{
    Window* target = FindDropTarget(info.GetTypes(), point);
    if (!target) {
        if (Window* previous = std::exchange(m_dragTarget, nullptr))
            previous->OnDragLeave();
        return false;
    }
    if (target != m_dragTarget) {
        if (Window* previous = std::exchange(m_dragTarget, nullptr))
            previous->OnDragLeave();
        target->OnDragEnter(point, info);
        m_dragTarget = target;
    }
    effect = target->OnDragOver(point, info);
    return true;
}

bool Frame::OnDragLeave()
{
    Window* previous = std::exchange(m_dragTarget, nullptr);
    if (!previous)
        return false;
    previous->OnDragLeave();
    return true;
}

bool Frame::OnDrop(Point point, const Native::DragInfo& info)
{
    return m_dragTarget ? m_dragTarget->OnDrop(point, info) : false;
}

void Frame::UpdateWindowDragTypes(Window* window)
{
    const bool removed = m_dragTypes.erase(window) > 0;
    const std::set<String> types = window->GetAcceptedDragTypes();
    if (!removed && types.empty())
        return;
    for (const String& type : types)
        m_dragTypes.emplace(window, type);
    PublishDragTypes();
}

std::set<String> Frame::GetPublishedDragTypes() const
{
    std::set<String> types;
    for (const auto& [window, type] : m_dragTypes)
        types.insert(type);
    return types;
}

void Frame::PublishDragTypes()
{
    if (m_shuttingDown || !m_hostWindow)
        return;
    m_hostWindow->SetAcceptedDragTypes(GetPublishedDragTypes());
}

// --- Window bookkeeping -----------------------------------------------------------------------------

void Frame::KeepIndicatorOnTop()
{
    if (!m_focusIndicator)
        return;
    const auto found = std::find(m_topLevel.begin(), m_topLevel.end(), m_focusIndicator);
    if (found == m_topLevel.end())
        return;
    m_topLevel.erase(found);
    m_topLevel.push_back(m_focusIndicator);
}

void Frame::AddTopLevelWindow(Window* window)
{
    if (m_shuttingDown)
        return;
    UpdateWindowDragTypes(window);
    m_topLevel.push_back(window);
    KeepIndicatorOnTop();
}

void Frame::BringTopLevelToFront(Window* window, Window* above)
{
    if (!m_shuttingDown && MoveInZOrder(m_topLevel, window, above, true))
        KeepIndicatorOnTop();
}

void Frame::SendTopLevelToBack(Window* window, Window* below)
{
    if (!m_shuttingDown)
        MoveInZOrder(m_topLevel, window, below, false);
}

// --- Popover dialogs --------------------------------------------------------------------------------

void Frame::SetCurrentDialog(Dialog::Marker* dialog)
{
    Dialog::Marker* previous = GetCurrentDialog();
    if (previous && previous != dialog) {
        // A dialog replacing another keeps the focus the first one found.
        m_replacingDialog = true;
        previous->CloseDialog(false);
        m_replacingDialog = false;
    } else if (!previous && dialog) {
        // The dialog takes the keyboard: its keys come to this frame wherever the pointer is. Closing it
        // gives the focus back to the window that had it.
        m_focusBeforeDialog = m_focusWindow;
        if (m_hostWindow && m_hostWindow->GetNativeWindow() && !m_hostWindow->HasFocus())
            Native::PlatformSupport::SetFocus(m_hostWindow->GetNativeWindow());
    }
    m_currentDialog = dialog;
    m_currentDialogWindow = dialog ? dialog->GetDialogWindow() : nullptr;
}

Dialog::Marker* Frame::GetCurrentDialog() const
{
    return m_currentDialogWindow && m_currentDialogWindow->IsVisible() ? m_currentDialog : nullptr;
}

void Frame::OnDialogClosed(Dialog::Marker* dialog)
{
    if (dialog && dialog == m_currentDialog) {
        m_currentDialog = nullptr;
        m_currentDialogWindow = nullptr;
        if (!m_replacingDialog) {
            Window* back = std::exchange(m_focusBeforeDialog, nullptr);
            if (back && !m_shuttingDown && IsEligibleForFocus(back))
                SetFocus(back);
        }
    }
    m_dialogClosed();
}

bool Frame::IsDialogAnimating() const
{
    const Dialog::Marker* dialog = GetCurrentDialog();
    if (!dialog)
        return false;
    const Dialog::Marker::State state = dialog->GetDialogState();
    return state == Dialog::Marker::kOpening || state == Dialog::Marker::kClosing;
}

void Frame::OnWindowCreated(Window* window)
{
    if (m_accessibilityRoot)
        m_accessibilityRoot->OnWindowAdded(window);
}

void Frame::OnWindowRemoved(Window* window, bool destroyed)
{
    if (m_accessibilityRoot)
        m_accessibilityRoot->OnWindowRemoved(window, destroyed);
    m_canvas->OnWindowRemoved(window);
    if (m_design)
        m_design->OnWindowRemoved(window, destroyed);
    const auto inside = [window](const Window* w) { return w && window->IsAncestorOf(w, true); };
    m_animator->RemoveWindow(window);
    std::erase_if(m_hoverSet, inside);
    if (inside(m_focusWindow))
        m_focusWindow = nullptr;
    if (inside(m_rememberedFocus))
        m_rememberedFocus = nullptr;
    if (inside(m_focusBeforeDialog))
        m_focusBeforeDialog = nullptr;
    if (inside(m_captureWindow))
        m_captureWindow = nullptr;
    if (inside(m_dragTarget))
        m_dragTarget = nullptr;
    if (m_rootWindow == window)
        m_rootWindow = nullptr;
    if (inside(m_currentDialogWindow)) {
        m_currentDialog = nullptr;
        m_currentDialogWindow = nullptr;
    }
    if (destroyed && inside(m_contextMenuWindow)) {
        m_contextMenu = nullptr;
        m_contextMenuWindow = nullptr;
    }
    if (destroyed) {
        std::erase_if(m_focusList, inside);
        for (std::size_t i = m_timers.size(); i > 0; --i)
            if (inside(m_timers[i - 1].target))
                RemoveTimerAt(i - 1);
    }
    if (!m_shuttingDown && std::erase_if(m_dragTypes, [&](const auto& entry) { return inside(entry.first); }) > 0)
        PublishDragTypes();
    if (!window->GetParent()) {
        const auto found = std::find(m_topLevel.begin(), m_topLevel.end(), window);
        if (found != m_topLevel.end()) {
            if (m_shuttingDown)
                *found = nullptr;
            else
                m_topLevel.erase(found);
        }
    }
    if (window == m_focusIndicator)
        m_focusIndicator = nullptr;
}

Window* Frame::GetTopLevelWindow(std::uint32_t index) const
{
    return index < m_topLevel.size() ? m_topLevel[index] : nullptr;
}

Window* Frame::FindTopLevelWindow(const String& name) const
{
    for (Window* window : m_topLevel)
        if (window && window->GetName() == name)
            return window;
    return nullptr;
}

} // namespace UI
