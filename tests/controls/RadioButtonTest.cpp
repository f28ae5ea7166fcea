#include "controls/ControlsTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "plugincore/controller/EnumParamMemory.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Frame;
using UI::RadioButton;

constexpr std::uint32_t kLeft = UI::ModifierFlags::kLeftButton;
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

struct RadioButtonTest : ControlsTest::HostFixture
{
    DrawTest::OverrideFolder folder;
    Controller::EnumParamMemory mode{0, value_range<unsigned int>{0, 2}, {"Hue", "Saturation", "Value"}};
    UI::Window root{&frame, nullptr, "Root"};
    std::vector<std::string> log;

    RadioButtonTest() { root.SetRect(0, 0, 240, 80); }

    std::unique_ptr<RadioButton> Make(unsigned int number, int x = 10, Controller::EnumParam* param = nullptr)
    {
        auto button = std::make_unique<RadioButton>(&frame, &root, String(("Mode " + std::to_string(number)).c_str()),
                                                    param ? param : &mode, number);
        button->SetRect(x, 10, 14, 14);
        Watch(*button, "b" + std::to_string(number));
        return button;
    }
    void Watch(RadioButton& button, const std::string& tag)
    {
        Util::ConnectTrackedSlot(
            button.stateChanged, [this, tag] { log.push_back(tag + " state"); }, button);
        Util::ConnectTrackedSlot(
            button.selectedByUser, [this, tag] { log.push_back(tag + " user"); }, button);
        Util::ConnectTrackedSlot(
            button.UndoText(), [this](String& text) { log.push_back("undo " + text.Bytes()); }, button);
    }
    void ClickAt(UI::Point p, std::uint32_t flags = kLeft)
    {
        host->Mouse(Frame::kLeftDown, p, flags);
        host->Mouse(Frame::kLeftUp, p);
    }
    void WriteImage(const std::string& name, int width, int height, std::uint32_t colour)
    {
        folder.WritePNG(name, *UI::DIBits::CreateSized(width, height, colour));
    }
    std::uint32_t ScreenAt(int x, int y) { return Render().Row(y)[x] & 0xFFFFFFu; }
};

TEST_F(RadioButtonTest, AClickSetsTheParameterThenReportsUndoAndTheUserSelection)
{
    auto hue = Make(0);
    auto saturation = Make(1, 40);
    EXPECT_TRUE(hue->IsSelected());
    EXPECT_FALSE(saturation->IsSelected());
    saturation->SetUndoPrefixAndUnits("Mode", "");

    ClickAt({45, 15});
    EXPECT_EQ(mode.LoadValue(), 1u);
    EXPECT_TRUE(saturation->IsSelected());
    EXPECT_FALSE(hue->IsSelected());
    EXPECT_EQ(log, (std::vector<std::string>{"b0 state", "b1 state", "undo Mode: Saturation", "b1 user"}));

    log.clear();
    ClickAt({45, 15});
    EXPECT_TRUE(log.empty()) << "a click on the selected button does nothing";

    log.clear();
    saturation->SetUndoPrefixAndUnits("", "");
    ClickAt({15, 15});
    EXPECT_EQ(log, (std::vector<std::string>{"b0 state", "b1 state", "b0 user"})) << "no prefix, no undo text";
}

TEST_F(RadioButtonTest, SetSelectedOnABoundButtonGoesThroughTheParameter)
{
    auto button = Make(2);
    button->SetSelected(true);
    EXPECT_EQ(mode.LoadValue(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"b2 state"})) << "no user selection, no undo text";
    button->SetSelected(false);
    EXPECT_TRUE(button->IsSelected()) << "the parameter still holds its number";
    mode.SetValue(0);
    EXPECT_FALSE(button->IsSelected());
}

TEST_F(RadioButtonTest, UnboundButtonsKeepTheirOwnState)
{
    RadioButton own(&frame, &root, "Own", String("Hue"));
    EXPECT_FALSE(own.IsBound());
    EXPECT_TRUE(own.IsSelected()) << "number 0 and the private parameter's 0";
    own.SetSelected(false);
    EXPECT_FALSE(own.IsSelected());
    own.SetSelected(true);
    EXPECT_TRUE(own.IsSelected());

    // A parameter without a range counts as none.
    Controller::EnumParamMemory rangeless{0, value_range<unsigned int>{1, 0}};
    auto button = Make(3, 40, &rangeless);
    EXPECT_FALSE(button->IsBound());
    button->SetSelected(true);
    EXPECT_TRUE(button->IsSelected());
    EXPECT_EQ(rangeless.LoadValue(), 0u);
    button->SetParam(&mode);
    EXPECT_TRUE(button->IsBound()) << "rebinding to a real parameter binds";
    EXPECT_FALSE(button->IsSelected());
}

TEST_F(RadioButtonTest, ButtonNumberPropertyRecomputesSelection)
{
    auto button = Make(1);
    EXPECT_FALSE(button->IsSelected());
    log.clear();
    button->SetPropertyValue(RadioButton::kButtonNumberProperty, Util::ValueHolder::Of(0u));
    EXPECT_TRUE(button->IsSelected());
    EXPECT_TRUE(log.empty()) << "no signal";
}

TEST_F(RadioButtonTest, ShiftClickIsIgnoredOnlyWhenAsked)
{
    auto button = Make(1);
    host->SetModifierKeys(false, true, false);
    button->SetPropertyValue(RadioButton::kIgnoreShiftClickProperty, Util::ValueHolder::Of(true));
    EXPECT_FALSE(button->OnLeftButtonDown({3, 3}, kLeft | UI::ModifierFlags::kShift));
    ClickAt({15, 15}, kLeft | UI::ModifierFlags::kShift);
    EXPECT_EQ(mode.LoadValue(), 0u);
    button->SetPropertyValue(RadioButton::kIgnoreShiftClickProperty, Util::ValueHolder::Of(false));
    ClickAt({15, 15}, kLeft | UI::ModifierFlags::kShift);
    EXPECT_EQ(mode.LoadValue(), 1u);
}

TEST_F(RadioButtonTest, LabelSitsRightOfTheSquareAndSizesTheButton)
{
    auto button = Make(0);
    UI::Text* label = button->GetLabel();
    EXPECT_EQ(label->GetName(), String("RadioButton Mode 0 Label Text"));
    EXPECT_EQ(label->GetParent(), &root);
    EXPECT_FALSE(label->IsEnabled()) << "clicks pass through the label";
    button->SetLabelText("");
    EXPECT_EQ(button->GetWidth(), 14) << "an empty text leaves the size";

    button->SetLabelText("Hue");
    const std::int32_t lw = label->GetWidth(), lh = label->GetHeight();
    ASSERT_GT(lw, 0);
    EXPECT_EQ(button->GetWidth(), 14 + 4 + lw);
    EXPECT_EQ(button->GetHeight(), lh);
    const std::int32_t h = button->GetHeight();
    EXPECT_EQ(label->GetRect().left, 10 + h + 4);
    EXPECT_EQ(label->GetRect().top, 10 + 1 + h / 2 - lh / 2);

    button->SetLabelYOffset(3);
    EXPECT_EQ(label->GetRect().top, 10 + 1 + h / 2 - lh / 2 + 3);
    button->SetPropertyValue(RadioButton::kAutoLabelGeometryProperty, Util::ValueHolder::Of(false));
    button->MoveTo(100, 40);
    EXPECT_EQ(label->GetRect().left, 10 + h + 4) << "placement is off";

    button->Hide();
    EXPECT_FALSE(label->IsVisible());
    button->Show();
    EXPECT_TRUE(label->IsVisible());

    button->SetEnabled(false);
    EXPECT_EQ(label->GetOpacity(), 135);
    EXPECT_EQ(button->GetOpacity(), 135);
    button->SetEnabled(true);
    EXPECT_EQ(label->GetOpacity(), 255);
}

TEST_F(RadioButtonTest, DrawsTheSquareFilledInsideWhileSelected)
{
    auto on = Make(0, 10);
    auto off = Make(1, 80);
    on->SetLabelText("Hue");
    off->SetLabelText("Saturation");
    Render();
    SavePicture("RadioButton_Square");
    EXPECT_EQ(ScreenAt(10, 10), 0xEEEEEEu) << "outline";
    EXPECT_EQ(ScreenAt(11, 11), 0x000000u) << "the fill between outline and selection";
    EXPECT_EQ(ScreenAt(12, 12), 0xEEEEEEu) << "selected";
    EXPECT_EQ(ScreenAt(10 + on->GetHeight() - 3, 10 + on->GetHeight() - 3), 0xEEEEEEu);
    const std::int32_t x = off->GetRect().left;
    EXPECT_EQ(ScreenAt(x, 10), 0xEEEEEEu);
    EXPECT_EQ(ScreenAt(x + 5, 15), 0x000000u) << "not selected: no inner square";
}

TEST_F(RadioButtonTest, ImagesServeOnlyAsAPairAndGrowTheButton)
{
    WriteImage("UI/png/radio_on.png", 30, 30, kRed);
    WriteImage("UI/png/radio_off.png", 30, 30, kGreen);
    auto button = Make(0);
    button->SetPropertyValue(RadioButton::kAutoSizeProperty, Util::ValueHolder::Of(false));
    button->SetRect(10, 10, 20, 16);
    button->SetStringProperty(RadioButton::kOnBitsProperty, "UI/png/radio_on.png");
    EXPECT_EQ(button->GetWidth(), 30);
    EXPECT_EQ(button->GetHeight(), 30);
    EXPECT_EQ(ScreenAt(10, 10), 0xEEEEEEu) << "one image alone: the drawn square";

    button->SetStringProperty(RadioButton::kOffBitsProperty, "UI/png/radio_off.png");
    EXPECT_EQ(ScreenAt(20, 20), 0xFF0000u) << "selected: the on image";
    mode.SetValue(1);
    EXPECT_EQ(ScreenAt(20, 20), 0x00FF00u);

    button->SetPropertyValue(RadioButton::kBitsOffsetProperty, Util::ValueHolder::Of(UI::Point{5, 0}));
    EXPECT_EQ(ScreenAt(12, 20), 0x000000u) << "drawn from the offset";
    EXPECT_EQ(ScreenAt(16, 20), 0x00FF00u);

    button->SetStringProperty(RadioButton::kOnBitsProperty, "");
    EXPECT_EQ(button->GetWidth(), 30) << "clearing does not shrink";
}

TEST_F(RadioButtonTest, OverlaysTintTheImageAndHoverColoursNeedTheirBase)
{
    WriteImage("UI/png/radio_on.png", 16, 16, 0xFFFFFFFFu);
    WriteImage("UI/png/radio_off.png", 16, 16, 0xFFFFFFFFu);
    auto button = Make(1);
    button->SetStringProperty(RadioButton::kOnBitsProperty, "UI/png/radio_on.png");
    button->SetStringProperty(RadioButton::kOffBitsProperty, "UI/png/radio_off.png");
    button->SetPropertyValue(RadioButton::kOffHoverColorProperty,
                             Util::ValueHolder::Of(checked_value<std::uint32_t>(kRed)));
    host->Mouse(Frame::kMouseMove, {15, 15});
    EXPECT_EQ(ScreenAt(15, 15), 0xFFFFFFu) << "a hover colour without its overlay does nothing";

    button->SetPropertyValue(RadioButton::kUncheckedOverlayProperty,
                             Util::ValueHolder::Of(checked_value<std::uint32_t>(kBlue)));
    button->SetPropertyValue(RadioButton::kOverlaysToLabelProperty, Util::ValueHolder::Of(true));
    EXPECT_EQ(ScreenAt(15, 15), 0xFF0000u) << "hovered";
    host->Mouse(Frame::kMouseMove, {200, 70});
    EXPECT_EQ(ScreenAt(15, 15), 0x0000FFu);
    EXPECT_EQ(button->GetLabel()->GetColor() & 0xFFFFFFu, 0x0000FFu) << "the label follows when asked";
}

} // namespace
