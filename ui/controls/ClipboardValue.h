#pragma once

// A float value on the clipboard, as the value controls copy and paste it: 4 bytes, the value as a
// little-endian IEEE single, under the control's private format, together with the value as text. What
// is read back is finite or nothing: an infinity or NaN from outside would reach the audio. The controls
// offer Copy and Paste through the frame's context menu. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Clipboard.h"

#include <functional>

namespace UI::ClipboardValue {

// Decimals of the text copied with the value.
inline constexpr int kTextDecimals = 5;
inline constexpr const char* kMenuCopy = "Copy";
inline constexpr const char* kMenuPaste = "Paste";
enum MenuItem : int { kCopyItem = 0, kPasteItem = 1 };

// Replaces the clipboard's content with the value under the format and its text.
void Copy(Util::Clipboard::Owner owner, Util::Clipboard::Format format, float value);

// The clipboard holds the private format, or a text that reads as a finite number.
bool CanPaste(Util::Clipboard::Owner owner, Util::Clipboard::Format format);

// The value of the private format when present (nothing when its data is shorter than 4 bytes), else
// the clipboard's text read as a number; nothing unless finite.
checked_value<float> Read(Util::Clipboard::Owner owner, Util::Clipboard::Format format);

// A right press at point (window coordinates): the frame's context menu, cleared, with "Copy" and, when
// CanPaste, "Paste", placed at the press and kept inside the frame, pops up; its items call onItem with
// their MenuItem, tracked by the window. While a window holds the mouse capture the press is handled
// without a menu; without a context menu it is not handled.
bool PopupMenu(Window& window, Point point, Util::Clipboard::Format format, std::function<void(MenuItem)> onItem);

} // namespace UI::ClipboardValue
