#include "plugincore/ui/model/HistoryDelegate.h"

#include "plugincore/ui/model/HistoryFileFormat.h"

namespace Util {

namespace {

HistoryFileFormat FrameworkFormat(HistoryDelegate& delegate)
{
    return HistoryFileFormat::Counted(HistoryDelegate::kMagic, delegate.GetStateVersion());
}

} // namespace

void HistoryDelegate::WriteHistoryFile(const HistoryList& list)
{
    FrameworkFormat(*this).Write(FilePath(GetHistoryFilePath()), list);
}

void HistoryDelegate::ReadHistoryFile(HistoryList& list)
{
    list.snapshots.clear();
    for (HistoryMarker& marker : list.markers)
        marker.set = false;
    const FilePath path(GetHistoryFilePath());
    HistoryFileFormat::SetAsideUnlessComplete(path, FrameworkFormat(*this).Read(path, list));
    if (list.snapshots.empty())
        ResetToInitialState(list);
}

void HistoryDelegate::ResetToInitialState(HistoryList& list)
{
    HistorySnapshot initial;
    initial.data.resize(GetSnapshotSize());
    GetSnapshot(static_cast<std::uint32_t>(initial.data.size()), initial.data.data());
    initial.name = kInitialStateName;
    list.snapshots.clear();
    list.snapshots.push_back(std::move(initial));
}

} // namespace Util
