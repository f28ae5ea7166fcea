#include "ui/properties/ControlKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Stand-ins for windows: the kit only passes pointers through.
UI::Window* Fake(int n)
{
    return reinterpret_cast<UI::Window*>(static_cast<std::uintptr_t>(0x1000 + n));
}

TEST(ControlKitTest, EmptyEntriesCreateNothing)
{
    const UI::ControlKit kit;
    EXPECT_EQ(kit.CreateFocusIndicator(nullptr, nullptr), nullptr);
    EXPECT_EQ(kit.CreateToolTip(nullptr), nullptr);
    EXPECT_EQ(kit.CreateScrollBar(nullptr, nullptr, "Bar", 1), nullptr);
    EXPECT_EQ(kit.CreateComboBoxPopup(nullptr, nullptr), nullptr);
    EXPECT_EQ(kit.CreateSplitter(nullptr, nullptr, "Splitter", 1, true), nullptr);
}

TEST(ControlKitTest, TheSplitterCreatorGetsOrientationAndLiveFlag)
{
    UI::ControlKit kit;
    std::vector<std::pair<int, int>> seen;
    UI::ControlKit::SplitterCreator splitter = [&](UI::Frame*, UI::Window*, const String&, int orientation, int live) {
        seen.emplace_back(orientation, live);
        return Fake(8);
    };
    kit.SetSplitterCreator(splitter);
    EXPECT_EQ(kit.CreateSplitter(nullptr, nullptr, "A", 1, true), Fake(8));
    EXPECT_EQ(kit.CreateSplitter(nullptr, nullptr, "B", 0, false), Fake(8));
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}, {0, 0}}));
}

TEST(ControlKitTest, SettersConsumeTheirCreatorAndCreatorsGetTheirArguments)
{
    UI::ControlKit kit;
    String seenName;
    int seenOrientation = -1;
    UI::ControlKit::ScrollBarCreator scrollBar = [&](UI::Frame*, UI::Window*, const String& name, int orientation) {
        seenName = name;
        seenOrientation = orientation;
        return Fake(3);
    };
    UI::ControlKit::FocusIndicatorCreator focus = [](UI::Frame*, UI::Window*) { return Fake(0); };
    kit.SetScrollBarCreator(scrollBar).SetFocusIndicatorCreator(focus);
    EXPECT_FALSE(scrollBar);
    EXPECT_FALSE(focus);
    EXPECT_EQ(kit.CreateScrollBar(nullptr, nullptr, "View Vertical ScrollBar", 1), Fake(3));
    EXPECT_EQ(seenName, "View Vertical ScrollBar");
    EXPECT_EQ(seenOrientation, 1);
    EXPECT_EQ(kit.CreateFocusIndicator(nullptr, nullptr), Fake(0));
}

TEST(ControlKitTest, TakersCopyExactlyTheirEntry)
{
    UI::ControlKit styled;
    UI::ControlKit::FocusIndicatorCreator focus = [](UI::Frame*, UI::Window*) { return Fake(0); };
    UI::ControlKit::ScrollBarCreator scrollBar = [](UI::Frame*, UI::Window*, const String&, int) { return Fake(3); };
    UI::ControlKit::ComboBoxPopupCreator popup = [](UI::Frame*, UI::Window*) { return Fake(5); };
    UI::ControlKit::ToolTipCreator styledTip = [](UI::Frame*) { return Fake(11); };
    styled.SetFocusIndicatorCreator(focus).SetScrollBarCreator(scrollBar).SetComboBoxPopupCreator(popup);
    styled.SetToolTipCreator(styledTip);

    UI::ControlKit canvasKit;
    UI::ControlKit::ToolTipCreator tip = [](UI::Frame*) { return Fake(1); };
    canvasKit.SetToolTipCreator(tip);
    canvasKit.TakeFocusIndicatorFrom(styled);
    canvasKit.TakeScrollBarFrom(styled);
    canvasKit.TakeComboBoxPopupFrom(styled);
    EXPECT_EQ(canvasKit.CreateFocusIndicator(nullptr, nullptr), Fake(0));
    EXPECT_EQ(canvasKit.CreateScrollBar(nullptr, nullptr, "", 0), Fake(3));
    EXPECT_EQ(canvasKit.CreateComboBoxPopup(nullptr, nullptr), Fake(5));
    EXPECT_EQ(canvasKit.CreateToolTip(nullptr), Fake(1));
    // The source keeps its creators.
    EXPECT_EQ(styled.CreateScrollBar(nullptr, nullptr, "", 0), Fake(3));

    const UI::ControlKit copy(canvasKit);
    EXPECT_EQ(copy.CreateToolTip(nullptr), Fake(1));
    EXPECT_EQ(&UI::ControlKit::GetDefault(), &UI::ControlKit::GetDefault());
}

} // namespace
