// The frame snapshot on the clipboard: the capture rectangle as a bitmap block, bottom row first, taken
// without the designer's overlay, with design mode (and an exclusion) as they were afterwards.

#include "design/DesignTestSupport.h"

#include "qvbase/util/Clipboard.h"
#include "ui/draw/ClipboardDib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using DesignTest::FilledWindow;

constexpr std::uint32_t kWindowColour = 0xFF406080u;

struct FrameSnapshotTest : DesignTest::DesignFixture
{
    FrameSnapshotTest() { frame.SetBackgroundColor(DesignTest::kBackground, true); }

    static std::vector<std::uint8_t> ClipboardDib()
    {
        std::vector<std::uint8_t> block;
        Util::Clipboard::GetData(0, UI::ClipboardDib::kFormat, block, 1u << 24);
        return block;
    }
    static std::uint32_t PixelAt(const std::vector<std::uint8_t>& block, std::size_t index)
    {
        const std::size_t at = UI::ClipboardDib::kHeaderSize + index * 4;
        return std::uint32_t(block[at]) | std::uint32_t(block[at + 1]) << 8 | std::uint32_t(block[at + 2]) << 16 |
               std::uint32_t(block[at + 3]) << 24;
    }
};

TEST_F(FrameSnapshotTest, TenByFiveIsTwoHundredFortyBytesOfPixelsBottomRowFirstWithoutTheOverlay)
{
    auto* window = new FilledWindow(&frame, nullptr, "Panel", {20, 59, 30, 49}, kWindowColour);
    EnableDesign();
    design.SetSelection({window});
    frame.RefreshAll();
    host->DispatchUpdate();
    ASSERT_EQ(frame.GetDrawContext()->GetDIBSection()->GetPixel(19, 29) | 0xFF000000u, 0xFFFFFF00u)
        << "the selection frame is on the surface before the copy";

    Util::SetClipboardText(0, String("old"));
    design.SetCaptureRect({15, 24, 27, 31});
    frame.CopyCaptureToClipboard();
    const std::vector<std::uint8_t> block = ClipboardDib();
    ASSERT_EQ(block.size(), 40u + 200u);
    EXPECT_EQ(block.size() - UI::ClipboardDib::kHeaderSize, 10u * 5u * 4u);
    EXPECT_FALSE(Util::Clipboard::HasFormat(Util::Clipboard::kTextFormat)) << "no text is placed";

    // Row 0 of the block is the rectangle's bottom row (y 31): background up to x 19, then the window.
    for (std::size_t x = 0; x < 10; ++x)
        EXPECT_EQ(PixelAt(block, x) | 0xFF000000u, x < 5 ? DesignTest::kBackground : kWindowColour) << x;
    // The top row (y 27) lies above the window, where the selection frame is drawn at y 29 only in design mode.
    for (std::size_t i = 0; i < 50; ++i)
        EXPECT_NE(PixelAt(block, i) | 0xFF000000u, 0xFFFFFF00u) << "no overlay pixel at " << i;

    EXPECT_TRUE(design.IsActive()) << "design mode is back on";
    EXPECT_TRUE(design.GetSelection().empty()) << "emptied by the switch off and on";
    EXPECT_FALSE(frame.IsDesignMode());
}

TEST_F(FrameSnapshotTest, WithoutACaptureRectangleTheWholeFrameAndAnExcludedFrameStaysExcluded)
{
    frame.SetDesignMode(true);
    frame.CopyCaptureToClipboard();
    const std::vector<std::uint8_t> block = ClipboardDib();
    EXPECT_EQ(block.size(), 40u + 400u * 300u * 4u);
    EXPECT_TRUE(frame.IsDesignMode());

    Util::SetClipboardText(0, String("kept"));
    design.SetCaptureRect({10, 9, 0, 5});
    frame.CopyCaptureToClipboard();
    EXPECT_EQ(Util::Clipboard::GetText(0, Util::Clipboard::kMaxTextSize), "kept")
        << "an empty rectangle copies nothing";
}

} // namespace
