#pragma once

// Analytics::Event: one usage report, copied freely (the queue and the commands hold copies); a nested
// event is shared through its pointer. Building one stamps it with the current UTC time as custom
// dimension 10. Any thread; an event is used by one thread at a time.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <variant>

namespace Analytics {

class Event;

// The typed value of a report; the alternative's position is its kind.
using EventValue = std::variant<std::int32_t, std::uint32_t, float, String, bool, std::shared_ptr<Event>>;

class Event
{
public:
    static constexpr std::int32_t kEventType = 0;
    static constexpr std::int32_t kScreenViewType = 1;
    static constexpr std::int32_t kTimestampDimension = 10;
    // UTC, so the zone offset is always +0000.
    static constexpr const char* kTimestampFormat = "%FT%T+0000";

    Event(const String& category, const String& action, std::int32_t type, EventValue value,
          checked_value<String> label = {});

    // Inserts or replaces the entry of that index.
    void SetCustomDimension(std::int32_t index, const String& text);
    // False for an empty action or a missing type, for a label beside a String value (both would be the
    // hit's "el"), and for a nested event that is missing or not valid itself.
    bool IsValid() const;

    const String& GetCategory() const { return m_category; }
    const String& GetAction() const { return m_action; }
    const EventValue& GetValue() const { return m_value; }
    const checked_value<std::int32_t>& GetType() const { return m_type; }
    const std::map<std::int32_t, String>& GetCustomDimensions() const { return m_customDimensions; }
    const checked_value<String>& GetLabel() const { return m_label; }

    static String FormatTimestamp(std::time_t time);

private:
    String m_category;
    String m_action;
    EventValue m_value;
    checked_value<std::int32_t> m_type;
    std::map<std::int32_t, String> m_customDimensions;
    checked_value<String> m_label;
};

} // namespace Analytics
