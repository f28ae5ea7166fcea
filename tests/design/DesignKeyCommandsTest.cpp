// The designer's key commands: alignment and size matching, spacing, nudging, undo and compare,
// deletion, navigation, search by name and re-parenting.

#include "DesignTestSupport.h"

#include "ui/design/PixelZoom.h"

#include <functional>

using DesignTest::DesignFixture;
namespace Keys = DesignTest::Keys;

namespace {

struct KeyCommands : DesignFixture
{
    void SetUp() override { EnableDesign(); }

    std::vector<UI::Window*> MakeRow(const std::vector<UI::Rect>& rects, UI::Window* parent = nullptr)
    {
        std::vector<UI::Window*> windows;
        for (std::size_t i = 0; i < rects.size(); ++i)
            windows.push_back(MakeWindow(("W" + std::to_string(i)).c_str(), rects[i], parent, true));
        return windows;
    }
    void DeleteAll(const std::vector<UI::Window*>& windows)
    {
        for (UI::Window* window : windows)
            delete window;
    }
};

} // namespace

TEST_F(KeyCommands, AlignAndMatchMoveEveryWindowToTheExtremeOfTheSelection)
{
    // Lefts 10, 30 and 20; widths 40, 60 and 50; heights 20, 25 and 20.
    const std::vector<UI::Rect> start{{10, 49, 10, 29}, {30, 89, 40, 64}, {20, 69, 70, 89}};
    struct Case
    {
        bool toMaximum;
        char key;
        const char* message;
        std::vector<UI::Rect> expected;
    };
    const Case cases[] = {
        {false, 'L', "Aligned left", {{10, 49, 10, 29}, {10, 69, 40, 64}, {10, 59, 70, 89}}},
        {true, 'L', "Aligned left", {{30, 69, 10, 29}, {30, 89, 40, 64}, {30, 79, 70, 89}}},
        {false, 'R', "Aligned right", {{10, 49, 10, 29}, {-10, 49, 40, 64}, {0, 49, 70, 89}}},
        {false, 'T', "Aligned top", {{10, 49, 10, 29}, {30, 89, 10, 34}, {20, 69, 10, 29}}},
        {true, 'B', "Aligned bottom", {{10, 49, 70, 89}, {30, 89, 65, 89}, {20, 69, 70, 89}}},
        {false, 'C', "Aligned horizontal centers", {{10, 49, 10, 29}, {0, 59, 40, 64}, {5, 54, 70, 89}}},
        {false, 'V', "Aligned vertical centers", {{10, 49, 10, 29}, {30, 89, 8, 32}, {20, 69, 10, 29}}},
        {false, 'W', "Matched widths", {{10, 49, 10, 29}, {30, 69, 40, 64}, {20, 59, 70, 89}}},
        {true, 'W', "Matched widths", {{10, 69, 10, 29}, {30, 89, 40, 64}, {20, 79, 70, 89}}},
        {false, 'H', "Matched heights", {{10, 49, 10, 29}, {30, 89, 40, 59}, {20, 69, 70, 89}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.toMaximum ? "Shift+A, " : "A, ") + c.key);
        const std::vector<UI::Window*> windows = MakeRow(start);
        design.SetSelection(windows);
        Press('A', false, c.toMaximum);
        ASSERT_TRUE(design.IsPromptPending());
        Press(c.key);
        EXPECT_FALSE(design.IsPromptPending());
        EXPECT_EQ(AbsoluteRects(windows), c.expected);
        EXPECT_EQ(Info(), c.message);
        DeleteAll(windows);
    }
}

TEST_F(KeyCommands, PromptsWaitForTheirKeyAndEndOnAnyOther)
{
    const std::vector<UI::Window*> windows = MakeRow({{10, 49, 10, 29}, {30, 89, 40, 59}});
    design.SetSelection(windows);
    Press('A');
    Press('Q');
    EXPECT_FALSE(design.IsPromptPending());
    EXPECT_EQ(Info(), "Unknown key");
    EXPECT_EQ(AbsoluteRects(windows), (std::vector<UI::Rect>{{10, 49, 10, 29}, {30, 89, 40, 59}}));

    Press('S');
    ASSERT_EQ(design.GetPromptKind(), UI::Design::kPromptSpacing);
    Press(Keys::kEscape);
    EXPECT_TRUE(design.GetSelection().empty());
    EXPECT_TRUE(design.IsPromptPending()) << "Escape empties the selection, the prompt waits";
    Press('H');
    EXPECT_TRUE(design.IsPromptPending()) << "too few windows: the key is swallowed";
    Click({300, 250});
    EXPECT_FALSE(design.IsPromptPending()) << "a click ends it";

    design.SetSelection(windows);
    Press('A', false, false, false);
    HoldKeys(false, false, false);
    host->Key(UI::Frame::kKeyDown, 'A', 0, 0, true);
    EXPECT_TRUE(design.IsPromptPending());
    Press('L');
    EXPECT_EQ(windows[1]->GetAbsoluteRect().left, 10);
    design.SetSelection(windows);
    HoldKeys(false, false, false);
    host->Key(UI::Frame::kKeyDown, 'A', 0, 0, true);
    EXPECT_FALSE(design.IsPromptPending()) << "a held A does nothing after the first press";
}

TEST_F(KeyCommands, SpacingEvenlyKeepsTheOuterEdgesAndSharesTheGaps)
{
    const std::vector<UI::Window*> windows = MakeRow({{50, 59, 0, 9}, {0, 9, 5, 14}, {20, 29, 40, 49}});
    design.SetSelection(windows);
    Press('S');
    Press('H');
    EXPECT_EQ(AbsoluteRects(windows), (std::vector<UI::Rect>{{48, 57, 0, 9}, {0, 9, 5, 14}, {24, 33, 40, 49}}))
        << "gap (59 - 30 - 0) / 2 = 14";
    EXPECT_EQ(Info(), "Spaced windows evenly horizontally");

    Press('S');
    Press('V');
    EXPECT_EQ(AbsoluteRects(windows), (std::vector<UI::Rect>{{48, 57, 0, 9}, {0, 9, 19, 28}, {24, 33, 38, 47}}))
        << "gap (49 - 30 - 0) / 2 = 9";
    EXPECT_EQ(Info(), "Spaced windows evenly vertically");
}

TEST_F(KeyCommands, SpacingByATypedValueHoldsEachWindowInsideItsParent)
{
    UI::Window* parent = MakeWindow("Parent", {100, 199, 100, 199});
    const std::vector<UI::Window*> windows = MakeRow({{60, 79, 0, 9}, {0, 19, 20, 29}, {30, 49, 40, 49}}, parent);
    struct Case
    {
        const char* typed;
        bool cancel;
        std::vector<std::int32_t> lefts;
        const char* message;
    };
    const Case cases[] = {
        {"5", false, {50, 0, 25}, "Spaced windows horizontally by 5 pixels"},
        {"40", false, {79, 0, 60}, "Spaced windows horizontally by 40 pixels"},
        {"-10", false, {20, 0, 10}, "Spaced windows horizontally by -10 pixels"},
        {"x5", false, {0, 0, 0}, nullptr},
        {"7", true, {0, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        windows[0]->MoveTo(60, 0);
        windows[1]->MoveTo(0, 20);
        windows[2]->MoveTo(30, 40);
        design.SetSelection(windows);
        Aid().SetInfoText(String("before"));
        ScriptEntry(c.typed, c.cancel);
        Press('S');
        Press('X');
        EXPECT_FALSE(design.IsPromptPending());
        if (c.message) {
            EXPECT_EQ(Info(), c.message);
            for (std::size_t i = 0; i < windows.size(); ++i)
                EXPECT_EQ(windows[i]->GetRect().left, c.lefts[i]) << i;
        } else {
            EXPECT_EQ(AbsoluteRects(windows),
                      (std::vector<UI::Rect>{{160, 179, 100, 109}, {100, 119, 120, 129}, {130, 149, 140, 149}}))
                << "nothing moves";
            EXPECT_EQ(Info(), "Enter the desired horizontal space between windows.")
                << "the request stays: the info line is updated while the prompt is still pending";
        }
    }
}

TEST_F(KeyCommands, ArrowsNudgeWindowsAndSelectedGuides)
{
    UI::Window* w = MakeWindow("W", {10, 49, 10, 29});
    design.SelectWindow(w);
    host->Mouse(UI::Frame::kMouseMove, {0, 100});
    HoldKeys(false, true, true);
    host->Mouse(UI::Frame::kLeftDoubleClick, {0, 100});
    ReleaseKeys();
    ASSERT_EQ(design.GetSelection(), std::vector<UI::Window*>{w}) << "Shift keeps the windows selected";

    Press(Keys::kRight);
    EXPECT_EQ(w->GetRect(), UI::Rect(11, 50, 10, 29));
    Press(Keys::kDown, false, true);
    EXPECT_EQ(w->GetRect(), UI::Rect(11, 50, 20, 39)) << "Shift nudges by 10";
    EXPECT_EQ(design.GetGuides(1), std::vector<std::int32_t>{110});
    Press(Keys::kRight, true);
    EXPECT_EQ(w->GetRect(), UI::Rect(11, 51, 20, 39)) << "Ctrl grows at the bottom-right corner";
    HoldKeys(false, false, false);
    host->Key(UI::Frame::kKeyDown, Keys::kLeft, 0, 0, true);
    EXPECT_EQ(w->GetRect(), UI::Rect(10, 50, 20, 39)) << "a held arrow repeats";
    for (int i = 0; i < 20; ++i)
        Press(Keys::kUp, false, true);
    EXPECT_EQ(w->GetRect().top, 0);
    EXPECT_EQ(design.GetGuides(1), std::vector<std::int32_t>{0}) << "guides stop at the frame's edge";
}

TEST_F(KeyCommands, UndoRestoresTheRectanglesBeforeADragAndReselects)
{
    UI::Window* a = MakeWindow("A", {10, 49, 10, 29});
    UI::Window* b = MakeWindow("B", {100, 139, 10, 29});
    design.SetSelection({a, b});
    Drag({20, 20}, {60, 50});
    ASSERT_EQ(AbsoluteRects({a, b}), (std::vector<UI::Rect>{{50, 89, 40, 59}, {140, 179, 40, 59}}));
    Press(Keys::kRight);
    Click({300, 250});
    ASSERT_TRUE(design.GetSelection().empty());

    Press('Z', true);
    EXPECT_EQ(AbsoluteRects({a, b}), (std::vector<UI::Rect>{{10, 49, 10, 29}, {100, 139, 10, 29}}))
        << "the nudge after the drag is not a step of its own";
    std::vector<UI::Window*> selected = design.GetSelection();
    std::sort(selected.begin(), selected.end());
    std::vector<UI::Window*> both{a, b};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(selected, both);

    Press('Z', true, true);
    EXPECT_EQ(AbsoluteRects({a, b}), (std::vector<UI::Rect>{{51, 90, 40, 59}, {141, 180, 40, 59}}));
    EXPECT_TRUE(design.GetSelection().empty()) << "as it was when undone";
    Press('Z', true);
    Press('Z', true);
    EXPECT_EQ(a->GetRect(), UI::Rect(10, 49, 10, 29)) << "nothing older to undo";
}

TEST_F(KeyCommands, CompareShowsTheFirstSelectedGeometryUntilItChanges)
{
    UI::Window* w = MakeWindow("W", {10, 49, 10, 29});
    Drag({20, 20}, {60, 20});
    ASSERT_EQ(w->GetRect(), UI::Rect(50, 89, 10, 29));
    Press('B');
    EXPECT_EQ(w->GetRect(), UI::Rect(10, 49, 10, 29));
    Press('B');
    EXPECT_EQ(w->GetRect(), UI::Rect(50, 89, 10, 29));
    Press('B');
    Press(Keys::kDown);
    Press('B');
    EXPECT_EQ(w->GetRect(), UI::Rect(10, 49, 10, 29)) << "the nudge forgot the moved place";
    Press('B');
    EXPECT_EQ(w->GetRect(), UI::Rect(10, 49, 11, 30));
}

TEST_F(KeyCommands, DeleteRemovesOnlyDynamicallyCreatedWindowsAndEmptiesTheHistory)
{
    UI::Window* dynamic = MakeWindow("Dynamic", {10, 49, 10, 29}, nullptr, true);
    UI::Window* built = MakeWindow("Built", {100, 139, 10, 29});
    design.SetSelection({dynamic, built});
    Drag({20, 20}, {30, 20});
    ASSERT_TRUE(design.CanUndo());
    Press(Keys::kDelete);
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{built});
    EXPECT_EQ(frame.FindTopLevelWindow(String("Dynamic")), nullptr);
    EXPECT_FALSE(design.CanUndo());
    EXPECT_FALSE(design.CanRedo());
}

TEST_F(KeyCommands, NavigationWalksSiblingsChildrenAndParents)
{
    UI::Window* parent = MakeWindow("Parent", {0, 299, 0, 199});
    const std::vector<UI::Window*> kids = MakeRow({{0, 9, 0, 9}, {20, 29, 0, 9}, {40, 49, 0, 9}}, parent);
    design.SelectWindow(kids[1]);
    Press(Keys::kTab);
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{kids[2]});
    Press('N');
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{kids[0]}) << "wraps";
    Press(Keys::kTab, false, true);
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{kids[2]}) << "Shift goes back";
    Press('P');
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{parent});
    Press('C');
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{kids[0]});
    Press('D', true);
    EXPECT_TRUE(design.GetSelection().empty());
}

TEST_F(KeyCommands, FindSelectsTheNextWindowWhoseNameHoldsTheLettersInOrder)
{
    UI::Window* strength = MakeWindow("Vavadariri Strength SliderGroup", {0, 9, 0, 9});
    MakeWindow("Output Gain", {20, 29, 0, 9});
    UI::Window* rate = MakeWindow("Slider Group Rate", {40, 49, 0, 9});
    ScriptEntry("s l GR");
    Press('F');
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{rate}) << "front-most first";
    ScriptEntry("");
    Press('F');
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{strength}) << "the same text finds the next";
    ScriptEntry("");
    Press('F');
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{rate});
    ScriptEntry("zzz");
    Press('F');
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{rate}) << "no match changes nothing";
}

TEST_F(KeyCommands, ReparentingMovesDynamicWindowsUnderTheClickedWindowButNeverIntoThemselves)
{
    UI::Window* target = MakeWindow("Target", {200, 299, 100, 199});
    UI::Window* a = MakeWindow("A", {10, 49, 10, 29}, nullptr, true);
    UI::Window* b = MakeWindow("B", {60, 219, 10, 29}, nullptr, true);
    UI::Window* inner = MakeWindow("Inner", {0, 9, 0, 9}, b, true);
    int reparented = 0;
    Aid().WindowsReparented().Connect([&reparented] { ++reparented; }, alive);

    design.SetSelection({a, target});
    Press('R');
    EXPECT_FALSE(design.IsPromptPending());
    EXPECT_EQ(Info(), "Select one or more dynamically created windows to allow reparenting");

    design.SetSelection({b});
    Press('R');
    ASSERT_EQ(design.GetPromptKind(), UI::Design::kPromptReparent);
    Click({67, 17});
    EXPECT_EQ(design.GetSelection(), std::vector<UI::Window*>{inner});
    EXPECT_EQ(b->GetParent(), nullptr) << "a window never goes inside itself";
    EXPECT_FALSE(design.IsPromptPending());
    EXPECT_EQ(reparented, 0);

    design.SetSelection({a, b});
    Press('R');
    Click({250, 150});
    EXPECT_EQ(a->GetParent(), target);
    EXPECT_EQ(b->GetParent(), target);
    EXPECT_EQ(a->GetRect(), UI::Rect(10, 49, 10, 29)) << "its parent-relative place is kept";
    EXPECT_EQ(b->GetRect(), UI::Rect(0, 99, 10, 29)) << "clamped into the new parent";
    // The click's own info update follows the re-parent's message and shows the new parent.
    EXPECT_EQ(Info(), "Target [200,100 100x100]");
    EXPECT_EQ(reparented, 1);
}

TEST(DesignNames, JoinWindowNamesListsThemInOrder)
{
    UI::Canvas canvas;
    UI::HeadlessHostWindow host(canvas, UI::Size{10, 10});
    UI::Window a(&host.GetFrame(), nullptr, String("a")), b(&host.GetFrame(), nullptr, String("b")),
        c(&host.GetFrame(), nullptr, String("c"));
    struct Case
    {
        std::vector<UI::Window*> windows;
        const char* joined;
    };
    const Case cases[] = {{{}, ""}, {{&a}, "a"}, {{&a, &b}, "a and b"}, {{&a, &b, &c}, "a, b, and c"}};
    for (const Case& c : cases)
        EXPECT_EQ(UI::Design::JoinWindowNames(c.windows).Bytes(), c.joined);
}

TEST_F(KeyCommands, SwitchKeysFlipTheirSwitchBackAndForth)
{
    struct Case
    {
        const char* what;
        std::uint32_t key;
        bool alt;
        std::function<bool()> state;
    };
    const Case cases[] = {
        {"G snap to guides", 'G', false, [this] { return Aid().IsSnapToGuides(); }},
        {"Alt+F loupe freeze", 'F', true, [this] { return Aid().GetPixelZoom()->IsFrozen(); }},
        {"I cross-hair", 'I', false, [this] { return design.IsCrossHairShown(); }},
        {"/ selection frames", 191, false, [this] { return design.AreSelectionFramesShown(); }},
        {"[ centre lines", 219, false, [this] { return design.AreCentreLinesShown(); }},
        {"] edge lines", 221, false, [this] { return design.AreEdgeLinesShown(); }},
    };
    ASSERT_NE(Aid().GetPixelZoom(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool before = c.state();
        Press(c.key, false, false, c.alt);
        EXPECT_NE(c.state(), before);
        Press(c.key, false, false, c.alt);
        EXPECT_EQ(c.state(), before);
    }
}

TEST_F(KeyCommands, SnapToggleReportsItsNewState)
{
    Press('G');
    EXPECT_FALSE(Aid().IsSnapToGuides());
    EXPECT_EQ(Info(), "Snap to guides turned off");
    Press('G');
    EXPECT_EQ(Info(), "Snap to guides turned on");
}
