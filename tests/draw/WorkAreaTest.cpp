#include "ui/draw/WorkArea.h"

#include <gtest/gtest.h>

using UI::Rect;

TEST(WorkArea, ClampRectToWorkArea)
{
    const Rect area{0, 999, 0, 699};
    struct Case
    {
        const char* name;
        Rect rect, expected;
    };
    const Case cases[] = {
        {"inside", {100, 299, 100, 199}, {100, 299, 100, 199}},
        {"left outside", {-50, 149, 10, 59}, {0, 199, 10, 59}},
        {"right outside", {900, 1099, 10, 59}, {800, 999, 10, 59}},
        {"top outside", {10, 59, -20, 79}, {10, 59, 0, 99}},
        {"bottom outside", {10, 59, 650, 749}, {10, 59, 600, 699}},
        {"too wide", {-100, 1499, 0, 99}, {0, 999, 0, 99}},
        {"too wide from inside", {300, 1599, 0, 99}, {0, 999, 0, 99}},
        {"too tall", {0, 99, 200, 1199}, {0, 99, 0, 699}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::Native::ClampRectToWorkArea(c.rect, area), c.expected) << c.name;
    EXPECT_EQ(UI::Native::ClampRectToWorkArea({-5, 5, -5, 5}, Rect{}), (Rect{-5, 5, -5, 5})) << "empty work area";
}

TEST(WorkArea, MonitorWorkAreaComesFromThePlatformOrIsTheRectangle)
{
    const Rect rect{10, 20, 30, 40};
    UI::Native::SetWorkAreaSource({});
    EXPECT_EQ(UI::Native::GetMonitorWorkArea(rect), rect);
    UI::Native::SetWorkAreaSource([](const Rect&, Rect& area) {
        area = {0, 15, 0, 35};
        return true;
    });
    EXPECT_EQ(UI::Native::GetMonitorWorkArea(rect), (Rect{0, 15, 0, 35}));
    EXPECT_EQ(UI::Native::ClampRectToWorkArea(rect), (Rect{5, 15, 25, 35}));
    UI::Native::SetWorkAreaSource([](const Rect&, Rect&) { return false; });
    EXPECT_EQ(UI::Native::GetMonitorWorkArea(rect), rect);
    UI::Native::SetWorkAreaSource({});
}
