#include "ControlsTestSupport.h"

#include "Canvas/UI/HostWindow.h"
#include "plugincore/controller/FloatParamMemory.h"
#include "qvbase/util/ConfigFile.h"
#include "ui/controls/Box.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/ColorPickerGradient.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ComboBoxPopup.h"
#include "ui/controls/Edit.h"
#include "ui/controls/InlineTextEdit.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/RGBASlider.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/SimpleControls.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const UI::ColorPicker::SwatchList kSwatches = {{0xFF3366CCu, 1}, {0x80FFAA00u, 2}, {0xFF000000u, 1}};

struct ColorPickerTest : ::testing::Test
{
    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{400, 360});
    UI::Frame& frame = host->GetFrame();
    UI::ColorPicker* picker = nullptr;
    std::vector<std::uint32_t> changed, edited;

    ColorPickerTest()
    {
        ControlsTest::UseNamedFonts(canvas);
        canvas.SetActiveFrame(&frame);
        picker = new UI::ColorPicker(&frame, nullptr, "ColorPicker", kSwatches);
        picker->SetRect(0, 0, 400, 300);
        Util::ConnectTrackedSlot(
            picker->colorChanged, [this](unsigned int c) { changed.push_back(c); }, *picker);
        Util::ConnectTrackedSlot(
            picker->colorEdited, [this](unsigned int c) { edited.push_back(c); }, *picker);
    }
    ~ColorPickerTest() override { UI::SetInlineTextEditHook({}); }

    // Types the text into the edit through its in-line editor.
    void Type(UI::Edit* edit, const char* text)
    {
        UI::SetInlineTextEditHook([text](const UI::InlineTextEditRequest&, String& typed) {
            typed = text;
            return true;
        });
        edit->BeginInlineEdit();
        UI::SetInlineTextEditHook({});
    }
    String Label(int component) { return picker->GetComponentButton(component)->GetLabelText(); }
    void Clear()
    {
        changed.clear();
        edited.clear();
    }
};

TEST_F(ColorPickerTest, SetColorShowsTheColourInEveryView)
{
    picker->SetColor(0x80FF0000u);
    EXPECT_EQ(picker->GetColor(), 0x80FF0000u);
    EXPECT_EQ(picker->GetHSV(), (std::array<double, 3>{0.0, 1.0, 1.0}));
    EXPECT_EQ(picker->GetColorEdit()->GetText(), String("FF0000"));
    EXPECT_EQ(picker->GetAlphaEdit()->GetText(), String("80"));
    EXPECT_EQ(Label(0), String("H: 0\xC2\xB0"));
    EXPECT_EQ(Label(1), String("S: 100%"));
    EXPECT_EQ(Label(2), String("V: 100%"));
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back(), 0x80FF0000u);
    EXPECT_FALSE(edited.empty()) << "the channel changes count as edits";
    EXPECT_EQ(picker->GetSwatch()->GetColor() & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(picker->GetSwatch()->GetAlpha(), 0x80);
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(picker->GetSliderGroup(channel)->GetRGBASlider()->baseColor, 0x80FF0000u) << channel;
    const int h1 = picker->GetGradient1D()->GetHeight();
    EXPECT_EQ(picker->GetGradient1D()->GetMarkerPosition(), 0);
    const UI::Point marker = picker->GetGradient2D()->GetMarkerPoint();
    EXPECT_EQ(marker, (UI::Point{picker->GetGradient2D()->GetWidth() - 1, picker->GetGradient2D()->GetHeight() - 1}));
    EXPECT_GT(h1, 0);

    Clear();
    picker->SetColor(0x80FF0000u);
    EXPECT_TRUE(changed.empty()) << "the current colour is no change";
    EXPECT_TRUE(edited.empty());

    picker->SetColor(0xFF6699CCu);
    EXPECT_EQ(picker->GetColorEdit()->GetText(), String("6699CC"));
    // Hue 210 degrees as the strip's row shows it (the components come back from the gradients).
    const double hueRow = static_cast<int>((h1 - 1) * 210.0 / 360.0);
    EXPECT_EQ(Label(0), String("H: %1\xC2\xB0").Arg(hueRow / (h1 - 1) * 360.0, 0, 'f'));
    EXPECT_EQ(Label(0), String("H: 209\xC2\xB0"));
    EXPECT_EQ(Label(1), String("S: 50%"));
    EXPECT_EQ(Label(2), String("V: 80%"));
}

TEST_F(ColorPickerTest, TypedColoursTakeTheirAlphaFromTheRightPlace)
{
    struct Case
    {
        const char* colour;
        const char* alpha;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"00FF00", "40", 0x4000FF00u},     {"00FF00.80", "10", 0x8000FF00u}, // nine characters carry their own alpha
        {"#00FF00.80", "20", 0x2000FF00u},                                   // ten do not
        {"0000FF", "zz", 0xFF0000FFu}, // an alpha that is not hexadecimal is ignored
        {"FF00FF", "7f", 0x7FFF00FFu},
    };
    for (const Case& c : cases) {
        picker->GetAlphaEdit()->SetText(c.alpha);
        Clear();
        Type(picker->GetColorEdit(), c.colour);
        EXPECT_EQ(picker->GetColor(), c.expected) << c.colour;
        ASSERT_FALSE(edited.empty()) << c.colour;
        EXPECT_EQ(edited.back(), c.expected) << c.colour;
    }
    // Committing the alpha edit applies the pair too.
    Type(picker->GetAlphaEdit(), "C0");
    EXPECT_EQ(picker->GetColor(), 0xC0FF00FFu);
}

TEST_F(ColorPickerTest, TextThatIsNoColourAppliesNothingAndRewritesTheEdits)
{
    picker->SetColor(0x4000FF00u);
    picker->GetAlphaEdit()->SetText("99");
    Clear();
    Type(picker->GetColorEdit(), "xyz");
    EXPECT_EQ(picker->GetColor(), 0x4000FF00u);
    EXPECT_EQ(picker->GetColorEdit()->GetText(), String("00FF00"));
    EXPECT_EQ(picker->GetAlphaEdit()->GetText(), String("40"));
    for (std::uint32_t c : changed)
        EXPECT_EQ(c, 0x4000FF00u);
}

TEST_F(ColorPickerTest, AGreyFromTheRectangleFallsBackToHueZero)
{
    picker->SetColor(0xFF0000FFu);
    EXPECT_NEAR(picker->GetHSV()[0], 2.0 / 3, 0.005) << "to the strip's resolution";
    UI::ColorPickerGradient2D* square = picker->GetGradient2D();
    const UI::Point origin = square->GetAbsolutePosition();
    Clear();
    // Saturation 0 (left column), value 1 (top row).
    host->Mouse(UI::Frame::kLeftDown, {origin.x, origin.y}, UI::ModifierFlags::kLeftButton);
    host->Mouse(UI::Frame::kLeftUp, {origin.x, origin.y});
    EXPECT_EQ(picker->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(picker->GetHSV()[0], 0.0) << "a grey has hue 0";
    EXPECT_EQ(picker->GetGradient1D()->GetMarkerPosition(), 0);
    EXPECT_EQ(square->GetFixedComponent(), 0.0);
    ASSERT_FALSE(edited.empty());
    EXPECT_EQ(edited.back(), 0xFFFFFFFFu);

    // Dragging the hue strip by the user recolours through HSV.
    picker->SetColor(0xFFFF0000u);
    UI::ColorPickerGradient1D* strip = picker->GetGradient1D();
    const UI::Point s = strip->GetAbsolutePosition();
    const int row = (strip->GetHeight() - 1) / 3; // one third up: green
    host->Mouse(UI::Frame::kLeftDown, {s.x + 5, s.y + strip->GetHeight() - 1 - row}, UI::ModifierFlags::kLeftButton);
    host->Mouse(UI::Frame::kLeftUp, {s.x + 5, s.y + strip->GetHeight() - 1 - row});
    const std::uint32_t c = picker->GetColor();
    EXPECT_LE((c >> 16) & 0xFF, 3u) << "green, to the strip's resolution: " << std::hex << c;
    EXPECT_EQ((c >> 8) & 0xFF, 255u) << std::hex << c;
    EXPECT_EQ(c & 0xFF, 0u) << std::hex << c;
}

TEST_F(ColorPickerTest, TheComponentButtonsSwitchWhatTheGradientsShow)
{
    picker->SetColor(0xFF6699CCu);
    const auto click = [this](UI::Window* button) {
        const UI::Point p = button->GetAbsolutePosition();
        host->Mouse(UI::Frame::kLeftDown, {p.x + 3, p.y + 3}, UI::ModifierFlags::kLeftButton);
        host->Mouse(UI::Frame::kLeftUp, {p.x + 3, p.y + 3});
    };
    click(picker->GetComponentButton(UI::kHSVValue));
    EXPECT_EQ(picker->GetComponent(), UI::kHSVValue);
    EXPECT_EQ(picker->GetGradient1D()->GetComponentMode(), UI::kHSVValue);
    EXPECT_EQ(picker->GetGradient2D()->GetComponentMode(), UI::kHSVValue);
    EXPECT_NEAR(picker->GetGradient2D()->GetFixedComponent(), 0.8, 0.01);
    const int h1 = picker->GetGradient1D()->GetHeight();
    EXPECT_EQ(picker->GetGradient1D()->GetMarkerPosition(), static_cast<int>((h1 - 1) * 0.8));
    EXPECT_NEAR(picker->GetGradient1D()->GetFixedX(), 7.0 / 12, 0.01) << "x is the hue";
    EXPECT_NEAR(picker->GetGradient1D()->GetFixedY(), 0.5, 0.01) << "y the saturation";

    EXPECT_TRUE(picker->GetComponentButton(UI::kHSVValue)->IsSelected());
    EXPECT_FALSE(picker->GetComponentButton(UI::kHSVHue)->IsSelected());
    click(picker->GetComponentButton(UI::kHSVHue));
    EXPECT_EQ(picker->GetComponent(), UI::kHSVHue);
    EXPECT_EQ(picker->GetGradient1D()->GetComponentMode(), UI::kHSVHue);
}

TEST_F(ColorPickerTest, TheLayoutFollowsTheSizeAndTheNoteNeedsRoom)
{
    picker->SetRect(0, 0, 400, 326);
    EXPECT_EQ(picker->GetGradient2D()->GetRect(), (UI::Rect{5, 294, 5, 320}));
    EXPECT_EQ(picker->GetGradient1D()->GetRect(), (UI::Rect{299, 313, 5, 320}));
    EXPECT_EQ(picker->GetSwatch()->GetRect(), (UI::Rect{318, 377, 5, 64}));
    EXPECT_EQ(picker->GetCheckerBox(11)->GetRect(), (UI::Rect{324, 329, 11, 16}));
    EXPECT_EQ(picker->GetColorEdit()->GetRect(), (UI::Rect{323, 382, 75, 92}));
    EXPECT_EQ(picker->GetAlphaEdit()->GetRect(), (UI::Rect{362, 381, 94, 111}));
    EXPECT_EQ(picker->GetAlphaLabel()->GetRect().TopLeft(), (UI::Point{325, 96}));
    EXPECT_EQ(picker->GetComponentButton(0)->GetRect().TopLeft(), (UI::Point{323, 117}));
    EXPECT_EQ(picker->GetComponentButton(1)->GetRect().top, 117 + 14 + 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(picker->GetSliderGroup(i)->GetRect(), (UI::Rect{30, 249, 72 + 40 * i, 96 + 40 * i})) << i;
    const int buttonsBottom = picker->GetComponentButton(2)->GetRect().bottom;
    EXPECT_TRUE(picker->GetHSVNote()->IsVisible());
    EXPECT_EQ(picker->GetHSVNote()->GetRect().TopLeft(), (UI::Point{323, buttonsBottom + 5}));
    EXPECT_EQ(picker->GetSwatchList()->GetRect(), (UI::Rect{323, 390, picker->GetHSVNote()->GetRect().bottom + 25,
                                                            picker->GetHSVNote()->GetRect().bottom + 44}));
    EXPECT_EQ(picker->GetModeList()->GetRect().top, picker->GetSwatchList()->GetRect().bottom + 6);
    EXPECT_EQ(picker->GetAcceptButton()->GetRect(), (UI::Rect{323, 392, 276, 295}));
    EXPECT_EQ(picker->GetCancelButton()->GetRect(), (UI::Rect{323, 392, 298, 317}));

    picker->SetRect(0, 0, 400, 325);
    EXPECT_FALSE(picker->GetHSVNote()->IsVisible());
    EXPECT_EQ(picker->GetSwatchList()->GetRect().top, buttonsBottom + 25) << "the list moves up under the buttons";
}

TEST_F(ColorPickerTest, TheModeListSwitchesBetweenGradientAndSliders)
{
    EXPECT_TRUE(picker->GetGradient2D()->IsVisible());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(picker->GetSliderGroup(i)->IsVisible()) << i;
    picker->GetModeList()->OnPopupItemChosen(1);
    EXPECT_FALSE(picker->GetGradient2D()->IsVisible());
    EXPECT_TRUE(picker->GetGradient1D()->IsVisible());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(picker->GetSliderGroup(i)->IsVisible()) << i;
        EXPECT_TRUE(picker->GetSliderGroup(i)->GetSlider()->IsReadoutVisible()) << i;
    }
    // Moving a channel slider changes the colour and the other views.
    picker->GetChannelParam(UI::RGBASlider::kGreen)->SetValue(128.0f);
    EXPECT_EQ(picker->GetColor(), 0xFF008000u);
    EXPECT_EQ(picker->GetColorEdit()->GetText(), String("008000"));
    picker->GetModeList()->OnPopupItemChosen(0);
    EXPECT_TRUE(picker->GetGradient2D()->IsVisible());
    EXPECT_FALSE(picker->GetSliderGroup(0)->IsVisible());
    EXPECT_FALSE(picker->GetSliderGroup(0)->GetSlider()->IsReadoutVisible());
}

TEST_F(ColorPickerTest, ASwatchAppliesItsColourUntilTheColourChanges)
{
    UI::ComboBox* list = picker->GetSwatchList();
    ASSERT_EQ(list->GetItemCount(), 3u);
    EXPECT_EQ(list->GetItemText(0), String("3366CC"));
    EXPECT_EQ(list->GetItemText(1), String("FFAA00.80"));
    EXPECT_EQ(list->GetItemColors(), (std::vector<std::uint32_t>{0xFF3366CCu, 0x80FFAA00u, 0xFF000000u}));
    list->OnPopupItemChosen(1);
    EXPECT_EQ(picker->GetColor(), 0x80FFAA00u);
    EXPECT_EQ(edited.back(), 0x80FFAA00u);
    EXPECT_EQ(list->GetSelectedIndex(), checked_value<unsigned int>(1u));
    picker->SetColor(0x80FFAA01u);
    EXPECT_FALSE(list->GetSelectedIndex()) << "another colour clears the swatch";
}

TEST_F(ColorPickerTest, AcceptAndCancelOnlySignal)
{
    int accepts = 0, cancels = 0;
    Util::ConnectTrackedSlot(
        picker->accepted, [&] { ++accepts; }, *picker);
    Util::ConnectTrackedSlot(
        picker->cancelled, [&] { ++cancels; }, *picker);
    picker->SetColor(0xFF123456u);
    picker->GetAcceptButton()->clicked();
    picker->GetCancelButton()->clicked();
    EXPECT_EQ(accepts, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(picker->GetColor(), 0xFF123456u);
    EXPECT_EQ(*picker->GetAcceptButton()->GetStringProperty(UI::PushButton::kCaptionTextProperty), String("Accept"));
    EXPECT_EQ(*picker->GetCancelButton()->GetStringProperty(UI::PushButton::kCaptionTextProperty), String("Cancel"));
}

TEST_F(ColorPickerTest, ThePickerWindowLooksRight)
{
    picker->SetRect(0, 0, 400, 360);
    picker->SetColor(0x806699CCu);
    frame.SetBackgroundColor(0xFFD0D0D0u, true);
    frame.RefreshAll();
    host->DispatchUpdate();
    ControlsTest::SavePicture(*host, "ColorPicker");
    picker->GetModeList()->OnPopupItemChosen(1);
    frame.RefreshAll();
    host->DispatchUpdate();
    ControlsTest::SavePicture(*host, "ColorPickerSliders");
    const UI::Point swatch = picker->GetSwatch()->GetAbsolutePosition();
    const std::uint32_t over = host->GetScreen().GetPixel(swatch.x + 1, swatch.y + 1);
    EXPECT_NE(over & 0xFFFFFFu, 0x646464u) << "the swatch is drawn over the checkerboard";
}

TEST_F(ColorPickerTest, TheHostWindowHidesOnAcceptCancelAndClose)
{
    canvas.SetMainFrame(&frame);
    Util::ConfigFile& config = *canvas.GetConfigFile();
    config.SetString(String("HostWindowGeometry/Color Picker.Geometry"), UI::Rect{40, 539, 30, 429}.ToString());
    std::unique_ptr<UI::Native::HostWindow> pickerHost;
    UI::ColorPicker* hosted = nullptr;
    UI::ColorPicker::CreateHostWindow(canvas, kSwatches, pickerHost, hosted);
    ASSERT_NE(hosted, nullptr);
    auto* window = dynamic_cast<UI::HeadlessHostWindow*>(pickerHost.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetName(), String("ColorPicker Host Window"));
    EXPECT_EQ(window->GetTitle(), String("Choose Color"));
    EXPECT_EQ(window->GetNativeOwner(), host->GetNativeWindow());
    EXPECT_EQ(window->GetWindowRect(), (UI::Rect{40, 539, 30, 429})) << "the saved geometry";
    EXPECT_TRUE(window->GetPlacement().toolWindow);
    EXPECT_TRUE(window->GetPlacement().resizable);
    EXPECT_FALSE(window->GetPlacement().minimizeBox);
    EXPECT_FALSE(window->GetPlacement().maximizeBox);
    EXPECT_EQ(window->GetMinClientWidth(), 300);
    EXPECT_EQ(window->GetMinClientHeight(), 300);
    UI::Frame* pickerFrame = window->GetHostFrame();
    EXPECT_EQ(pickerFrame->GetRootWindow(), hosted);
    EXPECT_TRUE(pickerFrame->IsDesignMode());
    EXPECT_EQ(hosted->GetName(), String("ColorPicker"));
    EXPECT_EQ(hosted->GetSwatchList()->GetItemCount(), 3u);
    EXPECT_TRUE(window->IsVisible());

    hosted->accepted();
    EXPECT_FALSE(window->IsVisible());
    window->Show(true);
    hosted->cancelled();
    EXPECT_FALSE(window->IsVisible());
    window->Show(true);
    int accepts = 0;
    Util::ConnectTrackedSlot(
        hosted->accepted, [&] { ++accepts; }, *hosted);
    EXPECT_FALSE(window->HandleCloseRequest()) << "the title-bar close does not destroy the window";
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(accepts, 0);
    EXPECT_NE(window->GetNativeWindow(), 0u);

    pickerHost.reset(); // it saves its geometry as it goes
    EXPECT_FALSE(config.GetString(String("HostWindowGeometry/Color Picker.Geometry"), String("")).IsEmpty());
    config.SetString(String("HostWindowGeometry/Color Picker.Geometry"), String(""));
}

} // namespace
