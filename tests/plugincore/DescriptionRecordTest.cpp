// The description record as the wrapper reads it: every byte compared against an image built from the
// wire layout, with the wrapper's own bytes left where the record is not written.
#include "plugincore/DescriptionRecord.h"
#include "plugincore/PluginDefinitionImpl.h"
#include "plugincore/PluginFactory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kSentinel = 0xA5;

using Image = std::array<std::uint8_t, PluginCoreDescription::kSize>;

struct TextField
{
    std::uint32_t offset;
    std::uint32_t size;
    const char* text;
};

struct WordField
{
    std::uint32_t offset;
    std::int32_t value;
};

constexpr std::int32_t kVnda = 1450075233;
constexpr std::int32_t kHb7P = 1214396240;

const std::vector<TextField> kProductTexts = {
    {0, 64, "Vendaro"},
    {64, 256, "Vendaro, Inc."},
    {320, 256, "com.vendaro.audioplugins"},
    {576, 64, "WX6Dcrackle"},
    {640, 64, "DA 6 Zo-viroduz"},
    {704, 256, "DA 6 Zo-viroduz"},
    {960, 64, "6.10"},
    {1156, 1024, ""},
    {2184, 64, "WX6Dcrackle"},
    {2308, 1024, "Vendaro, Inc.\nVendaro Inc\nVendaro\nVnda\nQv"},
    {3336, 1024, "DA 6 Zo-viroduz\nWX6Decrackle\nWX6Dcrk\nDc"},
    {4360, 1024, ""},
    {6524, 64, ""},
    {6588, 64, "WX6DECRACK"},
    {6664, 64, "DA 6 Zo-viroduz"},
    {6740, 1024, ""},
};

// Words that are not 0; every other word from 1024 to 6736 outside the unwritten ranges is 0.
const std::vector<WordField> kProductWords = {
    {1024, 6100},  {1028, 2340},       {1032, 4412275}, {1036, 3},     {1040, 1},   {1068, 1},     {1076, 1},
    {1128, 1},     {1140, 1},          {1144, 1},       {1148, 445},   {1152, 240}, {2300, kHb7P}, {2304, 1024},
    {3332, kVnda}, {6408, 1211584560}, {6412, 128},     {6424, 1},     {6452, 1},   {6520, 1},     {6652, 1635083896},
    {6656, kVnda}, {6660, kHb7P},      {6728, kVnda},   {6732, kHb7P},
};

// [begin, end) of the words between the texts, and the ranges the fill never writes.
const std::vector<std::pair<std::uint32_t, std::uint32_t>> kWordRanges = {
    {1024, 1156}, {2180, 2184}, {2300, 2308}, {3332, 3336}, {6408, 6524}, {6652, 6664}, {6728, 6740},
};
const std::vector<std::pair<std::uint32_t, std::uint32_t>> kUnwritten = {
    {1136, 1140},
    {2248, 2300},
    {5384, 6408},
    {6492, 6496},
};

bool IsUnwritten(std::uint32_t offset)
{
    for (const auto& [begin, end] : kUnwritten)
        if (offset >= begin && offset < end)
            return true;
    return false;
}

void PutWord(Image& image, std::uint32_t offset, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        image[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

Image ExpectedImage(const std::vector<TextField>& texts)
{
    Image image;
    image.fill(kSentinel);
    for (const TextField& field : texts) {
        std::memset(&image[field.offset], 0, field.size);
        std::memcpy(&image[field.offset], field.text, std::strlen(field.text));
    }
    for (const auto& [begin, end] : kWordRanges)
        for (std::uint32_t offset = begin; offset < end; offset += 4)
            if (!IsUnwritten(offset))
                PutWord(image, offset, 0);
    for (const WordField& word : kProductWords)
        PutWord(image, word.offset, word.value);
    return image;
}

Image Describe(const PluginDefinition& definition)
{
    Image image;
    image.fill(kSentinel);
    PluginCoreDescription record;
    std::memcpy(&record, image.data(), image.size());
    FillDescriptionRecord(definition, record);
    std::memcpy(image.data(), &record, image.size());
    return image;
}

void ExpectSameBytes(const Image& actual, const Image& expected)
{
    int reported = 0;
    for (std::size_t i = 0; i < actual.size() && reported < 10; ++i) {
        if (actual[i] == expected[i])
            continue;
        ADD_FAILURE() << "byte " << i << ": " << int(actual[i]) << ", expected " << int(expected[i]);
        ++reported;
    }
}

TEST(DescriptionRecord, EveryFieldHoldsTheProductsValueAndUnwrittenBytesStayTheWrappers)
{
    ExpectSameBytes(Describe(*PluginFactory::GetGlobalDefinition()), ExpectedImage(kProductTexts));
}

TEST(DescriptionRecord, DescribingAgainGivesTheSameRecord)
{
    const Image first = Describe(*PluginFactory::GetGlobalDefinition());
    EXPECT_EQ(Describe(WXVavadariri::PluginDefinitionImpl()), first);
    EXPECT_EQ(Describe(*PluginFactory::GetGlobalDefinition()), first);
}

// The product's definition with other texts, to see them cut to their fields.
class TextDefinition : public WXVavadariri::PluginDefinitionImpl
{
public:
    String shortName = kShortName;
    String versionText = kVersionText;
    String makerNameList = kMakerNameList;

    String GetShortName() const override { return shortName; }
    String GetVersionText() const override { return versionText; }
    String GetMakerNameList() const override { return makerNameList; }
};

struct TextCase
{
    const char* label;
    std::string shortName;
    std::string versionText;
    std::string makerNameList;
    std::string expectedShortName;
    std::string expectedVersionText;
    std::string expectedMakerNameList;
};

std::string Repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

TEST(DescriptionRecord, TextsAreCutUtf8SafelyToTheirFieldAndEndWithANul)
{
    const std::string eAcute = "\xC3\xA9";
    const std::string euro = "\xE2\x82\xAC";
    const std::vector<TextCase> cases = {
        {"long ASCII", Repeat('s', 70), Repeat('v', 63), Repeat('m', 2000), Repeat('s', 63), Repeat('v', 63),
         Repeat('m', 1023)},
        {"two-byte character across the cut", Repeat('s', 62) + eAcute, Repeat('v', 61) + eAcute + "x",
         Repeat('m', 1022) + eAcute, Repeat('s', 62), Repeat('v', 61) + eAcute, Repeat('m', 1022)},
        {"three-byte character across the cut", Repeat('s', 61) + euro, Repeat('v', 60) + euro + "x",
         Repeat('m', 1021) + euro, Repeat('s', 61), Repeat('v', 60) + euro, Repeat('m', 1021)},
        {"empty", "", "", "", "", "", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.label);
        TextDefinition definition;
        definition.shortName = String::FromStd(c.shortName);
        definition.versionText = String::FromStd(c.versionText);
        definition.makerNameList = String::FromStd(c.makerNameList);
        std::vector<TextField> texts = kProductTexts;
        texts[3].text = c.expectedShortName.c_str();
        texts[6].text = c.expectedVersionText.c_str();
        texts[9].text = c.expectedMakerNameList.c_str();
        ExpectSameBytes(Describe(definition), ExpectedImage(texts));
    }
}

} // namespace
