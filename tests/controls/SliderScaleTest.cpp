#include "ui/controls/SliderScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using UI::SliderScale::PositionRange;
using UI::SliderScale::ValueRange;

enum Type {
    kLinear = 0,
    kLog = 1,
    kRatioLinear = 2,
    kRatioLog = 3,
    kSquareRoot = 4,
    kCubeRoot = 5,
    kQuarticRoot = 6,
    kMirroredLog = 7
};

struct ToValueCase
{
    const char* what;
    int type;
    float ratioPercent;
    PositionRange positions;
    ValueRange values;
    int position;
    float expected;
};

TEST(SliderScaleTest, PositionsGiveTheTapersValues)
{
    const ToValueCase cases[] = {
        {"linear middle of a quarter", kLinear, 0, {0, 200}, {0, 100}, 50, 25.0f},
        {"log half way", kLog, 0, {0, 300}, {20, 20000}, 150, 632.4555f},
        {"log from 0: first end", kLog, 0, {0, 300}, {0, 100}, 0, 0.0f},
        {"log from 0: last end", kLog, 0, {0, 300}, {0, 100}, 300, 100.0f},
        {"ratio-linear above", kRatioLinear, 50, {0, 100}, {0.5f, 4}, 75, 2.5f},
        {"ratio-linear below", kRatioLinear, 50, {0, 100}, {0.5f, 4}, 25, 2.0f / 3.0f},
        {"ratio-linear at the point", kRatioLinear, 50, {0, 100}, {0.5f, 4}, 50, 1.0f},
        {"ratio-log above", kRatioLog, 50, {0, 100}, {0.25f, 4}, 75, 2.0f},
        {"ratio-log below", kRatioLog, 50, {0, 100}, {0.25f, 4}, 25, 0.5f},
        {"square root middle", kSquareRoot, 0, {0, 100}, {-100, 100}, 50, 0.0f},
        {"square root three quarters", kSquareRoot, 0, {0, 100}, {-100, 100}, 75, 25.0f},
        {"square root first", kSquareRoot, 0, {0, 100}, {-100, 100}, 0, -100.0f},
        {"cube root last", kCubeRoot, 0, {0, 100}, {-8, 8}, 100, 8.0f},
        {"quartic root first", kQuarticRoot, 0, {0, 100}, {-16, 16}, 0, -16.0f},
        {"quartic root last", kQuarticRoot, 0, {0, 100}, {-16, 16}, 100, 16.0f},
        {"mirrored log first", kMirroredLog, 0, {0, 200}, {-100, 100}, 0, -100.0f},
        {"mirrored log zero point", kMirroredLog, 0, {0, 200}, {-100, 100}, 100, 0.0f},
        {"mirrored log last", kMirroredLog, 0, {0, 200}, {-100, 100}, 200, 100.0f},
        {"mirrored log without 0 inside", kMirroredLog, 0, {0, 200}, {1, 10}, 120, 0.0f},
        {"type 9 is mirrored log", 9, 0, {0, 200}, {-100, 100}, 0, -100.0f},
        {"linear clamps a position past the end", kLinear, 0, {0, 200}, {0, 100}, 260, 100.0f},
        {"linear reads a negative position as huge", kLinear, 0, {0, 200}, {0, 100}, -5, 100.0f},
        {"log reads a negative position as below", kLog, 0, {0, 300}, {20, 20000}, -5, 20.0f},
        {"one position gives the first end", kLinear, 0, {7, 7}, {3, 9}, 7, 3.0f},
    };
    for (const ToValueCase& c : cases) {
        const float v = UI::SliderScale::PositionToValue(c.type, c.position, c.ratioPercent, c.positions, c.values);
        EXPECT_NEAR(v, c.expected, std::fabs(c.expected) * 1e-5f + 1e-4f) << c.what;
    }
}

struct ToPositionCase
{
    const char* what;
    int type;
    float ratioPercent;
    PositionRange positions;
    ValueRange values;
    float value;
    unsigned int expected;
};

TEST(SliderScaleTest, ValuesGiveTheTapersPositions)
{
    const ToPositionCase cases[] = {
        {"linear", kLinear, 0, {0, 200}, {0, 100}, 25, 50},
        {"linear clamps the value", kLinear, 0, {0, 200}, {0, 100}, 200, 200},
        {"linear of an empty value range", kLinear, 0, {3, 200}, {5, 5}, 5, 3},
        {"log", kLog, 0, {0, 300}, {20, 20000}, 632.46f, 150},
        {"ratio-linear below", kRatioLinear, 50, {0, 100}, {0.5f, 4}, 2.0f / 3.0f, 25},
        {"ratio-linear at 1", kRatioLinear, 50, {0, 100}, {0.5f, 4}, 1, 50},
        {"ratio-linear above", kRatioLinear, 50, {0, 100}, {0.5f, 4}, 2.5f, 75},
        {"ratio-log above", kRatioLog, 50, {0, 100}, {0.25f, 4}, 2, 75},
        {"ratio-log below", kRatioLog, 50, {0, 100}, {0.25f, 4}, 0.5f, 25},
        {"square root", kSquareRoot, 0, {0, 100}, {-100, 100}, 25, 75},
        {"quartic root first", kQuarticRoot, 0, {0, 100}, {-16, 16}, -16, 0},
        {"mirrored log zero", kMirroredLog, 0, {0, 200}, {-100, 100}, 0, 100},
        {"mirrored log below", kMirroredLog, 0, {0, 200}, {-100, 100}, -100, 0},
        {"mirrored log above", kMirroredLog, 0, {0, 200}, {-100, 100}, 100, 200},
        {"mirrored log without 0 inside", kMirroredLog, 0, {0, 200}, {1, 10}, 5, 0},
        {"mirrored log [-1, 1]: zero point at first", kMirroredLog, 0, {10, 200}, {-1, 1}, 0, 10},
        {"type 9 is mirrored log", 9, 0, {0, 200}, {-100, 100}, 0, 100},
    };
    for (const ToPositionCase& c : cases)
        EXPECT_EQ(UI::SliderScale::ValueToPosition(c.type, c.value, c.ratioPercent, c.positions, c.values), c.expected)
            << c.what;
}

// Every taper maps its own positions back onto themselves.
TEST(SliderScaleTest, PositionsRoundTripThroughTheValue)
{
    const struct
    {
        int type;
        ValueRange values;
    } tapers[] = {{kLinear, {-3, 9}},         {kLog, {20, 20000}},     {kLog, {-10, 10}},
                  {kRatioLinear, {0.5f, 4}},  {kRatioLog, {0.25f, 4}}, {kSquareRoot, {-100, 100}},
                  {kCubeRoot, {-8, 27}},      {kQuarticRoot, {0, 16}}, {kMirroredLog, {-100, 100}},
                  {kMirroredLog, {-10, 1000}}};
    const PositionRange positions{0, 120};
    for (const auto& taper : tapers)
        for (int p = positions.first; p <= positions.last; ++p) {
            const float v = UI::SliderScale::PositionToValue(taper.type, p, 50, positions, taper.values);
            EXPECT_EQ(UI::SliderScale::ValueToPosition(taper.type, v, 50, positions, taper.values),
                      static_cast<unsigned int>(p))
                << "type " << taper.type << " position " << p << " value " << v;
        }
}

TEST(SliderScaleTest, UnroundedLogPositionAndLogWorkingRange)
{
    EXPECT_NEAR(UI::SliderScale::LogToFraction(632.4555f, 0.0f, 300.0f, {20, 20000}), 150.0f, 1e-3f);
    EXPECT_NEAR(UI::SliderScale::LogToFraction(0.0f, 0.0f, 300.0f, {0, 100}), 0.0f, 1e-3f);
    EXPECT_NEAR(UI::SliderScale::LogToFraction(100.0f, 0.0f, 300.0f, {0, 100}), 300.0f, 1e-3f);
}

} // namespace
