#pragma once

// PendingFile: an output file that appears only when it is complete, so that a failed or interrupted run
// leaves no partial file behind and never destroys what the user did not ask to write.
//
// The path's symbolic links are followed. A new or regular target is written under a temporary name
// beside it (in the link target's own folder) and renamed onto it by Commit; a replaced file keeps its
// permissions and, where the process may set it, its owner. Any other target (a named pipe, a device) is
// written in place, never replaced: through its own descriptor when it can seek, else into an unnamed
// temporary file whose bytes Commit copies into it. Not committed, the temporary file is removed by the
// destructor, or by the interrupt handler when the process is stopped by SIGINT, SIGTERM or SIGHUP.
// The temporary file stays locked while its writer lives; those left by runs that were killed outright
// (SIGKILL, a crash, a power cut) are removed by the next run that writes into their folder.
// Used by one thread at a time.

#include "FileHandles.h"

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace OfflineHost {

// "dir/name" -> "dir"; "name" -> "."; "/name" -> "/".
std::string GetFolderPart(const std::string& path);
// "dir/name" -> "name".
std::string GetNamePart(const std::string& path);
// The longest name the folder takes.
std::size_t GetNameLimit(const std::string& folder);

// Where an output path leads once its symbolic links are followed.
struct OutputPlace
{
    enum class Kind {
        New, // nothing there yet
        Regular,
        Directory,
        Other, // a named pipe, a device or a socket: written in place
    };

    std::string path; // the path with every link followed
    Kind kind = Kind::New;
    struct stat status
    {
    }; // of the existing file
};

// Throws HostError when the links loop or the path cannot be examined.
OutputPlace LocateOutput(const std::string& path);
// Whether two paths lead to the same file, existing or still to be made.
bool IsSamePlace(const OutputPlace& a, const OutputPlace& b);

class PendingFile
{
public:
    // Opens the target (a named pipe waits for its reader) or creates the temporary file. Throws HostError.
    explicit PendingFile(std::string target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Where the content goes: seekable, at offset 0.
    int GetDescriptor() const { return m_file.Get() >= 0 ? m_file.Get() : m_inPlace.Get(); }
    const std::string& GetTarget() const { return m_target; }
    // Whether the target is written in place (a pipe or a device) instead of being renamed onto.
    bool IsWrittenInPlace() const { return m_inPlace.Get() >= 0; }

    // Throws HostError on a short write.
    void Write(const void* bytes, std::size_t size);
    // Drops what was written (a device written in place is only sought back to its start), so that the
    // content can be written again from offset 0. Throws HostError.
    void Rewind();
    // Closes the file and puts it in place. Throws HostError.
    void Commit();

    // Installs the handler that removes uncommitted files when the process is interrupted.
    static void InstallInterruptCleanup();

private:
    void CreateBeside(const OutputPlace& place);
    void OpenInPlace();
    void CopyIntoTarget();
    void Discard();
    [[noreturn]] void FailWriting(int error) const;

    std::string m_target; // as given, for messages
    std::string m_finalPath;
    std::string m_temporary;    // the temporary name beside the target; empty when written in place
    UniqueDescriptor m_file;    // the file under the temporary name, or the unnamed one; none when direct
    UniqueDescriptor m_inPlace; // the target itself when written in place
    int m_slot = -1;
};

} // namespace OfflineHost
