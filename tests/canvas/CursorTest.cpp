#include "Canvas/UI/Cursor.h"

#include <gtest/gtest.h>

namespace {

using UI::Cursor;
using UI::CursorShape;
using UI::CustomCursorResource;

int CountSet(const CustomCursorResource::Mask& mask)
{
    int count = 0;
    for (int r = 0; r < CustomCursorResource::kSize; ++r)
        for (int c = 0; c < CustomCursorResource::kSize; ++c)
            count += CustomCursorResource::GetBit(mask, c, r);
    return count;
}

bool IsInverting(const CustomCursorResource::Image& image, int c, int r)
{
    return CustomCursorResource::GetBit(image.andMask, c, r) && CustomCursorResource::GetBit(image.xorMask, c, r);
}

TEST(Cursor, SystemShapesCarryNoResourceAndBuiltShapesTheirHotSpot)
{
    struct Case
    {
        CursorShape shape;
        bool built;
        UI::Point hotSpot;
    };
    const Case cases[] = {
        {CursorShape::Arrow, false, {}},
        {CursorShape::Hourglass, false, {}},
        {CursorShape::Hand, false, {}},
        {CursorShape::ArrowAll, false, {}},
        {CursorShape::ArrowNESW, false, {}},
        {CursorShape::ArrowNS, false, {}},
        {CursorShape::ArrowNWSE, false, {}},
        {CursorShape::ArrowWE, false, {}},
        {CursorShape::IBeam, false, {}},
        {CursorShape::Cross, false, {}},
        {CursorShape::Blank, true, {0, 0}},
        {CursorShape::HBeam, true, {8, 3}},
        {CursorShape::ZoomIn, true, {5, 5}},
        {CursorShape::ZoomOut, true, {5, 5}},
        {CursorShape::CustomIBeam, true, {4, 7}},
        {CursorShape::CustomHBeam, true, {7, 3}},
        {CursorShape::CustomCross, true, {6, 6}},
        {CursorShape::HandGrabOpen, true, {8, 3}},
        {CursorShape::HandGrabClosed, true, {8, 3}},
    };
    for (const Case& c : cases) {
        const Cursor cursor(c.shape, 0);
        EXPECT_EQ(cursor.GetShape(), c.shape) << static_cast<int>(c.shape);
        ASSERT_EQ(cursor.GetImage() != nullptr, c.built) << static_cast<int>(c.shape);
        if (c.built) {
            EXPECT_EQ(cursor.GetImage()->hotSpot, c.hotSpot) << static_cast<int>(c.shape);
        }
    }
}

TEST(Cursor, CustomBecomesTheArrowAndResourceCursorsShowTheArrowKeepingTheirShape)
{
    const Cursor custom(CursorShape::Custom, 0);
    EXPECT_EQ(custom.GetShape(), CursorShape::Arrow);
    EXPECT_EQ(custom.GetResource(), nullptr);
    EXPECT_EQ(Cursor(static_cast<CursorShape>(99), 0).GetShape(), CursorShape::Arrow);
    for (const CursorShape shape : {CursorShape::Lasso, CursorShape::MagicWand}) {
        for (int parameter = 0; parameter < 3; ++parameter) {
            const Cursor cursor(shape, parameter);
            EXPECT_EQ(cursor.GetShape(), shape);
            ASSERT_NE(cursor.GetResource(), nullptr);
            EXPECT_EQ(cursor.GetImage(), nullptr);
        }
    }
    EXPECT_EQ(Cursor(CursorShape::Lasso, 1).GetResource()->GetResourceNumber(), 504);
    EXPECT_EQ(Cursor(CursorShape::MagicWand, 2).GetResource()->GetResourceNumber(), 502);
}

TEST(Cursor, EqualityAndSharedResources)
{
    Cursor namedA;
    namedA.SetName("a");
    Cursor namedB;
    namedB.SetName("b");
    EXPECT_EQ(namedA, namedB) << "names count only for Custom";

    const Cursor open(CursorShape::HandGrabOpen, 0);
    const Cursor closed(CursorShape::HandGrabClosed, 0);
    EXPECT_EQ(open.GetResource(), closed.GetResource());
    EXPECT_NE(open, closed);

    const Cursor zoom0(CursorShape::ZoomIn, 0);
    const Cursor zoom1(CursorShape::ZoomIn, 1);
    EXPECT_EQ(zoom0.GetResource(), zoom1.GetResource()) << "the parameter picks no variant of Zoom In";
    EXPECT_NE(zoom0, zoom1);

    const Cursor cross[3] = {
        {CursorShape::CustomCross, 0}, {CursorShape::CustomCross, 1}, {CursorShape::CustomCross, 2}};
    EXPECT_NE(cross[0].GetResource(), cross[1].GetResource());
    EXPECT_NE(cross[1].GetResource(), cross[2].GetResource());
    EXPECT_EQ(Cursor(CursorShape::CustomCross, 2).GetResource(), cross[2].GetResource()) << "built once";
}

TEST(Cursor, MarkersInvertTheirBoxesMiddleRowAndForPlusColumn)
{
    const CustomCursorResource::Image& plain = *Cursor(CursorShape::CustomCross, 0).GetImage();
    const CustomCursorResource::Image& plus = *Cursor(CursorShape::CustomCross, 1).GetImage();
    const CustomCursorResource::Image& minus = *Cursor(CursorShape::CustomCross, 2).GetImage();
    // The marker box of the cross is at (10, 10); its middle is (12, 12).
    for (int i = 10; i < 15; ++i) {
        EXPECT_TRUE(IsInverting(plus, i, 12));
        EXPECT_TRUE(IsInverting(plus, 12, i));
        EXPECT_TRUE(IsInverting(minus, i, 12));
    }
    EXPECT_FALSE(IsInverting(minus, 12, 10));
    EXPECT_FALSE(IsInverting(plain, 12, 12));
    EXPECT_EQ(CountSet(plus.xorMask) - CountSet(plain.xorMask), 9);
    EXPECT_EQ(CountSet(minus.xorMask) - CountSet(plain.xorMask), 5);
}

TEST(Cursor, MaskBitsRunMostSignificantFirstInRowsOfFourBytes)
{
    CustomCursorResource::Mask mask{};
    CustomCursorResource::SetBit(mask, 0, 0, true);
    CustomCursorResource::SetBit(mask, 9, 1, true);
    EXPECT_EQ(mask[0], 0x80);
    EXPECT_EQ(mask[5], 0x40);
    const CustomCursorResource::Image& blank = *Cursor(CursorShape::Blank, 0).GetImage();
    EXPECT_EQ(CountSet(blank.andMask), 32 * 32);
    EXPECT_EQ(CountSet(blank.xorMask), 0);
    const CustomCursorResource::Image& hBeam = *Cursor(CursorShape::HBeam, 0).GetImage();
    EXPECT_TRUE(IsInverting(hBeam, 1, 3));
    EXPECT_TRUE(IsInverting(hBeam, 14, 3));
    EXPECT_TRUE(IsInverting(hBeam, 0, 6));
    EXPECT_TRUE(IsInverting(hBeam, 15, 0));
    EXPECT_FALSE(IsInverting(hBeam, 7, 5));
}

} // namespace
