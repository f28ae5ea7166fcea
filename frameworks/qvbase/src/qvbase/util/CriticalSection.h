#pragma once

// Atomic::CriticalSection: a named, re-entrant lock. The name is kept for diagnostics only.
// Any thread may use it; the owning thread may enter it again and must leave it as often.
// It also meets the standard Lockable requirements, so std::lock_guard, std::unique_lock and
// std::scoped_lock can hold it.

#include "qvbase/util/String.h"

#include <memory>
#include <mutex>

namespace Atomic {

class CriticalSection
{
public:
    // Name pattern of the lock that each pool owns ("%1" is the pool's name).
    static constexpr const char* kPoolLockNamePattern = "%1 Critical Section";

    explicit CriticalSection(const String& name);
    ~CriticalSection();

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    void Leave();
    bool TryEnter(); // true when the lock was taken

    const String& GetName() const { return m_name; }

    void lock() { Enter(); }
    void unlock() { Leave(); }
    bool try_lock() { return TryEnter(); }

private:
    String m_name;
    std::unique_ptr<std::recursive_mutex> m_lock;
};

} // namespace Atomic
