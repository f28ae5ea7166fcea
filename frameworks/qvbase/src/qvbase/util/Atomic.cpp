#include "qvbase/util/Atomic.h"

#include <atomic>

namespace Atomic {

namespace {

std::atomic_ref<std::int32_t> Ref(std::int32_t* address)
{
    return std::atomic_ref<std::int32_t>(*address);
}

// Wraps like the atomic itself: INT32_MAX + 1 is INT32_MIN.
std::int32_t Step(std::int32_t value, std::uint32_t delta)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + delta);
}

} // namespace

bool CompareExchange(std::int32_t* address, std::int32_t newValue, std::int32_t expected)
{
    return Ref(address).compare_exchange_strong(expected, newValue, std::memory_order_seq_cst);
}

std::int32_t Increment(std::int32_t* address)
{
    return Step(Ref(address).fetch_add(1, std::memory_order_seq_cst), 1u);
}

std::int32_t Decrement(std::int32_t* address)
{
    return Step(Ref(address).fetch_sub(1, std::memory_order_seq_cst), ~0u);
}

void Exchange(std::int32_t* address, std::int32_t value)
{
    Ref(address).exchange(value, std::memory_order_seq_cst);
}

} // namespace Atomic
