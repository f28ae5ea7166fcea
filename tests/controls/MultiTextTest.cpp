#include "ControlsTestSupport.h"
#include "support/Utf8Check.h"

#include "ui/controls/MultiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TestSupport::IsWholeUtf8;

using Lines = std::vector<String>;

struct MultiTextTest : ControlsTest::HostFixture
{
    UI::MultiText* Make(const char* text, int width, bool autoSize = false, int justification = 0)
    {
        auto* multi = new UI::MultiText(&frame, nullptr, "Multi", text, {}, autoSize, justification, 3, 0xFFFFFFFFu);
        if (!autoSize)
            multi->SetRect(0, 0, width, 60);
        return multi;
    }
    // The width of a text in the normal font.
    int Width(const char* text)
    {
        UI::Text measure(&frame, nullptr, "Measure", "");
        return measure.GetTextWidth(String(text));
    }
    static Lines TextsOf(const UI::MultiText& multi)
    {
        Lines lines;
        for (std::size_t i = 0; i < multi.GetLineCount(); ++i)
            lines.push_back(multi.GetLineWindow(i)->GetText());
        return lines;
    }
};

TEST_F(MultiTextTest, LineFeedsEndLinesAndTheCarriageReturnBeforeOneGoes)
{
    struct Case
    {
        const char* text;
        Lines expected;
    };
    const Case cases[] = {
        {"Alpha\nBeta", {"Alpha", "Beta"}},
        {"Alpha\n", {"Alpha", ""}},
        {"Alpha\r\nBeta", {"Alpha", "Beta"}},
        {"  padded  \n\nthird", {"padded", "", "third"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        UI::MultiText* multi = Make(c.text, 200);
        EXPECT_EQ(TextsOf(*multi), c.expected) << c.text;
        delete multi;
    }
}

TEST_F(MultiTextTest, WordsWrapAtTheLastBlankThatFits)
{
    UI::MultiText* multi = Make("one two three", Width("one two") + 1);
    EXPECT_EQ(TextsOf(*multi), (Lines{"one two", "three"}));
    EXPECT_EQ(multi->GetLineWindow(1)->GetRect().top, multi->GetLineWindow(0)->GetHeight());

    multi->SetLineSpacing(4);
    EXPECT_EQ(multi->GetLineWindow(1)->GetRect().top, multi->GetLineWindow(0)->GetHeight() + 4);
    multi->FitHeightToLines();
    EXPECT_EQ(multi->GetHeight(), 2 * multi->GetLineWindow(0)->GetHeight() + 4);
}

TEST_F(MultiTextTest, AWordWiderThanTheWindowBreaksBeforeItsFirstCharacterThatDoesNotFit)
{
    const int width = Width("abcd") + 1;
    UI::MultiText* multi = Make("abcdefghij", width);
    const Lines lines = TextsOf(*multi);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "abcd");
    std::string joined;
    for (const String& line : lines) {
        EXPECT_LE(Width(line.CStr() ? line.CStr() : ""), width);
        EXPECT_EQ(line.Bytes().find('-'), std::string::npos) << "no hyphen";
        joined += line.Bytes();
    }
    EXPECT_EQ(joined, "abcdefghij");
}

TEST_F(MultiTextTest, WrappingCutsWholeUtf8CharactersAndEvenAOneCharacterWidthEnds)
{
    const char* text = "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC \xC3\x84\xC3\x96";
    for (int width : {1, Width("\xC3\xA4") + 1, Width("\xC3\xA4\xC3\xB6") + 2, Width("\xE2\x82\xAC\xE2\x82\xAC")}) {
        UI::MultiText* multi = Make(text, width);
        const Lines lines = TextsOf(*multi);
        ASSERT_FALSE(lines.empty()) << width;
        std::string joined;
        for (const String& line : lines) {
            EXPECT_TRUE(IsWholeUtf8(line.Bytes())) << width;
            joined += line.Bytes();
        }
        EXPECT_EQ(joined, "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xC3\x84\xC3\x96")
            << "every character kept, blanks trimmed; width " << width;
        delete multi;
    }
    UI::MultiText* narrow = Make("WW", 1);
    EXPECT_EQ(TextsOf(*narrow), (Lines{"W", "W"})) << "at least one character per line";
}

TEST_F(MultiTextTest, ATabSetsTheHangingIndentOfTheParagraphsWrappedLines)
{
    const char* text = "Label:\tsome words that wrap onto more lines\nnext";
    const int indent = Width("Label:") + 2;
    for (int justification : {0, 2}) {
        UI::MultiText* multi = Make(text, 120, false, justification);
        const Lines lines = TextsOf(*multi);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0].Bytes().rfind("Label:some", 0), 0u) << "no gap where the tab stood";
        const std::int32_t w = multi->GetWidth();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const UI::Text& line = *multi->GetLineWindow(i);
            const int expectedIndent = i == 0 || i + 1 == lines.size() ? 0 : indent;
            const int expectedX = justification == 0 ? expectedIndent : expectedIndent + w - line.GetWidth();
            EXPECT_EQ(line.GetRect().left, expectedX) << "line " << i << ", justification " << justification;
        }
        EXPECT_EQ(lines.back(), "next") << "a line feed ends the indent";
        delete multi;
    }
}

TEST_F(MultiTextTest, AutoSizeSplitsOnlyAtLineBreaksAndFitsTheWindowToTheLines)
{
    UI::MultiText* multi = Make("a rather long first line\nsecond", 0, true);
    EXPECT_EQ(TextsOf(*multi), (Lines{"a rather long first line", "second"}));
    EXPECT_EQ(multi->GetWidth(), multi->GetLineWindow(0)->GetWidth());
    EXPECT_EQ(multi->GetHeight(), 2 * multi->GetLineWindow(0)->GetHeight());
}

TEST_F(MultiTextTest, AWidthOfZeroGivesOneLineWithTheRawText)
{
    UI::MultiText* multi = Make("", 10);
    const UI::MultiText::SplitResult split =
        multi->SplitLines(String("raw\ntext with\tall"), 0, *multi->GetLineWindow(0));
    EXPECT_EQ(split.lines, (Lines{"raw\ntext with\tall"}));
    EXPECT_EQ(split.indents, (std::vector<int>{0}));
}

TEST_F(MultiTextTest, JustificationPlacesLinesAndTheSetterLeavesThePropertyAlone)
{
    UI::MultiText* multi = Make("word", 100, false, 1);
    const UI::Text& line = *multi->GetLineWindow(0);
    EXPECT_EQ(line.GetRect().left, 50 - line.GetWidth() / 2);

    multi->SetPropertyValue("Justification", Util::ValueHolder::Of(UI::Justification::Right));
    EXPECT_EQ(multi->GetLineWindow(0)->GetRect().left, 100 - multi->GetLineWindow(0)->GetWidth());
    multi->SetAlignment(0);
    EXPECT_EQ(multi->GetLineWindow(0)->GetRect().left, 0);
    EXPECT_EQ(*multi->GetPropertyValue<UI::Justification>("Justification"), UI::Justification::Right);
    EXPECT_EQ(canvas.GetPropertyTypeRegistry().GetEnumValueNames("MultiTextJustification"),
              (Lines{"Left", "Center", "Right"}));
}

TEST_F(MultiTextTest, TextColourAndAlphaReachEveryLineWindow)
{
    UI::MultiText* multi = Make("one\ntwo", 100);
    multi->SetText("three\nfour\nfive");
    EXPECT_EQ(TextsOf(*multi), (Lines{"three", "four", "five"}));
    EXPECT_EQ(multi->GetLineWindow(2)->GetName(), String("Text 2"));
    multi->SetColor(0xFF336699u);
    multi->SetAlpha(0x40);
    for (std::size_t i = 0; i < multi->GetLineCount(); ++i) {
        EXPECT_EQ(multi->GetLineWindow(i)->GetColor() & 0xFFFFFFu, 0x336699u);
        EXPECT_EQ(multi->GetLineWindow(i)->GetAlpha(), 0x40);
        EXPECT_EQ(multi->GetLineWindow(i)->GetLayoutRole(), UI::LayoutRole::Unplaced);
        EXPECT_FALSE(multi->GetLineWindow(i)->IsEnabled());
    }
}

TEST_F(MultiTextTest, ClicksComeOnlyOnceAnOwnerEnablesIt)
{
    UI::MultiText* multi = Make("click me", 100);
    int clicks = 0;
    Util::ConnectTrackedSlot(
        multi->clicked, [&] { ++clicks; }, *multi);
    host->Mouse(UI::Frame::kLeftDown, {5, 5}, UI::ModifierFlags::kLeftButton);
    host->Mouse(UI::Frame::kLeftUp, {5, 5});
    EXPECT_EQ(clicks, 0) << "created disabled";
    multi->SetEnabled(true);
    host->Mouse(UI::Frame::kLeftDown, {5, 5}, UI::ModifierFlags::kLeftButton);
    host->Mouse(UI::Frame::kLeftUp, {5, 5});
    EXPECT_EQ(clicks, 1) << "its line windows stay disabled, so the press reaches it";
}

TEST_F(MultiTextTest, ALazyHiddenTextHasNoLinesAndHeightZeroUntilShownAndDrawn)
{
    auto* multi = new UI::MultiText(&frame, nullptr, "Lazy", "first\nsecond", {}, false, 0, 3, {}, true);
    multi->Hide();
    multi->SetRect(0, 0, 150, 40);
    multi->SetLineSpacing(6);
    EXPECT_EQ(multi->GetChildCount(), 0u);
    multi->FitHeightToLines();
    EXPECT_EQ(multi->GetHeight(), 0) << "no lines: height 0, never minus the spacing";
    multi->Refresh();
    EXPECT_EQ(multi->GetHeight(), 0);
    multi->FitHeightToLines(0);
    EXPECT_EQ(multi->GetHeight(), 0);

    multi->SetRect(0, 0, 150, 40);
    multi->Show();
    Render();
    EXPECT_EQ(multi->GetChildCount(), 2u) << "the first draw builds them";
}

TEST_F(MultiTextTest, OnlyANewSizeOrARefreshRebuildsTheLines)
{
    UI::MultiText* multi = Make("one two\nthree", 150);
    int rebuilt = 0;
    auto watch = [&] {
        Util::ConnectTrackedSlot(
            multi->GetLineWindow(0)->Destroyed(), [&] { ++rebuilt; }, *multi);
    };
    watch();
    multi->SetRect(10, 10, 150, 60);
    EXPECT_EQ(rebuilt, 0) << "a move at the laid-out size keeps the lines";
    multi->SetRect(10, 10, 140, 60);
    EXPECT_EQ(rebuilt, 1);
    watch();
    multi->SetRect(10, 10, 150, 60);
    EXPECT_EQ(rebuilt, 2);
    watch();

    multi->Refresh();
    EXPECT_EQ(multi->GetWidth(), multi->GetLineWindow(0)->GetWidth()) << "fitted to the widest line";
    EXPECT_EQ(multi->GetHeight(), 2 * multi->GetLineWindow(0)->GetHeight());
    EXPECT_EQ(multi->GetLineCount(), 2u) << "the fitted width still holds each line";
}

TEST_F(MultiTextTest, RendersWrappedJustifiedLines)
{
    auto* left = new UI::MultiText(&frame, nullptr, "Left",
                                   "Strength:\tHow hard the clicks and pops of old records are removed.", {}, false, 0,
                                   3, 0xFFFFFFFFu);
    left->SetRect(4, 2, 110, 76);
    auto* centred = new UI::MultiText(&frame, nullptr, "Centre", "Centred text\nover two or three wrapped lines", {},
                                      false, 1, 3, 0xFFFFC040u);
    centred->SetRect(124, 2, 110, 76);
    Render();
    SavePicture("multi-text");
    EXPECT_GE(left->GetLineCount(), 3u);
    EXPECT_GE(centred->GetLineCount(), 2u);
}

} // namespace
