#include "ui/properties/CanvasMessages.h"
#include "ui/properties/NamedFonts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(NamedFontsTest, EveryNamedFontIsRegisteredUnderItsId)
{
    std::vector<int> ids;
    UI::RegisterNamedFonts([&ids](int id, const UI::NamedFontDescription& font) {
        EXPECT_EQ(id, static_cast<int>(font.id));
        EXPECT_FALSE(font.family.IsEmpty());
        EXPECT_GT(font.size, 0.0f);
        ids.push_back(id);
    });
    ASSERT_EQ(ids.size(), 17u);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(ids[static_cast<std::size_t>(i)], i);
    UI::RegisterNamedFonts(nullptr);
}

TEST(CanvasMessagesTest, NamesGiveStableDistinctNumbers)
{
    const UI::CanvasMessages& messages = UI::GetCanvasMessages();
    EXPECT_GE(messages.update, 0xC000u);
    EXPECT_NE(messages.update, messages.closeHostWindow);
    EXPECT_NE(messages.closeHostWindow, messages.syncAccessibilityTree);
    EXPECT_EQ(UI::RegisterWindowMessage(UI::kCanvasUpdateMessageName), messages.update);
    EXPECT_EQ(UI::RegisterWindowMessage("vendaro_wm_qv_canvas_update"), messages.update);
    EXPECT_EQ(UI::RegisterWindowMessage(""), 0u);
}

} // namespace
