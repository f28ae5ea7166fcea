#include "RodudodTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "ui/controls/Bitmap.h"
#include "ui/controls/Button.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/ModuleWrapper.h"

#include <gtest/gtest.h>

namespace {

using namespace UI::Rodudod;

struct TestButton : UI::Button
{
    TestButton(UI::Frame* frame, UI::Window* parent, const char* name) : UI::Button(frame, parent, name, MODE_DEFAULT)
    {
    }
    void Draw(UI::DrawContext& context) override { UI::Window::Draw(context); }
};

struct ModuleWrapperTest : RodudodTest::HostFixture
{
    ModuleWrapperTest() : RodudodTest::HostFixture({445, 240}) {}
    DrawTest::OverrideFolder folder;

    std::int32_t Size(const ModuleWrapper& panel, const char* property)
    {
        return static_cast<std::int32_t>(panel.GetPropertyValue<std::uint32_t>(property).ValueOr(0u));
    }
    UI::Button* Make(UI::Window* parent, const char* name) { return new TestButton(&frame, parent, name); }
    checked_value<std::uint32_t> Tint(const ModuleWrapper& panel)
    {
        return panel.GetPropertyValue<checked_value<std::uint32_t>>(ModuleWrapper::kTintColorProperty).ValueOr({});
    }
};

TEST_F(ModuleWrapperTest, WithoutAHeaderImageTheTitleSitsAtThePaddingCentredInTheHeader)
{
    auto* panel = new ModuleWrapper(&frame, nullptr, "Plugin Wrapper");
    panel->SetRect(0, 0, 445, 240);
    panel->SetTitle("De-crackle");
    EXPECT_FALSE(panel->GetHeaderImage()->IsVisible());
    UI::Text* title = panel->GetHeaderTitle();
    EXPECT_EQ(title->GetName(), String("Plugin Wrapper Header Title"));
    const std::int32_t header = Size(*panel, ModuleWrapper::kHeaderHeightProperty);
    EXPECT_EQ(title->GetRect().left, Size(*panel, ModuleWrapper::kHeaderPaddingProperty));
    EXPECT_EQ(title->GetRect().top, header / 2 - title->GetHeight() / 2);
    EXPECT_GT(title->GetWidth(), 0) << "sized to its text";
}

TEST_F(ModuleWrapperTest, WithAHeaderImageTheTitleStandsBesideItsBottomAndBothTakeTheTint)
{
    folder.WritePNG("png/Logo.png", *UI::DIBits::CreateSized(30, 20, 0xFFFFFFFFu));
    auto* panel = new ModuleWrapper(&frame, nullptr, "Plugin Wrapper", String("png/Logo.png"));
    panel->SetRect(0, 0, 445, 240);
    panel->SetTitle("De-crackle");
    UI::Bitmap* image = panel->GetHeaderImage();
    UI::Text* title = panel->GetHeaderTitle();
    ASSERT_TRUE(image->IsVisible());
    EXPECT_EQ(image->GetParent(), title->GetParent()) << "both in the header box";
    const UI::Rect at = image->GetRect();
    EXPECT_EQ(title->GetRect().left, at.left + 30 - 1 + Size(*panel, ModuleWrapper::kHeaderSpacingProperty));
    EXPECT_EQ(title->GetRect().top + title->GetHeight() - 1, at.top + 20 - 1 + 4 - 1) << "last row at y - 1";

    const checked_value<std::uint32_t> tint = Tint(*panel);
    ASSERT_TRUE(tint) << "the sheet sets the tint";
    EXPECT_EQ(title->GetColor(), *tint);
    panel->SetPropertyValue(ModuleWrapper::kTintColorProperty,
                            Util::ValueHolder::Of(checked_value<std::uint32_t>(0xFF102030u)));
    EXPECT_EQ(title->GetColor(), 0xFF102030u);
    panel->SetPropertyValue(ModuleWrapper::kTintColorProperty, Util::ValueHolder::Of(checked_value<std::uint32_t>()));
    EXPECT_EQ(title->GetColor(), 0xFF102030u) << "an unset tint changes nothing";

    panel->SetHeaderImage({});
    EXPECT_FALSE(image->IsVisible());
    EXPECT_EQ(title->GetRect().left, Size(*panel, ModuleWrapper::kHeaderPaddingProperty));
    Render();
    SavePicture("rodudod-module-wrapper");
}

TEST_F(ModuleWrapperTest, TheTabOrderTakesEachWindowsFirstButtonLeftInOrderAndRightReversed)
{
    auto* panel = new ModuleWrapper(&frame, nullptr, "Plugin Wrapper");
    panel->SetRect(0, 0, 445, 240);
    auto* bypass = Make(nullptr, "Bypass");
    auto* holder = new UI::Window(&frame, nullptr, "Holder");
    auto* inner = new UI::Window(&frame, holder, "Inner");
    auto* first = Make(inner, "First");
    Make(inner, "Second");
    auto* logo = new UI::Window(&frame, nullptr, "Logo");
    auto* reset = Make(nullptr, "Reset");
    panel->AddFooterWindowLeft(bypass);
    panel->AddFooterWindowLeft(holder);
    panel->AddFooterWindowRight(logo);
    panel->AddFooterWindowRight(reset);
    EXPECT_EQ(panel->GetFooterTabOrder(), (std::vector<UI::Window*>{bypass, first, reset}))
        << "one button per window, depth first; the logo holds none";

    auto* help = Make(nullptr, "Help");
    auto* presets = Make(nullptr, "Presets");
    panel->AddHeaderWindowRight(help);
    panel->AddHeaderWindowRight(presets);
    EXPECT_EQ(panel->GetHeaderTabOrder(), (std::vector<UI::Window*>{presets, help}))
        << "the header image holds no button";
}

} // namespace
