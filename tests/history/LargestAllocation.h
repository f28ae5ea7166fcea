#pragma once

// The largest single heap request that the calling thread makes while a scope is alive. Linking
// LargestAllocation.cpp replaces the global operator new and delete of the test executable.

#include <cstddef>

class LargestAllocation
{
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    // In bytes, since the scope began.
    std::size_t Bytes() const;
};
