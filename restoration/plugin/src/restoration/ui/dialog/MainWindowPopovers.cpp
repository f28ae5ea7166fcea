// The main window's header popovers: made with the editor, placed at their buttons, opened and closed
// from them, and the history fed with every undo text of the de-crackle controls.

#include "restoration/ui/dialog/MainWindow.h"

#include "plugincore/Plugin.h"
#include "plugincore/dspset/ProductDSPSet.h"
#include "restoration/ui/dialog/History.h"
#include "restoration/ui/dialog/OptionDialog.h"
#include "restoration/ui/dialog/PresetDialog.h"
#include "ui/rodudod/ModuleWrapper.h"
#include "ui/rodudod/MouseOverButton.h"

namespace UI {

namespace {

constexpr std::int32_t kOptionHelpTopic = 1;
constexpr std::int32_t kPresetHelpTopic = 2;
constexpr const char* kPresetModuleName = "ZEReraruvoz";
constexpr std::uint32_t kPresetFirstFileOption = 2;
constexpr std::uint32_t kPresetSecondFileOption = 5000;
constexpr std::int32_t kPresetArrowPosition = 2;

void Toggle(Dialog::Base* popover)
{
    if (!popover)
        return;
    if (popover->IsVisible())
        popover->Hide(true);
    else
        popover->Show();
}

} // namespace

void MainWindow::CreatePopovers()
{
    Plugin* plugin = GetPlugin();
    DSP::ProductDSPSet* set = plugin ? plugin->GetDSPSet() : nullptr;
    if (!plugin || !set || !set->GetGlobal())
        return;
    Frame* frame = GetFrame();
    m_historyDialog = new Dialog::History(frame, nullptr, *plugin, *set->GetGlobal());
    m_optionDialog = new Dialog::Option(frame, nullptr, *plugin, kOptionHelpTopic);
    m_presetDialog = new Dialog::Preset(frame, nullptr, *plugin, kPresetHelpTopic, kPresetModuleName,
                                        kPresetFirstFileOption, kPresetSecondFileOption, kPresetArrowPosition);
    for (Dialog::Base* popover :
         {static_cast<Dialog::Base*>(m_historyDialog), static_cast<Dialog::Base*>(m_optionDialog),
          static_cast<Dialog::Base*>(m_presetDialog)}) {
        // Tracked by the popovers, which go with the editor frame before the main window does.
        Util::ConnectTrackedSlot(
            popover->Hidden(), [this] { UpdateTabOrder(); }, *popover);
        Util::ConnectTrackedSlot(
            popover->Shown(), [this] { UpdateHeaderButtonStates(); }, *popover);
    }
    Util::ConnectTrackedSlot(
        m_optionDialog->HelpRequested(), [this](unsigned int topic) { ShowHelp(topic); }, *m_optionDialog);
    Util::ConnectTrackedSlot(
        m_presetDialog->HelpRequested(), [this](unsigned int topic) { ShowHelp(topic); }, *m_presetDialog);
    Util::ConnectTrackedSlot(
        m_optionDialog->UpdaterRequested(), [this] { CheckForUpdatesNow(); }, *m_optionDialog);
}

void MainWindow::PlacePopovers()
{
    if (m_optionDialog) {
        PlacePopoverAtButton(m_optionDialog, GetOptionsButton());
        const Rect wrapper = GetWrapper()->GetRect();
        m_optionDialog->CenterHostPerformancePopovers({wrapper.Width() / 2, wrapper.Height() / 2});
    }
    if (m_presetDialog)
        PlacePopoverAtButton(m_presetDialog, GetPresetsButton());
    if (m_historyDialog)
        PlacePopoverAtButton(m_historyDialog, GetHistoryButton());
}

void MainWindow::OpenPopoversAtStart()
{
    if (m_presetDialog && m_presetDialog->GetShowOnStart())
        m_presetDialog->Show();
}

void MainWindow::TogglePresetDialog()
{
    Toggle(m_presetDialog);
}

void MainWindow::ToggleHistoryDialog()
{
    Toggle(m_historyDialog);
}

void MainWindow::ToggleOptionDialog()
{
    if (!m_optionDialog)
        return;
    if (m_optionDialog->IsVisible())
        m_optionDialog->Hide(true);
    else
        m_optionDialog->ShowAtTab();
}

void MainWindow::AddHistoryEntry(const String& text)
{
    if (m_historyDialog)
        m_historyDialog->AddEntry(text);
}

void MainWindow::UpdateHeaderButtonStates()
{
    const std::pair<Rodudod::MouseOverButton*, Dialog::Base*> pairs[] = {
        {static_cast<Rodudod::MouseOverButton*>(GetOptionsButton()), m_optionDialog},
        {static_cast<Rodudod::MouseOverButton*>(GetHistoryButton()), m_historyDialog},
        {static_cast<Rodudod::MouseOverButton*>(GetPresetsButton()), m_presetDialog},
    };
    for (const auto& [button, popover] : pairs) {
        if (!button || !popover)
            continue;
        const bool visible = popover->IsVisible();
        button->SetOn(visible);
        button->SetHighlighted(visible);
    }
}

} // namespace UI
