#include "RodudodTestSupport.h"

#include "Canvas/UI/WindowFactory.h"
#include "plugincore/controller/FloatParamMemory.h"
#include "ui/controls/Text.h"
#include "ui/draw/Font.h"
#include "ui/rodudod/RedirivScrubText.h"
#include "ui/rodudod/StyledControls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using UI::RedirivScrubText;

struct RedirivScrubTextTest : RodudodTest::HostFixture
{
    Controller::FloatParamMemory param{0.0f, {-20000.0f, 200000.0f}, String()};
    UI::Window* parent = nullptr;
    RedirivScrubText* scrub = nullptr;

    RedirivScrubTextTest()
    {
        parent = new UI::Window(&frame, nullptr, "Panel");
        parent->SetRect(0, 0, 240, 80);
        scrub = new RedirivScrubText(&frame, parent, "Frequency", &param);
        scrub->MoveTo(40, 30);
    }
    ~RedirivScrubTextTest() override { delete parent; }

    void Set(const char* name, const Util::ValueHolder& value) { ASSERT_TRUE(scrub->SetPropertyValue(name, value)); }
    std::string Readout() const { return scrub->GetText().Bytes(); }
    std::string Units() const { return scrub->GetUnitLabel()->GetText().Bytes(); }
    const UI::Font& ReadoutFont() const { return *canvas.GetFont(UI::DEFAULTFONT_NORMAL, false); }
};

TEST_F(RedirivScrubTextTest, PropertiesAndLabelsAsBuilt)
{
    ControlsTest::ExpectPropertiesInOrder(
        *scrub, {"Fill Color Palette ID", "Palette Color For Units", "Readout Font", "Abbreviate Thousands", "Label",
                 "Label Font", "LabelColor", "Label X Offset", "Label Y Offset", "Units", "Units Font", "Units Color",
                 "Units X Offset", "Units Y Offset", "Num Decimal Places", "Min Displayed Digits"});
    UI::Text* caption = scrub->GetAutoLabel();
    UI::Text* units = scrub->GetUnitLabel();
    EXPECT_EQ(caption->GetName(), String("Frequency Auto Label"));
    EXPECT_EQ(caption->GetParent(), parent) << "beside the readout";
    EXPECT_EQ(caption->GetToolTipSource(), scrub);
    EXPECT_EQ(caption->GetLayoutRole(), UI::LayoutRole::Unplaced);
    EXPECT_FALSE(caption->IsDeletedWithParent());
    EXPECT_EQ(units->GetName(), String("Frequency Unit Label"));
    EXPECT_EQ(units->GetParent(), scrub);
    EXPECT_FALSE(units->IsDeletedWithParent());
    EXPECT_EQ(scrub->GetLayoutRole(), UI::LayoutRole::Placed);
    EXPECT_EQ(scrub->GetUnitsXOffset(), *scrub->GetPropertyValue<std::int32_t>("Units X Offset"));
    EXPECT_EQ(scrub->GetAlpha(), 255u);

    WindowFactory factory;
    UI::Rodudod::RegisterWindowTypes(factory);
    UI::Window* made = factory.Create(RedirivScrubText::kTypeName, &frame, parent, "Made");
    EXPECT_NE(dynamic_cast<RedirivScrubText*>(made), nullptr);
    delete made;
    EXPECT_EQ(parent->FindChild(String("Made Auto Label")), nullptr) << "its caption goes with it";
}

TEST_F(RedirivScrubTextTest, ThousandsAreAbbreviatedWithAKBeforeTheUnits)
{
    Set("Units", Util::ValueHolder::Of(String("Hz")));
    param.SetValue(12345.0f);
    EXPECT_EQ(Readout(), "12345") << "abbreviation off: the base's text";
    EXPECT_EQ(Units(), "Hz");

    Set("Abbreviate Thousands", Util::ValueHolder::Of(true));
    struct Row
    {
        float value;
        const char* readout;
        const char* units;
    };
    const Row rows[] = {
        {999.0f, "999", "Hz"},     {1000.0f, "1.00", "kHz"},  {1234.0f, "1.23", "kHz"}, {12345.0f, "12.3", "kHz"},
        {12344.0f, "12.3", "kHz"}, {12399.6f, "12.4", "kHz"}, {9999.6f, "10.0", "kHz"}, {99999.6f, "100", "kHz"},
        {-5000.0f, "-5000", "Hz"}, {123456.0f, "123", "kHz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        param.SetValue(row.value);
        EXPECT_EQ(Readout(), row.readout);
        EXPECT_EQ(Units(), row.units);
    }
    Set("Units", Util::ValueHolder::Of(String("")));
    param.SetValue(2000.0f);
    EXPECT_EQ(Units(), "k") << "k alone without units";

    Set("Units", Util::ValueHolder::Of(String("Hz")));
    param.SetValue(2000.0f);
    Set("Abbreviate Thousands", Util::ValueHolder::Of(false));
    EXPECT_EQ(Readout(), "2000");
    EXPECT_EQ(Units(), "Hz") << "switching the abbreviation off brings the plain units back";
}

TEST_F(RedirivScrubTextTest, TheWindowFitsItsTextAndTheUnitsSitFlushRight)
{
    Set("Units", Util::ValueHolder::Of(String("Hz")));
    Set("Units X Offset", Util::ValueHolder::Of(std::int32_t{5}));
    for (const float value : {3.0f, 12345.0f, -750.0f}) {
        SCOPED_TRACE(value);
        param.SetValue(value);
        UI::Text* units = scrub->GetUnitLabel();
        EXPECT_EQ(scrub->GetWidth(), ReadoutFont().GetStringWidthAtUnitSize(scrub->GetText()) + 5 + units->GetWidth());
        EXPECT_EQ(scrub->GetHeight(), ReadoutFont().GetHeight());
        EXPECT_EQ(units->GetRect().right, scrub->GetWidth() - 1);
        EXPECT_EQ(units->GetRect().top, scrub->GetHeight() / 2 - units->GetHeight() / 2);
        EXPECT_EQ(scrub->GetRect().left, 40) << "the position stays";
    }
    Set("Units Y Offset", Util::ValueHolder::Of(std::int32_t{2}));
    EXPECT_EQ(scrub->GetUnitLabel()->GetRect().top,
              scrub->GetHeight() / 2 - scrub->GetUnitLabel()->GetHeight() / 2 + 2);

    Set("Label", Util::ValueHolder::Of(String("Cutoff")));
    Set("Label Y Offset", Util::ValueHolder::Of(std::int32_t{-20}));
    Set("Label X Offset", Util::ValueHolder::Of(std::int32_t{4}));
    EXPECT_EQ(scrub->GetAutoLabel()->GetText(), String("Cutoff"));
    EXPECT_EQ(scrub->GetAutoLabel()->GetRect().top, 30 - 20) << "20 pixels above, in the parent";
    EXPECT_EQ(scrub->GetAutoLabel()->GetRect().left, 44);
    scrub->MoveTo(60, 50);
    EXPECT_EQ(scrub->GetAutoLabel()->GetRect().TopLeft(), (UI::Point{64, 30})) << "it follows the readout";
}

TEST_F(RedirivScrubTextTest, DisablingTurnsReadoutAndUnitsGreyAndDimsAllThree)
{
    const std::uint32_t fill = scrub->GetFillColor();
    scrub->SetEnabled(false);
    EXPECT_EQ(scrub->GetColor(), RedirivScrubText::kDisabledColor);
    EXPECT_EQ(scrub->GetUnitLabel()->GetColor(), RedirivScrubText::kDisabledColor);
    for (const UI::Window* window : {static_cast<UI::Window*>(scrub), static_cast<UI::Window*>(scrub->GetUnitLabel()),
                                     static_cast<UI::Window*>(scrub->GetAutoLabel())})
        EXPECT_EQ(window->GetAlpha(), 120u) << window->GetName().Bytes();
    scrub->SetEnabled(true);
    EXPECT_EQ(scrub->GetColor(), fill);
    EXPECT_EQ(scrub->GetUnitLabel()->GetColor(), fill) << "palette colour for units";
    for (const UI::Window* window : {static_cast<UI::Window*>(scrub), static_cast<UI::Window*>(scrub->GetUnitLabel()),
                                     static_cast<UI::Window*>(scrub->GetAutoLabel())})
        EXPECT_EQ(window->GetAlpha(), 255u) << window->GetName().Bytes();

    Set("Palette Color For Units", Util::ValueHolder::Of(false));
    Set("Units Color", Util::ValueHolder::Of(std::uint32_t{0xFF102030u}));
    scrub->ApplyPalette();
    EXPECT_EQ(scrub->GetUnitLabel()->GetColor(), 0xFF102030u) << "the units keep their own colour";
}

TEST_F(RedirivScrubTextTest, TheFillColourComesFromThePaletteByName)
{
    Set("Fill Color Palette ID", Util::ValueHolder::Of(String("SecondaryTextColor")));
    EXPECT_EQ(scrub->GetColor(), *canvas.GetPaletteColor(String("SecondaryTextColor")));
    Set("Fill Color Palette ID", Util::ValueHolder::Of(String("NoSuchColour")));
    EXPECT_EQ(scrub->GetColor(), RedirivScrubText::kDefaultColor);
}

TEST_F(RedirivScrubTextTest, DecimalsAndDigitsFollowTheirProperties)
{
    param.SetValue(12.5f);
    Set("Num Decimal Places", Util::ValueHolder::Of(std::uint32_t{2}));
    EXPECT_EQ(Readout(), "12.50");
    EXPECT_EQ(scrub->GetWidth(), ReadoutFont().GetStringWidthAtUnitSize(scrub->GetText()) + scrub->GetUnitsXOffset() +
                                     scrub->GetUnitLabel()->GetWidth());
    Set("Num Decimal Places", Util::ValueHolder::Of(std::uint32_t{0}));
    param.SetValue(1.5f);
    Set("Min Displayed Digits", Util::ValueHolder::Of(std::uint32_t{3}));
    EXPECT_EQ(Readout(), "1.50") << "three digits shown";
}

TEST_F(RedirivScrubTextTest, TheUnderlineDotsEverySecondColumnBelowTheBaseline)
{
    param.SetValue(12345.0f);
    scrub->underline = true;
    Render();
    const int row = 30 + ReadoutFont().GetAscent() + 1;
    const int width = ReadoutFont().GetStringWidthAtUnitSize(scrub->GetText());
    for (int x = 0; x < width; ++x)
        EXPECT_EQ(At(40 + x, row) != 0xFF000000u, x % 2 == 0) << x;
    EXPECT_EQ(At(40 + width + 1, row), 0xFF000000u) << "only under the number";
}

// The readout with its caption and units, for a person to look at.
TEST_F(RedirivScrubTextTest, TheReadoutLooksRight)
{
    Set("Units", Util::ValueHolder::Of(String("Hz")));
    Set("Abbreviate Thousands", Util::ValueHolder::Of(true));
    Set("Label", Util::ValueHolder::Of(String("Frequency")));
    Set("Label Y Offset", Util::ValueHolder::Of(std::int32_t{-16}));
    param.SetValue(12345.0f);
    auto* disabled = new RedirivScrubText(&frame, parent, "Disabled", &param);
    disabled->MoveTo(140, 30);
    disabled->SetEnabled(false);
    Render();
    SavePicture("rodudod-scrub-text");
    bool drawn = false;
    for (int x = 40; x < 40 + scrub->GetWidth(); ++x)
        for (int y = 30; y < 30 + scrub->GetHeight(); ++y)
            drawn = drawn || At(x, y) != 0xFF000000u;
    EXPECT_TRUE(drawn);
}

} // namespace
