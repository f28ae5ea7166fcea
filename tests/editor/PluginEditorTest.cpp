// The editor hosted by an instance, driven through the entry point on the headless screen: opening and
// closing (opcode 28), the editor's native window, its fixed size, the host's hit test (opcode 16), the
// console message (opcode 40), refresh messages, the re-instantiation hook, and opening and closing
// while another thread processes.
#include "plugincore/DSPFrame.h"
#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/MainPluginWindow.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/ProcessRecord.h"
#include "plugincore/controller/FloatParam.h"
#include "plugincore/controller/GrabbedParamHandle.h"
#include "plugincore/dsp/Element.h"
#include "plugincore/dspset/ProductDSPSet.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Window.h"
#include "qvbase/util/RunLoop.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "ui/native/menus/HeadlessMenuTextEntrySupport.h"
#include "console/Manager.h"
#include "ui/draw/MemoryDrawContext.h"
#include "ui/draw/PNG.h"

#include "EditorTestSupport.h"
#include "plugincore/InstanceTesting.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestHostCallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestSupport::TestHostCallback;
namespace Ops = PluginCoreOpcodes;
namespace Sub = EditorSubOpcodes;

using EditorTest::kStereo;
constexpr std::uint32_t kStrengthIndex = 1;
constexpr std::uint32_t kReinstantiateRequest = 0x800523BBu;

class EditorHosting : public EditorTest::InstanceFixture
{
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        Create();
    }

    std::int32_t Editor(std::uint32_t subOpcode, EditorBlock& block)
    {
        block.subOpcode = subOpcode;
        return Call(Ops::kEditor, PluginCoreContexts::kUI, &block);
    }
    void CloseEditor()
    {
        EditorBlock block{};
        EXPECT_EQ(Editor(Sub::kClose, block), 0);
    }
    std::uint64_t NativeWindow()
    {
        EditorBlock block{};
        block.nativeWindowOut = 0xDEAD;
        EXPECT_EQ(Editor(Sub::kGetNativeWindow, block), 0);
        return block.nativeWindowOut;
    }
    UI::Frame& Frame() { return *m_plugin->GetEditor()->GetFrame(); }
    // A console line as the host sends it, in the private message.
    std::int32_t SendConsoleLine(const std::string& line)
    {
        PrivateMessageBlock message{};
        message.messageId = PrivateMessageIds::kConsoleCommand;
        message.size = static_cast<std::uint32_t>(line.size());
        message.data = reinterpret_cast<const std::uint8_t*>(line.data());
        return Call(Ops::kPrivateMessage, PluginCoreContexts::kUI, &message);
    }

    // A window of the editor's frame bound to a parameter of the "Decrackle" element.
    UI::Window* AddBoundWindow(UI::Window* parent, const char* paramName, UI::Rect rect)
    {
        auto* window = new UI::Window(&Frame(), parent, "bound");
        window->SetRect(rect.left, rect.top, rect.Width(), rect.Height());
        window->Show();
        Object* controller = m_plugin->GetDSPSet()->GetElement("Decrackle")->GetFloatController(paramName);
        window->SetControllersFunction([controller](UI::Point) { return std::vector<Object*>{controller}; });
        return window;
    }
    HitTestBlock HitTest(UI::Point point)
    {
        HitTestBlock block{point.x, point.y, 0xFFFF, 0xFFFF};
        EXPECT_EQ(Call(Ops::kHitTestParam, PluginCoreContexts::kUI, &block), 0);
        return block;
    }

    // Counts the editor's refresh messages from now on, answering them as the editor does.
    std::shared_ptr<int> CountRefreshes()
    {
        UI::RunLoop::Current()->Dispatch();
        auto refreshes = std::make_shared<int>(0);
        m_plugin->GetEditor()->GetHostWindow()->SetMessageHook(
            [refreshes, this](std::uintptr_t code, std::intptr_t) {
                *refreshes += code == UI::MainPluginWindow::kRefreshCode;
                m_plugin->ClearEditorRefreshPending();
                return std::intptr_t(1);
            },
            {UI::MainPluginWindow::GetEditorMessage()});
        return refreshes;
    }

    // The host windows of the editor: every one but the canvas's tool-tip host, which lives with the canvas.
    std::vector<UI::HeadlessHostWindow*> EditorHostWindows() const
    {
        std::vector<UI::HeadlessHostWindow*> hosts = m_platform.GetHostWindows();
        const UI::Canvas* canvas = m_plugin ? m_plugin->GetCanvas() : nullptr;
        const UI::Native::HostWindow* tipHost = canvas ? canvas->GetToolTipHostWindow() : nullptr;
        std::erase_if(hosts, [tipHost](const UI::HeadlessHostWindow* host) { return host == tipHost; });
        return hosts;
    }
    // The editor's own windows (not its pop-ups' hosts).
    std::size_t CountEditorWindows() const
    {
        std::size_t count = 0;
        for (const UI::HeadlessHostWindow* host : m_platform.GetHostWindows())
            count += host->GetName() == String(UI::MainPluginWindow::kHostWindowName);
        return count;
    }
};

TEST_F(EditorHosting, OpensOnceClosesAndOpensAgainInItsOwnWindow)
{
    EXPECT_EQ(NativeWindow(), 0u) << "closed: no window";
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    const std::uint64_t first = NativeWindow();
    ASSERT_NE(first, 0u);
    const UI::Native::HostWindow* host = UI::Native::HostWindow::FromNativeWindow(first);
    ASSERT_NE(host, nullptr) << "the handle is the editor's own host window";
    EXPECT_EQ(host->GetHostFrame(), &Frame());
    EXPECT_EQ(host->GetTitle(), String("WX6Dcrackle HostWindow"));
    EXPECT_EQ(OpenEditor(), PluginCoreResults::kNoEditor) << "a second open";
    EXPECT_EQ(NativeWindow(), first) << "the open editor is left alone";

    CloseEditor();
    EXPECT_EQ(NativeWindow(), 0u);
    EXPECT_EQ(UI::Native::HostWindow::FromNativeWindow(first), nullptr) << "closing destroys the window";
    EXPECT_TRUE(EditorHostWindows().empty());
    EXPECT_NE(m_plugin->GetCanvas(), nullptr) << "the canvas outlives the editor";

    const UI::Canvas* canvas = m_plugin->GetCanvas();
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    EXPECT_NE(NativeWindow(), 0u);
    EXPECT_EQ(m_plugin->GetCanvas(), canvas) << "one canvas per instance";
    EXPECT_EQ(canvas->GetName(), String("WX6Dcrackle"));
    EXPECT_EQ(canvas->GetLayoutFolder(), String("UI/Layout"));
}

TEST_F(EditorHosting, KeepsItsOneSize)
{
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    EXPECT_EQ(Frame().GetWidth(), 445);
    EXPECT_EQ(Frame().GetHeight(), 240);
    const std::pair<std::uint32_t, std::uint32_t> proposals[] = {{200, 100}, {900, 700}, {445, 240}};
    for (const auto& [width, height] : proposals) {
        EditorBlock block{};
        block.xOrProposedWidth = width;
        block.yOrProposedHeight = height;
        EXPECT_EQ(Editor(Sub::kConstrainSize, block), 0);
        EXPECT_EQ(block.xOrProposedWidth, 445u) << width;
        EXPECT_EQ(block.yOrProposedHeight, 240u) << height;
    }
    const UI::Native::HostWindow* host = m_plugin->GetEditor()->GetHostWindow();
    EXPECT_EQ(host->GetMaxClientWidth(), 445);
    EXPECT_EQ(host->GetMaxClientHeight(), 240);
    EXPECT_EQ(host->GetClientRect().Width(), 445);
    EXPECT_EQ(host->GetClientRect().Height(), 240);
}

TEST_F(EditorHosting, PaintAnswersAsTheRootWindowDoes)
{
    EditorBlock block{};
    block.message = UI::MainPluginWindow::kPaintMessage;
    EXPECT_EQ(Editor(Sub::kPaint, block), 0);
    EXPECT_EQ(block.handledOut, 0u) << "no editor";
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    const std::pair<std::uint32_t, std::uint32_t> messages[] = {{15, 1}, {20, 1}, {32, 1}, {16, 0}};
    for (const auto& [message, handled] : messages) {
        block.message = message;
        block.handledOut = 7;
        EXPECT_EQ(Editor(Sub::kPaint, block), 0);
        EXPECT_EQ(block.handledOut, handled) << message;
    }
}

TEST_F(EditorHosting, HitTestAnswersTheOneParameterUnderThePoint)
{
    EXPECT_EQ(HitTest({110, 105}).foundOut, 0u) << "no editor";
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    AddBoundWindow(nullptr, "Vavadariri Strength", {100, 199, 100, 119});
    UI::Window* group = AddBoundWindow(nullptr, "Vavadariri Skew", {300, 399, 100, 149});
    AddBoundWindow(group, "Vavadariri Strength", {0, 49, 0, 19});

    const HitTestBlock strength = HitTest({110, 105});
    EXPECT_EQ(strength.foundOut, 1u);
    EXPECT_EQ(strength.paramIndexOut, kStrengthIndex);
    const HitTestBlock inner = HitTest({310, 105});
    EXPECT_EQ(inner.foundOut, 1u) << "the innermost bound window answers";
    EXPECT_EQ(inner.paramIndexOut, kStrengthIndex);
    const HitTestBlock outer = HitTest({310, 140});
    EXPECT_EQ(outer.foundOut, 1u);
    EXPECT_EQ(outer.paramIndexOut, 2u) << "Amplitude skew";
    EXPECT_EQ(HitTest({10, 10}).foundOut, 0u) << "over no control";
}

TEST_F(EditorHosting, ConsoleMessageNeedsAnOpenEditor)
{
    // No registered command starts so, so the whole line comes back as unknown.
    EXPECT_EQ(SendConsoleLine("hotdraws 1"), PluginCoreResults::kNoEditor);
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    std::vector<String> lines;
    const auto tracker = std::make_shared<int>(0);
    m_plugin->GetEditor()->UnknownCommandSignal().Connect([&lines](const String& line) { lines.push_back(line); },
                                                          tracker);
    EXPECT_EQ(SendConsoleLine("hotdraws 1"), PluginCoreResults::kDone);
    EXPECT_EQ(lines, std::vector<String>{String("hotdraws 1")}) << "the whole line reaches the editor";
}

TEST_F(EditorHosting, ConsoleLinesRunTheEditorsCommands)
{
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    UI::MainPluginWindow* editor = m_plugin->GetEditor();
    ASSERT_NE(editor->GetConsole(), nullptr);
    std::vector<String> unknown;
    const auto tracker = std::make_shared<int>(0);
    editor->UnknownCommandSignal().Connect([&unknown](const String& line) { unknown.push_back(line); }, tracker);

    EXPECT_EQ(SendConsoleLine("hotdraw on"), PluginCoreResults::kDone);
    EXPECT_EQ(UI::GetHotDrawMode(), UI::HotDrawModes::On);
    EXPECT_TRUE(unknown.empty());

    std::vector<std::pair<ConsoleCommand::ConsoleCommandPresetMessage, bool>> presets;
    editor->PresetMessageSignal().Connect([&presets](const ConsoleCommand::ConsoleCommandPresetMessage& preset,
                                                     bool flag) { presets.emplace_back(preset, flag); },
                                          tracker);
    editor->ExecuteConsoleCommand("preset verbose off");
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].first, ConsoleCommand::ConsoleCommandPresetMessage::Verbose);
    EXPECT_FALSE(presets[0].second);

    std::map<String, String> fields;
    editor->GetInfoFields(fields);
    EXPECT_EQ(fields.size(), 4u);
    EXPECT_FALSE(fields["build"].IsEmpty());
    EXPECT_FALSE(fields["version"].IsEmpty());
    const String version = editor->GetVersionText();
    EXPECT_TRUE(version.EndsWith("\r\n"));
    EXPECT_EQ(editor->GetConfigFile(), m_plugin->GetSettings());
    EXPECT_EQ(editor->GetDSPSet(), m_plugin->GetDSPSet());
    UI::SetHotDrawMode(UI::HotDrawModes::Off);
}

TEST_F(EditorHosting, ACtrlShiftAltDoubleClickInTheCornerOpensTheConsoleEntry)
{
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    auto* host = dynamic_cast<UI::HeadlessHostWindow*>(m_plugin->GetEditor()->GetHostWindow());
    ASSERT_NE(host, nullptr);
    UI::Native::HeadlessMenuTextEntrySupport entry;
    using Input = UI::Native::InlineEditInput;
    Input enter;
    enter.kind = Input::Kind::KeyDown;
    enter.key = 13;
    entry.ScriptEdit({enter});
    // The line is typed into the open entry, which is then drawn over the editor for a look.
    entry.SetEditObserver(
        [host](const UI::Native::InlineEditSession& session, UI::Native::InlineEditController& controller) {
            for (char c : std::string("hotdraw caps")) {
                Input in;
                in.kind = Input::Kind::Character;
                in.key = static_cast<unsigned char>(c);
                controller.Handle(in);
            }
            host->GetFrame().RefreshAll();
            host->DispatchUpdate();
            const UI::DIBits& screen = host->GetScreen();
            UI::MemoryDrawContext picture("console entry");
            picture.SetSize({screen.GetWidth(), screen.GetHeight()}, 1.0f);
            picture.DrawBits(screen, screen.GetPixelBounds(), {0, 0}, 255);
            const UI::Rect rect = session.GetScreenRect();
            picture.SetClipRect(rect);
            picture.SetTranslation({rect.left, rect.top});
            controller.GetEditor().Draw(picture);
            const char* dir = std::getenv("VENDARO_PICTURES_DIR");
            const std::string folder = dir ? dir : "/tmp";
            const std::shared_ptr<UI::DIBits> shot = picture.Snapshot();
            UI::WritePNGFile(*shot, shot->GetPixelBounds(), String::FromStd(folder + "/console-entry.png"));
            EXPECT_EQ(rect.Width(), UI::MainPluginWindow::kConsoleEntryWidth);
            EXPECT_EQ((rect.left + rect.right + 1) / 2, UI::MainPluginWindow::kConsoleEntryPoint.x);
        });

    const std::uint32_t flags = UI::ModifierFlags::kCtrl | UI::ModifierFlags::kShift;
    m_platform.SetKeyStates({true, true, true});
    host->Mouse(UI::Frame::kLeftDoubleClick, {20, 0}, flags);
    EXPECT_EQ(entry.GetEditCount(), 0) << "outside the top-left 20 x 20";
    host->Mouse(UI::Frame::kLeftDoubleClick, {19, 19}, flags);
    EXPECT_EQ(entry.GetEditCount(), 1);
    EXPECT_EQ(UI::GetHotDrawMode(), UI::HotDrawModes::Caps) << "the confirmed line ran";
    m_platform.SetKeyStates({});
    host->Mouse(UI::Frame::kLeftDoubleClick, {5, 5}, flags);
    EXPECT_EQ(entry.GetEditCount(), 1) << "Alt is needed too";
    UI::SetHotDrawMode(UI::HotDrawModes::Off);
}

TEST_F(EditorHosting, TwoRefreshRequestsPostOneMessage)
{
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    const std::shared_ptr<int> refreshes = CountRefreshes();
    m_plugin->RequestEditorRefresh();
    m_plugin->RequestEditorRefresh();
    UI::RunLoop::Current()->Dispatch();
    EXPECT_EQ(*refreshes, 1);
    m_plugin->RequestEditorRefresh();
    UI::RunLoop::Current()->Dispatch();
    EXPECT_EQ(*refreshes, 2) << "handled: the next request posts again";
}

TEST_F(EditorHosting, ARestoredStateRefreshesTheEditorOnce)
{
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    StateChunkBlock size{};
    size.subOpcode = StateChunkSubOpcodes::kSaveSize;
    ASSERT_EQ(Call(Ops::kStateChunk, PluginCoreContexts::kUI, &size), 0);
    std::vector<std::uint8_t> chunk(size.size);
    StateChunkBlock write{};
    write.subOpcode = StateChunkSubOpcodes::kWriteState;
    write.size = size.size;
    write.data = chunk.data();
    ASSERT_EQ(Call(Ops::kStateChunk, PluginCoreContexts::kUI, &write), 0);
    ASSERT_EQ(write.failure, 0);

    const std::shared_ptr<int> refreshes = CountRefreshes();
    StateChunkBlock restore{};
    restore.subOpcode = StateChunkSubOpcodes::kRestore;
    restore.size = static_cast<std::uint32_t>(chunk.size());
    restore.data = chunk.data();
    restore.flag = 3; // the current state version
    ASSERT_EQ(Call(Ops::kStateChunk, PluginCoreContexts::kUI, &restore), 0);
    EXPECT_EQ(restore.failure, 0);
    UI::RunLoop::Current()->Dispatch();
    EXPECT_EQ(*refreshes, 1);
}

TEST_F(EditorHosting, ReinstantiateFileWatchesTheFilesItNames)
{
    char folder[] = "/tmp/editor-override-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    std::ofstream(dir + "/reinstantiate.txt") << "watched.json\n\n";
    std::ofstream(dir + "/watched.json") << "{}";
    std::ofstream(dir + "/other.json") << "{}";

    std::int64_t now = 1000000;
    UI::RunLoop::Current()->SetClock([&now] { return now; });
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    m_plugin->WatchReinstantiateFile(String(dir.c_str()));
    m_host.Clear();
    auto touch = [](const std::string& path, time_t when) {
        const timespec times[2] = {{when, 0}, {when, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    };
    auto tick = [&now] {
        now += 150;
        UI::RunLoop::Current()->Dispatch();
    };
    tick();
    touch(dir + "/other.json", 2000000000);
    tick();
    EXPECT_EQ(m_host.CountCalls(HostOpcodes::kPrivateMessage), 0u) << "a file the list does not name";
    touch(dir + "/watched.json", 2000000000);
    tick();
    const std::vector<TestHostCallback::Call> calls = m_host.GetCalls(HostOpcodes::kPrivateMessage);
    ASSERT_EQ(calls.size(), 1u);
    const auto request = calls[0].BlockAs<HostPrivateMessageBlock>();
    EXPECT_EQ(calls[0].context, PluginCoreContexts::kUI);
    EXPECT_EQ(request.messageId, kReinstantiateRequest);
    EXPECT_EQ(request.size, 0u);
    EXPECT_EQ(request.data, 0u);

    m_plugin->WatchReinstantiateFile(String(""));
    for (const char* name : {"/reinstantiate.txt", "/watched.json", "/other.json"})
        std::remove((dir + name).c_str());
    rmdir(folder);
}

TEST_F(EditorHosting, AMissingHelpFileIsToldOnlyWithAnOpenEditor)
{
    TestSupport::ScriptedMessageBoxes boxes;
    boxes.Script({TestSupport::ScriptedMessageBoxes::kEnter});
    EXPECT_FALSE(m_plugin->OpenHelpFile());
    EXPECT_TRUE(boxes.GetShown().empty()) << "no editor: nobody to tell";
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    EXPECT_FALSE(m_plugin->OpenHelpFile());
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(boxes.GetShown()[0].title, String("Help Not Found"));
    EXPECT_EQ(boxes.GetShown()[0].ownerWindow, NativeWindow()) << "owned by the editor's window";
}

// A drag on a control is one gesture: the host hears its begin and end (host opcode 1, kinds 0 and 2)
// around the values only while the editor is open.
TEST_F(EditorHosting, ControlDragsAreGesturesForTheHostWhileTheEditorIsOpen)
{
    auto drag = [this] {
        m_host.Clear();
        Controller::FloatParam* strength =
            m_plugin->GetDSPSet()->GetElement("Decrackle")->GetFloatController("Vavadariri Strength");
        {
            const auto handle = Controller::GrabbedParamHandle<float>::Create(strength);
            strength->SetValue(7.0f);
        }
        std::vector<std::uint32_t> kinds;
        for (const TestHostCallback::Call& call : m_host.GetCalls(HostOpcodes::kParamChange)) {
            const auto change = call.BlockAs<HostParamChangeBlock>();
            EXPECT_EQ(change.paramIndex, kStrengthIndex);
            EXPECT_EQ(call.context, PluginCoreContexts::kUI);
            kinds.push_back(change.kind);
        }
        return kinds;
    };
    ASSERT_EQ(Call(Ops::kActivate, PluginCoreContexts::kUI, nullptr), 0);
    for (std::uint32_t kind : drag())
        EXPECT_EQ(kind, HostParamChangeBlock::kKindValue) << "no gesture without an editor";
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    const std::vector<std::uint32_t> kinds = drag();
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds.front(), HostParamChangeBlock::kKindBegin);
    EXPECT_EQ(kinds.back(), HostParamChangeBlock::kKindEnd);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), HostParamChangeBlock::kKindBegin), 1);
}

// A stream-format change on the editor's thread makes the editor again at once, in the same native
// window; on another thread it leaves the editor for the next UI tick to make again.
TEST_F(EditorHosting, StreamFormatChangesMakeTheEditorAgainInItsWindow)
{
    // The instance's UI timer was started on the loop's own clock.
    std::int64_t now = UI::RunLoop::Current()->Now();
    UI::RunLoop::Current()->SetClock([&now] { return now; });
    ASSERT_EQ(Call(Ops::kActivate, PluginCoreContexts::kUI, nullptr), 0);
    ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
    const std::uint64_t window = NativeWindow();

    StreamFormatBlock format{44100.0f, kStereo};
    ASSERT_EQ(Call(Ops::kSetStreamFormat, PluginCoreContexts::kUI, &format), 0);
    EXPECT_FALSE(m_plugin->IsEditorRecreationPending());
    EXPECT_EQ(NativeWindow(), window) << "the native window survives";
    EXPECT_EQ(CountEditorWindows(), 1u);

    UI::MainPluginWindow* before = m_plugin->GetEditor();
    std::thread other([this] {
        StreamFormatBlock changed{96000.0f, kStereo};
        EXPECT_EQ(Call(Ops::kSetStreamFormat, PluginCoreContexts::kProcessing, &changed), 0);
    });
    other.join();
    EXPECT_TRUE(m_plugin->IsEditorRecreationPending());
    EXPECT_EQ(m_plugin->GetEditor(), before) << "left open until the UI tick";
    for (int i = 0; i < 3; ++i) {
        now += 110;
        UI::RunLoop::Current()->Dispatch();
    }
    EXPECT_FALSE(m_plugin->IsEditorRecreationPending());
    EXPECT_EQ(NativeWindow(), window);
    EXPECT_EQ(CountEditorWindows(), 1u);
}

// Blocks go on while the editor opens and closes on the UI thread: every block is processed, the
// editor's windows all go.
TEST_F(EditorHosting, OpeningAndClosingWhileProcessingMissesNoBlock)
{
    ASSERT_EQ(Call(Ops::kActivate, PluginCoreContexts::kUI, nullptr), 0);
    std::atomic<bool> done{false};
    std::atomic<int> processed{0};
    std::atomic<int> failed{0};
    std::thread processing([&] {
        while (!done) {
            if (ProcessSilence(256) == 0)
                ++processed;
            else
                ++failed;
        }
    });
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone) << i;
        UI::RunLoop::Current()->Dispatch();
        CloseEditor();
    }
    const int before = processed.load();
    while (processed.load() < before + 4)
        std::this_thread::yield();
    done = true;
    processing.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_GT(processed.load(), 0);
    EXPECT_TRUE(EditorHostWindows().empty()) << "every editor window is gone";
}

} // namespace
