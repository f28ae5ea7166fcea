#pragma once

// The texts of the design tools' windows: opaque black, sized to their text, at an optional position.

#include "ui/properties/Geometry.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>

namespace UI {

class Frame;
class Text;
class Window;

inline constexpr std::uint32_t kToolTextColor = 0xFF000000u;

Text* MakeToolText(Frame* frame, Window* parent, const String& name, const String& text, checked_value<Point> at = {});

} // namespace UI
