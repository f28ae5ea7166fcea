#include "analytics/Event.h"

#include <array>

namespace Analytics {

Event::Event(const String& category, const String& action, std::int32_t type, EventValue value,
             checked_value<String> label)
    : m_category(category), m_action(action), m_value(std::move(value)), m_type(type), m_label(std::move(label))
{
    SetCustomDimension(kTimestampDimension, FormatTimestamp(std::time(nullptr)));
}

void Event::SetCustomDimension(std::int32_t index, const String& text)
{
    m_customDimensions[index] = text;
}

bool Event::IsValid() const
{
    if (m_action.IsEmpty() || !m_type)
        return false;
    if (m_label && std::holds_alternative<String>(m_value))
        return false;
    if (const auto* nested = std::get_if<std::shared_ptr<Event>>(&m_value))
        return *nested && (*nested)->IsValid();
    return true;
}

String Event::FormatTimestamp(std::time_t time)
{
    std::tm utc{};
    if (!gmtime_r(&time, &utc))
        return String("");
    std::array<char, 64> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), kTimestampFormat, &utc);
    return String(text.data(), static_cast<unsigned>(length));
}

} // namespace Analytics
