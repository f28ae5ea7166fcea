#pragma once

// Util::PoolAllocator: a bump-pointer allocator over one zero-filled block of fixed capacity.
// Callers mark the offset (GetOffset) before a stretch of work and set it back (SetOffset) after it,
// which releases everything handed out in between at once; Free does nothing.
// A request that does not fit is served from the heap. Such a heap block belongs to the stretch in
// which it was handed out: it is released when the offset is set back to, or below, the offset the
// pool had when it was handed out, and at the latest when the pool is destroyed.
// Every operation but GetOffset runs under the pool's lock, so any thread may use the pool.

#include "qvbase/util/Allocator.h"
#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/String.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Util {

class PoolAllocator : public Allocator
{
public:
    PoolAllocator(const String& name, std::uint32_t capacity);
    ~PoolAllocator() override;

    PoolAllocator(const PoolAllocator&) = delete;
    PoolAllocator& operator=(const PoolAllocator&) = delete;

    void* Allocate(std::uint32_t bytes) override;
    void Free(void* block) override;

    // Bytes handed out from the block; read without the lock.
    std::uint32_t GetOffset() const { return m_offset.load(std::memory_order_relaxed); }
    // An offset beyond the capacity becomes 0, otherwise it becomes offset.
    void SetOffset(std::uint32_t offset);

    const String& GetName() const { return m_name; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    std::size_t GetHeapBlockCount() const; // heap blocks handed out and not yet released

private:
    struct HeapBlock
    {
        std::unique_ptr<std::byte[]> bytes;
        std::uint32_t handedOutAt; // the pool's offset when the block was handed out
    };

    void ReleaseHeapBlocksFrom(std::uint32_t offset);

    String m_name;
    mutable Atomic::CriticalSection m_lock;
    std::unique_ptr<std::byte[]> m_block;
    std::uint32_t m_capacity;
    std::atomic<std::uint32_t> m_offset{0};
    std::vector<HeapBlock> m_heapBlocks; // in the order they were handed out
};

} // namespace Util
