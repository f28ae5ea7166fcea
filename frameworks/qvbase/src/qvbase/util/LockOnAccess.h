#pragma once

// Atomic::LockOnAccessInstance<T>: an object that can be reached only through a
// Atomic::LockOnAccessHandle<T>, which holds the instance's lock for as long as it lives.
// Handles may be taken on any thread; the lock is re-entrant, so one thread may hold several.

#include "qvbase/util/CriticalSection.h"

#include <utility>

namespace Atomic {

template <typename T>
class LockOnAccessHandle
{
public:
    LockOnAccessHandle(T& object, CriticalSection& lock) : m_object(&object), m_lock(&lock) { m_lock->Enter(); }

    LockOnAccessHandle(LockOnAccessHandle&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)), m_lock(std::exchange(other.m_lock, nullptr))
    {
    }

    LockOnAccessHandle(const LockOnAccessHandle&) = delete;
    LockOnAccessHandle& operator=(const LockOnAccessHandle&) = delete;
    LockOnAccessHandle& operator=(LockOnAccessHandle&&) = delete;

    ~LockOnAccessHandle()
    {
        if (m_lock)
            m_lock->Leave();
    }

    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }

private:
    T* m_object;
    CriticalSection* m_lock;
};

template <typename T>
class LockOnAccessInstance
{
public:
    template <typename... Args>
    explicit LockOnAccessInstance(const String& lockName, Args&&... args)
        : m_lock(lockName), m_object(std::forward<Args>(args)...)
    {
    }

    LockOnAccessHandle<T> Access() { return LockOnAccessHandle<T>(m_object, m_lock); }
    LockOnAccessHandle<const T> Access() const { return LockOnAccessHandle<const T>(m_object, m_lock); }

private:
    mutable CriticalSection m_lock;
    T m_object;
};

} // namespace Atomic
