#include "RodudodTestSupport.h"
#include "draw/DrawTestSupport.h"

#include "Canvas/UI/WindowFactory.h"
#include "qvbase/util/Clipboard.h"
#include "ui/controls/Menu.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/EditBox.h"
#include "ui/rodudod/StyledControls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace UI::Rodudod;
namespace Clip = Util::Clipboard;

constexpr std::uint32_t kBlack = 0xFF000000u;

using ControlsTest::ClipboardData;
using ControlsTest::FloatBytes;

struct EditBoxTest : RodudodTest::HostFixture
{
    DrawTest::OverrideFolder folder;
    Clip::Format format = Clip::RegisterFormat(Clip::kSliderValueFormatName);

    EditBoxTest() { Clip::SetData(0, {}, {}, String("")); }

    // The texts of the frame's context menu.
    static std::vector<std::string> Items(const UI::Menu& menu)
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < menu.GetItemCount(); ++i)
            texts.push_back(menu.GetItemWindow(i)->GetText().Bytes());
        return texts;
    }
};

TEST_F(EditBoxTest, BoxTypesChooseHeightAndBackgroundAndTheHeightStaysLocked)
{
    struct Row
    {
        bool multiLine;
        int boxType;
        int height;
        bool highlightable;
    };
    const Row rows[] = {
        {false, 0, 17, true}, {false, 1, 22, false}, {false, 2, 17, true}, {false, 7, 17, true}, {true, 1, 20, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.boxType);
        EditBox box(&frame, nullptr, "Name", String("x"), row.multiLine, row.boxType, 0);
        EXPECT_EQ(box.GetHeight(), row.height);
        EXPECT_EQ(box.GetWidth(), EditBox::kWidth);
        EXPECT_EQ(box.alignment, 1) << "centred";
        EXPECT_EQ(box.margin, 4);
        ControlBackground* background = box.GetBackground();
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->GetName(), String("Name Background"));
        EXPECT_EQ(box.GetChild(0), background) << "behind the text";
        EXPECT_EQ(background->IsHighlightable(), row.highlightable);
        box.SetRect(5, 6, 90, 40);
        EXPECT_EQ(box.GetHeight(), row.height) << "a layout's height does not change it";
        EXPECT_EQ(box.GetWidth(), 90);
        EXPECT_EQ(background->GetRect(), (UI::Rect{0, 89, 0, row.height - 1}));
    }
}

TEST_F(EditBoxTest, TheTextIsCentredVerticallyAndTakesThePaletteColourOfItsStyle)
{
    for (const int style : {0, 1, 5}) {
        SCOPED_TRACE(style);
        EditBox box(&frame, nullptr, "Edit", String("12.5"), false, 1, style);
        UI::Window* caption = box.GetCaption();
        const int th = caption->GetHeight();
        EXPECT_EQ(caption->GetRect().top, 22 / 2 - (th - 1) / 2);
        const char* name = style == 1 ? "SecondaryTextColor" : "ListBoxItemTextColor";
        EXPECT_EQ(caption->GetColor(), *canvas.GetPaletteColor(String(name)));
    }
}

TEST_F(EditBoxTest, CopyWritesTheFloatAndItsTextZeroWithoutANumber)
{
    EditBox box(&frame, nullptr, "Edit");
    EXPECT_EQ(box.GetClipboardFormat(), Clip::RegisterFormat("vendaro_audio_slidervalue"));
    box.OnMenuItem(EditBox::ITEM_COPY);
    EXPECT_EQ(ClipboardData(format), FloatBytes(0.0f));
    EXPECT_EQ(Clip::GetText(0, Clip::kMaxTextSize), String("0.00000"));

    box.SetNumber(-2.75f);
    box.OnMenuItem(EditBox::ITEM_COPY);
    EXPECT_EQ(ClipboardData(format), FloatBytes(-2.75f));
    EXPECT_EQ(Clip::GetText(0, Clip::kMaxTextSize), String("-2.75000"));
}

TEST_F(EditBoxTest, PastePrefersThePrivateFormatAndRefusesWhatIsNoNumber)
{
    struct Row
    {
        const char* what;
        std::vector<std::uint8_t> data;
        std::string text;
        bool pasted;
        float number;
    };
    const std::vector<std::uint8_t> longer = [] {
        std::vector<std::uint8_t> bytes = FloatBytes(4.5f);
        bytes.resize(6, 0xEE);
        return bytes;
    }();
    const Row rows[] = {
        {"private wins over text", FloatBytes(3.25f), "7", true, 3.25f},
        {"first 4 bytes of more", longer, "", true, 4.5f},
        {"no fallback to text", {0x00, 0x00, 0x80}, "7", false, 0.0f},
        {"private above 10000 bytes", std::vector<std::uint8_t>(10001, 0), "7", false, 0.0f},
        {"not clamped", FloatBytes(500.0f), "", true, 500.0f},
        {"text alone", {}, "1e3", true, 1000.0f},
        {"NaN text", {}, "NaN", false, 0.0f},
        {"words", {}, "twelve", false, 0.0f},
        {"text above 1000 bytes", {}, std::string(1000, '1'), false, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EditBox box(&frame, nullptr, "Edit");
        box.rangeMin = 0.0f;
        box.rangeMax = 1.0f;
        int edits = 0;
        Util::ConnectTrackedSlot(
            box.edited, [&] { ++edits; }, box);
        Clip::SetData(0, row.data.empty() ? checked_value<Clip::Format>() : checked_value<Clip::Format>(format),
                      row.data, String(row.text.c_str()));
        box.OnMenuItem(EditBox::ITEM_PASTE);
        EXPECT_EQ(edits, row.pasted ? 1 : 0);
        EXPECT_EQ(box.GetNumber().IsPresent(), row.pasted);
        if (row.pasted) {
            EXPECT_FLOAT_EQ(*box.GetNumber(), row.number);
            EXPECT_FALSE(box.GetText().IsEmpty()) << "the text is rewritten";
        }
    }
}

TEST_F(EditBoxTest, TheContextMenuOffersPasteOnlyForANumberAndStaysInsideTheFrame)
{
    auto* box = new EditBox(&frame, nullptr, "Edit");
    box->SetRect(20, 20, 100, 17);
    EXPECT_FALSE(box->OnRightButtonDown({5, 5}, 0)) << "no context menu";

    auto* menu = new UI::Menu(&frame, nullptr, "Menu", 0);
    frame.SetContextMenu(menu);
    Util::SetClipboardText(0, "NaN");
    EXPECT_TRUE(box->OnRightButtonDown({5, 5}, 0));
    EXPECT_EQ(Items(*menu), (std::vector<std::string>{"Copy"}));
    EXPECT_EQ(menu->GetRect().left, 25);
    EXPECT_EQ(menu->GetRect().top, 25);
    menu->Close();

    Util::SetClipboardText(0, "0.5");
    EXPECT_TRUE(box->OnRightButtonDown({5, 5}, 0));
    EXPECT_EQ(Items(*menu), (std::vector<std::string>{"Copy", "Paste"}));
    const UI::Rect paste = menu->GetItemRect(1);
    const UI::Point at{menu->GetRect().left + paste.left + 2, menu->GetRect().top + paste.top + 2};
    host->Mouse(UI::Frame::kLeftDown, at, UI::ModifierFlags::kLeftButton);
    host->Mouse(UI::Frame::kLeftUp, at, 0);
    EXPECT_EQ(box->GetNumber(), checked_value<float>(0.5f)) << "the item pastes";
    menu->Close();

    menu->SetMinimumWidth(300);
    EXPECT_TRUE(box->OnRightButtonDown({5, 5}, 0));
    EXPECT_EQ(menu->GetRect().left, frame.GetWidth() - menu->GetWidth()) << "a frame narrower than the menu";
    EXPECT_LT(menu->GetRect().left, 0);
    menu->Close();

    frame.SetCapture(menu);
    EXPECT_TRUE(box->OnRightButtonDown({5, 5}, 0)) << "handled without a menu";
    EXPECT_FALSE(menu->IsVisible());
    frame.ReleaseCapture();
    delete menu;
    delete box;
}

TEST_F(EditBoxTest, LayoutsCreateTheEditBoxesAndTheKitHoldsOne)
{
    WindowFactory factory;
    RegisterWindowTypes(factory);
    for (const char* type : {EditBox::kTypeName, SearchEditBox::kTypeName}) {
        SCOPED_TRACE(type);
        UI::Window* window = factory.Create(type, &frame, nullptr, "Made");
        auto* box = dynamic_cast<EditBox*>(window);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetText(), String(""));
        EXPECT_EQ(box->GetBoxType(), 0);
        EXPECT_EQ(box->GetColorStyle(), 0);
        EXPECT_EQ(box->GetHeight(), 17);
        delete window;
    }
    EXPECT_TRUE(GetControlKit().HasEditBoxCreator());
}

TEST_F(EditBoxTest, TheSearchBoxShowsItsPromptWhileEmptyAndTheTextStartsRightOfTheIcon)
{
    folder.WritePNG(SearchEditBox::kIconImage, *UI::DIBits::CreateSized(10, 14, 0xFFFF0000u));
    auto* box = new SearchEditBox(&frame, nullptr, "Find");
    EXPECT_EQ(box->alignment, 0) << "left-justified";
    UI::Text* prompt = box->GetPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->GetName(), String("Find Prompt text"));
    EXPECT_EQ(prompt->GetLayoutRole(), UI::LayoutRole::Unplaced);
    EXPECT_EQ(prompt->GetText(), String("Search"));
    box->UnlockHeight();
    box->SetRect(10, 10, 120, 20);
    EXPECT_EQ(box->GetTextCaption()->GetRect().left, 10) << "the icon's width";
    EXPECT_EQ(prompt->GetRect().left, 10);
    EXPECT_EQ(prompt->GetRect().top, box->GetTextCaption()->GetRect().top);

    Render();
    EXPECT_TRUE(prompt->IsVisible());
    EXPECT_EQ(At(10, 10 + 3), 0xFFFF0000u) << "icon at (0, 20 / 2 - 14 / 2)";
    EXPECT_NE(At(10, 10 + 2), 0xFFFF0000u);
    EXPECT_EQ(At(19, 10 + 16), 0xFFFF0000u);
    EXPECT_NE(At(19, 10 + 17), 0xFFFF0000u);

    box->SetText(String("a"));
    Render();
    EXPECT_FALSE(prompt->IsVisible()) << "typing hides it";
    box->SetStringProperty(SearchEditBox::kPromptTextProperty, "Filter");
    EXPECT_EQ(prompt->GetText(), String("Filter"));
    EXPECT_EQ(box->GetText(), String("a")) << "the typed text stays";
    box->SetText(String(""));
    Render();
    EXPECT_TRUE(prompt->IsVisible()) << "shown again at the next repaint";
    box->SetPropertyValue(SearchEditBox::kPromptColorProperty, Util::ValueHolder::Of(std::uint32_t{0xFF123456u}));
    EXPECT_EQ(prompt->GetColor(), 0xFF123456u);
    delete box;
}

TEST_F(EditBoxTest, PromptColourStartsAtTheWindowColour)
{
    SearchEditBox box(&frame, nullptr, "Find");
    const checked_value<std::uint32_t> colour =
        box.GetPropertyValue<std::uint32_t>(SearchEditBox::kPromptColorProperty);
    ASSERT_TRUE(colour);
    EXPECT_EQ(box.GetPrompt()->GetColor(), *colour);
}

// The archive's own images, for a person to look at.
TEST_F(EditBoxTest, EditBoxesLookRight)
{
    folder.~OverrideFolder();
    new (&folder) DrawTest::OverrideFolder();
    auto* plain = new EditBox(&frame, nullptr, "Plain", String("12.50"));
    plain->SetRect(8, 6, 100, 17);
    auto* indented = new EditBox(&frame, nullptr, "Indented", String("Preset name"), false, 1, 1);
    indented->SetRect(8, 30, 100, 22);
    auto* frameless = new EditBox(&frame, nullptr, "Frameless", String("hover me"), false, 2, 0);
    frameless->SetRect(120, 6, 100, 17);
    frameless->GetBackground()->OnMouseEnter();
    auto* search = new SearchEditBox(&frame, nullptr, "Search");
    search->SetRect(120, 30, 110, 17);
    Render();
    SavePicture("rodudod-editboxes");
    EXPECT_NE(At(58, 14), kBlack) << "the plain box's background";
    EXPECT_NE(At(58, 41), kBlack);
    EXPECT_NE(At(122, 8), kBlack) << "the hovered frameless box";
    EXPECT_TRUE(search->GetPrompt()->IsVisible());
}

} // namespace
