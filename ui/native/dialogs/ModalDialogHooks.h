#pragma once

// UI::Native::ModalDialogHooks: how the file and folder dialogs reach the modal machinery of the GUI:
// the dialog log scope (reports the dialog to the test-automation hook and its dismissal at the end),
// the modal disabler (every top-level window of the thread, the owner too, disabled while the dialog is
// up: the dialog program disables none of them), and the message boxes they show over themselves. The defaults are the
// real ones (UI::Native::DialogLogScope, UI::Native::ModalWindowDisabler, UI::ShowMessageBox, UI::AskYesNo); tests
// install their own. UI thread.

#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI::Native {

// A scope held for a dialog; its end undoes what it did.
class ModalScope
{
public:
    virtual ~ModalScope() = default;
    // Undoes it at once; the end of the scope then does nothing more.
    virtual void Restore() {}
};

class ModalDialogHooks
{
public:
    virtual ~ModalDialogHooks() = default;
    virtual std::unique_ptr<ModalScope> OpenDialogLog(const String& title, const String& resultText);
    virtual std::unique_ptr<ModalScope> DisableOtherWindows(std::uint64_t owner);
    virtual void ShowMessageBox(std::uint64_t owner, const String& title, const String& text, bool systemModal,
                                std::uint32_t iconIndex);
    // True when Yes was chosen.
    virtual bool AskYesNo(std::uint64_t owner, const String& title, const String& text, bool noAsDefault,
                          bool systemModal, std::uint32_t iconIndex);
};

// Null puts the defaults back.
void SetModalDialogHooks(std::shared_ptr<ModalDialogHooks> hooks);
// Shared, so that a dialog keeps its hooks even when others are installed while it is up.
std::shared_ptr<ModalDialogHooks> GetModalDialogHooks();

} // namespace UI::Native
