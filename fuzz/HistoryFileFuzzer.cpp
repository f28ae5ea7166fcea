// Undo-history files, read into a real instance's history as the editor reads them: the first byte
// chooses the framework's file (counted records) or the product's (fixed-size records, each cut to the
// state chunk it holds) and how many markers the list has; the rest is the file. Whatever is read is
// written back and read again to the same list, and its last snapshot is restored like an undo.

#include "FuzzInstance.h"
#include "FuzzSupport.h"

#include "plugincore/Plugin.h"
#include "plugincore/ui/model/HistoryDelegate.h"
#include "plugincore/ui/model/HistoryList.h"
#include "restoration/ui/dialog/HistoryFile.h"

#include <filesystem>

namespace {

void Read(bool product, Util::HistoryDelegate& plugin, Util::HistoryList& list)
{
    if (product)
        UI::Dialog::HistoryFile::Read(plugin, list);
    else
        plugin.ReadHistoryFile(list);
}

void Write(bool product, Util::HistoryDelegate& plugin, const Util::HistoryList& list)
{
    if (product)
        UI::Dialog::HistoryFile::Write(plugin, list);
    else
        plugin.WriteHistoryFile(list);
}

bool SameSnapshots(const Util::HistoryList& a, const Util::HistoryList& b)
{
    if (a.snapshots.size() != b.snapshots.size())
        return false;
    for (std::size_t i = 0; i < a.snapshots.size(); ++i)
        if (a.snapshots[i].data != b.snapshots[i].data || a.snapshots[i].name != b.snapshots[i].name)
            return false;
    return true;
}

bool SameMarkers(const Util::HistoryList& a, const Util::HistoryList& b)
{
    for (std::size_t i = 0; i < a.markers.size(); ++i)
        if (a.markers[i].set != b.markers[i].set ||
            (a.markers[i].set && a.markers[i].position != b.markers[i].position))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fuzz::Instance* const made = new Fuzz::Instance; // alive until the process ends
    const Fuzz::Instance& instance = *made;
    Plugin& plugin = instance.GetPlugin();
    Util::HistoryDelegate& delegate = plugin;
    Fuzz::Reader input({data, size});
    const std::uint8_t mode = input.Byte();
    const bool product = (mode & 1) != 0;
    const std::filesystem::path path(delegate.GetHistoryFilePath().Bytes());
    std::filesystem::create_directories(path.parent_path());
    Fuzz::WriteFile(path, input.Rest());

    Util::HistoryList list;
    list.markers.resize((mode >> 1) & 7);
    Read(product, delegate, list);
    Fuzz::Check(!list.snapshots.empty(), "a history reads as empty, without even the initial state");

    Write(product, delegate, list);
    Util::HistoryList again;
    again.markers.resize(list.markers.size());
    Read(product, delegate, again);
    Fuzz::Check(SameSnapshots(list, again), "a written history reads back with other snapshots");
    Fuzz::Check(SameMarkers(list, again), "a written history reads back with other markers");

    if (!list.snapshots.empty()) {
        const Util::HistorySnapshot& last = list.snapshots.back();
        delegate.RestoreStateChunk(static_cast<std::uint32_t>(last.data.size()), last.data.data(),
                                   Fuzz::Instance::kStateVersion);
    }
    return 0;
}
