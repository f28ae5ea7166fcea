#include "qvbase/util/FileReplacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <string_view>
#include <utility>

namespace Util {

namespace {

constexpr mode_t kCreatePermissions = 0666; // the umask applies
constexpr int kNameAttempts = 100;
constexpr std::size_t kRandomLength = 6;
constexpr const char* kRandomAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kAlphabetSize = 62;

constexpr const char* kSetAsideTimeFormat = "%Y%m%d-%H%M%S";
// Names tried with "-2", "-3", ... when files were set aside within the same second.
constexpr int kSetAsideAttempts = 100;

// The native path as the OS takes it; absent when it holds a NUL byte (the OS would see another path).
checked_value<std::string> OsPath(const FilePath& path)
{
    const String native = path.ToNativeString();
    if (native.View().find('\0') != std::string_view::npos)
        return {};
    return native.Bytes();
}

// "folder/name" -> {"folder", "name"}; a bare name lies in ".".
std::pair<std::string, std::string> SplitFolder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string RandomPart()
{
    unsigned char bytes[kRandomLength] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Without entropy the name only has to be unused: O_EXCL checks that.
        static unsigned counter = 0;
        const unsigned long long seed = static_cast<unsigned long long>(::getpid()) * 1000003u ^
                                        static_cast<unsigned long long>(std::time(nullptr)) ^ ++counter * 7919u;
        for (std::size_t i = 0; i < kRandomLength; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (8 * i));
    }
    std::string part;
    for (const unsigned char byte : bytes)
        part += kRandomAlphabet[byte % kAlphabetSize];
    return part;
}

// The temporary name for a file named name: hidden, ending in the suffix, cut to fit a name's limit.
std::string TemporaryName(const std::string& name)
{
    const std::size_t overhead = 2 + kRandomLength + std::char_traits<char>::length(FileReplacement::kTemporarySuffix);
    const std::string kept = name.substr(0, NAME_MAX > overhead ? NAME_MAX - overhead : 0);
    return "." + kept + "." + RandomPart() + FileReplacement::kTemporarySuffix;
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// "folder/name.ext" -> {"folder/name", ".ext"}; a name without a dot, or one that only starts with it, has
// no extension.
std::pair<std::string, std::string> SplitExtension(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot <= slash + 1) || dot == 0)
        return {path, ""};
    return {path.substr(0, dot), path.substr(dot)};
}

std::string LocalTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = {};
    if (!localtime_r(&now, &local) || std::strftime(stamp, sizeof stamp, kSetAsideTimeFormat, &local) == 0)
        std::snprintf(stamp, sizeof stamp, "%lld", static_cast<long long>(now));
    return stamp;
}

} // namespace

FileReplacement::FileReplacement(const FilePath& target) : m_target(target)
{
    const checked_value<std::string> os = OsPath(target);
    if (!os) {
        m_status = MakeError(File::Error::OpenError, File::kOpenFailed, EINVAL);
        return;
    }
    auto [folder, name] = SplitFolder(*os);
    if (name.empty()) {
        m_status = MakeError(File::Error::OpenError, File::kOpenFailed, EISDIR);
        return;
    }
    m_folder = std::move(folder);
    int error = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
        const std::string temporary = (m_folder == "/" ? "" : m_folder) + "/" + TemporaryName(name);
        m_fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kCreatePermissions);
        error = m_fd < 0 ? errno : 0;
        if (m_fd >= 0)
            m_temporaryPath = FilePath(String::FromStd(temporary));
    }
    if (m_fd < 0)
        m_status = MakeError(File::Error::OpenError, File::kOpenFailed, error);
}

FileReplacement::~FileReplacement()
{
    if (!m_committed)
        Discard();
}

File::Error FileReplacement::MakeError(std::int32_t code, const char* format, int osError) const
{
    return File::Error(code, format, m_target, osError);
}

void FileReplacement::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporaryPath.IsNull())
        ::unlink(m_temporaryPath.ToNativeString().Bytes().c_str());
    m_temporaryPath = FilePath();
}

File::VoidResult FileReplacement::Write(const void* data, std::size_t count)
{
    if (!m_status)
        return m_status;
    if (m_fd < 0)
        return MakeError(File::Error::WriteError, File::kWriteNotOpen, EBADF).AddArg(count);
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t written = ::write(m_fd, bytes + done, count - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return MakeError(File::Error::WriteError, File::kWriteShort, written < 0 ? errno : ENOSPC)
                .AddArg(count)
                .AddArg(done);
        done += static_cast<std::size_t>(written);
    }
    return {};
}

File::VoidResult FileReplacement::Commit()
{
    if (!m_status)
        return m_status;
    if (m_fd < 0 || m_committed)
        return MakeError(File::Error::WriteError, File::kWriteNotOpen, EBADF).AddArg(std::uint32_t{0});
    if (::fsync(m_fd) != 0) {
        const int error = errno;
        Discard();
        return MakeError(File::Error::WriteError, kSyncFailed, error);
    }
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        const int error = errno;
        Discard();
        return MakeError(File::Error::CloseError, File::kCloseFailed, error);
    }
    const std::string temporary = m_temporaryPath.ToNativeString().Bytes();
    if (::rename(temporary.c_str(), m_target.ToNativeString().Bytes().c_str()) != 0) {
        const int error = errno;
        Discard();
        return MakeError(File::Error::MoveError, File::kMoveFailed, error);
    }
    m_committed = true;
    // The rename itself reaches the disk with the folder.
    SyncFolder(m_folder);
    return {};
}

File::VoidResult FileReplacement::Replace(const FilePath& target, const void* data, std::size_t count)
{
    FileReplacement replacement(target);
    if (File::VoidResult written = replacement.Write(data, count); !written)
        return written;
    return replacement.Commit();
}

checked_value<FilePath> SetAside(const FilePath& path, const char* mark)
{
    const checked_value<std::string> from = OsPath(path);
    if (!from) {
        errno = EINVAL;
        return {};
    }
    const auto [base, extension] = SplitExtension(*from);
    const std::string stem = base + mark + LocalTimeStamp();
    for (int attempt = 1; attempt <= kSetAsideAttempts; ++attempt) {
        const std::string to = stem + (attempt == 1 ? "" : "-" + std::to_string(attempt)) + extension;
        if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return FilePath(String::FromStd(to));
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace Util
