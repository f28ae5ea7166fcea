#pragma once

// A float value on the clipboard, as the value controls copy and paste it: 4 bytes, the value as a
// little-endian IEEE single, under the control's private format, together with the value as text. What
// is read back is finite or nothing: an infinity or NaN from outside would reach the audio. UI thread.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Clipboard.h"

namespace UI::ClipboardValue {

// Decimals of the text copied with the value.
inline constexpr int kTextDecimals = 5;

// Replaces the clipboard's content with the value under the format and its text.
void Copy(Util::Clipboard::Owner owner, Util::Clipboard::Format format, float value);

// The clipboard holds the private format, or a text that reads as a finite number.
bool CanPaste(Util::Clipboard::Owner owner, Util::Clipboard::Format format);

// The value of the private format when present (nothing when its data is shorter than 4 bytes), else
// the clipboard's text read as a number; nothing unless finite.
checked_value<float> Read(Util::Clipboard::Owner owner, Util::Clipboard::Format format);

} // namespace UI::ClipboardValue
