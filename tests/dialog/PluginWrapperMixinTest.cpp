// The plug-in wrapper frame on a headless screen: its style set-up, the maker logo following the
// wrapper's tint, and popovers placed at their header buttons.
#include "restoration/ui/dialog/PluginWrapperMixin.h"

#include "rodudod/RodudodTestSupport.h"

#include "qvbase/util/ConfigFile.h"
#include "ui/controls/Bitmap.h"
#include "ui/draw/Image.h"
#include "ui/rodudod/ModuleWrapper.h"

#include <gtest/gtest.h>

namespace {

struct PluginWrapperMixinTest : RodudodTest::ArchiveOpener, ControlsTest::HostFixture
{
    PluginWrapperMixinTest() : ControlsTest::HostFixture({445, 240}) {}

    Util::ConfigFile settings{String("SOFTWARE/Vendaro/WrapperTest")};

    // The colour (alpha dropped) of the logo's first pixel that shows.
    std::uint32_t LogoColour(const UI::PluginWrapperMixin& mixin)
    {
        const std::shared_ptr<const UI::DIBits> bits = mixin.GetMakerLogo()->GetImage()->GetBits();
        for (int y = 0; y < bits->GetHeight(); ++y)
            for (int x = 0; x < bits->GetWidth(); ++x)
                if (bits->GetPixel(x, y) >> 24)
                    return bits->GetPixel(x, y) & 0xFFFFFFu;
        return 0;
    }
    void SetTint(UI::PluginWrapperMixin& mixin, checked_value<std::uint32_t> tint)
    {
        mixin.GetWrapper()->SetPropertyValue(String(UI::ModuleWrapper::kTintColorProperty),
                                             Util::ValueHolder::Of(tint));
    }
};

TEST_F(PluginWrapperMixinTest, TheStyleSetUpNeedsBothTheCanvasAndTheSettings)
{
    const UI::Palette* before = canvas.GetPalette();
    UI::PluginWrapperStyleSetupHelper skipped(&canvas, nullptr);
    EXPECT_EQ(canvas.GetPalette(), before) << "no settings store: nothing is set up";
    UI::PluginWrapperStyleSetupHelper done(&canvas, &settings);
    EXPECT_NE(dynamic_cast<const UI::WXPalette*>(canvas.GetPalette()), nullptr) << "the product palette";
}

TEST_F(PluginWrapperMixinTest, TheMakerLogoFollowsTheWrappersTint)
{
    UI::PluginWrapperMixin mixin(&canvas, &frame, &settings);
    const checked_value<std::uint32_t> sheet = mixin.GetTintColor();
    ASSERT_TRUE(sheet) << "the style sheet tints the wrapper";
    EXPECT_EQ(LogoColour(mixin), *sheet & 0xFFFFFFu) << "tinted from the start";
    SetTint(mixin, 0xFF204060u);
    EXPECT_EQ(LogoColour(mixin), 0x204060u);
    SetTint(mixin, {});
    EXPECT_NE(LogoColour(mixin), 0x204060u) << "an unset tint gives the logo its own colours";
    EXPECT_NE(LogoColour(mixin), 0u);
}

TEST_F(PluginWrapperMixinTest, APopoverHangsFromItsButtonUnlessTheButtonLeftTheWrapper)
{
    UI::PluginWrapperMixin mixin(&canvas, &frame, &settings);
    mixin.GetWrapper()->SetRect(0, 0, 445, 240);
    auto* popover = new UI::Window(&frame, nullptr, "Popover");
    popover->SetRect(0, 0, 200, 100);
    UI::Window* options = mixin.GetOptionsButton();
    const UI::Rect at = options->GetAbsoluteRect();
    mixin.PlacePopoverAtButton(popover, options);
    EXPECT_EQ(popover->GetRect(), (UI::Rect{at.left - 4 - 200, at.left - 4 - 1, at.top - 2, at.top - 2 + 99}))
        << "its top-right corner 4 left of and 2 above the button's";

    auto* elsewhere = new UI::Window(&frame, nullptr, "Elsewhere");
    options->SetParent(elsewhere, &frame);
    popover->SetRect(5, 6, 200, 100);
    mixin.PlacePopoverAtButton(popover, options);
    EXPECT_EQ(popover->GetRect(), (UI::Rect{5, 204, 6, 105}));
}

} // namespace
