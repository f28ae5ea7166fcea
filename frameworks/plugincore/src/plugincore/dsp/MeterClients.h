#pragma once

// The meter hub's query of its current client numbers through a process-wide hook. The hook starts
// empty and nothing in the system installs one, so the query answers no clients unless a caller (a
// test, a future hub) sets it. Set the hook before any hub is serviced; the query is not locked.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DSP {

using MeterClientAllocate = void* (*)(std::size_t bytes);
// Answers a buffer of *count client numbers made with allocate, and sets *count.
using MeterClientHook = std::uint32_t* (*)(std::uint64_t handle, MeterClientAllocate allocate, std::uint32_t* count);

// Installs the hook (null removes it); answers the one it replaced.
MeterClientHook SetMeterClientHook(MeterClientHook hook);

// The client numbers the hook answers for the hub's handle; empty for a zero handle or no hook.
std::vector<std::uint32_t> QueryMeterClients(std::uint64_t hubHandle);

} // namespace DSP
