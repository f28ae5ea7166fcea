#include "qvbase/util/Thread.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <system_error>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Util {

namespace {

// Linux keeps 15 bytes of a thread name.
constexpr std::size_t kMaxThreadNameBytes = 15;

// Real-time priority asked for the "Pro Audio" task (SCHED_FIFO, 1 to 99).
constexpr int kProAudioRealtimePriority = 70;

constexpr int kNiceMin = -20;
constexpr int kNiceMax = 19;

struct PriorityRow
{
    int code;
    Thread::Priority priority;
};

constexpr PriorityRow kPriorityTable[] = {
    {0, {Thread::kPriorityIdle, false}},         {1, {Thread::kPriorityLowest, false}},
    {2, {Thread::kPriorityBelowNormal, false}},  {3, {Thread::kPriorityNormal, false}},
    {4, {Thread::kPriorityAboveNormal, false}},  {5, {Thread::kPriorityHighest, false}},
    {6, {Thread::kPriorityTimeCritical, false}}, {Thread::kProAudioPriorityCode, {Thread::kPriorityTimeCritical, true}},
};

// Change of the inherited nice value for each thread priority, like the priorities' steps above and
// below their process's base.
int NiceOffset(int threadPriority)
{
    switch (threadPriority) {
    case Thread::kPriorityLowest:
        return 4;
    case Thread::kPriorityBelowNormal:
        return 2;
    case Thread::kPriorityAboveNormal:
        return -2;
    case Thread::kPriorityHighest:
        return -4;
    case Thread::kPriorityTimeCritical:
        return -10;
    default:
        return 0;
    }
}

bool SetRealtimeScheduling()
{
    sched_param param{};
    param.sched_priority = kProAudioRealtimePriority;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// Best effort: a raise that the process may not make is ignored.
void SetThreadPriority(int threadPriority)
{
    if (threadPriority == Thread::kPriorityIdle) {
        sched_param param{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
        return;
    }
    const int offset = NiceOffset(threadPriority);
    if (offset == 0)
        return;
    const id_t tid = static_cast<id_t>(gettid());
    errno = 0;
    const int inherited = getpriority(PRIO_PROCESS, tid);
    if (errno != 0)
        return;
    setpriority(PRIO_PROCESS, tid, std::clamp(inherited + offset, kNiceMin, kNiceMax));
}

std::string ThreadNameBytes(const String& name)
{
    std::string bytes(name.View().substr(0, name.View().find('\0')));
    if (bytes.size() <= kMaxThreadNameBytes)
        return bytes;
    std::size_t length = kMaxThreadNameBytes;
    while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
        --length; // do not cut a UTF-8 sequence
    return bytes.substr(0, length);
}

} // namespace

Thread::Priority Thread::MapPriority(int priorityCode)
{
    for (const PriorityRow& row : kPriorityTable) {
        if (row.code == priorityCode)
            return row.priority;
    }
    return {kPriorityNormal, false};
}

Thread::Thread(const String& name, int priorityCode, bool)
    : m_name(name), m_priorityCode(priorityCode), m_lock(String(kLockNamePattern).Arg(name))
{
}

Thread::~Thread()
{
    Kill();
    if (m_handle.joinable())
        m_handle.detach(); // destroyed by its own body
}

void Thread::Start()
{
    std::scoped_lock guard(m_lock);
    CleanUpFinished();
    if (m_state != kIdle)
        WaitForExit();
    m_stopRequested = false;
    SetState(kStarting);
    try {
        m_handle = std::thread(&Thread::Entry, this);
    } catch (const std::system_error&) {
        // Not reported: the state stays starting without a thread, and the next Join or Kill clears it.
    }
}

bool Thread::IsRunning()
{
    std::scoped_lock guard(m_lock);
    CleanUpFinished();
    return m_state == kStarting || m_state == kRunning;
}

bool Thread::Join(checked_value<std::uint32_t> timeoutMs)
{
    if (IsBodyThread())
        return false;
    std::scoped_lock guard(m_lock);
    CleanUpFinished();
    if (m_state == kIdle)
        return true;
    if (timeoutMs && m_handle.joinable() && !WaitForFinished(*timeoutMs))
        return false;
    WaitForExit();
    return true;
}

void Thread::Kill()
{
    if (IsBodyThread()) {
        RequestStop();
        return;
    }
    std::scoped_lock guard(m_lock);
    CleanUpFinished();
    if (m_state == kIdle)
        return;
    RequestStop();
    WaitForExit();
}

void Thread::RequestStop()
{
    {
        std::scoped_lock guard(m_signalLock);
        m_stopRequested = true;
    }
    m_signal.notify_all();
}

bool Thread::WaitForStopRequest(std::uint32_t milliseconds)
{
    std::unique_lock guard(m_signalLock);
    return m_signal.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return m_stopRequested.load(); });
}

void Thread::SetDebuggerName(checked_value<std::uint32_t> threadId) const
{
    const std::string name = ThreadNameBytes(m_name);
    if (!threadId || *threadId == GetCurrentThreadId()) {
        pthread_setname_np(pthread_self(), name.c_str());
        return;
    }
    std::ofstream comm("/proc/self/task/" + std::to_string(*threadId) + "/comm");
    comm << name;
}

std::uint32_t Thread::GetCurrentThreadId()
{
    return static_cast<std::uint32_t>(gettid());
}

void Thread::Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Thread::Entry(Thread* self)
{
    if (!self)
        return;
    ApplyPriority(MapPriority(self->m_priorityCode));
    if (!self->m_name.IsEmpty())
        self->SetDebuggerName();
    self->m_bodyThread = std::this_thread::get_id();
    self->SetState(kRunning);
    self->Run();
    self->OnFinished();
    self->m_bodyThread = std::thread::id();
    self->SetState(kFinished);
}

void Thread::ApplyPriority(const Priority& priority)
{
    if (priority.proAudioTask && SetRealtimeScheduling())
        return;
    SetThreadPriority(priority.threadPriority);
}

// The thread of a finished body is joined lazily by the next operation that takes the lock.
void Thread::CleanUpFinished()
{
    if (m_state == kFinished)
        WaitForExit();
}

// Joins the thread, when there is one, and returns to idle.
void Thread::WaitForExit()
{
    if (m_handle.joinable())
        m_handle.join();
    SetState(kIdle);
}

bool Thread::IsBodyThread() const
{
    return m_bodyThread.load() == std::this_thread::get_id();
}

bool Thread::WaitForFinished(std::uint32_t milliseconds)
{
    std::unique_lock guard(m_signalLock);
    return m_signal.wait_for(guard, std::chrono::milliseconds(milliseconds),
                             [this] { return m_state.load() == kFinished; });
}

void Thread::SetState(State state)
{
    {
        std::scoped_lock guard(m_signalLock);
        m_state = state;
    }
    m_signal.notify_all();
}

} // namespace Util
