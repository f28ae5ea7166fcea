#include "PendingFile.h"

#include "HostError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace OfflineHost {

namespace {

constexpr const char* kTemporaryPattern = ".partial-XXXXXX";
constexpr mode_t kNewFileMode = 0666;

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

std::string GetNamePart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SystemMessage(int error)
{
    return std::strerror(error);
}

mode_t GetNewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

} // namespace

std::string GetFolderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

PendingFile::PendingFile(std::string target) : m_target(std::move(target))
{
    std::string pattern = GetFolderPart(m_target) + "/." + GetNamePart(m_target) + kTemporaryPattern;
    m_descriptor = mkstemp(pattern.data());
    if (m_descriptor < 0) {
        throw HostError("cannot create the output \"" + m_target + "\" (a file in " + GetFolderPart(m_target) +
                        "): " + SystemMessage(errno));
    }
    m_temporary = pattern;
    m_slot = RegisterPendingPath(m_temporary);
    fchmod(m_descriptor, GetNewFileMode());
}

PendingFile::~PendingFile()
{
    Discard();
}

void PendingFile::Write(const void* bytes, std::size_t size)
{
    const auto* cursor = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(m_descriptor, cursor, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw HostError("cannot write \"" + m_target + "\": " + SystemMessage(errno));
        cursor += written;
        size -= static_cast<std::size_t>(written);
    }
}

void PendingFile::Commit()
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (close(descriptor) != 0)
        throw HostError("cannot write \"" + m_target + "\": " + SystemMessage(errno));
    if (rename(m_temporary.c_str(), m_target.c_str()) != 0)
        throw HostError("cannot write \"" + m_target + "\": " + SystemMessage(errno));
    UnregisterPendingPath(m_slot);
    m_slot = -1;
    m_temporary.clear();
}

void PendingFile::Discard()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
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
