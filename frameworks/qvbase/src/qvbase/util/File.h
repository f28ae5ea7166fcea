#pragma once

// Util::File: a path and, while open, a C stream over it. Every operation that can fail returns a
// Util::Result carrying a Util::File::Error; queries that may only lack an answer return a checked_value.
// A file object is used from one thread at a time.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Error.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/Result.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace Util {

class File
{
public:
    // A failed file or directory operation: category "File", the native path it concerned and the OS
    // error (errno) of the failing call, absent when no system call failed.
    class Error : public BasicError<Error>
    {
    public:
        enum Code : std::int32_t {
            General = 0,
            OpenError = 2,
            ReadError = 3,
            WriteError = 4,
            CloseError = 5,
            RemoveError = 6,
            MoveError = 7,
        };

        static constexpr const char* kCategory = "File";

        Error(std::int32_t code, const char* format, const String& nativePath,
              checked_value<std::int32_t> osError = {});
        // Stores FilePath::ToNativeString (no trailing separator).
        Error(std::int32_t code, const char* format, const FilePath& path, checked_value<std::int32_t> osError = {});
        // Stores FilePath::ToNative (keeps the trailing separator); for directory errors.
        static Error ForDirectory(std::int32_t code, const char* format, const FilePath& directory,
                                  checked_value<std::int32_t> osError = {});

        const String& GetPath() const { return m_path; }
        const checked_value<std::int32_t>& GetOsError() const { return m_osError; }

    private:
        String m_path;
        checked_value<std::int32_t> m_osError;
    };

    // Bits of Open's flags; 0x01 may be set and has no effect.
    struct OpenFlags
    {
        static constexpr unsigned Read = 0x02;
        static constexpr unsigned Write = 0x04;
        static constexpr unsigned ReadWrite = 0x08; // created or emptied unless Read is also set
        static constexpr unsigned Append = 0x10;
        static constexpr unsigned Truncate = 0x20;
        static constexpr unsigned Text = 0x40;
        static constexpr unsigned Exclusive = 0x80; // create a new file; fails when it exists
    };

    // Seconds since the epoch, low 32 bits.
    struct Times
    {
        std::uint32_t accessTime = 0;
        std::uint32_t modificationTime = 0;
    };

    // The stream mode text ("r", "w+b", "at", ...) and the open(2) flags for a set of OpenFlags.
    struct OpenMode
    {
        std::string mode;
        int flags = 0;
    };

    using VoidResult = Result<void, Error>;
    using BytesResult = Result<std::vector<std::uint8_t>, Error>;

    explicit File(const FilePath& path);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    const FilePath& GetPath() const { return m_path; }
    bool IsOpen() const { return m_stream != nullptr; }
    const checked_value<unsigned>& GetOpenFlags() const { return m_openFlags; }

    bool Exists() const;
    bool IsReadable() const;
    bool IsWritable() const;

    static OpenMode MakeOpenMode(unsigned flags);
    // Opens regular files only, without waiting: a folder, a named pipe, a socket or a device fails
    // with the open error (EISDIR for a folder, ENXIO for the others).
    VoidResult Open(unsigned flags);
    VoidResult Close();

    // Counts are 32-bit. A count of 0 or a null buffer succeeds at once, open or not.
    VoidResult Read(void* buffer, std::uint32_t count);
    VoidResult ReadBuffer(void* buffer, std::uint32_t count) { return Read(buffer, count); }
    // Reads exactly as many bytes as the vector holds.
    VoidResult ReadInto(std::vector<std::uint8_t>& bytes);
    VoidResult Write(const void* buffer, std::uint32_t count);

    // Exactly sizeof(T) bytes, as they are.
    template <typename T>
    Result<T, Error> ReadValue();
    template <typename T>
    VoidResult WriteValue(const T& value);

    VoidResult Seek(std::uint64_t position);
    checked_value<std::int64_t> Tell() const;
    bool IsEOF() const;

    checked_value<std::int64_t> GetSize() const;
    checked_value<std::uint64_t> BytesRemaining() const;
    BytesResult ReadRemaining();
    Result<Times, Error> GetTimes() const;

    VoidResult Remove();
    static VoidResult Move(const FilePath& source, const FilePath& destination);
    static BytesResult ReadAll(const FilePath& path);

    // Error texts.
    static constexpr const char* kOpenFailed = "Error opening file";
    static constexpr const char* kReadNotOpen = "Attempt to read %1 bytes when not open";
    static constexpr const char* kReadShort = "Attempt to read %1 bytes, only read %2 bytes";
    static constexpr const char* kNoBytesRemaining = "Could not get the number of bytes remaining";
    static constexpr const char* kWriteNotOpen = "Attempt to write %1 bytes when not open";
    static constexpr const char* kWriteShort = "Attempt to write %1 bytes, only wrote %2 bytes";
    static constexpr const char* kSeekNotOpen = "Attempt to seek to %1 when not open";
    static constexpr const char* kSeekFailed = "Seek to %1 failed";
    static constexpr const char* kTimesFailed = "Error getting file time";
    static constexpr const char* kCloseFailed = "Close failed";
    static constexpr const char* kRemoveFailed = "Remove failed";
    static constexpr const char* kMoveFailed = "MoveFileEx failed";

private:
    Error MakeError(std::int32_t code, const char* format, checked_value<std::int32_t> osError = {}) const;
    bool IsTextMode() const;

    FilePath m_path;
    std::FILE* m_stream = nullptr;
    checked_value<unsigned> m_openFlags;
};

// Hands a file result on unchanged; wraps file calls at their call sites.
inline File::VoidResult CheckResult(File::VoidResult result)
{
    return result;
}

// Lists the sub-directories of a directory whose names match prefix*suffix (the pattern split at its
// first '*', ASCII case ignored), sorted in String order. Unless appending, names is emptied first.
void ListSubdirectories(const String& directory, std::vector<String>& names, const String& pattern, bool append);

template <typename T>
Result<T, File::Error> File::ReadValue()
{
    static_assert(std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>);
    unsigned char bytes[sizeof(T)];
    VoidResult read = Read(bytes, sizeof(T));
    if (!read)
        return Failure<Error>{read.GetError()};
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <typename T>
File::VoidResult File::WriteValue(const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return Write(&value, sizeof(T));
}

} // namespace Util
