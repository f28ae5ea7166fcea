#pragma once

// LatencyCheck: whether the latency the module reports is the delay of its processing, so that the host
// can line the output up with the input. Two of the module's own settings, kept in its settings store
// and set in its editor's Latency popover, make the report something else: delay compensation off
// reports no latency, and a frozen delay reports the frozen value whatever the processing delays. The
// host has no other way to learn the processing delay, so it refuses to render while either is in use.

#include "plugincore/DescriptionRecord.h"

#include <cstdint>
#include <string>

namespace OfflineHost {

// Empty when the reported latency can be compensated; otherwise why not, naming the setting and how to
// change it back. reportedLatency is the module's answer for the instance the host renders with.
std::string FindLatencyMisalignment(const PluginCoreDescription& description, std::uint32_t reportedLatency);

// The same check for a host that asks again and again (the editor's session, several times a second):
// the settings are read from the store only after its files changed, so that an idle editor does not
// open the database at every look.
class LatencyCheck
{
public:
    explicit LatencyCheck(const PluginCoreDescription& description);

    std::string FindMisalignment(std::uint32_t reportedLatency);

    // How often the store has been read.
    std::uint64_t GetStoreReads() const { return m_storeReads; }

private:
    // What identifies one state of the store's files: inode, size and modification time of each.
    using Stamp = std::string;

    const PluginCoreDescription& m_description;
    Stamp m_stamp;
    bool m_read = false;
    bool m_compensation = true;
    std::int32_t m_frozen = -1;
    std::uint64_t m_storeReads = 0;
};

} // namespace OfflineHost
