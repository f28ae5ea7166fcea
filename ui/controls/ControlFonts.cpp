#include "ui/controls/ControlFonts.h"

#include "ui/properties/NamedFonts.h"

#include <memory>
#include <vector>

namespace UI {

namespace {

ControlFontLookup& InstalledLookup()
{
    static ControlFontLookup lookup;
    return lookup;
}

Font* NamedFont(checked_value<DefaultFont> id)
{
    static const std::vector<std::unique_ptr<Font>> fonts = [] {
        std::vector<std::unique_ptr<Font>> made;
        for (const NamedFontDescription& description : GetNamedFontDescriptions())
            made.push_back(std::make_unique<Font>(FontSpec::FromNamedFont(description)));
        return made;
    }();
    if (fonts.empty())
        return nullptr;
    const auto index = static_cast<std::size_t>(id ? *id : DEFAULTFONT_NORMAL);
    return index < fonts.size() ? fonts[index].get() : fonts.front().get();
}

} // namespace

Font* GetControlFont(Canvas* canvas, checked_value<DefaultFont> id)
{
    const ControlFontLookup& lookup = InstalledLookup();
    return lookup ? lookup(canvas, id) : NamedFont(id);
}

void SetControlFontLookup(ControlFontLookup lookup) { InstalledLookup() = std::move(lookup); }

} // namespace UI
