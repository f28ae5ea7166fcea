#pragma once

// A top-level window of the UI thread as the modal disabler sees it: a handle and its input state, with
// no native window behind it. It counts as one of the thread's windows for its lifetime.

#include "qvbase/util/TopLevelWindow.h"

#include <cstdint>

namespace TestSupport {

class FakeTopLevel : public UI::Native::TopLevelWindow
{
public:
    explicit FakeTopLevel(std::uint64_t handle) : m_handle(handle) {}
    std::uint64_t GetTopLevelHandle() const override { return m_handle; }

private:
    std::uint64_t m_handle;
};

} // namespace TestSupport
