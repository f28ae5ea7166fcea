#include "plugincore/ui/model/HistoryFileFormat.h"

#include "plugincore/ui/model/InvalidHistoryFile.h"

#include "qvbase/util/File.h"
#include "qvbase/util/FileReplacement.h"
#include "qvbase/util/FileStream.h"

#include <algorithm>
#include <string>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace Util {

namespace {

using Exception::DataStreamIO;
using ::Exception::InvalidHistoryFile;

constexpr const char* kSetAsideMark = "-unreadable-";

std::uint64_t BytesLeft(const DataStream& stream)
{
    const std::int64_t remaining = stream.BytesRemaining();
    return remaining > 0 ? static_cast<std::uint64_t>(remaining) : 0;
}

// Refuses a count of bytes that the rest of the file cannot hold, before anything is sized to it.
void RequireBytes(const DataStream& stream, std::uint64_t count)
{
    if (count > BytesLeft(stream))
        QV_THROW(InvalidHistoryFile, String(HistoryFileFormat::kPastEnd).Arg(count).Arg(stream.Tell()));
}

// The stream's own string read, once the name's count is known to fit in the file.
String ReadName(DataStream& stream)
{
    const std::int64_t start = stream.Tell();
    RequireBytes(stream, stream.ExtractULong());
    stream.Seek(static_cast<std::uint64_t>(start));
    String name;
    stream.ExtractString(name);
    return name;
}

// False when the index names no marker of the list.
bool ReadMarker(DataStream& stream, HistoryList& list)
{
    const std::uint32_t index = stream.ExtractULong();
    const std::uint32_t position = stream.ExtractULong();
    if (index >= list.markers.size())
        return false;
    list.markers[index] = HistoryMarker{position, true};
    return true;
}

void WriteMarkers(DataStream& stream, const HistoryList& list)
{
    for (std::size_t index = 0; index < list.markers.size(); ++index) {
        const HistoryMarker& marker = list.markers[index];
        if (!marker.set)
            continue;
        stream.Insert(HistoryFileFormat::kMarkerTag);
        stream.Insert(static_cast<std::uint32_t>(index));
        stream.Insert(marker.position);
    }
}

// Writes the file through write into a temporary file beside it, then moves that over the target once
// it holds all size bytes. False, with the target untouched and the temporary file removed, when any
// step fails.
bool ReplaceFile(const FilePath& target, std::uint64_t size, const std::function<void(DataStream&)>& write)
{
    FileReplacement replacement(target);
    if (!replacement.GetStatus())
        return false;
    const FilePath& temporary = replacement.GetTemporaryPath();
    try {
        FileStream stream(temporary, File::OpenFlags::Write);
        write(stream);
    } catch (const DataStreamIO&) {
        return false;
    }
    // The stream flushes its last bytes when it closes, and a refusal there goes unreported: the size
    // of the closed file tells.
    const bool complete = File(temporary).GetSize().ValueOr(-1) == static_cast<std::int64_t>(size);
    return complete && replacement.Commit();
}

} // namespace

bool HistoryFileFormat::SetAside(const FilePath& path)
{
    return Util::SetAside(path, kSetAsideMark) || !File(path).Exists();
}

void HistoryFileFormat::SetAsideUnlessComplete(const FilePath& path, ReadResult result)
{
    if (result != ReadResult::Complete && File(path).Exists())
        (void)SetAside(path);
}

HistoryFileFormat::HistoryFileFormat(std::uint32_t magic, std::uint32_t stateVersion,
                                     std::optional<std::uint32_t> snapshotSize)
    : m_magic(magic), m_stateVersion(stateVersion), m_snapshotSize(snapshotSize)
{
}

HistoryFileFormat HistoryFileFormat::Counted(std::uint32_t magic, std::uint32_t stateVersion)
{
    return HistoryFileFormat(magic, stateVersion, std::nullopt);
}

HistoryFileFormat HistoryFileFormat::Fixed(std::uint32_t magic, std::uint32_t stateVersion, std::uint32_t snapshotSize)
{
    return HistoryFileFormat(magic, stateVersion, snapshotSize);
}

HistoryFileFormat::ReadResult HistoryFileFormat::Read(const FilePath& path, HistoryList& list) const
{
    if (!File(path).Exists())
        return ReadResult::Failed;
    try {
        FileStream stream(path, File::OpenFlags::Read);
        const Header header = ReadHeader(stream);
        if (!header.matches)
            return ReadResult::Failed;
        return ReadRecords(stream, header, list);
    } catch (const DataStreamIO&) {
        return ReadResult::Failed;
    } catch (const InvalidHistoryFile&) {
        return ReadResult::Failed;
    } catch (const std::bad_alloc&) {
        return ReadResult::Failed;
    }
}

HistoryFileFormat::Header HistoryFileFormat::ReadHeader(DataStream& stream) const
{
    const std::uint32_t magic = stream.ExtractULong();
    if (magic != m_magic)
        QV_THROW(InvalidHistoryFile, String(kInvalidMagic).Arg(magic));
    Header header;
    if (stream.ExtractULong() != m_stateVersion)
        return header;
    header.matches = true;
    if (!m_snapshotSize)
        return header;
    // Records written for another state size are read at their own size.
    const std::uint32_t recordSize = stream.ExtractULong();
    if (recordSize == 0 || recordSize > kMaxSnapshotSize)
        QV_THROW(InvalidHistoryFile, String(kInvalidSnapshotSize).Arg(recordSize));
    header.recordSize = recordSize;
    return header;
}

HistoryFileFormat::ReadResult HistoryFileFormat::ReadRecords(DataStream& stream, const Header& header,
                                                             HistoryList& list) const
{
    while (stream.BytesRemaining() > 0) {
        const std::uint32_t tag = stream.ExtractULong();
        switch (tag) {
        case kMarkerTag:
            if (!ReadMarker(stream, list))
                return ReadResult::StoppedAtMarker;
            break;
        case kSnapshotTag:
            ReadSnapshot(stream, header, list);
            break;
        default:
            QV_THROW(InvalidHistoryFile, String(kUnknownTag).Arg(tag).Arg(stream.Tell()));
        }
    }
    return ReadResult::Complete;
}

void HistoryFileFormat::ReadSnapshot(DataStream& stream, const Header& header, HistoryList& list) const
{
    const std::uint64_t size = ReadSnapshotSize(stream, header);
    RequireBytes(stream, size);
    HistorySnapshot snapshot;
    snapshot.data.resize(size);
    stream.ExtractBytes(snapshot.data);
    snapshot.name = ReadName(stream);
    list.snapshots.push_back(std::move(snapshot));
}

std::uint64_t HistoryFileFormat::ReadSnapshotSize(DataStream& stream, const Header& header) const
{
    if (header.recordSize)
        return *header.recordSize;
    const std::uint64_t size = stream.ExtractUInt64();
    if (size > kMaxSnapshotSize)
        QV_THROW(InvalidHistoryFile, String(kImprobableSnapshotSize).Arg(size).Arg(stream.Tell()));
    return size;
}

bool HistoryFileFormat::Write(const FilePath& path, const HistoryList& list) const
{
    if (File(path).Exists()) {
        HistoryList previous;
        previous.markers.resize(list.markers.size());
        if (Read(path, previous) != ReadResult::Complete && !SetAside(path))
            return false;
    }
    return ReplaceFile(path, GetFileSize(list), [&](DataStream& stream) { WriteContents(stream, list); });
}

std::uint64_t HistoryFileFormat::GetRecordSize(const HistoryList& list) const
{
    std::uint64_t size = m_snapshotSize.value_or(0);
    for (const HistorySnapshot& snapshot : list.snapshots)
        size = std::max<std::uint64_t>(size, snapshot.data.size());
    return size;
}

std::uint64_t HistoryFileFormat::GetFileSize(const HistoryList& list) const
{
    constexpr std::uint64_t kWord = 4;
    constexpr std::uint64_t kCount = 8;
    const std::uint64_t recordSize = GetRecordSize(list);
    std::uint64_t size = (m_snapshotSize ? 3 : 2) * kWord;
    for (const HistorySnapshot& snapshot : list.snapshots) {
        const std::uint64_t data = m_snapshotSize ? recordSize : kCount + snapshot.data.size();
        size += kWord + data + kWord + snapshot.name.Bytes().size();
    }
    for (const HistoryMarker& marker : list.markers)
        size += marker.set ? 3 * kWord : 0;
    return size;
}

void HistoryFileFormat::WriteContents(DataStream& stream, const HistoryList& list) const
{
    const std::uint64_t recordSize = GetRecordSize(list);
    if (recordSize > kMaxSnapshotSize)
        QV_THROW(DataStreamIO, String(kInvalidSnapshotSize).Arg(recordSize));
    stream.Insert(m_magic);
    stream.Insert(m_stateVersion);
    if (m_snapshotSize)
        stream.Insert(static_cast<std::uint32_t>(recordSize));
    for (const HistorySnapshot& snapshot : list.snapshots) {
        stream.Insert(kSnapshotTag);
        if (!m_snapshotSize)
            stream.Insert(static_cast<std::uint64_t>(snapshot.data.size()));
        stream.InsertBytes(snapshot.data);
        if (m_snapshotSize)
            stream.InsertBytes(std::vector<std::uint8_t>(recordSize - snapshot.data.size()));
        stream.InsertString(snapshot.name);
    }
    WriteMarkers(stream, list);
}

} // namespace Util
