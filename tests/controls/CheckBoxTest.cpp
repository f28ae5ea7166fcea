#include "ControlsTestSupport.h"

#include "Canvas/UI/CommandManager.h"
#include "plugincore/controller/BoolParamMemory.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/PulseOverlayTimer.h"
#include "ui/draw/MemoryDrawContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using UI::CheckBox;
using UI::Frame;

constexpr std::uint32_t kBoxColour = 0xFFD0D0D0u;
constexpr std::uint32_t kPulseColour = 0xFFFF4000u;

struct CheckBoxTest : ControlsTest::HostFixture
{
    Controller::BoolParamMemory param{false};
    UI::Window root{&frame, nullptr, "Root"};
    std::vector<std::string> log;

    CheckBoxTest() { root.SetRect(0, 0, 240, 80); }

    std::unique_ptr<CheckBox> Make(const char* label = "Bypass", CheckBox::Options options = CheckBox::Options())
    {
        auto box = std::make_unique<CheckBox>(&frame, &root, "Box", label, &param, options);
        box->SetColor(kBoxColour);
        box->SetRect(10, 10, 16, 16);
        box->FitLabel();
        Util::ConnectTrackedSlot(
            box->checkedChanged, [this] { log.push_back("checkedChanged"); }, *box);
        Util::ConnectTrackedSlot(
            box->toggled, [this] { log.push_back("toggled"); }, *box);
        Util::ConnectTrackedSlot(
            box->altClicked, [this] { log.push_back("altClicked"); }, *box);
        Util::ConnectTrackedSlot(
            box->UndoText(), [this](String& text) { log.push_back("undo " + text.Bytes()); }, *box);
        return box;
    }
    void ClickAt(UI::Point p)
    {
        host->Mouse(Frame::kLeftDown, p, UI::ModifierFlags::kLeftButton);
        host->Mouse(Frame::kLeftUp, p);
    }
    UI::Point LabelCentre(const CheckBox& box) const
    {
        const UI::Rect r = box.GetLabel()->GetAbsoluteRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The box lies above its label and covers it; the label's own press reaches it only where it sticks
    // out (a centred label), so it is pressed directly here.
    void ClickLabel(CheckBox& box) { box.GetLabel()->OnLeftButtonDown({1, 1}, UI::ModifierFlags::kLeftButton); }
};

TEST_F(CheckBoxTest, ClickTogglesThenReportsUndoText)
{
    auto box = Make();
    box->SetUndoPrefixAndUnits("P", "");
    ClickAt({15, 15});
    EXPECT_TRUE(param.LoadValue());
    EXPECT_EQ(log, (std::vector<std::string>{"checkedChanged", "toggled", "undo P: On"}));
    log.clear();
    box->Click();
    EXPECT_FALSE(param.LoadValue());
    EXPECT_EQ(log, (std::vector<std::string>{"checkedChanged", "toggled", "undo P: Off"}));

    // Without a prefix no undo text is reported.
    log.clear();
    box->SetUndoPrefixAndUnits("", "");
    box->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"checkedChanged", "toggled"}));
}

TEST_F(CheckBoxTest, SetCheckedIsNotAUserChange)
{
    auto box = Make();
    box->SetUndoPrefixAndUnits("P", "");
    box->SetChecked(false);
    EXPECT_TRUE(log.empty());
    box->SetChecked(true);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(log, std::vector<std::string>{"checkedChanged"});

    // A change from elsewhere shows without any signal of the box.
    log.clear();
    param.SetValue(false);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_TRUE(log.empty());
}

TEST_F(CheckBoxTest, AltClickResetsToDefault)
{
    auto box = Make();
    box->SetUndoPrefixAndUnits("P", "");
    param.SetValue(true);
    host->SetModifierKeys(false, false, true);
    ClickAt({15, 15});
    EXPECT_FALSE(param.LoadValue());
    // The reset is connected first, the log's slot later.
    EXPECT_EQ(log, (std::vector<std::string>{"checkedChanged", "toggled", "undo P: Off", "altClicked"}));

    log.clear();
    ClickAt({15, 15});
    EXPECT_EQ(log, std::vector<std::string>{"altClicked"}) << "already at the default";
}

TEST_F(CheckBoxTest, NoAltClickResetLeavesTheLabelResetting)
{
    auto box = Make("Bypass", CheckBox::Options{true});
    param.SetValue(true);
    host->SetModifierKeys(false, false, true);
    ClickAt({15, 15});
    EXPECT_TRUE(param.LoadValue());
    EXPECT_EQ(log, std::vector<std::string>{"altClicked"});

    log.clear();
    ClickLabel(*box);
    EXPECT_FALSE(param.LoadValue());
    EXPECT_EQ(log, (std::vector<std::string>{"checkedChanged", "toggled"}));
}

TEST_F(CheckBoxTest, LabelIsASiblingThatClicksTheBoxUnlessDisabled)
{
    auto box = Make();
    UI::MultiText* label = box->GetLabel();
    EXPECT_EQ(label->GetParent(), &root);
    EXPECT_EQ(label->GetName(), String("CheckBox Box Label Text"));
    EXPECT_FALSE(label->IsDeletedWithParent());
    EXPECT_EQ(label->GetLayoutRole(), UI::LayoutRole::Unplaced);
    EXPECT_EQ(box->GetLayoutRole(), UI::LayoutRole::Placed);
    EXPECT_EQ(label->GetRect().left, 10 + 16 + box->labelGap);
    EXPECT_EQ(box->GetWidth(), 16 + box->labelGap + label->GetWidth());
    EXPECT_EQ(box->GetHeight(), 16);

    ClickAt(LabelCentre(*box));
    EXPECT_TRUE(param.LoadValue()) << "the box covers its label";
    frame.SetFocus(nullptr);
    ClickLabel(*box);
    EXPECT_FALSE(param.LoadValue());
    EXPECT_EQ(frame.GetFocusWindow(), box.get());

    box->SetEnabled(false);
    EXPECT_FALSE(label->IsEnabled());
    log.clear();
    ClickLabel(*box);
    EXPECT_FALSE(param.LoadValue()) << "unchanged";
    EXPECT_TRUE(log.empty());

    box->Hide();
    EXPECT_FALSE(label->IsVisible());
    box->Show();
    EXPECT_TRUE(label->IsVisible());
}

TEST_F(CheckBoxTest, LabelPropertyRefitsAndAnEmptyLabelLeavesASquare)
{
    auto box = Make();
    const std::int32_t oneLine = box->GetLabel()->GetHeight();
    box->SetStringProperty(CheckBox::kLabelProperty, "Two\nlines");
    EXPECT_EQ(box->GetLabel()->GetLineCount(), 2u);
    EXPECT_EQ(box->GetLabel()->GetHeight(), 2 * oneLine + CheckBox::kLabelLineSpacing);
    const UI::Rect label = box->GetLabel()->GetAbsoluteRect();
    const UI::Rect focus = box->GetFocusRect();
    EXPECT_EQ(focus.top, label.top + 2);
    EXPECT_EQ(focus.bottom, label.bottom - 2);
    EXPECT_EQ(focus.left, box->GetAbsoluteRect().left);
    EXPECT_EQ(focus.right, box->GetAbsoluteRect().right);

    box->SetStringProperty(CheckBox::kLabelProperty, "");
    EXPECT_EQ(box->GetWidth(), box->GetHeight());
}

TEST_F(CheckBoxTest, KeypadEnterTogglesAndTheCommandRunsFirst)
{
    auto box = Make();
    std::vector<std::string> order;
    Util::ConnectTrackedSlot(
        canvas.GetCommandManager().GetCommandSignal("Box Command"),
        [&](const Command::CommandInvocation&, bool& handled) {
            order.push_back(param.LoadValue() ? "command after" : "command before");
            handled = true;
        },
        *box);
    box->SetStringProperty(UI::Button::kCommandIdProperty, "Box Command");
    EXPECT_TRUE(box->OnKeyDown(UI::Button::kKeyKeypadEnter, 0, false));
    EXPECT_TRUE(param.LoadValue());
    EXPECT_EQ(order, std::vector<std::string>{"command before"});
    EXPECT_EQ(log, (std::vector<std::string>{"checkedChanged", "toggled"}));
}

TEST_F(CheckBoxTest, LabelPlacement)
{
    auto box = Make("Bypass");
    UI::MultiText* label = box->GetLabel();
    const std::int32_t lh = label->GetHeight();
    EXPECT_EQ(label->GetRect().top, 10 + 1 + (16 / 2 - lh / 2));

    box->labelOffset = {3, -2};
    box->FitLabel();
    EXPECT_EQ(label->GetRect().left, 10 + 16 + box->labelGap + 3);
    EXPECT_EQ(label->GetRect().top, 10 + 1 + (16 / 2 - lh / 2) - 2);

    // Centred: the box keeps its size and the label is centred on it.
    box->labelOffset = {};
    box->labelCentered = true;
    box->SetSize(80, 16);
    box->FitLabel();
    EXPECT_EQ(box->GetWidth(), 80);
    EXPECT_EQ(label->GetRect().left, 10 + (80 - label->GetWidth()) / 2);

    // Moving the box takes the label along.
    box->MoveTo(30, 40);
    EXPECT_EQ(label->GetRect().left, 30 + (80 - label->GetWidth()) / 2);
    EXPECT_EQ(label->GetRect().top, 40 + 1 + (16 / 2 - lh / 2));
}

TEST_F(CheckBoxTest, DestroyingTheBoxDeletesItsLabel)
{
    auto box = Make();
    EXPECT_NE(root.FindChild("CheckBox Box Label Text"), nullptr);
    box.reset();
    EXPECT_EQ(root.FindChild("CheckBox Box Label Text"), nullptr);
}

// Records every fill the box makes.
class RecordingContext : public UI::MemoryDrawContext
{
public:
    struct Fill
    {
        UI::Rect rect;
        int mode;
        std::uint32_t colour;
        int alpha;
    };
    RecordingContext() : MemoryDrawContext("Recording") { SetSize({64, 64}, 1.0f); }
    void FillRect(const UI::Rect& rect, DrawMode mode, std::uint32_t colour, int alpha) override
    {
        fills.push_back({rect, mode, colour, alpha});
        MemoryDrawContext::FillRect(rect, mode, colour, alpha);
    }
    std::vector<Fill> fills;
};

TEST_F(CheckBoxTest, DrawsTheBoxAndTheInnerSquareWhenChecked)
{
    auto box = Make("");
    ASSERT_EQ(box->GetHeight(), 16);
    struct Row
    {
        bool checked, enabled;
        std::size_t fills;
        int alpha;
    };
    for (const Row row : {Row{false, true, 1, 255}, Row{true, true, 2, 255}, Row{true, false, 2, 68}}) {
        SCOPED_TRACE(std::string(row.checked ? "checked" : "unchecked") + (row.enabled ? "" : " disabled"));
        box->SetChecked(row.checked);
        box->SetEnabled(row.enabled);
        RecordingContext context;
        box->Draw(context);
        ASSERT_EQ(context.fills.size(), row.fills);
        EXPECT_EQ(context.fills[0].rect, (UI::Rect{0, 15, 0, 15}));
        EXPECT_EQ(context.fills[0].alpha, row.alpha);
        EXPECT_EQ(context.fills[0].colour, kBoxColour);
        if (row.checked) {
            EXPECT_EQ(context.fills[1].rect, (UI::Rect{2, 13, 2, 13}));
            EXPECT_EQ(context.fills[1].rect.Width(), 12);
            EXPECT_EQ(context.fills[1].rect.Height(), 12);
            EXPECT_EQ(context.fills[1].alpha, row.alpha);
        }
    }
}

TEST_F(CheckBoxTest, RenderedAsAUserSeesIt)
{
    auto box = Make("Bypass");
    box->GetLabel()->SetColor(kBoxColour);
    struct Look
    {
        const char* name;
        bool checked, enabled;
    };
    for (const Look look : {Look{"checkbox_unchecked", false, true}, Look{"checkbox_checked", true, true},
                            Look{"checkbox_disabled", true, false}}) {
        SCOPED_TRACE(look.name);
        box->SetChecked(look.checked);
        box->SetEnabled(look.enabled);
        const UI::DIBits& screen = Render();
        SavePicture(look.name);
        if (look.checked && look.enabled)
            ExpectScreenMatchesGolden("checkbox-checked");
        // The middle of the box: background when unchecked, the box colour scaled by its alpha when checked.
        const unsigned expected = !look.checked ? 0 : look.enabled ? 0xD0u : (0xD0u * 68 + 127) / 255;
        EXPECT_NEAR(ControlsTest::Red(screen.GetPixel(18, 18)), expected, 2);
        // The outline's corner.
        EXPECT_GT(ControlsTest::Red(screen.GetPixel(10, 10)), 0u);
    }
}

TEST_F(CheckBoxTest, PulseFollowsCheckedStateColourAndTimer)
{
    auto box = Make();
    UI::PulseOverlayTimer timer(&frame, nullptr, "Pulse");
    box->SetPulseOverlayTimer(&timer);
    box->SetPulseOverlayColor(kPulseColour);
    EXPECT_FALSE(box->IsPulsing()) << "unchecked";
    EXPECT_EQ(box->GetLabel()->GetColor(), kBoxColour);

    box->Click();
    EXPECT_TRUE(box->IsPulsing());
    EXPECT_NE(timer.GetState(), UI::PulseOverlayTimer::kOff);
    EXPECT_TRUE(box->GetPulsePhase()) << "starts at intensity 0";
    EXPECT_EQ(box->GetLabel()->GetColor(), kPulseColour);

    // Run the pulse: the label alternates between the pulse colour and the box's own.
    std::vector<std::uint32_t> seen;
    for (int i = 0; i < 40; ++i) {
        host->Advance(100);
        if (seen.empty() || seen.back() != box->GetLabel()->GetColor())
            seen.push_back(box->GetLabel()->GetColor());
    }
    EXPECT_GE(seen.size(), 3u);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_NE(seen[i], seen[i - 1]);

    box->Click();
    EXPECT_FALSE(box->IsPulsing());
    EXPECT_EQ(timer.GetState(), UI::PulseOverlayTimer::kOff);
    EXPECT_EQ(box->GetLabel()->GetColor(), kBoxColour);

    box->Click();
    EXPECT_TRUE(box->IsPulsing());
    box->SetPulseOverlayColor({});
    EXPECT_FALSE(box->IsPulsing());
    EXPECT_EQ(box->GetLabel()->GetColor(), kBoxColour);

    box->SetPulseOverlayColor(kPulseColour);
    EXPECT_TRUE(box->IsPulsing());
    box->SetPulseOverlayTimer(nullptr);
    EXPECT_FALSE(box->IsPulsing());
    EXPECT_EQ(timer.GetState(), UI::PulseOverlayTimer::kOff);
}

TEST_F(CheckBoxTest, TimerDestroyedFirstIsDropped)
{
    auto box = Make();
    param.SetValue(true);
    auto timer = std::make_unique<UI::PulseOverlayTimer>(&frame, nullptr, "Pulse");
    box->SetPulseOverlayTimer(timer.get());
    box->SetPulseOverlayColor(kPulseColour);
    EXPECT_TRUE(box->IsPulsing());
    timer.reset();
    EXPECT_FALSE(box->IsPulsing());
    param.SetValue(false);
    param.SetValue(true);
    EXPECT_FALSE(box->IsPulsing());
}

} // namespace
