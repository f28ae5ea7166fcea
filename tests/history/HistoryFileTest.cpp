// The product's history file: snapshots of exactly the current chunk size, the size in the header,
// markers left as they were, deleting and resetting.
#include "history/HistoryTestSupport.h"

#include <filesystem>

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

TEST_F(ProductHistoryFile, AFileWrittenForAnotherChunkSizeGivesTheInitialState)
{
    Image image(kProduct, m_plugin);
    image.U32(HistoryFile::kMagic).U32(kStateVersion).U32(7).Snapshot("1234567", "A");
    Store(image.Bytes());
    EXPECT_TRUE(IsInitial(ReadProduct()));
}

// Each snapshot is read as the current chunk size, so one of another length is not read back.
TEST_F(ProductHistoryFile, SnapshotsOfAnotherLengthAreNotReadBack)
{
    Util::HistoryList list = FreshList();
    list.snapshots.push_back({ToBytes(m_plugin.stateChunk + "xx"), "A"});
    HistoryFile::Write(m_plugin, list);
    EXPECT_TRUE(IsInitial(ReadProduct()));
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
