#include "qvbase/util/Clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace Clip = Util::Clipboard;

class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override { Util::SetClipboardText(0, String()); }
    void TearDown() override { Util::SetClipboardText(0, String()); }

    const Clip::Format slider = Clip::RegisterFormat(Clip::kSliderValueFormatName);
    const Clip::Format scrub = Clip::RegisterFormat(Clip::kScrubTextValueFormatName);
};

TEST_F(ClipboardTest, RegisteredFormatsAreStableDistinctAndCaseBlind)
{
    EXPECT_GE(slider, Clip::kFirstRegisteredFormat);
    EXPECT_GE(scrub, Clip::kFirstRegisteredFormat);
    EXPECT_NE(slider, scrub);
    EXPECT_EQ(Clip::RegisterFormat("Vendaro_Audio_SliderValue"), slider);
    EXPECT_EQ(Clip::RegisterFormat("VENDARO_AUDIO_SLIDERVALUE"), slider);
    EXPECT_EQ(Clip::RegisterFormat(""), 0u);
    EXPECT_EQ(Clip::RegisterFormat(String()), 0u);
}

TEST_F(ClipboardTest, PrivateDataAndTextTravelTogetherAndAWriteReplacesBoth)
{
    const Bytes value = {1, 2, 0, 3};
    EXPECT_EQ(Clip::SetData(0, slider, value, "0.25 dB"), 1);
    EXPECT_TRUE(Clip::HasFormat(slider));
    EXPECT_TRUE(Clip::HasFormat(Clip::kTextFormat));
    EXPECT_FALSE(Clip::HasFormat(scrub));
    Bytes read;
    Clip::GetData(0, slider, read, Clip::kMaxDataSize);
    EXPECT_EQ(read, value);
    EXPECT_EQ(Clip::GetText(0, Clip::kMaxTextSize).Bytes(), "0.25 dB");

    EXPECT_EQ(Util::SetClipboardText(0, "plain"), 1);
    EXPECT_FALSE(Clip::HasFormat(slider));
    EXPECT_EQ(Clip::GetText(0, Clip::kMaxTextSize).Bytes(), "plain");

    Util::SetClipboardText(0, "");
    EXPECT_FALSE(Clip::HasFormat(Clip::kTextFormat));
    EXPECT_TRUE(Clip::GetText(0, Clip::kMaxTextSize).IsNull());
}

TEST_F(ClipboardTest, DataIsReadOnlyWithinTheSizeLimit)
{
    struct Case
    {
        std::size_t stored;
        bool read;
    };
    const Case cases[] = {{1, true}, {Clip::kMaxDataSize, true}, {Clip::kMaxDataSize + 1, false}, {0, false}};
    for (const Case& c : cases) {
        Clip::SetData(0, scrub, Bytes(c.stored, 0x5A), "");
        const Bytes before = {9, 9, 9};
        Bytes read = before;
        Clip::GetData(0, scrub, read, Clip::kMaxDataSize);
        EXPECT_EQ(read, c.read ? Bytes(c.stored, 0x5A) : before) << c.stored;
    }
}

TEST_F(ClipboardTest, TextIsCutAtItsFirstZeroAndRefusedAboveTheLimit)
{
    struct Case
    {
        std::string stored;
        std::size_t limit;
        bool present;
        const char* read;
    };
    const std::string longest(Clip::kMaxTextSize - 1, 'x');
    const Case cases[] = {
        {longest, Clip::kMaxTextSize, true, longest.c_str()},
        {longest + "y", Clip::kMaxTextSize, false, ""}, // the terminator makes the block one byte too big
        {std::string("ab\0cd", 5), Clip::kMaxTextSize, true, "ab"},
        {"\xC3\xA9t\xC3\xA9", Clip::kMaxTextSize, true, "\xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases) {
        Util::SetClipboardText(0, String::FromStd(c.stored));
        const String text = Clip::GetText(0, c.limit);
        EXPECT_EQ(!text.IsNull(), c.present) << c.stored.size();
        EXPECT_EQ(text.Bytes(), c.read) << c.stored.size();
    }
}

TEST_F(ClipboardTest, NothingIsPlacedUnderAFailedRegistrationOrWithoutData)
{
    Clip::SetData(0, Clip::Format(0), Bytes{1}, "text");
    EXPECT_FALSE(Clip::HasFormat(0));
    EXPECT_EQ(Clip::GetText(0, Clip::kMaxTextSize).Bytes(), "text");
    Clip::SetData(0, slider, Bytes{}, "");
    EXPECT_FALSE(Clip::HasFormat(slider));
    EXPECT_FALSE(Clip::HasFormat(Clip::kTextFormat));
}

} // namespace
