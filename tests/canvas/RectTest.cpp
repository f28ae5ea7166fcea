#include "ui/properties/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using UI::Rect;

TEST(RectTest, SizeAreaAndContainment)
{
    EXPECT_EQ(Rect().Width(), 0);
    EXPECT_EQ(Rect().Area(), 0);
    EXPECT_TRUE(Rect().IsEmpty());
    EXPECT_EQ(Rect(0, 0, 0, 0).Area(), 1);
    EXPECT_EQ(Rect(0, -5, 0, 9).Area(), 0) << "negative width gives area 0, not a negative product";
    EXPECT_EQ(Rect(0, 99999, 0, 99999).Area(), 10000000000LL);
    EXPECT_TRUE(Rect(2, 4, 2, 4).Contains({4, 2}));
    EXPECT_FALSE(Rect(2, 4, 2, 4).Contains({5, 2}));
}

TEST(RectTest, IntersectNormalisesEmptyResults)
{
    struct Case
    {
        Rect a, b, expected;
    };
    const Case cases[] = {
        {{0, 9, 0, 9}, {20, 29, 0, 9}, {20, 19, 0, 9}},
        {{0, 9, 0, 9}, {5, 14, 5, 14}, {5, 9, 5, 9}},
        {{0, 9, 0, 9}, {0, 9, 30, 40}, {0, 9, 30, 29}},
        {{0, 9, 0, 9}, {10, 19, 0, 9}, {10, 9, 0, 9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersect(c.b), c.expected) << c.a.ToString().CStr() << " ^ " << c.b.ToString().CStr();
        EXPECT_GE(c.a.Intersect(c.b).Width(), 0);
    }
}

TEST(RectTest, UnionIgnoresEmptyOperands)
{
    EXPECT_EQ(Rect().Union({5, 6, 5, 6}), Rect(5, 6, 5, 6));
    EXPECT_EQ(Rect(5, 6, 5, 6).Union(Rect(3, 1, 0, 0)), Rect(5, 6, 5, 6));
    EXPECT_EQ(Rect(9, 1, 9, 1).Union(Rect(7, 2, 7, 2)), Rect(7, 2, 7, 2)) << "two empties give the second";
    EXPECT_EQ(Rect(0, 9, 0, 9).Union({100, 109, 50, 59}), Rect(0, 109, 0, 59));
}

TEST(RectTest, NativeRectRoundTrip)
{
    const UI::NativeRect native{3, 4, 10, 8};
    EXPECT_EQ(Rect(native), Rect(3, 9, 4, 7));
    EXPECT_EQ(Rect(native).ToRECT(), native);
}

TEST(RectTest, ScaleUpKeepsExactSizeScaleDownCoversTouchedPixels)
{
    EXPECT_EQ(Rect(1, 10, 1, 10).Scale(2.0f), Rect(2, 21, 2, 21));
    EXPECT_EQ(Rect(1, 10, 1, 10).Scale(0.5f), Rect(0, 6, 0, 6));
    EXPECT_EQ(Rect(-3, 2, -3, 2).Scale(1.5f), Rect(-5, 3, -5, 3)) << "a half goes away from zero";
    const Rect odd(7, -100, 3, 2);
    EXPECT_EQ(odd.Scale(1.0f), odd);
    const Rect nan = Rect(1, 10, 1, 10).Scale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_LE(nan.left, nan.right) << "a NaN factor takes the shrinking path and still orders its edges";
}

TEST(RectTest, TextForm)
{
    EXPECT_EQ(Rect(0, 99, 10, 59).ToString(), String("[(0,10)-(99,59) 100x50]"));
    for (const Rect& r : {Rect(0, 99, 10, 59), Rect(-20, -1, -7, 300), Rect(5, 5, 5, 5)}) {
        bool ok = false;
        EXPECT_EQ(Rect::FromString(r.ToString(), &ok), r);
        EXPECT_TRUE(ok);
    }
    struct Case
    {
        const char* text;
        bool ok;
        Rect expected;
    };
    const Case cases[] = {
        {"[(0,0)-(9,9) 11x10]", false, Rect()},
        {"[(0, 0)-(9,9) 10x10]", true, Rect(0, 9, 0, 9)},
        {"[(0,0) - (9,9) 10x10]", false, Rect()},
        {"[(0,0)-(9,9) 10x10", true, Rect(0, 9, 0, 9)},
        {"[(0,0)-(9,9)]", false, Rect()},
        {"", false, Rect()},
        {"garbage", false, Rect()},
        // Numbers outside the outside range, or beyond 32 bits, are refused before any sum is made.
        {"[(-2147483648,0)-(-2147483648,0) 1x1]", false, Rect()},
        {"[(0,0)-(2147483646,0) 2147483647x1]", false, Rect()},
        {"[(0,0)-(99999999999,0) 100000000000x1]", false, Rect()},
        {"[(-1048576,0)-(1048575,0) 2097152x1]", false, Rect()},
        {"[(-1048576,0)-(1048576,9) 1048577x10]", false, Rect()},
        {"[(-1048576,0)-(-1,9) 1048576x10]", true, Rect(-1048576, -1, 0, 9)},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(Rect::FromString(c.text, &ok), c.expected) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_EQ(Rect::FromString("[(1,2)-(3,4) 3x3]"), Rect(1, 3, 2, 4)) << "no flag pointer is fine";
}

} // namespace
