#include "presets/PresetContents.h"

#include <gtest/gtest.h>

namespace {

using Preset::ElementParamKey;
using Preset::ElementParamKeyHash;
using Preset::PresetContents;

TEST(PresetContentsTest, KeysHashByTheNamesBytes)
{
    struct Row
    {
        const char* element;
        const char* param;
        std::uint64_t hash;
    };
    // FNV-1a 64 of each name folded in with the 64-bit hash_combine step, computed independently.
    const Row rows[] = {
        {"Global", "Global Bypass", 0xa6aa4a01587dd735ull},
        {"Decrackle", "Vavadariri Skew", 0x3f34c8f4fcd6f61full},
        {"", "", 0xf24fa7ef7a690098ull},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.param);
        EXPECT_EQ(ElementParamKeyHash{}(ElementParamKey{row.element, row.param}), row.hash);
    }
    EXPECT_EQ(Preset::HashNameBytes("Global"), 0x681c086b8f7afcaeull);
    EXPECT_NE(ElementParamKeyHash{}({"a", "b"}), ElementParamKeyHash{}({"b", "a"}));
}

TEST(PresetContentsTest, KeysCompareEveryByte)
{
    const ElementParamKey plain{"Global", "Bypass"};
    const ElementParamKey withNul{String::FromStd(std::string_view("Global\0x", 8)), "Bypass"};
    EXPECT_EQ(plain, (ElementParamKey{"Global", "Bypass"}));
    EXPECT_FALSE(plain == withNul);
    EXPECT_NE(ElementParamKeyHash{}(plain), ElementParamKeyHash{}(withNul));
    EXPECT_TRUE((ElementParamKey{"A", "z"}) < (ElementParamKey{"B", "a"}));
    EXPECT_TRUE((ElementParamKey{"A", "a"}) < (ElementParamKey{"A", "b"}));
}

PresetContents Sample()
{
    PresetContents contents;
    Preset::FloatParamValue value;
    value.value = 2.5f;
    value.sliderId = 4;
    value.category = "Global";
    contents.params.emplace(ElementParamKey{"Global", "Gain"}, value);
    contents.extraBytes["Global"] = Preset::ExtraBytesEntry{nullptr, {1, 2, 3}, "Global"};
    contents.categories["Global"] = true;
    contents.sliders.emplace_back().name = "S";
    contents.checkBoxes.emplace_back().name = "C";
    return contents;
}

void ExpectEmpty(const PresetContents& contents)
{
    EXPECT_TRUE(contents.params.empty());
    EXPECT_TRUE(contents.extraBytes.empty());
    EXPECT_TRUE(contents.categories.empty());
    EXPECT_TRUE(contents.sliders.empty());
    EXPECT_TRUE(contents.checkBoxes.empty());
}

TEST(PresetContentsTest, CopiesAreDeepAndMovesLeaveTheSourceEmpty)
{
    ExpectEmpty(PresetContents());

    PresetContents original = Sample();
    PresetContents copy = original;
    std::get<Preset::FloatParamValue>(copy.params.begin()->second).value = 9.0f;
    copy.extraBytes["Global"].bytes[0] = 7;
    EXPECT_EQ(std::get<Preset::FloatParamValue>(original.params.begin()->second).value, 2.5f);
    EXPECT_EQ(original.extraBytes["Global"].bytes[0], 1);

    PresetContents moved(std::move(original));
    ExpectEmpty(original);
    EXPECT_EQ(moved.params.size(), 1u);
    EXPECT_EQ(*std::get<Preset::FloatParamValue>(moved.params.begin()->second).sliderId, 4);

    PresetContents assigned;
    assigned = std::move(moved);
    ExpectEmpty(moved);
    EXPECT_EQ(assigned.sliders.size(), 1u);
    EXPECT_EQ(assigned.checkBoxes.size(), 1u);
    EXPECT_EQ(assigned.categories.at("Global"), true);
}

} // namespace
