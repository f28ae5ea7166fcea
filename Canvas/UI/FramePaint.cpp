#include "Canvas/UI/Frame.h"
#include "Canvas/UI/FrameDesigner.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/LayoutFile.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/TickCount.h"
#include "Canvas/UI/Window.h"
#include "ui/draw/MemoryDrawContext.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace UI {

namespace {

// The repaint-visualisation mode's rule at this moment.
bool HotDrawModeIsActive()
{
    constexpr std::int32_t kCornerSize = 20;
    const Native::PlatformSupportFactoryImpl* platform = Native::PlatformSupport::Get();
    switch (GetHotDrawMode()) {
    case HotDrawModes::Off:
        return false;
    case HotDrawModes::Caps:
        return platform && platform->IsCapsLockOn();
    case HotDrawModes::Cursor: {
        if (!platform)
            return false;
        const Point cursor = platform->GetCursorScreenPos();
        return cursor.x >= 0 && cursor.x < kCornerSize && cursor.y >= 0 && cursor.y < kCornerSize;
    }
    case HotDrawModes::On:
        return true;
    }
    return false;
}

std::uint32_t FlashRed()
{
    static std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return 0xFF000000u | ((50u + random() % 205u) << 16);
}

// Children before their parent and, among siblings, the topmost first.
void RefreshSubtree(Window* window)
{
    const std::vector<Window*> children = window->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        RefreshSubtree(*it);
    window->Refresh();
    window->OnResize();
}

} // namespace

// --- Timers -----------------------------------------------------------------------------------------

std::uint32_t Frame::StartTimer(Window* target, std::uint32_t interval, bool oneShot)
{
    std::uint32_t j = 0;
    while (j < m_timers.size() && m_timers[j].id == j + 1)
        ++j;
    const std::uint32_t id = j + 1;
    m_timers.insert(m_timers.begin() + j, Timer{id, interval, GetTickCount(), target, !m_callbackRunning, oneShot});
    if (m_passRunning) {
        if (j <= m_runningIndex)
            ++m_runningIndex;
        if (j < m_continueIndex)
            ++m_continueIndex;
    }
    return id;
}

void Frame::KillTimer(std::uint32_t id)
{
    const auto found = std::find_if(m_timers.begin(), m_timers.end(), [id](const Timer& t) { return t.id == id; });
    if (found != m_timers.end())
        RemoveTimerAt(static_cast<std::size_t>(found - m_timers.begin()));
}

void Frame::RemoveTimerAt(std::size_t index)
{
    if (m_callbackRunning) {
        if (index == m_runningIndex)
            m_callbackRunning = false;
        else if (index < m_runningIndex)
            --m_runningIndex;
    }
    if (m_passRunning && index < m_continueIndex)
        --m_continueIndex;
    m_timers.erase(m_timers.begin() + static_cast<std::ptrdiff_t>(index));
}

bool Frame::HasTimerWork(std::uint32_t now) const
{
    if (!m_animator->GetAnimations().empty() || (m_highlightOn && m_timeoutEnabled))
        return true;
    return std::any_of(m_timers.begin(), m_timers.end(), [now](const Timer& timer) {
        return !timer.armed || TickReached(now, timer.lastFire, timer.interval);
    });
}

void Frame::PollDesignMode()
{
    if (m_design)
        m_design->UpdateDesignMode();
}

void Frame::ProcessTimers()
{
    m_animator->Tick();
    PollDesignMode();
    const std::uint32_t now = GetTickCount();
    TimeOutFocusHighlight(now);
    std::uint32_t i = 0;
    while (i < m_timers.size()) {
        const Timer& timer = m_timers[i];
        if (!timer.armed || !TickReached(now, timer.lastFire, timer.interval)) {
            ++i;
            continue;
        }
        m_runningIndex = i;
        m_callbackRunning = true;
        m_continueIndex = i + 1;
        m_passRunning = true;
        const std::uint32_t id = timer.id;
        if (Window* target = timer.target)
            target->OnTimer(id);
        if (m_callbackRunning) {
            Timer& fired = m_timers[m_runningIndex];
            fired.lastFire = now;
            if (fired.oneShot)
                KillTimer(fired.id);
        }
        i = m_continueIndex;
        m_runningIndex = 0;
        m_callbackRunning = false;
        m_continueIndex = 0;
        m_passRunning = false;
    }
    for (Timer& timer : m_timers)
        timer.armed = true;
}

// --- Dirty rectangles -------------------------------------------------------------------------------

void Frame::InvalidateRect(const Rect& rect, bool requestUpdate)
{
    const Rect r = rect.Intersect(m_rect);
    if (r.IsEmpty())
        return;
    std::ptrdiff_t first = -1;
    std::vector<std::size_t> marked;
    for (std::size_t k = 0; k < m_dirty.size(); ++k) {
        const Rect& d = m_dirty[k];
        const Rect grown{d.left - 1, d.right + 1, d.top - 1, d.bottom + 1};
        if (r.Intersect(grown).Area() == 0)
            continue;
        if (d.Union(r).Area() >= 2 * (d.Area() + r.Area()))
            continue;
        if (first < 0) {
            first = static_cast<std::ptrdiff_t>(k);
            m_dirty[k] = d.Union(r);
        } else {
            m_dirty[static_cast<std::size_t>(first)] = m_dirty[static_cast<std::size_t>(first)].Union(d);
            marked.push_back(k);
        }
    }
    for (auto it = marked.rbegin(); it != marked.rend(); ++it)
        m_dirty.erase(m_dirty.begin() + static_cast<std::ptrdiff_t>(*it));
    if (first < 0)
        m_dirty.push_back(r);
    if (m_nativeHandle && m_hostWindow) {
        m_hostWindow->InvalidateNativeRect(r);
        if (requestUpdate)
            m_hostWindow->RequestUpdate();
    }
}

// --- Painting ---------------------------------------------------------------------------------------

void Frame::PaintRect(const Rect& rect)
{
    const Rect r = rect.Intersect(m_rect);
    if (r.Area() == 0)
        return;
    m_dirty.push_back(r);
    Paint(false);
}

void Frame::Paint(bool pending)
{
    if (m_dirty.empty() || !m_drawContext || !m_paintingEnabled)
        return;
    if (m_hostWindow && m_hostWindow->GetScaleFactor() != m_drawContext->GetScale())
        RefreshAll();
    m_paintingInProgress = true;
    struct ClearFlag
    {
        bool& flag;
        ~ClearFlag() { flag = false; }
    } clearFlag{m_paintingInProgress};

    if (pending)
        SetHotDrawActive(HotDrawModeIsActive());
    const bool savedTextOnly = HotDrawTextOnly();
    bool flash = false;
    const bool active = IsHotDrawActive();
    if (pending) {
        if (active != m_hotDrawMemo || savedTextOnly != m_hotDrawTextOnlyMemo) {
            m_hotDrawMemo = active;
            m_hotDrawTextOnlyMemo = savedTextOnly;
            m_dirty.assign(1, {0, m_width - 1, 0, m_height - 1});
            SetHotDrawTextOnly(false);
        } else {
            flash = active && !savedTextOnly;
        }
    } else {
        SetHotDrawTextOnly(false);
    }

    const std::vector<Rect> rects = m_dirty;
    if (pending)
        m_dirty.clear();
    m_drawContext->SetSize({m_width, m_height}, GetScaleFactor());
    const Rect bounds{0, m_width - 1, 0, m_height - 1};
    for (const Rect& rect : rects) {
        const Rect clip = rect.Intersect(bounds);
        m_drawContext->SetAuxiliaryRect(clip, true);
        m_drawContext->SetClipRect(clip);
        m_drawContext->SetTranslation({0, 0});
        if (m_backgroundFill)
            m_drawContext->FillRect(clip, DrawContext::kDrawModeFill, m_backgroundColor, 255);
        for (std::size_t k = 0; k < m_topLevel.size(); ++k) {
            Window* window = m_topLevel[k];
            if (window && window->GetAbsoluteRect().Intersect(clip).Area() > 0 && window->IsVisible() &&
                window->GetDrawnOpacity() > 0)
                DrawWindow(*m_drawContext, *window);
        }
        m_drawContext->SetAuxiliaryRect(Rect(), false);
        if (flash) {
            m_drawContext->SetClipRect(clip);
            m_drawContext->SetTranslation({0, 0});
            m_drawContext->FillRect(clip, DrawContext::kDrawModeFill, FlashRed(), 255);
        }
    }
    if (m_design && m_design->IsActive()) {
        m_drawContext->SetClipRect(bounds);
        m_drawContext->SetTranslation({0, 0});
        m_design->DrawOverlay(*m_drawContext);
    }
    SetHotDrawTextOnly(savedTextOnly);
    m_drawContext->Present(rects, m_nativeHandle, 0);
    if (!m_dirty.empty() && m_nativeHandle && m_hostWindow)
        m_hostWindow->RequestUpdate();
}

void Frame::SetDesignMode(bool excluded)
{
    m_designMode = excluded;
    if (m_design)
        m_design->UpdateDesignMode();
}

void Frame::RefreshAll()
{
    InvalidateWholeFrame();
    const std::vector<Window*> windows = m_topLevel;
    for (Window* window : windows)
        if (window)
            RefreshSubtree(window);
}

void Frame::AttachHost(NativeWindow nativeHandle, DrawContext* drawContext)
{
    if (nativeHandle == m_nativeHandle && drawContext == m_drawContext)
        return;
    const bool newContext = drawContext != m_drawContext;
    m_nativeHandle = nativeHandle;
    m_drawContext = drawContext;
    if (newContext && drawContext)
        drawContext->SetPresentOffset(m_origin);
    m_dirty.assign(1, {0, m_width - 1, 0, m_height - 1});
    if (!m_hostWindow)
        return;
    m_hostWindow->ResetUpdateThrottle();
    if (nativeHandle && m_hostWindow->IsMouseOver())
        m_mouseInsideHost = true;
    if (nativeHandle)
        m_hostWindow->RequestUpdate();
}

void Frame::SetOrigin(Point origin)
{
    m_origin = origin;
    if (m_drawContext)
        m_drawContext->SetPresentOffset(origin);
}

void Frame::SetRect(const Rect& rect)
{
    const Rect r = rect.IsEmpty() ? Rect(0, 0, 0, 0) : rect;
    if (r == m_rect)
        return;
    m_rect = r;
    m_width = r.Width();
    m_height = r.Height();
    if (m_rootWindow)
        m_rootWindow->SetRect(m_rootWindow->GetRect().left, m_rootWindow->GetRect().top, m_width, m_height);
    InvalidateWholeFrame();
}

void Frame::SetBackgroundColor(std::uint32_t colour, bool fill)
{
    m_backgroundColor = colour;
    m_backgroundFill = fill;
}

float Frame::GetScaleFactor() const
{
    return m_hostWindow ? m_hostWindow->GetScaleFactor() : 1.0f;
}

bool Frame::LoadLayout()
{
    return LayoutFile::LoadByKey(m_layoutKey, this, nullptr);
}

// No window and every root flag off: the file holds only the top-level windows.
bool Frame::SaveLayout()
{
    return LayoutFile::SaveByKey(m_layoutKey, this, nullptr, LayoutFile::RootFlags());
}

} // namespace UI
