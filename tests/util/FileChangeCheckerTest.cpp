#include "qvbase/util/FileChangeChecker.h"

#include "qvbase/util/RunLoop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kInterval = 100;
constexpr std::time_t kBaseTime = 1700000000;

struct Slots : Trackable
{
};

// Files in a folder of their own, with modification times set by the test, and this thread's loop on a
// clock the test moves.
class FileChangeCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "watched XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        loop->SetClock([this] { return now.load(); });
    }
    void TearDown() override
    {
        loop->SetClock({});
        std::filesystem::remove_all(folder);
    }

    std::string PathOf(const std::string& name) const { return folder + "/" + name; }
    FilePath Path(const std::string& name) const { return FilePath(String::FromStd(PathOf(name))); }

    // Writes the file when missing and sets its modification time.
    void Touch(const std::string& name, std::time_t seconds, long nanoseconds = 0)
    {
        if (!std::filesystem::exists(PathOf(name)))
            std::ofstream(PathOf(name)) << name;
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, PathOf(name).c_str(), times, 0), 0);
    }
    void Remove(const std::string& name) { std::filesystem::remove(PathOf(name)); }

    // The file names announced at the next tick, in order.
    std::vector<std::string> NextTick()
    {
        announced.clear();
        now += kInterval;
        loop->Dispatch();
        return announced;
    }

    std::unique_ptr<UI::FileChangeChecker> Watch(const std::vector<std::string>& names)
    {
        std::vector<FilePath> paths;
        for (const std::string& name : names)
            paths.push_back(Path(name));
        auto checker = std::make_unique<UI::FileChangeChecker>(kInterval, std::move(paths));
        Util::ConnectTrackedSlot(
            checker->GetChangedSignal(),
            [this](const FilePath& path) { announced.push_back(path.GetFileName().Bytes()); }, slots);
        return checker;
    }

    const std::shared_ptr<UI::RunLoop>& loop = UI::RunLoop::Current();
    std::atomic<std::int64_t> now = 0;
    std::string folder;
    Slots slots;
    std::vector<std::string> announced;
};

using Names = std::vector<std::string>;

TEST_F(FileChangeCheckerTest, WatchesOnlyTheFilesThatExistedAtTheStart)
{
    Touch("a", kBaseTime);
    Touch("b", kBaseTime);
    const auto checker = Watch({"missing", "b", "a"});
    ASSERT_EQ(checker->GetPaths().size(), 2u);
    EXPECT_EQ(checker->GetPaths()[0].GetFileName().Bytes(), "b");
    EXPECT_EQ(checker->GetPaths()[1].GetFileName().Bytes(), "a");
    EXPECT_EQ(announced, Names{});
    Touch("missing", kBaseTime + 5);
    EXPECT_EQ(NextTick(), Names{});
}

TEST_F(FileChangeCheckerTest, AnnouncesEachChangeOnceInListOrder)
{
    Touch("a", kBaseTime);
    Touch("b", kBaseTime);
    const auto checker = Watch({"a", "b"});
    struct Step
    {
        const char* what;
        std::function<void()> change;
        Names expected;
    };
    const Step steps[] = {
        {"nothing changed", [] {}, {}},
        {"one file moved by a second", [&] { Touch("b", kBaseTime + 1); }, {"b"}},
        {"no change since", [] {}, {}},
        {"both changed before one tick",
         [&] {
             Touch("b", kBaseTime + 2);
             Touch("a", kBaseTime + 2);
         },
         {"a", "b"}},
        {"change within the same second", [&] { Touch("a", kBaseTime + 2, 500000000); }, {}},
        {"a file deleted", [&] { Remove("a"); }, {"a"}},
        {"still missing", [] {}, {}},
        {"created again", [&] { Touch("a", kBaseTime + 9); }, {"a"}},
        {"time moved back", [&] { Touch("b", kBaseTime); }, {"b"}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(NextTick(), step.expected) << step.what;
    }
}

TEST_F(FileChangeCheckerTest, PollsAtItsIntervalOnly)
{
    Touch("a", kBaseTime);
    const auto checker = Watch({"a"});
    Touch("a", kBaseTime + 1);
    now += kInterval - 1;
    loop->Dispatch();
    EXPECT_EQ(announced, Names{});
    now += 1;
    loop->Dispatch();
    EXPECT_EQ(announced, Names{"a"});
}

TEST_F(FileChangeCheckerTest, StopsWithItsDestructionEvenFromInsideASlot)
{
    Touch("a", kBaseTime);
    Touch("b", kBaseTime);
    auto checker = Watch({"a", "b"});
    int calls = 0;
    Util::ConnectTrackedSlot(
        checker->GetChangedSignal(),
        [&](const FilePath&) {
            ++calls;
            checker.reset();
        },
        slots);
    Touch("a", kBaseTime + 1);
    Touch("b", kBaseTime + 1);
    EXPECT_EQ(NextTick(), Names{"a"}); // the second file is not reached after the checker is gone
    EXPECT_EQ(checker, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(loop->Dispatch(), UI::RunLoop::kNoDeadline);
}

TEST_F(FileChangeCheckerTest, StampIsTheModificationTimeOrTheMissingMark)
{
    Touch("a", kBaseTime + 3);
    EXPECT_EQ(UI::FileChangeChecker::GetStamp(Path("a")), static_cast<std::uint32_t>(kBaseTime + 3));
    EXPECT_EQ(UI::FileChangeChecker::GetStamp(Path("missing")), UI::FileChangeChecker::kMissingStamp);
    EXPECT_EQ(UI::FileChangeChecker::GetStamp(FilePath()), UI::FileChangeChecker::kMissingStamp);
}

} // namespace
