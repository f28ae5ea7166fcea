#pragma once

// PendingFile: a file written under a temporary name beside its target and renamed onto the target
// only when it is complete, so that a failed or interrupted run leaves no partial file behind. Not
// committed, the temporary file is removed by the destructor, or by the interrupt handler when the
// process is stopped by SIGINT, SIGTERM or SIGHUP. Single-threaded.

#include <cstddef>
#include <string>

namespace OfflineHost {

// "dir/name" -> "dir"; "name" -> "."; "/name" -> "/".
std::string GetFolderPart(const std::string& path);

class PendingFile
{
public:
    // Creates the temporary file with the permissions a new file would get. Throws HostError.
    explicit PendingFile(std::string target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int GetDescriptor() const { return m_descriptor; }
    const std::string& GetTarget() const { return m_target; }

    // Throws HostError on a short write.
    void Write(const void* bytes, std::size_t size);
    // Closes the file and renames it onto the target. Throws HostError.
    void Commit();

    // Installs the handler that removes uncommitted files when the process is interrupted.
    static void InstallInterruptCleanup();

private:
    void Discard();

    std::string m_target;
    std::string m_temporary;
    int m_descriptor = -1;
    int m_slot = -1;
};

} // namespace OfflineHost
