#pragma once

// Monitor work-area helpers. The platform layer installs the source of work areas; without one a
// rectangle's work area is the rectangle itself. UI thread.

#include "ui/properties/Geometry.h"

#include <functional>

namespace UI::Native {

// Answers the work area of the monitor nearest the rectangle, or false when it knows none.
using WorkAreaSource = std::function<bool(const Rect& rect, Rect& workArea)>;
void SetWorkAreaSource(WorkAreaSource source);

Rect GetMonitorWorkArea(const Rect& rect);

// The rectangle cut to the work area's width and height (keeping its left and top), then moved inside
// it where it sticks out (right when its left is outside, else left when its right is outside; the
// same vertically). Unchanged when the work area is empty.
Rect ClampRectToWorkArea(const Rect& rect, const Rect& workArea);
Rect ClampRectToWorkArea(const Rect& rect);

} // namespace UI::Native
