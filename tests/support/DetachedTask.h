#pragma once

// TestSupport::RunDetached: runs a function on a detached thread and answers a future of its end. A
// test that waits with a bound can then fail on a deadlock instead of hanging in a joining destructor;
// the function must share ownership of everything it touches, since it may outlive the test.

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace TestSupport {

inline std::future<void> RunDetached(std::function<void()> function)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([function = std::move(function), done] {
        try {
            function();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    }).detach();
    return finished;
}

} // namespace TestSupport
