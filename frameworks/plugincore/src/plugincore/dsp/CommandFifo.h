#pragma once

// DSP::CommandFifo: a ring of command pointers between one producer and one consumer at a time.
// Each end has its own lock ("%1 Write Lock" for Push, "%1 Read Lock" for TryPop), so a push and a
// pop can run together; the indices are published atomically, so the consumer always sees a
// complete entry. A growable FIFO doubles its ring when full, on the pushing side (the only place
// that allocates); lock order is write lock, then read lock. The FIFO does not own its commands.
// It holds at most slot count - 1 commands.

#include "plugincore/dsp/DSPCommand.h"

#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/String.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace DSP {

class CommandFifo
{
public:
    static constexpr std::uint32_t kDefaultSlotCount = 512;
    static constexpr const char* kReadLockNamePattern = "%1 Read Lock";
    static constexpr const char* kWriteLockNamePattern = "%1 Write Lock";

    CommandFifo(const String& name, std::uint32_t slotCount, bool growable);

    CommandFifo(const CommandFifo&) = delete;
    CommandFifo& operator=(const CommandFifo&) = delete;

    // Takes the oldest command; false when empty.
    bool TryPop(DSPCommand*& command);
    // Queues the command; false when a fixed FIFO is full (the command is then not queued).
    bool Push(DSPCommand* command);

    // Snapshots for either thread; exact only while neither end is in use.
    bool IsEmpty() const;
    std::uint32_t GetCount() const;
    std::uint32_t GetSlotCount() const { return m_slotCount.load(std::memory_order_acquire); }
    bool IsGrowable() const { return m_growable; }
    const String& GetName() const { return m_name; }
    const Atomic::CriticalSection& GetReadLock() const { return m_readLock; }
    const Atomic::CriticalSection& GetWriteLock() const { return m_writeLock; }

private:
    std::uint32_t Next(std::uint32_t index) const;
    void Grow();

    String m_name;
    bool m_growable;
    std::atomic<std::uint32_t> m_readIndex{0};
    std::atomic<std::uint32_t> m_writeIndex{0};
    // Replaced only by Grow with both locks held; each end reads it under its own lock.
    std::vector<DSPCommand*> m_ring;
    std::atomic<std::uint32_t> m_slotCount; // the ring's size, for lock-free queries
    mutable Atomic::CriticalSection m_readLock;
    mutable Atomic::CriticalSection m_writeLock;
};

} // namespace DSP
