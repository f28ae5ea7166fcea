#pragma once

// The undo text a value control reports after a user change. UI thread.

#include "qvbase/util/String.h"

namespace UI {

class Window;

inline constexpr const char* kUndoWithUnitsFormat = "%1: %2%3";

// Emits "<UndoPrefix>: <valueText><UndoUnits>" on the window's undo-text signal; nothing while the
// window's "UndoPrefix" is empty.
void EmitUndoTextWithUnits(Window& window, const String& valueText);

} // namespace UI
