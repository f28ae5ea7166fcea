#pragma once

// DSP::AlignedVector: a float vector whose storage comes from the kit's aligned allocator, so that
// every buffer of the processing code starts on a kAlignedStorageAlignment boundary. Reserve in
// set-up; resizing within the capacity never allocates.

#include "qvbase/util/KitMemory.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace DSP {

template <typename T>
class AlignedAllocator
{
public:
    using value_type = T;

    AlignedAllocator() noexcept = default;
    template <typename U>
    AlignedAllocator(const AlignedAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (count > std::numeric_limits<std::uint32_t>::max() / sizeof(T))
            throw std::bad_alloc();
        void* block = Util::AlignedAlloc(static_cast<std::uint32_t>(bytes));
        if (block == nullptr && bytes != 0)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t) noexcept { Util::AlignedFree(block); }

    template <typename U>
    bool operator==(const AlignedAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <typename T>
using AlignedVectorT = std::vector<T, AlignedAllocator<T>>;

using AlignedVector = AlignedVectorT<float>;

} // namespace DSP
