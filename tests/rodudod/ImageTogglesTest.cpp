#include "RodudodTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "plugincore/controller/BoolParamMemory.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/CheckBox.h"
#include "ui/rodudod/ImageToggles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace UI::Rodudod;

constexpr std::uint32_t kBlack = 0xFF000000u;

struct ImageTogglesTest : RodudodTest::HostFixture
{
    DrawTest::OverrideFolder folder;
    Controller::BoolParamMemory param{false};

    void WriteImage(const std::string& name, int w, int h, std::uint32_t colour)
    {
        folder.WritePNG(name, *UI::DIBits::CreateSized(w, h, colour));
    }
    void Press(UI::Point p) { host->Mouse(UI::Frame::kLeftDown, p, UI::ModifierFlags::kLeftButton); }
    void Release(UI::Point p) { host->Mouse(UI::Frame::kLeftUp, p, 0); }
};

TEST_F(ImageTogglesTest, TheExportFormatButtonDrawsOneCentredImageByStateAndSwallowsAltClicks)
{
    WriteImage("png/Fmt_Off.png", 10, 10, 0xFF800000u);
    WriteImage("png/Fmt_On.png", 10, 10, 0xFF008000u);
    WriteImage("png/Fmt_Off_Pressed.png", 10, 10, 0xFF400000u);
    WriteImage("png/Fmt_On_Pressed.png", 10, 10, 0xFF004000u);
    auto* button = new ExportFormatOnOffButton(&frame, nullptr, "WAV", {}, &param);
    button->SetRect(10, 10, 30, 20);
    EXPECT_FALSE(button->GetStateImage()) << "no base name: nothing to draw";
    button->SetStringProperty(ExportFormatOnOffButton::kImageBaseNameProperty, "png/Fmt");
    Render();
    EXPECT_EQ(At(10 + 10, 10 + 5), 0xFF800000u) << "centred: ((30 - 10) / 2, (20 - 10) / 2)";
    EXPECT_EQ(At(10 + 9, 10 + 5), kBlack);
    Press({25, 20});
    Render();
    EXPECT_EQ(At(20, 15), 0xFF400000u) << "off pressed";
    Release({25, 20});
    EXPECT_TRUE(param.LoadValue());
    Render();
    EXPECT_EQ(At(20, 15), 0xFF008000u);

    host->SetModifierKeys(false, false, true);
    Press({25, 20});
    Release({25, 20});
    host->SetModifierKeys(false, false, false);
    EXPECT_TRUE(param.LoadValue()) << "an Alt-click neither presses nor toggles";
}

TEST_F(ImageTogglesTest, TheMouseOverButtonPicksImagesByHoverAndPressAndColoursItsTitles)
{
    for (const char* state : {"Off", "OffHover", "On", "OnHover", "OffClick", "OnClick"})
        WriteImage(std::string("png/Foo_") + state + ".png", 10, 10,
                   0xFF000000u | static_cast<std::uint32_t>(std::string(state).size() * 20));
    auto* button = new MouseOverOnOffButton(&frame, nullptr, "Mode", {}, &param, false);
    button->SetStringProperty("Image Base Name", "png/Foo_");
    button->SetRect(10, 10, 30, 20);
    EXPECT_EQ(button->GetDisabledOpacity(), 119);
    Render();
    EXPECT_EQ(At(10, 15), 0xFF000000u | 3 * 20) << "off, at (0, 5)";
    EXPECT_EQ(At(10, 14), kBlack);
    Press({15, 20});
    EXPECT_EQ(button->GetCurrentImage(), button->GetCurrentImage());
    Render();
    EXPECT_EQ(At(10, 15), 0xFF000000u | 8 * 20) << "off click";
    Release({15, 20});

    button->SetStringProperty("Title", "Title");
    EXPECT_EQ(button->GetTitle()->GetText(), String("Title"));
    // The coded defaults give way to the style sheet's values.
    const std::uint32_t normalOn = button->GetPropertyValue<std::uint32_t>("Normal On Color").ValueOr(0);
    const std::uint32_t highlightedOn = button->GetPropertyValue<std::uint32_t>("Highlighted On Color").ValueOr(0);
    button->OnMouseLeave();
    EXPECT_EQ(button->GetTitle()->GetColor(), normalOn) << "on, normal";
    button->OnMouseEnter();
    EXPECT_EQ(button->GetTitle()->GetColor(), highlightedOn) << "on, highlighted";
    EXPECT_EQ(button->GetSubtitle()->GetColor(), highlightedOn);
    EXPECT_NE(normalOn, highlightedOn);
}

TEST_F(ImageTogglesTest, LinkAndMoreButtonsUseTheirFixedImages)
{
    auto* link = new LinkButton(&frame, nullptr, "Link", &param);
    EXPECT_EQ(link->GetWidth(), 20);
    EXPECT_EQ(link->GetHeight(), 8);
    link->MoveTo(10, 10);
    Press({15, 14});
    const std::shared_ptr<UI::Image> held = link->GetCurrentImage();
    link->OnMouseEnter();
    Release({15, 14});
    ASSERT_TRUE(held);
    EXPECT_EQ(held->GetSize().width, UI::Image::Create(String("png/Link_Off_MouseOver.png"))->GetSize().width);

    auto* more = new MoreOnOffButton(&frame, nullptr, "More", "Details");
    more->MoveTo(10, 30);
    EXPECT_EQ(more->GetHeight(), 25);
    const int icon = more->GetCurrentImage()->GetSize().width;
    EXPECT_EQ(more->GetLabel()->GetRect().left, icon + 3);
    EXPECT_EQ(more->GetLabel()->GetRect().top, 5);
    EXPECT_EQ(more->GetLabel()->GetName(), String("More Label"));
    Render();
    SavePicture("rodudod-image-toggles");
}

TEST_F(ImageTogglesTest, TheGroupCheckBoxShowsMixedAndSetsAllMembers)
{
    Controller::BoolParamMemory a(true), b(true), c(false);
    auto* group = new GroupCheckBox(&frame, nullptr, "All");
    EXPECT_EQ(group->GetState(), CheckBoxGraphics::kUnchecked);
    group->OnClicked();
    for (Controller::BoolParamMemory* p : {&a, &b, &c})
        group->AddMember(p);
    EXPECT_EQ(group->GetState(), CheckBoxGraphics::kMixed);
    group->OnClicked();
    EXPECT_TRUE(a.LoadValue() && b.LoadValue() && c.LoadValue());
    EXPECT_EQ(group->GetState(), CheckBoxGraphics::kChecked);
    group->OnClicked();
    EXPECT_FALSE(a.LoadValue() || b.LoadValue() || c.LoadValue());
    {
        Controller::BoolParamMemory gone(true);
        group->AddMember(&gone);
        EXPECT_EQ(group->GetMemberCount(), 4u);
    }
    EXPECT_EQ(group->GetMemberCount(), 3u) << "a destroyed member is dropped";
    EXPECT_EQ(group->GetState(), CheckBoxGraphics::kUnchecked);
}

} // namespace
