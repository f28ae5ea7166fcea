#pragma once

// UI::Dialog::HistoryFile: the product's undo-history file, which the History popover reads when it is
// built, writes when it goes and deletes when the user clears the history. Every snapshot is a full
// state chunk of the plug-in, stored without a count in a record of the size the header holds: the
// chunk size of the state at writing time, or the longest snapshot's when one is longer, shorter
// chunks padded with zero bytes. Records are read at the header's size, whatever the current state's
// size, and each is cut to the chunk it starts with. The plug-in is reached through its history
// delegate. UI thread only; no state between calls.

#include "plugincore/ui/model/HistoryDelegate.h"
#include "plugincore/ui/model/HistoryList.h"

#include "qvbase/util/FilePath.h"

#include <cstdint>

namespace UI::Dialog {

class HistoryFile
{
public:
    static constexpr std::uint32_t kMagic = 3812113;
    static constexpr const char* kInitialStateName = "Initial State";

    // "Qv<short name>.hst" in the plug-in's application-data folder: the plug-in's history path.
    static FilePath GetPath(Util::HistoryDelegate& plugin);

    // Replaces the snapshots of list by the file's and sets the markers its records name (other
    // markers keep their flags). The snapshots end before the first record that holds no whole chunk,
    // before damage, or at a marker record naming a marker the list does not have. A file not read whole
    // (foreign, of another state version, damaged, or stopped early) is set aside so that no later write
    // replaces it, and what was read of it is kept. No snapshot read leaves the initial state.
    static void Read(Util::HistoryDelegate& plugin, Util::HistoryList& list);
    // Writes every snapshot and set marker; a failure leaves the previous file as it was.
    static void Write(Util::HistoryDelegate& plugin, const Util::HistoryList& list);
    // Deletes the file if there is one; a failure is ignored.
    static void Delete(Util::HistoryDelegate& plugin);
    // One snapshot holding a state chunk of the current state, named kInitialStateName; the markers are
    // left alone.
    static void Reset(Util::HistoryDelegate& plugin, Util::HistoryList& list);
};

} // namespace UI::Dialog
