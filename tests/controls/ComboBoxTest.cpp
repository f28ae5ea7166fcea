#include "controls/ComboBoxTestSupport.h"
#include "controls/ControlsTestSupport.h"

#include "ui/controls/Text.h"
#include "ui/draw/Font.h"

#include <string>

namespace {

using ControlsTest::ComboBoxFixture;
// A plain unsigned parameter: its value texts are the decimal numbers.
struct Param : Controller::EnumParamMemory
{
    using EnumParamMemory::EnumParamMemory;
    String GetValueText(unsigned int value) const override { return EnumParam::GetValueText(value); }
};

constexpr std::uint32_t kKeyEnter = 13, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40,
                        kKeyKeypadEnter = 4096;

std::vector<std::string> Texts(const UI::ComboBox& box)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; i < box.GetItemCount(); ++i)
        texts.emplace_back(box.GetItemText(i).CStr() ? box.GetItemText(i).CStr() : "");
    return texts;
}

// Records the box's signals and undo texts in the order they come.
struct SignalLog
{
    std::vector<std::string> events;
    std::shared_ptr<int> tracker = std::make_shared<int>(0);

    explicit SignalLog(UI::ComboBox& box)
    {
        box.selectionChanged.Connect([this] { events.push_back("changed"); }, tracker);
        box.indexChosen.Connect([this](unsigned i) { events.push_back("indexChosen " + std::to_string(i)); }, tracker);
        box.selectionDone.Connect([this] { events.push_back("done"); }, tracker);
        box.UndoText().Connect([this](String& text) { events.push_back("undo " + std::string(text.CStr())); }, tracker);
    }
};

TEST_F(ComboBoxFixture, BoundToARangeItListsTheValuesAndFollowsTheParameter)
{
    Param param(4, {3, 6});
    UI::ComboBox* box = MakeBox({}, &param);
    EXPECT_EQ(Texts(*box), (std::vector<std::string>{"3", "4", "5", "6"}));
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(1u)) << "the default, 4";

    param.SetValue(5);
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(2u));
    EXPECT_EQ(box->GetSelectedText(), String("5"));

    box->OnPopupItemChosen(0);
    EXPECT_EQ(param.LoadValue(), 3u);
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(0u));
}

TEST_F(ComboBoxFixture, ADefaultOutsideTheRangeSelectsNothing)
{
    Param param(9, {3, 6});
    UI::ComboBox* box = MakeBox({}, &param);
    EXPECT_EQ(box->GetItemCount(), 4u);
    EXPECT_FALSE(box->GetSelectedIndex()) << "9 is no item";
    Param below(0, {3, 6});
    box->SetParam(&below);
    EXPECT_EQ(box->GetItemCount(), 4u);
    EXPECT_FALSE(box->GetSelectedIndex()) << "0 lies below the range";
    below.SetValue(4);
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(1u));
}

TEST_F(ComboBoxFixture, TheKitsCreatorsMakeAnUnboundBoxWithItsList)
{
    UI::Window* made = UI::ComboBox::CreateForKit(&frame, nullptr, "Made", "Label", String());
    auto* box = dynamic_cast<UI::ComboBox*>(made);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetLabelText(), String("Label"));
    EXPECT_FALSE(box->IsBound());
    ASSERT_NE(box->GetPopup(), nullptr) << "the pop-up from the canvas's kit";
    EXPECT_EQ(box->GetPopup()->GetParent(), box->GetPopupScrollView());
    EXPECT_EQ(box->GetRect().Width(), 100);
    EXPECT_EQ(box->GetRect().Height(), 20);
    EXPECT_EQ(box->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(box->GetBorderColor(), 0xFF888888u);
    EXPECT_EQ(UI::ComboBoxPopup::CreateForKit(&frame, nullptr), nullptr) << "a pop-up needs its box";
}

TEST_F(ComboBoxFixture, AnInvertedRangeLeavesTheItemsAndIgnoresValues)
{
    Param param(0, value_range<unsigned>{1, 0});
    UI::ComboBox* box = MakeBox({}, &param);
    box->AddItem("kept");
    box->SetSelectedIndex(0u);
    param.SetRange({1, 0});
    param.SetValue(7);
    EXPECT_EQ(Texts(*box), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(0u));
}

TEST_F(ComboBoxFixture, AChoiceSignalsInOrderThenRecordsItsUndoText)
{
    Param param(3, {3, 6});
    UI::ComboBox* box = MakeBox({}, &param);
    SignalLog log(*box);
    box->OnPopupItemChosen(2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"changed", "indexChosen 2", "done"})) << "no prefix, no undo";

    log.events.clear();
    box->SetUndoPrefixAndUnits("Quality", "");
    box->OnPopupItemChosen(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"changed", "indexChosen 1", "done", "undo Quality: 4"}));

    log.events.clear();
    box->SetSelectedIndex(3u);
    EXPECT_TRUE(log.events.empty()) << "a selection from code is silent";
    EXPECT_EQ(param.LoadValue(), 6u);
}

TEST_F(ComboBoxFixture, AChoiceMadeInsideASignalOfAChoiceIsIgnored)
{
    UI::ComboBox* box = MakeBox({"a", "b", "c"});
    bool found = false;
    Util::ConnectTrackedSlot(
        box->indexChosen,
        [&](unsigned) {
            box->OnPopupItemChosen(2);
            found = box->SelectItemByText("c");
        },
        *box);
    box->OnPopupItemChosen(1);
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(1u));
    EXPECT_TRUE(found) << "found, though not chosen";
}

TEST_F(ComboBoxFixture, ArrowKeysStepAndWrapAround)
{
    struct Case
    {
        checked_value<unsigned> from;
        std::uint32_t key;
        unsigned expected;
    };
    const Case cases[] = {
        {{}, kKeyDown, 0},  {{}, kKeyUp, 0},   {2u, kKeyDown, 0}, {0u, kKeyUp, 2},
        {1u, kKeyRight, 2}, {1u, kKeyLeft, 0}, {0u, kKeyDown, 1},
    };
    UI::ComboBox* box = MakeBox({"Low", "Medium", "High"});
    frame.SetFocus(box);
    for (const Case& c : cases) {
        box->SetSelectedIndex(c.from);
        EXPECT_TRUE(host->PressKey(c.key));
        EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(c.expected)) << "key " << c.key;
        EXPECT_FALSE(box->IsPopupOpen());
    }
    UI::ComboBox* empty = MakeBox({});
    frame.SetFocus(empty);
    EXPECT_TRUE(host->PressKey(kKeyDown)) << "handled without items";
    EXPECT_FALSE(empty->GetSelectedIndex());
}

TEST_F(ComboBoxFixture, TheKeypadEnterOpensTheListAndReturnDoesNot)
{
    UI::ComboBox* box = MakeBox({"Low", "Medium", "High"});
    frame.SetFocus(box);
    EXPECT_FALSE(host->PressKey(kKeyEnter));
    EXPECT_FALSE(box->IsPopupOpen());
    EXPECT_TRUE(host->PressKey(kKeyKeypadEnter));
    EXPECT_TRUE(box->IsPopupOpen());
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr) << "opened by key: no capture";
    EXPECT_EQ(box->GetPopupHostWindow()->GetHostFrame()->GetFocusWindow(), box->GetPopup());
}

TEST_F(ComboBoxFixture, TheListOpensOnePixelBelowTheBoxAtMost150High)
{
    UI::ComboBox* box = MakeBox(Numbered(10));
    box->OpenPopup({5, 5}, false);
    UI::HeadlessHostWindow& popupHost = PopupHost(*box);
    const UI::Rect& rect = popupHost.GetWindowRect();
    EXPECT_EQ(rect.top, kBoxRect.bottom + 2) << "one empty row between box and list";
    EXPECT_EQ(rect.left, kBoxRect.left);
    EXPECT_EQ(rect.Height(), 150);
    EXPECT_EQ(box->GetPopup()->GetHeight(), 10 * 21) << "the list scrolls inside";
    EXPECT_EQ(box->GetPopupScrollView()->GetContentSize().height, 10 * 21);
    EXPECT_EQ(rect.Width(), 80) << "at least the box's width";
    EXPECT_EQ(popupHost.GetTitle(), String("Quality Popup"));
    EXPECT_TRUE(popupHost.GetPlacement().popup);
    EXPECT_TRUE(popupHost.IsDropDownPopup());
    EXPECT_EQ(popupHost.GetNativeOwner(), host->GetNativeWindow());

    box->GetPopupScrollView()->OnMouseWheel({}, -120 * 10, 0);
    EXPECT_EQ(box->GetPopup()->GetRect().top, 150 - 210) << "scrolled to the last row";
}

TEST_F(ComboBoxFixture, ALongListShowsTheKitsBarWhichScrollsIt)
{
    UI::ComboBox* box = MakeBox(Numbered(10));
    box->OpenPopup({5, 5}, false);
    UI::HeadlessHostWindow& popupHost = PopupHost(*box);
    UI::Window* bar = box->GetPopupScrollView()->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_FALSE(box->GetPopupScrollView()->GetHorizontalScrollBar()->IsVisible());
    EXPECT_EQ(bar->GetRect(), (UI::Rect{80 - 12, 79, 0, 149})) << "along the list's right edge";
    EXPECT_EQ(box->GetPopupScrollBarWidth(), checked_value<int>(12));

    popupHost.Mouse(UI::Frame::kLeftDown, {80 - 12 + 5, 140}, 1);
    popupHost.Mouse(UI::Frame::kLeftUp, {80 - 12 + 5, 140});
    EXPECT_EQ(box->GetPopup()->GetRect().top, 150 - 210) << "a page down reaches the last row";
    popupHost.GetFrame().RefreshAll();
    popupHost.DispatchUpdate();
    ControlsTest::SavePicture(popupHost, "combobox-open-scrolled");
    EXPECT_TRUE(box->IsPopupOpen()) << "the bar does not choose";

    box->GetPopup()->Close();
    UI::ComboBox* shortBox = MakeBox(Numbered(3));
    shortBox->OpenPopup({5, 5}, false);
    EXPECT_FALSE(shortBox->GetPopupScrollView()->GetVerticalScrollBar()->IsVisible());
    EXPECT_FALSE(shortBox->GetPopupScrollBarWidth());
}

TEST_F(ComboBoxFixture, NearTheWorkAreasBottomTheListMovesAboveTheBox)
{
    platform.SetWorkArea({0, 1919, 0, 150});
    UI::ComboBox* box = MakeBox(Numbered(3));
    box->SetRect(20, 100, 80, 21);
    box->OpenPopup({5, 5}, false);
    const UI::Rect& rect = PopupHost(*box).GetWindowRect();
    EXPECT_EQ(rect.Height(), 63);
    EXPECT_EQ(rect.top, 100 + 22 - (21 + 63)) << "moved up by the box's height plus its own";

    UI::ComboBox* low = MakeBox(Numbered(3));
    low->SetRect(20, 10, 80, 21);
    platform.SetWorkArea({0, 1919, 20, 80});
    low->OpenPopup({5, 5}, false);
    EXPECT_EQ(PopupHost(*low).GetWindowRect().top, 20) << "then kept inside the work area";
}

TEST_F(ComboBoxFixture, PressDragAndReleaseOnARowChoosesIt)
{
    UI::ComboBox* box = MakeBox({"Low", "Medium", "High"});
    host->Mouse(UI::Frame::kLeftDown, {30, 20}, UI::ModifierFlags::kLeftButton);
    ASSERT_TRUE(box->IsPopupOpen());
    EXPECT_EQ(frame.GetCaptureWindow(), box);
    // The list starts at y 32 in the editor's frame; row 2 covers list y 42..62.
    host->Mouse(UI::Frame::kMouseMove, {30, 32 + 50}, UI::ModifierFlags::kLeftButton);
    EXPECT_EQ(box->GetPopup()->GetHighlightedIndex(), checked_value<unsigned>(2u));
    host->Mouse(UI::Frame::kLeftUp, {30, 32 + 50});
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(2u));
    EXPECT_FALSE(box->IsPopupOpen());
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
}

TEST_F(ComboBoxFixture, APlainClickLeavesTheListOpenAndASecondClickOnTheBoxClosesIt)
{
    UI::ComboBox* box = MakeBox({"Low", "Medium", "High"});
    host->Mouse(UI::Frame::kLeftDown, {30, 20}, UI::ModifierFlags::kLeftButton);
    host->Mouse(UI::Frame::kLeftUp, {30, 20});
    EXPECT_TRUE(box->IsPopupOpen());
    EXPECT_FALSE(box->GetSelectedIndex());
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);

    host->Mouse(UI::Frame::kLeftDown, {30, 20}, UI::ModifierFlags::kLeftButton);
    EXPECT_FALSE(box->IsPopupOpen());
    EXPECT_TRUE(PopupHost(*box).IsClosing());
    EXPECT_EQ(frame.GetFocusWindow(), box) << "the box takes the focus back";
}

TEST_F(ComboBoxFixture, LosingActivationClosesTheListAndThatClickDoesNotReopenIt)
{
    UI::ComboBox* box = MakeBox({"Low", "Medium", "High"});
    box->OpenPopup({5, 5}, false);
    UI::HeadlessHostWindow& popupHost = PopupHost(*box);
    popupHost.Deactivate();
    EXPECT_FALSE(box->IsPopupOpen());
    ASSERT_TRUE(popupHost.IsClosing());

    host->Mouse(UI::Frame::kLeftDown, {30, 20}, UI::ModifierFlags::kLeftButton);
    host->Mouse(UI::Frame::kLeftUp, {30, 20});
    EXPECT_FALSE(box->IsPopupOpen()) << "the click that closed the list";

    host->Advance(10);
    EXPECT_FALSE(popupHost.GetNativeWindow()) << "the close message ended the native window";
    host->Mouse(UI::Frame::kLeftDown, {30, 20}, UI::ModifierFlags::kLeftButton);
    EXPECT_TRUE(box->IsPopupOpen());
    EXPECT_TRUE(popupHost.GetNativeWindow()) << "opened anew";
}

TEST_F(ComboBoxFixture, AltClickSelectsTheDefaultItemOnce)
{
    Param param(4, {3, 6});
    UI::ComboBox* box = MakeBox({}, &param);
    box->SetUndoPrefixAndUnits("Quality", "");
    param.SetValue(6);
    SignalLog log(*box);
    host->SetModifierKeys(false, false, true);
    host->Mouse(UI::Frame::kLeftDown, {30, 20}, UI::ModifierFlags::kLeftButton | UI::ModifierFlags::kAlt);
    EXPECT_EQ(param.LoadValue(), 4u);
    EXPECT_EQ(log.events.back(), "undo Quality: 4");
    EXPECT_FALSE(box->IsPopupOpen());

    log.events.clear();
    host->Mouse(UI::Frame::kLeftDown, {30, 20}, UI::ModifierFlags::kLeftButton | UI::ModifierFlags::kAlt);
    EXPECT_TRUE(log.events.empty()) << "already the default";
}

TEST_F(ComboBoxFixture, ItemOperationsKeepTheSelectionConsistent)
{
    UI::ComboBox* box = MakeBox({"a", "b", "c", "d"});
    box->SetSelectedIndex(2u);
    box->SetSelectedIndex(4u);
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(2u)) << "the item count is out of range";

    frame.RefreshAll();
    host->DispatchUpdate();
    box->SetSelectedIndex(2u);
    EXPECT_FALSE(host->IsUpdatePending()) << "the current index again: no repaint";

    box->RemoveItem(0);
    EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(1u)) << "an item before it shifts it down";
    EXPECT_EQ(box->GetSelectedText(), String("c"));
    box->RemoveItem(7);
    EXPECT_EQ(box->GetItemCount(), 3u);
    box->RemoveItem(1);
    EXPECT_FALSE(box->GetSelectedIndex()) << "the selected item went";

    box->SetCaption("Choose");
    EXPECT_EQ(box->GetSelectedText(), String("Choose"));
    box->SetItemColors({1, 2, 3});
    EXPECT_TRUE(box->GetItemColors().empty()) << "one too many";
    box->SetItemColors({1});
    EXPECT_TRUE(box->GetItemColors().empty()) << "one too few";
    box->SetItemColors({1, 2});
    EXPECT_EQ(box->GetItemColors().size(), 2u);

    box->ClearItems();
    EXPECT_EQ(box->GetItemCount(), 0u);
    EXPECT_EQ(box->GetSelectedText(), String(""));
    box->OpenPopup({}, false);
    EXPECT_FALSE(box->IsPopupOpen()) << "nothing to list";
}

TEST_F(ComboBoxFixture, SelectingByTextIgnoresCaseOnBothSides)
{
    struct Case
    {
        const char* search;
        int expected; // -1: not found
    };
    const Case cases[] = {{"High", 2}, {"high", 2}, {"MED", 1}, {"ow", 0}, {"ultra", -1}};
    for (const Case& c : cases) {
        UI::ComboBox* box = MakeBox({"low", "medium", "high"});
        const bool found = box->SelectItemByText(c.search);
        EXPECT_EQ(found, c.expected >= 0) << c.search;
        if (c.expected >= 0) {
            EXPECT_EQ(box->GetSelectedIndex(), checked_value<unsigned>(static_cast<unsigned>(c.expected))) << c.search;
        }
        delete box;
    }
}

TEST_F(ComboBoxFixture, TheContentWidthIsTheWidestTextAndTwoMargins)
{
    UI::ComboBox* box = MakeBox({});
    EXPECT_EQ(box->GetContentWidth(), 0);
    box->SetItems({"a", "a much wider text", "b"});
    const UI::Font* font = canvas.GetFont(std::nullopt, false);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(box->GetContentWidth(), font->GetStringWidth("a much wider text") + 8);
}

TEST_F(ComboBoxFixture, TheLabelStandsLeftOfTheBoxCentredOnIt)
{
    auto* box = new UI::ComboBox(&frame, nullptr, "Mode", "Mode", nullptr);
    box->SetRect(150, 50, 80, 21);
    UI::Text* label = box->GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetName(), String("Mode Label Text"));
    EXPECT_EQ(box->GetLabelText(), String("Mode"));
    EXPECT_EQ(label->GetRect().right, 150 - 3 - 1);
    EXPECT_EQ(label->GetRect().top, 50 + (21 - label->GetHeight() + 1) / 2);
    box->SetLabelOffset(-5, 2);
    EXPECT_EQ(label->GetRect().right, 150 - 3 - 1 - 5);
    box->Hide();
    EXPECT_FALSE(label->IsVisible());
    box->Show();
    EXPECT_TRUE(label->IsVisible());
}

TEST_F(ComboBoxFixture, RendersClosedAndOpen)
{
    UI::ComboBox* box = MakeBox({"Low", "Medium", "High"});
    box->SetSelectedIndex(1u);
    frame.RefreshAll();
    host->DispatchUpdate();
    const UI::DIBits& screen = host->GetScreen();
    EXPECT_EQ(screen.Row(kBoxRect.top)[kBoxRect.left + 10] & 0xFFFFFFu, 0x888888u) << "the border";
    ControlsTest::SavePicture(*host, "combobox-closed");

    box->OpenPopup({5, 5}, false);
    UI::HeadlessHostWindow& popupHost = PopupHost(*box);
    popupHost.GetFrame().RefreshAll();
    popupHost.DispatchUpdate();
    const UI::DIBits& list = popupHost.GetScreen();
    ASSERT_EQ(list.GetHeight(), 63);
    EXPECT_EQ(list.Row(0)[10] & 0xFFFFFFu, 0x888888u) << "the list's frame";
    EXPECT_EQ(list.Row(21 + 10)[2] & 0xFFFFFFu, 0x888888u) << "the selected row highlighted";
    EXPECT_EQ(list.Row(42 + 10)[2] & 0xFFFFFFu, 0x222222u) << "the background";
    ControlsTest::SavePicture(popupHost, "combobox-open");
}

} // namespace
