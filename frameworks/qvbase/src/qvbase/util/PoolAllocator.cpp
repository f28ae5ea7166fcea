#include "qvbase/util/PoolAllocator.h"

#include <algorithm>
#include <mutex>

namespace Util {

PoolAllocator::PoolAllocator(const String& name, std::uint32_t capacity)
    : m_name(name),
      m_lock(String(Atomic::CriticalSection::kPoolLockNamePattern).Arg(name)),
      m_block(capacity > 0 ? std::make_unique<std::byte[]>(capacity) : nullptr),
      m_capacity(capacity)
{
}

PoolAllocator::~PoolAllocator() = default;

void* PoolAllocator::Allocate(std::uint32_t bytes)
{
    std::scoped_lock guard(m_lock);
    std::uint32_t offset = m_offset.load(std::memory_order_relaxed);
    void* block = nullptr;
    const bool fits = Detail::BumpAllocate(m_block.get(), m_capacity, offset, bytes, block);
    m_offset.store(offset, std::memory_order_relaxed);
    if (fits)
        return block;
    m_heapBlocks.push_back({std::make_unique_for_overwrite<std::byte[]>(std::max<std::uint32_t>(bytes, 1)), offset});
    return m_heapBlocks.back().bytes.get();
}

void PoolAllocator::Free(void*)
{
}

void PoolAllocator::SetOffset(std::uint32_t offset)
{
    std::scoped_lock guard(m_lock);
    if (m_offset.load(std::memory_order_relaxed) > m_capacity)
        offset = 0;
    m_offset.store(offset, std::memory_order_relaxed);
    ReleaseHeapBlocksFrom(offset);
}

std::size_t PoolAllocator::GetHeapBlockCount() const
{
    std::scoped_lock guard(m_lock);
    return m_heapBlocks.size();
}

void PoolAllocator::ReleaseHeapBlocksFrom(std::uint32_t offset)
{
    std::erase_if(m_heapBlocks, [offset](const HeapBlock& block) { return block.handedOutAt >= offset; });
}

} // namespace Util
