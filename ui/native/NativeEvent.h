#pragma once

// UI::Native::NativeEvent: one input or window event of a native window in neutral form, what a backend
// hands to the host window's platform-neutral handler. Mouse and key numbers are the frame's (event
// types, flag bits, virtual-key codes with the keypad Enter as 4096). Plain value.

#include "ui/properties/Geometry.h"

#include <cstdint>

namespace UI::Native {

struct NativeEvent
{
    enum class Kind {
        Mouse,
        Key,
        FocusGained,
        FocusLost,
        MouseEnter,
        MouseLeave,
        // The window moved or changed size: rect holds its position relative to its parent and its size.
        Configure,
        // The user asked to close the window (the window manager's close button).
        CloseRequest,
        // The native window was destroyed by someone else.
        Destroyed,
    };

    // Mouse event types.
    static constexpr int kLeftDown = 0, kLeftUp = 1, kLeftDoubleClick = 2, kRightDown = 3, kRightUp = 4,
                         kRightDoubleClick = 5, kMouseMove = 6, kMouseWheel = 7;
    // Mouse flag bits.
    static constexpr std::uint32_t kLeftButton = 0x01, kMiddleButton = 0x02, kRightButton = 0x04, kControl = 0x08,
                                   kShift = 0x10, kAlt = 0x40;
    // One notch of the wheel.
    static constexpr std::int32_t kWheelDelta = 120;
    // Key event types; key events carry only the kShift and kControl modifier bits.
    static constexpr int kKeyDown = 0, kKeyUp = 1, kKeyChar = 2;

    Kind kind = Kind::Mouse;
    // Mouse: the type, the point in client pixels, the flags and the wheel delta.
    int mouseType = kMouseMove;
    Point point;
    std::uint32_t flags = 0;
    std::int32_t extra = 0;
    // Key: the type, the virtual-key code (for a character the character byte), the character byte (for
    // a key-down or key-up the virtual key's low byte), the modifier bits and whether the key is repeating.
    int keyType = kKeyDown;
    std::uint32_t keyCode = 0;
    std::uint8_t character = 0;
    std::uint32_t modifiers = 0;
    bool repeat = false;
    // Configure: x and y in left/top, width and height as the rectangle's size.
    Rect rect;
    // The server's time of the event in milliseconds, 0 where it has none.
    std::uint32_t time = 0;
};

} // namespace UI::Native
