// The product's history file: snapshots of exactly the current chunk size, the size in the header,
// markers left as they were, deleting and resetting.
#include "history/HistoryTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <span>

namespace HistoryTest {
namespace {

using UI::Dialog::HistoryFile;

class ProductHistoryFile : public FormatFixture
{
protected:
    ProductHistoryFile() : FormatFixture(kProduct) {}
    Util::HistoryList ReadProduct(Util::HistoryList list = FreshList())
    {
        HistoryFile::Read(m_plugin, list);
        return list;
    }
};

TEST_F(ProductHistoryFile, IsThePluginsHistoryPath)
{
    EXPECT_EQ(HistoryFile::GetPath(m_plugin).ToNativeString().Bytes(), m_plugin.historyPath);
}

// A plug-in whose chunks end at their first '.', and a record starting with '!' holds no chunk.
class DelimitedChunkPlugin : public TestPlugin
{
public:
    std::uint32_t GetChunkLength(std::span<const std::uint8_t> record) override
    {
        if (record.empty() || record[0] == '!')
            return 0;
        const auto end = std::find(record.begin(), record.end(), '.');
        return end == record.end() ? 0 : static_cast<std::uint32_t>(end - record.begin() + 1);
    }
};

TEST_F(ProductHistoryFile, AFileWrittenForAnotherStateSizeIsReadAtItsOwnRecordSize)
{
    Image image(kProduct, m_plugin);
    image.U32(HistoryFile::kMagic).U32(kStateVersion).U32(7).Snapshot("1234567", "A").Snapshot("abcdefg", "B");
    Store(image.Bytes());
    const Util::HistoryList list = ReadProduct();
    ASSERT_EQ(list.snapshots.size(), 2u);
    EXPECT_EQ(ToText(list.snapshots[0].data), "1234567");
    EXPECT_EQ(list.snapshots[1].name.Bytes(), "B");
}

TEST_F(ProductHistoryFile, RecordSizesOfZeroOrBeyondTheLimitGiveTheInitialState)
{
    for (const std::uint32_t size : {0u, 1000000001u}) {
        Image image(kProduct, m_plugin);
        image.U32(HistoryFile::kMagic).U32(kStateVersion).U32(size);
        Store(image.Bytes());
        EXPECT_TRUE(IsInitial(ReadProduct())) << size;
    }
}

// Chunks of every length share the longest one's record size and come back as they were.
TEST_F(ProductHistoryFile, SnapshotsOfAnyLengthComeBackCutToTheirChunks)
{
    DelimitedChunkPlugin plugin;
    plugin.historyPath = m_plugin.historyPath;
    plugin.stateChunk = "now.";
    Util::HistoryList list = FreshList();
    for (const char* chunk : {"a.", "a longer chunk.", "mid."})
        list.snapshots.push_back({ToBytes(chunk), chunk});
    HistoryFile::Write(plugin, list);
    EXPECT_EQ(Stored().size(), 12 + 3 * (4 + 15 + 4) + (2 + 15 + 4));

    Util::HistoryList read = FreshList();
    HistoryFile::Read(plugin, read);
    ASSERT_EQ(read.snapshots.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(read.snapshots[i].data, list.snapshots[i].data) << i;
}

TEST_F(ProductHistoryFile, TheHistoryEndsBeforeTheFirstRecordWithoutAChunk)
{
    DelimitedChunkPlugin plugin;
    plugin.historyPath = m_plugin.historyPath;
    plugin.stateChunk = "now.";
    Util::HistoryList list = FreshList();
    for (const char* chunk : {"one.", "two.", "!bad", "four"})
        list.snapshots.push_back({ToBytes(chunk), chunk});
    list.markers[0] = {1, true};
    HistoryFile::Write(plugin, list);

    Util::HistoryList read = FreshList();
    HistoryFile::Read(plugin, read);
    ASSERT_EQ(read.snapshots.size(), 2u);
    EXPECT_EQ(ToText(read.snapshots[1].data), "two.");
    EXPECT_EQ(read.markers[0].position, 1u);

    // Nothing readable at all: the initial state.
    list.snapshots.erase(list.snapshots.begin(), list.snapshots.begin() + 2);
    HistoryFile::Write(plugin, list);
    HistoryFile::Read(plugin, read);
    ASSERT_EQ(read.snapshots.size(), 1u);
    EXPECT_EQ(ToText(read.snapshots[0].data), "now.");
    EXPECT_EQ(read.snapshots[0].name.Bytes(), HistoryFile::kInitialStateName);
}

TEST_F(ProductHistoryFile, ReadingLeavesTheFlagsOfUnnamedMarkers)
{
    Image image(kProduct, m_plugin);
    image.Header().Snapshot(m_plugin.stateChunk, "A").Marker(0, 0);
    Store(image.Bytes());

    Util::HistoryList before = FreshList();
    before.markers[1] = {4, true};
    EXPECT_EQ(SetMarkers(ReadProduct(before)), (Markers{0, 4, std::nullopt, std::nullopt}));
}

TEST_F(ProductHistoryFile, DeleteRemovesTheFileAndIgnoresAMissingOne)
{
    Util::HistoryList list = FreshList();
    list.snapshots.push_back({ToBytes(m_plugin.stateChunk), "A"});
    HistoryFile::Write(m_plugin, list);
    ASSERT_TRUE(std::filesystem::exists(m_plugin.historyPath));

    HistoryFile::Delete(m_plugin);
    EXPECT_FALSE(std::filesystem::exists(m_plugin.historyPath));
    HistoryFile::Delete(m_plugin);
    EXPECT_TRUE(IsInitial(ReadProduct()));
}

TEST_F(ProductHistoryFile, ResetLeavesOneStateChunkAndTheMarkers)
{
    Util::HistoryList list = FreshList();
    list.snapshots.resize(2);
    list.markers[3] = {1, true};
    HistoryFile::Reset(m_plugin, list);
    EXPECT_TRUE(IsInitial(list));
    EXPECT_EQ(SetMarkers(list), (Markers{std::nullopt, std::nullopt, std::nullopt, 1}));
}

} // namespace
} // namespace HistoryTest
