#include "qvbase/util/ModalWindowDisabler.h"

#include "qvbase/util/TopLevelWindow.h"

#include <algorithm>

namespace UI::Native {

ModalWindowDisabler::ModalWindowDisabler(std::uint64_t ownerHandle, bool ownerToo)
{
    for (TopLevelWindow* window : TopLevelWindow::GetThreadWindows()) {
        const std::uint64_t handle = window->GetTopLevelHandle();
        if ((!ownerToo && ownerHandle != 0 && handle == ownerHandle) || !window->IsInputEnabled())
            continue;
        window->SetInputEnabled(false);
        m_disabled.push_back({window, handle});
    }
}

void ModalWindowDisabler::Restore()
{
    const std::vector<TopLevelWindow*> live = TopLevelWindow::GetThreadWindows();
    for (const Disabled& entry : m_disabled) {
        if (std::find(live.begin(), live.end(), entry.window) != live.end())
            entry.window->SetInputEnabled(true);
    }
    m_disabled.clear();
}

std::vector<std::uint64_t> ModalWindowDisabler::GetDisabled() const
{
    std::vector<std::uint64_t> handles;
    for (const Disabled& entry : m_disabled)
        handles.push_back(entry.handle);
    return handles;
}

} // namespace UI::Native
