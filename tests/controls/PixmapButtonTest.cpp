#include "controls/ControlsTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "plugincore/controller/BoolParamMemory.h"
#include "ui/controls/OnOffButton.h"
#include "ui/controls/PixmapButton.h"

#include <string>

namespace {

using Flags = std::uint32_t;
constexpr Flags kLeft = UI::ModifierFlags::kLeftButton;

// Solid images of distinct colours in the resource override folder.
struct ButtonFixture : ControlsTest::HostFixture
{
    DrawTest::OverrideFolder folder;

    void WriteImage(const std::string& name, int width, int height, std::uint32_t colour)
    {
        folder.WritePNG(name, *UI::DIBits::CreateSized(width, height, colour));
    }
    std::uint32_t ScreenAt(int x, int y) { return Render().Row(y)[x] & 0xFFFFFFu; }
    // Press (and hold) at a point of the host.
    void Press(UI::Point p, Flags flags = kLeft) { host->Mouse(UI::Frame::kLeftDown, p, flags); }
    void Release(UI::Point p) { host->Mouse(UI::Frame::kLeftUp, p, 0); }
};

struct PixmapButtonFixture : ButtonFixture
{
    UI::PixmapButton* button = nullptr;

    void SetUp() override
    {
        WriteImage("UI/png/normal.png", 24, 18, 0xFFFF0000u);
        WriteImage("UI/png/pressed.png", 24, 18, 0xFF00FF00u);
        WriteImage("UI/png/disabled.png", 24, 18, 0xFF0000FFu);
        button = new UI::PixmapButton(&frame, nullptr, "Pixmap");
        button->MoveTo(10, 10);
        button->SetStringProperty("NormalImage", "UI/png/normal.png");
        button->SetStringProperty("PressedImage", "UI/png/pressed.png");
    }
};

TEST_F(PixmapButtonFixture, TheNormalImageSizesTheButtonAndAHeldButtonShowsThePressedOne)
{
    EXPECT_EQ(button->GetWidth(), 24);
    EXPECT_EQ(button->GetHeight(), 18);
    EXPECT_EQ(ScreenAt(20, 20), 0xFF0000u);

    int clicks = 0;
    Util::ConnectTrackedSlot(
        button->clicked, [&] { ++clicks; }, *button);
    Press({15, 15});
    EXPECT_TRUE(button->IsOn());
    EXPECT_EQ(ScreenAt(20, 20), 0x00FF00u);
    host->Mouse(UI::Frame::kMouseMove, {100, 60}, kLeft);
    EXPECT_FALSE(button->IsOn()) << "the pointer left the held button";
    Release({100, 60});
    EXPECT_EQ(clicks, 0) << "released outside";

    Press({15, 15});
    Release({16, 16});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsOn());
}

TEST_F(PixmapButtonFixture, DisabledItShowsTheDisabledImageOrTheNormalOneDimmed)
{
    button->SetEnabled(false);
    EXPECT_EQ(button->GetOpacity(), 135);
    EXPECT_EQ(button->GetCurrentImage(), button->GetCurrentImage());
    const std::uint32_t dimmed = ScreenAt(20, 20);
    EXPECT_EQ(dimmed, (0xFFu * 135 / 255) << 16) << "the normal image at 135 over black";

    button->SetStringProperty("DisabledImage", "UI/png/disabled.png");
    EXPECT_EQ(ControlsTest::Blue(ScreenAt(20, 20)), 0xFFu * 135 / 255);
    button->SetEnabled(true);
    EXPECT_EQ(button->GetOpacity(), 255);
    EXPECT_EQ(ScreenAt(20, 20), 0xFF0000u);
}

TEST_F(PixmapButtonFixture, TheDownOverlayIsCentredOnePixelLower)
{
    button->SetOverlayBits(UI::DIBits::CreateSized(6, 4, 0xFFFFFFFFu), UI::DIBits::CreateSized(6, 4, 0xFF000000u),
                           {2, 0}, {0, 0});
    UI::Point point;
    ASSERT_NE(button->GetOverlay(point), nullptr);
    EXPECT_EQ(point, (UI::Point{12 + 2 - 3, 9 - 2}));
    EXPECT_EQ(ScreenAt(10 + 11, 10 + 7), 0xFFFFFFu);

    Press({15, 15});
    button->GetOverlay(point);
    EXPECT_EQ(point, (UI::Point{12 - 3, 9 - 2 + 1}));
    EXPECT_EQ(ScreenAt(10 + 9, 10 + 8), 0x000000u) << "the down overlay's top row";
    EXPECT_EQ(ScreenAt(10 + 9, 10 + 7), 0x00FF00u) << "the row above is the pressed image";
    SavePicture("pixmap-button-held");
}

TEST_F(PixmapButtonFixture, WithoutAPressedImageAHeldButtonDrawsNoMainImage)
{
    button->SetStringProperty("PressedImage", "");
    Press({15, 15});
    EXPECT_EQ(button->GetCurrentImage(), nullptr);
    EXPECT_EQ(ScreenAt(20, 20), 0x000000u);
}

struct OnOffFixture : ButtonFixture
{
    Controller::BoolParamMemory param{false};
    UI::OnOffButton* button = nullptr;
    std::vector<std::string> undo;

    void SetUp() override
    {
        WriteImage("UI/png/on.png", 40, 20, 0xFF00FF00u);
        WriteImage("UI/png/off.png", 40, 20, 0xFF800000u);
        WriteImage("UI/png/onDown.png", 40, 20, 0xFF008000u);
        WriteImage("UI/png/offDown.png", 40, 20, 0xFF400000u);
        WriteImage("UI/png/disabled.png", 40, 20, 0xFF0000FFu);
        WriteImage("UI/png/disabledOff.png", 40, 20, 0xFF000080u);
        button = new UI::OnOffButton(&frame, nullptr, "Bypass", &param);
        button->MoveTo(10, 10);
        for (auto [name, file] : {std::pair{"On Bits", "on"},
                                  {"Off Bits", "off"},
                                  {"On Bits Pressed", "onDown"},
                                  {"Off Bits Pressed", "offDown"}})
            button->SetStringProperty(name, String("UI/png/%1.png").Arg(file));
        button->SetUndoPrefixAndUnits("Bypass", "");
        Util::ConnectTrackedSlot(
            button->UndoText(), [this](String& text) { undo.emplace_back(text.CStr()); }, *button);
    }
    void Click()
    {
        Press({20, 20});
        Release({20, 20});
    }
};

TEST_F(OnOffFixture, AClickFlipsTheParameterShowsTheOnImageAndRecordsOn)
{
    EXPECT_EQ(ScreenAt(20, 20), 0x800000u) << "off";
    Press({20, 20});
    EXPECT_EQ(ScreenAt(20, 20), 0x400000u) << "off, held down";
    Release({20, 20});
    EXPECT_TRUE(param.LoadValue());
    EXPECT_TRUE(button->IsOn());
    EXPECT_EQ(ScreenAt(20, 20), 0x00FF00u);
    EXPECT_EQ(undo, (std::vector<std::string>{"Bypass: On"}));
    Click();
    EXPECT_EQ(undo.back(), "Bypass: Off");
}

TEST_F(OnOffFixture, InvertedSwapsTheImagesButNotTheCaptionColourOrTheUndoText)
{
    button->SetStringProperty("Caption", "FX");
    button->SetCaptionColors(0xFFFFFF00u, 0xFF00FFFFu);
    button->SetPropertyValue("Inverted", Util::ValueHolder::Of(true));
    Click();
    ASSERT_TRUE(param.LoadValue());
    EXPECT_EQ(ScreenAt(12, 12), 0x800000u) << "the off image";
    EXPECT_EQ(undo.back(), "Bypass: On");
    bool yellowCaption = false, cyanCaption = false;
    const UI::DIBits& screen = Render();
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 50; ++x) {
            const std::uint32_t pixel = screen.Row(y)[x];
            yellowCaption |= ControlsTest::Green(pixel) > 0xC0 && ControlsTest::Blue(pixel) < 0x40;
            cyanCaption |= ControlsTest::Blue(pixel) > 0x40;
        }
    EXPECT_TRUE(yellowCaption) << "the caption in the on colour";
    EXPECT_FALSE(cyanCaption);
    EXPECT_EQ(button->GetValueText(), String("FX"));
}

TEST_F(OnOffFixture, DisabledItShowsTheDisabledImageForItsState)
{
    struct Case
    {
        bool value;
        bool withOffImage;
        std::uint32_t expected; // at opacity 135 over black
    };
    const Case cases[] = {{false, true, 0x80}, {false, false, 0xFF}, {true, true, 0xFF}};
    for (const Case& c : cases) {
        button->SetStringProperty("Disabled Bits", "UI/png/disabled.png");
        button->SetStringProperty("Disabled Bits (Off)", c.withOffImage ? "UI/png/disabledOff.png" : "");
        param.SetValue(c.value);
        button->SetEnabled(false);
        EXPECT_NEAR(static_cast<int>(ScreenAt(20, 20)), static_cast<int>(c.expected * 135 / 255), 1)
            << c.value << c.withOffImage;
        button->SetEnabled(true);
    }
}

TEST_F(OnOffFixture, TheClickableAreaExtensionGrowsTheOffImagesSize)
{
    EXPECT_EQ(button->GetWidth(), 40);
    button->SetPropertyValue("Clickable Area Extension", Util::ValueHolder::Of(6u));
    EXPECT_EQ(button->GetWidth(), 46);
    EXPECT_EQ(button->GetHeight(), 26);
}

TEST_F(OnOffFixture, AltClickPutsTheDefaultBackOnlyWhenItDiffers)
{
    int changes = 0;
    Util::ConnectTrackedSlot(
        button->changed, [&] { ++changes; }, *button);
    host->SetModifierKeys(false, false, true);
    Press({20, 20}, kLeft | UI::ModifierFlags::kAlt);
    EXPECT_FALSE(param.LoadValue());
    EXPECT_TRUE(undo.empty()) << "already the default";

    button->SetIsOn(true);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(undo.empty()) << "a set from code records nothing";
    Press({20, 20}, kLeft | UI::ModifierFlags::kAlt);
    EXPECT_FALSE(param.LoadValue());
    EXPECT_EQ(undo, (std::vector<std::string>{"Bypass: Off"}));
    EXPECT_EQ(changes, 1) << "a reset does not emit changed";
}

TEST_F(OnOffFixture, TheColourOverlayTintsTheImage)
{
    param.SetValue(true);
    button->SetPropertyValue("Draw Color Overlay", Util::ValueHolder::Of(true));
    button->SetPropertyValue("Overlay On Color", Util::ValueHolder::Of(0xFFFF0000u));
    EXPECT_EQ(ScreenAt(20, 20), 0xFF0000u);
}

TEST_F(OnOffFixture, TheOverlayFollowsTheParameterAndIsNudgedWhileHeld)
{
    button->SetOverlayBits(UI::DIBits::CreateSized(4, 4, 0xFFFFFFFFu), nullptr, {0, 0}, {5, 5});
    UI::Point point;
    EXPECT_EQ(button->GetOverlay(point), nullptr) << "no overlay while off";
    param.SetValue(true);
    EXPECT_NE(button->GetOverlay(point), nullptr);
    EXPECT_EQ(point, (UI::Point{20 - 2, 10 - 2}));
    EXPECT_EQ(ScreenAt(10 + 18, 10 + 8), 0xFFFFFFu);
    Press({20, 20});
    button->GetOverlay(point);
    EXPECT_EQ(point, (UI::Point{18, 9})) << "one pixel lower while held";
}

TEST_F(OnOffFixture, WithAPulseTimerItIsAClientWhileItsParameterIsTrue)
{
    auto* timer = new UI::PulseOverlayTimer(&frame, nullptr, "Pulse");
    button->SetPulseTimer(timer);
    EXPECT_FALSE(button->IsPulseClient());
    param.SetValue(true);
    EXPECT_TRUE(button->IsPulseClient());
    EXPECT_NE(timer->GetState(), UI::PulseOverlayTimer::kOff) << "the first client starts the pulse";
    param.SetValue(false);
    EXPECT_FALSE(button->IsPulseClient());
    EXPECT_EQ(timer->GetState(), UI::PulseOverlayTimer::kOff) << "the last one stops it";
    param.SetValue(true);
    button->SetPulseTimer(nullptr);
    EXPECT_EQ(timer->GetState(), UI::PulseOverlayTimer::kOff);
}

TEST_F(OnOffFixture, Renders)
{
    auto* second = new UI::OnOffButton(&frame, nullptr, "Second", nullptr);
    second->MoveTo(60, 10);
    for (auto [name, file] : {std::pair{"On Bits", "on"}, {"Off Bits", "off"}})
        second->SetStringProperty(name, String("UI/png/%1.png").Arg(file));
    second->SetCaption("Off");
    button->SetCaption("On");
    button->SetIsOn(true);
    Render();
    SavePicture("onoff-buttons");
}

} // namespace
