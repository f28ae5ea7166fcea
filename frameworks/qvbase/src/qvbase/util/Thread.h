#pragma once

// Util::Thread: a named thread object with a priority code. A deriving class supplies the body (Run)
// and may hook the end of it (OnFinished, called on the thread). There is no way to end a thread from
// outside: Kill and the destructor ask the body to stop (IsStopRequested, WaitForStopRequest) and wait
// for it, so a body that runs for long must look at the request. A deriving class whose body uses its
// own members calls Kill in its destructor, before those members go.
// The operations may be called from any thread; they serialise on the thread's lock, which the body
// never takes: from the body, Kill only asks for the stop and Join answers false at once. A thread object may be
// started again after its body has returned.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/String.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Util {

class Thread
{
public:
    enum State { kIdle = 0, kStarting = 1, kRunning = 2, kFinished = 3 };

    // Thread priorities of the priority codes, lowest to highest.
    static constexpr int kPriorityIdle = -15;
    static constexpr int kPriorityLowest = -2;
    static constexpr int kPriorityBelowNormal = -1;
    static constexpr int kPriorityNormal = 0;
    static constexpr int kPriorityAboveNormal = 1;
    static constexpr int kPriorityHighest = 2;
    static constexpr int kPriorityTimeCritical = 15;

    // The code that asks for the real-time audio scheduling of the "Pro Audio" task.
    static constexpr int kProAudioPriorityCode = 7;
    static constexpr const char* kProAudioTaskName = "Pro Audio";
    static constexpr const char* kLockNamePattern = "%1 critical section";

    struct Priority
    {
        int threadPriority;
        bool proAudioTask; // try real-time scheduling first, the thread priority when that fails
    };

    // Codes 0 to 7; any other code is the normal priority.
    static Priority MapPriority(int priorityCode);

    // initialiseCom is accepted for the callers' sake; there is nothing to initialise here.
    Thread(const String& name, int priorityCode, bool initialiseCom = false);
    virtual ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Waits for a run that is still going, then starts the body on a new thread.
    void Start();
    bool IsRunning(); // starting or running
    // Waits for the body to return, without limit when no time-out is given; false when it timed out
    // (and at once when called by the body itself).
    bool Join(checked_value<std::uint32_t> timeoutMs = {});
    // Asks the body to stop and waits until it has returned (only asks, when called by the body).
    void Kill();

    void RequestStop();
    bool IsStopRequested() const { return m_stopRequested.load(); }

    State GetState() const { return m_state.load(); }
    const String& GetName() const { return m_name; }
    int GetPriorityCode() const { return m_priorityCode; }

    // Names a thread of this process (the current one when no id is given) for debuggers and tools.
    // Names are cut to the 15 bytes the system keeps; a failure is ignored.
    void SetDebuggerName(checked_value<std::uint32_t> threadId = {}) const;

    static std::uint32_t GetCurrentThreadId();
    static void Sleep(std::uint32_t milliseconds);

protected:
    virtual void OnFinished() {}
    virtual void Run() = 0;

    // For the body: waits up to milliseconds for a stop request; true when one has been made.
    bool WaitForStopRequest(std::uint32_t milliseconds);

private:
    static void Entry(Thread* self);
    static void ApplyPriority(const Priority& priority);

    void CleanUpFinished();
    void WaitForExit();
    bool IsBodyThread() const;
    bool WaitForFinished(std::uint32_t milliseconds);
    void SetState(State state);

    String m_name;
    int m_priorityCode;
    Atomic::CriticalSection m_lock; // guards the handle and the state changes of the owner's side
    std::atomic<State> m_state{kIdle};
    std::atomic<bool> m_stopRequested{false};
    std::mutex m_signalLock; // with m_signal: the body finished, or a stop was requested
    std::condition_variable m_signal;
    std::thread m_handle;
    std::atomic<std::thread::id> m_bodyThread; // while the body runs
};

} // namespace Util
