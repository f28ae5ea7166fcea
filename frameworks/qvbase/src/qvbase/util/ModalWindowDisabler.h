#pragma once

// UI::Native::ModalWindowDisabler: makes a modal dialog modal to the whole UI thread. For its lifetime it
// takes the input from every enabled top-level window of the calling thread except the dialog's owner
// (with no owner, from every one), and gives it back to exactly those windows that still exist. Scopes
// nest: an inner one leaves what an outer one disabled alone. A local object on the UI thread.

#include <cstdint>
#include <vector>

namespace UI::Native {

class ModalWindowDisabler
{
public:
    explicit ModalWindowDisabler(std::uint64_t ownerHandle);
    ~ModalWindowDisabler() { Restore(); }
    ModalWindowDisabler(const ModalWindowDisabler&) = delete;
    ModalWindowDisabler& operator=(const ModalWindowDisabler&) = delete;

    // Re-enables the windows it disabled that still exist; a second call does nothing.
    void Restore();
    const std::vector<std::uint64_t>& GetDisabled() const { return m_disabled; }

private:
    std::vector<std::uint64_t> m_disabled;
};

} // namespace UI::Native
