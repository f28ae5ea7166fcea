#include "RodudodTestSupport.h"

#include "plugincore/controller/EnumParamMemory.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/Text.h"
#include "ui/draw/ImageCache.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/ComboBox.h"
#include "ui/rodudod/StyledControls.h"

#include "Canvas/UI/WindowFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Rodudod::ComboBox;
using UI::Rodudod::ComboBoxPopup;
using UI::Rodudod::ComboBoxSpinButton;

constexpr int kBoxWidth = 80;

// A styled canvas (the archive's style sheet, the product palette, the styled pop-up creator) with a
// 300 x 400 editor host.
struct ComboBoxTest : RodudodTest::ArchiveOpener, ::testing::Test
{
    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{300, 400});
    UI::Frame& frame = host->GetFrame();

    ComboBoxTest()
    {
        ControlsTest::UseNamedFonts(canvas);
        canvas.SetPalette(std::make_unique<UI::WXPalette>());
        UI::Rodudod::InstallStyledControls(canvas);
        canvas.SetActiveFrame(&frame);
    }

    ComboBox* MakeBox(int style, const std::vector<String>& items = {}, int x = 20, int y = 30,
                      const String& label = String(""), int labelPosition = ComboBox::Left)
    {
        auto* box = new ComboBox(&frame, nullptr, "Quality", label, nullptr, style, labelPosition, 0);
        box->SetRect(x, y, kBoxWidth, box->GetHeight());
        for (const String& item : items)
            box->AddItem(item);
        return box;
    }

    static UI::HeadlessHostWindow& PopupHost(ComboBox& box)
    {
        return *dynamic_cast<UI::HeadlessHostWindow*>(box.GetPopupHostWindow());
    }

    void RenderAll(ComboBox* open)
    {
        frame.RefreshAll();
        host->DispatchUpdate();
        if (!open)
            return;
        PopupHost(*open).GetFrame().RefreshAll();
        PopupHost(*open).DispatchUpdate();
    }

    std::uint32_t At(int x, int y) const { return host->GetScreen().GetPixel(x, y) | 0xFF000000u; }
};

std::vector<String> Texts(std::initializer_list<const char*> items)
{
    std::vector<String> texts;
    for (const char* item : items)
        texts.emplace_back(item);
    return texts;
}

TEST_F(ComboBoxTest, EachStyleHasItsHeightPartsAndTypingArea)
{
    struct Case
    {
        int style;
        int height;
        bool background, divider, secondDivider, gear, spin;
        int arrowZone;
    };
    const Case cases[] = {
        {ComboBox::Normal, 21, true, false, false, false, false, 22},
        {ComboBox::Gear, 21, true, true, false, true, false, 32},
        {ComboBox::Fade, 33, true, false, false, false, false, 22},
        {ComboBox::SpinButtons, 21, true, true, true, false, true, 22},
        {ComboBox::Popover, 18, false, false, false, false, false, 22},
    };
    for (const Case& c : cases) {
        ComboBox* box = MakeBox(c.style);
        SCOPED_TRACE(c.style);
        EXPECT_EQ(box->GetHeight(), c.height);
        EXPECT_EQ(box->GetWidth(), kBoxWidth);
        EXPECT_EQ(box->GetBackground()->IsVisible(), c.background);
        EXPECT_EQ(box->GetDivider()->IsVisible(), c.divider);
        EXPECT_EQ(box->GetSecondDivider()->IsVisible(), c.secondDivider);
        EXPECT_EQ(box->GetGearButton()->IsVisible(), c.gear);
        EXPECT_EQ(box->GetSpinUpButton()->IsVisible(), c.spin);
        EXPECT_EQ(box->GetSpinDownButton()->IsVisible(), c.spin);
        EXPECT_EQ(box->GetArrowZoneWidth(), c.arrowZone);
        EXPECT_EQ(box->GetDivider()->GetRect().left, kBoxWidth - c.arrowZone);
        EXPECT_EQ(box->GetDivider()->GetWidth(), 1) << "a one-pixel line";
        EXPECT_EQ(box->GetDivider()->GetHeight(), c.height);
        delete box;
    }

    ComboBox* normal = MakeBox(ComboBox::Normal);
    EXPECT_EQ(normal->GetTextEntryRect(), (UI::Rect{0, 57, 0, 20}));
    ComboBox* gear = MakeBox(ComboBox::Gear);
    EXPECT_EQ(gear->GetGearButton()->GetRect(), (UI::Rect{49, 79, 0, 20}));
    EXPECT_EQ(gear->GetSecondDivider()->GetRect().left, 29);
    EXPECT_TRUE(gear->GetTextEntryRect().IsEmpty());
    EXPECT_TRUE(MakeBox(ComboBox::Fade)->GetTextEntryRect().IsEmpty());
    ComboBox* spin = MakeBox(ComboBox::SpinButtons);
    EXPECT_EQ(spin->GetSpinUpButton()->GetRect(), (UI::Rect{43, 57, 1, 10}));
    EXPECT_EQ(spin->GetSpinDownButton()->GetRect(), (UI::Rect{43, 57, 11, 20}));
    EXPECT_EQ(spin->GetSecondDivider()->GetRect().left, 42);
    EXPECT_EQ(spin->GetTextEntryRect(), (UI::Rect{0, 41, 0, 20}));
    ComboBox* popover = MakeBox(ComboBox::Popover);
    ASSERT_NE(popover->GetPopoverPiece(2, false), nullptr);
    EXPECT_EQ(popover->GetTextEntryRect().right, 79 - popover->GetPopoverPiece(2, false)->GetWidth());
}

TEST_F(ComboBoxTest, ChangingTheStylePropertyRestylesAtOnce)
{
    ComboBox* box = MakeBox(ComboBox::Normal, Texts({"Low", "High"}));
    EXPECT_EQ(box->GetPopup()->GetOwnerHeight(), 21);
    box->SetPropertyValue(String(ComboBox::kStyleProperty), Util::ValueHolder::Of(ComboBox::Popover));
    EXPECT_EQ(box->GetHeight(), 18);
    EXPECT_FALSE(box->GetBackground()->IsVisible());
    EXPECT_NE(box->GetPopoverPiece(0, true), nullptr) << "the pressed pieces are loaded too";
    box->SetPropertyValue(String(ComboBox::kStyleProperty), Util::ValueHolder::Of(ComboBox::Fade));
    EXPECT_EQ(box->GetHeight(), 33);
    EXPECT_TRUE(box->GetBackground()->IsVisible());
    EXPECT_EQ(box->GetPopup()->GetOwnerHeight(), 36);
    EXPECT_EQ(box->GetPopup()->GetPreferredSize().height, 72);
}

TEST_F(ComboBoxTest, LayoutsCreateItByNameWithTheSheetsBackground)
{
    WindowFactory& factory = canvas.GetWindowFactory();
    UI::Window* made = factory.Create("Rodudod ComboBox", &frame, nullptr, "Made");
    auto* box = dynamic_cast<ComboBox*>(made);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetStyle(), ComboBox::Normal);
    EXPECT_EQ(box->GetLabelPosition(), ComboBox::Left);
    EXPECT_EQ(box->GetLabel(), nullptr);
    const String sheet = box->GetStringProperty(ComboBox::kBaseImageProperty).ValueOr(String(""));
    EXPECT_EQ(sheet, String("png/ControlBackground/TolvaneStyle_ControlBackground")) << "the sheet wins";
    EXPECT_EQ(box->GetBackground()->GetBaseImage(), sheet);
    const String coded(UI::Rodudod::ControlBackground::kBasePath);
    box->SetPropertyValue(String(ComboBox::kBaseImageProperty), Util::ValueHolder::Of(coded));
    EXPECT_EQ(box->GetBackground()->GetBaseImage(), coded);
    EXPECT_EQ(box->GetBackground()->GetName(), String("Made Background"));
    EXPECT_EQ(box->GetSpinUpButton()->GetLayoutRole(), UI::LayoutRole::Unplaced);
    EXPECT_EQ(box->GetSpinUpButton()->GetName(), String("Made Spin Button Up"));
    EXPECT_EQ(box->GetTextMargin(), 5);
    EXPECT_EQ(box->GetColor(), 0xFF000000u);
    EXPECT_EQ(box->GetPopupScrollView()->GetScrollBarInset(), 5);

    const UI::ControlKit& kit = UI::Rodudod::GetControlKit();
    EXPECT_TRUE(kit.HasComboBoxCreator());
    EXPECT_TRUE(kit.HasComboBoxPopupCreator());
    EXPECT_EQ(kit.CreateComboBoxPopup(nullptr, box), nullptr) << "the pop-up needs a host's frame";
    EXPECT_EQ(kit.CreateComboBoxPopup(&frame, box->GetBackground()), nullptr) << "and a combo box";
}

TEST_F(ComboBoxTest, EveryBoxOfAStyledCanvasGetsTheStyledPopup)
{
    auto* plain = new UI::ComboBox(&frame, nullptr, "Plain", String(), nullptr);
    plain->SetRect(10, 10, 60, 20);
    plain->AddItem("One");
    auto* popup = dynamic_cast<ComboBoxPopup*>(plain->GetPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetOwnerHeight(), 20) << "rows as high as a plain box";
    EXPECT_EQ(popup->GetPopupOffset(), (UI::Point{0, 25}));
    EXPECT_NE(popup->GetDividerBits(), nullptr);
}

TEST_F(ComboBoxTest, StepsFollowTheShownNumberWhenNothingIsSelected)
{
    struct Case
    {
        const char* caption;
        bool up;
        checked_value<unsigned int> chosen;
    };
    const Case cases[] = {
        {"100", true, 1u}, {"100", false, 0u}, {"1000", true, {}}, {"1000", false, 2u},
        {"10", true, 0u},  {"10", false, {}},  {"loud", true, {}}, {"loud", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.up ? " up" : " down"));
        ComboBox* box = MakeBox(ComboBox::SpinButtons, Texts({"64", "128", "256"}));
        box->SetCaption(c.caption);
        int chosen = 0;
        Util::ConnectTrackedSlot(
            box->indexChosen, [&](unsigned int) { ++chosen; }, *box);
        (c.up ? box->GetSpinUpButton() : box->GetSpinDownButton())->clicked();
        EXPECT_EQ(box->GetSelectedIndex(), c.chosen);
        EXPECT_EQ(chosen, c.chosen ? 1 : 0);
        delete box;
    }
}

TEST_F(ComboBoxTest, StepsFromASelectionMoveOneAndRechooseAtTheEnds)
{
    Controller::EnumParamMemory param(0, {String("64"), String("128"), String("256")});
    auto* box = new ComboBox(&frame, nullptr, "Size", String(""), &param, ComboBox::SpinButtons);
    ASSERT_EQ(box->GetItemCount(), 3u);
    box->SetUndoPrefixAndUnits(String("FFT size"), String(""));
    std::vector<String> undo;
    Util::ConnectTrackedSlot(
        box->UndoText(), [&](String& text) { undo.push_back(text); }, *box);
    int chosen = 0;
    Util::ConnectTrackedSlot(
        box->indexChosen, [&](unsigned int) { ++chosen; }, *box);

    box->StepDown();
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned int>(0u));
    EXPECT_EQ(chosen, 1) << "item 0 is chosen again";
    box->StepUp();
    box->StepUp();
    EXPECT_EQ(param.LoadValue(), 2u);
    box->StepUp();
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned int>(2u));
    EXPECT_EQ(chosen, 4) << "the last item is chosen again";
    ASSERT_FALSE(undo.empty());
    EXPECT_EQ(undo.back(), String("FFT size: 256"));

    ComboBox* empty = MakeBox(ComboBox::SpinButtons);
    empty->SetCaption("5");
    empty->StepUp();
    empty->StepDown();
    EXPECT_FALSE(empty->GetSelectedIndex());
}

TEST_F(ComboBoxTest, TheFadeStyleHoldsAtMostFourItems)
{
    ComboBox* box = MakeBox(ComboBox::Fade, Texts({"Log", "Lin", "Cos", "EqP", "Extra"}));
    EXPECT_EQ(box->GetItemCount(), 4u) << "the fifth item is refused";
    box->SetItems(Texts({"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(box->GetItemCount(), 4u);
    EXPECT_EQ(box->GetItemText(3), String("d"));

    ComboBox* normal = MakeBox(ComboBox::Normal, Texts({"a", "b", "c", "d", "e"}));
    normal->OnPopupItemChosen(4);
    normal->SetPropertyValue(String(ComboBox::kStyleProperty), Util::ValueHolder::Of(ComboBox::Fade));
    EXPECT_EQ(normal->GetItemCount(), 4u) << "becoming Fade drops the fifth item";
    EXPECT_FALSE(normal->GetSelectedIndex()) << "and its selection with it";
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_NE(normal->GetFadeIcon(i), nullptr) << i;
    EXPECT_EQ(normal->GetFadeIcon(4), nullptr);
}

TEST_F(ComboBoxTest, PopupGeometryAndHeightCap)
{
    ComboBox* few = MakeBox(ComboBox::Normal, Texts({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(few->GetMaxPopupHeight(), 210) << "ten rows";
    ComboBox* many =
        MakeBox(ComboBox::Normal, Texts({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}), 20, 60);
    EXPECT_EQ(many->GetMaxPopupHeight(), 150);
    many->OnPopupItemChosen(8);
    many->OpenPopup({5, 5}, false);
    UI::ScrollView* view = many->GetPopupScrollView();
    EXPECT_EQ(view->GetHeight(), 150);
    EXPECT_TRUE(many->GetBackground()->IsHighlighted());
    const int rowTop = 8 * 21 - view->GetScrollPosition().y;
    EXPECT_GE(rowTop, 0);
    EXPECT_LE(rowTop + 21, 150) << "the selected row is in view";
    EXPECT_EQ(PopupHost(*many).GetWindowRect().top, 60 + 21 + 5) << "five pixels below the box";

    ComboBoxPopup* popup = dynamic_cast<ComboBoxPopup*>(many->GetPopup());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(many->GetPopupScrollBarWidth());
    const int W = popup->GetWidth(), bar = *many->GetPopupScrollBarWidth();
    EXPECT_EQ(popup->GetItemRect(2), (UI::Rect{0, W - 3 - (bar - 1), 43, 63}));
    EXPECT_EQ(popup->ItemAtPoint({5, 0}), checked_value<int>());
    EXPECT_EQ(popup->ItemAtPoint({5, 22}), checked_value<int>(1));
    EXPECT_EQ(popup->ItemAtPoint({W - 17, 22}), checked_value<int>()) << "the scroll bar's zone";
    EXPECT_EQ(popup->ItemAtPoint({5, 11 * 21}), checked_value<int>());
    popup->Close();
    EXPECT_FALSE(many->GetBackground()->IsHighlighted());
}

TEST_F(ComboBoxTest, DisablingDimsBoxBackgroundAndLabel)
{
    ComboBox* box = MakeBox(ComboBox::Normal, {}, 60, 30, String("Quality"));
    ASSERT_NE(box->GetLabel(), nullptr);
    EXPECT_EQ(box->GetLabel()->GetColor(), box->GetPaletteColor(String("LabelTextColor")).ValueOr(0));
    box->SetEnabled(false);
    EXPECT_EQ(box->GetAlpha(), 119);
    EXPECT_EQ(box->GetBackground()->GetAlpha(), 119);
    EXPECT_EQ(box->GetLabel()->GetAlpha(), 119);
    box->SetEnabled(true);
    EXPECT_EQ(box->GetAlpha(), 255);
    EXPECT_EQ(box->GetLabel()->GetAlpha(), 255);
}

TEST_F(ComboBoxTest, TheLabelStandsAboveOrLeft)
{
    ComboBox* above = MakeBox(ComboBox::Normal, {}, 30, 81, String("Quality"), ComboBox::Above);
    EXPECT_EQ(above->GetLabel()->GetAbsolutePosition(), (UI::Point{31, 62}));
    above->SetPropertyValue(String(ComboBox::kLabelPositionProperty), Util::ValueHolder::Of(String("left")));
    ComboBox* left = MakeBox(ComboBox::Normal, {}, 120, 30, String("Quality"));
    EXPECT_EQ(left->GetLabel()->GetRect().right, 120 - 3 - 3 - 1) << "gap 3 and offset -3";
}

TEST_F(ComboBoxTest, SpinButtonsAreTintedCopiesOfTheirArrow)
{
    auto* up = new ComboBoxSpinButton(&frame, nullptr, "Up", false);
    EXPECT_EQ(up->GetWidth(), 15);
    EXPECT_EQ(up->GetHeight(), 10);
    const std::shared_ptr<UI::Image> normal = up->GetCurrentImage();
    ASSERT_NE(normal, nullptr);
    const std::shared_ptr<const UI::DIBits> bits = normal->GetBits();
    ASSERT_NE(bits, nullptr);
    const std::shared_ptr<UI::DIBits> source =
        UI::ImageCache::Instance().Load(String("png/ComboBox_SpinButton_Up.png"));
    ASSERT_NE(source, nullptr);
    int opaque = 0;
    for (int y = 0; y < bits->GetHeight(); ++y)
        for (int x = 0; x < bits->GetWidth(); ++x) {
            const std::uint32_t pixel = bits->GetPixel(x, y);
            EXPECT_EQ(pixel >> 24, source->GetPixel(x, y) >> 24) << "alpha kept";
            if ((pixel >> 24) == 0xFF) {
                ++opaque;
                EXPECT_EQ(pixel & 0xFFFFFFu, 0x363636u);
            }
        }
    EXPECT_GT(opaque, 0);
    EXPECT_NE(source->GetPixel(0, 0), 0x00363636u) << "the cached arrow is left alone";
}

// Every style closed and open, for a person to look at; the arrow and the popover face are checked.
TEST_F(ComboBoxTest, EveryStyleClosedAndOpen)
{
    const char* names[] = {"normal", "gear", "fade", "spin-buttons", "popover"};
    for (int style = ComboBox::Normal; style <= ComboBox::Popover; ++style) {
        SCOPED_TRACE(names[style]);
        const std::vector<String> items =
            style == ComboBox::Fade ? Texts({"Log", "Linear", "Cosine", "Equal"}) : Texts({"64", "128", "256"});
        ComboBox* box = MakeBox(style, items, 90, 40, String("Quality"));
        box->OnPopupItemChosen(1);
        box->GetLabel()->SetSize(50, 14); // the generic label does not size itself
        box->OnResize();
        RenderAll(nullptr);
        ControlsTest::SavePicture(*host, std::string("rodudod-combo-box-") + names[style]);
        const UI::Rect rect = box->GetAbsoluteRect();
        if (style == ComboBox::Popover) {
            const std::shared_ptr<UI::DIBits> left = box->GetPopoverPiece(0, false);
            ASSERT_NE(left, nullptr);
            EXPECT_EQ(At(rect.left + 2, rect.top + 9), left->GetPixel(2, 9) | 0xFF000000u) << "the left piece";
        } else {
            EXPECT_NE(At(rect.left + 30, rect.top + 2), 0xFF000000u) << "the background";
        }
        box->OpenPopup({5, 5}, false);
        RenderAll(box);
        ControlsTest::SavePicture(PopupHost(*box), std::string("rodudod-combo-box-") + names[style] + "-open");
        const UI::DIBits& list = PopupHost(*box).GetScreen();
        const int row = box->GetPopup()->GetOwnerHeight();
        const bool popover = style == ComboBox::Popover;
        const std::uint32_t unselected = box->GetPaletteColor(String(popover ? "PopoverComboBoxPopupUnselectedColor"
                                                                             : "ComboBoxPopupUnselectedColor"))
                                             .ValueOr(0);
        const std::uint32_t selected =
            box->GetPaletteColor(String(popover ? "PopoverComboBoxPopupSelectedColor" : "ComboBoxPopupSelectedColor"))
                .ValueOr(0);
        if (!popover) {
            EXPECT_EQ(list.GetPixel(box->GetWidth() - 4, 3) & 0xFFFFFFu, unselected & 0xFFFFFFu) << "row 0";
            EXPECT_EQ(list.GetPixel(box->GetWidth() - 4, row + 3) & 0xFFFFFFu, selected & 0xFFFFFFu)
                << "the highlighted row";
        }
        box->GetPopup()->Close();
        UI::Text* label = box->GetLabel();
        delete box;
        delete label; // a sibling of the box
    }
}

} // namespace
