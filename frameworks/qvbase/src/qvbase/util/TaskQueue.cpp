#include "qvbase/util/TaskQueue.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace Util {

namespace {

// The indices of one parallel run, handed out one at a time to whichever thread asks next.
class SharedRun
{
public:
    SharedRun(std::uint32_t count, const TaskQueue::Function& function)
        : m_count(count)
        , m_function(function)
    {
    }

    void Work()
    {
        for (std::uint64_t index = m_next++; index < m_count; index = m_next++)
            Call(static_cast<std::uint32_t>(index));
    }

    void RethrowFirstError()
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    void Call(std::uint32_t index)
    {
        try {
            m_function(index);
        } catch (...) {
            std::scoped_lock guard(m_errorLock);
            if (!m_error)
                m_error = std::current_exception();
        }
    }

    const std::uint32_t m_count;
    const TaskQueue::Function& m_function;
    std::atomic<std::uint64_t> m_next{0}; // wide enough that asking past the last index never wraps
    std::mutex m_errorLock;
    std::exception_ptr m_error;
};

std::uint32_t WorkerCount(std::uint32_t count)
{
    const std::uint32_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min(count, cores) - 1; // the calling thread works too
}

} // namespace

TaskQueue::TaskQueue(bool serial)
    : m_parallel(!serial)
{
}

TaskQueue::~TaskQueue() = default;

void TaskQueue::Run(std::uint32_t count, const Function& function)
{
    if (count == 0)
        return;
    if (!function)
        throw BadFunctionCall();
    if (m_parallel && count > 1) {
        RunParallel(count, function);
        return;
    }
    for (std::uint32_t index = 0; index < count; ++index)
        function(index);
}

// A worker that cannot be started leaves its share to the others and to the calling thread, so no
// index is lost.
void TaskQueue::RunParallel(std::uint32_t count, const Function& function)
{
    SharedRun run(count, function);
    std::vector<std::jthread> workers;
    const std::uint32_t wanted = WorkerCount(count);
    workers.reserve(wanted);
    for (std::uint32_t i = 0; i < wanted; ++i) {
        try {
            workers.emplace_back([&run] { run.Work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
    run.Work();
    workers.clear(); // joins
    run.RethrowFirstError();
}

} // namespace Util
