#include "ui/properties/Palette.h"

#include "qvbase/util/ConfigFile.h"
#include "ui/properties/PropertyText.h"

#include <string>

namespace UI {

namespace {

struct NamedColor
{
    const char* name;
    std::uint32_t color;
};

struct NamedAlpha
{
    const char* name;
    std::uint8_t alpha;
};

// The colours the styled controls read, as the product ships them.
constexpr NamedColor kControlColors[] = {
    {"PopoverComboBoxPopupFrameColor", 0x00444444},
    {"PopoverComboBoxPopupUnselectedColor", 0x00A4B1AA},
    {"PopoverComboBoxPopupSelectedColor", 0x00BECCC4},
    {"PopoverComboBoxPopupTextColor", 0xFF000000},
    {"PopoverComboBoxPopupSelectedTextColor", 0xFF000000},
    {"ComboBoxPopupUnselectedColor", 0xFFA4B1AA},
    {"ComboBoxPopupSelectedColor", 0xFFBECCC4},
    {"ComboBoxPopupTextColor", 0xFF000000},
    {"ComboBoxPopupSelectedTextColor", 0xFF000000},
    {"LabelTextColor", 0xFFBBBBBB},
    {"LabelBrightTextColor", 0xFFFFFFFF},
    {"LabelBlueTextColor", 0xFF6666AA},
    {"MenuFrameColor", 0xFF444444},
    {"MenuSelectedColor", 0xFF363637},
    {"MenuUnselectedColor", 0xFF0E0E0E},
    {"MenuTextSelectedColor", 0xFFFFFFFF},
    {"MenuTextUnselectedColor", 0xFFA9A9A9},
    {"ToolTipBorderColor", 0xFF222222},
    {"TooltTipFillColor", 0xFFD7D7F4},
    {"ToolTipTextColor", 0xFF0E0E0E},
    {"OnOffPushButtonTextColor", 0xFF282829},
    {"SecondaryTextColor", 0xFF85908A},
    {"ButtonTextColor", 0xFFFFFFFF},
    {"ListBoxItemTextColor", 0xFFBBC4BE},
    {"ListBoxItemSelectedTextColor", 0xFFFFFFFF},
    {"ListBoxItemSelectedFillColor", 0xFF3A3B43},
    {"ListBoxItemHighlightedFillColor", 0xFF4D4F5A},
};

// Names the controls read that have no shipped value elsewhere: chosen for the dark look of the product
// (grey-green text on near-black, a teal accent).
constexpr NamedColor kDarkLookColors[] = {
    {"BackgroundColor", 0xFF1E1F21},
    {"ComboBoxPopupFrameColor", 0xFF444444},
    {"TealColor", 0xFF4FB3A9},
    {"FadedTextColor", 0xFF6B736F},
    {"DialogActiveTextColor", 0xFFFFFFFF},
    {"SliderColor", 0xFF5A5D63},
    {"SliderGrooveActiveColor", 0xFF85908A},
    {"SliderGrooveOffsetColor", 0xFF3A3B43},
    {"SliderReadoutTextColor", 0xFFBBC4BE},
    {"TabBGActiveColor", 0xFF3A3B43},
    {"TabBGInactiveColor", 0xFF242528},
    {"TabTextActiveColor", 0xFFFFFFFF},
    {"TabTextInactiveColor", 0xFF85908A},
    {"TabButtonActiveColor", 0xFFBBC4BE},
    {"TabButtonHoverColor", 0xFFFFFFFF},
    {"ClockTextShadowColor", 0xFF000000},
};

constexpr NamedAlpha kDarkLookAlphas[] = {
    {"LabelTextEnabledAlpha", 0xFF},
    {"LabelTextDisabledAlpha", 0x66},
};

constexpr const char* kCustomPaletteEnablePath = "Palette/CustomPaletteEnable";
constexpr const char* kCustomPaletteKey = "Palette";
constexpr const char* kColorPrefix = "Color.";
constexpr const char* kAlphaPrefix = "Alpha.";
constexpr const char* kBoolPrefix = "Bool.";
constexpr const char* kIntPrefix = "Int.";

// Two upper-case hexadecimal digits.
std::string HexByte(std::uint32_t byte)
{
    constexpr const char* kDigits = "0123456789ABCDEF";
    return {kDigits[(byte >> 4) & 0xF], kDigits[byte & 0xF]};
}

} // namespace

void Palette::LoadCustomEntries(Palette& palette, const Util::ConfigFile& store, const String& enablePath,
                                const String& paletteKey)
{
    if (!store.GetBool(enablePath, false))
        return;
    std::vector<String> valueNames;
    store.GetValueNames(valueNames, paletteKey);
    for (const String& valueName : valueNames) {
        const String path = paletteKey + "/" + Util::ConfigFile::EscapeName(valueName);
        // The palette name follows the prefix; prefixes are matched case-sensitively.
        const auto nameAfter = [&valueName](const char* prefix) {
            const String text(prefix);
            return valueName.StartsWith(text) ? valueName.Mid(text.Length()) : String();
        };
        if (const String name = nameAfter(kColorPrefix); !name.IsNull()) {
            const Parsed<std::uint32_t> color = ColorFromString(store.GetString(path, ""));
            if (color.ok)
                palette.SetColor(name, color.value);
        } else if (const String alphaName = nameAfter(kAlphaPrefix); !alphaName.IsNull()) {
            palette.SetAlpha(alphaName, static_cast<std::uint8_t>(store.GetInt(path, 0) & 0xFF));
        } else if (const String boolName = nameAfter(kBoolPrefix); !boolName.IsNull()) {
            palette.SetBool(boolName, store.GetBool(path, false));
        } else if (const String intName = nameAfter(kIntPrefix); !intName.IsNull()) {
            // Palette ints size and place windows: one outside the coordinate range is not taken.
            const auto value = static_cast<std::int32_t>(store.GetUnsigned(path, 0));
            if (UI::IsOutsideCoordinateInRange(value))
                palette.SetInt(intName, value);
        }
    }
}

void Palette::LoadCustomPalette(Palette& palette, const Util::ConfigFile& store)
{
    LoadCustomEntries(palette, store, kCustomPaletteEnablePath, kCustomPaletteKey);
}

void Palette::SaveEntries(const Palette& palette, Util::ConfigFile& store, const String& enablePath,
                          const String& paletteKey)
{
    store.SetBool(enablePath, true);
    // A "/" in a palette name stays in the value's name instead of making a sub-key.
    const auto path = [&paletteKey](const char* prefix, const String& name) {
        return paletteKey + "/" + Util::ConfigFile::EscapeName(prefix + name);
    };
    std::vector<String> names;
    palette.GetColorNames(names);
    for (const String& name : names)
        store.SetString(path(kColorPrefix, name), ColorToString(*palette.GetColor(name), true));
    palette.GetAlphaNames(names);
    for (const String& name : names)
        store.SetInt(path(kAlphaPrefix, name), *palette.GetAlpha(name));
    palette.GetBoolNames(names);
    for (const String& name : names)
        store.SetBool(path(kBoolPrefix, name), *palette.GetBool(name));
    palette.GetIntNames(names);
    for (const String& name : names)
        store.SetUnsigned(path(kIntPrefix, name), static_cast<std::uint32_t>(*palette.GetInt(name)));
}

void Palette::DeleteCustomEntries(Util::ConfigFile& store, const String& enablePath, const String& paletteKey)
{
    store.SetBool(enablePath, false);
    std::vector<String> valueNames;
    store.GetValueNames(valueNames, paletteKey);
    for (const String& valueName : valueNames) {
        for (const char* prefix : {kColorPrefix, kAlphaPrefix, kBoolPrefix, kIntPrefix}) {
            if (valueName.StartsWith(String(prefix))) {
                store.DeleteValue(paletteKey + "/" + Util::ConfigFile::EscapeName(valueName));
                break;
            }
        }
    }
}

String Palette::FormatAsCode(const Palette& palette)
{
    constexpr const char* kRule = "\t//- -------------------------------------------------------------------------;\n";
    // The name goes in as it is, after the numbers, so that a '%' in it is never taken for a placeholder.
    const auto call = [](const char* function, const String& name, const String& arguments) {
        return String("\t") + function + "( \"" + name + "\", " + arguments + " );\n";
    };
    const auto hex = [](std::uint32_t byte) { return String::FromStd(HexByte(byte)); };
    String text = String(kRule) + "\t//\tBegin pasted code from palette editor\n" + kRule;
    std::vector<String> names;
    text += "\t// Colors\n";
    palette.GetColorNames(names);
    for (const String& name : names) {
        const std::uint32_t color = *palette.GetColor(name);
        text += call("SetColor", name,
                     String("MakePixel(0x%1,0x%2,0x%3,%4)")
                         .Arg(hex((color >> 16) & 0xFF))
                         .Arg(hex((color >> 8) & 0xFF))
                         .Arg(hex(color & 0xFF))
                         .Arg(color >> 24));
    }
    text += "\t\n\t// Alphas\n";
    palette.GetAlphaNames(names);
    for (const String& name : names)
        text += call("SetAlpha", name, String("%1").Arg(static_cast<unsigned>(*palette.GetAlpha(name))));
    text += "\t\n\t// Bools\n";
    palette.GetBoolNames(names);
    for (const String& name : names)
        text += call("SetBool", name, *palette.GetBool(name) ? "true" : "false");
    text += "\t\n\t// Ints\n";
    palette.GetIntNames(names);
    for (const String& name : names)
        text += call("SetInt", name, String("%1").Arg(*palette.GetInt(name)));
    text += String("\t\n") + kRule + "\t//\tEnd pasted code from palette editor\n" + kRule;
    return text.ReplaceAll("\n", "\r\n");
}

void WXPalette::FillDefaults()
{
    for (const NamedColor& entry : kControlColors)
        SetColor(entry.name, entry.color);
    for (const NamedColor& entry : kDarkLookColors)
        SetColor(entry.name, entry.color);
    for (const NamedAlpha& entry : kDarkLookAlphas)
        SetAlpha(entry.name, entry.alpha);
}

} // namespace UI
