#pragma once

// UI::Dialog::DelayCompensation: the "Latency" popover of the General settings. It switches the
// plug-in's delay compensation, shows the total system delay in samples and milliseconds while it is
// open (refreshed on every pass of the frame's timers, rewritten only when delay or rate changed) and
// freezes the delay the plug-in reports at its present value or releases it. The switch, the freeze
// and their stored settings belong to the plug-in. UI thread.

#include "restoration/ui/dialog/InfoPopover.h"

#include "qvbase/util/CheckedValue.h"

#include <cstdint>

class Plugin;

namespace UI::Rodudod {
class Label;
class OptionCheckBox;
class PushButton;
} // namespace UI::Rodudod

namespace UI::Dialog {

class DelayCompensation : public InfoPopover
{
public:
    static constexpr std::int32_t kWidth = 186;
    static constexpr std::int32_t kHeight = 146;
    static constexpr const char* kReadoutFormat = "%1 samples (%2 ms)";
    // Without a usable sample rate there are no milliseconds to show.
    static constexpr const char* kSamplesOnlyFormat = "%1 samples";
    static constexpr std::uint8_t kDimmedOpacity = 120;

    DelayCompensation(Frame* frame, Window* parent, Plugin& plugin);
    ~DelayCompensation() override;

    // The readout text of a delay at a sample rate.
    static String FormatDelay(std::uint32_t samples, float sampleRate);

    void OnEnableToggled();
    void UpdateEnabledState();
    void Freeze();
    void Unfreeze();
    void UpdateDelayReadout();

    Rodudod::OptionCheckBox* GetEnableCheckBox() const { return m_enable; }
    Rodudod::Label* GetDelayLabel() const { return m_delayLabel; }
    Rodudod::Label* GetReadout() const { return m_readout; }
    Rodudod::PushButton* GetFreezeButton() const { return m_freeze; }
    Rodudod::PushButton* GetUnfreezeButton() const { return m_unfreeze; }

    void OnResize() override;
    void OnTimer(std::uint32_t id) override;

protected:
    void GetTabOrder(std::vector<Window*>& order) override;

private:
    void UpdateFreezeButtons();

    Plugin& m_plugin;
    Rodudod::OptionCheckBox* m_enable;
    Rodudod::Label* m_delayLabel;
    Rodudod::Label* m_readout;
    Rodudod::PushButton* m_freeze;
    Rodudod::PushButton* m_unfreeze;
    checked_value<std::uint32_t> m_shownDelay;
    checked_value<float> m_shownRate;
};

} // namespace UI::Dialog
