#pragma once

// The colours of the system's drawn pop-ups: the menu and the inline edit.

#include <cstdint>

namespace UI::Native::PopupColours {

inline constexpr std::uint32_t kMenuBackground = 0xFFF4F4F4;
inline constexpr std::uint32_t kEditBackground = 0xFFFFFFFF;
inline constexpr std::uint32_t kMenuBorder = 0xFF8A8A8A;
inline constexpr std::uint32_t kEditBorder = 0xFF5A5A5A;
inline constexpr std::uint32_t kMenuText = 0xFF1A1A1A;
inline constexpr std::uint32_t kEditText = 0xFF000000;
inline constexpr std::uint32_t kDisabledText = 0xFF9A9A9A;
inline constexpr std::uint32_t kSeparator = 0xFFC8C8C8;
// The hovered menu item and the selected text.
inline constexpr std::uint32_t kHighlight = 0xFF3874D0;
inline constexpr std::uint32_t kHighlightText = 0xFFFFFFFF;

} // namespace UI::Native::PopupColours
