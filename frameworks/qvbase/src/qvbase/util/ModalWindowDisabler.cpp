#include "qvbase/util/ModalWindowDisabler.h"

#include "qvbase/util/TopLevelWindow.h"

namespace UI::Native {

ModalWindowDisabler::ModalWindowDisabler(std::uint64_t ownerHandle)
{
    for (TopLevelWindow* window : TopLevelWindow::GetThreadWindows()) {
        const std::uint64_t handle = window->GetTopLevelHandle();
        if ((ownerHandle != 0 && handle == ownerHandle) || !window->IsInputEnabled())
            continue;
        window->SetInputEnabled(false);
        m_disabled.push_back(handle);
    }
}

void ModalWindowDisabler::Restore()
{
    for (const std::uint64_t handle : m_disabled) {
        if (TopLevelWindow* window = TopLevelWindow::FindThreadWindow(handle))
            window->SetInputEnabled(true);
    }
    m_disabled.clear();
}

} // namespace UI::Native
