#pragma once

// TestSupport::AllocationCounter: counts the heap allocations that the calling thread makes between Begin and
// End. Linking this object replaces the global operator new and delete (every form) and, outside
// sanitizer builds, the C allocation functions (malloc, calloc, realloc, aligned_alloc, posix_memalign,
// memalign, valloc, pvalloc), forwarding them to the C library's allocator. Other threads are counted
// only by the process-wide count (AllThreadsAllocationCount); frees are not counted.

#include <cstdint>

namespace TestSupport {

class AllocationCounter
{
public:
    // Starts counting on the calling thread from 0.
    static void Begin();
    // Stops counting on the calling thread and answers the allocations counted since Begin.
    static std::uint64_t End();
    // The allocations counted so far on the calling thread.
    static std::uint64_t Count();
    static bool IsCounting();
    // True when the C allocation functions are counted too (not in sanitizer builds).
    static bool CountsCAllocations();
};

// Counts the allocations of every thread of the process for the lifetime of the scope (one such scope
// at a time): for work handed to other threads, such as a task queue's workers.
class AllThreadsAllocationCount
{
public:
    AllThreadsAllocationCount();
    ~AllThreadsAllocationCount();
    AllThreadsAllocationCount(const AllThreadsAllocationCount&) = delete;
    AllThreadsAllocationCount& operator=(const AllThreadsAllocationCount&) = delete;

    std::uint64_t Count() const;
};

// Counts the allocations of the calling thread for the lifetime of the scope.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount() { AllocationCounter::Begin(); }
    ~ScopedAllocationCount() { AllocationCounter::End(); }
    ScopedAllocationCount(const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator=(const ScopedAllocationCount&) = delete;

    std::uint64_t Count() const { return AllocationCounter::Count(); }
};

} // namespace TestSupport
