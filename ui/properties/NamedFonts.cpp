#include "ui/properties/NamedFonts.h"

namespace UI {

namespace {

constexpr const char* kFamily = "Arial";
constexpr const char* kFallbackFamily = "Arial Unicode MS";

NamedFontDescription Describe(DefaultFont id, const char* family, float size, int style)
{
    return {id, family, kFallbackFamily, size, style};
}

} // namespace

const std::vector<NamedFontDescription>& GetNamedFontDescriptions()
{
    static const std::vector<NamedFontDescription> fonts{
        Describe(DEFAULTFONT_NORMAL, kFamily, 11, kFontStylePlain),
        Describe(DEFAULTFONT_SMALL, kFamily, 10, kFontStylePlain),
        Describe(DEFAULTFONT_SMALLER, kFamily, 9, kFontStylePlain),
        Describe(DEFAULTFONT_TINY, kFamily, 8, kFontStylePlain),
        Describe(DEFAULTFONT_LARGE, kFamily, 12, kFontStylePlain),
        Describe(DEFAULTFONT_LARGER, kFamily, 14, kFontStylePlain),
        Describe(DEFAULTFONT_EVEN_LARGER, kFamily, 16, kFontStylePlain),
        Describe(DEFAULTFONT_HUGE, kFamily, 20, kFontStylePlain),
        Describe(DEFAULTFONT_SUPER_HUGE, kFamily, 28, kFontStylePlain),
        Describe(DEFAULTFONT_NORMAL_ITALIC, kFamily, 11, kFontStyleItalic),
        Describe(DEFAULTFONT_NORMAL_BOLD, kFamily, 11, kFontStyleBold),
        Describe(DEFAULTFONT_LARGER_BOLD, kFamily, 14, kFontStyleBold),
        Describe(DEFAULTFONT_NORMAL_UNDERLINE, kFamily, 11, kFontStyleUnderline),
        Describe(DEFAULTFONT_NARROW, "Arial Narrow", 11, kFontStylePlain),
        Describe(DEFAULTFONT_UNICODE, "Arial Unicode MS", 11, kFontStylePlain),
        Describe(DEFAULTFONT_UNICODE_ITALIC, "Arial Unicode MS", 11, kFontStyleItalic),
        Describe(DEFAULTFONT_MONOSPACE, "Courier New", 11, kFontStylePlain),
    };
    return fonts;
}

void RegisterNamedFonts(const SetFontFunction& setFont)
{
    if (!setFont)
        return;
    for (const NamedFontDescription& font : GetNamedFontDescriptions())
        setFont(static_cast<int>(font.id), font);
}

} // namespace UI
