#pragma once

// The undo history in memory: named snapshots of the plug-in's state, oldest first, and markers that
// point into that list. Owned and changed by the editor on the UI thread; the history files read and
// write it.

#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace Util {

// One entry: an opaque state chunk and the text shown for it.
struct HistorySnapshot
{
    std::vector<std::uint8_t> data;
    String name;
};

// A position in the snapshot list, valid only while set. Positions come from files unchecked: users of
// a marker compare it with the list's length.
struct HistoryMarker
{
    std::uint32_t position = 0;
    bool set = false;
};

struct HistoryList
{
    std::vector<HistorySnapshot> snapshots;
    // The owner chooses the number of markers; reading and writing never change it.
    std::vector<HistoryMarker> markers;
};

} // namespace Util
