#include "ControlsTestSupport.h"

#include "ui/controls/Edit.h"
#include "ui/controls/InlineTextEdit.h"
#include "ui/controls/SimpleEdit.h"
#include "ui/controls/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct EditTest : ControlsTest::HostFixture
{
    Trackable tracker;
    std::vector<UI::InlineTextEditRequest> requests;
    int edits = 0;
    int textChanges = 0;

    ~EditTest() override { UI::SetInlineTextEditHook({}); }

    UI::SimpleEdit* MakeEdit(const String& text = "")
    {
        auto* edit = new UI::SimpleEdit(&frame, nullptr, "Field", text);
        edit->SetRect(20, 30, 120, 22);
        Util::ConnectTrackedSlot(
            edit->edited, [this] { ++edits; }, tracker);
        Util::ConnectTrackedSlot(
            edit->textChanged, [this] { ++textChanges; }, tracker);
        return edit;
    }

    UI::SimpleEdit* MakeNumeric(float min, float max)
    {
        UI::SimpleEdit* edit = MakeEdit();
        edit->rangeMin = min;
        edit->rangeMax = max;
        return edit;
    }

    // The native editor answers with the text, or cancels when accept is false.
    void AnswerEditor(const String& answer, bool accept = true)
    {
        UI::SetInlineTextEditHook([this, answer, accept](const UI::InlineTextEditRequest& r, String& text) {
            requests.push_back(r);
            text = answer;
            return accept;
        });
    }
};

TEST_F(EditTest, NewEditIsNotNumericAndKeepsAnyText)
{
    UI::SimpleEdit* edit = MakeEdit();
    EXPECT_FALSE(edit->IsNumeric());
    edit->SetText("abc");
    EXPECT_EQ(edit->GetText(), String("abc"));
    EXPECT_FALSE(edit->GetNumber().IsPresent());
    EXPECT_EQ(edit->GetTextCaption()->GetText(), String("abc"));
    EXPECT_EQ(textChanges, 1);
    edit->SetText("abc");
    EXPECT_EQ(textChanges, 1) << "the same text emits nothing";
    EXPECT_EQ(edit->GetWidth(), 120);
    EXPECT_EQ(edit->GetClassName(), String("Edit"));
    EXPECT_TRUE(edit->IsTextInput());
}

TEST_F(EditTest, NumberEntryClampsAndRewritesTheText)
{
    struct Case
    {
        float min, max;
        bool hex;
        const char* input;
        bool hasNumber;
        float number;
        const char* shown;
    };
    const Case cases[] = {
        {0, 255, true, "0x1f", true, 31, "0x1F"},
        {0, 255, true, "$ff", true, 255, "0xFF"},
        // The entered value is shown, the clamped one kept.
        {0, 255, true, "0x1ff", true, 255, "0x1FF"},
        {10, 255, true, "0x2", true, 10, "0x2"},
        {0, 255, true, "0X1F", false, 0, ""},
        {0, 255, false, "0x1f", false, 0, ""},
        {0, 255, true, "0xzz", false, 0, ""},
        {0, 10, false, "12.5", true, 10, "10.0"},
        {0, 10, false, "-3", true, 0, "0.0"},
        {0, 10, false, "4.25", true, 4.25f, "4.2"},
        {0, 10, false, "abc", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        UI::SimpleEdit* edit = MakeNumeric(c.min, c.max);
        edit->hexadecimalEntry = c.hex;
        edit->SetText(c.input);
        ASSERT_EQ(edit->GetNumber().IsPresent(), c.hasNumber);
        if (c.hasNumber) {
            EXPECT_FLOAT_EQ(*edit->GetNumber(), c.number);
        }
        EXPECT_EQ(edit->GetText(), String(c.shown));
        EXPECT_EQ(edit->GetTextCaption()->GetText(), String(c.shown));
        delete edit;
    }
}

TEST_F(EditTest, EmptyInputLeavesAnEmptyTextAndNoNumber)
{
    UI::SimpleEdit* edit = MakeNumeric(0, 10);
    edit->SetNumber(3);
    edit->SetText("");
    EXPECT_TRUE(edit->GetText().IsEmpty());
    EXPECT_FALSE(edit->GetNumber().IsPresent());
}

TEST_F(EditTest, AutoDecimalsFollowTheRange)
{
    struct Case
    {
        float max;
        float number;
        const char* shown;
    };
    const Case cases[] = {
        {100, 0.5f, "0.50"}, // 1 + 3, capped at 2
        {100, 50.0f, "50.00"}, {100, 100.0f, "100.0"},
        {100, 5.0f, "5.00"},   {100, 0.000001f, "0"}, // below 1e-5: no decimals
        {1, 0.5f, "0.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        UI::SimpleEdit* edit = MakeNumeric(0, c.max);
        edit->autoDecimals = true;
        edit->SetNumber(c.number);
        EXPECT_EQ(edit->GetText(), String(c.shown));
        EXPECT_EQ(textChanges, 0) << "SetNumber emits nothing";
        delete edit;
    }
}

TEST_F(EditTest, ClickOpensTheEditorAndAcceptedTextIsParsed)
{
    UI::SimpleEdit* edit = MakeNumeric(0, 255);
    edit->hexadecimalEntry = true;
    edit->alignment = 2;
    edit->SetNumber(7);
    int started = 0;
    Util::ConnectTrackedSlot(
        edit->editStarted, [&] { ++started; }, tracker);
    bool editingSeen = false;
    UI::SetInlineTextEditHook([&](const UI::InlineTextEditRequest& r, String& text) {
        requests.push_back(r);
        editingSeen = edit->IsEditing();
        EXPECT_EQ(text, String("7.0"));
        text = "$1f";
        return true;
    });
    EXPECT_TRUE(edit->OnLeftButtonDown({5, 5}, 0x01));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(editingSeen);
    EXPECT_FALSE(edit->IsEditing());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(edit->GetText(), String("0x1F"));
    EXPECT_FLOAT_EQ(*edit->GetNumber(), 31);
    EXPECT_EQ(requests[0].anchor, (UI::Point{20 + 60, 30 + 11}));
    EXPECT_EQ(*requests[0].width, 120);
    EXPECT_EQ(requests[0].alignment, 2);
    EXPECT_EQ(frame.GetFocusWindow(), edit);
}

TEST_F(EditTest, CancelledEditChangesNothingAndKeysOpenTheEditor)
{
    UI::SimpleEdit* edit = MakeEdit("keep");
    AnswerEditor("other", false);
    EXPECT_TRUE(edit->OnKeyDown(113, 0, false));
    EXPECT_TRUE(edit->OnKeyDown(4096, 0, false));
    EXPECT_FALSE(edit->OnKeyDown(13, 0, false)) << "Return does not open the editor";
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(edit->GetText(), String("keep"));
    EXPECT_EQ(edits, 0);
    EXPECT_FALSE(edit->IsEditing());

    edit->inlineEditing = false;
    edit->OnKeyDown(113, 0, false);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(EditTest, AcceptedTextLosesExcludedCharacters)
{
    UI::SimpleEdit* edit = MakeEdit("x");
    edit->excludedCharacters = {'/', ':'};
    AnswerEditor("a/b:c");
    edit->OnKeyDown(113, 0, false);
    EXPECT_EQ(edit->GetText(), String("abc"));
    EXPECT_EQ(requests[0].rejectedCharacters, (std::vector<std::uint8_t>{'/', ':'}));
}

TEST_F(EditTest, AltClickRestoresTheResetValueWithoutOpeningTheEditor)
{
    UI::SimpleEdit* edit = MakeNumeric(0, 10);
    edit->SetNumber(4);
    edit->resetValue = 2.5f;
    int altClicks = 0;
    Util::ConnectTrackedSlot(
        edit->altClicked, [&] { ++altClicks; }, tracker);
    AnswerEditor("9");
    host->SetModifierKeys(false, false, true);
    EXPECT_TRUE(edit->OnLeftButtonDown({3, 3}, 0x41));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(edit->GetText(), String("2.5"));
    EXPECT_TRUE(requests.empty());

    edit->reportAltClick = true;
    EXPECT_TRUE(edit->OnLeftButtonDown({3, 3}, 0x41));
    EXPECT_EQ(altClicks, 1);
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(requests.empty());

    // Neither setting: a plain click.
    edit->reportAltClick = false;
    edit->resetValue = {};
    EXPECT_TRUE(edit->OnLeftButtonDown({3, 3}, 0x41));
    EXPECT_EQ(requests.size(), 1u);
    host->SetModifierKeys(false, false, false);
}

TEST_F(EditTest, ElidedCaptionShowsTheFullTextAsToolTip)
{
    UI::SimpleEdit* edit = MakeEdit();
    edit->SetRect(0, 0, 60, 20);
    edit->SetToolTip("Name of the preset");
    edit->elideCaption = true;
    const String longText("A rather long preset name that does not fit");
    edit->SetText(longText);
    EXPECT_TRUE(edit->IsCaptionElided());
    EXPECT_NE(edit->GetTextCaption()->GetText(), longText);
    EXPECT_EQ(edit->GetToolTip(), longText);
    edit->SetText("Short");
    EXPECT_FALSE(edit->IsCaptionElided());
    EXPECT_EQ(edit->GetTextCaption()->GetText(), String("Short"));
    EXPECT_EQ(edit->GetToolTip(), String("Name of the preset"));
}

TEST_F(EditTest, DisabledEditDims)
{
    UI::SimpleEdit* edit = MakeEdit("x");
    edit->SetEnabled(false);
    EXPECT_EQ(edit->GetOpacity(), 120);
    edit->SetEnabled(true);
    EXPECT_EQ(edit->GetOpacity(), 255);
}

TEST_F(EditTest, SimpleEditIsWhiteWithABlackOutlineAndBlankWhileEditing)
{
    UI::SimpleEdit* edit = MakeEdit("Hello 0x1F");
    EXPECT_EQ(*edit->GetBorderColor(), 0xFF000000u);
    EXPECT_EQ(*edit->GetBackgroundColor(), 0xFFFFFFFFu);
    EXPECT_EQ(edit->GetBorders().GetStyle(), UI::Borders::BORDER_OUTLINE);
    const UI::DIBits& screen = Render();
    SavePicture("simple_edit");
    auto at = [&](int x, int y) { return screen.GetPixel(x, y) | 0xFF000000u; };
    EXPECT_EQ(at(20, 30), 0xFF000000u) << "outline";
    EXPECT_EQ(at(139, 51), 0xFF000000u) << "outline";
    EXPECT_EQ(at(21, 31), 0xFFFFFFFFu) << "white field";
    EXPECT_EQ(at(138, 50), 0xFFFFFFFFu) << "white field";
    int dark = 0;
    for (int y = 31; y < 51; ++y)
        for (int x = 21; x < 139; ++x)
            if (ControlsTest::Red(at(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 20) << "black text";

    UI::SetInlineTextEditHook([&](const UI::InlineTextEditRequest&, String&) {
        const UI::DIBits& during = Render();
        EXPECT_EQ(during.GetPixel(21, 31) | 0xFF000000u, 0xFF000000u) << "nothing drawn while editing";
        return false;
    });
    edit->BeginInlineEdit();
}

// "Border Type" picks the painter's style; "Shadow From Top" keeps the caption two pixels inside.
TEST_F(EditTest, BorderTypeSelectsThePainterStyleAndItsInset)
{
    UI::SimpleEdit* edit = MakeEdit("Text");
    struct Case
    {
        std::int32_t type;
        UI::Borders::BorderStyle style;
        int inset;
        unsigned topRed, secondRowRed; // at x 60 of the field's rows 30 and 31, black over white
    };
    const Case cases[] = {
        {2, UI::Borders::BORDER_SHADOW_FROM_TOP, 2, 255 - 220, 0},
        {4, UI::Borders::BORDER_ROUNDED_RECT, 0, 0, 255},
        {1, UI::Borders::BORDER_OUTLINE, 0, 0, 255},
        {0, UI::Borders::BORDER_NONE, 0, 255, 255},
        {9, static_cast<UI::Borders::BorderStyle>(9), 0, 255, 255},
    };
    for (const Case& c : cases) {
        edit->SetIntProperty("Border Type", c.type);
        EXPECT_EQ(edit->GetBorders().GetStyle(), c.style) << c.type;
        EXPECT_EQ(edit->GetBorderInset(), c.inset) << c.type;
        const UI::DIBits& screen = Render();
        EXPECT_NEAR(ControlsTest::Red(screen.GetPixel(60, 30)), c.topRed, 1) << c.type;
        EXPECT_NEAR(ControlsTest::Red(screen.GetPixel(60, 31)), c.secondRowRed, 1) << c.type;
    }
    edit->SetIntProperty("Border Type", 4);
    EXPECT_GT(ControlsTest::Red(Render().GetPixel(20, 30)), 0u) << "the rounded corner is open";
    edit->SetIntProperty("Border Type", 2);
    SavePicture("simple_edit_shadow_from_top");
}

} // namespace
