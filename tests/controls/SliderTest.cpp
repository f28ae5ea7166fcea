#include "ControlsTestSupport.h"

#include "plugincore/controller/FloatParamMemory.h"
#include "ui/controls/InlineTextEdit.h"
#include "ui/controls/Slider.h"
#include "ui/controls/SliderGroupBase.h"
#include "ui/controls/Text.h"
#include "ui/native/menus/HeadlessMenuTextEntrySupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kCtrl = UI::ModifierFlags::kCtrl;
constexpr std::uint32_t kShift = UI::ModifierFlags::kShift;

// Records every signal of a slider as one line each.
struct SignalLog
{
    std::vector<std::string> lines;

    void Watch(UI::Slider& s)
    {
        auto note = [this](const char* what) { return [this, what] { lines.push_back(what); }; };
        auto noteNumber = [this](const char* what) {
            return [this, what](unsigned int n) { lines.push_back(std::string(what) + " " + std::to_string(n)); };
        };
        Util::ConnectTrackedSlot(s.positionChanged, noteNumber("position"), s);
        Util::ConnectTrackedSlot(s.userPositionChanged, noteNumber("user"), s);
        Util::ConnectTrackedSlot(
            s.fineDragMoved,
            [this](unsigned int start, int d) {
                lines.push_back("fine " + std::to_string(start) + " " + std::to_string(d));
            },
            s);
        Util::ConnectTrackedSlot(
            s.keyStep,
            [this](bool up, const checked_value<int>& level, bool repeat) {
                lines.push_back(std::string("key ") + (up ? "up " : "down ") + (level ? std::to_string(*level) : "-") +
                                (repeat ? " repeat" : ""));
            },
            s);
        auto step = [this](const char* what) {
            return [this, what](bool up, int q, bool repeat) {
                lines.push_back(std::string(what) + (up ? " up " : " down ") + std::to_string(q) +
                                (repeat ? " repeat" : ""));
            };
        };
        Util::ConnectTrackedSlot(s.trackStep, step("track"), s);
        Util::ConnectTrackedSlot(s.zoneStep, step("zone"), s);
        Util::ConnectTrackedSlot(
            s.textEntered, [this](const String& t) { lines.push_back("text " + t.Bytes()); }, s);
        Util::ConnectTrackedSlot(s.dragEnded, note("dragEnded"), s);
        Util::ConnectTrackedSlot(s.editKeyPressed, note("editKey"), s);
        Util::ConnectTrackedSlot(s.dragStarted, note("dragStarted"), s);
        Util::ConnectTrackedSlot(s.dragFinished, note("dragFinished"), s);
        Util::ConnectTrackedSlot(s.rightPressed, note("right"), s);
        Util::ConnectTrackedSlot(s.keyReleased, note("keyReleased"), s);
        Util::ConnectTrackedSlot(s.doubleClicked, note("double"), s);
        Util::ConnectTrackedSlot(s.altClicked, note("alt"), s);
        Util::ConnectTrackedSlot(s.focusRequested, note("focusRequested"), s);
        Util::ConnectTrackedSlot(s.pressed, note("pressed"), s);
    }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

struct SliderTest : ControlsTest::HostFixture
{
    UI::Window* panel = MakePanel();
    SignalLog log;

    UI::Window* MakePanel()
    {
        auto* p = new UI::Window(&frame, nullptr, "Panel");
        p->SetRect(0, 0, 240, 80);
        return p;
    }
    // A slider at (10, 10) in the panel.
    UI::Slider* MakeSlider(int orientation, int width, int height)
    {
        auto* s = new UI::Slider(&frame, panel, "Slider", orientation);
        s->SetRect(10, 10, width, height);
        log.Watch(*s);
        return s;
    }
    ~SliderTest() override { UI::SetInlineTextEditHook({}); }
};

TEST_F(SliderTest, ResizingRescalesThePositionWithoutASignal)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    EXPECT_EQ(s->GetMaximumPosition(), 85);
    s->SetPosition(85);
    log.lines.clear();
    s->SetRect(10, 10, 200, 15);
    EXPECT_EQ(s->GetMaximumPosition(), 185);
    EXPECT_EQ(s->GetPosition(), 185u);
    EXPECT_TRUE(log.lines.empty());

    s->SetPosition(100);
    s->SetRect(10, 10, 200, 30);
    EXPECT_EQ(s->GetPosition(), 100u) << "an unchanged maximum keeps the position exactly";
    s->SetRect(10, 10, 2, 30);
    EXPECT_EQ(s->GetMaximumPosition(), 185) << "a slider narrower than 3 pixels keeps its range";
    EXPECT_EQ(s->GetPosition(), 100u);
    s->SetRect(10, 10, 10, 30);
    EXPECT_EQ(s->GetMaximumPosition(), 0) << "a track shorter than the handle leaves no room";
    EXPECT_EQ(s->GetPosition(), 0u);

    UI::Slider* v = MakeSlider(UI::Slider::kVertical, 15, 60);
    EXPECT_EQ(v->GetMaximumPosition(), 45) << "a vertical slider's track is its height";
}

TEST_F(SliderTest, SetPositionClampsSignalsOnceAndRepaintsOnlyOnChange)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    s->SetPosition(500);
    EXPECT_EQ(s->GetPosition(), 85u);
    s->SetPosition(static_cast<unsigned int>(-3));
    EXPECT_EQ(s->GetPosition(), 85u) << "a negative request reads as huge";
    EXPECT_EQ(log.lines, (std::vector<std::string>{"position 85"}));
    host->DispatchUpdate();
    s->SetPosition(85);
    EXPECT_TRUE(frame.GetDirtyRects().empty());
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SliderTest, SnapPositionsCatchPositionsSetFromAPoint)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    s->SetSnapPositions({10, 20});
    s->SetPositionFromPoint({15 + 15 - 1, 5});
    EXPECT_EQ(s->GetPosition(), 20u) << "15 is as near to 10 as to 20: the later one wins";
    EXPECT_EQ(log.lines, (std::vector<std::string>{"position 20", "user 20"}));
    s->SetPositionFromPoint({12 + 14, 5});
    EXPECT_EQ(s->GetPosition(), 10u);
}

TEST_F(SliderTest, PressOnTheTrackJumpsAndDragKeepsTheGrabOffset)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    ASSERT_TRUE(host->Mouse(UI::Frame::kLeftDown, {10 + 60, 15}));
    EXPECT_EQ(s->GetPosition(), 46u) << "the handle's right end sits under the pointer";
    EXPECT_EQ(frame.GetFocusWindow(), s);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"dragStarted", "pressed", "position 46", "user 46"}));
    host->Mouse(UI::Frame::kLeftUp, {10 + 60, 15});
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    EXPECT_EQ(log.lines.back(), "dragFinished");
    EXPECT_EQ(log.lines[log.lines.size() - 2], "dragEnded");

    log.lines.clear();
    host->Mouse(UI::Frame::kLeftDown, {10 + 50, 15});
    EXPECT_EQ(s->GetPosition(), 46u) << "a press on the handle does not move it";
    host->Mouse(UI::Frame::kMouseMove, {10 + 70, 15}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(s->GetPosition(), 66u) << "the handle keeps its offset to the pointer";
    host->Mouse(UI::Frame::kMouseMove, {10 + 300, 15}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(s->GetPosition(), 85u);
    host->Mouse(UI::Frame::kLeftUp, {10 + 300, 15});
    EXPECT_EQ(s->GetDragState(), UI::Slider::kIdle);
}

TEST_F(SliderTest, VerticalPositionsGrowUpwards)
{
    UI::Slider* s = MakeSlider(UI::Slider::kVertical, 15, 100);
    host->Mouse(UI::Frame::kLeftDown, {15, 10 + 40});
    EXPECT_EQ(s->GetPosition(), static_cast<unsigned int>(99 - 40 - 15 + 1))
        << "the handle's top end under the pointer";
    host->Mouse(UI::Frame::kLeftUp, {15, 10 + 40});
}

TEST_F(SliderTest, CtrlDragIsFineUnlessThereAreSnapPositions)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    s->SetPosition(40);
    host->Mouse(UI::Frame::kLeftDown, {10 + 45, 15});
    log.lines.clear();
    host->Mouse(UI::Frame::kMouseMove, {10 + 55, 15}, kCtrl | UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(s->GetPosition(), 40u) << "a fine drag leaves the position to the owner";
    ASSERT_EQ(log.lines.size(), 1u);
    // d = x - before - grab offset - left = 55 - 15 - (31 - 40) = 49; offset = d - start - 1.
    EXPECT_EQ(log.lines[0], "fine 40 8");
    host->Mouse(UI::Frame::kLeftUp, {10 + 55, 15});

    s->SetSnapPositions({10, 60});
    host->Mouse(UI::Frame::kLeftDown, {10 + 45, 15});
    host->Mouse(UI::Frame::kMouseMove, {10 + 75, 15}, kCtrl | UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(s->GetPosition(), 60u) << "with snap positions Ctrl drags normally";
    host->Mouse(UI::Frame::kLeftUp, {10 + 75, 15});
}

TEST_F(SliderTest, KeyStepLevelsFollowTheModifiers)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    frame.SetFocus(s);
    const struct
    {
        const char* what;
        std::uint32_t flags;
        bool alt;
        int level;
    } cases[] = {{"plain", 0, false, 1},         {"Ctrl", kCtrl, false, 0},
                 {"Shift", kShift, false, 2},    {"Shift+Ctrl", kShift | kCtrl, false, 1},
                 {"Shift+Alt", kShift, true, 1}, {"Shift+Alt+Ctrl", kShift | kCtrl, true, 0}};
    for (const auto& c : cases) {
        host->SetModifierKeys((c.flags & kCtrl) != 0, (c.flags & kShift) != 0, c.alt);
        log.lines.clear();
        EXPECT_TRUE(host->Key(UI::Frame::kKeyDown, UI::Slider::kKeyRight, 0, c.flags)) << c.what;
        EXPECT_EQ(log.lines, (std::vector<std::string>{"key up " + std::to_string(c.level)})) << c.what;
    }
    host->SetModifierKeys(false, false, false);

    const struct
    {
        std::uint32_t key;
        std::uint32_t flags;
        const char* line;
    } keys[] = {{UI::Slider::kKeyPageUp, kCtrl, "key up 1"}, {UI::Slider::kKeyPageDown, 0, "key down 2"},
                {UI::Slider::kKeyLeft, kCtrl, "key down 0"}, {UI::Slider::kKeyDown, 0, "key down 1"},
                {UI::Slider::kKeyUp, 0, "key up 1"},         {UI::Slider::kKeyHome, 0, "key down -"},
                {UI::Slider::kKeyEnd, 0, "key up -"}};
    for (const auto& k : keys) {
        log.lines.clear();
        host->Key(UI::Frame::kKeyDown, k.key, 0, k.flags);
        EXPECT_EQ(log.lines, (std::vector<std::string>{k.line})) << k.key;
    }
    log.lines.clear();
    host->Key(UI::Frame::kKeyDown, UI::Slider::kKeyUp, 0, 0, true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"key up 1 repeat"}));
    log.lines.clear();
    host->Key(UI::Frame::kKeyUp, UI::Slider::kKeyUp, 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"keyReleased"}));

    s->SetPassThroughKeys({static_cast<std::int32_t>(UI::Slider::kKeyLeft)});
    EXPECT_FALSE(s->OnKeyDown(UI::Slider::kKeyLeft, 0, false));
    EXPECT_FALSE(s->OnKeyDown('A', 0, false)) << "other keys are not handled";

    UI::Slider* v = MakeSlider(UI::Slider::kVertical, 15, 60);
    log.lines.clear();
    v->OnKeyDown(UI::Slider::kKeyHome, 0, false);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"key up -"})) << "a vertical slider reverses Home and End";
}

TEST_F(SliderTest, AltClickIsTheSecondAction)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    host->SetModifierKeys(false, false, true);
    host->Mouse(UI::Frame::kLeftDown, {60, 15});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"alt", "pressed"}));
    EXPECT_EQ(s->GetPosition(), 0u);

    log.lines.clear();
    host->SetModifierKeys(false, true, true);
    host->Mouse(UI::Frame::kLeftDown, {60, 15});
    EXPECT_TRUE(log.Has("dragStarted")) << "Alt+Shift without Ctrl is an ordinary press";
    host->Mouse(UI::Frame::kLeftUp, {60, 15});

    log.lines.clear();
    host->SetModifierKeys(true, true, true);
    host->Mouse(UI::Frame::kLeftDown, {60, 15});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"alt", "pressed"})) << "Alt+Shift+Ctrl is an Alt-click";
}

TEST_F(SliderTest, ReleaseWithoutCaptureAnswersHandledAndEmitsNothing)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    EXPECT_TRUE(s->OnLeftButtonUp({5, 5}, 0));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SliderTest, TrackPagingRepeatsAfterHalfASecondThenEveryTenthOfASecond)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    s->SetTrackPressPages(true);
    s->SetPosition(10);
    log.lines.clear();
    host->Mouse(UI::Frame::kLeftDown, {10 + 80, 15});
    EXPECT_TRUE(log.Has("track up 66"));
    EXPECT_EQ(s->GetPosition(), 10u) << "paging leaves the position to the owner";
    log.lines.clear();
    host->Advance(499);
    EXPECT_TRUE(log.lines.empty());
    host->Advance(1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"track up 66 repeat"}));
    host->Advance(100);
    EXPECT_EQ(log.lines.size(), 2u);
    host->Mouse(UI::Frame::kLeftUp, {10 + 80, 15});
    log.lines.clear();
    host->Advance(300);
    EXPECT_TRUE(log.lines.empty()) << "the release stops the repeat";
}

TEST_F(SliderTest, ReadoutBoxFocusesOnAPressAndEditsOnADoubleClick)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    s->SetReadoutText("0.50");
    std::vector<UI::InlineTextEditRequest> requests;
    UI::SetInlineTextEditHook([&](const UI::InlineTextEditRequest& r, String& text) {
        requests.push_back(r);
        EXPECT_EQ(text, String("0.50"));
        text = "12 dB, -3.5";
        return true;
    });
    const UI::Rect box = s->GetHorizontalReadoutRect();
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_EQ(box.left, 105);
    EXPECT_EQ(box.Width(), 50);
    const UI::Point inBox{box.left + 3, box.top + 1};

    EXPECT_TRUE(s->OnLeftButtonDown(inBox, 0));
    EXPECT_TRUE(requests.empty()) << "a single press only focuses";
    EXPECT_EQ(frame.GetFocusWindow(), s);

    log.lines.clear();
    EXPECT_TRUE(s->OnLeftDoubleClick(inBox, 0));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"text 12 dB, -3.5"})) << "the text arrives as typed";
    EXPECT_EQ(requests[0].frame, &frame);
    const int bh = s->GetReadoutTextWindow()->GetHeight() - 2;
    ASSERT_TRUE(requests[0].width.IsPresent());
    EXPECT_EQ(*requests[0].width, 50 - bh + 2) << "the editor opens just left of the readout box";
    EXPECT_EQ(requests[0].anchor,
              (UI::Point{10 + 100 + 5 - 50 + bh - 2 + *requests[0].width / 2, 10 + 15 - bh + bh / 2}));
    EXPECT_EQ(requests[0].alignment, 0);
    const std::vector<std::uint8_t>& refused = requests[0].rejectedCharacters;
    EXPECT_EQ(refused.size(), 176u);
    for (char c : {'a', 'Z', ' ', '\t', '%', '/'})
        EXPECT_NE(std::find(refused.begin(), refused.end(), static_cast<std::uint8_t>(c)), refused.end()) << c;
    for (char c : {'-', '0', '9', ',', '.'})
        EXPECT_EQ(std::find(refused.begin(), refused.end(), static_cast<std::uint8_t>(c)), refused.end()) << c;

    EXPECT_TRUE(s->OnKeyDown(UI::Slider::kKeyKeypadEnter, 0, false));
    EXPECT_TRUE(s->OnKeyDown(UI::Slider::kKeyF2, 0, false));
    EXPECT_EQ(requests.size(), 3u);
    s->SetReadoutWidth(0);
    log.lines.clear();
    EXPECT_TRUE(s->OnKeyDown(UI::Slider::kKeyF2, 0, false));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"editKey"})) << "an empty readout box asks its owner";
    EXPECT_EQ(requests.size(), 3u);

    s->SetEditAllowed(false);
    s->SetReadoutWidth({});
    s->OnLeftDoubleClick(inBox, 0);
    EXPECT_EQ(requests.size(), 3u);
}

// Without a hook the edit is the platform's inline text entry: typed keys replace the selected text
// and Return commits it.
TEST_F(SliderTest, WithoutAHookThePlatformsInlineEntryEdits)
{
    UI::Native::HeadlessMenuTextEntrySupport platform;
    using Input = UI::Native::InlineEditInput;
    const auto input = [](Input::Kind kind, std::uint32_t key) {
        Input in;
        in.kind = kind;
        in.key = key;
        return in;
    };
    platform.ScriptEdit(
        {input(Input::Kind::Character, '4'), input(Input::Kind::Character, '2'), input(Input::Kind::KeyDown, 13)});
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    s->SetEditText("7.5");
    log.lines.clear();
    s->BeginReadoutEdit();
    EXPECT_EQ(platform.GetEditCount(), 1);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "text 42"), log.lines.end());
}

TEST_F(SliderTest, CancelledEditEmitsNoTextButStillFocuses)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    s->SetTakesFocus(false);
    UI::SetInlineTextEditHook([](const UI::InlineTextEditRequest&, String& text) {
        text = "changed";
        return false;
    });
    s->SetEditText("7.5");
    s->BeginReadoutEdit();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"focusRequested"}));
    UI::SetInlineTextEditHook({});
    log.lines.clear();
    s->BeginReadoutEdit();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"focusRequested"})) << "no editor: not committed";
}

TEST_F(SliderTest, DoubleClickOffTheReadoutResetsAndRightPressesPassToTheParent)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    EXPECT_TRUE(s->OnLeftDoubleClick({50, 5}, 0));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"double"}));
    log.lines.clear();
    EXPECT_FALSE(s->OnRightButtonDown({50, 5}, 0));
    s->SetRightPressJumps(true);
    EXPECT_TRUE(s->OnRightButtonDown({50, 5}, 0));
    EXPECT_EQ(s->GetPosition(), 36u);
    EXPECT_EQ(log.lines.front(), "right");
    EXPECT_TRUE(s->HitTestTrackOrReadout({120, 7}));
    EXPECT_FALSE(s->HitTestTrackOrReadout({170, 7}));
}

TEST_F(SliderTest, ReadoutIsASiblingPlacedBesideTheSlider)
{
    UI::Slider* s = MakeSlider(UI::Slider::kHorizontal, 100, 15);
    UI::Text* readout = s->GetReadoutTextWindow();
    EXPECT_EQ(readout->GetParent(), panel);
    EXPECT_EQ(readout->GetName(), String("Slider Readout Text"));
    EXPECT_EQ(readout->GetColor(), 0xFF000000u);
    s->SetReadoutText("0.50");
    EXPECT_EQ(readout->GetRect().left, 10 + 100 + 5) << "left-aligned at the anchor";
    EXPECT_EQ(readout->GetRect().top, 10 + 7 - readout->GetHeight() / 2);
    s->SetPropertyValue("Readout Horizontal Alignment", Util::ValueHolder::Of(UI::HAlignment::Right));
    EXPECT_EQ(readout->GetRect().right, 10 + 100 + 5);
    s->SetReadoutXOffset(20);
    EXPECT_EQ(readout->GetRect().right, 10 + 100 + 20);

    s->SetPropertyValue("Readout Visible", Util::ValueHolder::Of(false));
    EXPECT_FALSE(s->IsReadoutVisible());
    s->SetPropertyValue("Readout Text Color", Util::ValueHolder::Of(0xFF102030u));
    EXPECT_EQ(readout->GetColor(), 0xFF102030u);

    EXPECT_EQ(s->GetFocusRect(), (UI::Rect{10, 109, 10, 24})) << "the track in frame coordinates";
    s->SetEnabled(false);
    EXPECT_EQ(s->GetOpacity(), 120);
    s->SetEnabled(true);
    EXPECT_EQ(s->GetOpacity(), 255);
    s->SetAlpha(77);
    EXPECT_EQ(readout->GetAlpha(), 77);

    const std::size_t before = panel->GetChildCount();
    delete s;
    EXPECT_EQ(panel->GetChildCount(), before - 2) << "the slider takes its readout along";
}

// Stepping zones at both ends, outside a press area in the middle, as the styled sliders have them.
struct ZonedSlider : UI::Slider
{
    using Slider::Slider;
    UI::Rect GetPressRect() const override { return {15, GetWidth() - 16, 0, GetHeight() - 1}; }
    UI::Rect GetDecrementZoneRect() const override { return {0, 14, 0, GetHeight() - 1}; }
    UI::Rect GetIncrementZoneRect() const override { return {GetWidth() - 15, GetWidth() - 1, 0, GetHeight() - 1}; }
};

TEST_F(SliderTest, SteppingZonesStepAtOnceThenRepeat)
{
    auto* s = new ZonedSlider(&frame, panel, "Zoned", UI::Slider::kHorizontal);
    s->SetRect(10, 10, 100, 15);
    log.Watch(*s);
    host->Mouse(UI::Frame::kLeftDown, {10 + 95, 15});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"zone up 81", "dragStarted", "pressed"}));
    EXPECT_EQ(frame.GetCaptureWindow(), s);
    log.lines.clear();
    host->Advance(500);
    host->Advance(100);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"zone up 81 repeat", "zone up 81 repeat"}));
    host->Mouse(UI::Frame::kLeftUp, {10 + 95, 15});
    s->SetPosition(60);
    log.lines.clear();
    EXPECT_TRUE(s->OnLeftDoubleClick({5, 5}, 0));
    EXPECT_EQ(log.lines.front(), "zone down 0") << "a double-click in a zone is a press";
    s->OnLeftButtonUp({5, 5}, 0);
}

struct TestGroup : UI::SliderGroupBase
{
    TestGroup(UI::Frame* f, UI::Window* parent) : SliderGroupBase(f, parent, "Group", nullptr) {}
    String GetLabelText() const override { return "Label"; }
    UI::Slider* GetSlider() const override { return nullptr; }
};

TEST_F(SliderTest, InsideASliderGroupTheReadoutJoinsTheGroupsParent)
{
    auto* group = new TestGroup(&frame, panel);
    group->SetRect(20, 20, 150, 40);
    auto* s = new UI::Slider(&frame, group, "Slider", UI::Slider::kVertical);
    s->SetRect(5, 5, 15, 30);
    EXPECT_EQ(s->GetReadoutTextWindow()->GetParent(), panel);
    s->SetReadoutText("1.0");
    const UI::Rect box = s->GetVerticalReadoutRect();
    EXPECT_EQ(box.top, 30) << "under the slider";
    EXPECT_EQ(box.Width(), 30);
    const UI::Text* readout = s->GetReadoutTextWindow();
    EXPECT_EQ(readout->GetRect().left, 20 + 5 + std::max(0, box.left - 2 + (30 - readout->GetWidth()) / 2));
    delete group;
}

TEST_F(SliderTest, PlainLookMatchesItsPicture)
{
    frame.SetBackgroundColor(0xFF404040u, true);
    UI::Slider* h = MakeSlider(UI::Slider::kHorizontal, 120, 15);
    h->SetPosition(60);
    h->SetReadoutVisible(false);
    auto* v = new UI::Slider(&frame, panel, "Vertical", UI::Slider::kVertical);
    v->SetRect(200, 5, 15, 70);
    v->SetPosition(20);
    v->SetReadoutVisible(false);
    Render();
    SavePicture("slider-plain");
    ExpectScreenMatchesGolden("slider-plain");
}

} // namespace
