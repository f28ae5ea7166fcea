#pragma once

// UI::Dialog::WXOptionTab::General: the settings popover's only page. It opens the host-performance
// popovers (latency, buffer sizes, host sync), which it creates and keeps; it sets how often the maker's
// updater program looks for updates ("UpdateInterval" in the updater's key, shared with that program)
// and starts it on "Check Now"; and it holds the user's opt-in for usage analytics ("EnableAnalytics").
// The layout "Layout_OptionDialog" places its windows. UI thread.

#include "restoration/ui/dialog/OptionDialog.h"

#include "qvbase/util/Signal.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Controller {
class BoolParamConfigFile;
}

namespace Util {
class ConfigFile;
}

namespace UI {
namespace Rodudod {
class ComboBox;
class OptionCheckBox;
class PopoverPanel;
} // namespace Rodudod
} // namespace UI

namespace UI::Dialog::WXOptionTab {

class General : public Base
{
public:
    static constexpr const char* kCaption = "General";
    static constexpr const char* kUpdaterKeyFormat = "SOFTWARE\\%1\\%2";
    static constexpr const char* kMakerName = "Vendaro";
    static constexpr const char* kUpdaterName = "Updater";
    static constexpr const char* kUpdateIntervalValue = "UpdateInterval";
    static constexpr const char* kAnalyticsValue = "EnableAnalytics";
    static constexpr const char* kLabelColor = "DialogActiveTextColor";
    static constexpr std::uint32_t kIntervalCount = 4;
    static constexpr const char* kErrorName = "Error";

    // The page's push buttons, in the order of its button list.
    enum ButtonIndex : std::size_t {
        kLatencyButton = 0,
        kBuffersButton = 1,
        kHostSyncButton = 2,
        kCheckNowButton = 3,
    };

    General(Frame* frame, Window* parent, Plugin& plugin, std::uint32_t helpTopic);
    ~General() override;

    // "Check Now": the main window starts the updater (not silently).
    Signal<>& UpdaterRequested() { return m_updaterRequested; }

    // Puts the centre of each host-performance popover on the point, keeping its size.
    void CenterPopoversAt(Point point);

    // "UpdateInterval" as stored (no range check), 0 when missing.
    static std::uint32_t ReadUpdateInterval();
    // Values of 4 and above are stored as 0.
    static void WriteUpdateInterval(std::uint32_t value);
    // "Never", "Daily", "Weekly", "Monthly"; "Error" for any other index.
    static String UpdateIntervalName(std::uint32_t index);

    Rodudod::PushButton* GetButton(ButtonIndex index) const { return m_pageButtons[index]; }
    Rodudod::ComboBox* GetUpdateIntervalBox() const { return m_intervalBox; }
    Rodudod::OptionCheckBox* GetAnalyticsBox() const { return m_analyticsBox; }
    Rodudod::PopoverPanel* GetHostPerformancePanel() const { return m_panel; }
    // Latency, buffer sizes, host sync; null where none could be made.
    const std::array<Dialog::Base*, 3>& GetHostPopovers() const { return m_hostPopovers; }

    void GetTabOrder(std::vector<Window*>& order) override;
    void FadeInPage(std::uint32_t tag, std::uint32_t duration, std::uint32_t after) override;
    void FadeOutPage(std::uint32_t tag, std::uint32_t duration, std::uint32_t after) override;

private:
    Rodudod::PushButton* AddPopoverButton(ButtonIndex index, const char* name, const char* caption);
    void CreateHostPopovers();

    Plugin& m_plugin;
    Rodudod::PopoverPanel* m_panel = nullptr;
    Text* m_label = nullptr;
    std::array<Dialog::Base*, 3> m_hostPopovers{};
    Rodudod::ComboBox* m_intervalBox = nullptr;
    std::unique_ptr<Util::ConfigFile> m_ownAnalyticsStore;
    std::unique_ptr<Controller::BoolParamConfigFile> m_analyticsParam;
    Rodudod::OptionCheckBox* m_analyticsBox = nullptr;
    Signal<> m_updaterRequested;
};

} // namespace UI::Dialog::WXOptionTab
