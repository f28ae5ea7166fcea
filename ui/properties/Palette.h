#pragma once

// UI::Palette: the named looks of one UI, four tables ordered by the byte order of their names: colours
// (0xAARRGGBB), alphas, bools and ints. UI::WXPalette is the product's palette, filled with its built-in
// values when it is made. The canvas owns one palette and deletes it through the base. UI thread only.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Util {
class ConfigFile;
}

namespace UI {

class Palette
{
public:
    Palette() = default;
    // A copy is a plain Palette with the same four tables.
    Palette(const Palette&) = default;
    Palette& operator=(const Palette&) = default;
    virtual ~Palette() = default;

    // Fills the built-in entries; a plain palette has none.
    virtual void FillDefaults() {}

    // {value, found}; a name the table lacks gives {0, false}.
    checked_value<std::uint32_t> GetColor(const String& name) const { return Find(m_colors, name); }
    checked_value<std::uint8_t> GetAlpha(const String& name) const { return Find(m_alphas, name); }
    checked_value<bool> GetBool(const String& name) const { return Find(m_bools, name); }
    checked_value<std::int32_t> GetInt(const String& name) const { return Find(m_ints, name); }

    // Replace the vector's content with the table's names, in byte order.
    void GetColorNames(std::vector<String>& names) const { Names(m_colors, names); }
    void GetAlphaNames(std::vector<String>& names) const { Names(m_alphas, names); }
    void GetBoolNames(std::vector<String>& names) const { Names(m_bools, names); }
    void GetIntNames(std::vector<String>& names) const { Names(m_ints, names); }

    // Set or add an entry; an absent bool or int erases the name.
    void SetColor(const String& name, std::uint32_t color) { m_colors[name] = color; }
    void SetAlpha(const String& name, std::uint8_t alpha) { m_alphas[name] = alpha; }
    void SetBool(const String& name, const checked_value<bool>& value) { SetOrErase(m_bools, name, value); }
    void SetInt(const String& name, const checked_value<std::int32_t>& value) { SetOrErase(m_ints, name, value); }

    // A custom palette saved in a settings store: under paletteKey the values "Color." + name (colour
    // text), "Alpha." + name, "Bool." + name and "Int." + name (32-bit numbers), switched on by the value
    // at enablePath. When the switch is on, every saved value is set into palette (names it lacks are
    // added); otherwise nothing changes. Colour texts that do not read are skipped.
    static void LoadCustomEntries(Palette& palette, const Util::ConfigFile& store, const String& enablePath,
                                  const String& paletteKey);
    // The start-up load: the switch "Palette/CustomPaletteEnable" and the key "Palette".
    static void LoadCustomPalette(Palette& palette, const Util::ConfigFile& store);
    // Switches the custom palette on and writes every entry of palette, changed or not ("Color." values
    // as "#RRGGBB", with ".AA" below full alpha; ints as their unsigned bit pattern). Saved values whose
    // names the palette lacks stay.
    static void SaveEntries(const Palette& palette, Util::ConfigFile& store, const String& enablePath,
                            const String& paletteKey);
    // Switches the custom palette off and deletes every "Color.", "Alpha.", "Bool." and "Int." value under
    // paletteKey; other values stay.
    static void DeleteCustomEntries(Util::ConfigFile& store, const String& enablePath, const String& paletteKey);
    // The palette as source lines that set each entry, between two banners, with "\r\n" line ends.
    static String FormatAsCode(const Palette& palette);

private:
    template <typename T>
    static checked_value<T> Find(const std::map<String, T>& table, const String& name)
    {
        const auto found = table.find(name);
        return found == table.end() ? checked_value<T>() : checked_value<T>(found->second);
    }
    template <typename T>
    static void Names(const std::map<String, T>& table, std::vector<String>& names)
    {
        names.clear();
        for (const auto& entry : table)
            names.push_back(entry.first);
    }
    template <typename T>
    static void SetOrErase(std::map<String, T>& table, const String& name, const checked_value<T>& value)
    {
        if (value)
            table[name] = *value;
        else
            table.erase(name);
    }

    std::map<String, std::uint32_t> m_colors;
    std::map<String, std::uint8_t> m_alphas;
    std::map<String, bool> m_bools;
    std::map<String, std::int32_t> m_ints;
};

class WXPalette : public Palette
{
public:
    WXPalette() { WXPalette::FillDefaults(); }

    void FillDefaults() override;
};

} // namespace UI
