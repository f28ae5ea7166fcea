// The framework's history file: snapshots of any length behind their 64-bit counts, the limit on
// those counts, and the delegate's reset and marker rules.
#include "history/HistoryTestSupport.h"
#include "history/LargestAllocation.h"

#include <filesystem>

namespace HistoryTest {
namespace {

class HistoryDelegateFile : public FormatFixture
{
protected:
    HistoryDelegateFile() : FormatFixture(kFramework) {}
};

TEST_F(HistoryDelegateFile, SnapshotsOfAnyLengthComeBack)
{
    Util::HistoryList list = FreshList();
    for (std::size_t length : {0, 1, 5, 4096})
        list.snapshots.push_back({std::vector<std::uint8_t>(length, static_cast<std::uint8_t>(length)), "s"});
    m_plugin.WriteHistoryFile(list);

    Util::HistoryList read = FreshList();
    m_plugin.ReadHistoryFile(read);
    ASSERT_EQ(read.snapshots.size(), list.snapshots.size());
    for (std::size_t i = 0; i < list.snapshots.size(); ++i)
        EXPECT_EQ(read.snapshots[i].data, list.snapshots[i].data) << i;
}

// An absurd count is refused before anything is sized to it, whether the file could hold it or not.
TEST_F(HistoryDelegateFile, SnapshotCountsBeyondTheLimitOrTheFileAreRefusedWithoutAllocating)
{
    struct Row
    {
        const char* what;
        std::uint64_t count;
        std::uintmax_t fileSize; // 0: only the record
    };
    const Row rows[] = {
        {"one past the limit in a file that holds it", Util::HistoryFileFormat::kMaxSnapshotSize + 1,
         Util::HistoryFileFormat::kMaxSnapshotSize + 100},
        {"the limit in a small file", Util::HistoryFileFormat::kMaxSnapshotSize, 0},
        {"the largest count", ~std::uint64_t{0}, 0},
        {"one byte more than the file holds", 11, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Image image(kFramework, m_plugin);
        image.Header().U32(Util::HistoryFileFormat::kSnapshotTag).U64(row.count).Raw("0123456789");
        Store(image.Bytes());
        if (row.fileSize)
            std::filesystem::resize_file(m_plugin.historyPath, row.fileSize); // sparse

        Util::HistoryList list = FreshList();
        LargestAllocation watch;
        m_plugin.ReadHistoryFile(list);
        EXPECT_LT(watch.Bytes(), 1u << 20);
        EXPECT_TRUE(IsInitial(list));
    }
}

TEST_F(HistoryDelegateFile, ReadingClearsEveryMarkerFlagFirstAndKeepsPositions)
{
    Image image(kFramework, m_plugin);
    image.Header().Snapshot("x", "A").Marker(2, 8);
    Store(image.Bytes());

    Util::HistoryList list = FreshList();
    list.markers[0] = {3, true};
    list.markers[2] = {1, true};
    m_plugin.ReadHistoryFile(list);
    EXPECT_EQ(SetMarkers(list), (Markers{std::nullopt, std::nullopt, 8, std::nullopt}));
    EXPECT_EQ(list.markers[0].position, 3u);
}

TEST_F(HistoryDelegateFile, ResetLeavesOneSnapshotChunkAndTheMarkers)
{
    Util::HistoryList list = FreshList();
    list.snapshots.resize(3);
    list.markers[1] = {2, true};
    m_plugin.ResetToInitialState(list);
    EXPECT_TRUE(IsInitial(list));
    EXPECT_EQ(SetMarkers(list), (Markers{std::nullopt, 2, std::nullopt, std::nullopt}));
}

} // namespace
} // namespace HistoryTest
