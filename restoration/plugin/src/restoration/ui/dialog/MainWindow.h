#pragma once

// UI::MainWindow: the de-crackle editor. It fills the editor frame in BuildLayout: the plug-in wrapper
// frame around everything, the Strength and Amplitude skew slider groups, the Quality combo box and the
// "Output crackle only" check box bound to the "Decrackle" element's parameters, the Bypass button bound
// by hand to the "Global" element's bypass, an alert button beside the quality box, the frame's context
// menu and the editor's tool tip; then it places them from "Layout_MainWindow". It limits the quality
// choice in the realtime formats of one host family and starts the maker's updater when a check is due.
// It makes the header popovers (undo history, settings, preset manager), opens and closes them from
// their buttons and feeds the controls' undo texts into the history. UI thread.

#include "plugincore/MainPluginWindow.h"
#include "restoration/ui/dialog/PluginWrapperMixin.h"

#include "qvbase/util/String.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {
class ElementDispatcher;
}

namespace Help {
class HelpManager;
}

namespace UI {

class PixmapButton;
class Window;

namespace Dialog {
class History;
class Option;
class Preset;
} // namespace Dialog

namespace Rodudod {
class CheckBox;
class ComboBox;
class MouseOverButton;
class OnOffPushButton;
class SliderGroup;
class ToolTip;
} // namespace Rodudod

class MainWindow : public MainPluginWindow, public PluginWrapperMixin
{
public:
    static constexpr const char* kTitle = "De-crackle";
    static constexpr const char* kLayoutName = "Layout_MainWindow";
    static constexpr const char* kAlertButtonName = "Alert Button";
    static constexpr const char* kMenuName = "Menu";
    static constexpr const char* kStrengthGroupName = "Vavadariri Strength SliderGroup";
    static constexpr const char* kSkewGroupName = "Vavadariri Skew SliderGroup";
    static constexpr const char* kQualityBoxName = "Vavadariri Quality ComboBox";
    static constexpr const char* kResidualBoxName = "Vavadariri Residual CheckBox";
    static constexpr const char* kOfflineItem = "Offline algorithms...";
    static constexpr const char* kNoticeTitle = "Offline algorithms...";
    static constexpr const char* kOfflineQualityNotice =
        "Please note that Medium and High qualities are intended for offline use only (for example during an "
        "offline bounce operation). They are not intended for realtime use.";
    static constexpr const char* kAudioSuiteNotice =
        "Please note that the AudioSuite version of the WX Vavadariri offers two higher quality processing "
        "algorithms.";
    static constexpr const char* kModeSelectorMessageSetting = "EffectPanel/Vavadariri.ShowModeSelectorMessage";
    static constexpr const char* kUpdaterKey = "SOFTWARE/Vendaro/Updater";
    static constexpr const char* kUpdateIntervalValue = "UpdateInterval";
    static constexpr const char* kLastUpdateCheckValue = "LastUpdateCheckTime";
    static constexpr const char* kUpdaterPathValue = "UpdaterPath";
    static constexpr const char* kSilentArgument = "-silent";
    static constexpr const char* kCheckNowTitle = "Check for Updates";
    static constexpr const char* kNoUpdaterText =
        "Updates cannot be checked for: no updater program is installed for this plug-in.";
    static constexpr const char* kUpdaterNotStartedText =
        "Updates cannot be checked for: the updater program \"%1\" is missing or cannot be started.";
    static constexpr std::int32_t kToolTipLineWidth = 600;
    static constexpr std::uint32_t kHelpTopic = 5;

    MainWindow(Canvas* canvas, std::uint64_t parentWindow, Point offset, Plugin* plugin,
               std::shared_ptr<MainPluginWindowNativeState> nativeState);
    ~MainWindow() override;

    // Makes the product factory build this class for every editor opening.
    static void InstallInFactory();

    void BuildLayout() override;
    void SyncBypassButton() override;
    void ShowHelp(std::uint32_t topic);

    // Whether "UpdateInterval" has passed since "LastUpdateCheckTime" (never for interval 0 or unknown).
    static bool IsUpdateCheckDue();
    // Starts "UpdaterPath" without waiting, only when it names an executable regular file by an absolute
    // path; answers whether it was started.
    static bool RunUpdater(bool silent);
    // "Check Now": the updater, or a box saying why there is none.
    void CheckForUpdatesNow();

    Rodudod::SliderGroup* GetStrengthGroup() const { return m_sliderGroups[0]; }
    Rodudod::SliderGroup* GetSkewGroup() const { return m_sliderGroups[1]; }
    Rodudod::ComboBox* GetQualityBox() const { return m_comboBoxes[0]; }
    Rodudod::CheckBox* GetResidualBox() const { return m_checkBoxes[0]; }
    Rodudod::OnOffPushButton* GetBypassOnOffButton() const { return m_bypassOnOffButton; }
    PixmapButton* GetAlertButton() const { return m_alertButton; }
    const std::array<Rodudod::MouseOverButton*, 4>& GetHeaderButtons() const { return m_headerButtons; }
    Dialog::History* GetHistoryDialog() const { return m_historyDialog; }
    Dialog::Option* GetOptionDialog() const { return m_optionDialog; }
    Dialog::Preset* GetPresetDialog() const { return m_presetDialog; }
    // The editor's tab cycle: header, controls, footer.
    std::vector<Window*> BuildTabOrder() const;

protected:
    // --- Popovers: the undo history, the settings popover and the preset manager ---------------------
    // BuildLayout makes, places and opens them at start; the header buttons' clicks, the controls' undo
    // texts and the popovers' visibility reach the others.
    void CreatePopovers();
    void PlacePopovers();
    void OpenPopoversAtStart();
    void TogglePresetDialog();
    void ToggleHistoryDialog();
    void ToggleOptionDialog();
    void AddHistoryEntry(const String& text);
    // Each header button of a popover stays lit while its popover is visible.
    void UpdateHeaderButtonStates();
    // Call when a popover finished closing: the editor's cycle replaces the popover's own.
    void UpdateTabOrder();

private:
    void CreateToolTip();
    void CreateAlertButton();
    void ConnectHeaderButtons();
    void ConnectBypassButton();
    void CreateControls();
    void ApplyHostFormatToQuality();
    void ConnectUndoEntries();
    void AppendControlTabOrder(std::vector<Window*>& windows) const;
    void OnBypassClicked();
    void OnAlertClicked();
    void OnQualityChanged();
    void UpdateAlertButton();
    void ShowModeSelectorMessageOnce();
    void ShowOfflineQualityNotice();
    void ShowAudioSuiteNotice();
    void ShowNotice(const char* text);
    // Formats 3 and 6: only "Low" runs in realtime, the offline qualities are the AudioSuite version's.
    bool IsRealtimeOnlyFormat() const;
    // Formats 3, 4, 6 and 7 show neither the alert nor the one-time notice.
    bool IsQuietQualityFormat() const;

    std::unique_ptr<Rodudod::ToolTip> m_toolTip;
    std::unique_ptr<Help::HelpManager> m_helpManager;
    std::array<Rodudod::SliderGroup*, 2> m_sliderGroups{};
    std::array<Rodudod::ComboBox*, 1> m_comboBoxes{};
    std::array<Rodudod::CheckBox*, 1> m_checkBoxes{};
    std::array<Rodudod::MouseOverButton*, 4> m_headerButtons{};
    Rodudod::OnOffPushButton* m_bypassOnOffButton = nullptr;
    PixmapButton* m_alertButton = nullptr;
    DSP::ElementDispatcher* m_decrackleElement = nullptr;
    DSP::ElementDispatcher* m_globalElement = nullptr;
    // Windows of the editor frame: they go with it.
    Dialog::History* m_historyDialog = nullptr;
    Dialog::Option* m_optionDialog = nullptr;
    Dialog::Preset* m_presetDialog = nullptr;
};

} // namespace UI
