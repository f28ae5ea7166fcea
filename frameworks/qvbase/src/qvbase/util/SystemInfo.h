#pragma once

// Facts about the machine for diagnostics and usage statistics: the operating system's version, the
// processor count, the desktop size and the physical memory. Stateless; any thread may ask. Nothing
// raises: a fact that cannot be read gives its fixed fallback.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace Util {

// "Linux" with the kernel's major version and, when not 0, "." and its minor version, then "|64" for
// x86-64, "|32" for x86 and "|32/64?" for anything else: Linux6.1|64. native asks for the machine's
// architecture; otherwise that of this process's code.
String GetOSVersionString(bool native);

// The processors of the machine (online), not those the process may run on; 1 when unknown.
std::uint32_t GetProcessorCount();

// (height, width) of the desktop; (0, 0) when there is none. The foundation has no display connection,
// so this answers (0, 0): the screen size belongs to the windowing layer.
std::pair<std::int32_t, std::int32_t> GetDesktopSize();

// Total physical memory in millions of bytes (not MiB), rounded; 0 when unknown.
std::uint32_t GetPhysicalMemoryMB();

// The text forms behind the queries above.
namespace SystemInfo {

String FormatOSVersion(std::string_view kernelRelease, std::string_view machine);
// Counts the "cpuN" lines of /proc/stat text; 1 when there are none.
std::uint32_t CountProcessors(std::string_view procStat);
// The "MemTotal" of /proc/meminfo text in bytes.
checked_value<std::uint64_t> ParseMemTotal(std::string_view procMeminfo);
// Bytes / 1000000 in single precision, rounded half away from zero.
std::uint32_t ToMegabytes(std::uint64_t bytes);

} // namespace SystemInfo

} // namespace Util
