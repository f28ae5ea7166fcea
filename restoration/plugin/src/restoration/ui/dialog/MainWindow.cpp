#include "restoration/ui/dialog/MainWindow.h"

#include "restoration/ui/dialog/HelpManager.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Cursor.h"
#include "Canvas/UI/Frame.h"
#include "plugincore/DSPFrame.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginDefinition.h"
#include "plugincore/PluginFactoryImpl.h"
#include "plugincore/SettingsStoreMaker.h"
#include "plugincore/dsp/ElementDispatcher.h"
#include "plugincore/dspset/ProductDSPSet.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/MessageBox.h"
#include "qvbase/util/Process.h"
#include "ui/controls/PixmapButton.h"
#include "ui/controls/PulseOverlayTimer.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/CheckBox.h"
#include "ui/rodudod/ComboBox.h"
#include "ui/rodudod/ContextMenu.h"
#include "ui/rodudod/ModuleWrapper.h"
#include "ui/rodudod/MouseOverButton.h"
#include "ui/rodudod/PushButtons.h"
#include "ui/rodudod/SliderGroup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace UI {

namespace {

constexpr const char* kDecrackleElement = "Decrackle";
constexpr const char* kGlobalElement = "Global";
constexpr const char* kStrengthParam = "Vavadariri Strength";
constexpr const char* kSkewParam = "Vavadariri Skew";
constexpr const char* kResidualParam = "Vavadariri Residual";
constexpr const char* kQualityParam = "Vavadariri Quality";
constexpr std::uint32_t kBypassIndex = 0;
constexpr std::uint32_t kQualityIndex = 3;
constexpr unsigned int kLowQuality = 0;
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;
constexpr std::uint32_t kPulseColour = 0xFFFF0000u;
constexpr std::uint32_t kNoIcon = 0xFFFFFFFFu;
constexpr std::uint32_t kWarningIcon = 2;
constexpr const char* kAlertNormalImage = "UI/png/Alert_Icon_Normal.png";
constexpr const char* kAlertPressedImage = "UI/png/Alert_Icon_Pressed.png";

struct ControlTexts
{
    const char* label;
    const char* toolTip;
    const char* undoPrefix;
};

constexpr ControlTexts kStrengthTexts{"Strength", "Controls aggressiveness of vavadariri", "Strength"};
constexpr ControlTexts kSkewTexts{"Skew", "Relative vavadariri strength at high-level vs. low-level signals", "Skew"};
constexpr ControlTexts kQualityTexts{"Quality", "Processing quality", "Quality"};
constexpr ControlTexts kResidualTexts{"Output crackle only",
                                      "Outputs difference between original and processed signals\n"
                                      "(i.e. suppressed crackle)",
                                      "Output crackle only"};

void ApplyTexts(Window& window, const ControlTexts& texts)
{
    window.SetToolTip(String(texts.toolTip));
    window.SetUndoPrefixAndUnits(String(texts.undoPrefix), String(""));
}

// The interval of an "UpdateInterval" value in seconds; 0 for never and for unknown values.
std::uint32_t UpdateIntervalSeconds(std::int32_t interval)
{
    switch (interval) {
    case 1:
        return 86400; // a day
    case 2:
        return 604800; // a week
    case 3:
        return 2678400; // 31 days
    default:
        return 0;
    }
}

// An absolute path to a regular file the user may execute: the only updater that is started.
bool IsExecutableFile(const String& path)
{
    const std::string& text = path.Bytes();
    struct stat status
    {
    };
    return !text.empty() && text[0] == '/' && ::stat(text.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(text.c_str(), X_OK) == 0;
}

MainPluginWindow* MakeMainWindow(Canvas* canvas, const PluginFactory::EditorOpening& opening)
{
    return std::make_unique<MainWindow>(canvas, opening.parentWindow, Point{0, 0}, opening.plugin, opening.nativeState)
        .release();
}

DSP::ElementDispatcher* FindDispatcher(Plugin* plugin, const char* name)
{
    DSP::ProductDSPSet* set = plugin ? plugin->GetDSPSet() : nullptr;
    const std::shared_ptr<DSP::Element> element = set ? set->GetElement(String(name)) : nullptr;
    return dynamic_cast<DSP::ElementDispatcher*>(element.get());
}

} // namespace

MainWindow::MainWindow(Canvas* canvas, std::uint64_t parentWindow, Point offset, Plugin* plugin,
                       std::shared_ptr<MainPluginWindowNativeState> nativeState)
    : MainPluginWindow(canvas, parentWindow, offset, plugin, std::move(nativeState)),
      PluginWrapperMixin(canvas, GetFrame(), plugin ? plugin->GetSettings() : nullptr),
      m_decrackleElement(FindDispatcher(plugin, kDecrackleElement)),
      m_globalElement(FindDispatcher(plugin, kGlobalElement))
{
    SetTitle(String(kTitle));
}

// The tool tip leaves the canvas as its window goes (the canvas closes a shown tip then), before the frame
// and its windows.
MainWindow::~MainWindow() = default;

void MainWindow::InstallInFactory()
{
    PluginFactoryImpl::SetMainWindowMaker(&MakeMainWindow);
}

void MainWindow::BuildLayout()
{
    const PluginDefinition* definition = PluginFactory::GetGlobalDefinition();
    GetWrapper()->SetRect(0, 0, definition->GetEditorWidth(), definition->GetEditorHeight());
    GetFrame()->SetContextMenu(new Rodudod::ContextMenu(GetFrame(), nullptr, String(kMenuName)));
    CreateToolTip();
    CreateAlertButton();
    ConnectHeaderButtons();
    ConnectBypassButton();
    CreatePopovers();
    CreateControls();
    ApplyHostFormatToQuality();
    UpdateAlertButton();
    GetFrame()->SetLayoutKey(String(kLayoutName));
    GetFrame()->LoadLayout();
    AddFooterWindow(m_checkBoxes[0]);
    PlacePopovers();
    ConnectUndoEntries();
    GetFrame()->SetFocusList(BuildTabOrder());
    OpenPopoversAtStart();
    if (IsUpdateCheckDue())
        RunUpdater(true);
}

void MainWindow::CreateToolTip()
{
    Frame* host = GetCanvas()->GetToolTipHost();
    if (!host)
        return;
    m_toolTip = std::make_unique<Rodudod::ToolTip>(host);
    m_toolTip->SetWrapWidth(kToolTipLineWidth);
    m_toolTip->SetWrap(true);
    GetCanvas()->SetToolTipWindow(m_toolTip.get());
}

// The archive's alert icons, which nothing else names, so that the button shows where it takes clicks.
void MainWindow::CreateAlertButton()
{
    m_alertButton = new PixmapButton(GetFrame(), nullptr, String(kAlertButtonName));
    m_alertButton->SetCursor(Cursor(CursorShape::Hand, 0), false);
    m_alertButton->SetStringProperty(String("NormalImage"), String(kAlertNormalImage));
    m_alertButton->SetStringProperty(String("PressedImage"), String(kAlertPressedImage));
    Util::ConnectTrackedSlot(
        m_alertButton->clicked, [this] { OnAlertClicked(); }, *m_alertButton);
}

void MainWindow::ConnectHeaderButtons()
{
    m_headerButtons = {static_cast<Rodudod::MouseOverButton*>(GetPresetsButton()),
                       static_cast<Rodudod::MouseOverButton*>(GetHistoryButton()),
                       static_cast<Rodudod::MouseOverButton*>(GetOptionsButton()),
                       static_cast<Rodudod::MouseOverButton*>(GetHelpButton())};
    Util::ConnectTrackedSlot(
        m_headerButtons[0]->clicked, [this] { TogglePresetDialog(); }, *m_headerButtons[0]);
    Util::ConnectTrackedSlot(
        m_headerButtons[1]->clicked, [this] { ToggleHistoryDialog(); }, *m_headerButtons[1]);
    Util::ConnectTrackedSlot(
        m_headerButtons[2]->clicked, [this] { ToggleOptionDialog(); }, *m_headerButtons[2]);
    Util::ConnectTrackedSlot(
        m_headerButtons[3]->clicked, [this] { ShowHelp(kHelpTopic); }, *m_headerButtons[3]);
}

void MainWindow::ConnectBypassButton()
{
    m_bypassOnOffButton = static_cast<Rodudod::OnOffPushButton*>(GetBypassButton());
    SyncBypassButton();
    Util::ConnectTrackedSlot(
        m_bypassOnOffButton->clicked, [this] { OnBypassClicked(); }, *m_bypassOnOffButton);
    m_bypassOnOffButton->SetToolTip(String(kBypassTip));
}

void MainWindow::CreateControls()
{
    Frame* frame = GetFrame();
    DSP::Element* decrackle = m_decrackleElement;
    auto* strength =
        new Rodudod::SliderGroup(frame, nullptr, String(kStrengthGroupName), String(kStrengthTexts.label), kHorizontal,
                                 decrackle ? decrackle->GetFloatController(String(kStrengthParam)) : nullptr);
    ApplyTexts(*strength, kStrengthTexts);
    m_sliderGroups[0] = strength;

    auto* skew = new Rodudod::SliderGroup(frame, nullptr, String(kSkewGroupName), String(kSkewTexts.label), kVertical,
                                          decrackle ? decrackle->GetFloatController(String(kSkewParam)) : nullptr);
    skew->SetSliderMark(0.0f);
    ApplyTexts(*skew, kSkewTexts);
    m_sliderGroups[1] = skew;

    auto* quality = new Rodudod::ComboBox(frame, nullptr, String(kQualityBoxName), String(kQualityTexts.label),
                                          decrackle ? decrackle->GetEnumController(String(kQualityParam)) : nullptr,
                                          Rodudod::ComboBox::Normal, Rodudod::ComboBox::Above, 0);
    ApplyTexts(*quality, kQualityTexts);
    Util::ConnectTrackedSlot(
        quality->indexChosen, [this](unsigned int) { OnQualityChanged(); }, *quality);
    m_comboBoxes[0] = quality;

    auto* residual =
        new Rodudod::ResidualCheckBox(frame, nullptr, String(kResidualBoxName), String(kResidualTexts.label),
                                      decrackle ? decrackle->GetBoolController(String(kResidualParam)) : nullptr);
    residual->SetPulseOverlayTimer(GetPulseOverlayTimer());
    residual->SetToolTip(String(kResidualTexts.toolTip));
    residual->SetPulseOverlayColor(kPulseColour);
    residual->SetUndoPrefixAndUnits(String(kResidualTexts.undoPrefix), String(""));
    m_checkBoxes[0] = residual;
}

void MainWindow::ApplyHostFormatToQuality()
{
    if (!IsRealtimeOnlyFormat())
        return;
    Rodudod::ComboBox* quality = m_comboBoxes[0];
    if (quality->GetItemCount() > 2) {
        quality->RemoveItem(2);
        quality->RemoveItem(1);
    }
    quality->AddItem(String(kOfflineItem));
    if (m_decrackleElement)
        m_decrackleElement->SetDispatchedUnsigned(DSP::Element::kUISide, kQualityIndex, kLowQuality);
    quality->SetSelectedIndex(kLowQuality);
}

void MainWindow::ConnectUndoEntries()
{
    Window* sources[] = {m_sliderGroups[0], m_sliderGroups[1], m_checkBoxes[0], m_comboBoxes[0]};
    for (Window* source : sources)
        Util::ConnectTrackedSlot(
            source->UndoText(), [this](String& text) { AddHistoryEntry(text); }, *source);
}

std::vector<Window*> MainWindow::BuildTabOrder() const
{
    std::vector<Window*> windows;
    AppendHeaderTabOrder(windows);
    AppendControlTabOrder(windows);
    AppendFooterTabOrder(windows);
    return windows;
}

void MainWindow::AppendControlTabOrder(std::vector<Window*>& windows) const
{
    windows.push_back(m_comboBoxes[0]);
    m_sliderGroups[0]->AppendTabOrder(windows);
    m_sliderGroups[1]->AppendTabOrder(windows);
}

void MainWindow::UpdateTabOrder()
{
    GetFrame()->SetFocusList(BuildTabOrder());
    UpdateHeaderButtonStates();
}

void MainWindow::OnBypassClicked()
{
    if (m_globalElement)
        m_globalElement->SetDispatchedBool(DSP::Element::kUISide, kBypassIndex, m_bypassOnOffButton->IsOn());
}

void MainWindow::SyncBypassButton()
{
    if (m_bypassOnOffButton && m_globalElement)
        m_bypassOnOffButton->SetIsOn(m_globalElement->GetDispatchedBool(DSP::Element::kUISide, kBypassIndex));
}

void MainWindow::OnAlertClicked()
{
    ShowOfflineQualityNotice();
}

void MainWindow::OnQualityChanged()
{
    Rodudod::ComboBox* quality = m_comboBoxes[0];
    if (IsRealtimeOnlyFormat()) {
        const checked_value<unsigned int> chosen = quality->GetSelectedIndex();
        if (m_decrackleElement)
            m_decrackleElement->SetDispatchedUnsigned(DSP::Element::kUISide, kQualityIndex, kLowQuality);
        quality->SetSelectedIndex(kLowQuality);
        if (chosen && *chosen < quality->GetItemCount() && quality->GetItemText(*chosen) == String(kOfflineItem))
            ShowAudioSuiteNotice();
        return;
    }
    UpdateAlertButton();
    ShowModeSelectorMessageOnce();
}

void MainWindow::UpdateAlertButton()
{
    const checked_value<unsigned int> selected = m_comboBoxes[0]->GetSelectedIndex();
    if (!IsQuietQualityFormat() && selected && *selected != 0)
        m_alertButton->Show();
    else
        m_alertButton->Hide();
}

void MainWindow::ShowModeSelectorMessageOnce()
{
    Util::ConfigFile* settings = GetPlugin()->GetSettings();
    if (IsQuietQualityFormat() || !settings)
        return;
    if (!settings->GetBool(String(kModeSelectorMessageSetting), true))
        return;
    ShowOfflineQualityNotice();
    settings->SetBool(String(kModeSelectorMessageSetting), false);
}

void MainWindow::ShowOfflineQualityNotice()
{
    ShowNotice(kOfflineQualityNotice);
}

void MainWindow::ShowAudioSuiteNotice()
{
    ShowNotice(kAudioSuiteNotice);
}

void MainWindow::ShowNotice(const char* text)
{
    ShowMessageBox(GetNativeWindow(), String(kNoticeTitle), String(text), false, kNoIcon);
}

bool MainWindow::IsRealtimeOnlyFormat() const
{
    const std::int32_t format = GetPlugin()->GetHostFormat();
    return format == PluginCoreHostFormats::kDPMRT || format == PluginCoreHostFormats::kAAXRT;
}

bool MainWindow::IsQuietQualityFormat() const
{
    const std::int32_t format = GetPlugin()->GetHostFormat();
    return IsRealtimeOnlyFormat() || format == PluginCoreHostFormats::kDPMAS || format == PluginCoreHostFormats::kAAXAS;
}

void MainWindow::ShowHelp(std::uint32_t topic)
{
    if (!m_helpManager) {
        Util::ConfigFile* settings = GetPlugin()->GetSettings();
        const String folder =
            settings ? settings->GetString(String(Help::HelpManager::kHelpFolderSetting), String("")) : String("");
        m_helpManager = std::make_unique<Help::HelpManager>(folder);
    }
    m_helpManager->OpenTopic(topic);
}

bool MainWindow::IsUpdateCheckDue()
{
    const std::unique_ptr<Util::ConfigFile> updater = SettingsStoreMaker::Make(String(kUpdaterKey));
    if (!updater)
        return false;
    const std::uint32_t interval = UpdateIntervalSeconds(updater->GetInt(String(kUpdateIntervalValue), 0));
    if (interval == 0)
        return false;
    const std::uint32_t lastCheck = updater->GetUnsigned(String(kLastUpdateCheckValue), 0);
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    return static_cast<float>(now - static_cast<std::int64_t>(lastCheck)) > static_cast<float>(interval);
}

bool MainWindow::RunUpdater(bool silent)
{
    const std::unique_ptr<Util::ConfigFile> updater = SettingsStoreMaker::Make(String(kUpdaterKey));
    if (!updater)
        return false;
    const String path = updater->GetString(String(kUpdaterPathValue), String(""));
    if (!IsExecutableFile(path))
        return false;
    std::vector<String> arguments;
    if (silent)
        arguments.push_back(String(kSilentArgument));
    return Util::RunProcessAndWait(path, false, arguments);
}

// The check at opening stays silent; the user's own click is answered.
void MainWindow::CheckForUpdatesNow()
{
    if (RunUpdater(false))
        return;
    const std::unique_ptr<Util::ConfigFile> updater = SettingsStoreMaker::Make(String(kUpdaterKey));
    const String path = updater ? updater->GetString(String(kUpdaterPathValue), String("")) : String("");
    const String text = path.IsEmpty() ? String(kNoUpdaterText) : String(kUpdaterNotStartedText).Arg(path);
    ShowMessageBox(GetNativeWindow(), String(kCheckNowTitle), text, false, kWarningIcon);
}

} // namespace UI
