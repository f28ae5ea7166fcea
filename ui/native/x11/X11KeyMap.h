#pragma once

// X11 key symbols to the virtual-key numbers the GUI keeps (Tab 9, Return 13, keypad Enter 4096,
// Escape 27, Backspace 8, Delete 46, arrows 37-40, F1 112 ...). Any thread.

#include <cstdint>

namespace UI::Native::X11 {

// The keypad's Enter, told apart from the main Return key.
constexpr std::uint32_t kVirtualKeyKeypadEnter = 0x1000;

// 0 for a key symbol without a virtual key.
std::uint32_t VirtualKeyFromKeySym(unsigned long keySym);

} // namespace UI::Native::X11
