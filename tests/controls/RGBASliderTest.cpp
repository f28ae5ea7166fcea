#include "ControlsTestSupport.h"

#include "plugincore/controller/FloatParamMemory.h"
#include "ui/controls/InlineTextEdit.h"
#include "ui/controls/RGBASlider.h"
#include "ui/controls/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kBase = 0xC0102030u;

struct RGBASliderTest : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{400, 200});
    UI::Frame& frame = host->GetFrame();
    UI::Window* panel = new UI::Window(&frame, nullptr, "Panel");
    std::vector<std::unique_ptr<Controller::FloatParamMemory>> params;

    RGBASliderTest()
    {
        ControlsTest::UseNamedFonts(canvas);
        panel->SetRect(0, 0, 400, 200);
    }
    ~RGBASliderTest() override { UI::SetInlineTextEditHook({}); }

    UI::RGBASlider* MakeSlider(int channel, int width, int height = 25)
    {
        auto* slider = new UI::RGBASlider(&frame, panel, "Bare Slider", channel);
        slider->SetRect(10, 10, width, height);
        return slider;
    }
    UI::RGBASliderGroup* MakeGroup(int channel, int x, int y, float value)
    {
        params.push_back(std::make_unique<Controller::FloatParamMemory>(
            channel == UI::RGBASlider::kAlpha ? 255.0f : 0.0f, value_range<float>{0.0f, 255.0f}, String("")));
        params.back()->SetValue(value);
        auto* group = new UI::RGBASliderGroup(&frame, panel, String("RGBASliderGroup %1").Arg(channel), channel,
                                              params.back().get());
        group->SetRect(x, y, 256, 25);
        return group;
    }
    std::uint32_t At(int x, int y) { return host->GetScreen().GetPixel(x, y) | 0xFF000000u; }
};

TEST_F(RGBASliderTest, TheRampReplacesOneChannelOfTheBaseColour)
{
    struct Case
    {
        int channel, width, column;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {UI::RGBASlider::kRed, 256, 0, 0xFF002030u},
        {UI::RGBASlider::kRed, 256, 255, 0xFFFE2030u},   // 255 / 256 x 255 rounds to 254
        {UI::RGBASlider::kGreen, 256, 128, 0xFF108030u}, // 127.5 rounds up
        {UI::RGBASlider::kBlue, 100, 99, 0xFF1020FCu},   // 252.45 on the last of 100 columns
        {UI::RGBASlider::kAlpha, 256, 64, 0x40102030u},
        {7, 256, 64, kBase},
    };
    for (const Case& c : cases) {
        UI::RGBASlider* slider = MakeSlider(c.channel, c.width);
        slider->baseColor = kBase;
        EXPECT_EQ(slider->GetChannelColor(c.column), c.expected) << "channel " << c.channel << " column " << c.column;
        delete slider;
    }
}

TEST_F(RGBASliderTest, OnePositionIsOneColumnAndResizingKeepsTheRelativePlace)
{
    UI::RGBASlider* slider = MakeSlider(UI::RGBASlider::kRed, 101);
    EXPECT_EQ(slider->GetMaximumPosition(), 100);
    slider->SetPosition(50);
    slider->SetRect(10, 10, 201, 25);
    EXPECT_EQ(slider->GetMaximumPosition(), 200);
    EXPECT_EQ(slider->GetPosition(), 100u);
    slider->SetRect(10, 10, 60, 2);
    EXPECT_EQ(slider->GetMaximumPosition(), 200) << "a slider lower than 3 pixels keeps its range";
    slider->SetRect(10, 10, 201, 25);

    EXPECT_EQ(slider->PointToPosition({-4, 3}, false), -4);
    EXPECT_EQ(slider->PointToPosition({-4, 3}, true), 0);
    EXPECT_EQ(slider->PointToPosition({300, 3}, true), 200);
    for (int dx : {-1, 0, 1})
        EXPECT_TRUE(slider->HitTestHandle({100 + dx, 5})) << dx;
    EXPECT_FALSE(slider->HitTestHandle({98, 5}));
    EXPECT_FALSE(slider->HitTestHandle({102, 5}));
}

TEST_F(RGBASliderTest, TheGroupShowsItsLetterToTheLeftAndClickingItFocusesTheSlider)
{
    UI::RGBASliderGroup* group = MakeGroup(UI::RGBASlider::kGreen, 40, 30, 51.0f);
    UI::Text* label = group->GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), String("G"));
    EXPECT_EQ(label->GetParent(), panel);
    EXPECT_EQ(group->GetLabelText(), String(""));
    EXPECT_EQ(label->GetRect().left, 40 - 15);
    EXPECT_EQ(label->GetRect().top, 30 + (25 - label->GetHeight()) / 2);
    UI::Slider* slider = group->GetSlider();
    EXPECT_EQ(slider->GetRect(), (UI::Rect{0, 255, 0, 24}));
    EXPECT_EQ(slider->GetPosition(), 51u) << "255 maps to the last column";
    EXPECT_EQ(slider->GetReadoutText(), String("51"));

    host->Mouse(UI::Frame::kLeftDown, {label->GetRect().left + 2, label->GetRect().top + 2},
                UI::ModifierFlags::kLeftButton);
    host->Mouse(UI::Frame::kLeftUp, {label->GetRect().left + 2, label->GetRect().top + 2});
    EXPECT_EQ(frame.GetFocusWindow(), slider);

    params.back()->SetValue(255.0f);
    EXPECT_EQ(slider->GetPosition(), 255u);
}

TEST_F(RGBASliderTest, DoubleClickingTheReadoutOpensTheEditor)
{
    UI::RGBASliderGroup* group = MakeGroup(UI::RGBASlider::kBlue, 40, 30, 10.0f);
    int opened = 0;
    UI::SetInlineTextEditHook([&](const UI::InlineTextEditRequest&, String& text) {
        ++opened;
        text = "200";
        return true;
    });
    UI::Text* readout = group->GetSlider()->GetReadoutTextWindow();
    ASSERT_TRUE(readout->IsEnabled());
    EXPECT_EQ(readout->GetColor(), 0xFFFFFFFFu) << "white readout text";
    readout->doubleClicked();
    EXPECT_EQ(opened, 1);
    EXPECT_FLOAT_EQ(params.back()->LoadValue(), 200.0f);
}

TEST_F(RGBASliderTest, TheSlidersDrawTheirRampsHandleAndCheckerboard)
{
    for (int channel = 0; channel < 4; ++channel) {
        UI::RGBASliderGroup* group = MakeGroup(channel, 40, 20 + 40 * channel, 64.0f * channel + 30.0f);
        group->GetRGBASlider()->baseColor = 0xFF3366CCu;
    }
    frame.RefreshAll();
    host->DispatchUpdate();
    ControlsTest::SavePicture(*host, "RGBASliders");
    // Red: column 128 at mid height; away from the handle.
    EXPECT_EQ(At(40 + 128, 20 + 12), 0xFF8066CCu);
    EXPECT_EQ(At(40 + 128, 20 + 1), 0xFF000000u) << "above the ramp";
    // The handle of the red slider at position 30: white inside, black at its top edge.
    EXPECT_EQ(At(40 + 30, 20 + 2), 0xFFFFFFFFu);
    // Alpha: over the checkerboard the first cell is dark grey; at column 1 the ramp is almost clear.
    const std::uint32_t leftAlpha = At(40 + 1, 140 + 5);
    EXPECT_EQ(leftAlpha, 0xFF646464u) << std::hex << leftAlpha;
    const std::uint32_t rightAlpha = At(40 + 250, 140 + 20);
    EXPECT_NEAR(static_cast<int>(ControlsTest::Red(rightAlpha)), 0x33, 2);
}

} // namespace
