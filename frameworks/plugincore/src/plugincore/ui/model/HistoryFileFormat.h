#pragma once

// Util::HistoryFileFormat: the binary layout that both undo-history files share. A header of a magic
// number and a state version, in the fixed-size form followed by the size of every snapshot record; then
// snapshot and marker records, each opened by a 32-bit tag, up to the end of the file. All integers
// are little-endian. Snapshot records carry their data (after a 64-bit count in the counted form) and a
// name; marker records a marker index and a position. In the fixed-size form a snapshot shorter than
// the record size is padded with zero bytes, and the reader keeps the record whole: the owner of the
// snapshots knows where their data ends.
//
// A file is outside input: every count is checked against the bytes left in the file before anything
// is allocated for it. Writing goes to a temporary file beside the target that replaces it only when
// complete, so a failed write keeps the previous file. A file that cannot be read whole is never
// replaced: it is set aside under a name that says so, and the history starts again beside it. UI thread
// only; no state between calls.

#include "plugincore/ui/model/HistoryList.h"

#include "qvbase/util/FilePath.h"

#include <cstdint>
#include <optional>

namespace Util {

class DataStream;

class HistoryFileFormat
{
public:
    static constexpr std::uint32_t kSnapshotTag = 81232;
    static constexpr std::uint32_t kMarkerTag = 17711;
    // Larger snapshot counts are refused before anything is read.
    static constexpr std::uint64_t kMaxSnapshotSize = 1000000000;

    static constexpr const char* kInvalidMagic = "Invalid magic number %1";
    static constexpr const char* kInvalidSnapshotSize = "Invalid total param size %1";
    static constexpr const char* kUnknownTag = "Encountered unknown tag %1 at byte %2";
    static constexpr const char* kImprobableSnapshotSize = "Improbable snapshot size %1 at byte %2";
    static constexpr const char* kPastEnd = "Record of %1 bytes at byte %2 runs past the end of the file";

    enum class ReadResult {
        Complete,        // every record up to the end of the file was read
        StoppedAtMarker, // a marker record named an index beyond the list's markers; what was read is kept
        Failed,          // no file, a header that does not match, or damage: the list must be reset
    };

    // Each snapshot record carries its data length.
    static HistoryFileFormat Counted(std::uint32_t magic, std::uint32_t stateVersion);
    // Every snapshot record has the size the header stores: written as snapshotSize, or as the longest
    // snapshot when one is longer; read as the file's header says.
    static HistoryFileFormat Fixed(std::uint32_t magic, std::uint32_t stateVersion, std::uint32_t snapshotSize);

    // Appends the file's snapshots to list.snapshots and sets the markers its records name. After
    // Failed the list holds whatever was read before the failure.
    ReadResult Read(const FilePath& path, HistoryList& list) const;

    // All snapshots in order, then a record for every set marker in index order. False when the file
    // could not be written; the previous file at path is then unchanged. A previous file that this
    // format cannot read whole (for lists of this many markers) is set aside first, and nothing is
    // written when that fails.
    bool Write(const FilePath& path, const HistoryList& list) const;

    // Moves the file at path out of the way, beside it: "<base>-unreadable-<YYYYMMDD-HHMMSS>[-<n>]<ext>"
    // (local time), never over another file. True when nothing is left at path.
    static bool SetAside(const FilePath& path);
    // Sets the file aside when it exists and the result says it was not read whole.
    static void SetAsideUnlessComplete(const FilePath& path, ReadResult result);

private:
    HistoryFileFormat(std::uint32_t magic, std::uint32_t stateVersion, std::optional<std::uint32_t> snapshotSize);

    // The header as read: whether the state version matches, and the fixed form's record size.
    struct Header
    {
        bool matches = false;
        std::optional<std::uint64_t> recordSize;
    };
    // Throws for a foreign magic or an improbable record size.
    Header ReadHeader(DataStream& stream) const;
    ReadResult ReadRecords(DataStream& stream, const Header& header, HistoryList& list) const;
    void ReadSnapshot(DataStream& stream, const Header& header, HistoryList& list) const;
    std::uint64_t ReadSnapshotSize(DataStream& stream, const Header& header) const;
    // The fixed form's record size for list.
    std::uint64_t GetRecordSize(const HistoryList& list) const;

    void WriteContents(DataStream& stream, const HistoryList& list) const;
    // The bytes that WriteContents writes for list.
    std::uint64_t GetFileSize(const HistoryList& list) const;

    std::uint32_t m_magic;
    std::uint32_t m_stateVersion;
    std::optional<std::uint32_t> m_snapshotSize; // set in the fixed-size form
};

} // namespace Util
