#include "CanvasTestSupport.h"

namespace {

using CanvasTest::HostFixture;
using CanvasTest::ProbeWindow;
using UI::Frame;
using Log = std::vector<std::string>;

constexpr std::uint32_t kTab = 9;

// Three focusable windows in a row under one parent, with a focus indicator.
struct FrameFocusTest : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host;
    Log log;
    ProbeWindow* parent = nullptr;
    ProbeWindow* a = nullptr;
    ProbeWindow* b = nullptr;
    ProbeWindow* c = nullptr;

    FrameFocusTest()
    {
        UI::ControlKit::FocusIndicatorCreator creator = [](UI::Frame* f, UI::Window* p) -> UI::Window* {
            return new UI::FocusIndicator(f, p, "indicator");
        };
        canvas.GetControlKit().SetFocusIndicatorCreator(creator);
        host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{200, 100});
        parent = New(nullptr, "parent", {0, 199, 0, 99});
        a = New(parent, "a", {10, 29, 10, 29});
        b = New(parent, "b", {40, 59, 10, 29});
        c = New(parent, "c", {70, 89, 10, 29});
        Frame().SetFocusList({a, b, c});
        log.clear();
    }
    UI::Frame& Frame() { return host->GetFrame(); }
    ProbeWindow* New(UI::Window* p, const char* name, UI::Rect r)
    {
        auto* w = new ProbeWindow(&Frame(), p, name, &log);
        w->SetRect(r.left, r.top, r.Width(), r.Height());
        return w;
    }
    UI::Window* Indicator() { return Frame().GetFocusIndicator(); }
};

TEST_F(FrameFocusTest, FirstTabOnlyShowsTheHighlightWhichGoesOffAfter3000Ms)
{
    a->TakeFocus();
    log.clear();
    EXPECT_TRUE(host->PressKey(kTab));
    EXPECT_EQ(Frame().GetFocusWindow(), a) << "the first Tab does not move the focus";
    EXPECT_TRUE(Frame().IsFocusHighlightOn());
    EXPECT_TRUE(Indicator()->IsVisible());
    EXPECT_EQ(Indicator()->GetRect(), a->GetFocusRect());
    EXPECT_EQ(log, (Log{"a.highlight"})) << "Tab reaches no window";

    host->Advance(2999);
    EXPECT_TRUE(Frame().IsFocusHighlightOn());
    host->Advance(1);
    EXPECT_FALSE(Frame().IsFocusHighlightOn());
    EXPECT_FALSE(Indicator()->IsVisible());
}

TEST_F(FrameFocusTest, SecondTabMovesSkippingHiddenAndDisabledWindows)
{
    a->TakeFocus();
    host->PressKey(kTab);
    b->SetEnabled(false);
    host->PressKey(kTab);
    EXPECT_EQ(Frame().GetFocusWindow(), c);
    EXPECT_NE(Indicator()->GetRect(), c->GetFocusRect()) << "a shown indicator glides";
    host->Advance(UI::FocusIndicator::kMoveDuration);
    EXPECT_EQ(Indicator()->GetRect(), c->GetFocusRect());
    host->PressKey(kTab);
    EXPECT_EQ(Frame().GetFocusWindow(), a) << "wraps around";
    c->Hide();
    host->PressKey(kTab, 0, UI::ModifierFlags::kShift);
    EXPECT_EQ(Frame().GetFocusWindow(), a) << "nothing else eligible: the focus stays";
}

TEST_F(FrameFocusTest, TabWithoutFocusTakesTheFirstOrLastAndShiftTabSignalsFirst)
{
    std::vector<bool> signals;
    Util::ConnectTrackedSlot(
        Frame().TabSignal(),
        [&](bool backward) {
            signals.push_back(backward);
            EXPECT_EQ(Frame().GetFocusWindow(), nullptr) << "the signal comes before the move";
        },
        Frame());
    host->PressKey(kTab, 0, UI::ModifierFlags::kShift);
    EXPECT_EQ(Frame().GetFocusWindow(), c);
    EXPECT_EQ(signals, std::vector<bool>{true});
    Frame().SetFocus(nullptr);
    host->PressKey(kTab);
    EXPECT_EQ(Frame().GetFocusWindow(), a);
}

TEST_F(FrameFocusTest, KeysGoToTheFocusChainAfterTheRootWindow)
{
    b->TakeFocus();
    log.clear();
    EXPECT_FALSE(host->Key(Frame::kKeyChar, 0, 'x'));
    EXPECT_EQ(log, (Log{"b.char120", "parent.char120"}));
    EXPECT_FALSE(Frame().IsFocusHighlightOn()) << "an unhandled key shows no highlight";

    log.clear();
    parent->handlesKeys = true;
    EXPECT_TRUE(host->Key(Frame::kKeyDown, 'D', 'd'));
    EXPECT_EQ(log, (Log{"b.key68", "parent.key68", "b.highlight"}));
    EXPECT_TRUE(Frame().IsFocusHighlightOn()) << "a handled key shows the highlight";

    log.clear();
    Frame().SetRootWindow(parent);
    host->Key(Frame::kKeyDown, 'D', 'd');
    EXPECT_EQ(log, (Log{"parent.key68"})) << "the root window goes first and is not asked twice";
}

TEST_F(FrameFocusTest, DesignToggleReachesNoWindow)
{
    b->TakeFocus();
    parent->handlesKeys = true;
    log.clear();
    host->SetModifierKeys(true, true, true);
    // A key-down's character is its virtual key, as the native layer sends it.
    EXPECT_TRUE(host->Key(Frame::kKeyDown, 'D', 'D', UI::ModifierFlags::kCtrl | UI::ModifierFlags::kShift));
    EXPECT_TRUE(canvas.IsRuntimeDesignOn());
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(Frame().IsFocusHighlightOn());
    host->SetModifierKeys(false, false, false);
    host->Key(Frame::kKeyDown, 'D', 'D');
    EXPECT_EQ(log.front(), "b.key68");
}

TEST_F(FrameFocusTest, UnhandledKeysGoToTheMainFrameOnce)
{
    UI::HeadlessHostWindow mainHost(canvas, {50, 50});
    auto* mainWindow = new ProbeWindow(&mainHost.GetFrame(), nullptr, "main", &log);
    mainHost.GetFrame().SetFocus(mainWindow);
    canvas.SetMainFrame(&mainHost.GetFrame());
    log.clear();
    EXPECT_FALSE(host->Key(Frame::kKeyDown, 'Q', 'q'));
    EXPECT_EQ(log, (Log{"main.key81"}));
    log.clear();
    EXPECT_FALSE(mainHost.Key(Frame::kKeyDown, 'Q', 'q'));
    EXPECT_EQ(log, (Log{"main.key81"})) << "the main frame does not forward to itself";
    canvas.SetMainFrame(nullptr);
}

TEST_F(FrameFocusTest, HostFocusSettingDefersFocusUntilTheHostHasIt)
{
    canvas.SetHostFocus(true);
    host->SetHostFocus(false);
    Frame().SetFocus(b);
    EXPECT_EQ(Frame().GetFocusWindow(), nullptr);
    EXPECT_EQ(Frame().GetRememberedFocus(), b);
    host->SetHostFocus(true);
    EXPECT_EQ(Frame().GetFocusWindow(), b);
    EXPECT_TRUE(b->IsFocused());
    host->SetHostFocus(false);
    EXPECT_EQ(Frame().GetRememberedFocus(), b);
    EXPECT_FALSE(b->IsFocused());
    host->Mouse(Frame::kLeftDown, {1, 1});
    EXPECT_TRUE(host->HasFocus()) << "a click gives the host the keyboard focus";
    EXPECT_EQ(Frame().GetFocusWindow(), b);
}

TEST_F(FrameFocusTest, FocusListTakesProxiesAndDropsAHiddenFocus)
{
    struct ProxyWindow : ProbeWindow
    {
        using ProbeWindow::ProbeWindow;
        UI::Window* proxy = nullptr;
        UI::Window* GetFocusProxy() const override { return proxy; }
    };
    auto* outer = new ProxyWindow(&Frame(), parent, "outer", &log);
    outer->proxy = c;
    Frame().SetFocusList({a, nullptr, outer});
    EXPECT_EQ(Frame().GetFocusList(), (std::vector<UI::Window*>{a, c}));
    outer->TakeFocus();
    EXPECT_EQ(Frame().GetFocusWindow(), c);
    c->Hide();
    EXPECT_EQ(Frame().GetFocusWindow(), nullptr) << "hiding the focus window drops the focus";
    a->TakeFocus();
    a->SetRect(0, 0, 5, 5);
    parent->Hide();
    Frame().SetFocusList({a});
    EXPECT_EQ(Frame().GetFocusWindow(), nullptr);
}

TEST_F(FrameFocusTest, DestroyedWindowsLeaveTheFocusList)
{
    delete b;
    EXPECT_EQ(Frame().GetFocusList(), (std::vector<UI::Window*>{a, c}));
    a->TakeFocus();
    host->PressKey(kTab);
    host->PressKey(kTab);
    EXPECT_EQ(Frame().GetFocusWindow(), c);
}

} // namespace
