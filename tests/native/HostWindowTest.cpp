// The platform-neutral host window and its event handler, driven through the headless backend.

#include "canvas/CanvasTestSupport.h"

#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/CanvasUICodeToken.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/RunLoop.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using UI::Native::HostWindow;
using UI::Native::NativeEvent;

// Counts the bracket and says whether its lock is held right now.
class RecordingToken : public UI::CanvasUICodeToken
{
public:
    Atomic::CriticalSection* GetLock() override { return &lock; }
    void BeginUICode() override { ++begins; }
    void EndUICode() override { ++ends; }
    bool IsLockHeldElsewhere()
    {
        // The lock is recursive: another thread is needed to see it held.
        bool taken = false;
        std::thread([&] {
            taken = lock.TryEnter();
            if (taken)
                lock.Leave();
        }).join();
        return !taken;
    }

    Atomic::CriticalSection lock{String("Recording token")};
    int begins = 0;
    int ends = 0;
};

// A settings store in a file of its own, a headless screen, and host windows made by the platform.
struct HostWindowTest : ::testing::Test
{
    HostWindowTest()
    {
        const char* previous = std::getenv(kVariable);
        if (previous)
            m_previous = previous;
        m_path = std::filesystem::temp_directory_path() / ("host_window_test_" + std::to_string(::getpid()) + ".db");
        ::setenv(kVariable, m_path.c_str(), 1);
        store = std::make_unique<Util::ConfigFile>(String("HostWindowTest"));
    }
    ~HostWindowTest() override
    {
        store.reset();
        if (m_previous.empty())
            ::unsetenv(kVariable);
        else
            ::setenv(kVariable, m_previous.c_str(), 1);
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(m_path.string() + suffix);
    }

    std::unique_ptr<UI::HeadlessHostWindow> Make(const char* name, Util::ConfigFile* config = nullptr)
    {
        std::unique_ptr<HostWindow> host = platform.CreateHostWindow(&canvas, String(name), nullptr, config);
        return std::unique_ptr<UI::HeadlessHostWindow>(dynamic_cast<UI::HeadlessHostWindow*>(host.release()));
    }

    static constexpr const char* kVariable = "VENDARO_SETTINGS_DB";
    std::unique_ptr<Util::ConfigFile> store;
    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    UI::HeadlessHostWindow main{canvas, UI::Size{200, 100}};

private:
    std::string m_previous;
    std::filesystem::path m_path;
};

TEST_F(HostWindowTest, SavedGeometryReopensTheWindow)
{
    const UI::Rect defaults{100, 299, 100, 249};
    struct Case
    {
        const char* saved;
        bool positionOnly;
        std::optional<std::int32_t> minWidth;
        UI::Rect expected;
    };
    const Case cases[] = {
        {"[(10,20)-(409,319) 400x300]", false, {}, {10, 409, 20, 319}},
        {"[(10,20)-(409,319) 400x300]", true, {}, {10, 209, 20, 169}},   // position only: the default size
        {"[(0,0)-(99,99) 50x50]", false, {}, defaults},                  // size and corners disagree
        {"", false, {}, defaults},                                       // nothing saved
        {"[(10,20)-(209,319) 200x300]", false, 300, {10, 309, 20, 319}}, // a minimum widens it
    };
    for (const Case& c : cases) {
        store->SetString("HostWindowGeometry/Tool.Geometry", c.saved);
        auto tool = Make("Tool", store.get());
        tool->SetMinClientSize(c.minWidth, {});
        tool->OpenWithSavedGeometry(0, 0, "Tool", defaults, false, false, {}, c.positionOnly, false);
        EXPECT_EQ(tool->GetWindowRect(), c.expected) << c.saved << " position only " << c.positionOnly;
        EXPECT_EQ(tool->GetFrame().GetWidth(), c.expected.Width()) << c.saved;
    }
}

TEST_F(HostWindowTest, TeardownWritesTheGeometryOnlyOfWindowsOpenedWithIt)
{
    auto saved = Make("Saved", store.get());
    saved->OpenWithSavedGeometry(0, 0, "Saved", {10, 409, 20, 319}, false, true, {}, false, false);
    saved->SetRect(30, 40, 200, 100);
    int destroying = 0;
    Util::ConnectTrackedSlot(
        saved->Destroying(),
        [&](HostWindow* host) {
            EXPECT_EQ(host, saved.get());
            ++destroying;
        },
        *saved);
    saved->Close();
    EXPECT_EQ(destroying, 1);
    EXPECT_EQ(saved->GetNativeWindow(), 0u);
    EXPECT_EQ(store->GetString("HostWindowGeometry/Saved.Geometry", ""), String("[(30,40)-(229,139) 200x100]"));
    EXPECT_FALSE(store->GetBool("HostWindowGeometry/Saved.Maximized", true));
    EXPECT_FALSE(store->GetBool("HostWindowGeometry/Saved.FullScreen", true));

    auto plain = Make("Plain", store.get());
    plain->Open(0, 0, "Plain", {0, 99, 0, 99}, false, true, {}, false);
    plain->Close();
    EXPECT_EQ(store->GetString("HostWindowGeometry/Plain.Geometry", "none"), String("none"));
    EXPECT_FALSE(store->GetBool("HostWindowGeometry/Plain.FullScreen", true)) << "written on every teardown";

    auto reopened = Make("Saved", store.get());
    reopened->OpenWithSavedGeometry(0, 0, "Saved", {10, 409, 20, 319}, false, false, {}, false, false);
    EXPECT_EQ(reopened->GetWindowRect(), (UI::Rect{30, 229, 40, 139}));
}

TEST_F(HostWindowTest, AnInvalidationReachesTheScreenAfterOneDispatch)
{
    auto* w = new CanvasTest::ProbeWindow(&main.GetFrame(), nullptr, "w");
    w->SetRect(0, 0, 200, 100);
    main.DispatchUpdate();
    w->SetColor(0xFFCC2211u);
    main.GetFrame().InvalidateRect({0, 199, 0, 99}, true);
    main.GetFrame().InvalidateRect({0, 9, 0, 9}, true);
    const int posted = main.GetPostedUpdateCount();
    EXPECT_TRUE(main.DispatchUpdate());
    EXPECT_EQ(main.GetScreen().GetPixel(150, 50), 0xFFCC2211u);
    EXPECT_FALSE(main.IsUpdatePending());
    EXPECT_EQ(main.GetPostedUpdateCount(), posted) << "one message for both requests";
}

TEST_F(HostWindowTest, CloseRequestsCanBeVetoed)
{
    auto tool = Make("Tool");
    tool->Open(0, 0, "Tool", {0, 99, 0, 99}, false, true, {}, false);
    bool veto = true;
    int requests = 0;
    int closing = 0;
    Util::ConnectTrackedSlot(
        tool->CloseRequested(),
        [&] {
            ++requests;
            if (veto)
                tool->CancelClose();
        },
        *tool);
    Util::ConnectTrackedSlot(
        tool->Closing(), [&](HostWindow*) { ++closing; }, *tool);
    tool->RequestClose();
    EXPECT_TRUE(tool->IsClosing()) << "posted";
    EXPECT_TRUE(tool->DispatchClose());
    EXPECT_NE(tool->GetNativeWindow(), 0u) << "vetoed";
    EXPECT_EQ(closing, 0);
    EXPECT_FALSE(tool->IsClosing());
    tool->RequestClose();
    EXPECT_TRUE(tool->DispatchClose());
    EXPECT_EQ(requests, 2) << "a vetoed window can be asked again";
    veto = false;
    NativeEvent close;
    close.kind = NativeEvent::Kind::CloseRequest;
    tool->Inject(close);
    EXPECT_EQ(closing, 1);
    EXPECT_EQ(tool->GetNativeWindow(), 0u);
    tool->Open(0, 0, "Tool", {0, 99, 0, 99}, false, true, {}, false);
    EXPECT_NE(tool->GetNativeWindow(), 0u) << "the object lives on and opens again";
}

TEST_F(HostWindowTest, SizeLimitsApplyWhenTheyChange)
{
    auto tool = Make("Tool");
    tool->Open(0, 0, "Tool", {5, 204, 5, 104}, false, true, {}, false);
    int signals = 0;
    Util::ConnectTrackedSlot(
        tool->SizeLimitsChanged(), [&] { ++signals; }, *tool);
    tool->SetSizeLimits(300, {}, {}, {});
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(tool->GetWindowRect(), (UI::Rect{5, 304, 5, 104}));
    EXPECT_EQ(tool->GetFrame().GetWidth(), 300);
    tool->SetSizeLimits({}, {}, 250, {});
    EXPECT_EQ(tool->GetMinClientWidth(), 300) << "an absent value leaves that limit";
    EXPECT_EQ(tool->GetMaxClientWidth(), 250);
}

TEST_F(HostWindowTest, RefreshIntervalStartsOneTimerAndTicksDoNotNest)
{
    auto tool = Make("Tool");
    tool->Open(0, 0, "Tool", {0, 99, 0, 99}, false, false, {}, false);
    EXPECT_FALSE(tool->HasUpdateTimer());
    tool->SetRefreshInterval(30);
    EXPECT_TRUE(tool->HasUpdateTimer());
    tool->SetRefreshInterval(60);
    EXPECT_EQ(tool->GetRefreshInterval(), 60) << "stored, the running timer unchanged";

    struct Nest
    {
        HostWindow* host;
        int calls = 0;
    } nest{tool.get()};
    tool->SetUpdateCallback(
        [](void* data) {
            auto* n = static_cast<Nest*>(data);
            ++n->calls;
            n->host->OnUpdateTimer(); // a nested loop inside the callback
        },
        &nest);
    tool->OnUpdateTimer();
    EXPECT_EQ(nest.calls, 1);
    tool->Close();
    EXPECT_FALSE(tool->HasUpdateTimer()) << "the teardown stops it";
}

// Consumes what its table says and records the phases it saw.
class KeyFilter : public UI::KeyboardMessageHandler
{
public:
    bool HandleKeyboardMessage(int phase, int type, std::uint32_t key, std::uint8_t, std::uint32_t, bool,
                               bool* passOn) override
    {
        seen.push_back(std::to_string(phase) + ":" + std::to_string(type) + ":" + std::to_string(key));
        if (passKeys)
            *passOn = true;
        return consumeTabDown && type == NativeEvent::kKeyDown && key == 9;
    }
    bool consumeTabDown = false;
    bool passKeys = false;
    std::vector<std::string> seen;
};

TEST_F(HostWindowTest, AConsumedTabKeyDownSwallowsExactlyOneTabCharacter)
{
    auto* w = new CanvasTest::ProbeWindow(&main.GetFrame(), nullptr, "w");
    w->SetRect(0, 0, 50, 50);
    w->handlesKeys = false;
    main.GetFrame().SetFocus(w);
    KeyFilter filter;
    filter.consumeTabDown = true;
    main.SetKeyboardMessageHandlers(&filter, &filter);
    EXPECT_TRUE(main.Key(NativeEvent::kKeyDown, 9, 9));
    EXPECT_TRUE(main.Key(NativeEvent::kKeyChar, 9, 9)) << "swallowed";
    EXPECT_EQ(filter.seen, (std::vector<std::string>{"0:0:9"})) << "the swallowed character reaches no filter";
    main.Key(NativeEvent::kKeyChar, 9, 9);
    EXPECT_EQ(filter.seen.back(), "1:2:9") << "the next Tab character goes through the frame to the post-filter";
}

TEST_F(HostWindowTest, UnhandledKeysGoToTheAncestorAfterTheTokenIsReleased)
{
    auto token = std::make_shared<RecordingToken>();
    canvas.SetCodeToken(token);
    auto editor = Make("Editor");
    editor->Open(0, 500, "Editor", {0, 99, 0, 99}, false, true, {}, false);
    UI::HeadlessHostWindow::SetNativeParent(500, 600);
    editor->SetUnhandledKeyForwarding(2, false);
    KeyFilter filter;
    editor->SetKeyboardMessageHandlers(&filter, nullptr);
    int useDuringFilter = -1;
    bool lockedDuringForward = true;
    editor->SetForwardObserver([&](const UI::Native::ForwardRequest&) {
        lockedDuringForward = token->GetUseCount() != 0 || token->IsLockHeldElsewhere();
    });
    filter.passKeys = false;
    editor->Key(NativeEvent::kKeyDown, 'A', 'a');
    useDuringFilter = token->begins;
    ASSERT_EQ(editor->GetForwarded().size(), 1u);
    EXPECT_EQ(editor->GetForwarded()[0].target, 600u) << "two levels up";
    EXPECT_TRUE(editor->GetForwarded()[0].send);
    EXPECT_EQ(editor->GetForwarded()[0].event.keyCode, std::uint32_t('A'));
    EXPECT_FALSE(lockedDuringForward);
    EXPECT_EQ(useDuringFilter, 1) << "the event ran inside one use of the token";
    EXPECT_EQ(token->ends, 1);

    editor->SetUnhandledKeyForwarding(5, true);
    editor->Key(NativeEvent::kKeyDown, 'B', 'b');
    EXPECT_EQ(editor->GetForwarded().size(), 1u) << "a missing parent on the way forwards nothing";
    canvas.SetCodeToken(nullptr);
}

TEST_F(HostWindowTest, TopMostIsReallyClearedAndOpacityHasAFloor)
{
    auto tool = Make("Tool");
    UI::Native::HostWindowPlacement placement;
    placement.topmost = true;
    tool->Open(0, 0, "Tool", {0, 99, 0, 99}, false, true, placement, false);
    EXPECT_TRUE(tool->IsTopMost());
    tool->SetTopMost(false, false);
    EXPECT_FALSE(tool->IsTopMost());

    struct Case
    {
        std::uint8_t asked;
        std::uint8_t given;
    };
    for (const Case c : {Case{0, 51}, Case{50, 51}, Case{51, 51}, Case{200, 200}, Case{255, 255}}) {
        UI::Native::SetRootWindowOpacity(tool->GetNativeWindow(), c.asked);
        EXPECT_EQ(platform.GetRootWindowAlpha(tool->GetNativeWindow()), c.given) << int(c.asked);
    }
}

TEST_F(HostWindowTest, MessagesReachTheHookAndPostedOnesCarryLow32Bits)
{
    auto tool = Make("Tool");
    tool->Open(0, 0, "Tool", {0, 99, 0, 99}, false, true, {}, false);
    std::vector<std::uintptr_t> received;
    tool->SetMessageHook(
        [&](std::uintptr_t wParam, std::intptr_t lParam) -> std::intptr_t {
            received.push_back(wParam);
            return lParam + 1;
        },
        {0x8001});
    EXPECT_EQ(platform.SendMessage(tool->GetNativeWindow(), 0x8001, 7, 41), 42);
    EXPECT_EQ(platform.SendMessage(tool->GetNativeWindow(), 0x8002, 7, 41), 0) << "not in the hook's list";
    EXPECT_TRUE(UI::Native::PlatformSupport::PostMessage(tool->GetNativeWindow(), 0, 0x8001, 0x1'0000'0005ull, 0));
    EXPECT_EQ(received.size(), 1u) << "posted: not yet delivered";
    UI::RunLoop::Current()->Dispatch();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], 5u);
    EXPECT_FALSE(UI::Native::PlatformSupport::PostMessage(999999, 0, 0x8001, 0, 0)) << "no such window";
}

TEST_F(HostWindowTest, AMessagePostedFromAnotherThreadArrivesOnTheWindowsThread)
{
    auto tool = Make("Tool");
    tool->Open(0, 0, "Tool", {0, 99, 0, 99}, false, true, {}, false);
    std::vector<std::thread::id> receivers;
    tool->SetMessageHook(
        [&](std::uintptr_t, std::intptr_t) -> std::intptr_t {
            receivers.push_back(std::this_thread::get_id());
            return 0;
        },
        {0x8001});
    const auto window = tool->GetNativeWindow();
    bool posted = false;
    std::thread([&] {
        posted = UI::Native::PlatformSupport::PostMessage(window, 0, 0x8001, 3, 0);
        UI::RunLoop::Current()->Dispatch(); // the poster's own loop must not run it
    }).join();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(receivers.empty());
    UI::RunLoop::Current()->Dispatch();
    ASSERT_EQ(receivers.size(), 1u);
    EXPECT_EQ(receivers[0], std::this_thread::get_id());
}

TEST_F(HostWindowTest, FactoryAnswersFromTheScriptedScreen)
{
    UI::HeadlessPlatformSupport::KeyStates keys;
    keys.shift = true;
    keys.capsLock = true;
    platform.SetKeyStates(keys);
    EXPECT_TRUE(UI::IsShiftKeyDown());
    EXPECT_TRUE(platform.IsExtendSelectionDown()) << "the base answers the Shift key";
    EXPECT_FALSE(UI::IsControlKeyDown());
    EXPECT_TRUE(UI::IsCapsLockOn());
    EXPECT_EQ(platform.GetEmptyRect(), (UI::Rect{0, -1, 0, -1}));
    const UI::Rect client{10, 109, 20, 69};
    EXPECT_EQ(UI::Native::PlatformSupport::WindowToClientRect(
                  UI::Native::PlatformSupport::ClientToWindowRect(client, false, {}), false, {}),
              client);
    UI::Frame detached(&canvas, 0, nullptr, {}, "detached", {0, 9, 0, 9});
    EXPECT_EQ(UI::Native::PlatformSupport::GetCursorPosInFrame(detached), (UI::Point{0, 0}));
    EXPECT_EQ(UI::Native::PlatformSupport::GetFrameScreenOrigin(detached), (UI::Point{0, 0}));
    EXPECT_EQ(UI::Native::PlatformSupport::SetFocus(main.GetNativeWindow()), 0u);
    EXPECT_TRUE(UI::Native::PlatformSupport::HasFocus(main.GetNativeWindow()));
}

} // namespace

namespace {

TEST_F(HostWindowTest, TheRestoredRectangleIsSavedForAMaximizedWindow)
{
    auto tool = Make("Tool", store.get());
    tool->OpenWithSavedGeometry(0, 0, "Tool", {10, 409, 20, 319}, false, true, {}, false, false);
    tool->SetMaximized(true);
    tool->UpdatePlacement({0, 1919, 0, 1049}); // the window manager made it fill the screen
    EXPECT_EQ(tool->GetFrame().GetWidth(), 1920);
    tool->Close();
    EXPECT_EQ(store->GetString("HostWindowGeometry/Tool.Geometry", ""), String("[(10,20)-(409,319) 400x300]"));
    EXPECT_TRUE(store->GetBool("HostWindowGeometry/Tool.Maximized", false));
}

} // namespace
