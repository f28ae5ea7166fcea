#include "ControlsTestSupport.h"

#include "ui/controls/Box.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/SimpleScrollBar.h"
#include "ui/controls/SimpleSplitter.h"
#include "ui/properties/ControlKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A styled kit's bar: the flat plain look made 15 pixels thick, noting where wheel events reach it.
class WideBar : public UI::SimpleScrollBar
{
public:
    WideBar(UI::Frame* frame, UI::Window* parent, const String& name, int orientation)
        : SimpleScrollBar(frame, parent, name, orientation, SIMPLE_SCROLLBAR_FLAT)
    {
        if (IsVertical())
            SetWidth(15);
        else
            SetHeight(15);
    }
    bool OnMouseWheel(UI::Point point, std::int32_t delta, std::uint32_t flags) override
    {
        wheelPoints.push_back(point);
        return SimpleScrollBar::OnMouseWheel(point, delta, flags);
    }
    std::vector<UI::Point> wheelPoints;
};

struct ScrollViewTest : ControlsTest::HostFixture
{
    Trackable tracker;
    ScrollViewTest() : HostFixture({240, 160})
    {
        UI::ControlKit::ScrollBarCreator creator = [](UI::Frame* f, UI::Window* parent, const String& name,
                                                      int orientation) -> UI::Window* {
            return new WideBar(f, parent, name, orientation);
        };
        canvas.GetControlKit().SetScrollBarCreator(creator);
    }

    UI::ScrollView* MakeView(int arrangement, int hPolicy = UI::ScrollView::SCROLLBAR_AS_NEEDED,
                             int vPolicy = UI::ScrollView::SCROLLBAR_AS_NEEDED)
    {
        auto* view = new UI::ScrollView(&frame, nullptr, "View", arrangement, hPolicy, vPolicy);
        view->SetRect(0, 0, 100, 100);
        return view;
    }

    UI::Window* Row(UI::ScrollView* view, int height, const char* name = "Row")
    {
        auto* row = new UI::Window(&frame, view, name);
        row->SetRect(0, 0, 40, height);
        return row;
    }

    UI::Splitter* MakeSplitter(UI::ScrollView* view)
    {
        return static_cast<UI::Splitter*>(canvas.GetControlKit().CreateSplitter(&frame, view, "Splitter", 1, true));
    }

    static bool Shown(const UI::Window* w) { return w->IsVisible(); }
    static UI::ScrollBar* Bar(UI::Window* w) { return static_cast<UI::ScrollBar*>(w); }
};

TEST_F(ScrollViewTest, BarsComeFromTheKitAndShowAsTheContentNeeds)
{
    UI::ScrollView* view = MakeView(UI::ScrollView::ARRANGE_FREE);
    EXPECT_EQ(view->GetHorizontalScrollBar()->GetName(), String("View Horizontal ScrollBar"));
    EXPECT_EQ(view->GetVerticalScrollBar()->GetName(), String("View Vertical ScrollBar"));
    EXPECT_EQ(Bar(view->GetVerticalScrollBar())->GetOrientation(), 1);
    EXPECT_EQ(Bar(view->GetHorizontalScrollBar())->GetOrientation(), 0);

    EXPECT_FALSE(Shown(view->GetHorizontalScrollBar()));
    EXPECT_FALSE(Shown(view->GetVerticalScrollBar()));
    EXPECT_EQ(view->GetScrollExtent(), (UI::Size{1, 1}));
    view->ScrollTo(50, 50);
    EXPECT_EQ(view->GetScrollPosition(), (UI::Point{0, 0}));

    // Taller content asks for the vertical bar, which leaves 85 < 100 in width: both show.
    view->SetContentSize({100, 300});
    ASSERT_TRUE(Shown(view->GetVerticalScrollBar()));
    ASSERT_TRUE(Shown(view->GetHorizontalScrollBar()));
    EXPECT_EQ(view->GetVerticalScrollBar()->GetRect(), (UI::Rect{85, 99, 0, 84}));
    EXPECT_EQ(view->GetHorizontalScrollBar()->GetRect(), (UI::Rect{0, 84, 85, 99}));
    EXPECT_EQ(view->GetScrollExtent(), (UI::Size{16, 216}));
    const UI::ScrollBar* vertical = Bar(view->GetVerticalScrollBar());
    const UI::ScrollBar* horizontal = Bar(view->GetHorizontalScrollBar());
    EXPECT_EQ(vertical->GetRange().max, 215) << "content height - visible height";
    EXPECT_EQ(vertical->GetPage(), 85);
    EXPECT_EQ(horizontal->GetRange().max, 15);
    EXPECT_EQ(horizontal->GetPage(), 85);
    view->ScrollTo(-5, 1000);
    EXPECT_EQ(view->GetScrollPosition(), (UI::Point{0, 215}));
    EXPECT_EQ(vertical->GetPosition(), 215) << "the bar follows the view";
    EXPECT_EQ(horizontal->GetPosition(), 0);

    view->SetScrollBarInset(2);
    EXPECT_EQ(view->GetVerticalScrollBar()->GetRect(), (UI::Rect{83, 97, 2, 82}));
}

TEST_F(ScrollViewTest, FixedHorizontalPolicyLeavesOnlyTheVerticalBar)
{
    struct Case
    {
        int contentHeight;
        bool vertical;
    };
    for (const Case c : {Case{100, false}, Case{101, true}, Case{400, true}}) {
        SCOPED_TRACE(c.contentHeight);
        UI::ScrollView* view = MakeView(UI::ScrollView::ARRANGE_FREE, UI::ScrollView::SCROLLBAR_NEVER);
        view->SetContentSize({300, c.contentHeight});
        EXPECT_FALSE(Shown(view->GetHorizontalScrollBar()));
        EXPECT_EQ(Shown(view->GetVerticalScrollBar()), c.vertical);
        delete view;
    }
    UI::ScrollView* view =
        MakeView(UI::ScrollView::ARRANGE_FREE, UI::ScrollView::SCROLLBAR_ALWAYS, UI::ScrollView::SCROLLBAR_NEVER);
    EXPECT_TRUE(Shown(view->GetHorizontalScrollBar()));
    EXPECT_FALSE(Shown(view->GetVerticalScrollBar()));
}

TEST_F(ScrollViewTest, FreeEntriesShowOnlyWhereTheyMeetTheViewport)
{
    UI::ScrollView* view = MakeView(UI::ScrollView::ARRANGE_FREE, UI::ScrollView::SCROLLBAR_NEVER);
    view->SetContentSize({100, 1000});
    UI::Window* near = Row(view, 30);
    UI::Window* far = Row(view, 30);
    UI::Window* hidden = Row(view, 30);
    view->InsertChildAt(0, near, {0, 20}, true);
    view->InsertChildAt(1, far, {0, 500}, true);
    view->InsertChildAt(2, hidden, {0, 30}, false);
    EXPECT_TRUE(Shown(near));
    EXPECT_EQ(near->GetRect().top, 20);
    EXPECT_FALSE(Shown(far));
    EXPECT_FALSE(Shown(hidden)) << "unmanaged entries stay hidden";

    view->EnsureVisible(far);
    EXPECT_EQ(view->GetScrollPosition().y, 430) << "its bottom at the viewport's bottom";
    EXPECT_TRUE(Shown(far));
    EXPECT_EQ(far->GetRect().top, 70);
    EXPECT_FALSE(Shown(near));

    view->ScrollTo(0, 50);
    view->EnsureVisible(near);
    EXPECT_EQ(view->GetScrollPosition().y, 20);
    EXPECT_FALSE(Shown(hidden));
    view->SetChildManaged(hidden, true);
    EXPECT_TRUE(Shown(hidden));

    EXPECT_EQ(*view->FindChild(far), 1u);
    view->InsertChildAt(9, Row(view, 5), {}, true);
    EXPECT_EQ(view->GetEntries().size(), 3u) << "an index past the end is ignored";
}

TEST_F(ScrollViewTest, VerticalStackComputesTheContentAndIgnoresSetContentSize)
{
    UI::ScrollView* view = MakeView(UI::ScrollView::ARRANGE_VERTICAL, UI::ScrollView::SCROLLBAR_NEVER);
    std::vector<UI::Window*> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(Row(view, 30));
        view->InsertChildWithSizes(i, rows.back(), {}, {});
    }
    EXPECT_EQ(view->GetContentSize(), (UI::Size{85, 120}));
    ASSERT_TRUE(Shown(view->GetVerticalScrollBar()));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view->GetEntries()[i].contentPosition, (UI::Point{0, 30 * i}));
        EXPECT_EQ(rows[i]->GetWidth(), 85);
    }
    EXPECT_TRUE(Shown(rows[3]));
    EXPECT_EQ(rows[3]->GetRect().top, 90);
    view->SetContentSize({500, 500});
    EXPECT_EQ(view->GetContentSize(), (UI::Size{85, 120}));

    view->ScrollTo(0, 100);
    EXPECT_EQ(view->GetScrollPosition().y, 20);
    EXPECT_EQ(rows[0]->GetRect().top, -20);

    // Re-parenting a window elsewhere drops its entry.
    rows[3]->SetParent(nullptr, &frame);
    EXPECT_EQ(view->GetEntries().size(), 3u);
    EXPECT_EQ(view->GetContentSize().height, 90);
    EXPECT_FALSE(Shown(view->GetVerticalScrollBar()));
    delete rows[3];
}

TEST_F(ScrollViewTest, HorizontalStackPlacesEntriesInARow)
{
    UI::ScrollView* view = MakeView(UI::ScrollView::ARRANGE_HORIZONTAL, UI::ScrollView::SCROLLBAR_AS_NEEDED,
                                    UI::ScrollView::SCROLLBAR_NEVER);
    std::vector<UI::Window*> columns;
    for (int i = 0; i < 3; ++i) {
        columns.push_back(Row(view, 10));
        view->InsertChildWithSizes(i, columns.back(), {}, {});
    }
    EXPECT_EQ(view->GetContentSize(), (UI::Size{120, 85}));
    ASSERT_TRUE(Shown(view->GetHorizontalScrollBar()));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->GetEntries()[i].contentPosition, (UI::Point{40 * i, 0}));
        EXPECT_EQ(columns[i]->GetHeight(), 85);
    }
    view->ScrollTo(30, 0);
    EXPECT_EQ(view->GetScrollPosition().x, 20);
    EXPECT_EQ(columns[1]->GetRect().left, 20);
}

TEST_F(ScrollViewTest, DraggingARealBarScrollsTheView)
{
    UI::ScrollView* view = MakeView(UI::ScrollView::ARRANGE_FREE, UI::ScrollView::SCROLLBAR_NEVER);
    view->SetContentSize({85, 400});
    UI::ScrollBar* bar = Bar(view->GetVerticalScrollBar());
    ASSERT_TRUE(Shown(bar));
    ASSERT_EQ(bar->GetRect(), (UI::Rect{85, 99, 0, 99}));
    // A press on the track below the thumb pages by the visible height.
    host->Mouse(UI::Frame::kLeftDown, {92, 90}, 1);
    host->Mouse(UI::Frame::kLeftUp, {92, 90});
    EXPECT_EQ(view->GetScrollPosition().y, 100);
    EXPECT_EQ(bar->GetPosition(), 100);

    // Dragging the thumb far below the bar scrolls to the end, and back above it to the start.
    const int thumbY = bar->GetTrackRect().top + bar->GetThumbOffset() + 2;
    host->Mouse(UI::Frame::kLeftDown, {92, thumbY}, 1);
    host->Mouse(UI::Frame::kMouseMove, {92, 150}, 1);
    EXPECT_EQ(view->GetScrollPosition().y, 300);
    host->Mouse(UI::Frame::kMouseMove, {92, 0}, 1);
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    host->Mouse(UI::Frame::kLeftUp, {92, 0});
}

TEST_F(ScrollViewTest, SplitterResizesTheEntryInFrontWithinItsLimits)
{
    UI::ScrollView* view =
        MakeView(UI::ScrollView::ARRANGE_VERTICAL, UI::ScrollView::SCROLLBAR_NEVER, UI::ScrollView::SCROLLBAR_NEVER);
    UI::Window* top = Row(view, 30);
    UI::Splitter* splitter = MakeSplitter(view);
    UI::Window* bottom = Row(view, 30);
    view->InsertChildWithSizes(0, top, 20u, 45u);
    view->InsertChildWithSizes(1, splitter, {}, {});
    view->InsertChildWithSizes(2, bottom, {}, {});
    ASSERT_EQ(splitter->GetRect(), (UI::Rect{0, 99, 30, 32}));

    struct Case
    {
        int edge;
        int height;
    };
    // The splitter starts at 30; its proposals go through its signal.
    for (const Case c : {Case{40, 40}, Case{100, 45}, Case{0, 20}, Case{33, 33}}) {
        SCOPED_TRACE(c.edge);
        splitter->moved(splitter, c.edge);
        EXPECT_EQ(top->GetHeight(), c.height);
        EXPECT_EQ(splitter->GetRect().top, c.height);
        EXPECT_EQ(bottom->GetRect().top, c.height + 3);
    }

    // Dragged by the mouse, +10 grows the entry in front by 10 and the splitter follows the pointer.
    host->Mouse(UI::Frame::kLeftDown, {50, 34}, 1);
    host->Mouse(UI::Frame::kMouseMove, {50, 44}, 1);
    EXPECT_EQ(top->GetHeight(), 43);
    EXPECT_EQ(splitter->GetRect().top, 43);
    host->Mouse(UI::Frame::kMouseMove, {50, 120}, 1);
    EXPECT_EQ(top->GetHeight(), 45) << "never above the maximum";
    host->Mouse(UI::Frame::kMouseMove, {50, 2}, 1);
    EXPECT_EQ(top->GetHeight(), 20) << "never below the minimum";
    host->Mouse(UI::Frame::kLeftUp, {50, 2});

    UI::Splitter* first = MakeSplitter(view);
    view->InsertChildWithSizes(0, first, {}, {});
    first->moved(first, 80);
    EXPECT_EQ(top->GetHeight(), 20) << "a splitter that is the first entry has nothing in front of it";

    UI::Window* unlimited = Row(view, 10);
    UI::Splitter* second = MakeSplitter(view);
    view->InsertChildWithSizes(0, second, {}, {});
    view->InsertChildWithSizes(0, unlimited, {}, {});
    second->moved(second, -50);
    EXPECT_EQ(unlimited->GetHeight(), 1) << "an unset minimum reads as 1";

    UI::ScrollView* free = MakeView(UI::ScrollView::ARRANGE_FREE);
    UI::Window* row = Row(free, 30);
    UI::Splitter* loose = MakeSplitter(free);
    free->InsertChildWithSizes(0, row, {}, {});
    free->InsertChildWithSizes(1, loose, {}, {});
    loose->moved(loose, 60);
    EXPECT_EQ(row->GetHeight(), 30) << "only a stacking view resizes";
}

TEST_F(ScrollViewTest, WheelGoesToTheVerticalBarUnlessBothModifiersAreIgnored)
{
    UI::ScrollView* view = MakeView(UI::ScrollView::ARRANGE_FREE);
    view->SetRect(10, 20, 100, 100);
    view->SetContentSize({50, 500});
    std::vector<UI::Point> scrolls;
    Util::ConnectTrackedSlot(
        view->scrolled, [&](const UI::Point& p) { scrolls.push_back(p); }, tracker);
    auto* bar = static_cast<WideBar*>(view->GetVerticalScrollBar());

    EXPECT_TRUE(view->OnMouseWheel({5, 6}, -120, 0));
    EXPECT_EQ(view->GetScrollPosition().y, 40) << "the bar's 40 units a notch";
    ASSERT_EQ(bar->wheelPoints.size(), 1u);
    EXPECT_EQ(bar->wheelPoints[0], (UI::Point{5 - 85, 6})) << "in the bar's coordinates";
    EXPECT_EQ(scrolls, (std::vector<UI::Point>{{0, 40}}));

    view->ignoreModifiedWheel = true;
    EXPECT_FALSE(view->OnMouseWheel({5, 6}, -120, 0x08 | 0x10));
    EXPECT_EQ(bar->wheelPoints.size(), 1u) << "left to the parent";
    EXPECT_TRUE(view->OnMouseWheel({5, 6}, -120, 0x08));
    EXPECT_EQ(view->GetScrollPosition().y, 53) << "Ctrl: a third";
    EXPECT_TRUE(view->OnMouseWheel({5, 6}, -120, 0x10));
    EXPECT_EQ(view->GetScrollPosition().y, 400) << "Shift: ten times, held at the end";

    // Through the frame, as the host delivers it, over a child of the view.
    UI::Window* child = Row(view, 30);
    view->InsertChildAt(0, child, {0, 420}, true);
    host->Mouse(UI::Frame::kMouseWheel, {30, 40}, 0, 120);
    EXPECT_EQ(view->GetScrollPosition().y, 360);

    UI::ScrollView* fixed =
        MakeView(UI::ScrollView::ARRANGE_FREE, UI::ScrollView::SCROLLBAR_AS_NEEDED, UI::ScrollView::SCROLLBAR_NEVER);
    EXPECT_FALSE(fixed->OnMouseWheel({5, 6}, -120, 0));
}

TEST_F(ScrollViewTest, DisablingTheViewDisablesItsBars)
{
    UI::ScrollView* view = MakeView(UI::ScrollView::ARRANGE_FREE);
    view->SetEnabled(false);
    EXPECT_FALSE(view->GetVerticalScrollBar()->IsEnabled());
    EXPECT_FALSE(view->GetHorizontalScrollBar()->IsEnabled());
    view->SetEnabled(true);
    EXPECT_TRUE(view->GetVerticalScrollBar()->IsEnabled());
}

TEST_F(ScrollViewTest, BorderIsDrawnOverScrolledChildren)
{
    auto* view =
        new UI::ScrollView(&frame, nullptr, "View", UI::ScrollView::ARRANGE_VERTICAL, UI::ScrollView::SCROLLBAR_NEVER,
                           UI::ScrollView::SCROLLBAR_NEVER, nullptr, nullptr, 0xFFFFFFFFu);
    view->SetRect(10, 10, 120, 60);
    const std::uint32_t colours[] = {0xFFC03030u, 0xFF30C030u, 0xFF3030C0u};
    for (int i = 0; i < 3; ++i) {
        auto* row = new UI::Box(&frame, view, "Row", false, 3, colours[i]);
        row->SetRect(0, 0, 10, 25);
        view->InsertChildWithSizes(i, row, {}, {});
    }
    view->ScrollTo(0, 10);
    const UI::DIBits& screen = Render();
    SavePicture("scroll_view");
    auto at = [&](int x, int y) { return screen.GetPixel(x, y) | 0xFF000000u; };
    EXPECT_EQ(at(10, 10), 0xFFFFFFFFu) << "border";
    EXPECT_EQ(at(129, 69), 0xFFFFFFFFu) << "border";
    EXPECT_EQ(at(50, 12), colours[0]) << "the first row scrolled up by 10";
    EXPECT_EQ(at(50, 10 + 15), colours[1]);
    EXPECT_EQ(at(50, 10 + 40), colours[2]);
}

// A "Shadow From Top" border keeps the children two pixels inside and shades its top rows over them.
TEST_F(ScrollViewTest, AShadowFromTopBorderInsetsTheChildren)
{
    auto* view =
        new UI::ScrollView(&frame, nullptr, "View", UI::ScrollView::ARRANGE_VERTICAL, UI::ScrollView::SCROLLBAR_NEVER,
                           UI::ScrollView::SCROLLBAR_NEVER, nullptr, nullptr, 0xFF000000u);
    view->SetRect(10, 10, 120, 60);
    EXPECT_EQ(view->GetBorders().GetStyle(), UI::Borders::BORDER_OUTLINE);
    EXPECT_EQ(view->GetBorderInset(), 0);
    view->GetBorders().SetStyle(UI::Borders::BORDER_SHADOW_FROM_TOP);
    view->SetBorderColor(0xFF000000u);
    EXPECT_EQ(view->GetBorderInset(), 2);
    auto* row = new UI::Box(&frame, view, "Row", false, 3, 0xFFFFFFFFu);
    row->SetRect(0, 0, 10, 80);
    view->InsertChildWithSizes(0, row, {}, {});
    EXPECT_EQ(row->GetRect().left, 2);
    EXPECT_EQ(row->GetWidth(), 116);

    const UI::DIBits& screen = Render();
    SavePicture("scroll_view_shadow_from_top");
    auto red = [&](int x, int y) { return ControlsTest::Red(screen.GetPixel(x, y)); };
    EXPECT_EQ(red(60, 11), 0u) << "the darkest row over the white child";
    EXPECT_NEAR(red(60, 12), 255 - 117, 1);
    EXPECT_NEAR(red(60, 13), 255 - 29, 1);
    EXPECT_EQ(red(60, 14), 255u);
    EXPECT_EQ(red(11, 40), 0u) << "the second column lies over black: the child is clipped inside";

    view->SetBorderColor({});
    EXPECT_EQ(view->GetBorderInset(), 0);
    EXPECT_EQ(ControlsTest::Red(Render().GetPixel(60, 11)), 255u) << "no border without a colour";
}

} // namespace
