#include "RodudodTestSupport.h"

#include "plugincore/controller/BoolParamMemory.h"
#include "ui/controls/MultiText.h"
#include "ui/draw/ImageCache.h"
#include "ui/draw/Pixels.h"
#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/CheckBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace UI::Rodudod;

struct CheckBoxTest : RodudodTest::HostFixture
{
    Controller::BoolParamMemory param{false};

    // True when the screen inside the graphics matches the image drawn at offset.
    bool Shows(const UI::Rect& graphics, const char* image, UI::Point offset)
    {
        const std::shared_ptr<UI::DIBits> bits = UI::ImageCache::Instance().Load(String(image));
        if (!bits)
            return false;
        for (int y = 0; y < bits->GetHeight(); ++y)
            for (int x = 0; x < bits->GetWidth(); ++x)
                if ((bits->GetPixel(x, y) >> 24) == 0xFF &&
                    At(graphics.left + offset.x + x, graphics.top + offset.y + y) !=
                        (bits->GetPixel(x, y) | 0xFF000000u))
                    return false;
        return true;
    }
};

TEST_F(CheckBoxTest, TheResidualBoxShowsTheBlueMarkOnlyWhileItsParameterIsTrue)
{
    auto* box = new ResidualCheckBox(&frame, nullptr, "Residual", "Output crackle only", &param);
    box->MoveTo(10, 10);
    EXPECT_EQ(box->GetHeight(), 16);
    EXPECT_TRUE(box->GetGraphics()->GetBackground()->IsVisible());
    Render();
    EXPECT_FALSE(Shows(box->GetGraphics()->GetAbsoluteRect(), "png/Checkmark_Blue.png", {0, 1}));
    param.SetValue(true);
    Render();
    EXPECT_TRUE(Shows(box->GetGraphics()->GetAbsoluteRect(), "png/Checkmark_Blue.png", {0, 1}));
    SavePicture("rodudod-check-box");

    box->SetPropertyValue(String(CheckBox::kWhiteStyleProperty), Util::ValueHolder::Of(true));
    EXPECT_FALSE(box->GetGraphics()->GetBackground()->IsVisible());
    EXPECT_EQ(box->GetHeight(), 16) << "the height follows the constructor's option";
}

TEST_F(CheckBoxTest, TheOptionBoxDrawsThePopoverMarksWithoutBackground)
{
    auto* box = new OptionCheckBox(&frame, nullptr, "Option", "Show at startup", &param);
    box->MoveTo(10, 40);
    EXPECT_EQ(box->GetHeight(), 12);
    EXPECT_FALSE(box->GetGraphics()->GetBackground()->IsVisible());
    Render();
    EXPECT_TRUE(Shows(box->GetGraphics()->GetAbsoluteRect(), "png/Checkbox_Popover_Off.png", {0, 0}));
    param.SetValue(true);
    Render();
    EXPECT_TRUE(Shows(box->GetGraphics()->GetAbsoluteRect(), "png/Checkbox_Popover_On.png", {0, 0}));

    auto* inverted = new CheckBox(&frame, nullptr, "Inverted", "", &param, {true, false, false});
    EXPECT_EQ(inverted->GetState(), CheckBoxGraphics::kUnchecked);
}

TEST_F(CheckBoxTest, DisablingSetsAlpha119OnEveryPartAndTheLabelIsCentredBesideTheBox)
{
    auto* parent = new UI::Window(&frame, nullptr, "Parent");
    parent->SetRect(0, 0, 240, 80);
    auto* box = new ResidualCheckBox(&frame, parent, "Residual", "Output crackle only", &param);
    box->MoveTo(10, 10);
    UI::MultiText* label = box->GetLabel();
    EXPECT_EQ(label->GetParent(), parent) << "the label is the box's sibling";
    EXPECT_EQ(label->GetRect().top, 10 + (16 - label->GetHeight() + 1) / 2);
    box->SetEnabled(false);
    for (UI::Window* w : std::vector<UI::Window*>{box, box->GetGraphics(), box->GetGraphics()->GetBackground(), label})
        EXPECT_EQ(w->GetAlpha(), CheckBox::kDisabledAlpha) << w->GetName().CStr();
    box->SetEnabled(true);
    EXPECT_EQ(label->GetAlpha(), 255u);
}

TEST_F(CheckBoxTest, TogglingRecordsTheUndoTextAndThePulseBlendsTheLabelTowardsTeal)
{
    auto* box = new ResidualCheckBox(&frame, nullptr, "Residual", "Output crackle only", &param);
    std::vector<std::string> texts;
    Util::ConnectTrackedSlot(
        box->UndoText(), [&](String& text) { texts.emplace_back(text.CStr()); }, *box);
    box->Click();
    box->SetUndoPrefixAndUnits("Output crackle only", "");
    box->Click();
    box->Click();
    EXPECT_EQ(texts, (std::vector<std::string>{"Output crackle only: Off", "Output crackle only: On"}))
        << "nothing while the prefix is empty";

    struct Case
    {
        int intensity;
        int factor;
    };
    for (const Case& c : {Case{126, 0}, Case{127, 0}, Case{200, 146}, Case{255, 255}})
        EXPECT_EQ(CheckBox::PulseBlendFactor(static_cast<std::uint8_t>(c.intensity)), c.factor) << c.intensity;

    auto* pulsing = new CheckBox(&frame, nullptr, "Pulsing", "Pulse", &param, {false, false, true});
    param.SetValue(true);
    const std::uint32_t text = canvas.GetPaletteColor(String("LabelTextColor")).ValueOr(0);
    const std::uint32_t teal = canvas.GetPaletteColor(String("TealColor")).ValueOr(0);
    EXPECT_EQ(pulsing->GetLabel()->GetColor(), UI::BlendPixel(text, teal, 255));
    pulsing->OnPulse(1, 200);
    EXPECT_EQ(pulsing->GetLabel()->GetColor(), UI::BlendPixel(text, teal, 146));
    param.SetValue(false);
    EXPECT_EQ(pulsing->GetLabel()->GetColor(), text);
}

} // namespace
