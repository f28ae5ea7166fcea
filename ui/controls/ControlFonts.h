#pragma once

// The fonts of the canvas font table that controls draw with, looked up by DefaultFont id with fallback:
// an unset id means DEFAULTFONT_NORMAL and an id the table lacks gives font 0; null only when there are no
// fonts. The canvas keeps no font table of its own yet, so the table here is the seventeen named fonts,
// made once per process; a replacement look-up can be installed (tests install one without fonts). UI
// thread only.

#include "qvbase/util/CheckedValue.h"
#include "ui/draw/Font.h"
#include "ui/properties/PropertyEnums.h"

#include <functional>

namespace UI {

class Canvas;

using ControlFontLookup = std::function<Font*(Canvas*, checked_value<DefaultFont>)>;

Font* GetControlFont(Canvas* canvas, checked_value<DefaultFont> id);

// Installs a look-up in place of the named fonts; an empty function restores them.
void SetControlFontLookup(ControlFontLookup lookup);

} // namespace UI
