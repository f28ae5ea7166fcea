#pragma once

// Builds style sheets for the property tests from a compact list of entries.

#include "ui/properties/PropertyTypeRegistry.h"
#include "ui/properties/StyleSheet.h"

#include <memory>
#include <string>
#include <vector>

namespace PropertiesTest {

struct SheetEntry
{
    std::string className;
    std::string propertyName;
    std::string propertyType;
    std::string value;
};

// One class object per entry, in order, in the shipped file's layout.
inline std::string SheetJson(const std::vector<SheetEntry>& entries)
{
    std::string json = "{\"Classes\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SheetEntry& e = entries[i];
        json += (i ? ", " : "") + std::string("{\"ClassName\": \"") + e.className +
                "\", \"Properties\": [{\"PropertyName\": \"" + e.propertyName + "\", \"PropertyType\": \"" +
                e.propertyType + "\", \"Value\": \"" + e.value + "\"}]}";
    }
    return json + "]}";
}

inline std::shared_ptr<Util::StyleSheet> MakeSheet(const UI::PropertyTypeRegistry& registry,
                                                   const std::vector<SheetEntry>& entries)
{
    auto sheet = std::make_shared<Util::StyleSheet>();
    sheet->Load(String::FromStd(SheetJson(entries)), registry);
    return sheet;
}

} // namespace PropertiesTest
