#include "CanvasTestSupport.h"

#include "Canvas/UI/WindowStack.h"

namespace {

using CanvasTest::HostFixture;
using CanvasTest::ProbeWindow;
using Pages = std::map<std::uint32_t, UI::Window*>;

struct WindowStackTest : HostFixture
{
    Trackable tracker;
    std::vector<unsigned int> ids;
    std::vector<UI::Window*> windows;
    UI::WindowStack* stack = MakeStack();
    ProbeWindow* page0 = new ProbeWindow(&frame, stack, "p0");
    ProbeWindow* page1 = new ProbeWindow(&frame, stack, "p1");
    ProbeWindow* page2 = new ProbeWindow(&frame, stack, "p2");

    UI::WindowStack* MakeStack()
    {
        auto* s = new UI::WindowStack(&frame, nullptr, "stack");
        s->SetRect(10, 10, 80, 60);
        Util::ConnectTrackedSlot(
            s->CurrentIdChanged(), [this](unsigned int id) { ids.push_back(id); }, tracker);
        Util::ConnectTrackedSlot(
            s->CurrentWindowChanged(), [this](UI::Window* w) { windows.push_back(w); }, tracker);
        return s;
    }
    std::vector<bool> Visible(std::initializer_list<UI::Window*> list) const
    {
        std::vector<bool> visible;
        for (UI::Window* w : list)
            visible.push_back(w->IsVisible());
        return visible;
    }
};

TEST_F(WindowStackTest, ChildrenBecomePagesZeroOneTwoWithOnlyTheFirstShownAndAllFillingTheStack)
{
    EXPECT_EQ(stack->GetPages(), (Pages{{0, page0}, {1, page1}, {2, page2}}));
    EXPECT_EQ(Visible({page0, page1, page2}), (std::vector<bool>{true, false, false}));
    for (UI::Window* page : {page0, page1, page2})
        EXPECT_EQ(page->GetRect(), (UI::Rect{0, 79, 0, 59}));
}

TEST_F(WindowStackTest, ShowOnlyAndSetCurrentByIdMoveVisibilityAndSignal)
{
    stack->ShowOnly(page2);
    EXPECT_EQ(Visible({page0, page1, page2}), (std::vector<bool>{false, false, true}));
    stack->SetCurrentById(1);
    EXPECT_EQ(Visible({page0, page1, page2}), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(ids, (std::vector<unsigned int>{2, 1}));
    EXPECT_EQ(windows, (std::vector<UI::Window*>{page2, page1}));

    stack->SetCurrentById(9);
    stack->ShowOnly(nullptr);
    EXPECT_EQ(Visible({page0, page1, page2}), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(ids.size(), 2u) << "no current id for a missing page";
    EXPECT_EQ(windows, (std::vector<UI::Window*>{page2, page1, nullptr, nullptr}));

    ProbeWindow* loose = Make(nullptr, "loose", {0, 9, 0, 9});
    loose->SetParent(stack, nullptr);
    stack->AddWindow(loose, 1); // taken: a child, no page
    stack->ShowOnly(loose);
    EXPECT_EQ(ids.back(), 0u) << "a window that is no page has id 0";
    EXPECT_EQ(Visible({page0, page1, page2}), (std::vector<bool>{false, false, false}));
}

TEST_F(WindowStackTest, ExplicitIdsRegisterHiddenAndAutomaticIdsContinueAfterTheLargest)
{
    auto* w = new ProbeWindow(&frame, nullptr, "w");
    stack->AddWindow(w, 7);
    EXPECT_EQ(w->GetParent(), stack);
    EXPECT_FALSE(w->IsVisible());
    EXPECT_EQ(stack->GetPages().at(7), w);
    auto* next = new ProbeWindow(&frame, stack, "next");
    EXPECT_EQ(stack->GetPages().at(8), next);

    stack->AddWindow(w, 20);
    EXPECT_FALSE(stack->GetPages().contains(7)) << "registering again moves the page";
    EXPECT_EQ(stack->GetPages().at(20), w);
}

TEST_F(WindowStackTest, ATakenIdLeavesTheWindowAnUnregisteredChildAsItWas)
{
    auto* w = new ProbeWindow(&frame, nullptr, "w");
    w->SetRect(1, 2, 5, 5);
    stack->AddWindow(w, 1);
    EXPECT_EQ(w->GetParent(), stack);
    EXPECT_TRUE(w->IsVisible());
    EXPECT_EQ(stack->GetPages().at(1), page1);
    stack->SetCurrentById(1);
    EXPECT_TRUE(page1->IsVisible());
    EXPECT_TRUE(w->IsVisible()) << "ShowOnly leaves a child that is no page alone";
    stack->SetSize(40, 30);
    EXPECT_EQ(w->GetRect(), (UI::Rect{1, 5, 2, 6})) << "nor is it sized";
}

TEST_F(WindowStackTest, ResizingSizesEveryPageAndRemovingAChildKeepsTheOtherEntries)
{
    stack->SetSize(50, 40);
    for (UI::Window* page : {page0, page1, page2})
        EXPECT_EQ(page->GetRect(), (UI::Rect{0, 49, 0, 39}));

    auto* loose = new ProbeWindow(&frame, nullptr, "loose");
    loose->SetParent(stack, nullptr); // page 3
    delete page1;
    EXPECT_EQ(stack->GetPages(), (Pages{{0, page0}, {2, page2}, {3, loose}}));
    EXPECT_TRUE(page0->IsVisible()) << "the visible page does not change";
    page2->SetParent(nullptr, nullptr);
    EXPECT_EQ(stack->GetPages(), (Pages{{0, page0}, {3, loose}}));
    delete page2;
}

TEST_F(WindowStackTest, AStackCannotTakeItsOwnAncestorAsAPage)
{
    auto* outer = new ProbeWindow(&frame, nullptr, "outer");
    stack->SetParent(outer, nullptr);
    stack->AddWindow(outer, 5);
    EXPECT_EQ(stack->GetParent(), outer);
    EXPECT_FALSE(stack->GetPages().contains(5));
    delete outer;
}

} // namespace
