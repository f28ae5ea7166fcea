#include "ui/controls/ScrollBar.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/MapRange.h"

#include <algorithm>
#include <cstdint>

namespace UI {

namespace {

constexpr float kMaxWheelStep = 2.0e9f;

} // namespace

ScrollBar::ScrollBar(Frame* frame, Window* parent, const String& name, int orientation)
    : Window(frame, parent, name), m_orientation(orientation)
{
}

ScrollBar::~ScrollBar() = default;

// --- Range and thumb ------------------------------------------------------------------------------------

void ScrollBar::SetRangeAndPosition(Range range, int position, int page)
{
    if (position == m_position && page == m_page && range == m_range)
        return;
    m_range = range;
    m_position = range.IsEmpty() ? 0 : std::clamp(position, range.min, range.max);
    m_page = page;
    UpdateThumb();
}

int ScrollBar::GetTrackLength() const
{
    const Rect track = GetTrackRect();
    return std::max(0, IsVertical() ? track.Height() : track.Width());
}

int ScrollBar::GetThumbLength() const
{
    const int length = GetTrackLength();
    if (!HasRange() || m_page <= 0)
        return length;
    const float positions = static_cast<float>(m_range.max) - static_cast<float>(m_range.min) + 1.0f;
    const float page = static_cast<float>(m_page);
    const int thumb = RoundHalfAwayFromZero(static_cast<float>(length) * page / (positions + page));
    const int minimum = GetMinThumbLength();
    return thumb < minimum ? minimum : std::min(thumb, length);
}

void ScrollBar::UpdateThumb()
{
    if (!HasRange()) {
        m_thumbOffset = 0;
        m_thumbLength = 0;
    } else {
        m_thumbLength = GetThumbLength();
        // A minimum thumb longer than the track stays at the track's start.
        const int free = std::max(0, GetTrackLength() - m_thumbLength);
        m_thumbOffset = MapRangeSigned(m_position, m_range.min, m_range.max, 0, free);
    }
    Invalidate(GetTrackRect());
}

void ScrollBar::MoveClamped(std::int64_t target)
{
    if (!HasRange())
        return;
    const int value = static_cast<int>(std::clamp<std::int64_t>(target, m_range.min, m_range.max));
    if (value == m_position)
        return;
    m_position = value;
    UpdateThumb();
    positionChanged(m_position);
}

void ScrollBar::StepBy(int delta)
{
    MoveClamped(static_cast<std::int64_t>(m_position) + delta);
}

void ScrollBar::SetPosition(int value)
{
    MoveClamped(value);
}

// --- Presses --------------------------------------------------------------------------------------------

int ScrollBar::TrackCoordinate(Point point) const
{
    const Rect track = GetTrackRect();
    return IsVertical() ? point.y - track.top : point.x - track.left;
}

void ScrollBar::BeginPress(PressMode mode)
{
    m_pressMode = mode;
    GetFrame()->SetCapture(this);
    Invalidate();
}

void ScrollBar::StartRepeatDelay()
{
    if (m_delayTimerArmed)
        GetFrame()->KillTimer(m_delayTimer);
    m_delayTimer = GetFrame()->StartTimer(this, static_cast<std::uint32_t>(GetRepeatDelay()), true);
    m_delayTimerArmed = true;
}

void ScrollBar::EndPress()
{
    m_pressMode = PRESS_NONE;
    Invalidate();
    m_grabOffset = 0;
    m_thumbGrabbed = false;
    if (m_delayTimerArmed)
        GetFrame()->KillTimer(m_delayTimer);
    m_delayTimer = 0;
    m_delayTimerArmed = false;
    if (m_repeatTimerArmed)
        GetFrame()->KillTimer(m_repeatTimer);
    m_repeatTimer = 0;
    m_repeatTimerArmed = false;
}

bool ScrollBar::OnLeftButtonDown(Point point, std::uint32_t)
{
    const bool onDecrement = GetDecrementArrowRect().Contains(point);
    const bool onIncrement = !onDecrement && GetIncrementArrowRect().Contains(point);
    if (!HasRange()) {
        if (onDecrement || onIncrement)
            arrowAtLimit(onIncrement);
        return true;
    }
    const int arrowStep = m_page / 10;
    if (onDecrement || onIncrement) {
        BeginPress(onDecrement ? PRESS_DECREMENT_ARROW : PRESS_INCREMENT_ARROW);
        if (onDecrement ? m_position <= m_range.min : m_position >= m_range.max)
            arrowAtLimit(onIncrement);
        else
            StepBy(onDecrement ? -arrowStep : arrowStep);
        StartRepeatDelay();
        return true;
    }
    if (!GetTrackRect().Contains(point))
        return true;
    const int c = TrackCoordinate(point);
    // A zero-length thumb still takes hold on the pixel before its offset and on the offset itself.
    const int thumbEnd = m_thumbOffset + m_thumbLength - 1;
    const int first = std::min(m_thumbOffset, thumbEnd);
    const int last = std::max(m_thumbOffset, thumbEnd);
    if (c >= first && c <= last) {
        m_grabOffset = c - m_thumbOffset;
        m_thumbGrabbed = true;
        BeginPress(PRESS_THUMB);
        return true;
    }
    BeginPress(PRESS_TRACK);
    StepBy(c < first ? -m_page : m_page);
    StartRepeatDelay();
    return true;
}

void ScrollBar::PageTowards(Point point)
{
    if (!GetTrackRect().Contains(point))
        return;
    const int c = TrackCoordinate(point);
    if (c < m_thumbOffset)
        StepBy(-m_page);
    else if (c >= m_thumbOffset + m_thumbLength)
        StepBy(m_page);
}

void ScrollBar::OnTimer(std::uint32_t id)
{
    if (m_delayTimerArmed && id == m_delayTimer) {
        GetFrame()->KillTimer(m_delayTimer);
        m_delayTimer = 0;
        m_delayTimerArmed = false;
        m_repeatTimer = GetFrame()->StartTimer(this, static_cast<std::uint32_t>(GetRepeatInterval()), false);
        m_repeatTimerArmed = true;
        return;
    }
    if (!m_repeatTimerArmed || id != m_repeatTimer)
        return;
    const Point point = GetFrame()->GetMousePosition() - GetAbsolutePosition();
    const int arrowStep = m_page / 10;
    switch (m_pressMode) {
    case PRESS_DECREMENT_ARROW:
        if (GetDecrementArrowRect().Contains(point))
            StepBy(-arrowStep);
        break;
    case PRESS_INCREMENT_ARROW:
        if (GetIncrementArrowRect().Contains(point))
            StepBy(arrowStep);
        break;
    case PRESS_TRACK:
        PageTowards(point);
        break;
    default:
        break;
    }
}

bool ScrollBar::OnMouseMove(Point point, std::uint32_t)
{
    if (m_range.min >= m_range.max || m_pressMode != PRESS_THUMB)
        return true;
    const int free = GetTrackLength() - m_thumbLength;
    if (free > 0)
        SetPosition(MapRangeSigned(TrackCoordinate(point) - m_grabOffset, 0, free, m_range.min, m_range.max));
    return true;
}

bool ScrollBar::OnLeftButtonUp(Point, std::uint32_t)
{
    if (GetFrame()->GetCaptureWindow() == this)
        GetFrame()->ReleaseCapture();
    EndPress();
    return true;
}

bool ScrollBar::OnMouseWheel(Point, std::int32_t delta, std::uint32_t flags)
{
    if (!HasRange())
        return true;
    float d = static_cast<float>(delta) / -static_cast<float>(kWheelNotch) * m_wheelStep;
    if (flags & ModifierFlags::kShift)
        d *= kShiftWheelFactor;
    if (flags & ModifierFlags::kCtrl)
        d /= kCtrlWheelDivisor;
    // Held inside what a position step can be before rounding.
    d = std::clamp(d, -kMaxWheelStep, kMaxWheelStep);
    MoveClamped(static_cast<std::int64_t>(m_position) + RoundHalfAwayFromZero(d));
    return true;
}

void ScrollBar::OnResize()
{
    UpdateThumb();
}

} // namespace UI
