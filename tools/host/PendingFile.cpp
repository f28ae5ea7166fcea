#include "PendingFile.h"

#include "HostError.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace OfflineHost {

namespace {

constexpr const char* kTemporaryPattern = ".partial-XXXXXX";
constexpr std::string_view kTemporaryMarker = ".partial-"; // the pattern before its random part
constexpr std::size_t kRandomPartLength = 6;               // the XXXXXX that mkostemp fills
// A temporary file that vanished or changed under the lock (a cleanup of another run took it) is made again.
constexpr int kCreateAttempts = 4;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;
constexpr int kMaxLinksFollowed = 40; // the kernel's own limit
constexpr const char* kTemporaryFolderVariable = "TMPDIR";
constexpr const char* kDefaultTemporaryFolder = "/tmp";
constexpr std::size_t kCopyBufferSize = 1 << 16;

// The temporary names the interrupt handler removes; an empty slot starts with a NUL.
constexpr std::size_t kMaxPendingFiles = 4;
std::array<std::array<char, PATH_MAX>, kMaxPendingFiles> g_pendingPaths{};

constexpr std::array<int, 3> kInterruptSignals = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemovePendingFilesAndStop(int signalNumber)
{
    for (const auto& path : g_pendingPaths) {
        if (path[0] != '\0')
            unlink(path.data());
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

int RegisterPendingPath(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (std::size_t slot = 0; slot < kMaxPendingFiles; ++slot) {
        if (g_pendingPaths[slot][0] == '\0') {
            std::memcpy(g_pendingPaths[slot].data(), path.c_str(), path.size() + 1);
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void UnregisterPendingPath(int slot)
{
    if (slot >= 0)
        g_pendingPaths[static_cast<std::size_t>(slot)][0] = '\0';
}

std::string SystemMessage(int error)
{
    return std::strerror(error);
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

mode_t GetNewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

OutputPlace::Kind KindOf(const struct stat& status)
{
    if (S_ISREG(status.st_mode))
        return OutputPlace::Kind::Regular;
    if (S_ISDIR(status.st_mode))
        return OutputPlace::Kind::Directory;
    return OutputPlace::Kind::Other;
}

// ".name.partial-XXXXXX", the name shortened (never inside a UTF-8 sequence) so that the whole fits.
std::string MakeTemporaryName(const std::string& name, std::size_t limit)
{
    const std::size_t overhead = 1 + std::strlen(kTemporaryPattern);
    std::size_t kept = limit > overhead ? std::min(name.size(), limit - overhead) : 0;
    while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
        --kept;
    return "." + name.substr(0, kept) + kTemporaryPattern;
}

bool IsRandomPart(std::string_view text)
{
    if (text.size() != kRandomPartLength)
        return false;
    for (const char c : text) {
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alphanumeric)
            return false;
    }
    return true;
}

// Whether the open file is still the one the path names.
bool StillNamedBy(int descriptor, const std::string& path)
{
    struct stat opened
    {
    };
    struct stat named
    {
    };
    return fstat(descriptor, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Whether a name is one that MakeTemporaryName gives, for any output: ".<name>.partial-XXXXXX".
bool IsTemporaryName(std::string_view name)
{
    if (!name.starts_with('.') || name.size() < 1 + kTemporaryMarker.size() + kRandomPartLength)
        return false;
    const std::size_t randomStart = name.size() - kRandomPartLength;
    return name.substr(randomStart - kTemporaryMarker.size(), kTemporaryMarker.size()) == kTemporaryMarker &&
           IsRandomPart(name.substr(randomStart));
}

// Removes the temporary files that earlier runs left in the folder, whatever output they were for, once
// their writers are gone: a writer holds an exclusive lock on its temporary file for as long as it lives,
// and the system drops the lock when the process ends, however it ends (kill -9 included). Only regular
// files of this user with a temporary name are looked at; a file still locked is left alone.
void RemoveStalePartialFiles(const std::string& folder)
{
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return;
    while (const dirent* entry = readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (!IsTemporaryName(name))
            continue;
        const std::string path = folder + "/" + std::string(name);
        UniqueDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        struct stat status
        {
        };
        if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid())
            continue;
        if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            continue; // its writer still runs
        if (StillNamedBy(file.Get(), path))
            unlink(path.c_str());
    }
    closedir(directory);
}

// A file without a name in the temporary folder: it vanishes with its last descriptor.
int CreateUnnamedFile()
{
    const char* variable = std::getenv(kTemporaryFolderVariable);
    const std::string folder = variable && *variable ? variable : kDefaultTemporaryFolder;
    const int descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return descriptor;
    std::string pattern = folder + "/.vendaro-output-XXXXXX";
    const int fallback = mkostemp(pattern.data(), O_CLOEXEC);
    if (fallback >= 0)
        unlink(pattern.c_str());
    return fallback;
}

bool WriteAll(int descriptor, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::string GetFolderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string GetNamePart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::size_t GetNameLimit(const std::string& folder)
{
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

OutputPlace LocateOutput(const std::string& path)
{
    OutputPlace place;
    place.path = path;
    // A pipe or socket reached through /proc (/dev/stdout, /proc/self/fd/1) is a link whose text names
    // no path ("pipe:[1234]"): the file it leads to is known only by following it in one step.
    if (stat(path.c_str(), &place.status) == 0 && KindOf(place.status) == OutputPlace::Kind::Other) {
        place.kind = OutputPlace::Kind::Other;
        return place;
    }
    for (int followed = 0;; ++followed) {
        if (lstat(place.path.c_str(), &place.status) != 0) {
            if (errno != ENOENT)
                throw HostError("cannot examine " + Quoted(path) + ": " + SystemMessage(errno));
            place.kind = OutputPlace::Kind::New;
            return place;
        }
        if (!S_ISLNK(place.status.st_mode)) {
            place.kind = KindOf(place.status);
            return place;
        }
        if (followed == kMaxLinksFollowed)
            throw HostError("cannot examine " + Quoted(path) + ": " + SystemMessage(ELOOP));
        std::string link(PATH_MAX, '\0');
        const ssize_t length = readlink(place.path.c_str(), link.data(), link.size());
        if (length < 0)
            throw HostError("cannot examine " + Quoted(path) + ": " + SystemMessage(errno));
        link.resize(static_cast<std::size_t>(length));
        place.path = link.starts_with('/') ? link : GetFolderPart(place.path) + "/" + link;
    }
}

bool IsSamePlace(const OutputPlace& a, const OutputPlace& b)
{
    const bool aExists = a.kind != OutputPlace::Kind::New;
    if (aExists != (b.kind != OutputPlace::Kind::New))
        return false;
    if (aExists)
        return a.status.st_dev == b.status.st_dev && a.status.st_ino == b.status.st_ino;
    char folderA[PATH_MAX];
    char folderB[PATH_MAX];
    return GetNamePart(a.path) == GetNamePart(b.path) && realpath(GetFolderPart(a.path).c_str(), folderA) &&
           realpath(GetFolderPart(b.path).c_str(), folderB) && std::strcmp(folderA, folderB) == 0;
}

PendingFile::PendingFile(std::string target) : m_target(std::move(target))
{
    const OutputPlace place = LocateOutput(m_target);
    m_finalPath = place.path;
    if (place.kind == OutputPlace::Kind::Directory)
        throw HostError("cannot write " + Quoted(m_target) + ": it is a directory");
    if (place.kind == OutputPlace::Kind::Other)
        OpenInPlace();
    else
        CreateBeside(place);
}

void PendingFile::CreateBeside(const OutputPlace& place)
{
    const std::string folder = GetFolderPart(m_finalPath);
    const std::string temporaryName = MakeTemporaryName(GetNamePart(m_finalPath), GetNameLimit(folder));
    RemoveStalePartialFiles(folder);
    std::string pattern;
    for (int attempt = 0; attempt < kCreateAttempts && m_file.Get() < 0; ++attempt) {
        pattern = folder + "/" + temporaryName;
        m_file.Reset(mkostemp(pattern.data(), O_CLOEXEC));
        if (m_file.Get() < 0) {
            throw HostError("cannot create the output " + Quoted(m_target) + " (a file in " + folder +
                            "): " + SystemMessage(errno));
        }
        // Held until the process ends: it tells later runs that this file is still being written.
        if (flock(m_file.Get(), LOCK_EX) != 0 || !StillNamedBy(m_file.Get(), pattern))
            m_file.Reset();
    }
    if (m_file.Get() < 0)
        throw HostError("cannot create the output " + Quoted(m_target) + " (a file in " + folder +
                        "): its temporary file was removed while it was made");
    m_temporary = pattern;
    m_slot = RegisterPendingPath(m_temporary);
    if (place.kind == OutputPlace::Kind::Regular) {
        // The owner first: changing it may clear the set-ID bits that the mode then restores. Only root
        // may give a file away; anyone else keeps the file as their own.
        [[maybe_unused]] const int owned = fchown(m_file.Get(), place.status.st_uid, place.status.st_gid);
        fchmod(m_file.Get(), place.status.st_mode & kPermissionBits);
    } else {
        fchmod(m_file.Get(), GetNewFileMode());
    }
}

void PendingFile::OpenInPlace()
{
    m_inPlace.Reset(open(m_finalPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (m_inPlace.Get() < 0)
        FailWriting(errno);
    if (lseek(m_inPlace.Get(), 0, SEEK_CUR) >= 0)
        return; // a device that seeks (/dev/null) takes the file as it is written
    m_file.Reset(CreateUnnamedFile());
    if (m_file.Get() < 0)
        throw HostError("cannot write " + Quoted(m_target) + ": no temporary file: " + SystemMessage(errno));
}

PendingFile::~PendingFile()
{
    Discard();
}

void PendingFile::FailWriting(int error) const
{
    throw HostError("cannot write " + Quoted(m_target) + ": " + SystemMessage(error));
}

void PendingFile::Write(const void* bytes, std::size_t size)
{
    if (!WriteAll(GetDescriptor(), static_cast<const char*>(bytes), size))
        FailWriting(errno);
}

void PendingFile::Rewind()
{
    const int descriptor = GetDescriptor();
    if (m_file.Get() >= 0 && ftruncate(descriptor, 0) != 0)
        FailWriting(errno);
    if (lseek(descriptor, 0, SEEK_SET) != 0)
        FailWriting(errno);
}

void PendingFile::CopyIntoTarget()
{
    if (lseek(m_file.Get(), 0, SEEK_SET) != 0)
        FailWriting(errno);
    std::array<char, kCopyBufferSize> buffer{};
    for (;;) {
        const ssize_t count = read(m_file.Get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            FailWriting(errno);
        if (count == 0)
            return;
        if (!WriteAll(m_inPlace.Get(), buffer.data(), static_cast<std::size_t>(count)))
            FailWriting(errno);
    }
}

void PendingFile::Commit()
{
    if (m_inPlace.Get() >= 0) {
        if (m_file.Get() >= 0)
            CopyIntoTarget();
        m_file.Reset();
        if (close(m_inPlace.Release()) != 0)
            FailWriting(errno);
        return;
    }
    // The lock lives on in a copy of the descriptor until the rename, so no cleanup takes the file first.
    const UniqueDescriptor lock(dup(m_file.Get()));
    if (close(m_file.Release()) != 0)
        FailWriting(errno);
    if (rename(m_temporary.c_str(), m_finalPath.c_str()) != 0)
        FailWriting(errno);
    UnregisterPendingPath(m_slot);
    m_slot = -1;
    m_temporary.clear();
}

void PendingFile::Discard()
{
    m_file.Reset();
    m_inPlace.Reset();
    if (!m_temporary.empty())
        unlink(m_temporary.c_str());
    UnregisterPendingPath(m_slot);
    m_slot = -1;
}

void PendingFile::InstallInterruptCleanup()
{
    for (const int signalNumber : kInterruptSignals)
        std::signal(signalNumber, RemovePendingFilesAndStop);
}

} // namespace OfflineHost
