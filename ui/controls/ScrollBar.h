#pragma once

// UI::ScrollBar: the abstract scroll bar. It keeps an integer range, a position and a page, computes the
// thumb from them and turns presses, thumb drags, held arrows and track presses (repeating on frame
// timers) and the mouse wheel into position changes. A look subclass supplies where its arrows and track
// are and draws them; the bar itself draws only its children. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>

namespace UI {

class ScrollBar : public Window
{
public:
    enum PressMode : int {
        PRESS_NONE = 0,
        PRESS_THUMB = 1,
        PRESS_TRACK = 2,
        PRESS_DECREMENT_ARROW = 3,
        PRESS_INCREMENT_ARROW = 4,
    };

    // Positions min to max; empty when max < min.
    struct Range
    {
        int min = 0;
        int max = 100;

        bool IsEmpty() const { return max < min; }
        // Two empty ranges are equal.
        friend bool operator==(const Range& a, const Range& b)
        {
            return (a.IsEmpty() && b.IsEmpty()) || (a.min == b.min && a.max == b.max);
        }
    };

    static constexpr int kDefaultRepeatDelay = 200;
    static constexpr int kDefaultRepeatInterval = 100;
    static constexpr float kDefaultWheelStep = 40.0f;
    static constexpr int kWheelNotch = 120;
    static constexpr float kShiftWheelFactor = 10.0f;
    static constexpr float kCtrlWheelDivisor = 3.0f;
    // A part the bar does not have.
    static constexpr Rect kNoPart{0, -1, 0, -1};

    // orientation 0 runs along x; any other value along y.
    ScrollBar(Frame* frame, Window* parent, const String& name, int orientation);
    ~ScrollBar() override;

    // The new position after a user action changed it.
    Signal<int> positionChanged;
    // An arrow was pressed while nothing could move that way: false for the decrement arrow.
    Signal<bool> arrowAtLimit;

    // --- Geometry of the look, window-relative ---------------------------------------------------------
    virtual int GetThumbLength() const;
    virtual Rect GetDecrementArrowRect() const = 0;
    virtual Rect GetIncrementArrowRect() const = 0;
    virtual Rect GetTrackRect() const = 0;
    virtual int GetMinThumbLength() const = 0;
    virtual int GetRepeatDelay() const { return kDefaultRepeatDelay; }
    virtual int GetRepeatInterval() const { return kDefaultRepeatInterval; }

    // Does not emit positionChanged; the position is clamped into the range (0 for an empty range).
    void SetRangeAndPosition(Range range, int position, int page);
    bool HasRange() const { return !m_range.IsEmpty(); }
    // The track's pixel length along the axis; never negative.
    int GetTrackLength() const;
    void StepBy(int delta);
    void SetPosition(int value);
    void UpdateThumb();
    void EndPress();

    int GetOrientation() const { return m_orientation; }
    bool IsVertical() const { return m_orientation != 0; }
    int GetPosition() const { return m_position; }
    int GetPage() const { return m_page; }
    Range GetRange() const { return m_range; }
    int GetThumbOffset() const { return m_thumbOffset; }
    int GetCurrentThumbLength() const { return m_thumbLength; }
    PressMode GetPressMode() const { return m_pressMode; }
    bool IsThumbGrabbed() const { return m_thumbGrabbed; }
    float GetWheelStep() const { return m_wheelStep; }
    void SetWheelStep(float step) { m_wheelStep = step; }

    void OnResize() override;
    void OnTimer(std::uint32_t id) override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftButtonUp(Point point, std::uint32_t flags) override;
    bool OnMouseMove(Point point, std::uint32_t flags) override;
    bool OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags) override;

private:
    // The point's coordinate along the axis, relative to the track's start.
    int TrackCoordinate(Point point) const;
    // Stores the target clamped into the range, moves the thumb and tells the listeners when the
    // position changed; nothing for an empty range.
    void MoveClamped(std::int64_t target);
    void BeginPress(PressMode mode);
    void StartRepeatDelay();
    void PageTowards(Point point);

    int m_orientation;
    int m_position = 0;
    int m_page = 100;
    Range m_range;
    int m_thumbOffset = 0;
    int m_thumbLength = 0;
    int m_grabOffset = 0;
    bool m_thumbGrabbed = false;
    PressMode m_pressMode = PRESS_NONE;
    std::uint32_t m_delayTimer = 0;
    bool m_delayTimerArmed = false;
    std::uint32_t m_repeatTimer = 0;
    bool m_repeatTimerArmed = false;
    float m_wheelStep = kDefaultWheelStep;
};

} // namespace UI
