#pragma once

// Util::FileReplacement: new contents for a file, written under a temporary name of their own in the
// file's folder and put in place with one rename once they are whole and on the disk. Whoever reads the
// file meanwhile gets the old contents or the new ones, never a part; of two writers at once (two
// processes among them) each puts a whole file in place and the last one wins. A failure leaves the
// old file as it was and removes the temporary one. A link at the target is replaced, not written
// through. One thread at a time per object.
//
// Util::SetAside moves a file that cannot be used out of the way, keeping it beside its old name.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/File.h"
#include "qvbase/util/FilePath.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Util {

class FileReplacement
{
public:
    // The temporary name: "." + the target's name + "." + six random characters + ".tmp".
    static constexpr const char* kTemporarySuffix = ".tmp";
    static constexpr const char* kSyncFailed = "Flushing the file to the disk failed";

    // Creates the temporary file (mode 0666 less the umask); GetStatus tells whether that worked.
    explicit FileReplacement(const FilePath& target);
    // Removes the temporary file unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Success, or the failure to create the temporary file (an open error of the target).
    const File::VoidResult& GetStatus() const { return m_status; }
    const FilePath& GetTemporaryPath() const { return m_temporaryPath; }
    // The temporary file's descriptor, -1 when it could not be made or is closed.
    int GetDescriptor() const { return m_fd; }

    File::VoidResult Write(const void* data, std::size_t count);
    // Forces the temporary file to the disk, closes it and renames it over the target. Errors name the
    // target.
    File::VoidResult Commit();

    // The whole replacement of target by count bytes.
    static File::VoidResult Replace(const FilePath& target, const void* data, std::size_t count);

private:
    File::Error MakeError(std::int32_t code, const char* format, int osError) const;
    void Discard();

    FilePath m_target;
    FilePath m_temporaryPath;
    std::string m_folder;
    File::VoidResult m_status;
    int m_fd = -1;
    bool m_committed = false;
};

// Moves whatever is at path (a file, a folder, a named pipe) to "<base><mark><YYYYMMDD-HHMMSS>[-<n>]<ext>"
// beside it (local time; <ext> is path's extension), never over another file. Answers the new path;
// absent when nothing was moved: nothing is at path, or the rename failed (errno tells).
checked_value<FilePath> SetAside(const FilePath& path, const char* mark);

} // namespace Util
