#pragma once

// Util::Allocator: the interface of the system's byte allocators (the pool allocator of the element
// host, the memory pools). Sizes are unsigned 32-bit byte counts.

#include <cstddef>
#include <cstdint>

namespace Util {

class Allocator
{
public:
    static constexpr std::uint32_t kMaxSize = 4294967295u;

    virtual ~Allocator() = default;
    virtual void* Allocate(std::uint32_t bytes) = 0;
    virtual void Free(void* block) = 0;
    virtual std::uint32_t MaxSize() const { return kMaxSize; }
    virtual bool operator==(const Allocator&) const { return true; }
    virtual bool operator!=(const Allocator& other) const { return !(*this == other); }
};

namespace Detail {

// The bump step shared by the pools: an offset beyond the block restarts at 0; when bytes fit after
// the offset, out is their address, the offset moves past them and the answer is true.
inline bool BumpAllocate(std::byte* block, std::uint32_t size, std::uint32_t& offset, std::uint32_t bytes, void*& out)
{
    if (offset > size)
        offset = 0;
    if (std::uint64_t(offset) + bytes > size)
        return false;
    out = block + offset;
    offset += bytes;
    return true;
}

} // namespace Detail

} // namespace Util
