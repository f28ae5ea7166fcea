// A host window's drop target and drag-and-drop end: routing into the frame, file drops and signals,
// accepted types and registration.

#include "DragDropTestSupport.h"

#include "ui/native/dragdrop/DataTypes.h"

namespace {

using namespace UI::Native;
using DragDropTest::DropHost;
using DragDropTest::DropWindow;

struct DropTargetTest : ::testing::Test
{
    UI::Canvas canvas;
    DropHost host{canvas, {100, 50}, 0x4001};
    HostWindowDropTarget& target = host.dragDrop.GetDropTarget();

    static std::shared_ptr<DataObject> Files(const std::vector<String>& paths)
    {
        auto data = std::make_shared<DataObject>();
        data->Append(MakeFileListEntry(paths));
        return data;
    }
};

TEST_F(DropTargetTest, DataWithoutAnAcceptedFormatGetsNoInfoAndNoEffect)
{
    host.dragDrop.SetAcceptedDragTypes({"Waveform"});
    auto data = std::make_shared<DataObject>();
    data->Append(MakeTextEntry("String", "x"));
    std::int32_t effect = 7;
    EXPECT_EQ(target.DragEnter(data, 0, {110, 60}, &effect), Ole::kOk);
    EXPECT_EQ(effect, 0);
    EXPECT_EQ(target.GetDragInfo(), nullptr);
    effect = 7;
    target.DragOver(0, {111, 60}, &effect);
    EXPECT_EQ(effect, 0);
    effect = 7;
    EXPECT_EQ(target.Drop(data, 0, {111, 60}, &effect), Ole::kOk);
    EXPECT_EQ(effect, 0);
    EXPECT_EQ(target.DragEnter(nullptr, 0, {}, &effect), Ole::kPointer);
    EXPECT_EQ(target.DragEnter(data, 0, {}, nullptr), Ole::kPointer);
    EXPECT_EQ(target.DragOver(0, {}, nullptr), Ole::kPointer);
    EXPECT_EQ(target.Drop(data, 0, {}, nullptr), Ole::kPointer);
}

TEST_F(DropTargetTest, FilesOverAHostThatAcceptsThemSignalInClientCoordinates)
{
    host.dragDrop.AcceptFileDrops();
    const auto data = Files({"/music/a.wav", "/music/b.wav", "/music/c.flac"});
    std::int32_t effect = 7;
    target.DragEnter(data, 0, {110, 60}, &effect);
    EXPECT_EQ(effect, 1);
    effect = 7;
    target.DragOver(0, {120, 70}, &effect);
    EXPECT_EQ(effect, 1);
    effect = 7;
    target.DragOver(0, {121, 71}, &effect);
    EXPECT_EQ(host.draggedOver, (std::vector<UI::Point>{{20, 20}, {21, 21}}));
    effect = 7;
    EXPECT_EQ(target.Drop(data, 0, {121, 71}, &effect), Ole::kOk);
    EXPECT_EQ(effect, 1);
    ASSERT_EQ(host.dropped.size(), 1u);
    EXPECT_EQ(host.dropped[0], (std::vector<String>{"/music/a.wav", "/music/b.wav", "/music/c.flac"}));
    EXPECT_EQ(target.GetDragInfo(), nullptr) << "the drop ends the drag";

    target.DragEnter(data, 0, {110, 60}, &effect);
    target.DragLeave();
    EXPECT_EQ(host.dragLeft, 1);
    EXPECT_EQ(target.GetDragInfo(), nullptr);
}

TEST_F(DropTargetTest, AFileCountOutsideOneTo100000FailsWithoutASignal)
{
    host.dragDrop.AcceptFileDrops();
    std::vector<String> diagnostics;
    SetDragDropDiagnostics([&](const String& message) { diagnostics.push_back(message); });
    std::vector<String> tooMany(100001, String("/f"));
    for (const auto& [data, count] : {std::pair{Files({}), "0"}, std::pair{Files(tooMany), "100001"}}) {
        std::int32_t effect = 1;
        target.DragEnter(data, 0, {110, 60}, &effect);
        effect = 1;
        EXPECT_EQ(target.Drop(data, 0, {110, 60}, &effect), Ole::kFail) << count;
        EXPECT_EQ(target.GetDragInfo(), nullptr) << "a failed drop frees its drag info";
    }
    SetDragDropDiagnostics({});
    EXPECT_TRUE(host.dropped.empty());
    EXPECT_EQ(diagnostics, (std::vector<String>{"Invalid file count for drop operation: 0",
                                                "Invalid file count for drop operation: 100001"}));

    tooMany.pop_back();
    std::int32_t effect = 1;
    const auto most = Files(tooMany);
    target.DragEnter(most, 0, {110, 60}, &effect);
    EXPECT_EQ(target.Drop(most, 0, {110, 60}, &effect), Ole::kOk);
    ASSERT_EQ(host.dropped.size(), 1u);
    EXPECT_EQ(host.dropped[0].size(), 100000u);
}

TEST_F(DropTargetTest, AWindowThatTakesTheDragGetsItBeforeTheFileSignals)
{
    host.dragDrop.AcceptFileDrops();
    auto* window = new DropWindow(&host.headless.GetFrame(), {"FilePaths"}, {0, 49, 0, 49});
    host.dragDrop.SetAcceptedDragTypes(host.headless.GetAcceptedDragTypes()); // as a backend forwards them
    const auto data = Files({"/a.wav"});
    std::int32_t effect = 3;
    target.DragEnter(data, 0, {110, 60}, &effect);
    EXPECT_EQ(effect, 1);
    effect = 3;
    target.DragOver(0, {111, 61}, &effect);
    window->grants = false;
    effect = 3;
    target.DragOver(0, {112, 62}, &effect);
    EXPECT_EQ(effect, 0) << "the window's own answer, not the host's copy";
    effect = 1;
    target.Drop(data, 0, {112, 62}, &effect);
    EXPECT_EQ(window->events, (std::vector<std::string>{"enter", "over", "over", "drop"}));
    EXPECT_EQ(window->points.front(), (UI::Point{10, 10}));
    EXPECT_EQ(window->droppedTexts.size(), 0u) << "a file list is not text";
    EXPECT_TRUE(host.draggedOver.empty());
    EXPECT_TRUE(host.dropped.empty());
    EXPECT_EQ(effect, 1);

    window->takesDrop = false;
    target.DragEnter(data, 0, {110, 60}, &effect);
    target.Drop(data, 0, {110, 60}, &effect);
    EXPECT_EQ(host.dropped.size(), 1u) << "a refused drop falls to the host's file list";
    delete window;
}

TEST_F(DropTargetTest, AcceptedTypesFollowTheFrameAndKeepFilesWhileAccepted)
{
    host.dragDrop.SetAcceptedDragTypes({"Waveform", "String"});
    EXPECT_EQ(target.GetAcceptedTypes(), (std::set<String>{"String", "Waveform"}));
    host.dragDrop.AcceptFileDrops();
    host.dragDrop.SetAcceptedDragTypes({"Image"});
    EXPECT_EQ(target.GetAcceptedTypes(), (std::set<String>{"FilePaths", "Image"}));
}

TEST_F(DropTargetTest, TheTargetIsRegisteredUnderItsWindowUntilTheHostGoes)
{
    EXPECT_TRUE(host.dragDrop.IsRegistered());
    EXPECT_EQ(FindDropTarget(0x4001).get(), &target);
    EXPECT_EQ(&host.dragDrop.GetDropTarget(), &target) << "later calls answer the same target";

    std::vector<String> diagnostics;
    SetDragDropDiagnostics([&](const String& message) { diagnostics.push_back(message); });
    {
        DropHost twin(canvas, {}, 0x4001);
        twin.dragDrop.GetDropTarget();
        EXPECT_FALSE(twin.dragDrop.IsRegistered());
        DropHost unborn(canvas, {}, 0);
        unborn.dragDrop.AcceptFileDrops();
        EXPECT_FALSE(unborn.dragDrop.IsRegistered()) << "a window without a native window gets no drops";
    }
    SetDragDropDiagnostics({});
    EXPECT_EQ(diagnostics, (std::vector<String>{"Can't register for OLE drag and drop: 0x80040101",
                                                "Can't register for OLE drag and drop: 0x80040102"}));
    EXPECT_EQ(FindDropTarget(0x4001).get(), &target) << "a failed twin does not revoke the first";
    std::shared_ptr<HostWindowDropTarget> held;
    {
        DropHost other(canvas, {}, 0x4002);
        other.dragDrop.AcceptFileDrops();
        held = FindDropTarget(0x4002);
        EXPECT_NE(held, nullptr);
    }
    EXPECT_EQ(FindDropTarget(0x4002), nullptr);
    const auto files = Files({"/a"});
    std::int32_t effect = 1;
    EXPECT_EQ(held->DragEnter(files, 0, {}, &effect), Ole::kOk);
    EXPECT_EQ(effect, 0) << "a target held past its host window takes nothing";
    effect = 1;
    EXPECT_EQ(held->Drop(files, 0, {}, &effect), Ole::kOk);
    EXPECT_EQ(effect, 0);
}

} // namespace
