#include "ControlsTestSupport.h"

#include "plugincore/controller/FloatParamMemory.h"
#include "qvbase/util/Clipboard.h"
#include "ui/controls/InlineTextEdit.h"
#include "ui/controls/Menu.h"
#include "ui/controls/ScrubText.h"
#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using UI::Frame;
using UI::ScrubText;
constexpr std::uint32_t kShift = UI::ModifierFlags::kShift;
constexpr std::uint32_t kCtrl = UI::ModifierFlags::kCtrl;
constexpr std::uint32_t kLeft = UI::ModifierFlags::kLeftButton;

using ControlsTest::ClipboardData;
using ControlsTest::FloatBytes;

// A scrub text at (20, 20) bound to a parameter of the given range, recording its signals and undo texts.
struct ScrubTextTest : ControlsTest::HostFixture
{
    static constexpr UI::Point kAt{20, 20};

    std::unique_ptr<Controller::FloatParamMemory> param;
    ScrubText* scrub = nullptr;
    std::vector<std::string> undo;
    int valueChanges = 0;
    int wheelChanges = 0;
    int interactions = 0;

    ScrubTextTest()
    {
        Util::Clipboard::SetData(0, {}, {}, String(""));
        Make(0.0f, {0.0f, 40.0f}, 20.0f);
    }
    ~ScrubTextTest() override
    {
        UI::SetInlineTextEditHook({});
        delete scrub;
    }

    ScrubText* Make(float defaultValue, value_range<float> range, float value)
    {
        delete scrub;
        param = std::make_unique<Controller::FloatParamMemory>(defaultValue, range, String());
        param->SetValue(value);
        scrub = new ScrubText(&frame, nullptr, "Cutoff", param.get());
        scrub->MoveTo(kAt.x, kAt.y);
        Util::ConnectTrackedSlot(
            scrub->UndoText(), [this](String& text) { undo.push_back(text.Bytes()); }, *scrub);
        Util::ConnectTrackedSlot(
            scrub->valueChanged, [this] { ++valueChanges; }, *scrub);
        Util::ConnectTrackedSlot(
            scrub->wheelChanged, [this] { ++wheelChanges; }, *scrub);
        Util::ConnectTrackedSlot(
            scrub->interactionStarted, [this] { ++interactions; }, *scrub);
        return scrub;
    }
    float Value() const { return param->LoadValue(); }
    bool Mouse(int type, UI::Point inScrub, std::uint32_t flags = 0, std::int32_t extra = 0)
    {
        return host->Mouse(type, {inScrub.x + kAt.x, inScrub.y + kAt.y}, flags, extra);
    }
    // A press at (5, 5), a move by (dx, dy) and a release there.
    void Drag(int dx, int dy, std::uint32_t moveFlags = 0)
    {
        Mouse(Frame::kLeftDown, {5, 5}, kLeft);
        Mouse(Frame::kMouseMove, {5 + dx, 5 + dy}, kLeft | moveFlags);
        Mouse(Frame::kLeftUp, {5 + dx, 5 + dy});
    }
    // Each value set in turn shows its text.
    void ExpectTexts(std::initializer_list<std::pair<float, const char*>> rows)
    {
        for (const auto& [value, text] : rows) {
            param->SetValue(value);
            EXPECT_EQ(scrub->GetText(), String(text)) << value;
        }
    }
    void SetUndoPrefix(const char* prefix, const char* units = "") { scrub->SetUndoPrefixAndUnits(prefix, units); }
};

TEST_F(ScrubTextTest, FreshScrubTextDefaults)
{
    EXPECT_EQ(scrub->GetWidth(), 30);
    EXPECT_EQ(scrub->GetHeight(), 14);
    EXPECT_EQ(scrub->GetCursor().GetShape(), UI::CursorShape::Hand);
    EXPECT_EQ(scrub->GetText(), String("20.0"));
    EXPECT_EQ(scrub->GetValueText(), String("Cutoff")) << "the name, not the readout";
    EXPECT_EQ(scrub->GetClipboardFormat(), Util::Clipboard::RegisterFormat("vendaro_audio_scrubtextvalue"));
    EXPECT_NE(scrub->GetClipboardFormat(), Util::Clipboard::RegisterFormat("Vendaro_Audio_SliderValue"));
    EXPECT_EQ(scrub->GetInlineEditPrecision(), checked_value<std::uint32_t>(0u)) << "copied right after registration";
    EXPECT_FALSE(scrub->GetSavedValue());
    ControlsTest::ExpectPropertiesInOrder(
        *scrub, {"Wheel Delta Multiplier", "Inline Edit Decimal Precision", "Ratio Control", "Ratio Suffix"});
}

TEST_F(ScrubTextTest, DecimalsAndDragStepFollowTheRange)
{
    struct Row
    {
        value_range<float> range;
        int decimals;
        float step;
        const char* text; // of the value 0.3, clamped to the range
    };
    const Row rows[] = {
        {{0.0f, 1.0f}, 2, 0.01f, "0.30"},  {{0.0f, 100.0f}, 1, 1.0f, "0.3"},  {{0.0f, 20000.0f}, 0, 10.0f, "0"},
        {{0.0f, 40.0f}, 1, 0.1f, "0.3"},   {{0.0f, 10.0f}, 2, 0.1f, "0.30"},  {{0.0f, 0.2f}, 2, 0.01f, "0.20"},
        {{-0.3f, 0.0f}, 2, 0.01f, "0.00"}, {{0.0f, 0.1f}, 2, 0.01f, "0.10"},  {{0.0f, 998.0f}, 1, 1.0f, "0.3"},
        {{0.0f, 999.0f}, 0, 10.0f, "0"},   {{1.0f, 0.0f}, 2, 0.001f, "1.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.range.min) + ".." + std::to_string(row.range.max));
        Make(0.0f, row.range, 0.3f);
        EXPECT_EQ(scrub->GetNumDecimals(), row.decimals);
        EXPECT_FLOAT_EQ(scrub->GetDragStep(), row.step);
        EXPECT_EQ(scrub->GetText(), String(row.text));
    }
}

TEST_F(ScrubTextTest, DraggingRightOrUpRaisesTheValueByStepPerPixelWithinTheRange)
{
    struct Row
    {
        int dx, dy;
        std::uint32_t flags;
        float expected;
    };
    const Row rows[] = {
        {10, 0, 0, 21.0f}, {10, 0, kShift, 30.0f}, {10, 0, kCtrl, 20.1f}, {0, -10, 0, 21.0f},       {-10, 0, 0, 19.0f},
        {0, 10, 0, 19.0f}, {5, -5, 0, 21.0f},      {1000, 0, 0, 40.0f},   {-1000, 0, kShift, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.dx) + "," + std::to_string(row.dy) + " flags " + std::to_string(row.flags));
        param->SetValue(20.0f);
        Drag(row.dx, row.dy, row.flags);
        EXPECT_FLOAT_EQ(Value(), row.expected);
    }
}

TEST_F(ScrubTextTest, ADragHoldsTheGestureAndTheCaptureAndRepeatedPointsChangeNothing)
{
    int started = 0, ended = 0;
    Util::ConnectTrackedSlot(
        scrub->dragStarted, [&] { ++started; }, *scrub);
    Util::ConnectTrackedSlot(
        scrub->dragEnded, [&] { ++ended; }, *scrub);
    EXPECT_FALSE(scrub->OnMouseMove({9, 5}, kLeft)) << "not handled without the capture";

    EXPECT_TRUE(Mouse(Frame::kLeftDown, {5, 5}, kLeft));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(interactions, 1);
    EXPECT_EQ(frame.GetCaptureWindow(), scrub);
    EXPECT_EQ(frame.GetFocusWindow(), scrub);
    EXPECT_TRUE(param->IsGestureOpen());
    EXPECT_EQ(scrub->GetSavedValue(), checked_value<float>(20.0f));

    Mouse(Frame::kMouseMove, {8, 5}, kLeft);
    EXPECT_FLOAT_EQ(Value(), 20.3f);
    EXPECT_TRUE(scrub->OnMouseMove({8, 5}, kLeft));
    EXPECT_FLOAT_EQ(Value(), 20.3f) << "the same point again";
    EXPECT_EQ(valueChanges, 1);
    Mouse(Frame::kMouseMove, {-100, 5}, kLeft);
    EXPECT_FLOAT_EQ(Value(), 9.5f) << "moves outside the window still drag";

    Mouse(Frame::kLeftUp, {-100, 5});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    EXPECT_FALSE(param->IsGestureOpen());
    EXPECT_FALSE(scrub->OnLeftButtonUp({0, 0}, 0)) << "not handled without the capture";

    scrub->takeFocusOnClick = false;
    frame.SetFocus(nullptr);
    Drag(0, 0);
    EXPECT_EQ(frame.GetFocusWindow(), nullptr);
}

TEST_F(ScrubTextTest, UndoEntriesFollowDragsWheelsKeysAndTyping)
{
    Drag(10, 0);
    EXPECT_TRUE(undo.empty()) << "no prefix, no entry";

    SetUndoPrefix("Cutoff", " Hz");
    Drag(10, 0);
    EXPECT_EQ(undo, (std::vector<std::string>{"Cutoff: 22.0 Hz"}));
    Drag(10, 0);
    Drag(-10, 0);
    EXPECT_EQ(undo.size(), 3u);
    undo.clear();
    Drag(0, 0);
    EXPECT_TRUE(undo.empty()) << "a drag that ends where it started";

    Mouse(Frame::kMouseWheel, {5, 5}, 0, 120);
    EXPECT_EQ(undo, (std::vector<std::string>{"Cutoff: 22.1 Hz"}));
    undo.clear();
    scrub->OnKeyDown(ScrubText::kKeyUp, 0, false);
    scrub->OnKeyDown(ScrubText::kKeyUp, 0, true);
    EXPECT_TRUE(undo.empty()) << "recorded at the release";
    scrub->OnKeyUp(ScrubText::kKeyUp, 0);
    EXPECT_EQ(undo, (std::vector<std::string>{"Cutoff: 24.1 Hz"}));

    undo.clear();
    scrub->SetUndoPrefixAndUnits("100%2", "");
    scrub->ParseTypedText("30");
    EXPECT_EQ(undo, (std::vector<std::string>{"100%2: 30.0"})) << "a prefix's own placeholder stays";
}

TEST_F(ScrubTextTest, ShiftClickTogglesWithTheValueBeforeTheLastEditAndAltClickResets)
{
    Mouse(Frame::kLeftDown, {5, 5}, kLeft | kShift);
    EXPECT_EQ(frame.GetCaptureWindow(), scrub) << "no partner yet: a drag starts";
    Mouse(Frame::kMouseMove, {15, 5}, kLeft);
    Mouse(Frame::kLeftUp, {15, 5});
    EXPECT_FLOAT_EQ(Value(), 21.0f);

    SetUndoPrefix("Cutoff");
    undo.clear();
    valueChanges = 0;
    EXPECT_TRUE(Mouse(Frame::kLeftDown, {5, 5}, kLeft | kShift));
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    EXPECT_FLOAT_EQ(Value(), 20.0f);
    EXPECT_EQ(scrub->GetSavedValue(), checked_value<float>(21.0f));
    Mouse(Frame::kLeftUp, {5, 5});
    Mouse(Frame::kLeftDown, {5, 5}, kLeft | kShift);
    EXPECT_FLOAT_EQ(Value(), 21.0f);
    EXPECT_EQ(valueChanges, 2);
    EXPECT_EQ(undo, (std::vector<std::string>{"Cutoff: 20.0", "Cutoff: 21.0"}));
    Mouse(Frame::kLeftUp, {5, 5});

    EXPECT_TRUE(scrub->OnLeftDoubleClick({5, 5}, kShift));
    EXPECT_FLOAT_EQ(Value(), 20.0f) << "a Shift double-click toggles too";
    EXPECT_EQ(undo.size(), 2u) << "without an undo entry";

    host->SetModifierKeys(false, false, true);
    Mouse(Frame::kLeftDown, {5, 5}, kLeft);
    host->SetModifierKeys(false, false, false);
    EXPECT_FLOAT_EQ(Value(), 0.0f) << "Alt-click sets the default";
    EXPECT_EQ(scrub->GetSavedValue(), checked_value<float>(20.0f)) << "the old value is the partner";
    EXPECT_EQ(undo.back(), "Cutoff: 0.0");
    Mouse(Frame::kLeftUp, {5, 5});

    param->SetValue(7.0f);
    host->SetModifierKeys(true, true, true);
    Mouse(Frame::kLeftDown, {5, 5}, kLeft | kShift | kCtrl);
    host->SetModifierKeys(false, false, false);
    EXPECT_FLOAT_EQ(Value(), 0.0f) << "Ctrl+Shift+Alt resets as well";
    Mouse(Frame::kLeftUp, {5, 5});

    host->SetModifierKeys(false, true, true);
    Mouse(Frame::kLeftDown, {5, 5}, kLeft | kShift);
    host->SetModifierKeys(false, false, false);
    EXPECT_FLOAT_EQ(Value(), 7.0f) << "Shift+Alt without Ctrl is the toggle";
    EXPECT_EQ(scrub->GetSavedValue(), checked_value<float>(0.0f));
}

TEST_F(ScrubTextTest, TypedText)
{
    Make(0.0f, {0.0f, 20000.0f}, 100.0f);
    struct Row
    {
        const char* typed;
        float expected;
    };
    const Row rows[] = {
        {"1.5k", 1500.0f},      {"440HZ", 440.0f}, {"440hz", 440.0f}, {"2.5khz", 2500.0f},
        {"  440  Hz ", 440.0f}, {"3K", 3000.0f},   {"1e9", 20000.0f}, {"-5", 0.0f},
        {"inf", 20000.0f},      {"12,5", 12.5f},   {"abc", 100.0f},   {"nan", 100.0f},
        {"", 100.0f},           {"k", 100.0f},     {"hz", 100.0f},    {"5 5", 100.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        param->SetValue(100.0f);
        scrub->ParseTypedText(row.typed);
        EXPECT_FLOAT_EQ(Value(), row.expected);
    }
}

TEST_F(ScrubTextTest, DoubleClickOpensTheInlineEditorOverTheText)
{
    std::vector<UI::InlineTextEditRequest> requests;
    std::vector<std::string> offered;
    UI::SetInlineTextEditHook([&](const UI::InlineTextEditRequest& request, String& text) {
        requests.push_back(request);
        offered.push_back(text.Bytes());
        text = "12.5";
        return true;
    });
    scrub->SetPropertyValue("Inline Edit Decimal Precision", Util::ValueHolder::Of(3u));
    EXPECT_TRUE(Mouse(Frame::kLeftDoubleClick, {5, 5}, kLeft));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(offered[0], "20.000") << "three decimals from the property";
    EXPECT_FLOAT_EQ(Value(), 12.5f);
    EXPECT_EQ(scrub->GetSavedValue(), checked_value<float>(20.0f));
    const int textWidth = canvas.GetFont(UI::DEFAULTFONT_NORMAL, false)->GetStringWidth(String("20.0"), 1.0f);
    EXPECT_EQ(requests[0].anchor, (UI::Point{kAt.x + textWidth / 2, kAt.y - 1 + 7}));
    EXPECT_EQ(requests[0].width, checked_value<int>(40));
    EXPECT_EQ(requests[0].alignment, 1);
    EXPECT_TRUE(requests[0].rejectedCharacters.empty());

    UI::SetInlineTextEditHook([](const UI::InlineTextEditRequest&, String& text) {
        text = "30";
        return false;
    });
    EXPECT_TRUE(scrub->OnKeyDown(ScrubText::kKeyF2, 0, false));
    EXPECT_TRUE(scrub->OnKeyDown(ScrubText::kKeyKeypadEnter, 0, false));
    EXPECT_FLOAT_EQ(Value(), 12.5f) << "a cancelled edit changes nothing";
}

TEST_F(ScrubTextTest, CopyThenPasteTransfersTheExactFloat)
{
    Make(0.0f, {0.0f, 1.0f}, 0.0f);
    param->SetValue(0.123456789f);
    const float copied = Value();
    scrub->OnMenuItem(ScrubText::ITEM_COPY);
    EXPECT_EQ(ClipboardData(scrub->GetClipboardFormat()), FloatBytes(copied));
    EXPECT_EQ(Util::Clipboard::GetText(0, Util::Clipboard::kMaxTextSize), String("0.12346"));

    Controller::FloatParamMemory other(0.0f, {0.0f, 1.0f}, String());
    ScrubText target(&frame, nullptr, "Other", &other);
    target.SetUndoPrefixAndUnits("Other", "");
    std::vector<std::string> targetUndo;
    Util::ConnectTrackedSlot(
        target.UndoText(), [&](String& text) { targetUndo.push_back(text.Bytes()); }, target);
    target.OnMenuItem(ScrubText::ITEM_PASTE);
    const float pasted = other.LoadValue();
    EXPECT_EQ(std::memcmp(&copied, &pasted, sizeof copied), 0) << "bit for bit, not the 5-decimal text";
    EXPECT_EQ(target.GetSavedValue(), checked_value<float>(0.0f));
    EXPECT_EQ(targetUndo, (std::vector<std::string>{"Other: 0.12"}));
    target.OnMenuItem(ScrubText::ITEM_PASTE);
    EXPECT_EQ(targetUndo.size(), 1u) << "the same value again changes nothing";

    Util::SetClipboardText(0, "0.25");
    target.OnMenuItem(ScrubText::ITEM_PASTE);
    EXPECT_FLOAT_EQ(other.LoadValue(), 0.25f) << "plain text from another program";
}

TEST_F(ScrubTextTest, PastedValuesAreClampedAndNonFiniteOnesRefused)
{
    const Util::Clipboard::Format format = scrub->GetClipboardFormat();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        std::vector<std::uint8_t> data;
        const char* text;
        float expected;
    };
    const Row rows[] = {
        {FloatBytes(55.0f), "", 40.0f},
        {FloatBytes(-3.0f), "", 0.0f},
        {FloatBytes(inf), "", 20.0f},
        {FloatBytes(-inf), "", 20.0f},
        {FloatBytes(nan), "", 20.0f},
        {{}, "1e30", 40.0f},
        {{}, "-7", 0.0f},
        {{}, "inf", 20.0f},
        {{}, "nan", 20.0f},
        {{}, "twelve", 20.0f},
        {{0x00, 0x00, 0x3F}, "12", 20.0f},
        {{}, "12.5", 12.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        param->SetValue(20.0f);
        Util::Clipboard::SetData(0, format, row.data, String(row.text));
        scrub->OnMenuItem(ScrubText::ITEM_PASTE);
        EXPECT_FLOAT_EQ(Value(), row.expected);
        EXPECT_FALSE(std::isnan(Value()));
    }
}

TEST_F(ScrubTextTest, ContextMenuOffersCopyAndPasteInsideTheFrame)
{
    EXPECT_FALSE(Mouse(Frame::kRightDown, {5, 5}, UI::ModifierFlags::kRightButton)) << "no context menu in the frame";

    auto* menu = new UI::Menu(&frame, nullptr, "Menu", 0);
    frame.SetContextMenu(menu);
    auto texts = [&] {
        std::vector<std::string> result;
        for (unsigned i = 0; i < menu->GetItemCount(); ++i)
            result.push_back(menu->GetItemWindow(i)->GetText().Bytes());
        return result;
    };
    EXPECT_TRUE(Mouse(Frame::kRightDown, {5, 5}, UI::ModifierFlags::kRightButton));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Copy"})) << "nothing to paste";
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->GetRect().left, kAt.x + 5);
    EXPECT_EQ(menu->GetRect().top, kAt.y + 5);

    const UI::Rect copy = menu->GetItemRect(0);
    host->Mouse(Frame::kLeftDown, {menu->GetRect().left + copy.left + 2, menu->GetRect().top + copy.top + 2}, kLeft);
    host->Mouse(Frame::kLeftUp, {menu->GetRect().left + copy.left + 2, menu->GetRect().top + copy.top + 2});
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(ClipboardData(scrub->GetClipboardFormat()), FloatBytes(20.0f));

    param->SetValue(3.0f);
    scrub->MoveTo(230, 70);
    EXPECT_TRUE(host->Mouse(Frame::kRightDown, {235, 75}, UI::ModifierFlags::kRightButton));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Copy", "Paste"}));
    const UI::Rect placed = menu->GetRect();
    EXPECT_EQ(placed.right, frame.GetWidth() - 1) << "kept inside the frame";
    EXPECT_EQ(placed.bottom, frame.GetHeight() - 1);
    const UI::Rect paste = menu->GetItemRect(1);
    host->Mouse(Frame::kLeftDown, {placed.left + paste.left + 2, placed.top + paste.top + 2}, kLeft);
    EXPECT_FLOAT_EQ(Value(), 20.0f);

    frame.SetCapture(menu);
    EXPECT_TRUE(scrub->OnRightButtonDown({5, 5}, 0)) << "a capture elsewhere: handled without a menu";
    EXPECT_FALSE(menu->IsVisible());
    frame.ReleaseCapture();
    delete menu;
    EXPECT_EQ(frame.GetContextMenu(), nullptr) << "the frame forgets a destroyed menu";
}

TEST_F(ScrubTextTest, RatioDisplayShowsTheReciprocalOfValuesBelowOne)
{
    Make(1.0f, {0.0f, 10.0f}, 1.0f);
    scrub->SetPropertyValue("Ratio Control", Util::ValueHolder::Of(true));
    EXPECT_TRUE(scrub->IsRatioControl());
    scrub->SetStringProperty("Ratio Suffix", ":1");
    ExpectTexts({{0.5f, "(2.00):1"}, {2.0f, "2.00:1"}, {1.0f, "1.00:1"}, {0.25f, "(4.00):1"}, {0.0f, "0.00:1"}});
    scrub->SetPropertyValue("Ratio Control", Util::ValueHolder::Of(false));
    EXPECT_EQ(scrub->GetText(), String("0.00")) << "no suffix without the ratio display";
}

TEST_F(ScrubTextTest, KeysStepTheValueInsideOneGesture)
{
    int keyEdits = 0;
    Util::ConnectTrackedSlot(
        scrub->keyEditEnded, [&] { ++keyEdits; }, *scrub);
    struct Row
    {
        std::uint32_t key;
        std::uint32_t flags;
        float expected;
    };
    const Row rows[] = {
        {ScrubText::kKeyUp, 0, 21.0f},     {ScrubText::kKeyRight, 0, 21.0f},    {ScrubText::kKeyDown, 0, 19.0f},
        {ScrubText::kKeyLeft, 0, 19.0f},   {ScrubText::kKeyUp, kShift, 30.0f},  {ScrubText::kKeyUp, kCtrl, 20.1f},
        {ScrubText::kKeyPageUp, 0, 30.0f}, {ScrubText::kKeyPageDown, 0, 10.0f}, {ScrubText::kKeyEnd, 0, 40.0f},
        {ScrubText::kKeyHome, 0, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.key) + " flags " + std::to_string(row.flags));
        param->SetValue(20.0f);
        EXPECT_TRUE(scrub->OnKeyDown(row.key, row.flags, false));
        EXPECT_FLOAT_EQ(Value(), row.expected);
        EXPECT_TRUE(scrub->IsKeyEditActive());
        EXPECT_TRUE(param->IsGestureOpen());
        EXPECT_TRUE(scrub->OnKeyUp(row.key, row.flags));
        EXPECT_FALSE(param->IsGestureOpen());
    }
    EXPECT_EQ(keyEdits, 10);

    param->SetValue(20.0f);
    scrub->keyStep = 0.5f;
    scrub->OnKeyDown(ScrubText::kKeyUp, 0, false);
    EXPECT_FLOAT_EQ(Value(), 20.5f);
    scrub->keyStepOverride = 3.0f;
    scrub->OnKeyDown(ScrubText::kKeyUp, 0, true);
    EXPECT_FLOAT_EQ(Value(), 23.5f) << "the override replaces the step";
    scrub->OnKeyUp(ScrubText::kKeyUp, 0);

    EXPECT_FALSE(scrub->OnKeyDown(65, 0, false)) << "other keys go on";
    EXPECT_TRUE(scrub->OnKeyUp(65, 0)) << "every release is handled";
    EXPECT_EQ(keyEdits, 11);
    host->SetModifierKeys(false, false, true);
    EXPECT_FALSE(scrub->OnKeyDown(ScrubText::kKeyUp, 0, false)) << "not while Alt is held";
    host->SetModifierKeys(false, false, false);
}

TEST_F(ScrubTextTest, WheelNotchesStepByTheDragStep)
{
    struct Row
    {
        std::int32_t delta;
        std::uint32_t flags;
        float multiplier;
        float expected;
    };
    const Row rows[] = {
        {120, 0, 1.0f, 20.1f},      {-240, 0, 1.0f, 19.8f}, {120, kShift, 1.0f, 21.0f},
        {120, kCtrl, 1.0f, 20.01f}, {120, 0, 2.5f, 20.25f}, {60, 0, 1.0f, 20.05f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delta);
        param->SetValue(20.0f);
        scrub->SetPropertyValue("Wheel Delta Multiplier", Util::ValueHolder::Of(row.multiplier));
        wheelChanges = 0;
        EXPECT_TRUE(Mouse(Frame::kMouseWheel, {5, 5}, row.flags, row.delta));
        EXPECT_FLOAT_EQ(Value(), row.expected);
        EXPECT_EQ(wheelChanges, 1);
        EXPECT_FALSE(param->IsGestureOpen());
    }
    param->SetValue(40.0f);
    wheelChanges = 0;
    scrub->OnMouseWheel({5, 5}, 120, 0);
    EXPECT_EQ(wheelChanges, 0) << "at the maximum nothing changes";

    interactions = 0;
    scrub->wheelEnabled = false;
    EXPECT_FALSE(scrub->OnMouseWheel({5, 5}, 120, 0));
    EXPECT_EQ(interactions, 1) << "the interaction starts before the wheel is refused";
}

TEST_F(ScrubTextTest, LogarithmicStepsMoveAlongTheDecades)
{
    const ScrubText::PositionRange defaultScale;
    const value_range<float> audio{20.0f, 20000.0f};
    EXPECT_NEAR(ScrubText::GetLogarithmicDelta(100.0f, 20.0f, audio, defaultScale), 19980.0f, 0.5f)
        << "the whole scale from the bottom";
    EXPECT_NEAR(ScrubText::GetLogarithmicDelta(100.0f / 3.0f, 20.0f, audio, defaultScale), 180.0f, 0.05f)
        << "a third of three decades: one decade";
    EXPECT_NEAR(ScrubText::GetLogarithmicDelta(-100.0f / 3.0f, 2000.0f, audio, defaultScale), -1800.0f, 0.5f);
    EXPECT_NEAR(ScrubText::GetLogarithmicDelta(1.0f, 200.0f, audio, {0.0f, 3.0f}), 1800.0f, 0.5f)
        << "a position scale of its own";
    EXPECT_FLOAT_EQ(ScrubText::GetLogarithmicDelta(5.0f, 7.0f, {7.0f, 7.0f}, defaultScale), 0.0f);
    const float fromZero = ScrubText::GetLogarithmicDelta(50.0f, 0.0f, {0.0f, 99.0f}, defaultScale);
    EXPECT_NEAR(fromZero, 9.0f, 0.01f) << "a range from 0 is shifted to 1..100";

    Make(1000.0f, audio, 1000.0f);
    scrub->logarithmic = true;
    scrub->OnKeyDown(ScrubText::kKeyUp, 0, false);
    scrub->OnKeyUp(ScrubText::kKeyUp, 0);
    EXPECT_NEAR(Value(), 1000.0f * std::pow(10.0f, 3.0f / 100.0f), 0.5f);

    ExpectTexts({{20.0f, "20.0"}, {99.0f, "99.0"}, {150.0f, "150"}, {5000.0f, "5000"}, {20000.0f, "20000"}});
}

TEST_F(ScrubTextTest, FixedCompactAndDigitLimitedDecimals)
{
    Make(0.0f, {0.0f, 20000.0f}, 5.0f);
    scrub->SetNumDecimals(3);
    EXPECT_EQ(scrub->GetText(), String("5.000"));
    scrub->logarithmic = true;
    scrub->UpdateText();
    EXPECT_EQ(scrub->GetText(), String("5.000")) << "fixed decimals stop the automatic ones";

    scrub->logarithmic = false;
    scrub->compactDecimals = true;
    ExpectTexts({{0.5f, "0.50"}, {1.0f, "1.00"}, {50.0f, "50.0"}, {100.0f, "100"}});

    scrub->compactDecimals = false;
    scrub->SetNumDecimals(0);
    scrub->SetDigitLimit(3);
    ExpectTexts({{5.0f, "5.00"},
                 {10.0f, "10.00"},
                 {50.5f, "50.5"},
                 {99.0f, "99.0"},
                 {100.0f, "100"},
                 {1234.0f, "1234"},
                 {0.0f, "0.00"}});
    scrub->SetDigitLimit(0);
    EXPECT_EQ(scrub->GetText(), String("0"));

    scrub->SetNumDecimals(3);
    scrub->SetParam(param.get());
    EXPECT_EQ(scrub->GetNumDecimals(), 0) << "a binding recomputes the decimals";
}

// The text in white on the black screen: which columns of the text's rows hold lit pixels.
struct Lit
{
    int first = -1, last = -1;
    unsigned brightest = 0;
};

Lit LitPixels(const UI::DIBits& screen, UI::Rect area)
{
    Lit lit;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x) {
            const unsigned red = ControlsTest::Red(screen.Row(y)[x]);
            if (red == 0)
                continue;
            if (lit.first < 0 || x < lit.first)
                lit.first = x;
            lit.last = std::max(lit.last, x);
            lit.brightest = std::max(lit.brightest, red);
        }
    return lit;
}

TEST_F(ScrubTextTest, DrawsItsTextAlignedDimmedUnderlinedOrFromItsImage)
{
    frame.SetBackgroundColor(0xFF000000u, true);
    scrub->SetColor(0xFFFFFFFFu);
    scrub->SetSize(60, 16);
    const UI::Font* font = canvas.GetFont(UI::DEFAULTFONT_NORMAL, false);
    const int textWidth = font->GetStringWidth(scrub->GetText(), 1.0f);
    const UI::Rect area{kAt.x, kAt.x + 59, kAt.y, kAt.y + 15};

    const Lit left = LitPixels(Render(), area);
    EXPECT_GE(left.first, kAt.x);
    EXPECT_LE(left.last, kAt.x + textWidth);
    EXPECT_EQ(left.brightest, 255u);

    scrub->textAlignment = 2;
    scrub->Invalidate();
    const Lit right = LitPixels(Render(), area);
    EXPECT_GE(right.first, kAt.x + 60 - textWidth);
    EXPECT_EQ(right.last - right.first, left.last - left.first);

    scrub->textAlignment = 1;
    scrub->underline = true;
    scrub->Invalidate();
    const UI::DIBits& underlined = Render();
    SavePicture("ScrubTextUnderlined");
    const int x0 = kAt.x + (60 - textWidth) / 2;
    const int row = kAt.y + font->GetAscent() + 1;
    for (int x = x0; x < x0 + textWidth; ++x)
        EXPECT_EQ(ControlsTest::Red(underlined.Row(row)[x]) == 255u, (x - x0) % 2 == 0) << "dotted at " << x;
    EXPECT_EQ(ControlsTest::Red(underlined.Row(row)[x0 + textWidth + (textWidth % 2 == 0 ? 0 : 1)]), 0u);

    scrub->underline = false;
    scrub->SetEnabled(false);
    EXPECT_EQ(LitPixels(Render(), area).brightest, 136u) << "disabled text at 136";
    scrub->hideWhenDisabled = true;
    scrub->Invalidate();
    EXPECT_EQ(LitPixels(Render(), area).brightest, 0u);
    scrub->hideWhenDisabled = false;
    scrub->SetEnabled(true);

    const std::vector<std::uint32_t> direct(Render().GetPixels(),
                                            Render().GetPixels() + Render().GetWidth() * Render().GetHeight());
    scrub->usePreRenderedImage = true;
    scrub->Invalidate();
    const UI::DIBits& cached = Render();
    ASSERT_TRUE(scrub->GetPreRenderedImage());
    EXPECT_EQ(scrub->GetPreRenderedImage()->GetWidth(), textWidth);
    EXPECT_EQ(scrub->GetPreRenderedImage()->GetHeight(), font->GetHeight());
    EXPECT_EQ(
        std::vector<std::uint32_t>(cached.GetPixels(), cached.GetPixels() + cached.GetWidth() * cached.GetHeight()),
        direct)
        << "the cached image draws the same pixels";
    param->SetValue(21.0f);
    EXPECT_FALSE(scrub->GetPreRenderedImage()) << "dropped by a text update";
    Render();
    EXPECT_TRUE(scrub->GetPreRenderedImage());
    scrub->SetEnabled(false);
    EXPECT_FALSE(scrub->GetPreRenderedImage()) << "dropped by an enable change";
}

TEST_F(ScrubTextTest, FocusRectangleCoversTheTextAndFollowsAFixedWidth)
{
    scrub->SetSize(60, 16);
    const int textWidth = canvas.GetFont(UI::DEFAULTFONT_NORMAL, false)->GetStringWidth(scrub->GetText(), 1.0f);
    EXPECT_EQ(scrub->GetFocusRect(), (UI::Rect{kAt.x, kAt.x + textWidth - 1, kAt.y + 2, kAt.y + 13}));
    scrub->textAlignment = 2;
    EXPECT_EQ(scrub->GetFocusRect(), (UI::Rect{kAt.x + 60 - textWidth, kAt.x + 59, kAt.y + 2, kAt.y + 13}));
    scrub->fixedTextWidth = 25;
    EXPECT_EQ(scrub->GetFocusRect(), (UI::Rect{kAt.x, kAt.x + 24, kAt.y + 2, kAt.y + 13}));
}

TEST_F(ScrubTextTest, FocusGainedIsSignalled)
{
    int gained = 0;
    Util::ConnectTrackedSlot(
        scrub->focusGained, [&] { ++gained; }, *scrub);
    frame.SetFocus(scrub);
    EXPECT_EQ(gained, 1);
}

} // namespace
