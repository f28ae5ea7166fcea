#include "restoration/ui/dialog/HistoryFile.h"

#include "plugincore/ui/model/HistoryFileFormat.h"

#include "qvbase/util/File.h"

namespace UI::Dialog {

namespace {

Util::HistoryFileFormat ProductFormat(Util::HistoryDelegate& plugin)
{
    return Util::HistoryFileFormat::Fixed(HistoryFile::kMagic, plugin.GetStateVersion(), plugin.GetStateChunkSize());
}

// Drops each record's padding; the history ends before the first record that holds no whole chunk.
// False when records were dropped.
bool TrimToChunks(Util::HistoryDelegate& plugin, Util::HistoryList& list)
{
    for (auto snapshot = list.snapshots.begin(); snapshot != list.snapshots.end(); ++snapshot) {
        const std::uint32_t length = plugin.GetChunkLength(snapshot->data);
        if (length == 0 || length > snapshot->data.size()) {
            list.snapshots.erase(snapshot, list.snapshots.end());
            return false;
        }
        snapshot->data.resize(length);
    }
    return true;
}

} // namespace

FilePath HistoryFile::GetPath(Util::HistoryDelegate& plugin)
{
    return FilePath(plugin.GetHistoryFilePath());
}

void HistoryFile::Read(Util::HistoryDelegate& plugin, Util::HistoryList& list)
{
    list.snapshots.clear();
    using ReadResult = Util::HistoryFileFormat::ReadResult;
    const FilePath path = GetPath(plugin);
    ReadResult result = ProductFormat(plugin).Read(path, list);
    if (!TrimToChunks(plugin, list))
        result = ReadResult::Failed;
    Util::HistoryFileFormat::SetAsideUnlessComplete(path, result);
    if (list.snapshots.empty())
        Reset(plugin, list);
}

void HistoryFile::Write(Util::HistoryDelegate& plugin, const Util::HistoryList& list)
{
    ProductFormat(plugin).Write(GetPath(plugin), list);
}

void HistoryFile::Delete(Util::HistoryDelegate& plugin)
{
    Util::File file(GetPath(plugin));
    if (file.Exists())
        (void)file.Remove();
}

void HistoryFile::Reset(Util::HistoryDelegate& plugin, Util::HistoryList& list)
{
    Util::HistorySnapshot initial;
    initial.data.resize(plugin.GetStateChunkSize());
    plugin.GetStateChunk(static_cast<std::uint32_t>(initial.data.size()), initial.data.data());
    initial.name = kInitialStateName;
    list.snapshots.clear();
    list.snapshots.push_back(std::move(initial));
}

} // namespace UI::Dialog
