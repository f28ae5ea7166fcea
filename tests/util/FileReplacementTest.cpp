#include "qvbase/util/FileReplacement.h"

#include "TempFolder.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Util::File;
using Util::FileReplacement;

FilePath PathOf(const std::string& text)
{
    return FilePath(String::FromStd(text));
}

class FileReplacementTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }

    std::string Name(const std::string& name) const { return m_folder / name; }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static File::VoidResult Replace(const std::string& path, const std::string& bytes)
    {
        return FileReplacement::Replace(PathOf(path), bytes.data(), bytes.size());
    }

    TempFolder m_folder;
};

TEST_F(FileReplacementTest, ReplacesWholeAndLeavesNothingElse)
{
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(Replace(Name("new.xml"), "first").IsOk());
    EXPECT_EQ(TempFolder::Read(Name("new.xml")), "first");
    ASSERT_TRUE(Replace(Name("new.xml"), "second, longer").IsOk());
    ASSERT_TRUE(Replace(Name("new.xml"), "").IsOk());
    ::umask(mask);
    EXPECT_EQ(TempFolder::Read(Name("new.xml")), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"new.xml"});
    struct stat status
    {
    };
    ASSERT_EQ(::stat(Name("new.xml").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u) << "created as 0666 less the umask";
}

TEST_F(FileReplacementTest, TheTemporaryFileIsHiddenBesideTheTargetUntilTheCommit)
{
    TempFolder::Write(Name("p.xml"), "old");
    FileReplacement replacement(PathOf(Name("p.xml")));
    ASSERT_TRUE(replacement.GetStatus().IsOk());
    ASSERT_TRUE(replacement.Write("new", 3).IsOk());
    const std::string temporary = replacement.GetTemporaryPath().ToNativeString().Bytes();
    EXPECT_TRUE(
        std::regex_match(fs::path(temporary).filename().string(), std::regex(R"(\.p\.xml\.[A-Za-z0-9]{6}\.tmp)")))
        << temporary;
    EXPECT_EQ(fs::path(temporary).parent_path(), m_folder.Path());
    EXPECT_EQ(TempFolder::Read(Name("p.xml")), "old") << "the target changes only at the commit";
    ASSERT_TRUE(replacement.Commit().IsOk());
    EXPECT_EQ(TempFolder::Read(Name("p.xml")), "new");
    EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(FileReplacementTest, AnAbandonedOrFailedReplacementKeepsTheOldFile)
{
    TempFolder::Write(Name("kept"), "old");
    {
        FileReplacement abandoned(PathOf(Name("kept")));
        ASSERT_TRUE(abandoned.Write("never committed", 15).IsOk());
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"kept"});

    File::VoidResult written;
    {
        const TestSupport::FileSizeLimit limit(4);
        written = Replace(Name("kept"), "more than four bytes");
    }
    ASSERT_FALSE(written.IsOk());
    EXPECT_EQ(written.GetError().GetCode(), File::Error::WriteError);
    EXPECT_EQ(written.GetError().GetOsError(), checked_value<std::int32_t>(EFBIG));
    EXPECT_EQ(written.GetError().GetPath().Bytes(), Name("kept"));
    EXPECT_EQ(TempFolder::Read(Name("kept")), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"kept"});
}

TEST_F(FileReplacementTest, FailuresNameTheTargetAndLeaveNothingBehind)
{
    fs::create_directory(Name("folder"));
    struct Case
    {
        std::string target;
        std::int32_t code;
        int error;
    };
    const Case cases[] = {
        {Name("missing/f"), File::Error::OpenError, ENOENT},
        {Name("folder"), File::Error::MoveError, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const File::VoidResult written = Replace(c.target, "x");
        ASSERT_FALSE(written.IsOk());
        EXPECT_EQ(written.GetError().GetCode(), c.code);
        EXPECT_EQ(written.GetError().GetOsError(), checked_value<std::int32_t>(c.error));
        EXPECT_EQ(written.GetError().GetPath().Bytes(), c.target);
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"folder"}) << "a temporary file is left";
}

TEST_F(FileReplacementTest, ALinkIsReplacedNotWrittenThroughAndLongNamesFit)
{
    TempFolder::Write(Name("elsewhere"), "linked");
    fs::create_symlink(Name("elsewhere"), Name("link"));
    ASSERT_TRUE(Replace(Name("link"), "replaced").IsOk());
    EXPECT_FALSE(fs::is_symlink(Name("link")));
    EXPECT_EQ(TempFolder::Read(Name("link")), "replaced");
    EXPECT_EQ(TempFolder::Read(Name("elsewhere")), "linked");

    const std::string longest(255, 'n');
    ASSERT_TRUE(Replace(Name(longest), "long").IsOk());
    EXPECT_EQ(TempFolder::Read(Name(longest)), "long");
}

TEST_F(FileReplacementTest, SetAsideKeepsEveryFileUnderANameOfItsOwn)
{
    std::vector<std::string> moved;
    for (const char* bytes : {"one", "two", "three"}) {
        TempFolder::Write(Name("settings.sqlite3"), bytes);
        const checked_value<FilePath> aside = Util::SetAside(PathOf(Name("settings.sqlite3")), "-damaged-");
        ASSERT_TRUE(aside);
        moved.push_back(fs::path(aside->ToNativeString().Bytes()).filename().string());
        EXPECT_EQ(TempFolder::Read(aside->ToNativeString().Bytes()), bytes);
    }
    EXPECT_FALSE(fs::exists(Name("settings.sqlite3")));
    // The same second gives "-2", "-3"; a second boundary between them starts again without a number.
    const std::regex name(R"(settings-damaged-\d{8}-\d{6}(-[23])?\.sqlite3)");
    for (const std::string& aside : moved)
        EXPECT_TRUE(std::regex_match(aside, name)) << aside;
    EXPECT_EQ(Names().size(), 3u);

    EXPECT_FALSE(Util::SetAside(PathOf(Name("settings.sqlite3")), "-damaged-")) << "nothing to move";
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
