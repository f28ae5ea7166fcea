#include "ui/native/DoubleClickDetector.h"

#include <cstdlib>

namespace UI::Native {

bool DoubleClickDetector::OnPress(int button, Point point, std::uint32_t time)
{
    const std::int32_t half = m_boxSize / 2;
    const bool isDouble = m_armed && button == m_button && static_cast<std::uint32_t>(time - m_time) <= m_timeMs &&
                          std::abs(point.x - m_point.x) <= half && std::abs(point.y - m_point.y) <= half;
    m_armed = !isDouble;
    m_button = button;
    m_point = point;
    m_time = time;
    return isDouble;
}

} // namespace UI::Native
