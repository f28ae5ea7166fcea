#pragma once

// Locked operations on 32-bit values: pending-command counters and use counts shared by the processing
// and UI threads. Each operation is a full barrier. The value must be 4-byte aligned.

#include <cstdint>

namespace Atomic {

// Stores newValue when *address holds expected; true when the value was swapped.
bool CompareExchange(std::int32_t* address, std::int32_t newValue, std::int32_t expected);

// Adds or subtracts 1; returns the new value.
std::int32_t Increment(std::int32_t* address);
std::int32_t Decrement(std::int32_t* address);

// Stores value; the old value is not returned.
void Exchange(std::int32_t* address, std::int32_t value);

} // namespace Atomic
