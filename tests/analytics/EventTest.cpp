#include "analytics/Event.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace {

using Analytics::Event;

TEST(Event, ValidityTable)
{
    auto valid = std::make_shared<Event>("C", "A", Event::kEventType, 1);
    auto invalid = std::make_shared<Event>("C", "", Event::kEventType, 1);
    const struct
    {
        const char* what;
        Event event;
        bool valid;
    } cases[] = {
        {"plain", Event("C", "A", Event::kEventType, 1), true},
        {"empty category", Event("", "A", Event::kEventType, 1), true},
        {"empty action", Event("C", "", Event::kEventType, 1), false},
        {"null action", Event("C", String(), Event::kEventType, 1), false},
        {"label and number", Event("C", "A", Event::kEventType, 1, String("L")), true},
        {"label and text", Event("C", "A", Event::kEventType, String("T"), String("L")), false},
        {"text without label", Event("C", "A", Event::kEventType, String("T")), true},
        {"valid nested", Event("C", "A", Event::kEventType, valid), true},
        {"invalid nested", Event("C", "A", Event::kEventType, invalid), false},
        {"missing nested", Event("C", "A", Event::kEventType, std::shared_ptr<Event>()), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.event.IsValid(), c.valid) << c.what;
}

TEST(Event, StampedWithTheUtcTimeAndDimensionsReplaceByIndex)
{
    const std::time_t before = std::time(nullptr);
    Event event("C", "A", Event::kEventType, 1);
    const std::time_t after = std::time(nullptr);
    const String stamp = event.GetCustomDimensions().at(Event::kTimestampDimension);
    EXPECT_TRUE(stamp == Event::FormatTimestamp(before) || stamp == Event::FormatTimestamp(after)) << stamp.Bytes();

    EXPECT_EQ(Event::FormatTimestamp(0), String("1970-01-01T00:00:00+0000"));
    EXPECT_EQ(Event::FormatTimestamp(1735689599), String("2024-12-31T23:59:59+0000"));

    event.SetCustomDimension(Event::kTimestampDimension, "mine");
    event.SetCustomDimension(4, "host");
    event.SetCustomDimension(4, "other host");
    EXPECT_EQ(event.GetCustomDimensions().size(), 2u);
    EXPECT_EQ(event.GetCustomDimensions().at(4), String("other host"));
    EXPECT_EQ(event.GetCustomDimensions().at(Event::kTimestampDimension), String("mine"));
}

} // namespace
