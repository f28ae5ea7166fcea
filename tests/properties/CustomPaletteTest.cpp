#include "ui/properties/Palette.h"

#include "qvbase/util/ConfigFile.h"

#include "support/ScopedSettingsDatabase.h"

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

    void Put(const char* path, Value value) { Put(String(path), std::move(value)); }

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

    bool SetString(const String& name, const String& value) override
    {
        Put(name, value);
        return true;
    }
    bool SetUnsigned(const String& name, std::uint32_t value) override
    {
        Put(name, value);
        return true;
    }
    bool SetInt(const String& name, std::int32_t value) override
    {
        return SetUnsigned(name, static_cast<std::uint32_t>(value));
    }
    bool SetBool(const String& name, bool value) override { return SetUnsigned(name, value ? 1u : 0u); }
    bool DeleteValue(const String& name) override
    {
        std::erase(m_order, name);
        return m_values.erase(name) == 1;
    }
    bool Has(const char* path) const { return m_values.count(String(path)) == 1; }
    const Value& At(const char* path) const { return m_values.at(String(path)); }

private:
    void Put(const String& full, Value value)
    {
        if (m_values.count(full) == 0)
            m_order.push_back(full);
        m_values[full] = std::move(value);
    }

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
    // Ints place and size windows: ones no screen has are not taken.
    store.Put("Palette/Int.Lowest", 0x80000000u);
    store.Put("Palette/Int.Highest", 0x7FFFFFFFu);
    store.Put("Palette/Int.JustBeyond", 1048577u);
    store.Put("Palette/Int.Edge", 1048576u);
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
    for (const char* name : {"Lowest", "Highest", "JustBeyond"})
        EXPECT_FALSE(palette.GetInt(name)) << name;
    EXPECT_EQ(*palette.GetInt("Edge"), 1048576);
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

TEST(CustomPaletteTest, SaveThenLoadGivesEveryEntryBack)
{
    UI::Palette saved;
    saved.SetColor("Translucent", 0x80FF8000u);
    saved.SetColor("Opaque", 0xFF0A00FFu);
    saved.SetAlpha("Faded", 7);
    saved.SetBool("Flag", true);
    saved.SetBool("Off", false);
    saved.SetInt("Offset", -2);
    MemoryStore store;
    store.Put("Palette/Color.Gone", String("#010203")); // no longer in the palette: stays
    UI::Palette::SaveEntries(saved, store, "Palette/CustomPaletteEnable", "Palette");
    EXPECT_EQ(std::get<String>(store.At("Palette/Color.Translucent")), String("#FF8000.80"));
    EXPECT_EQ(std::get<String>(store.At("Palette/Color.Opaque")), String("#0A00FF"));
    EXPECT_EQ(std::get<std::uint32_t>(store.At("Palette/Int.Offset")), 0xFFFFFFFEu);
    EXPECT_EQ(std::get<std::uint32_t>(store.At("Palette/CustomPaletteEnable")), 1u);
    EXPECT_TRUE(store.Has("Palette/Color.Gone"));

    UI::Palette loaded;
    UI::Palette::LoadCustomPalette(loaded, store);
    EXPECT_EQ(*loaded.GetColor("Translucent"), 0x80FF8000u);
    EXPECT_EQ(*loaded.GetColor("Opaque"), 0xFF0A00FFu);
    EXPECT_EQ(*loaded.GetAlpha("Faded"), 7);
    EXPECT_TRUE(*loaded.GetBool("Flag"));
    EXPECT_FALSE(*loaded.GetBool("Off"));
    EXPECT_EQ(*loaded.GetInt("Offset"), -2);
}

// Through the real settings store: names with a separator or control bytes keep their entries.
TEST(CustomPaletteTest, NamesWithSeparatorsOrControlBytesComeBackFromTheSettingsDatabase)
{
    TestSupport::ScopedSettingsDatabase database;
    ASSERT_TRUE(database.IsValid());
    Util::ConfigFile store("SOFTWARE/Vendaro/Test/Palette");
    UI::Palette saved;
    saved.SetColor("Fill/Hover", 0xFF102030u);
    saved.SetAlpha("Drop\x07Shadow", 9);
    saved.SetBool("a/b/c", true);
    saved.SetInt("Inset/", -3);
    saved.SetColor("Back\\Slash", 0xFF405060u);
    saved.SetAlpha("Odd\\/Mix\\", 11);
    UI::Palette::SaveEntries(saved, store, "Palette/CustomPaletteEnable", "Palette");
    std::vector<String> subKeys;
    store.GetSubKeyNames(subKeys, "Palette");
    EXPECT_TRUE(subKeys.empty()) << "no entry became a sub-key";

    UI::Palette loaded;
    UI::Palette::LoadCustomPalette(loaded, store);
    EXPECT_EQ(loaded.GetColor("Fill/Hover"), checked_value<std::uint32_t>(0xFF102030u));
    EXPECT_EQ(loaded.GetAlpha("Drop\x07Shadow"), checked_value<std::uint8_t>(9));
    EXPECT_EQ(loaded.GetBool("a/b/c"), checked_value<bool>(true));
    EXPECT_EQ(loaded.GetInt("Inset/"), checked_value<std::int32_t>(-3));
    EXPECT_EQ(loaded.GetColor("Back\\Slash"), checked_value<std::uint32_t>(0xFF405060u));
    EXPECT_EQ(loaded.GetAlpha("Odd\\/Mix\\"), checked_value<std::uint8_t>(11));

    UI::Palette::DeleteCustomEntries(store, "Palette/CustomPaletteEnable", "Palette");
    std::vector<String> left;
    store.GetValueNames(left, "Palette");
    EXPECT_EQ(left, std::vector<String>{String("CustomPaletteEnable")});
}

TEST(CustomPaletteTest, ResetAllDeletesOnlyTheCustomValuesAndSwitchesOff)
{
    MemoryStore store;
    UI::Palette palette;
    palette.SetColor("Accent", 0xFF112233u);
    palette.SetInt("Offset", 3);
    UI::Palette::SaveEntries(palette, store, "Palette/CustomPaletteEnable", "Palette");
    store.Put("Palette/color.LowerCase", String("FFFFFF"));
    store.Put("Palette/Other", 5u);
    UI::Palette::DeleteCustomEntries(store, "Palette/CustomPaletteEnable", "Palette");
    EXPECT_FALSE(store.Has("Palette/Color.Accent"));
    EXPECT_FALSE(store.Has("Palette/Int.Offset"));
    EXPECT_TRUE(store.Has("Palette/color.LowerCase"));
    EXPECT_TRUE(store.Has("Palette/Other"));
    EXPECT_EQ(std::get<std::uint32_t>(store.At("Palette/CustomPaletteEnable")), 0u);

    store.Put("Palette/Color.Accent", String("#445566")); // written again behind the switch's back
    UI::Palette untouched;
    UI::Palette::LoadCustomPalette(untouched, store);
    EXPECT_FALSE(untouched.GetColor("Accent"));
}

TEST(CustomPaletteTest, TheCodeExportSetsEveryEntryBetweenBannersWithCrLf)
{
    const std::string rule = "\t//- -------------------------------------------------------------------------;\r\n";
    const std::string head = rule + "\t//\tBegin pasted code from palette editor\r\n" + rule;
    const std::string foot = rule + "\t//\tEnd pasted code from palette editor\r\n" + rule;
    EXPECT_EQ(rule.size(), 81u); // a tab, "//- ", 73 hyphens, ";" and the line end

    EXPECT_EQ(UI::Palette::FormatAsCode(UI::Palette()).Bytes(),
              head + "\t// Colors\r\n\t\r\n\t// Alphas\r\n\t\r\n\t// Bools\r\n\t\r\n\t// Ints\r\n\t\r\n" + foot);

    UI::Palette palette;
    palette.SetColor("Accent%1", 0x80FF8000u);
    palette.SetAlpha("Faded", 255);
    palette.SetBool("Flag", true);
    palette.SetInt("Offset", -12);
    EXPECT_EQ(UI::Palette::FormatAsCode(palette).Bytes(),
              head +
                  "\t// Colors\r\n\tSetColor( \"Accent%1\", MakePixel(0xFF,0x80,0x00,128) );\r\n\t\r\n"
                  "\t// Alphas\r\n\tSetAlpha( \"Faded\", 255 );\r\n\t\r\n"
                  "\t// Bools\r\n\tSetBool( \"Flag\", true );\r\n\t\r\n"
                  "\t// Ints\r\n\tSetInt( \"Offset\", -12 );\r\n\t\r\n" +
                  foot);
}

} // namespace
