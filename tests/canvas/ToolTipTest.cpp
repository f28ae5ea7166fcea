#include "CanvasTestSupport.h"
#include "support/Utf8Check.h"

#include "Canvas/UI/ToolTip.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/draw/FontSpec.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using TestSupport::IsWholeUtf8;

// A tip that counts its sizings and draws nothing.
class CountingTip : public UI::ToolTip
{
public:
    using ToolTip::ToolTip;
    void UpdateSize() override
    {
        ++sizings;
        SetSize(GetMaxLineWidth() + 2, static_cast<std::int32_t>(GetLines().size()) * 14);
    }
    // Its lines in white on dark grey.
    void Draw(UI::DrawContext& context) override
    {
        context.FillRect({0, GetWidth() - 1, 0, GetHeight() - 1}, UI::DrawContext::kDrawModeFill, 0xFF303030u, 255);
        std::int32_t y = 0;
        for (const String& line : GetLines()) {
            context.DrawTextAt(*GetFont(), {1, y}, line, 0xFFFFFFFFu, 255);
            y += 14;
        }
    }
    int sizings = 0;
};

struct ToolTipTest : CanvasTest::HostFixture
{
    ToolTipTest()
    {
        canvas.SetFontObject(0, std::make_shared<UI::Font>(UI::FontSpec{String(), "DejaVu Sans", String(), 11.0f, 1}));
    }
    CountingTip* tip = new CountingTip(&frame);
    int Width(const String& text) const { return canvas.GetFont(std::nullopt, false)->GetStringWidth(text); }
};

TEST_F(ToolTipTest, LinesComeFromLineFeedsAndTheSameTextTwiceRebuildsNothing)
{
    EXPECT_EQ(tip->GetName(), String("ToolTip"));
    tip->SetText("first\nsecond\n");
    ASSERT_EQ(tip->GetLines().size(), 3u);
    EXPECT_EQ(tip->GetLine(1), String("second"));
    EXPECT_TRUE(tip->GetLines()[2].IsEmpty()) << "a closing line feed leaves an empty last line";
    EXPECT_EQ(tip->GetMaxLineWidth(), Width("second"));
    EXPECT_EQ(tip->sizings, 1);

    tip->SetText("crlf\r\nlines");
    EXPECT_EQ(tip->GetLines(), (std::vector<String>{"crlf", "lines"}));
    tip->SetText("first\nsecond\n");
    EXPECT_EQ(tip->sizings, 3);

    const String past = tip->GetLine(3);
    EXPECT_TRUE(past.IsEmpty());
    EXPECT_FALSE(past.IsNull()) << "past the last line is \"\", not null";

    Settle();
    tip->SetText("first\nsecond\n");
    EXPECT_EQ(tip->sizings, 3) << "unchanged text rebuilds nothing";
    EXPECT_FALSE(host->DispatchUpdate()) << "and repaints nothing";
}

TEST_F(ToolTipTest, WrappingBreaksAfterTheLastBlankOrHyphenThatFits)
{
    tip->SetWrap(true);
    tip->SetWrapWidth(600);
    std::string words;
    while (Width(String::FromStd(words)) < 1500)
        words += "restoration de-crackle removes clicks ";
    tip->SetText(String::FromStd(words));
    const std::vector<String>& lines = tip->GetLines();
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const String& line = lines[i];
        joined += line.Bytes();
        EXPECT_LE(Width(line), 600) << i;
        if (i + 1 == lines.size())
            continue;
        const char last = line.Bytes().back();
        EXPECT_TRUE(last == ' ' || last == '-') << "line " << i << " ends after a blank or hyphen";
        // The next line's first word would not have fitted.
        const std::string next = lines[i + 1].Bytes();
        const std::size_t cut = next.find_first_of(" -");
        EXPECT_GT(Width(String::FromStd(line.Bytes() + next.substr(0, cut + 1))), 600) << i;
    }
    EXPECT_EQ(joined, words) << "the text is kept whole: only line feeds are inserted";
    if (const char* dir = std::getenv("VENDARO_PICTURES_DIR")) {
        tip->SetRect(0, 0, tip->GetWidth(), tip->GetHeight());
        UI::HeadlessHostWindow tall(canvas, UI::Size{tip->GetWidth(), tip->GetHeight()});
        tip->SetParent(nullptr, &tall.GetFrame());
        tall.GetFrame().RefreshAll();
        tall.DispatchUpdate();
        tall.SaveScreenPNG((std::filesystem::path(dir) / "tool-tip.png").string().c_str());
        tip->SetParent(nullptr, &frame);
    }
    EXPECT_EQ(tip->GetText().Bytes().size(), words.size() + lines.size() - 1);
}

TEST_F(ToolTipTest, WrappingWithoutBlanksCutsWholeUtf8CharactersAndEnds)
{
    tip->SetWrap(true);
    const std::string text = "\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x82\xAC\xC3\x9F\xE2\x82\xAC\xC3\xA4\xC3\xB6"
                             "\xC3\xBC\xE2\x82\xAC\xC3\x9F\xE2\x82\xAC";
    for (int width : {0, 1, 8, Width("\xC3\xA4\xC3\xB6\xC3\xBC"), 40}) {
        tip->SetWrapWidth(width);
        tip->SetText(String::FromStd(text + std::to_string(width)));
        std::string joined;
        for (const String& line : tip->GetLines()) {
            EXPECT_TRUE(IsWholeUtf8(line.Bytes())) << width;
            EXPECT_FALSE(line.IsEmpty()) << "every break moves on; width " << width;
            joined += line.Bytes();
        }
        EXPECT_EQ(joined, text + std::to_string(width));
    }
}

TEST_F(ToolTipTest, TextWithinTheWidthOrWithWrapOffStaysAsItIs)
{
    tip->SetWrapWidth(20);
    tip->SetText("a text far wider than twenty pixels");
    EXPECT_EQ(tip->GetLines().size(), 1u) << "wrap off";
    tip->SetWrap(true);
    tip->SetWrapWidth(2000);
    tip->SetText("short\ntext");
    EXPECT_EQ(tip->GetText(), String("short\ntext"));
}

} // namespace
