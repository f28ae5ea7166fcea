#pragma once

// Util::TaskQueue: a parallel-for. Run calls a function once for every index below a count and
// returns when all calls have finished. A serial queue (and any run of 0 or 1 items) calls the
// function inline, in index order, on the calling thread; a parallel queue shares the indices
// between the calling thread and worker threads started for the run, so the function must be safe
// for concurrent indices. One run at a time per queue.

#include <cstdint>
#include <functional>

namespace Util {

// Raised by TaskQueue::Run when it is given an empty function.
class BadFunctionCall : public std::bad_function_call
{
public:
    static constexpr const char* kMessage = "call to empty boost::function";
    const char* what() const noexcept override { return kMessage; }
};

class TaskQueue
{
public:
    using Function = std::function<void(std::uint32_t)>;

    explicit TaskQueue(bool serial);
    virtual ~TaskQueue();

    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // Throws BadFunctionCall for an empty function and a count above 0. When calls throw, the other
    // indices still run and the first exception is rethrown at the end.
    void Run(std::uint32_t count, const Function& function);

    bool IsParallel() const { return m_parallel; }

private:
    void RunParallel(std::uint32_t count, const Function& function);

    bool m_parallel;
};

} // namespace Util
