#include "ui/native/dialogs/ModalDialogHooks.h"

#include "qvbase/util/DialogLogScope.h"
#include "qvbase/util/MessageBox.h"
#include "qvbase/util/ModalWindowDisabler.h"

#include <optional>
#include <utility>

namespace UI::Native {

namespace {

std::shared_ptr<ModalDialogHooks>& InstalledHooks()
{
    static std::shared_ptr<ModalDialogHooks> hooks;
    return hooks;
}

} // namespace

namespace {

class LogScope : public ModalScope
{
public:
    LogScope(const String& title, const String& text) : m_scope(std::in_place, title, text) {}
    void Restore() override { m_scope.reset(); }

private:
    std::optional<DialogLogScope> m_scope;
};

// The dialog runs in another program, which leaves the owner enabled: the owner is disabled too.
class DisablerScope : public ModalScope
{
public:
    explicit DisablerScope(std::uint64_t owner) : m_disabler(owner, true) {}
    void Restore() override { m_disabler.Restore(); }

private:
    ModalWindowDisabler m_disabler;
};

} // namespace

std::unique_ptr<ModalScope> ModalDialogHooks::OpenDialogLog(const String& title, const String& resultText)
{
    return std::make_unique<LogScope>(title, resultText);
}

std::unique_ptr<ModalScope> ModalDialogHooks::DisableOtherWindows(std::uint64_t owner)
{
    return std::make_unique<DisablerScope>(owner);
}

void ModalDialogHooks::ShowMessageBox(std::uint64_t owner, const String& title, const String& text, bool systemModal,
                                      std::uint32_t iconIndex)
{
    UI::ShowMessageBox(owner, title, text, systemModal, iconIndex);
}

bool ModalDialogHooks::AskYesNo(std::uint64_t owner, const String& title, const String& text, bool noAsDefault,
                                bool systemModal, std::uint32_t iconIndex)
{
    return UI::AskYesNo(owner, title, text, noAsDefault, systemModal, iconIndex);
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
