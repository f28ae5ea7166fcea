#include "qvbase/util/Directory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

// Each test works in a scratch folder of its own, removed with its contents afterwards.
class Directory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "qvdir-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    std::string At(const std::string& relative) const { return m_root.string() + "/" + relative; }
    FilePath PathAt(const std::string& relative) const { return FilePath(String::FromStd(At(relative))); }
    void MakeFile(const std::string& relative) const { std::ofstream(At(relative)) << "x"; }

    static void ExpectFailure(const Util::Directory::CreateResult& result, const char* message,
                              checked_value<std::int32_t> osError, const String& path)
    {
        ASSERT_FALSE(result.IsOk());
        const Util::File::Error& error = result.GetError();
        EXPECT_EQ(error.GetCategory().Bytes(), "File");
        EXPECT_EQ(error.GetCode(), Util::File::Error::WriteError);
        EXPECT_EQ(error.GetMessage().Bytes(), message);
        EXPECT_EQ(error.GetOsError(), osError);
        EXPECT_EQ(error.GetPath().Bytes(), path.Bytes());
    }

    fs::path m_root;
};

TEST_F(Directory, CreateReportsWhetherItMadeTheFolder)
{
    struct Case
    {
        FilePath path;
        bool withParents;
        const char* made;
    };
    const Case cases[] = {
        {PathAt("new"), false, "new"},
        {FilePath::AsDirectory(String::FromStd(At("parent/deeper"))), true, "parent/deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        const Util::Directory::CreateResult first = Util::Directory::Create(c.path, c.withParents);
        ASSERT_TRUE(first.IsOk());
        EXPECT_TRUE(first.Value());
        EXPECT_TRUE(fs::is_directory(At(c.made)));

        const Util::Directory::CreateResult again = Util::Directory::Create(c.path, c.withParents);
        ASSERT_TRUE(again.IsOk());
        EXPECT_FALSE(again.Value());
    }
}

TEST_F(Directory, CreateWithoutParentsFailsForMissingParent)
{
    const FilePath path = PathAt("missing/child");
    ExpectFailure(Util::Directory::Create(path, false), Util::Directory::kMkdirFailed, ENOENT, path.ToNative());
    EXPECT_FALSE(fs::exists(At("missing")));
    // The error names the folder in directory form.
    EXPECT_TRUE(path.ToNative().EndsWith("/"));
}

TEST_F(Directory, CreateWithParentsReadsBothSeparatorsAndLeavesTheLastNameWithoutOne)
{
    const FilePath path(String::FromStd(At("one\\two//three")));
    const Util::Directory::CreateResult result = Util::Directory::Create(path, true);
    ASSERT_TRUE(result.IsOk());
    EXPECT_TRUE(fs::is_directory(At("one/two")));
    EXPECT_FALSE(fs::exists(At("one/two/three")));
}

TEST_F(Directory, CreateWithParentsFailsBelowAFile)
{
    MakeFile("file.txt");
    const FilePath path = FilePath::AsDirectory(String::FromStd(At("file.txt/sub")));
    ExpectFailure(Util::Directory::Create(path, true), Util::Directory::kMkdirFailed, ENOTDIR, path.ToNative());
}

TEST_F(Directory, CreateWithParentsRejectsUnparsableTexts)
{
    struct Case
    {
        FilePath path;
        const char* message;
    };
    const Case cases[] = {
        {FilePath(), Util::Directory::kPathParsingFailed},
        {FilePath("//server"), Util::Directory::kMalformedUncPath},
        {FilePath("\\\\server"), Util::Directory::kMalformedUncPath},
        {FilePath("//server/share"), Util::Directory::kMalformedUncPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.GetText().Bytes());
        ExpectFailure(Util::Directory::Create(c.path, true), c.message, {}, c.path.ToNative());
    }
}

TEST_F(Directory, EmbeddedNulIsNeverHandedToTheSystem)
{
    // Cut at the NUL, the text would name the scratch folder's "target" instead.
    const std::string text = At("target") + std::string("\0/x/", 4);
    const FilePath path(String::FromBytes(text.data(), text.size()));
    for (const bool withParents : {false, true}) {
        SCOPED_TRACE(withParents);
        ExpectFailure(Util::Directory::Create(path, withParents), Util::Directory::kMkdirFailed, EINVAL,
                      path.ToNative());
    }
    EXPECT_FALSE(fs::exists(At("target")));

    fs::create_directory(At("target"));
    MakeFile("target/a.txt");
    EXPECT_FALSE(Util::Directory::Exists(path));
    std::vector<String> names{String("kept")};
    Util::Directory::List(path, String(), names, true, true);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].Bytes(), "kept");
}

TEST_F(Directory, Exists)
{
    fs::create_directory(At("folder"));
    MakeFile("file.txt");
    fs::create_directory_symlink(At("folder"), At("link"));
    struct Case
    {
        FilePath path;
        bool exists;
    };
    const Case cases[] = {
        {PathAt("folder"), true},    {PathAt("folder//"), true}, {PathAt("folder\\"), true}, {PathAt("link"), true},
        {PathAt("file.txt"), false}, {PathAt("missing"), false}, {FilePath("/"), true},      {FilePath(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::Directory::Exists(c.path), c.exists) << c.path.GetText().Bytes();
}

class DirectoryList : public Directory
{
protected:
    void SetUp() override
    {
        Directory::SetUp();
        for (const char* name : {"Preset.xml", "b.Xml", "B.xml", "a.xml", "notes.txt", "notes.txt.bak", "ab"})
            MakeFile(name);
        fs::create_directory(At("sub.xml"));
    }

    std::vector<std::string> List(const char* pattern, bool includeFolders) const
    {
        std::vector<String> names;
        Util::Directory::List(FilePath(m_root.string().c_str()), pattern, names, false, includeFolders);
        std::vector<std::string> bytes;
        for (const String& name : names)
            bytes.push_back(name.Bytes());
        return bytes;
    }
};

TEST_F(DirectoryList, MatchesPatternIgnoringCaseAndSortsByBytes)
{
    using Names = std::vector<std::string>;
    struct Case
    {
        const char* pattern;
        bool includeFolders;
        Names expected;
    };
    const Case cases[] = {
        {"*.XML", false, {"B.xml", "Preset.xml", "a.xml", "b.Xml"}},
        {"*.xml", true, {"B.xml", "Preset.xml", "a.xml", "b.Xml", "sub.xml"}},
        {"", false, {"B.xml", "Preset.xml", "a.xml", "ab", "b.Xml", "notes.txt", "notes.txt.bak"}},
        {"PRE*", false, {"Preset.xml"}},
        {"NOTES.TXT", false, {"notes.txt"}}, // without '*' the whole name must match
        {"ab*b", false, {}},                 // prefix and suffix do not overlap
        {"a*", false, {"a.xml", "ab"}},
        {"*.none", true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(List(c.pattern, c.includeFolders), c.expected) << c.pattern;
}

TEST_F(DirectoryList, AppendSortsEarlierContentsWithTheNewNames)
{
    std::vector<String> names{String("zzz"), String("AAA")};
    Util::Directory::List(FilePath(m_root.string().c_str()), "a*", names, true, false);
    std::vector<std::string> bytes;
    for (const String& name : names)
        bytes.push_back(name.Bytes());
    EXPECT_EQ(bytes, (std::vector<std::string>{"AAA", "a.xml", "ab", "zzz"}));
}

TEST_F(DirectoryList, UnreadableFolderListsNothing)
{
    std::vector<String> names{String("old")};
    Util::Directory::List(PathAt("missing"), "*", names, false, true);
    EXPECT_TRUE(names.empty());

    names = {String("old")};
    Util::Directory::List(PathAt("notes.txt"), "*", names, true, true);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].Bytes(), "old");
}

} // namespace
