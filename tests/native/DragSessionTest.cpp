// Drags between the system's own windows: the drop source's answers, the session's events on the
// targets under the pointer, the drag image record and the two drag starts.

#include "DragDropTestSupport.h"

#include "ui/native/dragdrop/DataTypes.h"

namespace {

using namespace UI::Native;
using DragDropTest::DropHost;
using DragDropTest::DropWindow;
using DragDropTest::PointerStep;
using DragDropTest::ScriptedDragLoop;

constexpr std::uint32_t kDown = Ole::kKeyLeftButton;
constexpr std::uint32_t kUp = 0;

TEST(DragSource, EscapeCancelsAReleasedButtonDropsOtherwiseTheDragGoesOn)
{
    struct Case
    {
        bool escape;
        std::uint32_t keyState;
        HResult expected;
    };
    const HostWindowDropSource source;
    for (const Case& c :
         {Case{true, kDown, Ole::kDragCancel}, Case{true, kUp, Ole::kDragCancel}, Case{false, kUp, Ole::kDragDrop},
          Case{false, kDown, Ole::kOk}, Case{false, 0x0008 /* Ctrl only */, Ole::kDragDrop}})
        EXPECT_EQ(source.QueryContinueDrag(c.escape, c.keyState), c.expected) << c.escape << " " << c.keyState;
    EXPECT_EQ(source.GiveFeedback(1), Ole::kUseDefaultCursors);
}

struct DragSessionTest : ::testing::Test
{
    UI::Canvas canvas;
    DropHost from{canvas, {0, 0}, 0x5001};
    DropHost to{canvas, {300, 0}, 0x5002};
    ScriptedDragLoop loop;
    DropWindow* window = nullptr;

    void SetUp() override
    {
        from.loop = &loop;
        from.dragDrop.GetDropTarget();
        window = new DropWindow(&to.headless.GetFrame(), {"String", "Waveform"}, {0, 99, 0, 99});
        to.dragDrop.SetAcceptedDragTypes(to.headless.GetAcceptedDragTypes());
    }
    void TearDown() override { delete window; }

    std::shared_ptr<HostWindowDropTarget> Target(const DropHost& host) { return FindDropTarget(host.nativeWindow); }

    static DragData Package()
    {
        DragData package;
        package.textProviders["String"] = [] { return String("label"); };
        package.byteProviders["Waveform"] = [](std::vector<char>& bytes) { bytes = {'p', 'c', 'm'}; };
        return package;
    }
};

TEST_F(DragSessionTest, APackageDraggedOntoAnotherWindowIsDroppedWithItsData)
{
    auto image = UI::DIBits::CreateSized(4, 3, 0xFF00FF00u);
    DragData package = Package();
    package.dragImage = image;
    package.hotSpot = {2, 1};
    loop.steps = {{Target(from), {10, 10}},
                  {nullptr, {200, 10}},
                  {Target(to), {310, 20}},
                  {Target(to), {320, 30}},
                  {Target(to), {320, 30}, kUp}};
    EXPECT_EQ(from.dragDrop.StartDataDrag(package), Ole::kDragDrop);
    EXPECT_EQ(loop.effects, (std::vector<std::int32_t>{0, 0, 1, 1, 0}));
    EXPECT_EQ(loop.dropEffect, 1);
    EXPECT_EQ(window->events, (std::vector<std::string>{"enter", "over", "drop"}));
    EXPECT_EQ(window->points, (std::vector<UI::Point>{{10, 20}, {20, 30}, {20, 30}}));
    EXPECT_EQ(window->offered, (std::set<String>{"String", "Waveform"}));
    EXPECT_EQ(window->droppedTexts, std::vector<std::string>{"label"});
    EXPECT_EQ(window->droppedBytes, std::vector<std::string>{"pcm"});

    ASSERT_TRUE(loop.image);
    EXPECT_EQ(loop.image->size, (UI::Size{4, 3}));
    EXPECT_EQ(loop.image->offset, (UI::Point{2, 1}));
    EXPECT_EQ(loop.image->colourKey, 0u);
    image->GetPixels()[0] = 0;
    EXPECT_EQ(loop.image->bitmap->GetPixel(0, 0), 0xFF00FF00u) << "the record keeps its own copy";
}

TEST_F(DragSessionTest, EscapeOrAnEndedLoopCancelsAndTheTargetIsLeft)
{
    loop.steps = {{Target(to), {310, 20}}, {Target(to), {311, 20}, kDown, true}, {Target(to), {312, 20}, kUp}};
    EXPECT_EQ(from.dragDrop.StartDataDrag(Package()), Ole::kDragCancel);
    EXPECT_EQ(window->events, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(loop.effects.size(), 2u) << "the cancel ends the loop";
    EXPECT_EQ(Target(to)->GetDragInfo(), nullptr);

    window->events.clear();
    loop.steps = {{Target(to), {310, 20}}};
    loop.effects.clear();
    EXPECT_EQ(from.dragDrop.StartDataDrag(Package()), Ole::kDragCancel);
    EXPECT_EQ(window->events, (std::vector<std::string>{"enter", "leave"})) << "a loop that returns early cancels";
}

TEST_F(DragSessionTest, AReleaseWhereNothingIsGrantedLeavesInsteadOfDropping)
{
    window->grants = false;
    loop.steps = {{Target(to), {310, 20}}, {Target(to), {311, 20}}, {Target(to), {311, 20}, kUp}};
    EXPECT_EQ(from.dragDrop.StartDataDrag(Package()), Ole::kDragCancel);
    EXPECT_EQ(window->events, (std::vector<std::string>{"enter", "over", "leave"}));
    EXPECT_EQ(loop.dropEffect, 0);
}

TEST_F(DragSessionTest, AFilePathDragDropsOnAHostThatAcceptsFiles)
{
    to.dragDrop.AcceptFileDrops();
    loop.steps = {{Target(to), {350, 80}}, {Target(to), {350, 80}, kUp}};
    EXPECT_EQ(from.dragDrop.StartDrag("/music/../music/take 1.wav"), Ole::kDragDrop);
    ASSERT_EQ(to.dropped.size(), 1u);
    EXPECT_EQ(to.dropped[0], std::vector<String>{"/music/take 1.wav"}) << "the path in native form";
    EXPECT_TRUE(window->events.empty()) << "the window takes no files";
    EXPECT_FALSE(loop.image);
}

TEST_F(DragSessionTest, WithoutADragLoopNothingIsDragged)
{
    from.loop = nullptr;
    EXPECT_EQ(from.dragDrop.StartDataDrag(Package()), Ole::kDragCancel);
    EXPECT_EQ(from.dragDrop.StartDrag("/a.wav"), Ole::kDragCancel);
}

} // namespace
