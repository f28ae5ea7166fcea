#include "qvbase/util/MemoryPool.h"

#include "qvbase/util/Allocator.h"
#include "qvbase/util/KitMemory.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Util {

namespace {

std::byte* AllocateAligned(std::uint32_t bytes)
{
    return reinterpret_cast<std::byte*>(AlignedAlloc(bytes));
}

} // namespace

MemoryPool::MemoryPool(const String& name, std::uint32_t capacity)
    : m_name(name), m_lock(String(Atomic::CriticalSection::kPoolLockNamePattern).Arg(name))
{
    Reserve(capacity);
}

MemoryPool::~MemoryPool()
{
    AlignedFree(m_block);
}

void* MemoryPool::Allocate(std::uint32_t bytes)
{
    std::scoped_lock guard(m_lock);
    void* block = nullptr;
    if (Detail::BumpAllocate(m_block, m_size, m_offset, bytes, block))
        return block;
    return AllocateAligned(bytes);
}

void MemoryPool::Free(void* block, std::uint32_t bytes)
{
    if (!block)
        return;
    std::scoped_lock guard(m_lock);
    if (!Contains(block)) {
        AlignedFree(block);
        return;
    }
    if (m_offset > m_size)
        m_offset = 0;
    else if (m_offset >= bytes)
        m_offset -= bytes;
}

void MemoryPool::Reserve(std::uint32_t bytes)
{
    std::scoped_lock guard(m_lock);
    if (m_size >= bytes)
        return;
    if (bytes > m_capacity) {
        const std::uint64_t wanted = std::max<std::uint64_t>(bytes, m_capacity + std::uint64_t(m_capacity) / 2);
        const auto capacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, Allocator::kMaxSize));
        std::byte* grown = AllocateAligned(capacity);
        if (m_size > 0)
            std::memcpy(grown, m_block, m_size);
        AlignedFree(m_block);
        m_block = grown;
        m_capacity = capacity;
    }
    std::memset(m_block + m_size, 0, bytes - m_size);
    m_size = bytes;
}

std::uint32_t MemoryPool::GetOffset() const
{
    std::scoped_lock guard(m_lock);
    return m_offset;
}

std::uint32_t MemoryPool::GetSize() const
{
    std::scoped_lock guard(m_lock);
    return m_size;
}

// The end counts as inside: a request of 0 bytes at the end of the block is handed out there.
bool MemoryPool::Contains(const void* block) const
{
    const std::byte* p = static_cast<const std::byte*>(block);
    return m_block && p >= m_block && p <= m_block + m_size;
}

} // namespace Util
