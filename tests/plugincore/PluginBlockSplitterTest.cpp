#include "plugincore/PluginBlockSplitter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr std::uint32_t kMaxPiece = 8192;

std::vector<std::uint32_t> PieceSizes(std::uint32_t frames)
{
    std::vector<float> left(frames), right(frames);
    float* channels[] = {left.data(), right.data()};
    PluginBlockSplitter splitter({frames, channels, 2, 0, nullptr, nullptr}, kMaxPiece);
    std::vector<std::uint32_t> sizes;
    std::uint32_t expectedOffset = 0;
    while (splitter.Next()) {
        EXPECT_EQ(splitter.GetOffset(), expectedOffset);
        EXPECT_EQ(splitter.GetMainChannels()[0], left.data() + expectedOffset);
        EXPECT_EQ(splitter.GetMainChannels()[1], right.data() + expectedOffset);
        sizes.push_back(splitter.GetPieceFrames());
        expectedOffset += splitter.GetPieceFrames();
    }
    return sizes;
}

TEST(PluginBlockSplitter, SplitsBlocksIntoPiecesOfAtMostTheMaximum)
{
    struct Case
    {
        std::uint32_t frames;
        std::vector<std::uint32_t> pieces;
    };
    const Case cases[] = {
        {0, {}}, {1, {1}}, {8191, {8191}}, {8192, {8192}}, {8193, {8192, 1}}, {20000, {8192, 8192, 3616}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PieceSizes(c.frames), c.pieces) << c.frames << " frames";
}

// Three extra buses: complete, a gap in channel 1, a gap in channel 0; a fourth with no array.
TEST(PluginBlockSplitter, ExtraBusWithAGapKeepsOnlyItsFirstChannel)
{
    std::array<float, 10000> a{}, b{}, c{};
    float* complete[] = {a.data(), b.data(), c.data()};
    float* secondMissing[] = {a.data(), nullptr, c.data()};
    float* firstMissing[] = {nullptr, b.data(), c.data()};
    float** buses[] = {complete, secondMissing, firstMissing, nullptr};
    const std::uint32_t counts[] = {3, 3, 3, 2};
    PluginBlockSplitter splitter({10000, nullptr, 0, 4, buses, counts}, kMaxPiece);

    ASSERT_TRUE(splitter.Next());
    ASSERT_TRUE(splitter.Next()); // the second piece shows the offset
    const std::uint32_t offset = splitter.GetOffset();
    ASSERT_EQ(offset, kMaxPiece);
    auto& table = splitter.GetExtraBusTable();
    const std::uint32_t* outCounts = splitter.GetExtraBusCounts();

    EXPECT_EQ(outCounts[0], 3u);
    EXPECT_EQ(table[0][0], a.data() + offset);
    EXPECT_EQ(table[0][2], c.data() + offset);

    EXPECT_EQ(outCounts[1], 1u);
    EXPECT_EQ(table[1][0], a.data() + offset);
    EXPECT_EQ(table[1][1], nullptr);
    EXPECT_EQ(table[1][2], nullptr);

    EXPECT_EQ(outCounts[2], 3u);
    EXPECT_EQ(table[2][0], nullptr);
    EXPECT_EQ(table[2][1], nullptr);

    EXPECT_EQ(outCounts[3], 2u);
    EXPECT_EQ(table[3][0], nullptr);
    EXPECT_EQ(outCounts[4], 0u);
    EXPECT_FALSE(splitter.Next());
}

TEST(PluginBlockSplitter, OversizedCountsAreClampedToTheTables)
{
    std::vector<float> buffer(16);
    std::vector<float*> channels(40, buffer.data());
    std::vector<float**> buses(40, channels.data());
    std::vector<std::uint32_t> counts(40, 40);
    PluginBlockSplitter splitter({16, channels.data(), 40, 40, buses.data(), counts.data()}, kMaxPiece);
    ASSERT_TRUE(splitter.Next());
    EXPECT_EQ(splitter.GetExtraBusCount(), PluginBlockSplitter::kMaxExtraBuses);
    for (std::uint32_t bus = 0; bus < PluginBlockSplitter::kMaxExtraBuses; ++bus)
        EXPECT_EQ(splitter.GetExtraBusCounts()[bus], PluginBlockSplitter::kMaxExtraBusChannels);
    EXPECT_EQ(splitter.GetMainChannels()[PluginBlockSplitter::kMaxMainChannels - 1], buffer.data());
}

} // namespace
