#include "ControlsTestSupport.h"

#include "plugincore/controller/EnumParamMemory.h"
#include "plugincore/controller/FloatParamMemory.h"
#include "qvbase/util/Clipboard.h"
#include "ui/controls/InlineTextEdit.h"
#include "ui/controls/Slider.h"
#include "ui/controls/SliderGroup.h"
#include "ui/controls/Text.h"
#include "ui/native/menus/HeadlessMenuTextEntrySupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ControlsTest::ClipboardData;
constexpr std::uint32_t kCtrl = UI::ModifierFlags::kCtrl;
constexpr std::uint32_t kShift = UI::ModifierFlags::kShift;

// A group as concrete groups build one: label left of the group, unit label after it, a slider filling
// the group. With a 115-pixel slider the positions run 0 to 100.
struct PlainGroup : UI::SliderGroup
{
    PlainGroup(UI::Frame* f, UI::Window* parent, Controller::FloatParam* param,
               UI::Orientation orientation = UI::Orientation::Horizontal)
        : SliderGroup(f, parent, "Gain", orientation, param)
    {
        SetLabel(MakeLabel(f, parent, "Gain Label", "Gain"));
        SetUnitLabel(MakeLabel(f, parent, "Gain Unit", "dB"));
        SetSliderWindow(new UI::Slider(f, this, "Gain Slider", static_cast<int>(orientation)));
        ConnectParts();
        UpdateReadout();
        UpdateSliderFromParam();
    }
    static std::unique_ptr<UI::Text> MakeLabel(UI::Frame* f, UI::Window* parent, const char* name, const char* text)
    {
        auto label = std::make_unique<UI::Text>(f, parent, name, text, checked_value<UI::DefaultFont>(),
                                                static_cast<int>(UI::LayoutRole::Container), checked_value<UI::Point>(),
                                                checked_value<std::uint32_t>(), checked_value<String>(), true);
        label->SetDeletedWithParent(false);
        return label;
    }
    String GetLabelText() const override { return "Gain"; }
    void OnResize() override
    {
        SliderGroup::OnResize();
        if (UI::Text* label = GetLabel())
            label->SetRect(GetRect().left - label->GetWidth() - 4 + GetLabelOffset().x,
                           GetRect().top + (GetHeight() - label->GetHeight()) / 2 + GetLabelOffset().y,
                           label->GetWidth(), label->GetHeight());
        if (UI::Slider* s = GetSlider()) {
            s->SetRect(0, 0, GetWidth(), GetHeight());
            UpdateSliderFromParam();
        }
    }
};

// Shows menus headlessly, noting the items' texts and choosing one by its text.
struct MenuRecorder : UI::Native::HeadlessMenuTextEntrySupport
{
    std::vector<std::string> items;
    std::string choice;
    UI::Point shownAt;
    int shown = 0;

    std::optional<int> Choose(const UI::Native::PopupMenu& menu, UI::NativeWindow, UI::Point screenPoint) override
    {
        ++shown;
        items.clear();
        shownAt = screenPoint;
        std::optional<int> chosen;
        for (const UI::Native::MenuItem& item : menu.GetItems()) {
            items.push_back(item.text.Bytes());
            if (item.text.Bytes() == choice)
                chosen = item.id;
        }
        return chosen;
    }
};

struct SliderGroupTest : ControlsTest::HostFixture
{
    UI::Window* panel = MakePanel();
    std::vector<std::string> undo;
    int userChanges = 0;

    SliderGroupTest() { Util::Clipboard::SetData(0, {}, {}, String("")); }
    ~SliderGroupTest() override { UI::SetInlineTextEditHook({}); }

    UI::Window* MakePanel()
    {
        auto* p = new UI::Window(&frame, nullptr, "Panel");
        p->SetRect(0, 0, 240, 80);
        return p;
    }
    PlainGroup* MakeGroup(Controller::FloatParam& param, const char* undoPrefix = "Gain")
    {
        auto* g = new PlainGroup(&frame, panel, &param);
        g->SetRect(60, 20, 115, 15);
        g->SetUndoPrefixAndUnits(undoPrefix, " dB");
        Util::ConnectTrackedSlot(
            g->UndoText(), [this](String& text) { undo.push_back(text.Bytes()); }, *g);
        Util::ConnectTrackedSlot(
            g->UserValueChanged, [this] { ++userChanges; }, *g);
        return g;
    }
    static void SetUInt(UI::Window& w, const char* name, std::uint32_t value)
    {
        ASSERT_TRUE(w.SetPropertyValue(name, Util::ValueHolder::Of(value)));
    }
    static void SetBool(UI::Window& w, const char* name, bool value)
    {
        ASSERT_TRUE(w.SetPropertyValue(name, Util::ValueHolder::Of(value)));
    }
    static void SetScale(UI::Window& w, UI::SliderScaleType type)
    {
        ASSERT_TRUE(w.SetPropertyValue("Scale Type", Util::ValueHolder::Of(type)));
    }
};

TEST_F(SliderGroupTest, FreshGroupDefaultsAndParts)
{
    Controller::FloatParamMemory param(0.0f, {0.0f, 100.0f}, "dB");
    PlainGroup* g = MakeGroup(param);
    EXPECT_EQ(g->GetClassName(), String("SliderGroup"));
    EXPECT_EQ(g->SliderGroupBase::GetClassName(), String("SliderGroupBase"));
    EXPECT_FALSE(g->IsPassive());
    EXPECT_EQ(g->GetLayoutRect().Width(), 50);
    EXPECT_EQ(g->GetLayoutRect().Height(), 50);
    EXPECT_EQ(g->GetLayoutRole(), UI::LayoutRole::Placed);
    EXPECT_EQ(g->GetPropertyValue<std::uint32_t>("Num Readout Decimals").ValueOr(0), 1u);
    EXPECT_EQ(g->GetMaxReadoutDecimals(), 2);
    EXPECT_EQ(g->GetInverseRatioPercent(), 50.0f);
    EXPECT_EQ(g->GetPropertyValue<std::uint32_t>("Label Color").ValueOr(0), 0xFFFFFFFFu);
    EXPECT_EQ(g->GetPropertyValue<UI::Orientation>("Orientation").ValueOr(UI::Orientation::Vertical),
              UI::Orientation::Horizontal);
    EXPECT_EQ(g->GetClipboardFormat(), Util::Clipboard::RegisterFormat("vendaro_audio_slidervalue"));
    EXPECT_NE(g->GetClipboardFormat(), 0u);
    EXPECT_EQ(g->GetFocusProxy(), g->GetSlider());
    EXPECT_EQ(g->GetSlider()->GetMaximumPosition(), 100);
    EXPECT_EQ(g->GetSlider()->GetReadoutTextWindow()->GetParent(), panel) << "the readout is the group's sibling";
    EXPECT_EQ(g->GetSlider()->GetReadoutText(), String("0.0"));

    // The unit label sits just beyond the group's bottom-right corner, plus its offsets.
    EXPECT_EQ(g->GetUnitLabel()->GetRect().left, 60 + 115);
    EXPECT_EQ(g->GetUnitLabel()->GetRect().top, 20 + 15);
    g->SetUnitLabelOffset(3, -4);
    EXPECT_EQ(g->GetUnitLabel()->GetRect().left, 60 + 115 + 3);
    EXPECT_EQ(g->GetUnitLabel()->GetRect().top, 20 + 15 - 4);
    g->ApplyMetric(0, 7);
    EXPECT_EQ(g->GetLabelOffset().x, 7);
    EXPECT_TRUE(g->FindProperty("Label X Offset")->saved) << "a metric is written with the layout";
    EXPECT_EQ(g->GetLabel()->GetRect().right, 60 - 4 - 1 + 7);

    const std::size_t before = panel->GetChildCount();
    delete g;
    EXPECT_EQ(panel->GetChildCount(), before - 4) << "group, readout, label and unit label go together";
}

TEST_F(SliderGroupTest, PositionsAndValuesMapThroughTheTaperWithTheBottomValueAtZero)
{
    Controller::FloatParamMemory param(-6.0f, {-60.0f, 0.0f}, "dB");
    PlainGroup* g = MakeGroup(param);
    EXPECT_EQ(g->PositionToValue(50), -30.0f);
    EXPECT_EQ(g->ValueToPosition(-30.0f), 50u);
    EXPECT_EQ(g->ValueToPosition(10.0f), 100u) << "never beyond the maximum position";
    EXPECT_EQ(g->GetSlider()->GetPosition(), 90u);

    g->SetMinimumText(-144.0f, "-Inf");
    EXPECT_EQ(g->PositionToValue(0), -144.0f);
    EXPECT_EQ(g->ValueToPosition(-144.0f), 0u);

    // An outside change moves the handle, but is no user edit.
    param.SetValue(-12.0f);
    EXPECT_EQ(g->GetSlider()->GetPosition(), 80u);
    EXPECT_EQ(g->GetSlider()->GetReadoutText(), String("-12.0"));
    EXPECT_EQ(userChanges, 0);
    EXPECT_TRUE(undo.empty());

    param.SetRange({1.0f, 0.0f});
    EXPECT_EQ(g->PositionToValue(70), 1.0f) << "an unordered range maps every position to its minimum";
}

TEST_F(SliderGroupTest, ReadoutTexts)
{
    struct Row
    {
        float min, max;
        UI::SliderScaleType scale;
        std::uint32_t decimals;
        bool autoAdjust;
        int maxDecimals;
        float value;
        const char* shown;
    };
    using S = UI::SliderScaleType;
    const Row rows[] = {
        {0, 50, S::Linear, 1, true, 2, 20.0f, "20.0"},
        {0, 50, S::Linear, 1, true, 2, 10.0f, "10.0"},
        {0, 50, S::Linear, 1, true, 2, 5.0f, "5.00"},
        {0, 50, S::Linear, 1, true, 2, 0.5f, "0.50"},
        {0, 50, S::Linear, 1, true, 2, 0.000001f, "0"},
        // The decade is built in single precision: for 100 it ends just below 100, not near 10.
        {0, 100, S::Linear, 1, true, 5, 5.0f, "5.000"},
        {-1, 1, S::Linear, 1, false, 2, -0.04f, "0.0"},
        {-1, 1, S::Linear, 2, false, 2, -0.04f, "-0.04"},
        {0.25f, 4, S::RatioLinear, 1, false, 2, 2.0f, "2.0"},
        {0.25f, 4, S::RatioLinear, 1, false, 2, 0.5f, "(2.0)"},
        {0.25f, 4, S::RatioLog, 0, true, 2, 0.25f, "(4)"},
        {20, 20000, S::Log, 0, false, 2, 632.46f, "632"},
    };
    for (const Row& row : rows) {
        Controller::FloatParamMemory param(row.value, {row.min, row.max}, "");
        PlainGroup* g = MakeGroup(param);
        SetScale(*g, row.scale);
        SetBool(*g, "Auto-adjust Readout Decimals", row.autoAdjust);
        g->SetMaxReadoutDecimals(row.maxDecimals);
        SetUInt(*g, "Num Readout Decimals", row.decimals);
        g->UpdateReadout();
        EXPECT_EQ(g->GetSlider()->GetReadoutText().Bytes(), row.shown)
            << row.value << " on " << row.min << ".." << row.max;
        delete g;
    }
}

TEST_F(SliderGroupTest, ReadoutFreezesBeyondTwentyFiveDecimalsAndTheEditTextFollowsThePrecision)
{
    Controller::FloatParamMemory param(0.5f, {0.0f, 1.0f}, "");
    PlainGroup* g = MakeGroup(param);
    g->SetNumReadoutDecimals(26);
    param.SetValue(0.75f);
    EXPECT_EQ(g->GetSlider()->GetReadoutText(), String("0.5")) << "the old text stays";
    g->SetNumReadoutDecimals(2);
    EXPECT_EQ(g->GetSlider()->GetReadoutText(), String("0.75"));

    String started;
    UI::SetInlineTextEditHook([&](const UI::InlineTextEditRequest&, String& text) {
        started = text;
        return false;
    });
    g->GetSlider()->BeginReadoutEdit();
    EXPECT_EQ(started, String("0.75")) << "without a precision the editor starts with the readout";
    SetUInt(*g, "Inline Edit Decimal Precision", 4);
    param.SetValue(0.125f);
    g->GetSlider()->BeginReadoutEdit();
    EXPECT_EQ(started, String("0.1250"));
}

TEST_F(SliderGroupTest, TypedValues)
{
    struct Row
    {
        float min, max;
        UI::SliderScaleType scale;
        const char* typed;
        float expected;
        std::size_t undoEntries = 1; // none when the value stays what it was (the range's minimum)
    };
    using S = UI::SliderScaleType;
    const Row rows[] = {
        {-60, 0, S::Linear, "6", -6.0f}, // an all-negative range takes 6 as -6
        {-60, 0, S::Linear, "-6", -6.0f},       {-60, 0, S::Linear, "70", -60.0f, 0},  // sign change, then clamping
        {-60, 0, S::Linear, " -12.5 ", -12.5f}, {-60, 0, S::Linear, "-60", -60.0f, 0}, // the value confirmed unchanged
        {0, 10, S::Linear, "12", 10.0f},        {0.1f, 4, S::RatioLinear, "(4)", 0.25f},
        {0.1f, 4, S::RatioLinear, "-4", 0.25f}, {0.1f, 4, S::RatioLinear, "0", 0.1f, 0}, // 0 stays 0 and is clamped
        {0.1f, 4, S::RatioLinear, "3", 3.0f},
    };
    for (const Row& row : rows) {
        Controller::FloatParamMemory param(row.min, {row.min, row.max}, "");
        PlainGroup* g = MakeGroup(param);
        SetScale(*g, row.scale);
        undo.clear();
        g->CommitTypedValue(row.typed);
        EXPECT_EQ(param.LoadValue(), row.expected) << row.typed;
        EXPECT_EQ(g->GetValueBeforeEdit(), row.min) << row.typed;
        EXPECT_EQ(undo.size(), row.undoEntries) << row.typed;
        delete g;
    }
}

TEST_F(SliderGroupTest, TypedTextThatIsNoNumberChangesNothing)
{
    Controller::FloatParamMemory param(-6.0f, {-60.0f, 0.0f}, "");
    PlainGroup* g = MakeGroup(param);
    for (const char* typed : {"abc", "", "nan", "1..2", "()"}) {
        g->CommitTypedValue(typed);
        EXPECT_EQ(param.LoadValue(), -6.0f) << typed;
    }
    EXPECT_TRUE(undo.empty());
    EXPECT_EQ(userChanges, 0);
}

TEST_F(SliderGroupTest, TypingThroughTheInlineEditorReachesTheParameter)
{
    Controller::FloatParamMemory param(-20.0f, {-60.0f, 0.0f}, "");
    PlainGroup* g = MakeGroup(param);
    UI::SetInlineTextEditHook([](const UI::InlineTextEditRequest&, String& text) {
        EXPECT_EQ(text, String("-20.0"));
        text = "6";
        return true;
    });
    frame.SetFocus(g->GetSlider());
    EXPECT_TRUE(host->PressKey(UI::Slider::kKeyF2));
    EXPECT_EQ(param.LoadValue(), -6.0f);
    EXPECT_EQ(undo, (std::vector<std::string>{"Gain: -6.0 dB"}));
}

TEST_F(SliderGroupTest, BottomValueAndEnumerationReadouts)
{
    Controller::FloatParamMemory param(-60.0f, {-60.0f, 0.0f}, "");
    PlainGroup* g = MakeGroup(param);
    g->SetMinimumText(-144.0f, "-Inf");
    g->CommitTypedValue("  -INF ");
    EXPECT_EQ(param.LoadValue(), -60.0f) << "the parameter's own range still applies";
    param.SetRange({-144.0f, 0.0f});
    g->CommitTypedValue(" -inf");
    EXPECT_EQ(param.LoadValue(), -144.0f);
    EXPECT_EQ(g->GetSlider()->GetReadoutText(), String("-Inf"));
    EXPECT_EQ(g->GetSlider()->GetPosition(), 0u);

    Controller::EnumParamMemory mode(0, {String("Off"), String("Low"), String("High")});
    canvas.SetKeyValueChild("Mode", std::any(static_cast<Controller::EnumParam*>(&mode)));
    Controller::FloatParamMemory index(1.0f, {0.0f, 2.0f}, "");
    PlainGroup* e = MakeGroup(index);
    ASSERT_TRUE(e->SetStringProperty("Readout Enum Controller", "Mode"));
    EXPECT_EQ(e->GetReadoutEnum(), &mode);
    EXPECT_EQ(e->GetSlider()->GetReadoutText(), String("Low"));
    undo.clear();
    e->CommitTypedValue("HIGH");
    EXPECT_EQ(index.LoadValue(), 2.0f);
    EXPECT_EQ(e->GetSlider()->GetReadoutText(), String("High"));
    EXPECT_EQ(undo, (std::vector<std::string>{"Gain: High dB"}));
    e->CommitTypedValue("2");
    EXPECT_EQ(undo.size(), 1u) << "with an enumeration only its names are read";
    ASSERT_TRUE(e->SetStringProperty("Readout Enum Controller", "Nothing"));
    EXPECT_EQ(e->GetReadoutEnum(), nullptr);
}

TEST_F(SliderGroupTest, DestroyedReadoutEnumerationIsDropped)
{
    auto mode = std::make_unique<Controller::EnumParamMemory>(0, std::vector<String>{String("A"), String("B")});
    canvas.SetKeyValueChild("Mode", std::any(static_cast<Controller::EnumParam*>(mode.get())));
    Controller::FloatParamMemory index(0.0f, {0.0f, 1.0f}, "");
    PlainGroup* g = MakeGroup(index);
    ASSERT_TRUE(g->SetStringProperty("Readout Enum Controller", "Mode"));
    mode.reset();
    EXPECT_EQ(g->GetReadoutEnum(), nullptr);
    index.SetValue(1.0f);
    EXPECT_EQ(g->GetSlider()->GetReadoutText(), String("1.0"));
}

TEST_F(SliderGroupTest, UndoEntryTexts)
{
    Controller::FloatParamMemory param(3.0f, {-10.0f, 10.0f}, "");
    PlainGroup* g = MakeGroup(param);
    g->RecordUndo();
    EXPECT_EQ(undo, (std::vector<std::string>{"Gain: 3.0 dB"}));
    g->SetUndoPrefixAndUnits("100%2 %1", "");
    g->RecordUndo();
    EXPECT_EQ(undo.back(), "100%2 %1: 3.0") << "the prefix is taken as it is";
    g->SetNumReadoutDecimals(2);
    g->SetReadoutVisible(false);
    g->GetSlider()->SetReadoutText("three");
    g->SetUndoPrefixAndUnits("Gain", "");
    g->RecordUndo();
    EXPECT_EQ(undo.back(), "Gain: 3.00") << "a hidden readout gives the number";
    undo.clear();
    g->SetUndoPrefixAndUnits("", " dB");
    g->RecordUndo();
    g->ResetToDefault();
    EXPECT_TRUE(undo.empty());
}

TEST_F(SliderGroupTest, CopyWritesFourLittleEndianBytesAndTextAndPasteReadsThemBack)
{
    Controller::FloatParamMemory source(0.5f, {0.0f, 1.0f}, "");
    PlainGroup* a = MakeGroup(source);
    a->OnMenuCommand(UI::SliderGroup::kCopy);
    EXPECT_EQ(ClipboardData(a->GetClipboardFormat()), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x3F}));
    EXPECT_EQ(Util::Clipboard::GetText(0, Util::Clipboard::kMaxTextSize), String("0.50000"));

    Controller::FloatParamMemory exact(0.0f, {0.0f, 1.0f}, "");
    source.SetValue(0.1f);
    a->OnMenuCommand(UI::SliderGroup::kCopy);
    PlainGroup* b = MakeGroup(exact);
    b->OnMenuCommand(UI::SliderGroup::kPaste);
    EXPECT_EQ(exact.LoadValue(), 0.1f) << "the four bytes carry the exact value";
    EXPECT_EQ(undo.back(), "Gain: 0.1 dB");
    EXPECT_EQ(b->GetValueBeforeEdit(), 0.0f);

    Util::SetClipboardText(0, "0.25");
    b->OnMenuCommand(UI::SliderGroup::kPaste);
    EXPECT_EQ(exact.LoadValue(), 0.25f) << "text alone is read as a number";
}

TEST_F(SliderGroupTest, PastedValuesAreClampedAndNonFiniteOnesRefused)
{
    Controller::FloatParamMemory param(0.5f, {0.0f, 1.0f}, "");
    PlainGroup* g = MakeGroup(param);
    const Util::Clipboard::Format format = g->GetClipboardFormat();
    auto putFloat = [&](float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        std::vector<std::uint8_t> data;
        for (int shift : {0, 8, 16, 24})
            data.push_back(static_cast<std::uint8_t>(bits >> shift));
        Util::Clipboard::SetData(0, format, data, String(""));
    };
    putFloat(7.0f);
    g->OnMenuCommand(UI::SliderGroup::kPaste);
    EXPECT_EQ(param.LoadValue(), 1.0f);
    putFloat(-3.0f);
    g->OnMenuCommand(UI::SliderGroup::kPaste);
    EXPECT_EQ(param.LoadValue(), 0.0f);

    param.SetValue(0.5f);
    undo.clear();
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        putFloat(bad);
        g->OnMenuCommand(UI::SliderGroup::kPaste);
        EXPECT_EQ(param.LoadValue(), 0.5f);
    }
    for (const char* text : {"nan", "inf", "-infinity", "1e39", "abc"}) {
        Util::SetClipboardText(0, text);
        g->OnMenuCommand(UI::SliderGroup::kPaste);
        EXPECT_EQ(param.LoadValue(), 0.5f) << text;
    }
    Util::Clipboard::SetData(0, format, {0x00, 0x00, 0x3F}, String("0.75"));
    g->OnMenuCommand(UI::SliderGroup::kPaste);
    EXPECT_EQ(param.LoadValue(), 0.5f) << "short private data pastes nothing, not even the text";
    EXPECT_TRUE(undo.empty());
}

TEST_F(SliderGroupTest, ContextMenuOffersCopyPasteAndEdit)
{
    MenuRecorder menus;
    Controller::FloatParamMemory param(0.5f, {0.0f, 1.0f}, "");
    PlainGroup* g = MakeGroup(param);
    const UI::Point onSlider{20, 7};

    EXPECT_TRUE(host->Mouse(UI::Frame::kRightDown, {60 + 20, 20 + 7}));
    EXPECT_EQ(menus.items, (std::vector<std::string>{"Copy", "Edit"})) << "nothing to paste";
    EXPECT_EQ(menus.shownAt, (frame.GetScreenPosition() + UI::Point{80, 27}));

    Util::SetClipboardText(0, "0.25");
    menus.choice = "Paste";
    EXPECT_TRUE(g->OnRightButtonDown(onSlider, 0));
    EXPECT_EQ(menus.items, (std::vector<std::string>{"Copy", "Paste", "Edit"}));
    EXPECT_EQ(param.LoadValue(), 0.25f);

    menus.choice = "Copy";
    EXPECT_TRUE(g->OnRightButtonDown(onSlider, 0));
    EXPECT_EQ(ClipboardData(g->GetClipboardFormat()).size(), 4u);
    menus.choice = "";
    g->OnRightButtonDown(onSlider, 0);
    EXPECT_EQ(menus.items, (std::vector<std::string>{"Copy", "Paste", "Edit"})) << "the private format offers Paste";

    menus.choice = "Edit";
    UI::SetInlineTextEditHook([](const UI::InlineTextEditRequest&, String& text) {
        text = "0.75";
        return true;
    });
    EXPECT_TRUE(g->OnRightButtonDown(onSlider, 0));
    EXPECT_EQ(param.LoadValue(), 0.75f) << "Edit opens the inline editor";

    g->GetLabel()->SetSize(40, 30);
    menus.choice = "";
    EXPECT_TRUE(g->OnRightButtonDown({5, 20}, 0)) << "the label's size counts from the group's corner";
    const int shown = menus.shown;
    EXPECT_FALSE(g->OnRightButtonDown({20, 30}, 0)) << "outside slider and label: left to the ancestors";
    g->SetCopyPasteAllowed(false);
    g->SetEditAllowed(false);
    EXPECT_TRUE(g->OnRightButtonDown(onSlider, 0)) << "handled without a menu";
    frame.SetCapture(panel);
    g->SetEditAllowed(true);
    EXPECT_TRUE(g->OnRightButtonDown(onSlider, 0));
    frame.ReleaseCapture();
    EXPECT_EQ(menus.shown, shown) << "neither an empty menu nor one during a capture is shown";
}

TEST_F(SliderGroupTest, ContextMenuWithoutMenuSupportIsNotHandled)
{
    Controller::FloatParamMemory param(0.5f, {0.0f, 1.0f}, "");
    PlainGroup* g = MakeGroup(param);
    EXPECT_FALSE(g->OnRightButtonDown({20, 7}, 0));
}

TEST_F(SliderGroupTest, FineDragStepIsATenthOfTheDecadeBelowOnePosition)
{
    struct Row
    {
        float max;
        unsigned start;
        int pixels;
        float expected;
    };
    const Row rows[] = {
        {100.0f, 40, 3, 40.3f}, // one position spans 1.0: 0.1 per pixel
        {50.0f, 40, 3, 20.03f}, // one position spans 0.5: 0.01 per pixel
        {50.0f, 40, -7, 19.93f},
        {100.0f, 99, 50, 100.0f}, // clamped to the range
    };
    for (const Row& row : rows) {
        Controller::FloatParamMemory param(0.0f, {0.0f, row.max}, "");
        PlainGroup* g = MakeGroup(param);
        g->OnFineDrag(row.start, row.pixels);
        EXPECT_NEAR(param.LoadValue(), row.expected, 1e-4f) << row.max << " " << row.pixels;
        delete g;
    }

    Controller::FloatParamMemory flat(0.0f, {0.0f, 0.0f}, "");
    PlainGroup* g = MakeGroup(flat);
    g->OnFineDrag(10, 20);
    EXPECT_EQ(flat.LoadValue(), 0.0f) << "no value change per position: no step";
}

TEST_F(SliderGroupTest, CtrlDragWithTheMouseMovesFinely)
{
    Controller::FloatParamMemory param(0.0f, {0.0f, 100.0f}, "");
    PlainGroup* g = MakeGroup(param);
    g->GetSlider()->SetPosition(40);
    ASSERT_EQ(param.LoadValue(), 40.0f);
    const int handle = 60 + 40 + 7;
    host->Mouse(UI::Frame::kLeftDown, {handle, 27});
    EXPECT_TRUE(param.IsGestureOpen()) << "the drag holds a gesture";
    host->Mouse(UI::Frame::kMouseMove, {handle + 5, 27}, kCtrl | UI::ModifierFlags::kLeftButton);
    const float fine = param.LoadValue();
    EXPECT_GT(fine, 40.0f);
    EXPECT_LT(fine, 41.0f);
    host->Mouse(UI::Frame::kLeftUp, {handle + 5, 27});
    EXPECT_FALSE(param.IsGestureOpen());
    EXPECT_EQ(undo.size(), 1u) << "one entry at the release of a drag that changed the value";
}

TEST_F(SliderGroupTest, SnapToIntegerRoundsHalvesAwayFromZeroAndTheHandleFollows)
{
    Controller::FloatParamMemory param(0.0f, {-25.0f, 25.0f}, "");
    PlainGroup* g = MakeGroup(param);
    SetBool(*g, "Snap To Integer", true);
    EXPECT_TRUE(g->IsSnapToInteger());
    g->GetSlider()->SetPosition(45);
    EXPECT_EQ(param.LoadValue(), -3.0f) << "-2.5 snaps to -3";
    EXPECT_EQ(g->GetSlider()->GetPosition(), 44u);
    g->GetSlider()->SetPosition(55);
    EXPECT_EQ(param.LoadValue(), 3.0f);
    EXPECT_EQ(g->GetSlider()->GetPosition(), 56u);
    ASSERT_FALSE(g->SetPropertyValue("Snap To Integer", Util::ValueHolder::Of(1)));
    EXPECT_TRUE(g->IsSnapToInteger());

    g->SetValueQuantum(0.25);
    EXPECT_EQ(g->Quantize(2.4f), 2.0f) << "integer first, then the quantum";
    SetBool(*g, "Snap To Integer", false);
    EXPECT_EQ(g->Quantize(2.4f), 2.5f);
    EXPECT_EQ(g->Quantize(-2.375f), -2.5f);
}

TEST_F(SliderGroupTest, KeySteps)
{
    Controller::FloatParamMemory param(5.0f, {0.0f, 50.0f}, "");
    PlainGroup* g = MakeGroup(param);
    frame.SetFocus(g->GetSlider());
    struct Row
    {
        std::uint32_t key, modifiers;
        float expected;
    };
    const Row rows[] = {
        {UI::Slider::kKeyRight, 0, 6.0f},        // magnitude 1: 1 with one decimal
        {UI::Slider::kKeyLeft, kCtrl, 5.9f},     // magnitude 0: 0.1
        {UI::Slider::kKeyUp, kShift, 15.9f},     // magnitude 2: 10
        {UI::Slider::kKeyPageUp, kShift, 50.0f}, // magnitude 3: 100, clamped
        {UI::Slider::kKeyHome, 0, 0.0f},         // no magnitude: to the ends
        {UI::Slider::kKeyEnd, 0, 50.0f},
    };
    for (const Row& row : rows) {
        undo.clear();
        EXPECT_TRUE(host->Key(0, row.key, 0, row.modifiers));
        EXPECT_NEAR(param.LoadValue(), row.expected, 1e-5f) << row.key;
        EXPECT_TRUE(g->IsKeyStepOpen());
        EXPECT_TRUE(g->HoldsGrab()) << "a key series holds a gesture";
        EXPECT_TRUE(undo.empty());
        host->Key(1, row.key, 0, row.modifiers);
        EXPECT_FALSE(g->HoldsGrab());
        EXPECT_EQ(undo.size(), 1u) << "one entry at the key release";
    }
    host->Key(1, UI::Slider::kKeyEnd, 0, 0);
    EXPECT_EQ(undo.size(), 1u) << "a release without a step series records nothing";

    ASSERT_TRUE(g->SetPropertyValue("Fixed Key Adjust Delta", Util::ValueHolder::Of(checked_value<float>(2.5f))));
    g->StepValue(false, 0u);
    EXPECT_EQ(param.LoadValue(), 47.5f);
}

TEST_F(SliderGroupTest, KeyStepsOnRatioScalesAndAtTheBottom)
{
    Controller::FloatParamMemory ratio(1.0f, {0.1f, 10.0f}, "");
    PlainGroup* r = MakeGroup(ratio);
    SetScale(*r, UI::SliderScaleType::RatioLinear);
    r->StepValue(false, 1u);
    EXPECT_EQ(ratio.LoadValue(), 0.5f) << "1/(2 - 0), not 0";
    r->StepValue(true, 1u);
    EXPECT_EQ(ratio.LoadValue(), 1.0f);

    Controller::FloatParamMemory param(-144.0f, {-144.0f, 0.0f}, "");
    PlainGroup* g = MakeGroup(param);
    g->SetMinimumText(-144.0f, "-Inf");
    g->UpdateSliderFromParam();
    ASSERT_EQ(g->GetSlider()->GetPosition(), 0u);
    g->StepValue(false, 1u);
    EXPECT_EQ(param.LoadValue(), -144.0f);
    g->StepValue(true, 1u);
    EXPECT_EQ(param.LoadValue(), g->PositionToValue(1)) << "up from the bottom lands on position 1";
    EXPECT_FALSE(g->IsKeyStepOpen()) << "the bottom opens no gesture";

    g->GetSlider()->SetSnapPositions({80, 20, 50});
    g->GetSlider()->SetPosition(50);
    g->StepValue(true, 1u);
    EXPECT_EQ(param.LoadValue(), g->PositionToValue(80)) << "snap positions step in ascending order";
    g->StepValue(true, 1u);
    EXPECT_EQ(param.LoadValue(), g->PositionToValue(80));
}

TEST_F(SliderGroupTest, WheelSteps)
{
    Controller::FloatParamMemory param(5.0f, {0.0f, 50.0f}, "");
    PlainGroup* g = MakeGroup(param);
    int interactions = 0;
    Util::ConnectTrackedSlot(
        g->UserInteraction, [&] { ++interactions; }, *g);
    struct Row
    {
        int delta;
        std::uint32_t flags;
        std::uint32_t decimals;
        float expected;
    };
    const Row rows[] = {
        {120, 0, 1, 6.0f},
        {-240, 0, 1, 4.0f},
        {120, kCtrl, 1, 4.1f},
        {120, kShift, 1, 14.1f},
        {120, kCtrl | kShift, 1, 15.1f},
        {120, 0, 2, 15.2f},
        {120 * 100, 0, 1, 50.0f},
    };
    for (const Row& row : rows) {
        SetUInt(*g, "Num Readout Decimals", row.decimals);
        EXPECT_TRUE(host->Mouse(UI::Frame::kMouseWheel, {60 + 20, 27}, row.flags, row.delta));
        EXPECT_NEAR(param.LoadValue(), row.expected, 1e-4f) << row.delta << " " << row.flags;
    }
    EXPECT_EQ(undo.size(), std::size(rows));
    EXPECT_EQ(interactions, static_cast<int>(std::size(rows)));
    EXPECT_TRUE(g->OnMouseWheel({20, 7}, 120, 0)) << "handled also when nothing changes";
    EXPECT_EQ(undo.size(), std::size(rows));

    // One position spans 0.6 here: -59.8 rounds to position 0, which stands for the bottom value.
    Controller::FloatParamMemory low(-58.8f, {-60.0f, 0.0f}, "");
    PlainGroup* b = MakeGroup(low);
    b->SetMinimumText(-60.0f, "-Inf");
    b->OnMouseWheel({20, 7}, -120, 0);
    EXPECT_EQ(low.LoadValue(), -60.0f) << "landing on position 0 gives the bottom value";
    EXPECT_EQ(b->GetSlider()->GetReadoutText(), String("-Inf"));
}

TEST_F(SliderGroupTest, ShiftClickSwapsWithTheValueBeforeTheLastEdit)
{
    Controller::FloatParamMemory param(10.0f, {0.0f, 50.0f}, "");
    PlainGroup* g = MakeGroup(param);
    EXPECT_FALSE(g->OnLeftButtonDown({20, 30}, 0));
    EXPECT_EQ(g->GetValueBeforeEdit(), 10.0f);
    g->CommitTypedValue("30");
    undo.clear();
    EXPECT_TRUE(g->OnLeftButtonDown({20, 30}, kShift));
    EXPECT_EQ(param.LoadValue(), 10.0f);
    EXPECT_TRUE(g->OnLeftButtonDown({20, 30}, kShift));
    EXPECT_EQ(param.LoadValue(), 30.0f);
    EXPECT_EQ(undo, (std::vector<std::string>{"Gain: 10.0 dB", "Gain: 30.0 dB"}));
}

TEST_F(SliderGroupTest, ResetsAndSignals)
{
    Controller::FloatParamMemory param(5.0f, {0.0f, 50.0f}, "");
    PlainGroup* g = MakeGroup(param);
    std::vector<std::string> events;
    Util::ConnectTrackedSlot(
        g->ResetPerformed, [&](UI::SliderGroup* who) { events.push_back(who == g ? "reset" : "other"); }, *g);
    Util::ConnectTrackedSlot(
        g->SliderFocusGained, [&] { events.push_back("focus"); }, *g);
    Util::ConnectTrackedSlot(
        g->SliderFocusLost, [&] { events.push_back("blur"); }, *g);
    param.SetValue(20.0f);
    undo.clear();
    g->GetSlider()->OnLeftDoubleClick({50, 5}, 0);
    EXPECT_EQ(param.LoadValue(), 5.0f);
    EXPECT_EQ(undo, (std::vector<std::string>{"Gain: 5.0 dB"}));
    host->SetModifierKeys(false, false, true);
    param.SetValue(20.0f);
    host->Mouse(UI::Frame::kLeftDown, {60 + 50, 27});
    host->Mouse(UI::Frame::kLeftUp, {60 + 50, 27});
    host->SetModifierKeys(false, false, false);
    EXPECT_EQ(param.LoadValue(), 5.0f) << "Alt-click resets";
    g->FocusSlider();
    frame.SetFocus(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"reset", "reset", "focus", "blur"}));
    EXPECT_EQ(userChanges, 2);
}

TEST_F(SliderGroupTest, DisablingDimsTheLabelsAndTheGroup)
{
    Controller::FloatParamMemory param(0.0f, {0.0f, 1.0f}, "");
    PlainGroup* g = MakeGroup(param);
    g->SetEnabled(false);
    EXPECT_EQ(g->GetLabel()->GetOpacity(), 90);
    EXPECT_EQ(g->GetUnitLabel()->GetOpacity(), 90);
    EXPECT_EQ(g->GetOpacity(), 120);
    EXPECT_FALSE(g->GetSlider()->IsEnabled());
    g->SetEnabled(true);
    EXPECT_EQ(g->GetLabel()->GetOpacity(), 255);
    EXPECT_EQ(g->GetOpacity(), 255);
    EXPECT_TRUE(g->GetSlider()->IsEnabled());

    ASSERT_TRUE(g->SetPropertyValue("Label Color", Util::ValueHolder::Of(0xFF00FF00u)));
    EXPECT_EQ(g->GetLabel()->GetColor(), 0xFF00FF00u);
    g->Hide();
    EXPECT_FALSE(g->GetLabel()->IsVisible());
    EXPECT_FALSE(g->GetUnitLabel()->IsVisible());
    g->Show();
    EXPECT_TRUE(g->GetLabel()->IsVisible());
}

TEST_F(SliderGroupTest, BaseSetValueGoesThroughTheParametersRange)
{
    Controller::FloatParamMemory param(0.0f, {0.0f, 1.0f}, "");
    PlainGroup* g = MakeGroup(param);
    g->SetValue(0.75f);
    EXPECT_EQ(param.LoadValue(), 0.75f);
    g->SetValue(3.0f);
    EXPECT_EQ(param.LoadValue(), 1.0f);
    EXPECT_EQ(userChanges, 0) << "SetValue is no user edit";
}

TEST_F(SliderGroupTest, GroupWithLabelAndReadoutMatchesItsPicture)
{
    frame.SetBackgroundColor(0xFF404040u, true);
    Controller::FloatParamMemory param(-12.0f, {-60.0f, 0.0f}, "dB");
    PlainGroup* g = MakeGroup(param);
    g->GetSlider()->SetReadoutTextColor(0xFFFFFFFFu);
    g->SetUnitLabelOffset(38, -15);
    Render();
    SavePicture("slider-group");
    ExpectScreenMatchesGolden("slider-group");
}

} // namespace
