#pragma once

// Support for the property tests: style sheets built from a compact list of entries, and counters of
// changed signals.

#include "qvbase/util/Signal.h"
#include "qvbase/util/Trackable.h"
#include "ui/properties/PropertyHolder.h"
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

// Counts the emissions of properties' changed signals for as long as it lives.
class ChangeCounters
{
public:
    int& Count(Util::PropertyHolder& holder, const char* name)
    {
        auto counter = std::make_shared<int>(0);
        m_counters.push_back(counter);
        Util::ConnectTrackedSlot(
            holder.FindProperty(name)->Changed(), [counter] { ++*counter; }, m_tracker);
        return *counter;
    }

private:
    Trackable m_tracker;
    std::vector<std::shared_ptr<int>> m_counters;
};

} // namespace PropertiesTest
