#pragma once

// UI::FontSpec: a font description: a font file (null for the canvas's named fonts, found by family), a
// family with a fallback family, a size and a style (NamedFontStyle: 1 plain, 2 bold, 3 italic,
// 4 underline). The size is the em height in pixels at display scale 1.

#include "qvbase/util/String.h"
#include "ui/properties/NamedFonts.h"

namespace UI {

struct FontSpec
{
    String filePath;
    String family;
    String fallbackFamily;
    float size = 11.0f;
    int style = kFontStylePlain;

    static FontSpec FromNamedFont(const NamedFontDescription& description)
    {
        return {String(), description.family, description.fallbackFamily, description.size, description.style};
    }
};

} // namespace UI
