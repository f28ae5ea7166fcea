// The canvas's tool tip (one for the whole editor, in a pop-up host window of its own) and dynamic help
// (the help key of the window under the mouse goes to the command table).

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/DialogMarker.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/SetDynamicHelpLayoutCommand.h"
#include "Canvas/UI/TickCount.h"
#include "Canvas/UI/ToolTip.h"
#include "Canvas/UI/Window.h"
#include "ui/draw/WorkArea.h"

#include <algorithm>
#include <utility>

namespace UI {

namespace {

bool TakesInput(const Frame* frame)
{
    const Native::HostWindow* host = frame ? frame->GetHostWindow() : nullptr;
    return host && host->IsInputEnabled();
}

Point CursorScreenPos()
{
    const Native::PlatformSupportFactoryImpl* platform = Native::PlatformSupport::Get();
    return platform ? platform->GetCursorScreenPos() : Point();
}

} // namespace

Frame* Canvas::GetToolTipHost()
{
    if (m_toolTipHost)
        return m_toolTipHost->GetHostFrame();
    Native::PlatformSupportFactoryImpl* platform = Native::PlatformSupport::Get();
    if (!platform)
        return nullptr;
    m_toolTipHost = platform->CreateHostWindow(this, String(kToolTipHostName), nullptr, nullptr);
    if (!m_toolTipHost)
        return nullptr;
    Frame* frame = m_toolTipHost->GetHostFrame();
    frame->SetActive(true);
    frame->SetDesignMode(true);
    m_toolTipHost->SetUserValue(false);
    Native::HostWindowPlacement placement;
    placement.popup = true;
    placement.passesPointer = true;
    m_toolTipHost->Open(0, 0, String(kToolTipHostName), Rect(), false, false, placement, false);
    return frame;
}

void Canvas::ClearHoverClock()
{
    m_hoverStart = 0;
    m_hoverArmed = false;
}

void Canvas::SetToolTipWindow(ToolTip* tip)
{
    if (!m_toolTipHost)
        return;
    m_toolTipWindow = tip;
    m_suppressedWindow = nullptr;
    m_tipOwner = nullptr;
    m_lastOwnerCheck = 0;
    m_lastCheckValid = false;
    m_lastHide = 0;
    m_lastHideValid = false;
    ClearHoverClock();
    m_lastMousePoint.reset();
    m_toolTipHost->GetHostFrame()->SetRootWindow(tip);
}

void Canvas::HideToolTip()
{
    m_cancelled = true;
    CloseToolTip();
}

void Canvas::CloseToolTip()
{
    if (!m_toolTipWindow || !m_toolTipHost)
        return;
    m_cancelled = true;
    if (m_toolTipHost->IsVisible()) {
        m_toolTipHost->Hide();
        m_lastHide = GetTickCount();
        m_lastHideValid = true;
    }
    m_tipOwner = nullptr;
    ClearHoverClock();
    m_lastMousePoint.reset();
}

void Canvas::ShowToolTip(Window* window)
{
    if (!m_toolTipWindow)
        return;
    m_cancelled = false;
    window->ToolTipRequested()(window);
    if (std::exchange(m_cancelled, false))
        return;
    m_tipOwner = window;
    m_suppressedWindow = window;
    const String text = window->GetToolTip();
    if (text.IsEmpty()) {
        m_toolTipWindow->Hide();
        return;
    }
    m_toolTipWindow->SetText(text);
    m_toolTipWindow->Show();
    if (!m_toolTipHost)
        return;
    const Point mouse = CursorScreenPos();
    const Rect wanted(mouse.x, mouse.x + m_toolTipWindow->GetWidth() - 1, mouse.y + kToolTipOffsetY,
                      mouse.y + kToolTipOffsetY + m_toolTipWindow->GetHeight() - 1);
    const Rect placed = Native::ClampRectToWorkArea(wanted);
    m_toolTipHost->SetRect(placed.left, placed.top, placed.Width(), placed.Height());
    m_toolTipHost->RaiseToTop(true, false);
}

void Canvas::TrackToolTipMouse(Frame* frame, int type, Point point, std::uint32_t, std::int32_t)
{
    m_mouseSeenForHelp = true;
    if (!m_toolTipHost || frame == m_toolTipHost->GetHostFrame())
        return;
    const bool move = type == Frame::kMouseMove;
    if (m_suppressedWindow && !m_suppressedWindow->GetVisibleRect().Contains(point))
        m_suppressedWindow = nullptr;
    if (m_tipOwner && !(move && m_tipOwner->GetVisibleRect().Contains(point)))
        HideToolTip();
    if (!move) {
        m_lastHide = 0;
        m_lastHideValid = false;
    }
    if (!m_tipOwner && (!move || !m_lastMousePoint || *m_lastMousePoint != point)) {
        m_hoverStart = GetTickCount();
        m_hoverArmed = true;
    }
    m_lastMousePoint = point;
}

void Canvas::UpdateToolTip()
{
    if (!m_toolTipWindow || !m_toolTipHost)
        return;
    const std::uint32_t now = GetTickCount();
    const bool quickReshow = m_lastHideValid && now <= m_lastHide + m_quickReshowSpan;
    const std::uint32_t delay = quickReshow ? 0 : m_hoverDelay;
    // A tip goes with its control, and none shows over a modal box: its frame's host takes no input then.
    if (m_tipOwner && (!m_tipOwner->IsVisibleUpTo(nullptr) || !TakesInput(m_tipOwner->GetFrame())))
        HideToolTip();
    if (m_hoverArmed && now >= m_hoverStart + delay) {
        ClearHoverClock();
        Frame* frame = FindFrameUnderMouse();
        if (!frame || !TakesInput(frame))
            return;
        if (Window* window = FindToolTipWindow(frame, frame->GetMousePosition()))
            ShowToolTip(window);
    }
    if (m_tipOwner && (!m_lastCheckValid || now >= m_lastOwnerCheck + kOwnerCheckInterval)) {
        m_lastOwnerCheck = now;
        m_lastCheckValid = true;
        const Rect ownerOnScreen = m_tipOwner->GetVisibleRect().Offset(m_tipOwner->GetFrame()->GetScreenPosition());
        if (!ownerOnScreen.Contains(CursorScreenPos())) {
            HideToolTip();
            m_hoverStart = now;
            m_hoverArmed = true;
            m_suppressedWindow = nullptr;
        }
    }
}

void Canvas::OnWindowRemoved(Window* window)
{
    if (window == m_suppressedWindow)
        m_suppressedWindow = nullptr;
    if (window == m_tipOwner)
        HideToolTip();
    if (window == m_toolTipWindow) {
        CloseToolTip();
        SetToolTipWindow(nullptr);
    }
    if (window == m_lastHelpWindow)
        m_lastHelpWindow = nullptr;
}

// --- Searches -----------------------------------------------------------------------------------------

Frame* Canvas::FindFrameUnderMouse() const
{
    const Native::PlatformSupportFactoryImpl* platform = Native::PlatformSupport::Get();
    if (!platform)
        return nullptr;
    const NativeWindow under = platform->WindowFromPoint(platform->GetCursorScreenPos());
    if (!under)
        return nullptr;
    for (Frame* frame : m_frames) {
        const Native::HostWindow* host = frame->GetHostWindow();
        if (host && host->GetNativeWindow() == under)
            return frame;
    }
    return nullptr;
}

Window* Canvas::FindTopLevelAt(Frame* frame, Point point, const WindowTest& accepts) const
{
    const std::vector<Window*>& windows = frame->GetTopLevelWindows();
    std::size_t count = windows.size();
    if (frame->GetFocusIndicator() && count > 0)
        --count;
    for (std::size_t i = count; i > 0; --i) {
        Window* window = windows[i - 1];
        if (!window || !window->IsVisible())
            continue;
        if (Window* found = FindDeepestAt(window, point, accepts))
            return found;
    }
    return nullptr;
}

Window* Canvas::FindDeepestAt(Window* window, Point point, const WindowTest& accepts) const
{
    if (!window->GetVisibleRect().Contains(point))
        return nullptr;
    const std::vector<Window*>& children = window->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->IsVisible())
            if (Window* found = FindDeepestAt(*it, point, accepts))
                return found;
    return accepts(window) ? window : nullptr;
}

Window* Canvas::FindToolTipWindow(Frame* frame, Point point) const
{
    if (IsDesignerOn(frame))
        return nullptr;
    return FindTopLevelAt(frame, point, [&](const Window* window) {
        return window->HasToolTip() && window != m_suppressedWindow && !IsCoveredAt(window, point);
    });
}

bool Canvas::IsCoveredAt(const Window* window, Point point) const
{
    for (const Window* x = window; x; x = x->GetParent()) {
        const std::vector<Window*>& siblings =
            x->GetParent() ? x->GetParent()->GetChildren() : x->GetFrame()->GetTopLevelWindows();
        auto it = std::find(siblings.begin(), siblings.end(), x);
        if (it == siblings.end())
            return true;
        for (++it; it != siblings.end(); ++it) {
            const Window* above = *it;
            if (above && above->IsVisibleUpTo(nullptr) && Dialog::IsDialog(above) &&
                above->GetVisibleRect().Contains(point))
                return true;
        }
    }
    return false;
}

Window* Canvas::FindHelpWindowUnderMouse() const
{
    Frame* frame = FindFrameUnderMouse();
    if (!frame || IsDesignerOn(frame))
        return nullptr;
    return FindTopLevelAt(frame, frame->GetMousePosition(),
                          [](const Window* window) { return !window->GetHelpLayoutKey().IsEmpty(); });
}

// --- Dynamic help -------------------------------------------------------------------------------------

void Canvas::UpdateDynamicHelp()
{
    if (!std::exchange(m_mouseSeenForHelp, false))
        return;
    Window* window = FindHelpWindowUnderMouse();
    if (!window || window == m_lastHelpWindow)
        return;
    m_lastHelpWindow = window;
    if (!m_commandManager.HasCommand(kSetDynamicHelpLayoutKey))
        return;
    const checked_value<String> key = window->GetStringProperty("HelpLayoutKey");
    if (key && !key->IsEmpty())
        HandleCommand(Command::SetDynamicHelpLayoutCommand(String(kSetDynamicHelpLayoutKey), window, *key));
}

} // namespace UI
