#pragma once

// The undo texts of the value controls: "<UndoPrefix>: <value><UndoUnits>", or "<UndoPrefix>: On" and
// "...: Off" for two-state controls, emitted on the window's undo-text signal after a user change; nothing
// while the window's "UndoPrefix" is empty. UI thread.

#include "qvbase/util/String.h"

#include <initializer_list>

namespace UI {

class Window;

inline constexpr const char* kValueUndoPattern = "%1: %2%3";
inline constexpr const char* kSwitchUndoPattern = "%1: %2";
inline constexpr const char* kSwitchOnText = "On";
inline constexpr const char* kSwitchOffText = "Off";

// "%1".."%9" of the pattern filled in one pass, so that a filled text's own '%' stays as it is.
String FillPattern(const char* pattern, std::initializer_list<String> values);

// Emits the entry for the value text unless the prefix is empty; answers whether it did. The value text
// is made only when an entry is emitted.
template <typename MakeValueText>
bool EmitValueUndoEntry(Window& window, MakeValueText makeValueText);

// The prefix, or an empty text when it is unset or empty.
String GetUndoPrefix(const Window& window);
void EmitValueUndoText(Window& window, const String& prefix, const String& valueText);
// "<prefix>: On" or "<prefix>: Off"; answers whether it emitted.
bool EmitSwitchUndoEntry(Window& window, bool on);

template <typename MakeValueText>
bool EmitValueUndoEntry(Window& window, MakeValueText makeValueText)
{
    const String prefix = GetUndoPrefix(window);
    if (prefix.IsEmpty())
        return false;
    EmitValueUndoText(window, prefix, makeValueText());
    return true;
}

} // namespace UI
