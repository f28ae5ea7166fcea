#include "restoration/ui/dialog/DelayCompensation.h"

#include "plugincore/Plugin.h"
#include "plugincore/PluginLatency.h"
#include "ui/rodudod/CheckBox.h"
#include "ui/rodudod/Label.h"
#include "ui/rodudod/MouseOverButton.h"
#include "ui/rodudod/PushButtons.h"

#include <cmath>

namespace UI::Dialog {

namespace {

constexpr std::int32_t kButtonWidth = 80;
constexpr std::int32_t kButtonHeight = 14;
constexpr std::int32_t kTextWidth = 160;
constexpr std::int32_t kTextHeight = 14;
constexpr const char* kReadoutColorName = "ButtonTextColor";

// A label in a palette colour of its own rather than its style's.
class PaletteColoredLabel : public Rodudod::Label
{
public:
    PaletteColoredLabel(Frame* frame, Window* parent, const String& name, const char* paletteColorName)
        : Label(frame, parent, name)
    {
        SetPaletteColorName(String(paletteColorName));
        ApplyPalette();
    }
};

} // namespace

DelayCompensation::DelayCompensation(Frame* frame, Window* parent, Plugin& plugin)
    : InfoPopover(frame, parent, String("DelayCompensation"), String("Latency")),
      m_plugin(plugin),
      m_enable(new Rodudod::OptionCheckBox(frame, this, String("Delay Compensation Enable CheckBox"),
                                           String("Enable delay compensation"), nullptr)),
      m_delayLabel(new Rodudod::Label(frame, this, String("System Delay Label Text"), String("Total system delay"))),
      m_readout(new PaletteColoredLabel(frame, this, String("System Delay Readout Text"), kReadoutColorName)),
      m_freeze(new Rodudod::PushButton(frame, this, String("Freeze Button"), String("Freeze"),
                                       Rodudod::PushButton::Style::Popover)),
      m_unfreeze(new Rodudod::PushButton(frame, this, String("Unfreeze Button"), String("Unfreeze"),
                                         Rodudod::PushButton::Style::Popover))
{
    ConnectTrackedSlot(
        m_enable->toggled, [this] { OnEnableToggled(); }, *this);
    m_freeze->SetSize(kButtonWidth, kButtonHeight);
    ConnectTrackedSlot(
        m_freeze->clicked, [this] { Freeze(); }, *this);
    m_unfreeze->SetSize(kButtonWidth, kButtonHeight);
    ConnectTrackedSlot(
        m_unfreeze->clicked, [this] { Unfreeze(); }, *this);
    SetSize(kWidth, kHeight);
    m_enable->SetChecked(m_plugin.IsDelayCompensationEnabled());
    UpdateEnabledState();
}

DelayCompensation::~DelayCompensation() = default;

String DelayCompensation::FormatDelay(std::uint32_t samples, float sampleRate)
{
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        return String(kSamplesOnlyFormat).Arg(samples);
    const float ms = static_cast<float>(samples) * 1000.0f / sampleRate;
    const auto rounded = static_cast<std::int64_t>(ms >= 0.0f ? ms + 0.5f : ms - 0.5f);
    return String(kReadoutFormat).Arg(samples).Arg(rounded);
}

void DelayCompensation::OnEnableToggled()
{
    m_plugin.SetDelayCompensationEnabled(m_enable->IsChecked());
    UpdateEnabledState();
}

void DelayCompensation::UpdateEnabledState()
{
    const bool on = m_enable->IsChecked();
    for (Rodudod::Label* text : {m_delayLabel, m_readout})
        text->SetOpacity(on ? 255 : kDimmedOpacity);
    if (on) {
        UpdateFreezeButtons();
    } else {
        m_freeze->SetEnabled(false);
        m_unfreeze->SetEnabled(false);
    }
}

void DelayCompensation::UpdateFreezeButtons()
{
    const bool frozen = m_plugin.GetFrozenSystemDelay().IsPresent();
    m_freeze->SetEnabled(!frozen);
    m_unfreeze->SetEnabled(frozen);
}

void DelayCompensation::Freeze()
{
    m_plugin.SetFrozenSystemDelay(static_cast<std::int32_t>(m_plugin.GetLatency(PluginLatency::kUIContext)));
    UpdateFreezeButtons();
}

void DelayCompensation::Unfreeze()
{
    m_plugin.SetFrozenSystemDelay({});
    UpdateFreezeButtons();
}

void DelayCompensation::UpdateDelayReadout()
{
    const auto delay = static_cast<std::uint32_t>(m_plugin.GetTotalSystemDelay());
    const float rate = m_plugin.GetSampleRate();
    if (m_shownDelay && m_shownRate && *m_shownDelay == delay && *m_shownRate == rate)
        return;
    m_shownDelay = delay;
    m_shownRate = rate;
    m_readout->SetText(FormatDelay(delay, rate));
}

void DelayCompensation::OnTimer(std::uint32_t)
{
    UpdateDelayReadout();
}

void DelayCompensation::GetTabOrder(std::vector<Window*>& order)
{
    order.push_back(m_freeze);
    order.push_back(m_unfreeze);
    order.push_back(GetCloseButton());
}

void DelayCompensation::OnResize()
{
    m_enable->MoveTo(8, 40);
    m_delayLabel->SetRect(20, 68, kTextWidth, kTextHeight);
    m_readout->SetRect(20, 88, kTextWidth, kTextHeight);
    m_freeze->MoveTo(9, 119);
    m_unfreeze->MoveTo(96, 119);
    InfoPopover::OnResize();
}

} // namespace UI::Dialog
