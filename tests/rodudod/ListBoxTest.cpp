#include "RodudodTestSupport.h"

#include "Canvas/UI/WindowFactory.h"
#include "ui/controls/ScrollView.h"
#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/ListBox.h"
#include "ui/rodudod/ScrollBar.h"
#include "ui/rodudod/StyledControls.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using namespace UI::Rodudod;

constexpr std::uint32_t kBlack = 0xFF000000u;

using ListBoxFixture = RodudodTest::HostFixture;

TEST_F(ListBoxFixture, EachBackgroundTypeChoosesItsBackgroundBarsAndInset)
{
    struct Case
    {
        int type;
        const std::type_info& background;
        int barLook;
        UI::Rect view;
    };
    const Case cases[] = {
        {0, typeid(IndentedBackground), ScrollBar::kPlain, {5, 194, 6, 97}},
        {1, typeid(ControlBackground), ScrollBar::kLight, {4, 195, 4, 95}},
        {2, typeid(UI::Window), ScrollBar::kLight, {4, 195, 4, 95}},
        {3, typeid(ControlBackground), ScrollBar::kLight, {4, 195, 4, 95}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        auto* list = new ListBox(&frame, nullptr, "List", c.type);
        list->SetRect(0, 0, 200, 100);
        UI::ScrollView* view = list->GetScrollView();
        EXPECT_EQ(view->GetRect(), c.view) << "200 x 100 gives 190 x 92 (type 0) or 192 x 92";
        EXPECT_EQ(list->GetListRect(), c.view);

        UI::Window* background = list->GetBackground();
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(typeid(*background), c.background);
        EXPECT_EQ(background->GetName(), String("List Background"));
        EXPECT_EQ(list->GetChild(0), background) << "behind the rows";
        EXPECT_EQ(background->GetRect(), (UI::Rect{0, 199, 0, 99}));
        EXPECT_EQ(background->GetLayoutRole(), UI::LayoutRole::Unplaced);
        EXPECT_EQ(view->GetLayoutRole(), UI::LayoutRole::Unplaced);

        for (const char* name : {ListBox::kVerticalBarName, ListBox::kHorizontalBarName}) {
            auto* bar = dynamic_cast<ScrollBar*>(view->UI::Window::FindChild(String(name)));
            ASSERT_NE(bar, nullptr) << name;
            EXPECT_EQ(bar->GetLook(), c.barLook) << name;
            EXPECT_EQ(bar->IsVertical(), name == std::string(ListBox::kVerticalBarName));
        }
        EXPECT_EQ(list->GetPropertyValue<bool>("Icon On Left").ValueOr(false), true);
        delete list;
    }
}

TEST_F(ListBoxFixture, OnlyTheSelectedRowIsFilledAndTypeTwoShowsNoBackground)
{
    auto* list = new ListBox(&frame, nullptr, "List", 2);
    list->SetRect(10, 10, 200, 60);
    list->AddItem("First");
    list->AddItem("Second");
    list->SetSelection(1, false);
    Render();
    SavePicture("rodudod-list-box");
    const int cell = list->GetCellHeight();
    const int x = 10 + 4 + 150;
    EXPECT_EQ(At(x, 10 + 4 + cell + cell / 2), 0xFF3A3B43u) << "selected fill";
    EXPECT_EQ(At(x, 10 + 4 + cell / 2), kBlack) << "an unselected row is not filled";
    EXPECT_EQ(At(12, 12), kBlack) << "no background";
    bool whiteText = false;
    for (int px = 14; px < 80; ++px)
        for (int py = 14 + cell; py < 14 + 2 * cell; ++py)
            whiteText = whiteText || At(px, py) == 0xFFFFFFFFu;
    EXPECT_TRUE(whiteText) << "the selected row's text in ListBoxItemSelectedTextColor";
}

TEST_F(ListBoxFixture, LayoutsCreateItWithBackgroundTypeZero)
{
    WindowFactory factory;
    RegisterWindowTypes(factory);
    auto* list = dynamic_cast<ListBox*>(factory.Create("Rodudod ListBox", &frame, nullptr, "L"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetBackgroundType(), 0);
    EXPECT_NE(dynamic_cast<IndentedBackground*>(list->GetBackground()), nullptr);
}

TEST_F(ListBoxFixture, ALongListShowsItsStyledVerticalBarAlongTheRightOfTheRows)
{
    auto* list = new ListBox(&frame, nullptr, "List", 0);
    list->SetRect(10, 5, 200, 70);
    for (int i = 0; i < 8; ++i)
        list->AddItem(String("Entry %1").Arg(i));
    list->SetSelection(2, false);
    Render();
    SavePicture("rodudod-list-box-archive");
    auto* bar =
        dynamic_cast<ScrollBar*>(list->GetScrollView()->UI::Window::FindChild(String(ListBox::kVerticalBarName)));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetWidth(), ScrollBar::kThickness);
    EXPECT_EQ(bar->GetRect().right, list->GetScrollView()->GetWidth() - 1);
    EXPECT_EQ(At(10 + 5 + bar->GetRect().left + 5, 5 + 6 + bar->GetThumbOffset() + 10), ScrollBar::kThumbColor);
}

} // namespace
