#pragma once

// The editor's mouse event types and modifier flag bits, as the windows receive them and as they are
// offered to the host.

#include <cstdint>

namespace UI {

enum class MouseEventType : std::int32_t {
    LeftDown = 0,
    LeftUp = 1,
    LeftDoubleClick = 2,
    RightDown = 3,
    RightUp = 4,
    RightDoubleClick = 5,
    Move = 6,
    Wheel = 7,
    CursorRefresh = 8,
};

namespace MouseFlags {

inline constexpr std::uint32_t kLeftButton = 0x1;
inline constexpr std::uint32_t kMiddleButton = 0x2;
inline constexpr std::uint32_t kRightButton = 0x4;
inline constexpr std::uint32_t kControl = 0x8;
inline constexpr std::uint32_t kShift = 0x10;
inline constexpr std::uint32_t kSystem = 0x20;
inline constexpr std::uint32_t kAlt = 0x40;

} // namespace MouseFlags

} // namespace UI
