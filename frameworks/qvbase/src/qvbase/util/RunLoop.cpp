#include "qvbase/util/RunLoop.h"

#include "qvbase/util/HostToolkitLoop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace UI {

namespace {

std::int64_t SystemMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void CloseIfOpen(int fd)
{
    if (fd >= 0)
        close(fd);
}

bool Watch(int pollFd, int fd)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return epoll_ctl(pollFd, EPOLL_CTL_ADD, fd, &event) == 0;
}

// One read takes an eventfd's whole count and a timerfd's expirations; true when there was any.
bool Drain(int fd)
{
    std::uint64_t count = 0;
    return fd >= 0 && read(fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}

} // namespace

const std::shared_ptr<RunLoop>& RunLoop::Current()
{
    thread_local const std::shared_ptr<RunLoop> loop = std::make_shared<RunLoop>();
    return loop;
}

RunLoop::RunLoop() : m_thread(std::this_thread::get_id())
{
    m_pollFd = epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_deadlineFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_pollFd >= 0 && m_wakeFd >= 0 && m_deadlineFd >= 0 && Watch(m_pollFd, m_wakeFd) &&
        Watch(m_pollFd, m_deadlineFd))
        return;
    CloseIfOpen(m_pollFd);
    CloseIfOpen(m_wakeFd);
    CloseIfOpen(m_deadlineFd);
    m_pollFd = m_wakeFd = m_deadlineFd = -1;
}

RunLoop::~RunLoop()
{
    CloseIfOpen(m_pollFd);
    CloseIfOpen(m_wakeFd);
    CloseIfOpen(m_deadlineFd);
}

std::int64_t RunLoop::Now() const
{
    return m_clock ? m_clock() : SystemMilliseconds();
}

void RunLoop::SetClock(Clock clock)
{
    m_clock = std::move(clock);
    m_armed = false;
    ArmDeadlineTimer();
}

void RunLoop::Post(Task task)
{
    if (!task)
        return;
    {
        std::lock_guard<std::mutex> guard(m_postedLock);
        m_posted.push_back(std::move(task));
    }
    if (m_wakeFd < 0)
        return;
    const std::uint64_t one = 1;
    const ssize_t written = write(m_wakeFd, &one, sizeof one);
    (void)written; // a full counter is readable already
}

bool RunLoop::HasPostedTasks() const
{
    std::lock_guard<std::mutex> guard(m_postedLock);
    return !m_posted.empty();
}

RunLoop::TimerId RunLoop::AddTimer(std::uint32_t intervalMs, Task tick)
{
    const TimerId id = m_nextTimerId++;
    Timer& timer = m_timers[id];
    timer.interval = std::max<std::int64_t>(intervalMs, kMinimumIntervalMs);
    timer.deadline = Now() + timer.interval;
    timer.tick = std::make_shared<Task>(std::move(tick));
    ArmDeadlineTimer();
    return id;
}

bool RunLoop::RemoveTimer(TimerId id)
{
    if (m_timers.erase(id) == 0)
        return false;
    ArmDeadlineTimer();
    return true;
}

RunLoop::SourceId RunLoop::AddSource(int fd, Pump pump, HoldsWork holdsWork)
{
    if (fd < 0 || m_pollFd < 0 || !pump || !Watch(m_pollFd, fd))
        return 0;
    const SourceId id = m_nextSourceId++;
    m_sources[id] = Source{fd, std::make_shared<Pump>(std::move(pump)),
                           holdsWork ? std::make_shared<HoldsWork>(std::move(holdsWork)) : nullptr};
    return id;
}

bool RunLoop::RemoveSource(SourceId id)
{
    const auto found = m_sources.find(id);
    if (found == m_sources.end())
        return false;
    epoll_ctl(m_pollFd, EPOLL_CTL_DEL, found->second.fd, nullptr);
    m_sources.erase(found);
    return true;
}

std::int32_t RunLoop::Dispatch()
{
    if (HostToolkitLoop::IsRunning())
        return HostToolkitLoop::kPeriodMs;
    const Readiness ready = PollDescriptors();
    DrainDescriptors(ready);
    RunPostedTasks();
    bool sourceWorkWaits = RunSources(ready);
    RunDueTimers();
    if (SourcesHoldWork())
        sourceWorkWaits = true;
    ArmDeadlineTimer();
    if (sourceWorkWaits || HasPostedTasks())
        return 0;
    return MillisecondsToNextDeadline();
}

std::int32_t RunLoop::DispatchModal()
{
    const std::int32_t next = Dispatch();
    if (!HostToolkitLoop::RunPending())
        return next;
    // The host's work may have posted ours.
    if (HasPostedTasks())
        return 0;
    return next == kNoDeadline ? HostToolkitLoop::kPeriodMs : std::min(next, HostToolkitLoop::kPeriodMs);
}

bool RunLoop::Readiness::Has(int fd) const
{
    return all || std::find(fds, fds + count, fd) != fds + count;
}

RunLoop::Readiness RunLoop::PollDescriptors() const
{
    // One look at the whole set instead of a failed read of every descriptor on every dispatch.
    Readiness ready;
    if (m_pollFd < 0)
        return ready;
    epoll_event events[Readiness::kCapacity];
    const int count = epoll_wait(m_pollFd, events, Readiness::kCapacity, 0);
    // A full answer may have left some out.
    if (count < 0 || count == Readiness::kCapacity)
        return ready;
    ready.all = false;
    ready.count = count;
    for (int i = 0; i < count; ++i)
        ready.fds[i] = events[i].data.fd;
    return ready;
}

void RunLoop::DrainDescriptors(const Readiness& ready)
{
    if (ready.Has(m_wakeFd))
        Drain(m_wakeFd);
    if (ready.Has(m_deadlineFd) && Drain(m_deadlineFd))
        m_armed = false;
}

void RunLoop::RunPostedTasks()
{
    std::deque<Task> tasks;
    {
        std::lock_guard<std::mutex> guard(m_postedLock);
        tasks.swap(m_posted);
    }
    for (Task& task : tasks)
        task();
}

bool RunLoop::RunSources(const Readiness& ready)
{
    std::vector<std::pair<SourceId, Source>> sources(m_sources.begin(), m_sources.end());
    bool workWaits = false;
    for (const auto& [id, source] : sources) {
        if (m_sources.count(id) != 0 && (*source.pump)(ready.Has(source.fd)))
            workWaits = true;
    }
    return workWaits;
}

bool RunLoop::SourcesHoldWork()
{
    std::vector<std::pair<SourceId, Source>> sources(m_sources.begin(), m_sources.end());
    bool workWaits = false;
    for (const auto& [id, source] : sources) {
        if (source.holdsWork && m_sources.count(id) != 0 && (*source.holdsWork)())
            workWaits = true;
    }
    return workWaits;
}

void RunLoop::RunDueTimers()
{
    const std::int64_t now = Now();
    std::vector<std::pair<std::int64_t, TimerId>> due;
    for (const auto& [id, timer] : m_timers) {
        if (timer.deadline <= now)
            due.emplace_back(timer.deadline, id);
    }
    std::sort(due.begin(), due.end());
    for (const auto& entry : due) {
        const auto found = m_timers.find(entry.second);
        // Gone, or already run by a dispatch nested inside an earlier tick.
        if (found == m_timers.end() || found->second.deadline > now)
            continue;
        Timer& timer = found->second;
        const std::int64_t missed = (now - timer.deadline) / timer.interval;
        timer.deadline += (missed + 1) * timer.interval;
        const std::shared_ptr<Task> tick = timer.tick;
        if (*tick)
            (*tick)();
    }
}

std::int32_t RunLoop::MillisecondsToNextDeadline() const
{
    if (m_timers.empty())
        return kNoDeadline;
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (const auto& entry : m_timers)
        next = std::min(next, entry.second.deadline);
    const std::int64_t wait = std::max<std::int64_t>(next - Now(), 0);
    return static_cast<std::int32_t>(std::min<std::int64_t>(wait, std::numeric_limits<std::int32_t>::max()));
}

void RunLoop::ArmDeadlineTimer()
{
    if (m_deadlineFd < 0)
        return;
    // Every dispatch ends here: a descriptor still armed for the same deadline is left as it is.
    std::optional<std::int64_t> next;
    for (const auto& entry : m_timers)
        next = next ? std::min(*next, entry.second.deadline) : entry.second.deadline;
    const std::int32_t wait = MillisecondsToNextDeadline();
    if (m_armed && next == m_armedDeadline && wait != 0)
        return;
    m_armed = true;
    m_armedDeadline = next;
    itimerspec deadline{};
    if (wait == 0) {
        deadline.it_value.tv_nsec = 1; // due already: readable at once
    } else if (wait > 0) {
        deadline.it_value.tv_sec = wait / 1000;
        deadline.it_value.tv_nsec = static_cast<long>(wait % 1000) * 1000000;
    }
    timerfd_settime(m_deadlineFd, 0, &deadline, nullptr);
}

} // namespace UI
