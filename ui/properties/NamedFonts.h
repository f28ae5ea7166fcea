#pragma once

// The canvas's named fonts: one description for each DefaultFont id. RegisterNamedFonts hands every one to
// the canvas's font setter (the canvas makes its font objects from them). UI thread only.

#include "qvbase/util/String.h"
#include "ui/properties/PropertyEnums.h"

#include <functional>
#include <vector>

namespace UI {

// A named font's description: no file, a family with a fallback family, a size in points and a style
// (NamedFontStyle).
struct NamedFontDescription
{
    DefaultFont id;
    String family;
    String fallbackFamily;
    float size;
    int style;
};

// Font styles in the style number of a font description; 1 is the plain face.
enum NamedFontStyle : int {
    kFontStylePlain = 1,
    kFontStyleBold = 2,
    kFontStyleItalic = 3,
    kFontStyleUnderline = 4,
};

// The seventeen descriptions, in DefaultFont order.
const std::vector<NamedFontDescription>& GetNamedFontDescriptions();

// Calls setFont(id, description) for each named font, in id order.
using SetFontFunction = std::function<void(int fontId, const NamedFontDescription& description)>;
void RegisterNamedFonts(const SetFontFunction& setFont);

} // namespace UI
