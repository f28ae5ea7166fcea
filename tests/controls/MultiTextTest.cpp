#include "ControlsTestSupport.h"

#include "ui/controls/MultiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using UI::MultiText;

struct MultiTextTest : ControlsTest::HostFixture
{
    MultiText Make(const char* text, bool sizeToText, MultiText::Justification justification = MultiText::kJustifyLeft)
    {
        return MultiText(&frame, nullptr, "Lines", text, {}, sizeToText, justification, UI::LayoutRole::Container);
    }
};

TEST_F(MultiTextTest, SizesToItsLines)
{
    MultiText probe = Make("x", true);
    const std::int32_t lineHeight = probe.GetHeight();
    ASSERT_GT(lineHeight, 0);

    MultiText text = Make("short\na much longer line\nmid", true);
    EXPECT_EQ(text.GetLineCount(), 3u);
    EXPECT_EQ(text.GetWidth(), text.GetTextWidth("a much longer line"));
    EXPECT_EQ(text.GetHeight(), 3 * lineHeight);
    text.SetLineSpacing(-3);
    EXPECT_EQ(text.GetHeight(), 3 * lineHeight - 6);

    text.SizeWidthToLines(2u);
    EXPECT_EQ(text.GetWidth(), text.GetTextWidth("mid"));
    text.SizeWidthToLines(3u);
    EXPECT_EQ(text.GetWidth(), text.GetTextWidth("mid")) << "an index past the end changes nothing";
    text.SizeHeightToLines(1u);
    EXPECT_EQ(text.GetHeight(), lineHeight);

    text.SetText("one\ntwo");
    EXPECT_EQ(text.GetHeight(), 2 * lineHeight - 3) << "a new text is fitted again";
    text.SetText("");
    EXPECT_EQ(text.GetLineCount(), 0u);
    EXPECT_EQ(text.GetHeight(), 0);
}

TEST_F(MultiTextTest, FixedSizeKeepsItsRect)
{
    MultiText text = Make("one\ntwo", false);
    text.SetRect(0, 0, 50, 7);
    text.SetText("a third\nline here\nand more");
    EXPECT_EQ(text.GetWidth(), 50);
    EXPECT_EQ(text.GetHeight(), 7);
}

} // namespace
