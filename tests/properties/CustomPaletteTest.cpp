#include "ui/properties/Palette.h"

#include "qvbase/util/ConfigFile.h"

#include <gtest/gtest.h>

#include <map>
#include <variant>
#include <vector>

namespace {

// A settings store kept in memory: values by their full "/" path; strings and 32-bit numbers only.
class MemoryStore : public Util::ConfigFile
{
public:
    using Value = std::variant<String, std::uint32_t>;

    MemoryStore() : Util::ConfigFile("SOFTWARE/Vendaro/Test/MemoryStore") {}

    void Put(const char* path, Value value)
    {
        const String full(path);
        if (m_values.count(full) == 0)
            m_order.push_back(full);
        m_values[full] = std::move(value);
    }

    void GetValueNames(std::vector<String>& names, const String& subKey) const override
    {
        names.clear();
        const String prefix = subKey + "/";
        for (const String& path : m_order) {
            if (path.StartsWith(prefix) && !path.Mid(prefix.Length()).Find('/'))
                names.push_back(path.Mid(prefix.Length()));
        }
    }
    String GetString(const String& name, const String& defaultValue) const override
    {
        const auto found = m_values.find(name);
        return found != m_values.end() && std::holds_alternative<String>(found->second)
                   ? std::get<String>(found->second)
                   : defaultValue;
    }
    std::uint32_t GetUnsigned(const String& name, std::uint32_t defaultValue) const override
    {
        const auto found = m_values.find(name);
        return found != m_values.end() && std::holds_alternative<std::uint32_t>(found->second)
                   ? std::get<std::uint32_t>(found->second)
                   : defaultValue;
    }
    std::int32_t GetInt(const String& name, std::int32_t defaultValue) const override
    {
        return static_cast<std::int32_t>(GetUnsigned(name, static_cast<std::uint32_t>(defaultValue)));
    }
    bool GetBool(const String& name, bool defaultValue) const override
    {
        return GetUnsigned(name, defaultValue ? 1u : 0u) != 0;
    }

private:
    std::map<String, Value> m_values;
    std::vector<String> m_order;
};

TEST(CustomPaletteTest, SavedEntriesOverrideAndExtendThePaletteWhenSwitchedOn)
{
    MemoryStore store;
    store.Put("Palette/CustomPaletteEnable", 1u);
    store.Put("Palette/Color.LabelTextColor", String(" #FF8000.80 "));
    store.Put("Palette/Color.NewColor", String("0f0f0f"));
    store.Put("Palette/Color.BadColor", String("#0F0F0F0F"));
    store.Put("Palette/Color.WrongType", 5u);
    store.Put("Palette/Alpha.Faded", 300u);
    store.Put("Palette/Bool.Flag", 2u);
    store.Put("Palette/Int.Offset", 0xFFFFFFFEu);
    store.Put("Palette/color.LowerCase", String("FFFFFF"));

    UI::WXPalette palette;
    UI::Palette::LoadCustomPalette(palette, store);
    EXPECT_EQ(*palette.GetColor("LabelTextColor"), 0x80FF8000u);
    EXPECT_EQ(*palette.GetColor("NewColor"), 0xFF0F0F0Fu);
    EXPECT_FALSE(palette.GetColor("BadColor"));
    EXPECT_FALSE(palette.GetColor("WrongType"));
    EXPECT_FALSE(palette.GetColor("LowerCase"));
    EXPECT_EQ(*palette.GetAlpha("Faded"), 44);
    EXPECT_TRUE(*palette.GetBool("Flag"));
    EXPECT_EQ(*palette.GetInt("Offset"), -2);
    // Built-in entries the store does not name stay.
    EXPECT_EQ(*palette.GetColor("ButtonTextColor"), 0xFFFFFFFFu);
}

TEST(CustomPaletteTest, NothingLoadsWhileTheSwitchIsOffOrMissing)
{
    for (const bool withSwitch : {false, true}) {
        MemoryStore store;
        if (withSwitch)
            store.Put("Palette/CustomPaletteEnable", 0u);
        store.Put("Palette/Color.LabelTextColor", String("FF0000"));
        UI::WXPalette palette;
        UI::Palette::LoadCustomPalette(palette, store);
        EXPECT_EQ(*palette.GetColor("LabelTextColor"), 0xFFBBBBBBu);
    }
}

} // namespace
