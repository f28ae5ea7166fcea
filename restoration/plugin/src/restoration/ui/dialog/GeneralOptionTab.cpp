#include "restoration/ui/dialog/GeneralOptionTab.h"

#include "analytics/AnalyticsManager.h"

#include "restoration/ui/dialog/BufferSize.h"
#include "restoration/ui/dialog/DelayCompensation.h"
#include "restoration/ui/dialog/HostSyncViewer.h"

#include "plugincore/Plugin.h"
#include "plugincore/PluginDefinition.h"
#include "plugincore/controller/BoolParamConfigFile.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/FrameAnimator.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/CheckBox.h"
#include "ui/rodudod/ComboBox.h"
#include "ui/rodudod/NinePartImage.h"
#include "ui/rodudod/PushButtons.h"

#include "qvbase/util/ConfigFile.h"

namespace UI::Dialog::WXOptionTab {

namespace {

constexpr const char* kIntervalNames[General::kIntervalCount] = {"Never", "Daily", "Weekly", "Monthly"};

Util::ConfigFile UpdaterStore()
{
    return Util::ConfigFile(String(General::kUpdaterKeyFormat).Arg(General::kMakerName).Arg(General::kUpdaterName));
}

} // namespace

General::General(Frame* frame, Window* parent, Plugin& plugin, std::uint32_t helpTopic)
    : Base(frame, parent, String(kCaption), helpTopic, 4, 0, 0, 1), m_plugin(plugin)
{
    m_panel = new Rodudod::PopoverPanel(frame, this, String("Host Performance Panel"));
    m_label = new Text(frame, this, String("Host Performance Label"), String("Host Performance"));
    if (const checked_value<std::uint32_t> colour = GetPaletteColor(String(kLabelColor)))
        m_label->SetColor(*colour);
    m_label->SetLayoutRole(LayoutRole::Placed);

    CreateHostPopovers();
    AddPopoverButton(kLatencyButton, "Delay Compensation Button", "Latency...");
    AddPopoverButton(kBuffersButton, "View Buffers Button", "View Buffers...");
    AddPopoverButton(kHostSyncButton, "Host Sync Button", "Host Sync...");

    m_intervalBox = new Rodudod::ComboBox(frame, this, String("Update Interval ComboBox"), String("Check for updates"),
                                          nullptr, Rodudod::ComboBox::Popover, Rodudod::ComboBox::Above);
    // Only a pick from the pop-up writes; selecting by program below writes nothing.
    Util::ConnectTrackedSlot(
        m_intervalBox->indexChosen, [](unsigned int index) { WriteUpdateInterval(index < kIntervalCount ? index : 0); },
        *this);
    for (const char* name : kIntervalNames)
        m_intervalBox->AddItem(String(name));
    if (const std::uint32_t stored = ReadUpdateInterval(); stored < kIntervalCount)
        m_intervalBox->SetSelectedIndex(stored);

    Rodudod::PushButton* checkNow = new Rodudod::PushButton(frame, this, String("Run Updater Button"),
                                                            String("Check Now"), Rodudod::PushButton::Style::Popover);
    m_pageButtons[kCheckNowButton] = checkNow;
    Util::ConnectTrackedSlot(
        checkNow->clicked, [this] { m_updaterRequested(); }, *this);

    Util::ConfigFile* store = plugin.GetSettings();
    if (const checked_value<String> key = plugin.GetDefinition().GetAnalyticsSettingsKey()) {
        m_ownAnalyticsStore = std::make_unique<Util::ConfigFile>(*key);
        store = m_ownAnalyticsStore.get();
    }
    m_analyticsParam = std::make_unique<Controller::BoolParamConfigFile>(
        false, store, String(kAnalyticsValue), Controller::BoolParamConfigFile::Storage::WriteOnChange);
    m_analyticsBox = new Rodudod::OptionCheckBox(frame, this, String("Analytics Checkbox"), String("Enable Analytics"),
                                                 m_analyticsParam.get());
    // The running instance follows the user's answer at once, not only the next one.
    Util::ConnectTrackedSlot(
        m_analyticsParam->GetValueSignal(),
        [manager = std::weak_ptr<Analytics::AnalyticsManager>(plugin.GetAnalyticsManager())](const bool& consent) {
            if (const std::shared_ptr<Analytics::AnalyticsManager> running = manager.lock())
                running->SetConsent(consent);
        },
        *this);
    m_pageCheckBoxes[0] = m_analyticsBox;
}

General::~General()
{
    // The box is bound to the parameter: it goes first, the parameter before its store.
    m_pageCheckBoxes[0] = nullptr;
    delete m_analyticsBox;
    m_analyticsParam.reset();
    m_ownAnalyticsStore.reset();
    for (Dialog::Base* popover : m_hostPopovers)
        delete popover;
}

Rodudod::PushButton* General::AddPopoverButton(ButtonIndex index, const char* name, const char* caption)
{
    auto* button =
        new Rodudod::PushButton(GetFrame(), this, String(name), String(caption), Rodudod::PushButton::Style::Popover);
    m_pageButtons[index] = button;
    Util::ConnectTrackedSlot(
        button->clicked,
        [this, index] {
            if (Dialog::Base* popover = m_hostPopovers[index])
                popover->Show();
        },
        *this);
    return button;
}

void General::CreateHostPopovers()
{
    // Top-level windows of the frame, like every popover of the editor.
    m_hostPopovers[kLatencyButton] = new DelayCompensation(GetFrame(), nullptr, m_plugin);
    m_hostPopovers[kBuffersButton] = new BufferSize(GetFrame(), nullptr, m_plugin);
    m_hostPopovers[kHostSyncButton] = new HostSyncViewer(GetFrame(), nullptr, m_plugin);
    // The frame may take them down first, when it closes with the editor.
    for (Dialog::Base*& popover : m_hostPopovers)
        Util::ConnectTrackedSlot(
            popover->Destroyed(), [&popover] { popover = nullptr; }, *this);
}

void General::CenterPopoversAt(Point point)
{
    for (Dialog::Base* popover : m_hostPopovers) {
        if (!popover)
            continue;
        const std::int32_t w = popover->GetWidth();
        const std::int32_t h = popover->GetHeight();
        popover->SetRect(point.x - w / 2, point.y - h / 2, w, h);
    }
}

std::uint32_t General::ReadUpdateInterval()
{
    return static_cast<std::uint32_t>(UpdaterStore().GetInt(String(kUpdateIntervalValue), 0));
}

void General::WriteUpdateInterval(std::uint32_t value)
{
    (void)UpdaterStore().SetInt(String(kUpdateIntervalValue),
                                static_cast<std::int32_t>(value < kIntervalCount ? value : 0));
}

String General::UpdateIntervalName(std::uint32_t index)
{
    return String(index < kIntervalCount ? kIntervalNames[index] : kErrorName);
}

void General::GetTabOrder(std::vector<Window*>& order)
{
    order.insert(order.end(),
                 {m_pageButtons[kLatencyButton], m_pageButtons[kBuffersButton], m_pageButtons[kHostSyncButton]});
}

void General::FadeInPage(std::uint32_t tag, std::uint32_t duration, std::uint32_t after)
{
    GetFrame()->GetAnimator().FadeIn(tag, m_panel, duration, after);
}

void General::FadeOutPage(std::uint32_t tag, std::uint32_t duration, std::uint32_t after)
{
    GetFrame()->GetAnimator().FadeOut(tag, m_panel, duration, after);
}

} // namespace UI::Dialog::WXOptionTab
