#include "qvbase/util/TopLevelWindow.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

namespace UI::Native {

namespace {

struct Entry
{
    TopLevelWindow* window;
    std::thread::id thread;
};

// Every live top-level window with its thread. Guarded, since each thread reads only its own entries
// but all share the list.
struct Registry
{
    std::mutex lock;
    std::vector<Entry> entries;
};

Registry& SharedRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

TopLevelWindow::TopLevelWindow()
{
    Registry& registry = SharedRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.entries.push_back({this, std::this_thread::get_id()});
}

TopLevelWindow::~TopLevelWindow()
{
    Registry& registry = SharedRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    std::erase_if(registry.entries, [this](const Entry& entry) { return entry.window == this; });
}

void TopLevelWindow::SetInputEnabled(bool enabled)
{
    if (std::exchange(m_inputEnabled, enabled) != enabled)
        OnInputEnabledChanged(enabled);
}

std::vector<TopLevelWindow*> TopLevelWindow::GetThreadWindows()
{
    Registry& registry = SharedRegistry();
    const std::thread::id thread = std::this_thread::get_id();
    std::vector<TopLevelWindow*> windows;
    std::lock_guard<std::mutex> guard(registry.lock);
    for (const Entry& entry : registry.entries) {
        if (entry.thread == thread)
            windows.push_back(entry.window);
    }
    return windows;
}

} // namespace UI::Native
