#include "plugincore/dsp/CommandFifo.h"

#include <mutex>
#include <utility>

namespace DSP {

CommandFifo::CommandFifo(const String& name, std::uint32_t slotCount, bool growable)
    : m_name(name),
      m_growable(growable),
      m_ring(slotCount, nullptr),
      m_slotCount(slotCount),
      m_readLock(String(kReadLockNamePattern).Arg(name)),
      m_writeLock(String(kWriteLockNamePattern).Arg(name))
{
}

std::uint32_t CommandFifo::Next(std::uint32_t index) const
{
    const std::uint32_t next = index + 1;
    return next >= m_ring.size() ? 0 : next;
}

bool CommandFifo::TryPop(DSPCommand*& command)
{
    std::lock_guard guard(m_readLock);
    if (m_ring.empty())
        return false;
    for (;;) {
        std::uint32_t read = m_readIndex.load(std::memory_order_acquire);
        if (read == m_writeIndex.load(std::memory_order_acquire))
            return false;
        DSPCommand* taken = m_ring[read];
        if (m_readIndex.compare_exchange_strong(read, Next(read), std::memory_order_acq_rel)) {
            command = taken;
            return true;
        }
    }
}

bool CommandFifo::Push(DSPCommand* command)
{
    std::lock_guard guard(m_writeLock);
    if (m_ring.empty())
        return false;
    for (;;) {
        const std::uint32_t read = m_readIndex.load(std::memory_order_acquire);
        const std::uint32_t write = m_writeIndex.load(std::memory_order_relaxed);
        const std::uint32_t next = Next(write);
        if (next != read) {
            m_ring[write] = command;
            m_writeIndex.store(next, std::memory_order_release);
            return true;
        }
        if (!m_growable)
            return false;
        Grow();
    }
}

void CommandFifo::Grow()
{
    const std::size_t oldSlots = m_ring.size();
    std::vector<DSPCommand*> ring(oldSlots * 2, nullptr);
    {
        std::lock_guard guard(m_readLock);
        const std::uint32_t read = m_readIndex.load(std::memory_order_acquire);
        const std::uint32_t write = m_writeIndex.load(std::memory_order_relaxed);
        std::uint32_t count = 0;
        for (std::uint32_t i = read; i != write; i = Next(i))
            ring[count++] = m_ring[i];
        m_readIndex.store(0, std::memory_order_release);
        m_writeIndex.store(count, std::memory_order_release);
        m_ring.swap(ring);
        m_slotCount.store(static_cast<std::uint32_t>(m_ring.size()), std::memory_order_release);
    }
    // The old ring is freed here, after the read lock is left.
}

bool CommandFifo::IsEmpty() const
{
    return m_readIndex.load(std::memory_order_acquire) == m_writeIndex.load(std::memory_order_acquire);
}

std::uint32_t CommandFifo::GetCount() const
{
    const std::uint32_t slots = GetSlotCount();
    const std::uint32_t read = m_readIndex.load(std::memory_order_acquire);
    const std::uint32_t write = m_writeIndex.load(std::memory_order_acquire);
    return write >= read ? write - read : slots - read + write;
}

} // namespace DSP
