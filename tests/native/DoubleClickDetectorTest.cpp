#include "ui/native/DoubleClickDetector.h"

#include <gtest/gtest.h>

namespace {

struct Press
{
    int button;
    UI::Point point;
    std::uint32_t time;
    bool isDouble;
};

TEST(DoubleClickDetector, SecondPressWithinTimeAndBoxOfTheSameButton)
{
    struct Case
    {
        const char* name;
        std::vector<Press> presses;
    };
    const Case cases[] = {
        {"fast second press", {{1, {10, 10}, 1000, false}, {1, {10, 10}, 1200, true}}},
        {"at the time limit", {{1, {10, 10}, 1000, false}, {1, {10, 10}, 1500, true}}},
        {"too slow", {{1, {10, 10}, 1000, false}, {1, {10, 10}, 1501, false}}},
        {"inside the box", {{1, {10, 10}, 1000, false}, {1, {12, 8}, 1100, true}}},
        {"outside the box", {{1, {10, 10}, 1000, false}, {1, {13, 10}, 1100, false}}},
        {"another button", {{1, {10, 10}, 1000, false}, {3, {10, 10}, 1100, false}}},
        {"a third press starts afresh",
         {{1, {10, 10}, 1000, false},
          {1, {10, 10}, 1100, true},
          {1, {10, 10}, 1200, false},
          {1, {10, 10}, 1300, true}}},
        {"across the wrap of the clock", {{1, {0, 0}, 0xFFFFFF00u, false}, {1, {0, 0}, 0x10u, true}}},
    };
    for (const Case& c : cases) {
        UI::Native::DoubleClickDetector detector;
        for (const Press& press : c.presses)
            EXPECT_EQ(detector.OnPress(press.button, press.point, press.time), press.isDouble) << c.name;
    }
}

} // namespace
