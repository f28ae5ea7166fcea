#pragma once

// UI::Native::DoubleClickDetector: makes double clicks out of button presses where the system reports
// only presses: a press of the same button within the double-click time of the previous one and within
// the double-click box round it is a double click; the press after a double click starts afresh. UI
// thread.

#include "ui/properties/Geometry.h"

#include <cstdint>

namespace UI::Native {

class DoubleClickDetector
{
public:
    // The defaults of the system whose numbers the GUI keeps: 500 ms, a box 4 pixels wide and high.
    static constexpr std::uint32_t kDefaultTimeMs = 500;
    static constexpr std::int32_t kDefaultBoxSize = 4;

    explicit DoubleClickDetector(std::uint32_t timeMs = kDefaultTimeMs, std::int32_t boxSize = kDefaultBoxSize)
        : m_timeMs(timeMs), m_boxSize(boxSize)
    {
    }

    // A press; true when it completes a double click. time is in milliseconds and wraps.
    bool OnPress(int button, Point point, std::uint32_t time);
    void Reset() { m_armed = false; }

    std::uint32_t GetTime() const { return m_timeMs; }
    std::int32_t GetBoxSize() const { return m_boxSize; }

private:
    std::uint32_t m_timeMs;
    std::int32_t m_boxSize;
    bool m_armed = false;
    int m_button = 0;
    Point m_point;
    std::uint32_t m_time = 0;
};

} // namespace UI::Native
