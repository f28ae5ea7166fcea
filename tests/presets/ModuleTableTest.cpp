#include "presets/ModuleTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using Preset::ModuleTable;

TEST(ModuleTableTest, RowsAreIndexedAndUnique)
{
    std::set<std::string> types;
    for (int i = 0; i < ModuleTable::kRowCount; ++i) {
        const Preset::ModuleDescriptor& row = ModuleTable::GetRows()[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.index, i);
        EXPECT_FALSE(row.moduleName.IsEmpty()) << i;
        EXPECT_TRUE(types.insert(row.presetFileType.Bytes()).second) << row.presetFileType.Bytes();
        // Every type finds its own row, so no type shadows another.
        EXPECT_EQ(Preset::FindModuleByPresetFileType(row.presetFileType), checked_value<int>(i));
    }
}

TEST(ModuleTableTest, FixedRows)
{
    const Preset::ModuleDescriptor& product = ModuleTable::GetRow(ModuleTable::kProductRow);
    EXPECT_EQ(product.moduleName, "Decrackle");
    EXPECT_EQ(product.presetFileType, "ZEReraruvoz");
    EXPECT_STREQ(product.category, "Declicker");
    EXPECT_EQ(product.minPluginVersion, checked_value<std::uint32_t>(5000));

    EXPECT_EQ(ModuleTable::kVoiceDenoiserRow, 3);
    EXPECT_EQ(ModuleTable::GetRow(3).minPluginVersion, checked_value<std::uint32_t>(5000));
    EXPECT_EQ(Preset::FindModuleByPresetFileType("ZEReraruvoz"), checked_value<int>(ModuleTable::kProductRow));
}

TEST(ModuleTableTest, Lookups)
{
    const String rowZero = ModuleTable::GetRows()[0].moduleName;
    for (int index : {-1, 36, 1000, -1000})
        EXPECT_EQ(Preset::GetModuleName(index), rowZero) << index;
    EXPECT_EQ(Preset::GetModuleName(ModuleTable::kProductRow), "Decrackle");

    EXPECT_EQ(Preset::GetModuleCategory("Decrackle"), "Declicker");
    EXPECT_EQ(Preset::GetModuleCategory("NoSuchModule"), "NoSuchModule");
    // Byte-wise: another case is another name.
    EXPECT_EQ(Preset::GetModuleCategory("decrackle"), "decrackle");

    EXPECT_FALSE(Preset::FindModuleByPresetFileType("zereraruvoz"));
    EXPECT_FALSE(Preset::FindModuleByPresetFileType(String()));
}

} // namespace
