#include "qvbase/util/File.h"

#include "TempFolder.h"
#include "support/ChildWithinTime.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Util::File;
using Flags = File::OpenFlags;

FilePath PathOf(const std::string& text)
{
    return FilePath(String::FromStd(text));
}

void ExpectError(const File::Error& error, std::int32_t code, const std::string& message,
                 checked_value<std::int32_t> osError, const FilePath& path)
{
    EXPECT_EQ(error.GetCategory(), "File");
    EXPECT_EQ(error.GetCode(), code);
    EXPECT_EQ(error.GetMessage().Bytes(), message);
    EXPECT_EQ(error.GetOsError(), osError);
    EXPECT_EQ(error.GetPath().Bytes(), path.ToNativeString().Bytes());
}

TEST(FileOpenMode, ModeTextAndOpenFlagsFollowTheFirstMatchingRule)
{
    struct Case
    {
        unsigned flags;
        const char* mode;
        int openFlags;
    };
    const Case cases[] = {
        {0x02, "rb", O_RDONLY},
        {0x03, "rb", O_RDONLY}, // bit 0x01 has no effect
        {0x04, "wb", O_WRONLY | O_CREAT | O_TRUNC},
        {0x24, "wb", O_WRONLY | O_CREAT | O_TRUNC},
        {0x10, "ab", O_WRONLY | O_APPEND | O_CREAT},
        {0x14, "ab", O_WRONLY | O_APPEND | O_CREAT},
        {0x06, "r+b", O_RDWR},
        {0x26, "w+b", O_RDWR | O_CREAT | O_TRUNC},
        {0x08, "w+b", O_RDWR | O_CREAT | O_TRUNC},
        {0x0A, "r+b", O_RDWR},
        {0x16, "a+b", O_RDWR | O_APPEND | O_CREAT},
        {0x12, "a+b", O_RDWR | O_APPEND | O_CREAT},
        {0x42, "rt", O_RDONLY},
        {0x64, "wt", O_WRONLY | O_CREAT | O_TRUNC},
        {0x82, "rb", O_RDONLY | O_CREAT | O_EXCL},
        {0x84, "wb", O_WRONLY | O_CREAT | O_TRUNC | O_EXCL},
    };
    for (const Case& c : cases) {
        const File::OpenMode mode = File::MakeOpenMode(c.flags);
        EXPECT_EQ(mode.mode, c.mode) << "flags 0x" << std::hex << c.flags;
        EXPECT_EQ(mode.flags, c.openFlags) << "flags 0x" << std::hex << c.flags;
    }
}

class FileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }

    std::string Name(const std::string& name) const { return m_folder / name; }
    FilePath Path(const std::string& name) const { return PathOf(Name(name)); }
    FilePath Plant(const std::string& name, const std::string& bytes) const
    {
        TempFolder::Write(Name(name), bytes);
        return Path(name);
    }

    TempFolder m_folder;
};

TEST_F(FileTest, OpenFlagsDecideWhatBecomesOfExistingContent)
{
    struct Case
    {
        unsigned flags;
        const char* after;
    };
    const Case cases[] = {
        {Flags::Write, "XY"},
        {Flags::Write | Flags::Truncate, "XY"},
        {Flags::ReadWrite, "XY"},
        {Flags::Read | Flags::Write | Flags::Truncate, "XY"},
        {Flags::Read | Flags::Write, "XYllo"},
        {Flags::Append, "helloXY"},
        {Flags::Write | Flags::Append, "helloXY"},
        {Flags::Read | Flags::Write | Flags::Append, "helloXY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        File file(Plant("f", "hello"));
        ASSERT_TRUE(file.Open(c.flags).IsOk());
        ASSERT_TRUE(file.Write("XY", 2).IsOk());
        ASSERT_TRUE(file.Close().IsOk());
        EXPECT_EQ(TempFolder::Read(Name("f")), c.after);
    }
}

TEST_F(FileTest, OpeningCreatesOrFailsWithTheOsError)
{
    struct Case
    {
        unsigned flags;
        bool existsBefore;
        int error; // 0: opens
    };
    const Case cases[] = {
        {Flags::Read, false, ENOENT},
        {Flags::Read | Flags::Write, false, ENOENT},
        {Flags::Write, false, 0},
        {Flags::Append, false, 0},
        {Flags::Write | Flags::Exclusive, false, 0},
        {Flags::Write | Flags::Exclusive, true, EEXIST},
        {Flags::Read | Flags::Exclusive, true, EEXIST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        std::filesystem::remove(Name("g"));
        if (c.existsBefore)
            Plant("g", "x");
        File file(Path("g"));
        const File::VoidResult opened = file.Open(c.flags);
        EXPECT_EQ(file.IsOpen(), c.error == 0);
        if (c.error == 0) {
            EXPECT_TRUE(opened.IsOk());
            EXPECT_TRUE(fs::exists(Name("g")));
            continue;
        }
        ASSERT_FALSE(opened.IsOk());
        ExpectError(opened.GetError(), File::Error::OpenError, "Error opening file", c.error, Path("g"));
        EXPECT_FALSE(file.GetOpenFlags().IsPresent());
    }
}

TEST_F(FileTest, OpenFlagsArePresentOnlyWhileOpenAndASecondOpenFails)
{
    File file(Plant("f", "abc"));
    ASSERT_TRUE(file.Open(Flags::Read | Flags::Text).IsOk());
    EXPECT_EQ(file.GetOpenFlags(), checked_value<unsigned>(Flags::Read | Flags::Text));

    const File::VoidResult again = file.Open(Flags::Write);
    ASSERT_FALSE(again.IsOk());
    ExpectError(again.GetError(), File::Error::OpenError, "Error opening file", {}, Path("f"));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(TempFolder::Read(Name("f")), "abc");

    EXPECT_TRUE(file.Close().IsOk());
    EXPECT_FALSE(file.GetOpenFlags().IsPresent());
    EXPECT_TRUE(file.Close().IsOk());
}

TEST_F(FileTest, AClosedFileRefusesTransfersButEmptyOnesSucceed)
{
    File file(Plant("f", "abc"));
    char buffer[8] = {};
    struct Case
    {
        const char* what;
        std::function<File::VoidResult()> call;
        std::int32_t code;
        const char* message;
    };
    const Case cases[] = {
        {"read", [&] { return file.Read(buffer, 5); }, File::Error::ReadError, "Attempt to read 5 bytes when not open"},
        {"write", [&] { return file.Write(buffer, 6); }, File::Error::WriteError,
         "Attempt to write 6 bytes when not open"},
        {"seek", [&] { return file.Seek(7); }, File::Error::General, "Attempt to seek to 7 when not open"},
        {"read the rest", [&] { return File::VoidResult(file.ReadRemaining()); }, File::Error::ReadError,
         "Could not get the number of bytes remaining"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const File::VoidResult result = c.call();
        ASSERT_FALSE(result.IsOk());
        ExpectError(result.GetError(), c.code, c.message, {}, Path("f"));
    }

    std::vector<std::uint8_t> empty;
    EXPECT_TRUE(file.Read(buffer, 0).IsOk());
    EXPECT_TRUE(file.Read(nullptr, 5).IsOk());
    EXPECT_TRUE(file.Write(buffer, 0).IsOk());
    EXPECT_TRUE(file.Write(nullptr, 5).IsOk());
    EXPECT_TRUE(file.ReadInto(empty).IsOk());
    EXPECT_FALSE(file.Tell().IsPresent());
    EXPECT_FALSE(file.IsEOF());
    EXPECT_FALSE(file.BytesRemaining().IsPresent());
}

TEST_F(FileTest, AShortReadReportsBothCountsAndLeavesTheFileOpenAtItsEnd)
{
    for (const unsigned flags : {Flags::Read, Flags::Read | Flags::Text}) {
        SCOPED_TRACE(flags);
        File file(Plant("f", "abcd"));
        ASSERT_TRUE(file.Open(flags).IsOk());
        char buffer[10] = {};
        const File::VoidResult read = file.Read(buffer, 10);
        ASSERT_FALSE(read.IsOk());
        ExpectError(read.GetError(), File::Error::ReadError, "Attempt to read 10 bytes, only read 4 bytes", 0,
                    Path("f"));
        EXPECT_EQ(std::string(buffer, 4), "abcd");
        EXPECT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.IsEOF());
        EXPECT_EQ(file.Tell(), checked_value<std::int64_t>(4));
    }
}

TEST_F(FileTest, WritingFailuresCarryTheOsError)
{
    File readOnly(Plant("f", "abc"));
    ASSERT_TRUE(readOnly.Open(Flags::Read).IsOk());
    const File::VoidResult written = readOnly.Write("XY", 2);
    ASSERT_FALSE(written.IsOk());
    ExpectError(written.GetError(), File::Error::WriteError, "Attempt to write 2 bytes, only wrote 0 bytes", EBADF,
                Path("f"));

    // The stream's buffer takes the bytes; past the file size limit they fail when the close flushes them.
    File limited(Path("limited"));
    ASSERT_TRUE(limited.Open(Flags::Write).IsOk());
    ASSERT_TRUE(limited.Write("XY", 2).IsOk());
    File::VoidResult closed;
    {
        const TestSupport::FileSizeLimit limit(1);
        closed = limited.Close();
    }
    ASSERT_FALSE(closed.IsOk());
    ExpectError(closed.GetError(), File::Error::CloseError, "Close failed", EFBIG, Path("limited"));
    EXPECT_FALSE(limited.IsOpen());
}

// A named pipe holds a blocking open until its other end opens; a folder, a pipe, a socket and a device
// are not files: every open of one fails at once, in either direction.
TEST_F(FileTest, OnlyRegularFilesOpenAndNothingWaitsForAPipe)
{
    ASSERT_EQ(::mkfifo(Name("pipe").c_str(), 0600), 0);
    fs::create_directory(Name("folder"));
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Name("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    struct Case
    {
        std::string path;
        unsigned flags;
        int error;
    };
    const Case cases[] = {
        {Name("pipe"), Flags::Read, ENXIO},
        {Name("pipe"), Flags::Write, ENXIO},
        {Name("pipe"), Flags::Read | Flags::Write, ENXIO},
        {Name("folder"), Flags::Read, EISDIR},
        {Name("socket"), Flags::Read, ENXIO},
        {"/dev/null", Flags::Read, ENXIO},
        {"/dev/null", Flags::Write, ENXIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.flags));
        // Run in a child so that a blocking open fails the test instead of hanging it.
        const std::optional<int> answer = TestSupport::RunInChildWithin(std::chrono::seconds(10), [&] {
            File file(PathOf(c.path));
            const File::VoidResult opened = file.Open(c.flags);
            if (opened.IsOk() || file.IsOpen())
                return 1;
            const File::Error& error = opened.GetError();
            return error.GetCode() == File::Error::OpenError && error.GetMessage() == "Error opening file" &&
                           error.GetOsError() == checked_value<std::int32_t>(c.error)
                       ? 0
                       : 2;
        });
        ASSERT_TRUE(answer.has_value()) << "the open did not return";
        EXPECT_EQ(*answer, 0) << (*answer == 1 ? "it opened" : "another error");
    }
    const std::optional<int> readAll = TestSupport::RunInChildWithin(std::chrono::seconds(10), [&] {
        const File::BytesResult bytes = File::ReadAll(Path("pipe"));
        return !bytes.IsOk() && bytes.GetError().GetCode() == File::Error::OpenError ? 0 : 1;
    });
    EXPECT_EQ(readAll, std::optional<int>(0));
    ::close(socketFd);
}

TEST_F(FileTest, PositionsSizesAndTheRemainingBytes)
{
    File file(Plant("f", "0123456789"));
    EXPECT_EQ(file.GetSize(), checked_value<std::int64_t>(10));
    ASSERT_TRUE(file.Open(Flags::Read).IsOk());
    EXPECT_EQ(file.GetSize(), checked_value<std::int64_t>(10));
    EXPECT_EQ(file.Tell(), checked_value<std::int64_t>(0));

    ASSERT_TRUE(file.Seek(3).IsOk());
    const File::BytesResult rest = file.ReadRemaining();
    ASSERT_TRUE(rest.IsOk());
    EXPECT_EQ(std::string(rest.Value().begin(), rest.Value().end()), "3456789");
    EXPECT_EQ(file.BytesRemaining(), checked_value<std::uint64_t>(0));

    ASSERT_TRUE(file.Seek(25).IsOk());
    EXPECT_EQ(file.Tell(), checked_value<std::int64_t>(25));
    EXPECT_EQ(file.BytesRemaining(), checked_value<std::uint64_t>(0));
    const File::BytesResult beyond = file.ReadRemaining();
    ASSERT_TRUE(beyond.IsOk());
    EXPECT_TRUE(beyond.Value().empty());

    ASSERT_TRUE(file.Seek(6).IsOk());
    EXPECT_EQ(file.BytesRemaining(), checked_value<std::uint64_t>(4));

    EXPECT_FALSE(File(FilePath()).GetSize().IsPresent());
    EXPECT_FALSE(File(Path("missing")).GetSize().IsPresent());
}

TEST_F(FileTest, SizeOfAFileBeingWrittenCountsItsBufferedBytes)
{
    File file(Path("w"));
    ASSERT_TRUE(file.Open(Flags::Write).IsOk());
    ASSERT_TRUE(file.Write("abc", 3).IsOk());
    EXPECT_EQ(file.GetSize(), checked_value<std::int64_t>(3));
    EXPECT_EQ(file.BytesRemaining(), checked_value<std::uint64_t>(0));
}

TEST_F(FileTest, ASeekTheSystemRefusesFailsWithThePosition)
{
    File file(Plant("f", "abc"));
    ASSERT_TRUE(file.Open(Flags::Read).IsOk());
    const File::VoidResult moved = file.Seek(~std::uint64_t{0});
    ASSERT_FALSE(moved.IsOk());
    ExpectError(moved.GetError(), File::Error::General, "Seek to 18446744073709551615 failed", EINVAL, Path("f"));
}

TEST_F(FileTest, ReadAllGivesEveryByteOrTheFailureOfItsFirstStep)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    const File::BytesResult all = File::ReadAll(Plant("all", bytes));
    ASSERT_TRUE(all.IsOk());
    EXPECT_EQ(std::string(all.Value().begin(), all.Value().end()), bytes);

    const File::BytesResult empty = File::ReadAll(Plant("empty", ""));
    ASSERT_TRUE(empty.IsOk());
    EXPECT_TRUE(empty.Value().empty());

    const File::BytesResult missing = File::ReadAll(Path("missing"));
    ASSERT_FALSE(missing.IsOk());
    ExpectError(missing.GetError(), File::Error::OpenError, "Error opening file", ENOENT, Path("missing"));

    fs::create_directory(Name("folder"));
    const File::BytesResult folder = File::ReadAll(Path("folder"));
    ASSERT_FALSE(folder.IsOk());
    ExpectError(folder.GetError(), File::Error::OpenError, "Error opening file", EISDIR, Path("folder"));
}

TEST_F(FileTest, TimesAreTheLow32BitsOfAccessAndModificationTime)
{
    const FilePath path = Plant("t", "x");
    const struct timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Name("t").c_str(), times, 0), 0);
    const Util::Result<File::Times, File::Error> got = File(path).GetTimes();
    ASSERT_TRUE(got.IsOk());
    EXPECT_EQ(got.Value().accessTime, 1000000000u);
    EXPECT_EQ(got.Value().modificationTime, 1234567890u);

    const Util::Result<File::Times, File::Error> missing = File(Path("missing")).GetTimes();
    ASSERT_FALSE(missing.IsOk());
    ExpectError(missing.GetError(), File::Error::General, "Error getting file time", {}, Path("missing"));
}

TEST_F(FileTest, RemoveClosesFirstAndRefusesWhatIsNotThere)
{
    File open(Plant("f", "abc"));
    ASSERT_TRUE(open.Open(Flags::Read).IsOk());
    EXPECT_TRUE(open.Remove().IsOk());
    EXPECT_FALSE(open.IsOpen());
    EXPECT_FALSE(fs::exists(Name("f")));

    const File::VoidResult again = open.Remove();
    ASSERT_FALSE(again.IsOk());
    ExpectError(again.GetError(), File::Error::RemoveError, "Remove failed", ENOENT, Path("f"));

    fs::create_directory(Name("dir"));
    EXPECT_FALSE(File(Path("dir")).Remove().IsOk());
    EXPECT_TRUE(fs::is_directory(Name("dir")));
}

TEST_F(FileTest, AccessTests)
{
    const File present(Plant("f", "abc"));
    EXPECT_TRUE(present.Exists());
    EXPECT_TRUE(present.IsReadable());
    EXPECT_TRUE(present.IsWritable());
    const File missing(Path("missing"));
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.IsReadable());
    EXPECT_FALSE(missing.IsWritable());
    if (::geteuid() == 0)
        return; // the super-user may write anything
    ::chmod(Name("f").c_str(), 0400);
    EXPECT_TRUE(present.IsReadable());
    EXPECT_FALSE(present.IsWritable());
}

TEST_F(FileTest, MoveReplacesTheDestinationAndReportsTheSourceOnFailure)
{
    const FilePath source = Plant("a", "new");
    const FilePath destination = Plant("b", "old");
    ASSERT_TRUE(File::Move(source, destination).IsOk());
    EXPECT_FALSE(fs::exists(Name("a")));
    EXPECT_EQ(TempFolder::Read(Name("b")), "new");

    const File::VoidResult missing = File::Move(source, destination);
    ASSERT_FALSE(missing.IsOk());
    ExpectError(missing.GetError(), File::Error::MoveError, "MoveFileEx failed", ENOENT, source);
    EXPECT_EQ(TempFolder::Read(Name("b")), "new");
}

// A path with a NUL byte inside must never reach the system cut short: that would name another file.
TEST_F(FileTest, APathWithAnEmbeddedNulNamesNoFile)
{
    const FilePath kept = Plant("a", "keep");
    const FilePath nul = FilePath(String::FromStd(Name("a") + std::string("\0b", 2)));

    File file(nul);
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(file.IsReadable());
    EXPECT_FALSE(file.IsWritable());
    EXPECT_FALSE(file.GetSize().IsPresent());
    EXPECT_FALSE(file.GetTimes().IsOk());
    for (const unsigned flags : {Flags::Read, Flags::Write, Flags::Append}) {
        const File::VoidResult opened = file.Open(flags);
        ASSERT_FALSE(opened.IsOk());
        EXPECT_EQ(opened.GetError().GetCode(), File::Error::OpenError);
        EXPECT_EQ(opened.GetError().GetOsError(), checked_value<std::int32_t>(EINVAL));
    }
    const File::BytesResult all = File::ReadAll(nul);
    ASSERT_FALSE(all.IsOk());
    EXPECT_EQ(all.GetError().GetOsError(), checked_value<std::int32_t>(EINVAL));

    const File::VoidResult removed = file.Remove();
    ASSERT_FALSE(removed.IsOk());
    EXPECT_EQ(removed.GetError().GetCode(), File::Error::RemoveError);
    EXPECT_EQ(removed.GetError().GetOsError(), checked_value<std::int32_t>(EINVAL));

    for (const auto& [from, to] : {std::pair{nul, Path("b")}, std::pair{kept, nul}}) {
        const File::VoidResult moved = File::Move(from, to);
        ASSERT_FALSE(moved.IsOk());
        EXPECT_EQ(moved.GetError().GetCode(), File::Error::MoveError);
        EXPECT_EQ(moved.GetError().GetOsError(), checked_value<std::int32_t>(EINVAL));
    }

    EXPECT_EQ(TempFolder::Read(Name("a")), "keep");
    EXPECT_FALSE(fs::exists(Name("b")));

    std::vector<String> names;
    fs::create_directory(Name("sub"));
    Util::ListSubdirectories(String::FromStd(m_folder.Path().string() + std::string("\0x", 2)), names, "", false);
    EXPECT_TRUE(names.empty());
}

TEST_F(FileTest, ErrorsKeepTheNativePathInFileOrDirectoryForm)
{
    const FilePath path = Path("d");
    const File::Error file(File::Error::WriteError, "w", path, 5);
    const File::Error directory = File::Error::ForDirectory(File::Error::WriteError, "w", path);
    EXPECT_EQ(file.GetPath(), path.ToNativeString());
    EXPECT_EQ(file.GetOsError(), checked_value<std::int32_t>(5));
    EXPECT_EQ(directory.GetPath(), path.ToNative());
    EXPECT_FALSE(directory.GetOsError().IsPresent());
    EXPECT_EQ(directory.GetCategory(), "File");
}

// Moves between this folder and one on another file system, when the machine has one.
class FileMoveAcrossFileSystemsTest : public FileTest
{
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        struct stat here
        {
        };
        struct stat there
        {
        };
        if (!m_other.IsValid() || ::stat(m_folder.Path().c_str(), &here) != 0 ||
            ::stat(m_other.Path().c_str(), &there) != 0 || here.st_dev == there.st_dev)
            GTEST_SKIP() << "no second file system";
    }

    std::string Other(const std::string& name) const { return m_other / name; }

    TempFolder m_other{"/dev/shm"};
};

TEST_F(FileMoveAcrossFileSystemsTest, CopiesWithModeAndTimesThenRemovesTheSource)
{
    TempFolder::Write(Other("a"), "across");
    ::chmod(Other("a").c_str(), 0640);
    const struct timespec times[2] = {{1100000000, 0}, {1200000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Other("a").c_str(), times, 0), 0);
    Plant("b", "old");

    ASSERT_TRUE(File::Move(PathOf(Other("a")), Path("b")).IsOk());
    EXPECT_FALSE(fs::exists(Other("a")));
    EXPECT_EQ(TempFolder::Read(Name("b")), "across");
    struct stat moved
    {
    };
    ASSERT_EQ(::stat(Name("b").c_str(), &moved), 0);
    EXPECT_EQ(moved.st_mode & 07777, 0640u);
    EXPECT_EQ(moved.st_mtime, 1200000000);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path()), fs::directory_iterator()), 1);
}

TEST_F(FileMoveAcrossFileSystemsTest, AFailedCopyKeepsTheSourceAndLeavesNoTemporary)
{
    TempFolder::Write(Other("a"), "precious");
    fs::create_directory(Name("dir"));
    const File::VoidResult moved = File::Move(PathOf(Other("a")), Path("dir"));
    ASSERT_FALSE(moved.IsOk());
    ExpectError(moved.GetError(), File::Error::MoveError, "MoveFileEx failed", EISDIR, PathOf(Other("a")));
    EXPECT_EQ(TempFolder::Read(Other("a")), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path()), fs::directory_iterator()), 1);

    // A folder cannot change file system.
    fs::create_directory(Other("folder"));
    const File::VoidResult folder = File::Move(PathOf(Other("folder")), Path("folder"));
    ASSERT_FALSE(folder.IsOk());
    EXPECT_EQ(folder.GetError().GetOsError(), checked_value<std::int32_t>(EXDEV));
    EXPECT_TRUE(fs::is_directory(Other("folder")));
}

class ListSubdirectoriesTest : public FileTest
{
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        for (const char* name : {"ABcdYZ", "abYZ", "abz", "abzz", "xyz"})
            fs::create_directory(Name(name));
        Plant("abQyz", "a file");
        fs::create_directory_symlink(Name("xyz"), Name("abLinkyz"));
    }

    String Folder() const { return String::FromStd(m_folder.Path().string()); }
};

TEST_F(ListSubdirectoriesTest, MatchesPrefixAndSuffixIgnoringCaseAndSortsByteWise)
{
    struct Case
    {
        const char* pattern;
        bool append;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"ab*yz", false, {"old"}, {"ABcdYZ", "abLinkyz", "abYZ"}},
        {"", false, {}, {"ABcdYZ", "abLinkyz", "abYZ", "abz", "abzz", "xyz"}},
        {"AB*", false, {}, {"ABcdYZ", "abLinkyz", "abYZ", "abz", "abzz"}},
        {"abz", false, {}, {"abz"}},
        {"x*", true, {"zeta", "Alpha"}, {"Alpha", "xyz", "zeta"}},
        {"q*", true, {"b", "a"}, {"b", "a"}}, // nothing matches: the list stays as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<String> names;
        for (const std::string& name : c.before)
            names.push_back(String::FromStd(name));
        Util::ListSubdirectories(Folder(), names, c.pattern, c.append);
        std::vector<std::string> got;
        for (const String& name : names)
            got.push_back(name.Bytes());
        EXPECT_EQ(got, c.after);
    }
}

TEST_F(ListSubdirectoriesTest, AMissingFolderAddsNothingAndSortsNothing)
{
    std::vector<String> names = {"b", "a"};
    Util::ListSubdirectories(Folder() + "/missing", names, "*", true);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "b");
    Util::ListSubdirectories(Folder() + "/missing", names, "*", false);
    EXPECT_TRUE(names.empty());
}

} // namespace
