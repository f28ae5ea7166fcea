#include "ControlsTestSupport.h"
#include "support/Utf8Check.h"

#include "ui/controls/Text.h"
#include "ui/draw/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ControlsTest::Blue;
using ControlsTest::Green;
using ControlsTest::Red;
using TestSupport::IsWholeUtf8;

constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kRed = 0xFFFF0000u;

struct TextTest : ControlsTest::HostFixture
{
    UI::Text* MakeLabel(const char* text, UI::Rect r, bool autoSize = false)
    {
        auto* label =
            new UI::Text(&frame, nullptr, "Label", text, {}, 3, UI::Point{r.left, r.top}, kGreen, {}, autoSize);
        if (!autoSize)
            label->SetRect(r.left, r.top, r.Width(), r.Height());
        return label;
    }

    // The smallest rectangle holding every pixel whose channel is above the threshold.
    static UI::Rect Extent(const UI::DIBits& bits, unsigned (*channel)(std::uint32_t), unsigned threshold = 0)
    {
        UI::Rect r{bits.GetWidth(), -1, bits.GetHeight(), -1};
        for (int y = 0; y < bits.GetHeight(); ++y)
            for (int x = 0; x < bits.GetWidth(); ++x)
                if (channel(bits.GetPixel(x, y)) > threshold)
                    r = {std::min(r.left, x), std::max(r.right, x), std::min(r.top, y), std::max(r.bottom, y)};
        return r;
    }
};

TEST_F(TextTest, ElisionCutsWholeCharactersAndEndsInTheEllipsis)
{
    UI::Text* label = MakeLabel("", {0, 99, 0, 19});
    const String text("Gr\xC3\xBC\xC3\x9F"
                      "e \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x82\xAC"
                      "100 \xE2\x80\x94 Stra\xC3\x9F"
                      "e");
    const int full = label->GetTextWidth(text);
    ASSERT_GT(full, 40);

    EXPECT_EQ(label->ElideToWidth(text, full + 1, 0), text) << "narrower than the width: unchanged";
    for (int width : {full, full - 7, full / 2, label->GetTextWidth(String(UI::Text::kEllipsis))}) {
        const String elided = label->ElideToWidth(text, width, 0);
        const std::string bytes = elided.Bytes();
        ASSERT_GE(bytes.size(), 3u) << width;
        EXPECT_EQ(bytes.substr(bytes.size() - 3), "\xE2\x80\xA6") << "exactly as wide as the limit is shortened too";
        EXPECT_TRUE(IsWholeUtf8(bytes)) << width;
        EXPECT_LE(label->GetTextWidth(elided), width);
        EXPECT_EQ(text.Bytes().compare(0, bytes.size() - 3, bytes, 0, bytes.size() - 3), 0) << "the head is kept";
    }
    EXPECT_EQ(label->ElideToWidth(text, label->GetTextWidth(String(UI::Text::kEllipsis)) - 1, 0), String(""));

    const String both = label->ElideToWidth(text, full / 2, UI::Text::kElideKeepHeadAndTail);
    EXPECT_TRUE(IsWholeUtf8(both.Bytes()));
    EXPECT_LE(label->GetTextWidth(both), full / 2);
    EXPECT_TRUE(both.EndsWith("e")) << both.CStr();
    EXPECT_TRUE(both.Bytes().find("\xE2\x80\xA6") != std::string::npos);
}

TEST_F(TextTest, DropShadowUpAndLeftMovesTheTextDownAndRight)
{
    UI::Text* plain = MakeLabel("Shadow", {10, 99, 10, 39});
    const UI::DIBits& before = Render();
    const UI::Rect plainText = Extent(before, Green, 128);
    ASSERT_FALSE(plainText.IsEmpty());

    plain->SetDropShadowColor(kRed, {-2, -1});
    const UI::DIBits& after = Render();
    const UI::Rect shiftedText = Extent(after, Green, 128);
    EXPECT_EQ(shiftedText, plainText.Offset({2, 1}));
    EXPECT_EQ(Extent(after, Red, 128).TopLeft(), plainText.TopLeft()) << "the shadow sits where the text was";
    EXPECT_EQ(Red(after.GetPixel(shiftedText.left, shiftedText.top)) <= 0xC0, true) << "three quarters of the opacity";

    UI::Text* sized = MakeLabel("Shadow", {0, 0, 50, 50}, true);
    const UI::Size unshadowed{sized->GetWidth(), sized->GetHeight()};
    sized->SetDropShadowColor(kRed, {-2, -1});
    EXPECT_EQ(sized->GetWidth(), unshadowed.width + 2);
    EXPECT_EQ(sized->GetHeight(), unshadowed.height + 1);
}

TEST_F(TextTest, DisabledShadowNeitherDrawsNorMoves)
{
    UI::Text* label = MakeLabel("Shadow", {10, 99, 10, 39});
    const UI::Rect plainText = Extent(Render(), Green, 128);
    label->SetPropertyValue("Drop Shadow Enabled", Util::ValueHolder::Of(false));
    label->SetDropShadowColor(kRed, {-2, -1});
    const UI::DIBits& screen = Render();
    EXPECT_EQ(Extent(screen, Green, 128), plainText);
    EXPECT_TRUE(Extent(screen, Red).IsEmpty());
}

TEST_F(TextTest, BackgroundEdgeFadesInRingsFromTheOutside)
{
    UI::Text* label = MakeLabel("", {20, 59, 10, 29});
    label->SetBackgroundColor(0xFFFFFFFFu, 3);
    const UI::DIBits& screen = Render();
    const unsigned expected[] = {43, 128, 213, 255, 255};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Blue(screen.GetPixel(20 + i, 20)), expected[i]) << "left edge, column " << i;
        EXPECT_EQ(Blue(screen.GetPixel(40, 29 - i)), expected[i]) << "bottom edge, row " << i;
    }
    EXPECT_EQ(Blue(screen.GetPixel(19, 20)), 0u) << "nothing outside the window";
}

TEST_F(TextTest, AlignmentPlacesTheTextInsideTheWindow)
{
    UI::Text* label = MakeLabel("Mid", {0, 119, 0, 19});
    const int w = label->GetTextWidth("Mid");
    const UI::Rect left = Extent(Render(), Green, 100);
    label->SetAlignment(UI::HAlignment::Right);
    const UI::Rect right = Extent(Render(), Green, 100);
    EXPECT_EQ(right.left - left.left, 120 - w);
    label->SetPropertyValue("HAlignment", Util::ValueHolder::Of(UI::HAlignment::Center));
    EXPECT_EQ(label->GetAlignment(), UI::HAlignment::Center);
    const UI::Rect centre = Extent(Render(), Green, 100);
    EXPECT_EQ(centre.left - left.left, (120 - w) / 2);

    label->SetRect(0, 0, w / 2, 20);
    const UI::Rect cut = Extent(Render(), Green, 100);
    EXPECT_EQ(cut.left, 0) << "a centred text wider than its window is cut on both sides";
    EXPECT_EQ(cut.right, w / 2 - 1);
}

TEST_F(TextTest, AutoSizeFollowsTheTextAndKeepsTheAlignedEdge)
{
    UI::Text* label = MakeLabel("Hello", {100, 100, 5, 5}, true);
    const UI::Font* font = canvas.GetFont(std::nullopt, false);
    EXPECT_EQ(label->GetWidth(), label->GetTextWidth("Hello"));
    EXPECT_EQ(label->GetHeight(), font->GetHeight());
    EXPECT_EQ(label->GetRect().left, 100);

    label->SetPropertyValue("HAlignment", Util::ValueHolder::Of(UI::HAlignment::Right));
    const int right = label->GetRect().right;
    UI::TextTarget* target = label;
    target->SetText("Hello, world");
    EXPECT_EQ(label->GetText(), String("Hello, world")) << "the animator's text target is the label";
    EXPECT_EQ(label->GetRect().right, right) << "right alignment keeps the right edge";
    label->SetText("");
    EXPECT_EQ(label->GetWidth(), 0) << "a later empty text sizes to 0";

    UI::Text* empty = new UI::Text(&frame, nullptr, "Empty", "", {}, 3, UI::Point{0, 0}, {}, {}, true);
    EXPECT_EQ(empty->GetHeight(), font->GetHeight()) << "the constructor sets only the height of an empty text";
}

TEST_F(TextTest, FontChangesLayOutAndSignalOnce)
{
    UI::Text* label = MakeLabel("Size", {0, 0, 0, 0}, true);
    int signals = 0;
    Util::ConnectTrackedSlot(
        label->fontChanged, [&signals] { ++signals; }, *label);
    const int normal = label->GetWidth();
    label->SetFont(UI::DEFAULTFONT_HUGE);
    EXPECT_EQ(signals, 1);
    EXPECT_GT(label->GetWidth(), normal);
    host->DispatchUpdate();
    label->SetFont(UI::DEFAULTFONT_HUGE);
    EXPECT_EQ(signals, 1) << "the same font again emits nothing";
    EXPECT_TRUE(frame.GetDirtyRects().empty()) << "and repaints nothing";
    label->SetPropertyValue("Font", Util::ValueHolder::Of(std::uint32_t{UI::DEFAULTFONT_SMALLER}));
    EXPECT_EQ(signals, 2) << "the property sets the font";
    EXPECT_EQ(*label->GetFont(), UI::DEFAULTFONT_SMALLER);
    EXPECT_LT(label->GetWidth(), normal);
}

TEST_F(TextTest, CharacterUnderAnXPosition)
{
    UI::Text* label = MakeLabel("", {0, 99, 0, 19});
    EXPECT_FALSE(label->GetCharacterIndexAt({5, 5}).IsPresent()) << "empty text";
    label->SetText("abc");
    const int a = label->GetTextWidth("a");
    EXPECT_EQ(*label->GetCharacterIndexAt({0, 0}), 0u);
    EXPECT_EQ(*label->GetCharacterIndexAt({a / 2 + 1, 0}), 1u);
    EXPECT_EQ(*label->GetCharacterIndexAt({500, 0}), 3u) << "past the middle of the last cell";
}

TEST_F(TextTest, ALabelLetsClicksThroughUntilEnabled)
{
    UI::Text* label = MakeLabel("Click", {10, 59, 10, 29});
    int clicks = 0, doubles = 0;
    std::vector<std::pair<UI::Point, unsigned>> rights;
    Util::ConnectTrackedSlot(
        label->clicked, [&] { ++clicks; }, *label);
    Util::ConnectTrackedSlot(
        label->doubleClicked, [&] { ++doubles; }, *label);
    Util::ConnectTrackedSlot(
        label->rightClicked, [&](const UI::Point& p, unsigned f) { rights.emplace_back(p, f); }, *label);

    EXPECT_FALSE(host->Mouse(UI::Frame::kLeftDown, {20, 20}));
    EXPECT_EQ(clicks, 0) << "created disabled";
    label->SetEnabled(true);
    EXPECT_TRUE(host->Mouse(UI::Frame::kLeftDown, {20, 20}));
    EXPECT_FALSE(host->Mouse(UI::Frame::kLeftUp, {20, 20})) << "a release is not handled";
    EXPECT_TRUE(host->Mouse(UI::Frame::kLeftDoubleClick, {20, 20}));
    EXPECT_TRUE(host->Mouse(UI::Frame::kRightDown, {25, 22}, UI::ModifierFlags::kRightButton));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 1);
    ASSERT_EQ(rights.size(), 1u);
    EXPECT_EQ(rights[0].first, (UI::Point{25, 22})) << "frame coordinates";
    EXPECT_EQ(rights[0].second, UI::ModifierFlags::kRightButton);
}

TEST_F(TextTest, PaletteColourNameSetsColourAndAlpha)
{
    auto* known = new UI::Text(&frame, nullptr, "Known", "x", {}, 3, {}, {}, String("Missing Name"), false);
    EXPECT_EQ(known->GetColor(), 0u) << "a name the palette lacks gives colour 0";
    EXPECT_EQ(known->GetAlpha(), 0u);
    auto* plain = new UI::Text(&frame, nullptr, "Plain", "x");
    EXPECT_EQ(plain->GetColor(), 0xFFFFFFFFu) << "the frame's default text colour";
    EXPECT_FALSE(plain->IsEnabled());
    EXPECT_EQ(plain->GetStyleClasses().back(), String(UI::Text::kStyleClass));
}

TEST_F(TextTest, PreRenderedImageMatchesDirectDrawingAndIsKeptUntilAChange)
{
    UI::Text* label = MakeLabel("Cached", {10, 89, 10, 29});
    label->SetDropShadowColor(kRed, {1, 1});
    const std::shared_ptr<UI::DIBits> direct = Render().Clone();
    label->SetPreRendered(true);
    const UI::DIBits& cached = Render();
    ASSERT_TRUE(label->GetPreRenderedImage());
    int worst = 0;
    for (int y = 0; y < cached.GetHeight(); ++y)
        for (int x = 0; x < cached.GetWidth(); ++x)
            for (auto channel : {Red, Green, Blue})
                worst = std::max(worst, std::abs(static_cast<int>(channel(cached.GetPixel(x, y))) -
                                                 static_cast<int>(channel(direct->GetPixel(x, y)))));
    EXPECT_LE(worst, 3);

    const UI::DIBits* image = label->GetPreRenderedImage().get();
    label->SetRect(10, 10, 90, 20);
    EXPECT_EQ(label->GetPreRenderedImage().get(), image) << "resizing keeps the image";
    label->SetText("Other");
    EXPECT_FALSE(label->GetPreRenderedImage()) << "a new text drops it";
}

TEST_F(TextTest, StyleSheetOfCanvasTextGivesTheDefaults)
{
    auto sheet = std::make_shared<Util::StyleSheet>();
    canvas.SetStyleSheet(sheet);
    delete new UI::Text(&frame, nullptr, "First", "x");
    sheet->Load(R"({"Classes": [{"ClassName": "CanvasText", "Properties": [
        {"PropertyName": "Drop Shadow Enabled", "PropertyType": "Bool", "Value": "false"},
        {"PropertyName": "HAlignment", "PropertyType": "TextHAlignment", "Value": "right"},
        {"PropertyName": "Drop Shadow Color", "PropertyType": "Color", "Value": "0xFFFF0000"}]}]})",
                canvas.GetPropertyTypeRegistry());
    UI::Text* label = MakeLabel("Styled", {10, 109, 10, 39});
    EXPECT_EQ(label->GetAlignment(), UI::HAlignment::Right) << "the sheet's value, read case-insensitively";
    const checked_value<bool> enabled = label->GetPropertyValue<bool>("Drop Shadow Enabled");
    ASSERT_TRUE(enabled.IsPresent());
    EXPECT_FALSE(*enabled);
    label->SetDropShadowColor(kRed, {-2, -1});
    const UI::DIBits& screen = Render();
    EXPECT_TRUE(Extent(screen, Red).IsEmpty()) << "the shipped look draws no shadow";
    const UI::Rect drawn = Extent(screen, Green, 128);
    EXPECT_GE(drawn.right, 106) << "right-aligned text ends at the window's edge";
    EXPECT_LE(drawn.right, 109);
}

TEST(TextWithoutFontsTest, NoFontDrawsNoText)
{
    UI::Canvas canvas;
    UI::HeadlessHostWindow host(canvas, UI::Size{120, 50});
    auto* label = new UI::Text(&host.GetFrame(), nullptr, "Label", "Invisible", {}, 3, {}, kGreen);
    label->SetRect(10, 10, 90, 30);
    label->SetBackgroundColor(0xFF000080u, 0);
    host.GetFrame().RefreshAll();
    host.DispatchUpdate();
    const UI::DIBits& screen = host.GetScreen();
    EXPECT_EQ(label->GetTextWidth("Invisible"), 0);
    EXPECT_TRUE(TextTest::Extent(screen, Green).IsEmpty());
    EXPECT_EQ(Blue(screen.GetPixel(20, 20)), 0x80u) << "the background is still drawn";
}

} // namespace
