#include "RodudodTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "Canvas/UI/WindowFactory.h"
#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/StyledControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace UI::Rodudod;

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kPlain = 0xFF204060u;
constexpr std::uint32_t kHighlight = 0xFFC0C0C0u;

struct BackgroundFixture : RodudodTest::HostFixture
{
    DrawTest::OverrideFolder folder;

    void WriteNine(const std::string& base, std::uint32_t colour)
    {
        for (const char* part : {"_TopLeft", "_TopFill", "_TopRight", "_LeftFill", "_CenterFill", "_RightFill",
                                 "_BottomLeft", "_BottomFill", "_BottomRight"})
            folder.WritePNG(base + part + ".png", *UI::DIBits::CreateSized(2, 2, colour));
    }
};

TEST_F(BackgroundFixture, AHighlightableBackgroundSwitchesToItsHighlightImagesWhileHoveredOrHighlighted)
{
    WriteNine("png/ControlBackground/ControlBackground", kPlain);
    WriteNine("png/ControlBackground/ControlBackgroundHighlight", kHighlight);
    auto* background = new ControlBackground(&frame, nullptr, "Background", 1, 0);
    background->SetRect(10, 10, 40, 20);
    EXPECT_TRUE(background->TracksHover());
    EXPECT_EQ(background->GetRect().Width(), 40);
    Render();
    EXPECT_EQ(At(30, 20), kPlain);
    background->OnMouseEnter();
    Render();
    EXPECT_EQ(At(30, 20), kHighlight);
    background->OnMouseLeave();
    background->SetHighlighted(true);
    Render();
    EXPECT_EQ(At(30, 20), kHighlight) << "the combo box highlights it while its list is open";
    background->SetHighlighted(false);
    Render();
    EXPECT_EQ(At(30, 20), kPlain);
}

TEST_F(BackgroundFixture, KindThreeDrawsOnlyWhileHoveredAndTwoPixelsInside)
{
    WriteNine("png/ControlBackground/ControlBackground", kPlain);
    WriteNine("png/ControlBackground/ControlBackgroundHighlight", kHighlight);
    auto* background = new ControlBackground(&frame, nullptr, "Background", 1, 3);
    background->SetRect(10, 10, 40, 20);
    Render();
    EXPECT_EQ(At(30, 20), kBlack) << "nothing until the mouse enters";
    background->OnMouseEnter();
    Render();
    EXPECT_EQ(At(30, 20), kHighlight);
    EXPECT_EQ(At(12, 12), kHighlight);
    EXPECT_EQ(At(11, 12), kBlack) << "2 px inside";
    EXPECT_EQ(At(47, 27), kHighlight);
    EXPECT_EQ(At(48, 27), kBlack);
}

TEST_F(BackgroundFixture, TypeTwoShowsTheIndentedImagesAndIgnoresANewBaseImage)
{
    WriteNine("png/IndentedBackground", kPlain);
    WriteNine("png/Other", kHighlight);
    auto* background = new ControlBackground(&frame, nullptr, "Background", 2, 2);
    background->SetRect(10, 10, 40, 20);
    EXPECT_FALSE(background->IsHighlightable());
    background->SetBaseImage("png/Other");
    EXPECT_EQ(background->GetBaseImage(), String("png/Other")) << "the path is stored";
    Render();
    EXPECT_EQ(At(30, 20), kPlain);
    const std::uint32_t border =
        background->GetPropertyValue<std::uint32_t>(ControlBackground::kBorderColorProperty).ValueOr(0) | kBlack;
    EXPECT_EQ(At(10, 20), border) << "kind 2 draws the ruler border";
    EXPECT_EQ(At(30, 10), border);
}

TEST_F(BackgroundFixture, TheTiledImageRepeatsFromItsTopLeftCorner)
{
    auto tile = UI::DIBits::CreateSized(3, 2, kPlain);
    tile->Row(0)[0] = kHighlight;
    folder.WritePNG("png/Tile.png", *tile);
    auto* tiled = new TiledImage(&frame, nullptr, "Tiled", "png/Tile.png", true);
    tiled->SetRect(10, 10, 8, 5);
    Render();
    EXPECT_EQ(At(10, 10), kHighlight);
    EXPECT_EQ(At(13, 12), kHighlight) << "second column, second row";
    EXPECT_EQ(At(16, 14), kHighlight) << "third tile, cut by the window";
    EXPECT_EQ(At(11, 10), kPlain);
    EXPECT_EQ(At(18, 10), kBlack);
}

TEST_F(BackgroundFixture, TheDividerKeepsItsLockedWidthAndTheButtonGroupPinsBothButtons)
{
    auto* divider = new ControlBackgroundDivider(&frame, nullptr, "Divider");
    EXPECT_EQ(divider->GetWidth(), 1);
    EXPECT_EQ(divider->GetHeight(), 16);
    divider->SetRect(5, 5, 2, 30);
    EXPECT_EQ(divider->GetWidth(), 1);
    EXPECT_EQ(divider->GetHeight(), 30);

    auto* left = new UI::Window(&frame, nullptr, "Left");
    auto* right = new UI::Window(&frame, nullptr, "Right");
    left->SetRect(50, 50, 30, 20);
    right->SetRect(60, 60, 40, 20);
    auto* group = new DialogButtonGroup(&frame, nullptr, "Buttons", left, right);
    EXPECT_EQ(left->GetParent(), group);
    group->SetRect(0, 0, 200, 25);
    EXPECT_EQ(left->GetRect().left, 0);
    EXPECT_EQ(right->GetRect().left, 160);
    EXPECT_EQ(right->GetRect().Width(), 40);

    delete right;
    EXPECT_EQ(group->GetRightButton(), nullptr) << "a destroyed button is dropped";
    left->MoveTo(7, 3);
    group->SetRect(0, 0, 150, 25);
    EXPECT_EQ(left->GetRect().left, 7) << "with one button nothing is laid out";
}

TEST_F(BackgroundFixture, RegistrationKeepsAnEarlierNameAndChangesNothingTheSecondTime)
{
    WindowFactory factory;
    ASSERT_TRUE(factory.Register<UI::Window>("Rodudod Box") == true);
    RegisterWindowTypes(factory);
    RegisterWindowTypes(factory);
    UI::Window* box = factory.Create("Rodudod Box", &frame, nullptr, "Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(dynamic_cast<Box*>(box), nullptr) << "the earlier creator stays";
    delete box;
    UI::Window* texture = factory.Create("Rodudod BackgroundTexture", &frame, nullptr, "Texture");
    EXPECT_NE(dynamic_cast<BackgroundTexture*>(texture), nullptr);
    EXPECT_EQ(texture->GetLayoutRole(), UI::LayoutRole::Placed) << "the factory places what it makes";
    delete texture;
}

// The archive's own images, for a person to look at.
TEST_F(BackgroundFixture, ArchiveBackgroundsLookRight)
{
    folder.~OverrideFolder();
    new (&folder) DrawTest::OverrideFolder();
    UI::Rodudod::TabView* view = new UI::Rodudod::TabView(&frame, nullptr, "Tabs", 1);
    view->SetRect(4, 4, 110, 70);
    auto* background = new ControlBackground(&frame, nullptr, "Background", 1, 0);
    background->SetRect(122, 8, 110, 24);
    auto* hovered = new ControlBackground(&frame, nullptr, "Hovered", 1, 0);
    hovered->SetRect(122, 40, 110, 24);
    hovered->OnMouseEnter();
    Render();
    SavePicture("rodudod-backgrounds");
    EXPECT_NE(At(60, 40), kBlack) << "the tab view's centre is drawn";
    EXPECT_NE(At(170, 20), kBlack);
}

} // namespace

namespace {

TEST(StyledRegistration, ThirtySixDistinctNamesAreOffered)
{
    const std::vector<String> names = UI::Rodudod::GetWindowTypeNames();
    EXPECT_EQ(names.size(), 36u);
    std::vector<std::string> sorted;
    for (const String& name : names)
        sorted.emplace_back(name.CStr());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no name twice";
}

struct StyledFactoryTest : RodudodTest::HostFixture
{
};

TEST_F(StyledFactoryTest, EveryRegisteredNameCreatesAWindowTheFactoryNamesBack)
{
    WindowFactory factory;
    UI::Rodudod::RegisterWindowTypes(factory);
    auto* parent = new UI::Window(&frame, nullptr, "Parent");
    for (const String& name : UI::Rodudod::GetWindowTypeNames()) {
        UI::Window* window = factory.Create(name, &frame, parent, String("Made ") + name);
        ASSERT_NE(window, nullptr) << name.CStr();
        EXPECT_EQ(factory.GetTypeName(window).value_or(String("")), name) << name.CStr();
    }
    delete parent;
}

} // namespace
