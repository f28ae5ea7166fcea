#pragma once

// What the process can still take from the system, and what the C library has handed out: the figures
// with which the host weighs a stream's instances before it creates them.

#include <cstdint>
#include <string>

namespace OfflineHost {

// The bytes of memory the C library has handed out and not taken back (what malloc counts, mapped
// blocks included); 0 where it counts nothing (a sanitizer's allocator).
std::uint64_t GetAllocatedBytes();

// The memory a new allocation can still come from: the system's available memory (MemAvailable), and
// no more than the process's own limits (address space, data) leave. 0 when nothing can be read.
std::uint64_t GetAvailableMemory();

// "4.1 GB", "170 MB": a size in decimal units, as memory is shown to users.
std::string DescribeBytes(std::uint64_t bytes);

} // namespace OfflineHost
