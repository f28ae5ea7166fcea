#include "ui/native/dialogs/ModalDialogHooks.h"

#include "qvbase/util/MessageBox.h"

#include <utility>

namespace UI::Native {

namespace {

std::shared_ptr<ModalDialogHooks>& InstalledHooks()
{
    static std::shared_ptr<ModalDialogHooks> hooks;
    return hooks;
}

} // namespace

std::unique_ptr<ModalScope> ModalDialogHooks::OpenDialogLog(const String&, const String&)
{
    return std::make_unique<ModalScope>();
}

std::unique_ptr<ModalScope> ModalDialogHooks::DisableOtherWindows(std::uint64_t)
{
    return std::make_unique<ModalScope>();
}

void ModalDialogHooks::ShowMessageBox(std::uint64_t owner, const String& title, const String& text, bool systemModal,
                                      std::uint32_t iconIndex)
{
    UI::ShowMessageBox(owner, title, text, systemModal, iconIndex);
}

bool ModalDialogHooks::AskYesNo(std::uint64_t, const String&, const String&, bool, bool, std::uint32_t)
{
    return true;
}

void SetModalDialogHooks(std::shared_ptr<ModalDialogHooks> hooks)
{
    InstalledHooks() = std::move(hooks);
}

std::shared_ptr<ModalDialogHooks> GetModalDialogHooks()
{
    static const auto defaults = std::make_shared<ModalDialogHooks>();
    return InstalledHooks() ? InstalledHooks() : defaults;
}

} // namespace UI::Native
