#include "RodudodTestSupport.h"

#include "Canvas/UI/WindowFactory.h"
#include "ui/rodudod/SimpleOverlay.h"
#include "ui/rodudod/StyledControls.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using UI::Rodudod::SimpleOverlay;

struct SimpleOverlayTest : RodudodTest::HostFixture
{
};

TEST_F(SimpleOverlayTest, CoversItsRectangleWithWhiteAtAlpha68AndNotItsChildren)
{
    WindowFactory factory;
    UI::Rodudod::RegisterWindowTypes(factory);
    auto* overlay = dynamic_cast<SimpleOverlay*>(factory.Create(SimpleOverlay::kTypeName, &frame, nullptr, "Dim"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetOverlayColor(), 0xFFFFFFFFu);
    EXPECT_EQ(overlay->GetOverlayAlpha(), 68u);
    overlay->SetRect(10, 10, 40, 20);
    auto* child = new SimpleOverlay(&frame, overlay, "Child");
    child->SetPropertyValue(SimpleOverlay::kColorProperty, Util::ValueHolder::Of(std::uint32_t{0xFF00FF00u}));
    child->SetPropertyValue(SimpleOverlay::kAlphaProperty, Util::ValueHolder::Of(std::uint32_t{255}));
    child->SetRect(0, 0, 10, 10);

    Render();
    SavePicture("rodudod-simple-overlay");
    EXPECT_EQ(At(10, 10), 0xFF444444u) << "white at 68 over black, the child not drawn";
    EXPECT_EQ(At(49, 29), 0xFF444444u);
    EXPECT_EQ(At(50, 29), 0xFF000000u);
    EXPECT_EQ(At(9, 10), 0xFF000000u);

    overlay->SetPropertyValue(SimpleOverlay::kColorProperty, Util::ValueHolder::Of(std::uint32_t{0xFFFF0000u}));
    overlay->SetPropertyValue(SimpleOverlay::kAlphaProperty, Util::ValueHolder::Of(std::uint32_t{0x1FF}));
    EXPECT_EQ(overlay->GetOverlayColor(), 0xFFFF0000u);
    Render();
    EXPECT_EQ(At(20, 20), 0xFFFF0000u) << "the next repaint, the alpha's low byte";
    delete overlay;
}

} // namespace
