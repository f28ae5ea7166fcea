#include "qvbase/util/File.h"

#include "qvbase/util/FileReplacement.h"
#include "qvbase/util/NamePattern.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Util {

namespace {

constexpr mode_t kCreatePermissions = 0666; // the umask applies
constexpr std::size_t kMaxReadChunk = 0x80000000u;
constexpr std::size_t kCopyBufferSize = 64 * 1024;
// The OS error of an open refused because the path names a pipe, a socket or a device.
constexpr int kNotAFileError = ENXIO;

// The path text handed to the OS; absent when it holds a NUL byte, which would make the OS see a
// shorter path and so another file.
checked_value<std::string> OsPath(const String& native)
{
    if (native.View().find('\0') != std::string_view::npos)
        return {};
    return native.Bytes();
}

checked_value<std::string> OsPath(const FilePath& path)
{
    return OsPath(path.ToNativeString());
}

bool Accessible(const FilePath& path, int mode)
{
    const auto os = OsPath(path);
    return os && ::access(os->c_str(), mode) == 0;
}

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    bool IsValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Writes all of count bytes; answers 0 or errno.
int WriteFully(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(fd, data, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Copies the bytes of one descriptor to another; answers 0 or errno.
int CopyBytes(int from, int to)
{
    std::vector<char> buffer(kCopyBufferSize);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        if (const int error = WriteFully(to, buffer.data(), static_cast<std::size_t>(got)))
            return error;
    }
}

// The OS error of a failed file result; EIO when it carries none.
int OsErrorOf(const File::VoidResult& result)
{
    return result ? 0 : result.GetError().GetOsError().ValueOr(EIO);
}

// Moves a regular file to another file system: copies it into a temporary beside the destination,
// puts that in place with rename and only then removes the source, so a failure never loses the
// source. Answers 0 or errno.
int CopyThenRemove(const std::string& source, const std::string& destination)
{
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!in.IsValid())
        return errno;
    struct stat status
    {
    };
    if (::fstat(in.Get(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return EXDEV; // a directory cannot move to another file system

    FileReplacement replacement(FilePath(String::FromStd(destination)));
    if (!replacement.GetStatus())
        return OsErrorOf(replacement.GetStatus());
    const int out = replacement.GetDescriptor();
    if (const int error = CopyBytes(in.Get(), out))
        return error;
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (::fchmod(out, status.st_mode & 07777) != 0 || ::futimens(out, times) != 0)
        return errno;
    if (const int error = OsErrorOf(replacement.Commit()))
        return error;
    return ::unlink(source.c_str()) == 0 ? 0 : errno;
}

bool IsDirectoryEntry(const std::string& folder, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat status
    {
    };
    const std::string full = folder + entry.d_name;
    return ::stat(full.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

// --- Error -----------------------------------------------------------------------------------------

File::Error::Error(std::int32_t code, const char* format, const String& nativePath, checked_value<std::int32_t> osError)
    : BasicError<Error>(kCategory, code, format), m_path(nativePath), m_osError(osError)
{
}

File::Error::Error(std::int32_t code, const char* format, const FilePath& path, checked_value<std::int32_t> osError)
    : Error(code, format, path.ToNativeString(), osError)
{
}

File::Error File::Error::ForDirectory(std::int32_t code, const char* format, const FilePath& directory,
                                      checked_value<std::int32_t> osError)
{
    return Error(code, format, directory.ToNative(), osError);
}

// --- File ------------------------------------------------------------------------------------------

File::File(const FilePath& path) : m_path(path)
{
}

File::~File()
{
    if (m_stream)
        std::fclose(m_stream);
}

File::Error File::MakeError(std::int32_t code, const char* format, checked_value<std::int32_t> osError) const
{
    return Error(code, format, m_path, osError);
}

bool File::IsTextMode() const
{
    return (m_openFlags.Value() & OpenFlags::Text) != 0;
}

bool File::Exists() const
{
    return Accessible(m_path, F_OK);
}

bool File::IsReadable() const
{
    return Accessible(m_path, R_OK);
}

bool File::IsWritable() const
{
    return Accessible(m_path, W_OK);
}

File::OpenMode File::MakeOpenMode(unsigned flags)
{
    const bool read = flags & OpenFlags::Read;
    const bool write = flags & OpenFlags::Write;
    const bool readWrite = flags & OpenFlags::ReadWrite;
    const bool append = flags & OpenFlags::Append;
    const bool truncate = flags & OpenFlags::Truncate;

    OpenMode result;
    if (!read && !readWrite && (write || append))
        result = append ? OpenMode{"a", O_WRONLY | O_APPEND | O_CREAT} : OpenMode{"w", O_WRONLY | O_CREAT | O_TRUNC};
    else if (!write && !readWrite && !append)
        result = {"r", O_RDONLY};
    else if (!read || truncate)
        result = {"w+", O_RDWR | O_CREAT | O_TRUNC};
    else if (append)
        result = {"a+", O_RDWR | O_APPEND | O_CREAT};
    else
        result = {"r+", O_RDWR};

    // Text and binary are the same on this platform; only the mode text tells them apart.
    result.mode += (flags & OpenFlags::Text) ? "t" : "b";
    if (flags & OpenFlags::Exclusive)
        result.flags |= O_CREAT | O_EXCL;
    return result;
}

File::VoidResult File::Open(unsigned flags)
{
    if (IsOpen())
        return MakeError(Error::OpenError, kOpenFailed);
    const auto os = OsPath(m_path);
    if (!os)
        return MakeError(Error::OpenError, kOpenFailed, EINVAL);

    // Without O_NONBLOCK a named pipe would hold the open until another process opens its other end.
    const OpenMode mode = MakeOpenMode(flags);
    const int fd = ::open(os->c_str(), mode.flags | O_CLOEXEC | O_NONBLOCK, kCreatePermissions);
    if (fd < 0)
        return MakeError(Error::OpenError, kOpenFailed, errno);
    // Only a regular file is a file here: a folder opens for reading, a pipe or a device opens too.
    struct stat status
    {
    };
    const int refusal = ::fstat(fd, &status) != 0  ? errno
                        : S_ISDIR(status.st_mode)  ? EISDIR
                        : !S_ISREG(status.st_mode) ? kNotAFileError
                                                   : 0;
    const int descriptorFlags = refusal ? 0 : ::fcntl(fd, F_GETFL);
    if (refusal || descriptorFlags < 0 || ::fcntl(fd, F_SETFL, descriptorFlags & ~O_NONBLOCK) != 0) {
        const int error = refusal ? refusal : errno;
        ::close(fd);
        return MakeError(Error::OpenError, kOpenFailed, error);
    }

    // The stream gets the mode without its "b" or "t".
    const std::string streamMode = mode.mode.substr(0, mode.mode.size() - 1);
    std::FILE* stream = ::fdopen(fd, streamMode.c_str());
    if (!stream) {
        const int error = errno;
        ::close(fd);
        return MakeError(Error::OpenError, kOpenFailed, error);
    }
    m_stream = stream;
    m_openFlags = flags;
    return {};
}

File::VoidResult File::Close()
{
    if (!m_stream)
        return {};
    const int closed = std::fclose(m_stream);
    const int error = errno;
    m_stream = nullptr;
    m_openFlags.Reset();
    if (closed != 0)
        return MakeError(Error::CloseError, kCloseFailed, error);
    return {};
}

File::VoidResult File::Read(void* buffer, std::uint32_t count)
{
    if (count == 0 || !buffer)
        return {};
    if (!IsOpen())
        return MakeError(Error::ReadError, kReadNotOpen).AddArg(count);

    const bool text = IsTextMode();
    const std::int64_t before = text ? Tell().Value() : 0;
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, count, m_stream);
    const int error = errno;
    // In text mode the stream position tells how much of the file was consumed.
    const std::uint64_t consumed = text ? static_cast<std::uint64_t>(Tell().Value() - before) : got;
    if (consumed != count)
        return MakeError(Error::ReadError, kReadShort, error).AddArg(count).AddArg(consumed);
    if (got < count)
        std::memset(static_cast<char*>(buffer) + got, 0, count - got);
    return {};
}

File::VoidResult File::ReadInto(std::vector<std::uint8_t>& bytes)
{
    // Read's count is 32-bit: larger vectors are read in pieces so that every byte is filled.
    for (std::size_t done = 0; done < bytes.size();) {
        const auto piece = static_cast<std::uint32_t>(std::min(bytes.size() - done, kMaxReadChunk));
        if (VoidResult read = Read(bytes.data() + done, piece); !read)
            return read;
        done += piece;
    }
    return {};
}

File::VoidResult File::Write(const void* buffer, std::uint32_t count)
{
    if (count == 0 || !buffer)
        return {};
    if (!IsOpen())
        return MakeError(Error::WriteError, kWriteNotOpen).AddArg(count);
    errno = 0;
    const std::size_t written = std::fwrite(buffer, 1, count, m_stream);
    if (written != count)
        return MakeError(Error::WriteError, kWriteShort, errno).AddArg(count).AddArg(written);
    return {};
}

File::VoidResult File::Seek(std::uint64_t position)
{
    if (!IsOpen())
        return MakeError(Error::General, kSeekNotOpen).AddArg(position);
    if (::fseeko(m_stream, static_cast<off_t>(position), SEEK_SET) != 0)
        return MakeError(Error::General, kSeekFailed, errno).AddArg(position);
    return {};
}

checked_value<std::int64_t> File::Tell() const
{
    if (!IsOpen())
        return {};
    const off_t position = ::ftello(m_stream);
    if (position < 0)
        return {};
    return static_cast<std::int64_t>(position);
}

bool File::IsEOF() const
{
    return IsOpen() && std::feof(m_stream) != 0;
}

checked_value<std::int64_t> File::GetSize() const
{
    if (m_path.IsNull())
        return {};
    struct stat status
    {
    };
    if (IsOpen()) {
        // Bytes still in the stream's buffer belong to the file too.
        if (m_openFlags.Value() & (OpenFlags::Write | OpenFlags::ReadWrite | OpenFlags::Append))
            std::fflush(m_stream);
        if (::fstat(::fileno(m_stream), &status) != 0)
            return {};
        return static_cast<std::int64_t>(status.st_size);
    }
    const auto os = OsPath(m_path);
    if (!os || ::stat(os->c_str(), &status) != 0)
        return {};
    return static_cast<std::int64_t>(status.st_size);
}

checked_value<std::uint64_t> File::BytesRemaining() const
{
    if (m_path.IsNull() || !IsOpen())
        return {};
    const auto size = GetSize();
    const auto position = Tell();
    if (!size || !position)
        return {};
    if (position.Value() >= size.Value())
        return std::uint64_t{0};
    return static_cast<std::uint64_t>(size.Value() - position.Value());
}

File::BytesResult File::ReadRemaining()
{
    const auto remaining = BytesRemaining();
    if (!remaining)
        return MakeError(Error::ReadError, kNoBytesRemaining);
    std::vector<std::uint8_t> bytes(remaining.Value());
    if (VoidResult read = ReadInto(bytes); !read)
        return read;
    return bytes;
}

Result<File::Times, File::Error> File::GetTimes() const
{
    const auto os = OsPath(m_path);
    struct stat status
    {
    };
    if (!os || ::stat(os->c_str(), &status) != 0)
        return MakeError(Error::General, kTimesFailed);
    return Times{static_cast<std::uint32_t>(status.st_atime), static_cast<std::uint32_t>(status.st_mtime)};
}

File::VoidResult File::Remove()
{
    if (VoidResult closed = Close(); !closed)
        return closed;
    const auto os = OsPath(m_path);
    if (!os)
        return MakeError(Error::RemoveError, kRemoveFailed, EINVAL);
    if (::unlink(os->c_str()) != 0)
        return MakeError(Error::RemoveError, kRemoveFailed, errno);
    return {};
}

File::VoidResult File::Move(const FilePath& source, const FilePath& destination)
{
    const auto fail = [&](int error) { return Error(Error::MoveError, kMoveFailed, source, error); };
    const auto from = OsPath(source);
    const auto to = OsPath(destination);
    if (!from || !to)
        return fail(EINVAL);
    if (::rename(from->c_str(), to->c_str()) == 0)
        return {};
    if (errno != EXDEV)
        return fail(errno);
    if (const int error = CopyThenRemove(from.Value(), to.Value()))
        return fail(error);
    return {};
}

File::BytesResult File::ReadAll(const FilePath& path)
{
    File file(path);
    if (VoidResult opened = file.Open(OpenFlags::Read); !opened)
        return opened;
    BytesResult bytes = file.ReadRemaining();
    if (!bytes)
        return bytes;
    if (VoidResult closed = file.Close(); !closed)
        return closed;
    return bytes;
}

// --- Sub-directories -------------------------------------------------------------------------------

void ListSubdirectories(const String& directory, std::vector<String>& names, const String& pattern, bool append)
{
    if (!append)
        names.clear();

    const NamePattern match(pattern);

    const auto folder = OsPath(directory + "/");
    if (!folder)
        return;
    DIR* dir = ::opendir(folder->c_str());
    if (!dir)
        return;

    // As with a wildcard search, the list is sorted only when some entry matched the pattern.
    bool anyMatch = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const String text = String::FromStd(name);
        if (!match.Matches(text))
            continue;
        anyMatch = true;
        if (name.empty() || name == "." || name == ".." || !IsDirectoryEntry(folder.Value(), *entry))
            continue;
        names.push_back(text);
    }
    ::closedir(dir);
    if (anyMatch)
        std::sort(names.begin(), names.end());
}

} // namespace Util
