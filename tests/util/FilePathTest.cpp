#include "qvbase/util/FilePath.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

namespace {

std::string Bytes(const String& s)
{
    return s.Bytes();
}

std::string CurrentFolder()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

struct TextCase
{
    const char* text;
    const char* expected;
};

// Sets HOME (or unsets it) for one test and restores it afterwards.
struct ScopedHome : TestSupport::ScopedEnvironmentVariable
{
    explicit ScopedHome(const char* value) : ScopedEnvironmentVariable("HOME", value) {}
};

TEST(FilePath, BlankTextGivesNullPath)
{
    for (const char* text : {"", " ", "\t \n", "\r\v\f"}) {
        EXPECT_TRUE(FilePath(text).IsNull()) << '"' << text << '"';
        EXPECT_TRUE(FilePath::AsDirectory(text).IsNull()) << '"' << text << '"';
    }
    EXPECT_TRUE(FilePath(String()).IsNull());
    EXPECT_TRUE(FilePath().IsNull());
}

TEST(FilePath, MakesTextAbsoluteWhenMade)
{
    const ScopedHome home("/home/me");
    const std::string cwd = CurrentFolder();
    struct Case
    {
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {"notes.txt", cwd + "/notes.txt"},
        {"a/../b", cwd + "/a/../b"},
        {"~", "/home/me/"},
        {"~/x/y", "/home/me/x/y"},
        {"~\\x", "/home/me/x"},
        {"~user/x", cwd + "/~user/x"}, // only "~" followed by a separator is the home folder
        {" lead", cwd + "/ lead"},     // the text itself is kept, not its simplified form
        {"/abs/x", "/abs/x"},
        {"\\abs\\x", "\\abs\\x"}, // a leading separator of either kind is absolute
        {"//server/share", "//server/share"},
        {"C:/x", cwd + "/C:/x"}, // no drive letters here
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(FilePath(c.text).GetText()), c.expected) << c.text;
}

TEST(FilePath, HomeFallsBackToRootWhenUnset)
{
    const ScopedHome home(nullptr);
    EXPECT_EQ(Bytes(FilePath("~").GetText()), "/");
    EXPECT_EQ(Bytes(FilePath("~/a").GetText()), "/a");
}

TEST(FilePath, AsDirectoryEndsInOneSeparator)
{
    const ScopedHome home("/home/me");
    const TextCase cases[] = {
        {"/a", "/a/"},
        {"/a/", "/a/"},
        {"/a\\", "/a\\"},
        {"~", "/home/me/"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Bytes(FilePath::AsDirectory(c.text).GetText()), c.expected) << c.text;
}

TEST(FilePath, JoinsTextAsItIs)
{
    const FilePath folder("/data/presets/");
    EXPECT_EQ(Bytes((folder + "a.xml").GetText()), "/data/presets/a.xml");
    EXPECT_EQ(Bytes(folder.AppendDirectory("user").GetText()), "/data/presets/user/");
    // No separator is inserted between the two texts.
    EXPECT_EQ(Bytes(FilePath("/data").AppendDirectory("x").GetText()), "/datax/");
    // A null path joined with a relative name is made absolute again.
    EXPECT_EQ(Bytes((FilePath() + "n").GetText()), CurrentFolder() + "/n");
}

TEST(FilePath, ParentDirectory)
{
    EXPECT_EQ(Bytes(FilePath("/a/b/c.txt").GetParentDirectory().GetText()), "/a/b/");
    EXPECT_EQ(Bytes(FilePath("/a/b/").GetParentDirectory().GetText()), "/a/");
    EXPECT_EQ(Bytes(FilePath("/a").GetParentDirectory().GetText()), "/");
    EXPECT_TRUE(FilePath().GetParentDirectory().IsNull());
}

TEST(FilePath, ResolveDots)
{
    const TextCase cases[] = {
        {"", ""},
        {"/", "/"},
        {"///", "/"},
        {"/a\\..\\b\\", "/b"},
        {"/a/./b", "/a/./b"}, // "." pieces stay
        {"..\\..\\x", "x"},   // a ".." after another ".." removes it
        {"../x", "../x"},     // a leading ".." stays
        {"a//b///c//", "a/b/c"},
        {"\\\\server\\share\\dir\\", "//server/share/dir"},
        {"///x", "//x"},
        {"\\\\?\\/data/x", "/data/x"}, // the long-path prefix is dropped
        {"/a/b/../../c", "/c"},
        // The root has no parent: a ".." right after it goes alone, and the path stays absolute.
        {"/..", "/"},
        {"/../etc", "/etc"},
        {"/a/../../etc", "/etc"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Bytes(FilePath::ResolveDots(c.text)), c.expected) << c.text;
}

TEST(FilePath, NormalizeEndsInExactlyOneSlash)
{
    for (const char* text : {"/a", "/a/", "/a//", "\\a\\\\"})
        EXPECT_EQ(Bytes(FilePath::Normalize(text)), "/a/") << text;
    EXPECT_EQ(Bytes(FilePath::Normalize("/")), "/");
    EXPECT_EQ(Bytes(FilePath::Normalize("//srv/x/")), "//srv/x/");
}

TEST(FilePath, CanonicalForms)
{
    struct Case
    {
        const char* text;
        const char* normalized; // also the native form
        const char* string;     // also the native string
    };
    const Case cases[] = {
        {"/a/b/", "/a/b/", "/a/b"},
        {"/a\\b\\..\\c.txt", "/a/c.txt/", "/a/c.txt"},
        {"\\\\?\\/x//y", "/x/y/", "/x/y"},
        {"/", "/", "/"}, // the root keeps its separator in every form
        {"/..", "/", "/"},
    };
    for (const Case& c : cases) {
        const FilePath path(c.text);
        EXPECT_EQ(Bytes(path.Normalized()), c.normalized) << c.text;
        EXPECT_EQ(Bytes(path.ToNative()), c.normalized) << c.text;
        EXPECT_EQ(Bytes(path.ToString()), c.string) << c.text;
        EXPECT_EQ(Bytes(path.ToNativeString()), c.string) << c.text;
        EXPECT_EQ(Bytes(path.ToLongPath()), c.text) << c.text;
    }
}

TEST(FilePath, NullPathHasNoCanonicalForm)
{
    // A null path must not stand for the root folder when handed to the OS.
    const FilePath none;
    EXPECT_TRUE(none.ToNative().IsEmpty());
    EXPECT_TRUE(none.ToNativeString().IsEmpty());
    EXPECT_TRUE(none.ToString().IsEmpty());
    EXPECT_TRUE(none.ToFileUrl().IsNull());
}

TEST(FilePath, NativeFormsKeepEmbeddedNul)
{
    // A shortened text would name another file; the NUL has to reach the OS calls' checks.
    const FilePath path(String::FromBytes("/tmp/a\0b\\c", 10));
    EXPECT_EQ(path.ToNativeString().Bytes(), std::string("/tmp/a\0b/c", 10));
    EXPECT_EQ(path.ToNative().Bytes(), std::string("/tmp/a\0b/c/", 11));
}

TEST(FilePath, SlashReplacement)
{
    EXPECT_EQ(Bytes(FilePath::ReplaceSlashesWithBackslashes("a/b\\c/")), "a\\b\\c\\");
    EXPECT_EQ(Bytes(FilePath::ReplaceBackslashesWithSlashes("a/b\\c\\")), "a/b/c/");
}

TEST(FilePath, FileUrl)
{
    char name[] = "/tmp/qv path-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string expected = "file:///tmp/qv%20path-" + std::string(name).substr(13);
    EXPECT_EQ(Bytes(FilePath(name).ToFileUrl()), expected);
    EXPECT_EQ(Bytes(FilePath::ToFileUrl(name)), expected);
    ::unlink(name);

    EXPECT_EQ(Bytes(FilePath("/a/./b/").ToFileUrl()), "file:///a/./b");
    for (const char* url : {"file:///tmp/x", "http://example.com/a", "svn+ssh://h/r"})
        EXPECT_TRUE(FilePath::ToFileUrl(url).IsNull()) << url;
    EXPECT_TRUE(FilePath::ToFileUrl("  ").IsNull());
    // "://" inside a path is no scheme.
    EXPECT_EQ(Bytes(FilePath::ToFileUrl("/a/b://c")), "file:///a/b%3A/c");
}

TEST(FilePath, IsRelative)
{
    struct Case
    {
        const char* text;
        bool relative;
    };
    const Case cases[] = {
        {"", false}, {"/", false},  {"\\", false}, {"/x", false}, {"\\x", false}, {"\\\\srv", false},
        {"a", true}, {"a/b", true}, {"C:x", true}, {"~", true},   {".", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilePath::IsRelative(c.text), c.relative) << c.text;
}

TEST(FilePath, NamesIgnoreTrailingSeparators)
{
    struct Case
    {
        const char* text;
        const char* fileName;
        const char* baseName;
        const char* extension;
        const char* parent;
    };
    const Case cases[] = {
        {"/a/b.txt/", "b.txt", "b", "txt", "/a"},
        {"x/archive.tar.gz", "archive.tar.gz", "archive.tar", "gz", "x"},
        {"x/README", "README", "README", "", "x"},
        {"/a/b\\c.d\\\\", "c.d", "c", "d", "/a/b"},
        {"/a", "a", "a", "", "/"},
        {"/a/b/", "b", "b", "", "/a"},
        {"/", "", "", "", "."},
        {"name", "name", "name", "", "."},
        {"C:b", "C:b", "C:b", "", "."},
        {"/x/.profile", ".profile", "", "profile", "/x"},
        {"//server", "server", "server", "", "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bytes(FilePath::GetFileName(c.text)), c.fileName) << c.text;
        EXPECT_EQ(Bytes(FilePath::GetParent(c.text)), c.parent) << c.text;
        const FilePath path(c.text);
        if (FilePath::IsRelative(c.text))
            continue; // made absolute: the parent changes, the names do not
        EXPECT_EQ(Bytes(path.GetBaseName()), c.baseName) << c.text;
        EXPECT_EQ(Bytes(path.GetExtension()), c.extension) << c.text;
        String into("old");
        path.GetFileNameInto(into);
        EXPECT_EQ(Bytes(into), c.fileName) << c.text;
    }
    EXPECT_FALSE(FilePath("x/README").GetExtension().IsNull());
    EXPECT_TRUE(FilePath("/x/name.").GetExtension().IsNull());
}

TEST(FilePath, ExtensionHelpers)
{
    struct Case
    {
        const char* name;
        const char* without;
        const char* extension;
    };
    const Case cases[] = {
        {"a.b.c", "a.b", "c"},
        {"plain", "plain", ""},
        {".hidden", "", "hidden"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bytes(Util::RemoveExtension(c.name)), c.without) << c.name;
        EXPECT_EQ(Bytes(Util::GetExtension(c.name)), c.extension) << c.name;
        EXPECT_FALSE(Util::GetExtension(c.name).IsNull()) << c.name;
    }
    EXPECT_TRUE(Util::GetExtension("dot.").IsNull());
    EXPECT_EQ(Bytes(Util::RemoveExtension("dot.")), "dot");
}

TEST(FilePath, OrderIgnoresCaseAndFormButKeepsDistinctPathsApart)
{
    EXPECT_TRUE(FilePath("/A/b") < FilePath("/a/c"));
    EXPECT_TRUE(FilePath("/a/B") < FilePath("/a/c"));
    EXPECT_FALSE(FilePath("/a/c") < FilePath("/A/b"));

    // Forms of one path are equivalent.
    EXPECT_FALSE(FilePath("/a/b") < FilePath("/a//b/"));
    EXPECT_FALSE(FilePath("/a//b/") < FilePath("/a/b"));

    // Paths that differ in case are different files here.
    const std::set<FilePath> set{FilePath("/data/A"), FilePath("/data/a"), FilePath("/data/a/"), FilePath()};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.begin()->IsNull());
}

TEST(FilePath, EqualityComparesTexts)
{
    EXPECT_TRUE(FilePath("/a/b") == FilePath("/a/b"));
    EXPECT_FALSE(FilePath("/a/b") == FilePath("/a/b/"));
}

} // namespace
