#include "canvas/CanvasTestSupport.h"

#include "Canvas/UI/DialogMarker.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "Canvas/UI/SetDynamicHelpLayoutCommand.h"
#include "Canvas/UI/ToolTip.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"

namespace {

using CanvasTest::ProbeWindow;

// A popover, for the covering test.
class Popover : public UI::Window, public UI::Dialog::Marker
{
public:
    Popover(UI::Frame* frame, UI::Window* parent, const char* name) : Window(frame, parent, name) {}
};

// A concrete tip: its lines on a light box with a one-pixel border.
class PlainTip : public UI::ToolTip
{
public:
    static constexpr std::int32_t kPadding = 3;
    static constexpr std::uint32_t kBorderColor = 0xFF000000u;
    static constexpr std::uint32_t kTextColor = 0xFF000000u;
    static constexpr std::uint32_t kBackgroundColor = 0xFFFFFFE1u;

    explicit PlainTip(UI::Frame* frame) : ToolTip(frame) { SetColor(kBackgroundColor); }

    void UpdateSize() override
    {
        const auto lines = static_cast<std::int32_t>(GetLines().size());
        SetSize(GetMaxLineWidth() + 2 * kPadding, lines * LineHeight() + 2 * kPadding);
    }
    void Draw(UI::DrawContext& context) override
    {
        const UI::Rect box(0, GetWidth() - 1, 0, GetHeight() - 1);
        context.FillRect(box, UI::DrawContext::kDrawModeFill, GetColor(), GetDrawnOpacity());
        context.FillRect(box, UI::DrawContext::kDrawModeOutline, kBorderColor, GetDrawnOpacity());
        if (const UI::Font* font = GetFont()) {
            std::int32_t y = kPadding;
            for (const String& line : GetLines()) {
                context.DrawTextAt(*font, {kPadding, y}, line, kTextColor, GetDrawnOpacity());
                y += font->GetHeight();
            }
        }
    }

private:
    std::int32_t LineHeight() const { return GetFont() ? GetFont()->GetHeight() : 0; }
};

// The headless screen with the editor's host window at (300, 200), the tool-tip host and its tool tip,
// and two neighbouring windows with tips in the editor.
struct ToolTipFixture : ::testing::Test
{
    static constexpr UI::Point kHostOrigin{300, 200};

    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas{String("Test")};
    UI::HeadlessHostWindow host{canvas, UI::Size{200, 100}};
    UI::Frame& frame = host.GetFrame();
    UI::ToolTip* tip = nullptr;
    ProbeWindow* left = nullptr;
    ProbeWindow* right = nullptr;

    void SetUp() override
    {
        canvas.SetFontObject(0, std::make_shared<UI::Font>(UI::FontSpec{String(), "DejaVu Sans", String(), 11.0f, 1}));
        host.SetRect(kHostOrigin.x, kHostOrigin.y, 200, 100);
        tip = new PlainTip(canvas.GetToolTipHost());
        canvas.SetToolTipWindow(tip);
        left = MakeWindow(nullptr, "left", {0, 99, 0, 99}, "Left tip");
        right = MakeWindow(nullptr, "right", {100, 199, 0, 99}, "Right tip");
    }

    ProbeWindow* MakeWindow(UI::Window* parent, const char* name, UI::Rect r, const char* toolTip)
    {
        auto* w = new ProbeWindow(&frame, parent, name);
        w->SetRect(r.left, r.top, r.Width(), r.Height());
        w->SetToolTip(toolTip);
        return w;
    }
    UI::Native::HostWindow& TipHost() { return *canvas.GetToolTipHostWindow(); }
    bool TipShown() { return TipHost().IsVisible() && canvas.GetToolTipOwner(); }
    // Moves the mouse to a client point of the editor and lets it rest for the time.
    void RestAt(UI::Point p, std::uint32_t milliseconds)
    {
        host.Mouse(UI::Frame::kMouseMove, p);
        host.Advance(milliseconds);
    }
};

TEST_F(ToolTipFixture, ShowsAfterTheHoverDelayTwentyPixelsBelowTheMouse)
{
    RestAt({40, 30}, 749);
    EXPECT_FALSE(TipShown()) << "749 ms";
    host.Advance(1);
    ASSERT_TRUE(TipShown()) << "750 ms";
    EXPECT_EQ(canvas.GetToolTipOwner(), left);
    EXPECT_EQ(tip->GetLines(), (std::vector<String>{"Left tip"}));
    const UI::Rect placed = dynamic_cast<UI::HeadlessHostWindow&>(TipHost()).GetWindowRect();
    EXPECT_EQ(placed.left, kHostOrigin.x + 40);
    EXPECT_EQ(placed.top, kHostOrigin.y + 30 + 20);
    EXPECT_EQ(placed.Width(), tip->GetWidth());
    EXPECT_EQ(placed.Height(), tip->GetHeight());
    EXPECT_GT(tip->GetWidth(), 2 * PlainTip::kPadding) << "sized to its text";
    EXPECT_EQ(platform.GetHostWindows().back(), &TipHost()) << "raised to the top";
    EXPECT_EQ(platform.GetActiveWindow(), 0u) << "without being activated";
    auto& tipHost = dynamic_cast<UI::HeadlessHostWindow&>(TipHost());
    ASSERT_TRUE(tipHost.DispatchUpdate()) << "the tip's frame paints";
    ASSERT_EQ(tipHost.GetScreen().GetWidth(), tip->GetWidth());
    EXPECT_EQ(tipHost.GetScreen().Row(0)[0], PlainTip::kBorderColor);
    EXPECT_EQ(tipHost.GetScreen().Row(1)[1], PlainTip::kBackgroundColor);

    host.Mouse(UI::Frame::kMouseMove, {60, 40});
    EXPECT_TRUE(TipShown()) << "a move inside the owner keeps the tip";
}

// The update tick skips its pass unless the mouse came, a hover waits for its delay or a tip shows.
TEST_F(ToolTipFixture, TheUpdateTickHasWorkWhileAHoverWaitsOrATipShows)
{
    host.Advance(1);
    EXPECT_FALSE(canvas.HasTickWork(host.Now())) << "idle";
    host.Mouse(UI::Frame::kMouseMove, {40, 30});
    EXPECT_TRUE(canvas.HasTickWork(host.Now())) << "a hover waits";
    host.Advance(750);
    ASSERT_TRUE(TipShown());
    EXPECT_TRUE(canvas.HasTickWork(host.Now())) << "the shown tip's owner is checked";
    host.Mouse(UI::Frame::kLeftDown, {40, 30});
    host.Mouse(UI::Frame::kLeftUp, {40, 30});
    EXPECT_FALSE(TipShown());
    host.Advance(750);
    EXPECT_FALSE(TipShown()) << "no new tip for the clicked window";
    EXPECT_FALSE(canvas.HasTickWork(host.Now())) << "idle again";
}

TEST_F(ToolTipFixture, AnyEventButAMoveHidesTheTip)
{
    const int events[] = {UI::Frame::kLeftDown,     UI::Frame::kLeftUp,          UI::Frame::kRightDown,
                          UI::Frame::kRightUp,      UI::Frame::kLeftDoubleClick, UI::Frame::kMouseWheel,
                          UI::Frame::kCursorRefresh};
    for (const int type : events) {
        RestAt({40 + type, 30}, 0);
        host.Mouse(UI::Frame::kMouseMove, {170, 30}); // through the neighbour, so the left window is eligible
        RestAt({40 + type, 30}, 750);
        ASSERT_TRUE(TipShown()) << "event " << type;
        host.Mouse(type, {40 + type, 30}, 0, 120);
        EXPECT_FALSE(TipShown()) << "event " << type;
        EXPECT_EQ(canvas.GetToolTipOwner(), nullptr);
    }
}

TEST_F(ToolTipFixture, QuickReshowOnTheNeighbourUnlessAClickCameBetween)
{
    RestAt({40, 30}, 750);
    ASSERT_TRUE(TipShown());
    host.Mouse(UI::Frame::kMouseMove, {140, 30});
    EXPECT_FALSE(TipShown()) << "a move out of the owner hides the tip";
    host.Advance(0);
    ASSERT_TRUE(TipShown()) << "within 1000 ms of the hide: no delay";
    EXPECT_EQ(canvas.GetToolTipOwner(), right);

    host.Mouse(UI::Frame::kLeftDown, {140, 30});
    RestAt({40, 30}, 749);
    EXPECT_FALSE(TipShown()) << "the click cleared the quick re-show";
    host.Advance(1);
    EXPECT_EQ(canvas.GetToolTipOwner(), left);

    host.Mouse(UI::Frame::kMouseMove, {140, 30});
    host.AdvanceClock(1001);
    RestAt({145, 30}, 0);
    EXPECT_FALSE(TipShown()) << "more than 1000 ms after the hide: the full delay";
    host.Advance(750);
    EXPECT_EQ(canvas.GetToolTipOwner(), right);
}

TEST_F(ToolTipFixture, AShownWindowGetsNoNewTipUntilTheMouseLeavesIt)
{
    RestAt({40, 30}, 750);
    ASSERT_EQ(canvas.GetToolTipOwner(), left);
    host.Mouse(UI::Frame::kLeftDown, {40, 30});
    RestAt({45, 30}, 2000);
    EXPECT_FALSE(TipShown()) << "suppressed while the mouse stays";
    EXPECT_EQ(canvas.GetSuppressedToolTipWindow(), left);

    RestAt({150, 30}, 0);
    EXPECT_EQ(canvas.GetSuppressedToolTipWindow(), nullptr);
    RestAt({45, 30}, 750);
    EXPECT_EQ(canvas.GetToolTipOwner(), left) << "eligible again after leaving";
}

TEST_F(ToolTipFixture, APopoverAboveKeepsTheTipAwayButAnOrdinaryWindowDoesNot)
{
    ProbeWindow* ordinary = MakeWindow(nullptr, "ordinary", {0, 49, 0, 49}, "");
    RestAt({20, 20}, 750);
    EXPECT_EQ(canvas.GetToolTipOwner(), left) << "an ordinary window above without a tip";
    delete ordinary;
    host.Mouse(UI::Frame::kLeftDown, {20, 20});
    RestAt({150, 20}, 0);

    auto* popover = new Popover(&frame, nullptr, "popover");
    popover->SetRect(0, 0, 50, 50);
    RestAt({20, 20}, 2000);
    EXPECT_EQ(canvas.GetToolTipOwner(), nullptr) << "covered by a popover";
    EXPECT_TRUE(canvas.IsCoveredAt(left, {20, 20}));
    EXPECT_FALSE(canvas.IsCoveredAt(left, {70, 20})) << "beside the popover";
    popover->Hide();
    EXPECT_FALSE(canvas.IsCoveredAt(left, {20, 20}));

    ProbeWindow* child = MakeWindow(left, "child", {0, 29, 0, 29}, "Child tip");
    popover->Show();
    EXPECT_TRUE(canvas.IsCoveredAt(child, {20, 20})) << "a popover above an ancestor covers too";
}

TEST_F(ToolTipFixture, InnerWindowsShowTheirSourcesTipAndSlotsMayVetoIt)
{
    ProbeWindow* inner = MakeWindow(left, "inner", {10, 49, 10, 49}, "");
    inner->SetToolTipSource(left);
    RestAt({20, 20}, 750);
    EXPECT_EQ(canvas.GetToolTipOwner(), inner);
    EXPECT_EQ(tip->GetLines(), (std::vector<String>{"Left tip"}));

    left->SetToolTip("Two\nlines");
    host.Mouse(UI::Frame::kLeftDown, {150, 20});
    Util::ConnectTrackedSlot(
        right->ToolTipRequested(), [&](UI::Window*) { canvas.HideToolTip(); }, *right);
    RestAt({150, 20}, 2000);
    EXPECT_EQ(canvas.GetToolTipOwner(), nullptr) << "vetoed";
    EXPECT_EQ(canvas.GetSuppressedToolTipWindow(), nullptr);

    RestAt({20, 20}, 750);
    ASSERT_EQ(canvas.GetToolTipOwner(), inner);
    EXPECT_EQ(tip->GetLines(), (std::vector<String>{"Two", "lines"}));
    EXPECT_EQ(tip->GetHeight(), 2 * canvas.GetFont(std::nullopt, false)->GetHeight() + 2 * PlainTip::kPadding);
}

TEST_F(ToolTipFixture, TheOwnerCheckHidesATipTheMouseLeftWithoutAnEvent)
{
    RestAt({40, 30}, 750);
    ASSERT_TRUE(TipShown());
    platform.SetCursorScreenPos({5, 5}); // onto another application
    host.Advance(999);
    EXPECT_TRUE(TipShown()) << "checked once a second";
    host.Advance(1);
    EXPECT_FALSE(TipShown());
    EXPECT_EQ(canvas.GetSuppressedToolTipWindow(), nullptr);
}

TEST_F(ToolTipFixture, TheTipIsKeptInsideTheWorkArea)
{
    platform.SetWorkArea({0, 479, 0, 309});
    RestAt({150, 95}, 750);
    ASSERT_TRUE(TipShown());
    const UI::Rect placed = dynamic_cast<UI::HeadlessHostWindow&>(TipHost()).GetWindowRect();
    EXPECT_EQ(placed.bottom, 309);
    EXPECT_LE(placed.right, 479);
}

TEST_F(ToolTipFixture, RemovedWindowsAreForgotten)
{
    RestAt({40, 30}, 750);
    ASSERT_EQ(canvas.GetToolTipOwner(), left);
    delete left;
    EXPECT_FALSE(TipShown());
    EXPECT_EQ(canvas.GetSuppressedToolTipWindow(), nullptr);

    delete tip;
    EXPECT_EQ(canvas.GetToolTipWindow(), nullptr);
    RestAt({150, 30}, 2000);
    EXPECT_EQ(canvas.GetToolTipOwner(), nullptr) << "no tool-tip window, no tip";
}

TEST(CanvasToolTip, NothingHappensWithoutTheHostWindow)
{
    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    UI::HeadlessHostWindow host(canvas, {100, 100});
    PlainTip orphan(&host.GetFrame());
    canvas.SetToolTipWindow(&orphan);
    EXPECT_EQ(canvas.GetToolTipWindow(), nullptr) << "before GetToolTipHost";

    UI::Frame* tipFrame = canvas.GetToolTipHost();
    ASSERT_NE(tipFrame, nullptr);
    EXPECT_EQ(canvas.GetToolTipHost(), tipFrame) << "made once";
    auto& tipHost = dynamic_cast<UI::HeadlessHostWindow&>(*canvas.GetToolTipHostWindow());
    EXPECT_EQ(tipHost.GetName(), String("ToolTip HostWindow"));
    EXPECT_TRUE(tipHost.GetPlacement().popup);
    EXPECT_FALSE(tipHost.GetUserValue());
    EXPECT_FALSE(tipHost.IsVisible());
    EXPECT_TRUE(tipFrame->IsDesignMode());
}

// Dynamic help: the command table hears of each new help window under the mouse once.
struct DynamicHelpFixture : ToolTipFixture
{
    std::vector<std::pair<UI::Window*, String>> sent;

    void SetUp() override
    {
        ToolTipFixture::SetUp();
        Util::ConnectTrackedSlot(
            canvas.GetCommandManager().GetCommandSignal(UI::Canvas::kSetDynamicHelpLayoutKey),
            [this](const Command::CommandInvocation& invocation, bool& handled) {
                const auto& help = dynamic_cast<const Command::SetDynamicHelpLayoutCommand&>(invocation);
                sent.emplace_back(help.sender, help.helpLayoutKey);
                handled = true;
            },
            canvas);
        left->SetStringProperty("HelpLayoutKey", "Help/Left");
        right->SetStringProperty("HelpLayoutKey", "Help/Right");
    }
};

TEST_F(DynamicHelpFixture, OneCommandPerWindowChange)
{
    RestAt({40, 30}, 10);
    RestAt({50, 30}, 10);
    host.Advance(10);
    ASSERT_EQ(sent.size(), 1u) << "the same window on consecutive ticks";
    EXPECT_EQ(sent[0], std::make_pair(static_cast<UI::Window*>(left), String("Help/Left")));

    RestAt({150, 30}, 10);
    RestAt({40, 30}, 10);
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].second, String("Help/Right"));

    MakeWindow(left, "inner", {0, 9, 0, 9}, "");
    RestAt({5, 5}, 10);
    EXPECT_EQ(sent.size(), 3u) << "an inner window without a key: its parent is still the help window";
    platform.SetCursorScreenPos({0, 0});
    host.Advance(10);
    EXPECT_EQ(sent.size(), 3u) << "no frame under the mouse: nothing";
}

TEST_F(DynamicHelpFixture, NoCommandWithoutTheCommandOrTheDesigner)
{
    canvas.GetCommandManager().RemoveCommand(UI::Canvas::kSetDynamicHelpLayoutKey);
    RestAt({40, 30}, 10);
    EXPECT_EQ(canvas.FindHelpWindowUnderMouse(), left);
    EXPECT_TRUE(sent.empty());

    canvas.SetRuntimeDesign(true);
    EXPECT_EQ(canvas.FindHelpWindowUnderMouse(), nullptr) << "run-time design is on in the frame";
    EXPECT_EQ(canvas.FindToolTipWindow(&frame, {40, 30}), nullptr);
}

} // namespace
