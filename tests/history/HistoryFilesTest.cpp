// What both undo-history files share: the record layout, round trips, the reading rules of every
// record, damaged files of every kind and the replacement of the previous file on writing.
#include "history/HistoryTestSupport.h"
#include "history/LargestAllocation.h"
#include "support/ChildWithinTime.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>

namespace HistoryTest {
namespace {

using HistoryFiles = HistoryFixture;

Util::HistoryList SampleList(const TestPlugin& plugin)
{
    Util::HistoryList list = FreshList();
    for (const char* name : {"Initial State", "Strength 7", ""})
        list.snapshots.push_back({ToBytes(Chunk(name[0] ? name[0] : '0', plugin)), name});
    list.markers[0] = {2, true};
    list.markers[1] = {7, false}; // unset: not written
    list.markers[2] = {0, true};
    return list;
}

TEST_P(HistoryFiles, WritesSnapshotsThenTheSetMarkersInIndexOrder)
{
    Write(SampleList(m_plugin));
    Image expected = NewImage();
    expected.Header()
        .Snapshot(Chunk('I'), "Initial State")
        .Snapshot(Chunk('S'), "Strength 7")
        .Snapshot(Chunk('0'), "")
        .Marker(0, 2)
        .Marker(2, 0);
    EXPECT_EQ(Stored(), expected.Bytes());
}

TEST_P(HistoryFiles, ListsWithoutSnapshotsOrSetMarkersWriteOnlyWhatTheyHave)
{
    Util::HistoryList list = FreshList();
    list.markers[3] = {5, false};
    Write(list);
    EXPECT_EQ(Stored(), NewImage().Header().Bytes());
}

TEST_P(HistoryFiles, RoundTripKeepsSnapshotsAndMarkersByteForByte)
{
    const Util::HistoryList written = SampleList(m_plugin);
    Write(written);
    const std::string first = Stored();

    const Util::HistoryList read = Read();
    ASSERT_EQ(read.snapshots.size(), written.snapshots.size());
    for (std::size_t i = 0; i < read.snapshots.size(); ++i) {
        EXPECT_EQ(read.snapshots[i].data, written.snapshots[i].data);
        EXPECT_EQ(read.snapshots[i].name, written.snapshots[i].name);
    }
    EXPECT_TRUE(read.snapshots[2].name.IsNull()); // a name of no bytes comes back null
    EXPECT_EQ(SetMarkers(read), (Markers{2, std::nullopt, 0, std::nullopt}));

    Write(read);
    EXPECT_EQ(Stored(), first);
}

TEST_P(HistoryFiles, WritingReplacesThePreviousFileAndLeavesNothingBeside)
{
    Write(SampleList(m_plugin));
    Write(FreshList());
    EXPECT_EQ(Stored(), NewImage().Header().Bytes());
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"QvWX6Dcrackle.hst"});
}

// The disk refusing the last bytes of a file (a file-size limit, which also binds root) keeps the
// previous history: the refusal shows only when the stream's buffer is flushed at the end.
TEST_P(HistoryFiles, WriteThatFailsAtTheLastBytesKeepsThePreviousFile)
{
    Util::HistoryList large = FreshList();
    for (int i = 0; i < 2000; ++i)
        large.snapshots.push_back({ToBytes(Chunk('L')), "n"});
    Write(large);
    const std::size_t fullSize = Stored().size();

    Write(SampleList(m_plugin));
    const std::string previous = Stored();
    ASSERT_LT(previous.size(), fullSize);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = fullSize - 1;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    Write(large);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_TRUE(Stored() == previous) << Stored().size() << " bytes";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 1);
}

TEST_P(HistoryFiles, WritingIntoAMissingFolderWritesNothing)
{
    m_plugin.historyPath = m_folder / "missing/QvWX6Dcrackle.hst";
    Write(SampleList(m_plugin));
    EXPECT_FALSE(std::filesystem::exists(m_plugin.historyPath));
}

TEST_P(HistoryFiles, NoFileGivesTheInitialState)
{
    const Util::HistoryList list = Read();
    EXPECT_TRUE(IsInitial(list));
    EXPECT_EQ(SetMarkers(list), Markers(kMarkerCount));
}

// A named pipe at the history path, as opening the editor meets it: reading gives the initial state at
// once instead of waiting for a writer, and the next write sets the pipe aside and writes a file.
TEST_P(HistoryFiles, ANamedPipeIsReadAsNoHistoryAndSetAsideByTheWrite)
{
    ASSERT_EQ(::mkfifo(m_plugin.historyPath.c_str(), 0600), 0);
    const std::optional<int> answer =
        TestSupport::RunInChildWithin(std::chrono::seconds(10), [this] { return IsInitial(Read()) ? 0 : 1; });
    ASSERT_TRUE(answer.has_value()) << "reading a named pipe did not return";
    EXPECT_EQ(*answer, 0);

    Write(SampleList(m_plugin));
    ASSERT_EQ(SetAsideFiles().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_fifo(SetAsideFiles()[0]));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_plugin.historyPath));
    EXPECT_EQ(Names(Read()), (std::vector<std::string>{"Initial State", "Strength 7", ""}));
}

struct ReadCase
{
    const char* what;
    std::function<void(Image&, const std::function<std::string(char)>&)> build;
    // Null: the initial state.
    std::optional<std::vector<std::string>> names;
    Markers markers = Markers(kMarkerCount);
    // Not read whole: moved aside, so that writing the history again cannot destroy it.
    bool setAside = true;
};

const std::vector<ReadCase> kReadCases = {
    {"header alone", [](Image& f, auto&) { f.Header(); }, std::nullopt, Markers(kMarkerCount), false},
    {"two snapshots", [](Image& f, auto& chunk) { f.Header().Snapshot(chunk('a'), "A").Snapshot(chunk('b'), "B"); },
     std::vector<std::string>{"A", "B"}, Markers(kMarkerCount), false},
    {"markers before, between and after snapshots; a later one of an index wins",
     [](Image& f, auto& chunk) {
         f.Header()
             .Marker(1, 5)
             .Snapshot(chunk('a'), "A")
             .Marker(0, 1)
             .Snapshot(chunk('b'), "B")
             .Marker(3, 0)
             .Marker(1, 9);
     },
     std::vector<std::string>{"A", "B"}, Markers{1, 9, std::nullopt, 0}, false},
    {"a marker index past the markers stops the reading and keeps what was read",
     [](Image& f, auto& chunk) {
         f.Header().Snapshot(chunk('a'), "A").Marker(0, 0).Marker(4, 1).Snapshot(chunk('b'), "B").U32(999);
     },
     std::vector<std::string>{"A"}, Markers{0, std::nullopt, std::nullopt, std::nullopt}},
    {"a marker index past the markers before any snapshot gives the initial state",
     [](Image& f, auto& chunk) { f.Header().Marker(4, 0).Snapshot(chunk('a'), "A"); }, std::nullopt},
    {"markers alone", [](Image& f, auto&) { f.Header().Marker(0, 3); }, std::nullopt,
     Markers{3, std::nullopt, std::nullopt, std::nullopt}, false},
    {"unknown tag after a snapshot keeps the snapshot",
     [](Image& f, auto& chunk) { f.Header().Snapshot(chunk('a'), "A").U32(12345); }, std::vector<std::string>{"A"}},
    {"unknown tag first", [](Image& f, auto& chunk) { f.Header().U32(12345).Snapshot(chunk('a'), "A"); }, std::nullopt},
    {"magic of the other file", [](Image& f, auto& chunk) { f.OtherFilesHeader().Snapshot(chunk('a'), "A"); },
     std::nullopt},
    {"another state version", [](Image& f, auto& chunk) { f.OtherVersionsHeader().Snapshot(chunk('a'), "A"); },
     std::nullopt},
    {"header cut short", [](Image& f, auto&) { f.U32(0).Raw("\x03\x00"); }, std::nullopt},
    {"tag cut short", [](Image& f, auto& chunk) { f.Header().Snapshot(chunk('a'), "A").Raw("\x50\x3D"); },
     std::vector<std::string>{"A"}},
    {"marker record cut short", [](Image& f, auto& chunk) { f.Header().Snapshot(chunk('a'), "A").U32(17711).U32(0); },
     std::vector<std::string>{"A"}},
    {"name count beyond the end of the file",
     [](Image& f, auto& chunk) { f.Header().SnapshotData(chunk('a')).U32(1000).Raw("abc"); }, std::nullopt},
    {"name count of the stream's limit beyond the end of the file",
     [](Image& f, auto& chunk) { f.Header().SnapshotData(chunk('a')).U32(200000).Raw("abc"); }, std::nullopt},
    {"name of 200001 bytes", [](Image& f, auto&) { f.Header().Snapshot("", std::string(200001, 'n')); }, std::nullopt},
    {"name of 200000 bytes", [](Image& f, auto& chunk) { f.Header().Snapshot(chunk('a'), std::string(200000, 'n')); },
     std::vector<std::string>{std::string(200000, 'n')}, Markers(kMarkerCount), false},
};

TEST_P(HistoryFiles, ReadsEveryRecordByItsRules)
{
    for (const ReadCase& row : kReadCases) {
        SCOPED_TRACE(row.what);
        Image image = NewImage();
        row.build(image, [this](char fill) { return Chunk(fill); });
        Store(image.Bytes());

        Util::HistoryList list = FreshList();
        {
            LargestAllocation watch;
            Fmt().read(m_plugin, list);
            EXPECT_LE(watch.Bytes(), 16 * image.Size() + 64 * 1024);
        }
        if (row.names)
            EXPECT_EQ(Names(list), *row.names);
        else
            EXPECT_TRUE(IsInitial(list)) << Names(list).size() << " snapshots";
        EXPECT_EQ(SetMarkers(list), row.markers);

        const std::vector<std::filesystem::path> aside = SetAsideFiles();
        if (row.setAside) {
            EXPECT_FALSE(std::filesystem::exists(m_plugin.historyPath));
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(TempFolder::Read(aside[0]) == image.Bytes());
        } else {
            EXPECT_TRUE(aside.empty());
            EXPECT_TRUE(Stored() == image.Bytes());
        }
        RemoveSetAsideFiles();
    }
}

// The history of a file that cannot be read whole goes on beside it: the next write makes a new file and
// the old one stays as it was, under its new name; a file damaged after it was read is set aside by the
// write itself, and nothing is written when it cannot be.
TEST_P(HistoryFiles, AFileNotReadWholeIsNeverOverwritten)
{
    Image image = NewImage();
    image.Header().Marker(4, 0).Snapshot(Chunk('a'), "A");
    Store(image.Bytes());
    Util::HistoryList list = Read();
    ASSERT_TRUE(IsInitial(list));
    list.snapshots.push_back({ToBytes(Chunk('n')), "New"});
    Write(list);
    ASSERT_EQ(SetAsideFiles().size(), 1u);
    EXPECT_TRUE(TempFolder::Read(SetAsideFiles()[0]) == image.Bytes());
    EXPECT_EQ(Names(Read()), (std::vector<std::string>{Fmt().initialName, "New"}));
    EXPECT_EQ(SetAsideFiles().size(), 1u) << "a file read whole stays in place";

    // Damaged behind the reader's back: the second one set aside in the same second gets a number.
    Store(image.Bytes());
    Write(list);
    const std::vector<std::filesystem::path> aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    for (const std::filesystem::path& path : aside)
        EXPECT_TRUE(TempFolder::Read(path) == image.Bytes()) << path;
    EXPECT_EQ(Names(Read()), (std::vector<std::string>{Fmt().initialName, "New"}));

    // A folder that takes no new name keeps the damaged file and writes nothing.
    RemoveSetAsideFiles();
    Store(image.Bytes());
    std::filesystem::permissions(m_folder.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    Write(list);
    std::filesystem::permissions(m_folder.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    if (::geteuid() != 0) { // root writes into any folder
        EXPECT_TRUE(Stored() == image.Bytes());
    }
}

// Cut anywhere, a file gives the records before the cut, and the initial state when it falls inside the
// header or the first record.
TEST_P(HistoryFiles, EveryTruncationGivesTheCompleteRecordsBeforeTheCut)
{
    Image image = NewImage();
    image.Header();
    std::vector<std::size_t> boundaries{image.Size()};
    for (char fill : {'a', 'b', 'c'}) {
        image.Snapshot(Chunk(fill), std::string(1, fill));
        boundaries.push_back(image.Size());
    }

    const std::vector<std::string> all{"a", "b", "c"};
    for (std::size_t length = 0; length < image.Size(); ++length) {
        SCOPED_TRACE(length);
        Store(image.Bytes().substr(0, length));
        const Util::HistoryList list = Read();
        RemoveSetAsideFiles();
        const std::size_t whole = static_cast<std::size_t>(
            std::upper_bound(boundaries.begin() + 1, boundaries.end(), length) - (boundaries.begin() + 1));
        if (length < boundaries[0] || whole == 0)
            EXPECT_TRUE(IsInitial(list));
        else
            EXPECT_EQ(Names(list),
                      std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(whole)));
    }
}

// Random damage of a valid file never crashes and never makes the reader allocate far beyond what the
// file holds; whatever comes back is well-formed.
TEST_P(HistoryFiles, RandomlyDamagedFilesAreReadSafely)
{
    Util::HistoryList original = SampleList(m_plugin);
    original.markers[3] = {1, true};
    Write(original);
    const std::string valid = Stored();

    std::mt19937 random(20240611);
    const std::uint32_t interesting[] = {0, 1, 4, 6, 0x7FFFFFFF, 0xFFFFFFFF, 200000, 200001, 81232, 17711};
    for (int round = 0; round < 400; ++round) {
        std::string bytes = valid;
        const int mutations = 1 + static_cast<int>(random() % 4);
        for (int m = 0; m < mutations && !bytes.empty(); ++m) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 5) {
            case 0:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 1:
                bytes[at] = static_cast<char>(random());
                break;
            case 2:
                bytes.resize(at);
                break;
            case 3:
                bytes.insert(at, bytes.substr(at, random() % 16));
                break;
            default: {
                const std::uint32_t value = interesting[random() % std::size(interesting)];
                bytes.replace(at, std::min<std::size_t>(4, bytes.size() - at), reinterpret_cast<const char*>(&value),
                              4);
            }
            }
        }
        SCOPED_TRACE(round);
        Store(bytes);

        Util::HistoryList list = FreshList();
        std::size_t largest = 0;
        {
            LargestAllocation watch;
            Fmt().read(m_plugin, list);
            largest = watch.Bytes();
        }
        RemoveSetAsideFiles();
        EXPECT_LE(largest, 16 * bytes.size() + 64 * 1024);
        ASSERT_EQ(list.markers.size(), kMarkerCount);
        if (IsInitial(list))
            continue;
        std::size_t total = 0;
        for (const Util::HistorySnapshot& snapshot : list.snapshots) {
            total += snapshot.data.size() + snapshot.name.Length();
            if (!Fmt().counted) {
                EXPECT_EQ(snapshot.data.size(), m_plugin.stateChunk.size());
            }
        }
        EXPECT_LE(total, bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(BothFiles, HistoryFiles, ::testing::Values(kFramework, kProduct), PrintFormat);

} // namespace
} // namespace HistoryTest
