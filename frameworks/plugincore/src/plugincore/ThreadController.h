#pragma once

// ThreadController: the two context locks of a plug-in instance. The processing lock serialises the
// calls of the host's processing context, the UI lock those of its UI context (and the UI work the host
// did not start). Both live as long as the controller or the last holder of a shared reference.

#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <mutex>

class ThreadController
{
public:
    static constexpr const char* kDefaultName = "PluginCore";
    static constexpr const char* kProcessingLockNamePattern = "%1 Processing CritSec";
    static constexpr const char* kUILockNamePattern = "%1 UI CritSec";

    // Holds both locks for its lifetime. They are taken with std::scoped_lock's deadlock avoidance, so
    // a holder never waits on one lock while keeping the other against a thread that nests them the
    // other way (UI, then processing). Take it with neither lock held, as the dispatcher does.
    class BothLocks
    {
    public:
        explicit BothLocks(ThreadController& controller);

    private:
        std::scoped_lock<Atomic::CriticalSection, Atomic::CriticalSection> m_locks;
    };

    explicit ThreadController(const String& name);
    virtual ~ThreadController();

    ThreadController(const ThreadController&) = delete;
    ThreadController& operator=(const ThreadController&) = delete;

    // The UI lock for context 1, the processing lock for every other value. Takes no lock itself.
    const std::shared_ptr<Atomic::CriticalSection>& GetLock(std::int32_t context) const;

    Atomic::CriticalSection& GetProcessingLock() const { return *m_processingLock; }
    Atomic::CriticalSection& GetUILock() const { return *m_uiLock; }
    const String& GetName() const { return m_name; }

private:
    String m_name;
    std::shared_ptr<Atomic::CriticalSection> m_processingLock;
    std::shared_ptr<Atomic::CriticalSection> m_uiLock;
};
