#include "RodudodTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "Canvas/UI/WindowFactory.h"
#include "ui/controls/Text.h"
#include "ui/properties/PropertyTypeRegistry.h"
#include "ui/rodudod/StyledControls.h"
#include "ui/rodudod/Tab.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace UI::Rodudod;

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kLeft = 0xFFC00000u;
constexpr std::uint32_t kCentre = 0xFF00C000u;
constexpr std::uint32_t kCentreEdge = 0xFF006000u;
constexpr std::uint32_t kRight = 0xFF0000C0u;
constexpr std::uint32_t kInactive = 0xFF404040u;

struct TabTest : RodudodTest::HostFixture
{
    DrawTest::OverrideFolder folder;

    void WriteImage(const std::string& name, int w, int h, std::uint32_t colour)
    {
        folder.WritePNG(name, *UI::DIBits::CreateSized(w, h, colour));
    }
    // Caps 6 wide, a centre 5 wide whose last column is darker, so that a cut tile shows.
    // Without a centre, a centre 0 pixels wide is written.
    void WriteSet(const std::string& prefix, int height, bool withCentre = true)
    {
        for (const char* state : {"Active", "Inactive"}) {
            const bool active = std::string(state) == "Active";
            const std::string base = "png/Tab_" + prefix + state;
            WriteImage(base + "_Left.png", 6, height, active ? kLeft : kInactive);
            WriteImage(base + "_Right.png", 6, height, active ? kRight : kInactive);
            if (withCentre) {
                auto centre = UI::DIBits::CreateSized(5, height, active ? kCentre : kInactive);
                for (int y = 0; y < height; ++y)
                    centre->GetPixels()[y * centre->GetRowPixels() + 4] = active ? kCentreEdge : kInactive;
                folder.WritePNG(base + "_Center.png", *centre);
            } else {
                WriteImage(base + "_Center.png", 0, height, kCentre);
            }
        }
    }
    void SetStyleText(Tab& tab, const char* text)
    {
        tab.SetPropertyValue(Tab::kStyleProperty, canvas.GetPropertyTypeRegistry().FromText(Tab::kStyleTypeName, text));
    }
};

TEST_F(TabTest, ImageTabsAreLockedToTheLeftImagesHeightAndCentreTheirCaption)
{
    WriteSet("", 20);
    auto* tab = new Tab(&frame, nullptr, "General Tab", "General");
    EXPECT_EQ(tab->GetWidth(), Tab::kWidth);
    EXPECT_EQ(tab->GetHeight(), 20);
    tab->SetRect(0, 0, 30, 50);
    EXPECT_EQ(tab->GetHeight(), 20) << "the height is locked";
    tab->SetRect(0, 0, Tab::kWidth, 50);
    UI::Text* caption = tab->GetCaptionText();
    EXPECT_EQ(caption->GetRect().left, (Tab::kWidth - caption->GetWidth()) / 2);
    EXPECT_EQ(caption->GetRect().top, 6);
    tab->SetActive(true);
    EXPECT_EQ(caption->GetColor(), 0xFFFFFFFFu) << "TabTextActiveColor";
}

TEST_F(TabTest, TheCentreTilesBetweenTheCapsWithTheLastTileCut)
{
    WriteSet("", 10);
    auto* tab = new Tab(&frame, nullptr, "Tab");
    tab->SetRect(10, 10, 30, 10);
    tab->SetActive(true);
    Render();
    // Caps at 0..5 and 24..29; tiles at 6, 11, 16 (full) and 21..23 (cut before its darker column).
    EXPECT_EQ(At(10 + 5, 15), kLeft);
    EXPECT_EQ(At(10 + 6, 15), kCentre);
    EXPECT_EQ(At(10 + 10, 15), kCentreEdge);
    EXPECT_EQ(At(10 + 20, 15), kCentreEdge);
    EXPECT_EQ(At(10 + 23, 15), kCentre) << "the last tile ends at W - 1 - w(right)";
    EXPECT_EQ(At(10 + 24, 15), kRight);
    EXPECT_EQ(At(10 + 29, 15), kRight);
    EXPECT_EQ(At(10 + 30, 15), kBlack);

    tab->SetRect(10, 10, 8, 10);
    Render();
    EXPECT_EQ(At(10 + 1, 15), kLeft) << "narrower than both caps: no tile, the right cap overlaps";
    EXPECT_EQ(At(10 + 2, 15), kRight);
    EXPECT_EQ(At(10 + 8, 15), kBlack);
}

TEST_F(TabTest, ACentreImageWithoutColumnsIsNotTiled)
{
    WriteSet("", 10, false);
    auto* tab = new Tab(&frame, nullptr, "Tab");
    tab->SetRect(10, 10, 30, 10);
    tab->SetActive(true);
    Render();
    const auto& centre = tab->GetImages(true).centre;
    EXPECT_TRUE(!centre || centre->GetWidth() == 0);
    EXPECT_EQ(At(10, 15), kLeft) << "drawing ends";
    EXPECT_EQ(At(10 + 15, 15), kBlack);
    EXPECT_EQ(At(10 + 29, 15), kRight);
}

TEST_F(TabTest, TheFileStyleIsThirtySixHighWithItsCaptionAtSixteenEight)
{
    WriteSet("File_", 20);
    auto* tab = new Tab(&frame, nullptr, "File Tab", "File", Tab::Style::File);
    tab->MoveTo(10, 10);
    EXPECT_EQ(tab->GetHeight(), Tab::kFileHeight);
    EXPECT_EQ(tab->GetCaptionText()->GetRect().left, 16);
    EXPECT_EQ(tab->GetCaptionText()->GetRect().top, 8);
    tab->SetActive(true);
    Render();
    EXPECT_EQ(At(10 + 52, 10 + 20), 0xFF3A3B43u) << "filled with TabBGActiveColor";
    EXPECT_EQ(At(10 + 1, 10 + 2), kBlack) << "outside the slanted edge";
    SavePicture("rodudod-tab-file");
}

TEST_F(TabTest, ALayoutStyleChangeReloadsTheImagesAndResetsTheHeight)
{
    WriteSet("", 20);
    WriteSet("Popover_", 24);
    RegisterWindowTypes(canvas.GetWindowFactory());
    auto* tab = dynamic_cast<Tab*>(canvas.GetWindowFactory().Create(String(Tab::kTypeName), &frame, nullptr, "Tab"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetStyle(), Tab::Style::Normal);
    EXPECT_EQ(tab->GetHeight(), 20);
    SetStyleText(*tab, "Popover");
    EXPECT_EQ(tab->GetStyle(), Tab::Style::Popover);
    EXPECT_EQ(tab->GetHeight(), 24);
    ASSERT_TRUE(tab->GetImages(true).left);
    EXPECT_EQ(tab->GetImages(true).left->GetHeight(), 24);
}

TEST_F(TabTest, ADisabledActiveTabShowsTheInactiveCaptionColourAtAlpha153)
{
    WriteSet("Popover_", 20);
    auto* tab = new Tab(&frame, nullptr, "Tab", "Caption", Tab::Style::Popover);
    tab->SetActive(true);
    tab->SetEnabled(false);
    EXPECT_EQ(tab->GetAlpha(), Tab::kDisabledAlpha);
    EXPECT_EQ(tab->GetCaptionText()->GetAlpha(), Tab::kDisabledAlpha);
    EXPECT_EQ(tab->GetCaptionText()->GetColor(), 0xFF85908Au) << "TabTextInactiveColor";
    tab->SetEnabled(true);
    EXPECT_EQ(tab->GetAlpha(), 255);
    EXPECT_EQ(tab->GetCaptionText()->GetColor(), 0xFFFFFFFFu);
}

TEST_F(TabTest, TheArchivesPopoverTabsDraw)
{
    auto* first = new Tab(&frame, nullptr, "General Tab", "General", Tab::Style::Popover);
    auto* second = new Tab(&frame, nullptr, "Advanced Tab", "Advanced", Tab::Style::Popover);
    first->MoveTo(5, 5);
    second->MoveTo(5 + Tab::kWidth, 5);
    first->SetActive(true);
    EXPECT_GT(first->GetHeight(), 0);
    Render();
    SavePicture("rodudod-tab-popover");
}

} // namespace
