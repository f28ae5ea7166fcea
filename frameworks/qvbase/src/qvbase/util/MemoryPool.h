#pragma once

// Util::MemoryPool: a stack-like scratch pool. Blocks are bump-allocated from one zero-filled block of
// the kit's aligned storage and given back last in, first out, each with its own size. A request that
// does not fit comes from the kit's aligned storage too and goes back there when it is freed.
// Every operation runs under the pool's lock, so the processing and the UI thread may share a pool;
// Reserve may move the block and is called only while no block of the pool is in use.

#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/String.h"

#include <cstddef>
#include <cstdint>

namespace Util {

class MemoryPool
{
public:
    MemoryPool(const String& name, std::uint32_t capacity);
    ~MemoryPool();

    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void* Allocate(std::uint32_t bytes);
    void Free(void* block, std::uint32_t bytes);
    // Grows the block to at least bytes, keeping its contents and zero-filling the rest.
    void Reserve(std::uint32_t bytes);

    std::uint32_t GetOffset() const; // bytes in use
    std::uint32_t GetSize() const;   // bytes of the block
    const String& GetName() const { return m_name; }

private:
    bool Contains(const void* block) const;

    String m_name;
    mutable Atomic::CriticalSection m_lock;
    std::byte* m_block = nullptr;
    std::uint32_t m_size = 0;     // bytes that can be handed out
    std::uint32_t m_capacity = 0; // bytes of storage behind m_block
    std::uint32_t m_offset = 0;
};

} // namespace Util
