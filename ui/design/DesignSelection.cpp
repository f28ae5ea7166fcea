// Selection, hit testing, the mouse state machine, the drag step with snapping and rounding, the clamped
// rectangle setter, hover tracking and the overlay's invalidation.

#include "ui/design/Design.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/Window.h"
#include "Canvas/UI/WindowFactory.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/PixmapButton.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/Slider.h"
#include "ui/controls/SliderGroup.h"
#include "ui/controls/SliderGroupBase.h"
#include "ui/design/DesignAid.h"
#include "ui/design/DesignOverlay.h"
#include "ui/draw/Font.h"

#include <algorithm>
#include <cstdlib>

namespace UI {

namespace {

// How near a press must be to a guide to take it.
constexpr std::int32_t kGuideHitDistance = 4;
// Guides and window edges closer than this stick together.
constexpr std::int32_t kSnapDistance = 5;
constexpr std::int32_t kHandleSize = 5;
constexpr std::int32_t kAroundMargin = 5;
constexpr std::int32_t kMarkerMargin = 30;
constexpr std::int32_t kMarqueeLabelTextWidth = 100;

// Near edge, centre and far edge of an absolute rectangle along an axis (0 x, 1 y).
std::int32_t Near(const Rect& r, int axis)
{
    return axis == 0 ? r.left : r.top;
}
std::int32_t Far(const Rect& r, int axis)
{
    return axis == 0 ? r.right : r.bottom;
}
std::int32_t Centre(const Rect& r, int axis)
{
    return Near(r, axis) + (Far(r, axis) - Near(r, axis) + 1) / 2;
}

// Controls that are selected as a whole, never their parts.
bool IsSelectedWhole(const Window* window)
{
    return dynamic_cast<const ComboBox*>(window) || dynamic_cast<const ListBox*>(window) ||
           dynamic_cast<const UI::PushButton*>(window) || dynamic_cast<const PixmapButton*>(window) ||
           dynamic_cast<const Slider*>(window) || dynamic_cast<const SliderGroup*>(window) ||
           dynamic_cast<const SliderGroupBase*>(window) || dynamic_cast<const Edit*>(window);
}

Rect Grow(const Rect& r, std::int32_t dx, std::int32_t dy)
{
    return {r.left - dx, r.right + dx, r.top - dy, r.bottom + dy};
}

CursorShape HandleCursor(std::int32_t handle)
{
    switch (handle) {
    case 1:
    case 5:
        return CursorShape::ArrowNWSE;
    case 2:
    case 6:
        return CursorShape::ArrowWE;
    case 3:
    case 7:
        return CursorShape::ArrowNESW;
    case 4:
    case 8:
        return CursorShape::ArrowNS;
    default:
        return CursorShape::ArrowAll;
    }
}

} // namespace

// --- Selection ----------------------------------------------------------------------------------------

bool Design::IsSelected(const Window* window) const
{
    return std::find(m_selection.begin(), m_selection.end(), window) != m_selection.end();
}

void Design::AddToSelection(Window* window)
{
    if (!window || IsSelected(window))
        return;
    m_selection.push_back(window);
    m_firstSelectionRects.emplace(window, window->GetRect());
    OnSelectionChanged();
}

void Design::DeselectAll()
{
    InvalidateAroundSelection();
    m_selection.clear();
    OnSelectionChanged();
}

void Design::SetSelection(const std::vector<Window*>& windows)
{
    InvalidateAroundSelection();
    m_selection.clear();
    for (Window* window : windows)
        AddToSelection(window);
    m_edited();
}

void Design::SelectWindow(Window* window)
{
    SetSelection({window});
}

void Design::OnSelectionChanged()
{
    if (m_selection.size() == 1 && m_promptPending && m_promptKind == kPromptReparent)
        ReparentSelection();
    if (m_designAid)
        m_designAid->SetSelection(m_selection);
    InvalidateAroundSelection();
}

void Design::ToggleNoSelect()
{
    for (Window* window : m_selection) {
        const auto found = std::find(m_noSelect.begin(), m_noSelect.end(), window);
        if (found != m_noSelect.end())
            m_noSelect.erase(found);
        else
            m_noSelect.push_back(window);
    }
    InvalidateAroundSelection();
    m_selection.clear();
    if (m_designAid)
        m_designAid->SetSelection({});
    SetInfoText(String("Toggled no-select state for selected windows"));
}

void Design::ClearNoSelect()
{
    m_noSelect.clear();
    SetInfoText(String("Cleared no-select state for all windows"));
}

// --- Hit testing ----------------------------------------------------------------------------------------

Window* Design::HitTest(Point point, Window* window) const
{
    if (!window || !window->GetAbsoluteRect().Contains(point))
        return nullptr;
    if (std::find(m_noSelect.begin(), m_noSelect.end(), window) != m_noSelect.end())
        return nullptr;
    if (IsSelectedWhole(window))
        return window;
    const std::vector<Window*>& children = window->GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (!(*child)->IsVisible())
            continue;
        if (Window* hit = HitTest(point, *child))
            return hit;
    }
    return window;
}

Window* Design::HitTestTop(Point point) const
{
    const std::vector<Window*>& windows = m_frame->GetTopLevelWindows();
    std::size_t count = windows.size();
    if (m_frame->GetFocusIndicator() && count > 0)
        --count;
    for (std::size_t i = count; i > 0; --i) {
        Window* window = windows[i - 1];
        if (!window || !window->IsVisible())
            continue;
        if (Window* hit = HitTest(point, window))
            return hit;
    }
    return nullptr;
}

Design::HandleHit Design::HitTestHandles(Point point) const
{
    for (const Window* window : m_selection) {
        const Rect r = window->GetAbsoluteRect();
        if (!r.Contains(point))
            continue;
        const bool widthFixed = window->IsWidthLocked();
        const bool heightFixed = window->IsHeightLocked();
        const bool corners = !(widthFixed && heightFixed);
        const std::int32_t s = kHandleSize - 1;
        struct Zone
        {
            std::int32_t handle;
            Rect area;
            bool allowed;
        };
        const Zone zones[] = {
            {1, {r.left, r.left + s, r.top, r.top + s}, corners},
            {3, {r.left, r.left + s, r.bottom - s, r.bottom}, corners},
            {5, {r.right - s, r.right, r.bottom - s, r.bottom}, corners},
            {7, {r.right - s, r.right, r.top, r.top + s}, corners},
            {2, {r.left, r.left + s, r.top, r.bottom + 1}, !widthFixed},
            {6, {r.right - s, r.right, r.top, r.bottom + 1}, !widthFixed},
            {8, {r.left, r.right + 1, r.top, r.top + s}, !heightFixed},
            {4, {r.left, r.right + 1, r.bottom - s, r.bottom}, !heightFixed},
        };
        for (const Zone& zone : zones)
            if (zone.allowed && zone.area.Contains(point))
                return {zone.handle, true};
        return {0, true};
    }
    return {0, false};
}

// --- The mouse state machine --------------------------------------------------------------------------

bool Design::ProcessMouse(int type, Point point)
{
    switch (type) {
    case Frame::kLeftDown:
        LeftDown(point);
        return true;
    case Frame::kLeftUp:
        LeftUp();
        break;
    case Frame::kLeftDoubleClick:
        LeftDoubleClick();
        break;
    case Frame::kRightDown:
        RightDown();
        break;
    case Frame::kMouseMove:
        MouseMove(point);
        return true;
    case Frame::kRightUp:
    case Frame::kRightDoubleClick:
    case Frame::kMouseWheel:
        break;
    default:
        return true;
    }
    UpdateInfoText();
    return true;
}

bool Design::LeftDown(Point point)
{
    const bool shift = IsShiftKeyDown();
    const bool ctrl = IsControlKeyDown();
    if (m_promptPending) {
        if (m_promptKind == kPromptPlaceWindow) {
            Window* window = m_frame->GetCanvas()->GetWindowFactory().Create(m_newWindowType, m_frame,
                                                                             m_newWindowParent, m_newWindowName);
            if (window) {
                const Point base = m_newWindowParent ? m_newWindowParent->GetAbsolutePosition() : Point();
                const Point topLeft{point.x - base.x, point.y - base.y};
                ApplyWindowRect(window, topLeft,
                                {topLeft.x + window->GetWidth() - 1, topLeft.y + window->GetHeight() - 1}, 0);
                SelectWindow(window);
                window->OnPropertiesChanged();
            }
            EndPrompt();
            UpdateInfoText();
            return true;
        }
        if (m_promptKind != kPromptReparent)
            EndPrompt();
    }
    if (IsAltKeyDown()) {
        m_marqueeStart = m_marqueeEnd = point;
        m_marqueeReadout = true;
        m_marqueeActive = true;
        m_marqueeContainer = HitTestTop(point);
        while (m_marqueeContainer && m_marqueeContainer->GetChildCount() == 0)
            m_marqueeContainer = m_marqueeContainer->GetParent();
        InvalidateMarquee();
        m_frame->SetCapture(m_mouseProxy);
        UpdateInfoText();
        return true;
    }
    if (PressGuides(point, shift, ctrl)) {
        InvalidateGuides();
        UpdateInfoText();
        return true;
    }
    if (!shift && !ctrl) {
        m_selectedGuides[0].clear();
        m_selectedGuides[1].clear();
        InvalidateGuides();
    }

    Window* target = nullptr;
    const HandleHit hit = HitTestHandles(point);
    if (hit.found && hit.handle != 0 && !m_selection.empty()) {
        for (auto it = m_selection.rbegin(); it != m_selection.rend() && !target; ++it)
            if ((*it)->GetAbsoluteRect().Contains(point))
                target = *it;
    }
    if (!target)
        target = HitTestTop(point);
    if (!target) {
        if (!ctrl)
            DeselectAll();
        UpdateInfoText();
        return true;
    }

    std::int32_t handle = 0;
    bool startDrag = true;
    if (!IsSelected(target)) {
        if (!ctrl && !shift)
            DeselectAll();
        AddToSelection(target);
        m_singleDragWasSelected = false;
    } else {
        const HandleHit own = HitTestHandles(point);
        m_singleDragWasSelected = true;
        startDrag = own.found;
        handle = own.handle;
    }
    if (startDrag) {
        PushUndoState();
        if (ctrl) {
            m_singleDragWindow = target;
            m_singleDragMoved = false;
            InvalidateMarkerArea(false);
        }
        m_startRects.clear();
        for (Window* window : m_selection)
            m_startRects[window] = window->GetAbsoluteRect();
        m_dragOrigin = point;
        m_dragging = true;
        m_dragHandle = handle;
    }
    m_frame->SetCapture(m_mouseProxy);
    UpdateInfoText();
    return true;
}

bool Design::PressGuides(Point point, bool shift, bool ctrl)
{
    bool hit = false;
    for (int direction = 0; direction < 2; ++direction) {
        const std::int32_t coordinate = direction == 0 ? point.x : point.y;
        const std::vector<std::int32_t>& guides = m_guides[direction];
        for (std::uint32_t i = 0; i < guides.size(); ++i) {
            if (std::abs(guides[i] - coordinate) > kGuideHitDistance)
                continue;
            hit = true;
            if (!shift && !ctrl) {
                DeselectAll();
                m_selectedGuides[0].clear();
                m_selectedGuides[1].clear();
            }
            std::set<std::uint32_t>& selected = m_selectedGuides[direction];
            if (ctrl && selected.count(i) > 0) {
                selected.erase(i);
            } else {
                selected.insert(i);
                m_guideDrag[direction] = {i, true};
            }
            UpdateStatus();
            InvalidateGuides();
        }
    }
    return hit;
}

void Design::LeftUp()
{
    m_guideDrag = {};
    if (m_marqueeActive) {
        InvalidateMarquee();
        ClearMarquee();
    }
    if (m_dragging) {
        m_dragOrigin = {};
        m_dragging = false;
    }
    m_dragHandle = 0;
    InvalidateMarkerArea(false);
    if (m_singleDragWindow && !m_singleDragMoved && m_singleDragWasSelected) {
        InvalidateAround(m_singleDragWindow);
        std::erase(m_selection, m_singleDragWindow);
        OnSelectionChanged();
    }
    m_singleDragWindow = nullptr;
    if (m_frame->GetCaptureWindow() == m_mouseProxy)
        m_frame->ReleaseCapture();
}

void Design::LeftDoubleClick()
{
    if (!IsShiftKeyDown()) {
        m_selectedGuides[0].clear();
        m_selectedGuides[1].clear();
        DeselectAll();
    }
    const int direction = IsAltKeyDown() ? 1 : 0;
    const Point mouse = m_frame->GetMousePosition();
    m_guides[direction].push_back(direction == 0 ? mouse.x : mouse.y);
    m_selectedGuides[direction].insert(static_cast<std::uint32_t>(m_guides[direction].size() - 1));
    UpdateStatus();
    InvalidateGuides();
}

void Design::RightDown()
{
    InvalidateAroundSelection();
    m_selection.clear();
    OnSelectionChanged();
    EndPrompt();
}

void Design::MouseMove(Point point)
{
    if (m_showCrossHair) {
        m_frame->InvalidateRect(m_crossHair[0], true);
        m_frame->InvalidateRect(m_crossHair[1], true);
        SetCrossHair(m_frame->GetMousePosition());
        m_frame->InvalidateRect(m_crossHair[0], true);
        m_frame->InvalidateRect(m_crossHair[1], true);
    }
    const int dragged = m_guideDrag[0].dragging ? 0 : (m_guideDrag[1].dragging ? 1 : -1);
    if (dragged >= 0 && m_guideDrag[dragged].index < m_guides[dragged].size()) {
        InvalidateGuides();
        std::int32_t value = dragged == 0 ? point.x : point.y;
        if (m_designAid && m_designAid->IsSnapToGuides())
            value = SnapGuideToSelection(value, dragged);
        const std::int32_t extent = dragged == 0 ? m_frame->GetWidth() : m_frame->GetHeight();
        m_guides[dragged][m_guideDrag[dragged].index] = std::clamp(value, 0, std::max(extent - 1, 0));
        UpdateStatus();
        InvalidateGuides();
    }
    if (m_marqueeActive) {
        InvalidateMarquee();
        m_marqueeEnd = point;
        m_marqueeReadout = true;
        InvalidateMarquee();
        if (IsShiftKeyDown())
            return;
        DeselectAll();
        const Rect area = GetMarqueeRect();
        const std::vector<Window*> candidates =
            m_marqueeContainer ? m_marqueeContainer->GetChildren() : m_frame->GetTopLevelWindows();
        for (Window* window : candidates)
            if (window && window->GetLayoutRole() != LayoutRole::Unplaced &&
                !window->GetAbsoluteRect().Intersect(area).IsEmpty())
                AddToSelection(window);
        InvalidateAroundSelection();
        return;
    }
    if (m_dragging) {
        InvalidateAroundSelection();
        DragStep({point.x - m_dragOrigin.x, point.y - m_dragOrigin.y}, IsShiftKeyDown());
        InvalidateAroundSelection();
        return;
    }
    if (m_promptPending && m_promptKind == kPromptPlaceWindow) {
        ShowCursor(CursorShape::Hand);
        return;
    }
    TrackHover();
    const HandleHit hit = HitTestHandles(point);
    ShowCursor(hit.found ? HandleCursor(hit.handle) : CursorShape::Arrow);
}

std::int32_t Design::SnapGuideToSelection(std::int32_t value, int direction) const
{
    for (const Window* window : m_selection) {
        const Rect r = window->GetAbsoluteRect();
        if (std::abs(value - Near(r, direction)) < kSnapDistance)
            value = Near(r, direction);
        else if (std::abs(value - Centre(r, direction)) < kSnapDistance)
            value = Centre(r, direction);
        else if (std::abs(value - Far(r, direction)) < kSnapDistance)
            value = Far(r, direction);
    }
    return value;
}

void Design::ClearMarquee()
{
    m_marqueeStart = m_marqueeEnd = {};
    m_marqueeActive = false;
    m_marqueeReadout = false;
}

// --- Dragging -------------------------------------------------------------------------------------------

void Design::DragStep(Point d, bool shift)
{
    if (m_selection.size() != m_startRects.size())
        return;
    if (shift && m_dragHandle == 0) {
        if (std::abs(d.x) >= std::abs(d.y))
            d.y = 0;
        else
            d.x = 0;
    }
    std::vector<Window*> windows = m_selection;
    if (m_singleDragWindow) {
        windows = {m_singleDragWindow};
        m_singleDragMoved = true;
        InvalidateMarkerArea(false);
    }
    for (Window* window : windows) {
        const auto start = m_startRects.find(window);
        if (start == m_startRects.end())
            continue;
        const Rect& s = start->second;
        const Point base = window->GetParent() ? window->GetParent()->GetAbsolutePosition() : Point();
        const Rect own = s.Offset({-base.x, -base.y});
        Point t = d;
        if (m_designAid && m_designAid->IsSnapToGuides())
            t = SnapDisplacement(window, s, t);
        if (shift && m_dragHandle != 0) {
            const std::int32_t w = own.Width();
            const std::int32_t h = own.Height();
            t.y = 10 * ((h + t.y + 5) / 10) - h;
            t.x = 10 * ((w + t.x + 5) / 10) - w;
        }
        const std::int32_t e = own.left, f = own.right, g = own.top, h = own.bottom;
        Point a{e, g};
        Point b{f, h};
        switch (m_dragHandle) {
        case 0:
            a = {e + t.x, g + t.y};
            b = {f + t.x, h + t.y};
            break;
        case 1:
            a = {e + t.x, g + t.y};
            break;
        case 2:
            a = {e + t.x, g};
            break;
        case 3:
            a = {e + t.x, g};
            b = {f, h + t.y};
            break;
        case 4:
            b = {f, h + t.y};
            break;
        case 5:
            b = {f + t.x, h + t.y};
            break;
        case 6:
            b = {f + t.x, h};
            break;
        case 7:
            a = {e, g + t.y};
            b = {f + t.x, h};
            break;
        case 8:
            a = {e, g + t.y};
            break;
        default:
            break;
        }
        ApplyWindowRect(window, a, b, m_dragHandle);
    }
}

Point Design::SnapDisplacement(const Window* window, const Rect& s, Point d) const
{
    const std::int32_t m = m_dragHandle == 0 ? 1 : 2;
    for (int axis = 0; axis < 2; ++axis) {
        std::int32_t t = axis == 0 ? d.x : d.y;
        std::vector<std::int32_t> nears = m_guides[axis];
        std::vector<std::int32_t> centres = m_guides[axis];
        std::vector<std::int32_t> fars = m_guides[axis];
        if (m_singleDragWindow) {
            for (const Window* other : m_selection) {
                if (other == m_singleDragWindow || other->IsDescendantOf(m_singleDragWindow, false))
                    continue;
                const Rect r = other->GetAbsoluteRect();
                nears.push_back(Near(r, axis));
                centres.push_back(Centre(r, axis));
                fars.push_back(Far(r, axis));
            }
        }
        const std::int32_t c0 = Centre(s, axis);
        for (const std::int32_t c : centres)
            if (std::abs(m * (c0 - c) + t) <= kSnapDistance)
                t = m * (c - c0);
        const bool movesNear = axis == 0 ? (m_dragHandle >= 1 && m_dragHandle <= 3)
                                         : (m_dragHandle == 1 || m_dragHandle == 7 || m_dragHandle == 8);
        const bool movesFar =
            axis == 0 ? (m_dragHandle >= 5 && m_dragHandle <= 7) : (m_dragHandle >= 3 && m_dragHandle <= 5);
        if (!movesNear)
            for (const std::int32_t f : fars)
                if (std::abs(Far(s, axis) + t - f) <= kSnapDistance)
                    t = f - Far(s, axis);
        if (!movesFar)
            for (const std::int32_t n : nears)
                if (std::abs(Near(s, axis) + t - n) <= kSnapDistance)
                    t = n - Near(s, axis);
        (axis == 0 ? d.x : d.y) = t;
    }
    static_cast<void>(window);
    return d;
}

void Design::ApplyWindowRect(Window* window, Point a, Point b, std::int32_t handle)
{
    if (!window)
        return;
    InvalidateAround(window);
    if (a.x > b.x) {
        if (handle >= 1 && handle <= 3)
            a.x = b.x;
        else
            b.x = a.x;
    }
    if (a.y > b.y) {
        if (handle == 1 || handle == 7 || handle == 8)
            a.y = b.y;
        else
            b.y = a.y;
    }
    const std::int32_t w = b.x - a.x + 1;
    const std::int32_t h = b.y - a.y + 1;
    const bool alt = IsAltKeyDown();
    const Window* parent = window->GetParent();
    std::int32_t extentX = m_frame->GetWidth();
    std::int32_t extentY = m_frame->GetHeight();
    if (parent && !alt) {
        extentX = parent->GetWidth();
        extentY = parent->GetHeight();
    }
    Point lowest = parent ? Point{-parent->GetAbsolutePosition().x, -parent->GetAbsolutePosition().y} : Point();
    if (!alt) {
        lowest.x = std::max(lowest.x, 0);
        lowest.y = std::max(lowest.y, 0);
    }
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    if (handle == 0) {
        width = w < 1 ? 1 : std::min(w, extentX);
        height = h < 1 ? 1 : std::min(h, extentY);
        x = a.x < lowest.x ? lowest.x : std::min(a.x, extentX - width);
        y = a.y < lowest.y ? lowest.y : std::min(a.y, extentY - height);
    } else {
        x = a.x < lowest.x ? lowest.x : std::min(a.x, extentX - 1);
        y = a.y < lowest.y ? lowest.y : std::min(a.y, extentY - 1);
        width = w < 1 ? 1 : std::min(w, extentX - x);
        height = h < 1 ? 1 : std::min(h, extentY - y);
    }
    window->SetRect(x, y, width, height);
    DropCompareStates();
    UpdateStatus();
    InvalidateMarkerArea(false);
    InvalidateAroundSelection();
    UpdateInfoText();
}

void Design::BeginPlaceNewWindow(const String& typeName, Window* parent, const String& windowName)
{
    if (parent && !IsInDesignFrame(parent))
        return;
    m_promptKind = kPromptPlaceWindow;
    m_promptPending = true;
    m_newWindowType = typeName;
    m_newWindowParent = parent;
    m_newWindowName = windowName;
    UpdateInfoText();
}

// --- Guides ---------------------------------------------------------------------------------------------

std::vector<std::int32_t> Design::GetSelectedGuidePositions(int direction) const
{
    std::vector<std::int32_t> positions;
    for (const std::uint32_t index : m_selectedGuides[direction])
        if (index < m_guides[direction].size())
            positions.push_back(m_guides[direction][index]);
    std::sort(positions.begin(), positions.end());
    return positions;
}

void Design::MoveSelectedGuides(std::int32_t position, int direction)
{
    const std::vector<std::int32_t> selected = GetSelectedGuidePositions(direction);
    if (selected.empty())
        return;
    InvalidateGuides();
    const std::int32_t shift = position - selected.front();
    const std::int32_t extent = direction == 0 ? m_frame->GetWidth() : m_frame->GetHeight();
    for (const std::uint32_t index : m_selectedGuides[direction])
        if (index < m_guides[direction].size())
            m_guides[direction][index] = std::clamp(m_guides[direction][index] + shift, 0, std::max(extent, 0));
    UpdateStatus();
    InvalidateGuides();
}

// --- Hover --------------------------------------------------------------------------------------------

void Design::TrackHover()
{
    const Native::HostWindow* host = m_frame->GetHostWindow();
    if (IsControlKeyDown() && host && host->IsMouseOver()) {
        Window* window = HitTestTop(m_frame->GetMousePosition());
        if (window == m_hoverWindow)
            return;
        InvalidateAround(m_hoverWindow);
        InvalidateMarkerArea(false);
        m_hoverWindow = window;
        InvalidateAround(m_hoverWindow);
        InvalidateMarkerArea(false);
        UpdateInfoText();
        return;
    }
    if (!m_hoverWindow)
        return;
    InvalidateAround(m_hoverWindow);
    InvalidateMarkerArea(false);
    m_hoverWindow = nullptr;
    UpdateInfoText();
}

// --- Invalidation ---------------------------------------------------------------------------------------

void Design::InvalidateAround(const Window* window)
{
    if (!window)
        return;
    const Rect r = window->GetAbsoluteRect();
    m_frame->InvalidateRect(Grow(r, kAroundMargin, kAroundMargin), true);
    const std::int32_t width = m_frame->GetWidth();
    const std::int32_t height = m_frame->GetHeight();
    if (m_showCentreLines) {
        const std::int32_t cy = r.top + r.Height() / 2;
        const std::int32_t cx = r.left + r.Width() / 2;
        m_frame->InvalidateRect({0, width - 1, cy, cy}, true);
        m_frame->InvalidateRect({cx, cx, 0, height - 1}, true);
    }
    if (m_showEdgeLines) {
        m_frame->InvalidateRect({0, width - 1, r.top, r.top}, true);
        m_frame->InvalidateRect({0, width - 1, r.bottom, r.bottom}, true);
        m_frame->InvalidateRect({r.left, r.left, 0, height - 1}, true);
        m_frame->InvalidateRect({r.right, r.right, 0, height - 1}, true);
    }
}

void Design::InvalidateAroundSelection()
{
    for (const Window* window : m_selection)
        InvalidateAround(window);
}

void Design::InvalidateGuides()
{
    const std::int32_t width = m_frame->GetWidth();
    const std::int32_t height = m_frame->GetHeight();
    for (const std::int32_t x : m_guides[0])
        m_frame->InvalidateRect({x - 2, x + 2, 0, height - 1}, true);
    for (const std::int32_t y : m_guides[1])
        m_frame->InvalidateRect({0, width - 1, y - 2, y + 2}, true);
}

void Design::InvalidateMarkerArea(bool always)
{
    if (!m_singleDragWindow && !m_hoverWindow && !always)
        return;
    Rect area;
    for (const Window* window : m_selection)
        area = area.Union(window->GetAbsoluteRect());
    if (m_hoverWindow)
        area = area.Union(m_hoverWindow->GetAbsoluteRect());
    if (area.IsEmpty())
        return;
    const Font* font = m_frame->GetCanvas()->GetFont(DEFAULTFONT_SMALL, false);
    const std::int32_t fontHeight = font ? font->GetHeight() : 0;
    m_frame->InvalidateRect(Grow(area, kMarkerMargin, fontHeight + 5), true);
}

Rect Design::GetMarqueeRect() const
{
    return {std::min(m_marqueeStart.x, m_marqueeEnd.x), std::max(m_marqueeStart.x, m_marqueeEnd.x),
            std::min(m_marqueeStart.y, m_marqueeEnd.y), std::max(m_marqueeStart.y, m_marqueeEnd.y)};
}

Rect Design::GetMarqueeLabelRect(std::int32_t textWidth) const
{
    return DesignOverlay::MarqueeLabelRect(GetMarqueeRect(), textWidth);
}

void Design::InvalidateMarquee()
{
    if (!m_marqueeActive || !m_marqueeReadout)
        return;
    m_frame->InvalidateRect(GetMarqueeRect(), true);
    m_frame->InvalidateRect(GetMarqueeLabelRect(kMarqueeLabelTextWidth), true);
}

} // namespace UI
