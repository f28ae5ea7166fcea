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

} // namespace OfflineHost
