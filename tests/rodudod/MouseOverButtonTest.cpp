#include "RodudodTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "Canvas/UI/WindowFactory.h"
#include "ui/properties/PropertyTypeRegistry.h"
#include "ui/rodudod/MouseOverButton.h"
#include "ui/rodudod/StyledControls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace UI::Rodudod;
using Base = UI::MouseOverPixmapButton;

struct MouseOverButtonTest : RodudodTest::HostFixture
{
    std::string Image(const MouseOverButton& button, const char* property)
    {
        return button.GetStringProperty(property).ValueOr(String("")).Bytes();
    }
    void SetStyleText(MouseOverButton& button, const char* text)
    {
        button.SetPropertyValue(MouseOverButton::kStyleProperty,
                                canvas.GetPropertyTypeRegistry().FromText(MouseOverButton::kStyleTypeName, text));
    }
};

TEST_F(MouseOverButtonTest, TheCloseStyleLoadsItsFourImagesAndHighlightingShowsTheMouseOverPair)
{
    auto* button = new MouseOverButton(&frame, nullptr, "Close", MouseOverButton::Style::Close);
    button->MoveTo(10, 10);
    EXPECT_EQ(Image(*button, Base::kNormalImageProperty), "png/CloseButtonNormal.png");
    EXPECT_EQ(Image(*button, Base::kNormalHoverImageProperty), "png/CloseButtonMouseOverNormal.png");
    EXPECT_EQ(Image(*button, Base::kPressedImageProperty), "png/CloseButtonPressed.png");
    EXPECT_EQ(Image(*button, Base::kPressedHoverImageProperty), "png/CloseButtonMouseOverPressed.png");
    EXPECT_EQ(button->GetWidth(), 13) << "auto-resized to the normal image";
    EXPECT_EQ(button->GetHeight(), 13);
    const auto normal = button->GetCurrentImage();
    button->OnMouseEnter();
    EXPECT_NE(button->GetCurrentImage(), normal);
    button->OnMouseLeave();

    button->SetHighlighted(true);
    EXPECT_EQ(Image(*button, Base::kNormalImageProperty), "png/CloseButtonMouseOverNormal.png");
    EXPECT_EQ(Image(*button, Base::kNormalHoverImageProperty), "png/CloseButtonMouseOverNormal.png");
    EXPECT_EQ(Image(*button, Base::kPressedImageProperty), "png/CloseButtonMouseOverPressed.png");
    EXPECT_EQ(Image(*button, Base::kPressedHoverImageProperty), "png/CloseButtonMouseOverPressed.png");
    button->SetHighlighted(false);
    EXPECT_EQ(Image(*button, Base::kNormalImageProperty), "png/CloseButtonNormal.png");

    SetStyleText(*button, "presets");
    EXPECT_EQ(Image(*button, Base::kNormalImageProperty), "png/CommonControls/PresetsNormal.png")
        << "a style change reloads; names are read ignoring case";
    SetStyleText(*button, "Pre sets");
    EXPECT_EQ(button->GetPropertyValue<MouseOverButton::Style>(MouseOverButton::kStyleProperty)
                  .ValueOr(MouseOverButton::Style::HelpSolid),
              MouseOverButton::Style::Presets)
        << "an unknown name leaves the style";
    Render();
    SavePicture("rodudod-mouse-over-button");
}

TEST_F(MouseOverButtonTest, SingleImageStylesTintFromThePaletteAndIgnoreHighlighting)
{
    auto* button = new MouseOverButton(&frame, nullptr, "Expand", MouseOverButton::Style::TabExpand);
    EXPECT_EQ(Image(*button, Base::kNormalImageProperty), "png/MainWindow/ICO TabExpand.png");
    EXPECT_EQ(Image(*button, Base::kPressedHoverImageProperty), "png/MainWindow/ICO TabExpand.png");
    EXPECT_TRUE(button->GetPropertyValue<bool>(Base::kUseOverlaysProperty).ValueOr(false));
    const auto overlay = [&](const char* name) {
        return button->GetPropertyValue<checked_value<std::uint32_t>>(name).ValueOr({});
    };
    EXPECT_EQ(overlay(Base::kNormalOverlayProperty), checked_value<std::uint32_t>(0xFFBBC4BEu))
        << "TabButtonActiveColor";
    EXPECT_EQ(overlay(Base::kNormalHoverOverlayProperty), checked_value<std::uint32_t>(0xFFFFFFFFu))
        << "TabButtonHoverColor";
    EXPECT_EQ(overlay(Base::kPressedOverlayProperty), checked_value<std::uint32_t>(0xFFFFFFFFu));
    EXPECT_EQ(overlay(Base::kPressedHoverOverlayProperty), checked_value<std::uint32_t>(0xFFBBC4BEu));
    button->SetHighlighted(true);
    EXPECT_EQ(Image(*button, Base::kNormalImageProperty), "png/MainWindow/ICO TabExpand.png");
}

TEST_F(MouseOverButtonTest, OverrideKeepsTheLayoutsImagesThroughHighlighting)
{
    auto* button = new MouseOverButton(&frame, nullptr, "Custom");
    EXPECT_EQ(Image(*button, Base::kNormalImageProperty), "png/Help/QuestionMarkNormal.png") << "style 0";
    SetStyleText(*button, "Override");
    button->SetStringProperty(Base::kNormalImageProperty, "png/CloseButtonNormal.png");
    button->SetHighlighted(true);
    EXPECT_FALSE(button->IsHighlighted());
    EXPECT_EQ(Image(*button, Base::kNormalImageProperty), "png/CloseButtonNormal.png");
    EXPECT_EQ(Image(*button, Base::kPressedImageProperty), "png/Help/QuestionMarkPressed.png");
}

TEST_F(MouseOverButtonTest, AnImageSetGivesOneImageWithItsOverlays)
{
    MouseOverButton::ImageSet set{String("png/CloseButtonLightNormal.png"), 0xFF112233u, {}, 0xFF445566u, {}};
    auto* button = new MouseOverButton(&frame, nullptr, "Set", MouseOverButton::Style::HelpSolid, set);
    for (const char* property : {Base::kNormalImageProperty, Base::kNormalHoverImageProperty,
                                 Base::kPressedImageProperty, Base::kPressedHoverImageProperty})
        EXPECT_EQ(Image(*button, property), "png/CloseButtonLightNormal.png") << property;
    EXPECT_EQ(button->GetPropertyValue<checked_value<std::uint32_t>>(Base::kPressedOverlayProperty).ValueOr({}),
              checked_value<std::uint32_t>(0xFF112233u));
    EXPECT_FALSE(button->GetPropertyValue<checked_value<std::uint32_t>>(Base::kPressedHoverOverlayProperty).ValueOr({}))
        << "an absent colour leaves the overlay unset";
    EXPECT_EQ(button->GetWidth(), 13);
}

TEST_F(MouseOverButtonTest, LayoutsCreateItByTypeName)
{
    RegisterWindowTypes(canvas.GetWindowFactory());
    UI::Window* window =
        canvas.GetWindowFactory().Create(String(MouseOverButton::kTypeName), &frame, nullptr, String("Help"));
    auto* button = dynamic_cast<MouseOverButton*>(window);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Image(*button, Base::kNormalImageProperty), "png/Help/QuestionMarkNormal.png");
    EXPECT_EQ(button->GetWidth(), 21);
}

} // namespace
