#pragma once

// UI::Native::ModalWindowDisabler: makes a modal dialog modal to the whole UI thread. For its lifetime it
// takes the input from every enabled top-level window of the calling thread except the dialog's owner
// (with no owner, from every one), and gives it back to exactly those windows that still exist. The
// owner is left to a dialog that disables it itself; a dialog that does not (the boxes this platform
// draws or runs in another program) asks for the owner too. Scopes nest: an inner one leaves what an
// outer one disabled alone. A local object on the UI thread.

#include <cstdint>
#include <vector>

namespace UI::Native {

class TopLevelWindow;

class ModalWindowDisabler
{
public:
    explicit ModalWindowDisabler(std::uint64_t ownerHandle, bool ownerToo = false);
    ~ModalWindowDisabler() { Restore(); }
    ModalWindowDisabler(const ModalWindowDisabler&) = delete;
    ModalWindowDisabler& operator=(const ModalWindowDisabler&) = delete;

    // Re-enables the windows it disabled that still exist; a second call does nothing.
    void Restore();
    // The handles of the windows it disabled, in the order of disabling.
    std::vector<std::uint64_t> GetDisabled() const;

private:
    struct Disabled
    {
        TopLevelWindow* window;
        std::uint64_t handle;
    };
    // The windows themselves: a closed window's handle is 0, shared by every other closed one.
    std::vector<Disabled> m_disabled;
};

} // namespace UI::Native
