#include "qvbase/util/MessageBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MessageBox, ThePresenterGetsTheRequestAndAnswersForTheBox)
{
    std::vector<UI::MessageBoxRequest> shown;
    UI::SetMessageBoxPresenter([&](const UI::MessageBoxRequest& request) {
        shown.push_back(request);
        return UI::kMessageBoxOk;
    });
    const std::pair<std::uint32_t, UI::MessageBoxIcon> icons[] = {
        {0, UI::MessageBoxIcon::None},     {1, UI::MessageBoxIcon::Error},
        {2, UI::MessageBoxIcon::Warning},  {3, UI::MessageBoxIcon::Question},
        {4, UI::MessageBoxIcon::Information}, {5, UI::MessageBoxIcon::None},
    };
    for (const auto& [index, icon] : icons)
        EXPECT_EQ(UI::ShowMessageBox(42, "Title", "Text %1 <b>", index == 1, index), UI::kMessageBoxOk);
    UI::SetMessageBoxPresenter({});

    ASSERT_EQ(shown.size(), std::size(icons));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].icon, icons[i].second) << i;
        EXPECT_EQ(shown[i].ownerWindow, 42u);
        EXPECT_EQ(shown[i].title.Bytes(), "Title");
        EXPECT_EQ(shown[i].text.Bytes(), "Text %1 <b>");
        EXPECT_EQ(shown[i].systemModal, i == 1);
    }
}

} // namespace
