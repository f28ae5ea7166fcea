#include "controls/ControlsTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "plugincore/controller/BoolParamMemory.h"
#include "ui/controls/MouseOverPixmapButton.h"
#include "ui/properties/PropertyTypeRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using UI::Frame;
using UI::MouseOverPixmapButton;
using Button = UI::Button;
constexpr std::uint32_t kLeft = UI::ModifierFlags::kLeftButton;
constexpr UI::Point kInside{15, 15};
constexpr UI::Point kOutside{200, 60};

// Solid images in four colours, and a button at (10, 10) bound to a parameter of its own.
struct MouseOverPixmapButtonTest : ControlsTest::HostFixture
{
    static constexpr std::uint32_t kNormal = 0xFF0000u, kNormalHover = 0x00FF00u, kPressed = 0x0000FFu,
                                   kPressedHover = 0xFFFF00u;
    DrawTest::OverrideFolder folder;
    Controller::BoolParamMemory param{false};
    MouseOverPixmapButton* button = nullptr;
    std::vector<std::string> undo;
    std::vector<MouseOverPixmapButton::State> states;

    MouseOverPixmapButtonTest()
    {
        WriteImage("UI/png/normal.png", 24, 18, 0xFF000000u | kNormal);
        WriteImage("UI/png/normal-hover.png", 24, 18, 0xFF000000u | kNormalHover);
        WriteImage("UI/png/pressed.png", 24, 18, 0xFF000000u | kPressed);
        WriteImage("UI/png/pressed-hover.png", 24, 18, 0xFF000000u | kPressedHover);
        WriteImage("UI/png/large.png", 40, 30, 0xFFFFFFFFu);
        button = new MouseOverPixmapButton(&frame, nullptr, "Power");
        button->SetRect(10, 10, 24, 18);
        button->SetParamClearingKeyPath(&param);
        Util::ConnectTrackedSlot(
            button->UndoText(), [this](String& text) { undo.push_back(text.Bytes()); }, *button);
        Util::ConnectTrackedSlot(
            button->stateChanged, [this](MouseOverPixmapButton::State s) { states.push_back(s); }, *button);
    }
    // The button goes before the parameter and the recording vectors it reports into.
    ~MouseOverPixmapButtonTest() override { delete button; }
    void WriteImage(const std::string& name, int width, int height, std::uint32_t colour)
    {
        folder.WritePNG(name, *UI::DIBits::CreateSized(width, height, colour));
    }
    void SetAllImages()
    {
        button->SetStringProperty(MouseOverPixmapButton::kNormalImageProperty, "UI/png/normal.png");
        button->SetStringProperty(MouseOverPixmapButton::kNormalHoverImageProperty, "UI/png/normal-hover.png");
        button->SetStringProperty(MouseOverPixmapButton::kPressedImageProperty, "UI/png/pressed.png");
        button->SetStringProperty(MouseOverPixmapButton::kPressedHoverImageProperty, "UI/png/pressed-hover.png");
    }
    void SetMode(const char* name)
    {
        const Util::ValueHolder value =
            canvas.GetPropertyTypeRegistry().FromText(MouseOverPixmapButton::kButtonModeProperty, name);
        ASSERT_TRUE(button->SetPropertyValue(MouseOverPixmapButton::kButtonModeProperty, value)) << name;
    }
    void SetBool(const char* property, bool value) { button->SetPropertyValue(property, Util::ValueHolder::Of(value)); }
    std::uint32_t ScreenAt(UI::Point p) { return Render().Row(p.y)[p.x] & 0xFFFFFFu; }
    unsigned RedAt(UI::Point p) { return ControlsTest::Red(Render().Row(p.y)[p.x]); }
    void Hover() { host->Mouse(Frame::kMouseMove, kInside, 0); }
    void Leave() { host->MouseLeave(); }
    void Click(UI::Point at = kInside)
    {
        host->Mouse(Frame::kLeftDown, at, kLeft);
        host->Mouse(Frame::kLeftUp, at, 0);
    }
};

TEST_F(MouseOverPixmapButtonTest, FreshButton)
{
    EXPECT_EQ(button->mode, Button::MODE_DEFAULT);
    const std::vector<String>& classes = button->GetStyleClasses();
    EXPECT_NE(std::find(classes.begin(), classes.end(), String("MouseOverPixmapButton")), classes.end());
    UI::Window* pixmap = button->GetInternalPixmap();
    ASSERT_NE(pixmap, nullptr);
    EXPECT_EQ(pixmap->GetName(), String("Power Internal Pixmap"));
    EXPECT_EQ(pixmap->GetParent(), button);
    EXPECT_TRUE(button->TracksHover());
    EXPECT_TRUE(button->emitsPressRelease);
    EXPECT_NE(button->FindProperty("Controller Key Path"), button->End());
    ControlsTest::ExpectPropertiesInOrder(
        *button,
        {"Image Button Pressed Without Mouse Over", "Image Button Pressed With Mouse Over",
         "Image Button Not Pressed Without Mouse Over", "Image Button Not Pressed With Mouse Over", "Button Mode",
         "Use Color Overlays For Button States", "Color Overlay For Button Pressed Without Mouse Over",
         "Color Overlay For Button Pressed With Mouse Over", "Color Overlay For Button Not Pressed Without Mouse Over",
         "Color Overlay For Button Not Pressed With Mouse Over", "Disabled Alpha Value (0->255)",
         "Invert UI State (off when controller is on, on when controller is off)",
         "Auto-resize when \"Not Pressed Without Mouse Over\" image is changed.",
         "Use \"Pressed\" State Instead Of \"On\" (used for pushbuttons)"});
    EXPECT_EQ(canvas.GetPropertyTypeRegistry().GetEnumValueNames("Button Mode"),
              (std::vector<String>{"MODE_DEFAULT", "MODE_STICKY", "MODE_EMITONMOUSEPRESS", "MODE_TOGGLEONMOUSEPRESS",
                                   "MODE_TOGGLEONMOUSERELEASE"}));
    EXPECT_EQ(button->GetPropertyValue<std::uint32_t>("Disabled Alpha Value (0->255)"),
              checked_value<std::uint32_t>(135u));
}

TEST_F(MouseOverPixmapButtonTest, TheImageFollowsTheParameterAndThePointer)
{
    SetAllImages();
    EXPECT_EQ(ScreenAt(kInside), kNormal);
    Hover();
    EXPECT_TRUE(button->IsMouseOver());
    EXPECT_EQ(ScreenAt(kInside), kNormalHover);
    param.SetValue(true);
    EXPECT_EQ(ScreenAt(kInside), kPressedHover);
    SavePicture("MouseOverPixmapButtonPressedHover");
    Leave();
    EXPECT_EQ(ScreenAt(kInside), kPressed);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), (MouseOverPixmapButton::State{true, false, false, true}));
    param.SetValue(false);
    EXPECT_EQ(ScreenAt(kInside), kNormal);
}

TEST_F(MouseOverPixmapButtonTest, WithOnlyTheNormalImageEveryStateShowsIt)
{
    button->SetStringProperty(MouseOverPixmapButton::kNormalImageProperty, "UI/png/normal.png");
    for (bool on : {false, true})
        for (bool hover : {false, true}) {
            param.SetValue(on);
            hover ? Hover() : Leave();
            EXPECT_EQ(ScreenAt(kInside), kNormal) << on << hover;
        }
}

TEST_F(MouseOverPixmapButtonTest, InvertedTheButtonShowsPressedWhileTheParameterIsOff)
{
    SetAllImages();
    SetBool(MouseOverPixmapButton::kInvertProperty, true);
    EXPECT_TRUE(button->IsOn());
    EXPECT_EQ(ScreenAt(kInside), kPressed);
    SetMode("mode_toggleonmousepress");
    EXPECT_TRUE(button->Button::IsOn()) << "a latching mode takes the UI state";
    host->Mouse(Frame::kLeftDown, kInside, kLeft);
    EXPECT_TRUE(param.LoadValue());
    EXPECT_FALSE(button->IsOn());
    host->Mouse(Frame::kLeftUp, kInside, 0);
    Leave();
    EXPECT_EQ(ScreenAt(kInside), kNormal);
    button->SetIsOn(true);
    EXPECT_FALSE(param.LoadValue()) << "SetIsOn takes a UI state";
    EXPECT_TRUE(button->Button::IsOn());
}

TEST_F(MouseOverPixmapButtonTest, ButtonModesDriveTheParameterAndRecordUndoTexts)
{
    button->SetUndoPrefixAndUnits("Power", "");
    struct Row
    {
        const char* mode;
        bool afterFirst, afterSecond;
        std::vector<std::string> undo;
    };
    const Row rows[] = {
        {"MODE_DEFAULT", false, false, {}},
        {"MODE_EMITONMOUSEPRESS", false, false, {}},
        {"MODE_STICKY", true, true, {"Power: On"}},
        {"MODE_TOGGLEONMOUSEPRESS", true, false, {"Power: On", "Power: Off"}},
        {"MODE_TOGGLEONMOUSERELEASE", true, false, {"Power: On", "Power: Off"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        param.SetValue(false);
        SetMode(row.mode);
        button->SetOn(false);
        undo.clear();
        int clicks = 0;
        SignalConnection counted = Util::ConnectTrackedSlot(
            button->clicked, [&] { ++clicks; }, *button);
        Click();
        EXPECT_EQ(param.LoadValue(), row.afterFirst);
        Click();
        EXPECT_EQ(param.LoadValue(), row.afterSecond);
        EXPECT_EQ(clicks, row.mode == std::string("MODE_STICKY") ? 1 : 2);
        EXPECT_EQ(undo, row.undo);
        counted.Disconnect();
    }

    SetMode("MODE_TOGGLEONMOUSEPRESS");
    button->SetUndoPrefixAndUnits("", "");
    undo.clear();
    Click();
    EXPECT_TRUE(undo.empty()) << "no prefix, no text";
}

TEST_F(MouseOverPixmapButtonTest, APushbuttonShowsThePressedImageWhileHeldAndLeavesTheParameter)
{
    SetAllImages();
    SetBool(MouseOverPixmapButton::kUsePressedStateProperty, true);
    Hover();
    host->Mouse(Frame::kLeftDown, kInside, kLeft);
    EXPECT_EQ(ScreenAt(kInside), kPressedHover);
    EXPECT_EQ(states.back(), (MouseOverPixmapButton::State{true, true, true, false}));
    host->Mouse(Frame::kMouseMove, kOutside, kLeft);
    EXPECT_FALSE(button->Button::IsOn()) << "unpressed when the pointer leaves while held";
    EXPECT_NE(ScreenAt(kInside), kPressed);
    EXPECT_NE(ScreenAt(kInside), kPressedHover);
    host->Mouse(Frame::kMouseMove, kInside, kLeft);
    EXPECT_TRUE(button->Button::IsOn());
    host->Mouse(Frame::kLeftUp, kInside, 0);
    Hover();
    EXPECT_EQ(ScreenAt(kInside), kNormalHover);
    EXPECT_FALSE(param.LoadValue()) << "a pushbutton never touches its parameter";
}

TEST_F(MouseOverPixmapButtonTest, ADisabledButtonIsDimmedAndShowsNoMouseOverImage)
{
    SetAllImages();
    Hover();
    button->SetEnabled(false);
    EXPECT_EQ(button->GetOpacity(), 135);
    EXPECT_FALSE(button->GetInternalPixmap()->IsEnabled());
    EXPECT_NEAR(static_cast<int>(RedAt(kInside)), 135, 1);
    EXPECT_EQ(ScreenAt(kInside) & 0x00FFFFu, 0u) << "the not-mouse-over image, dimmed";
    button->SetPropertyValue(MouseOverPixmapButton::kDisabledAlphaProperty, Util::ValueHolder::Of(0x1FFu));
    EXPECT_EQ(button->GetOpacity(), 0xFF) << "the low byte";
    button->SetPropertyValue(MouseOverPixmapButton::kDisabledAlphaProperty, Util::ValueHolder::Of(60u));
    EXPECT_EQ(button->GetOpacity(), 60);
    button->SetEnabled(true);
    EXPECT_EQ(button->GetOpacity(), 255);
    Hover();
    EXPECT_EQ(ScreenAt(kInside), kNormalHover);
}

TEST_F(MouseOverPixmapButtonTest, OverlaysTintEachStatesImage)
{
    SetAllImages();
    button->SetPropertyValue(MouseOverPixmapButton::kNormalOverlayProperty,
                             Util::ValueHolder::Of(checked_value<std::uint32_t>(0xFF85908Au)));
    EXPECT_EQ(ScreenAt(kInside), kNormal) << "overlays are off";
    SetBool(MouseOverPixmapButton::kUseOverlaysProperty, true);
    EXPECT_EQ(ScreenAt(kInside), 0x85908Au);
    Hover();
    EXPECT_EQ(ScreenAt(kInside), kNormalHover) << "a state without a colour keeps its image";
}

TEST_F(MouseOverPixmapButtonTest, TheNormalImageSizesThePixmapAndWithAutoResizeTheButton)
{
    button->SetStringProperty(MouseOverPixmapButton::kNormalImageProperty, "UI/png/large.png");
    EXPECT_EQ(button->GetInternalPixmap()->GetWidth(), 40);
    EXPECT_EQ(button->GetInternalPixmap()->GetHeight(), 30);
    EXPECT_EQ(button->GetWidth(), 24) << "without auto-resize the button keeps its size";
    SetBool(MouseOverPixmapButton::kAutoResizeProperty, true);
    button->SetStringProperty(MouseOverPixmapButton::kNormalImageProperty, "UI/png/normal.png");
    EXPECT_EQ(button->GetWidth(), 24);
    button->SetStringProperty(MouseOverPixmapButton::kNormalImageProperty, "UI/png/large.png");
    EXPECT_EQ(button->GetWidth(), 40);
    EXPECT_EQ(button->GetHeight(), 30);
    EXPECT_EQ(button->GetRect().left, 10) << "the position is kept";
}

} // namespace
