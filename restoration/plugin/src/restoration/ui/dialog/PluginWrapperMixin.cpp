#include "restoration/ui/dialog/PluginWrapperMixin.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "qvbase/util/ConfigFile.h"
#include "ui/controls/Bitmap.h"
#include "ui/draw/FontSpec.h"
#include "ui/properties/NamedFonts.h"
#include "ui/properties/Palette.h"
#include "ui/rodudod/ModuleWrapper.h"
#include "ui/rodudod/MouseOverButton.h"
#include "ui/rodudod/PushButtons.h"

#include <memory>

namespace UI {

namespace {

constexpr const char* kButtonSuffix = " Button";
constexpr int kBypassVariant = 1; // the red face while on
constexpr int kMakerLogoDesignRole = 3;
// SetPositionAligned's top-right reference point.
constexpr std::uint32_t kAlignTopRight = 1;
constexpr std::int32_t kPopoverLeftShift = 4;
constexpr std::int32_t kPopoverUpShift = 2;

Rodudod::MouseOverButton* MakeHeaderButton(Frame* frame, Window* wrapper, const char* label,
                                           Rodudod::MouseOverButton::Style style)
{
    return new Rodudod::MouseOverButton(frame, wrapper, String(label) + kButtonSuffix, style);
}

} // namespace

PluginWrapperStyleSetupHelper::PluginWrapperStyleSetupHelper(Canvas* canvas, const Util::ConfigFile* settings)
{
    if (!canvas || !settings)
        return;
    RegisterNamedFonts([canvas](int id, const NamedFontDescription& description) {
        canvas->SetFont(id, FontSpec::FromNamedFont(description));
    });
    canvas->SetPalette(std::make_unique<WXPalette>());
    Palette::LoadCustomPalette(*canvas->GetPalette(), *settings);
}

PluginWrapperMixin::PluginWrapperMixin(Canvas* canvas, Frame* frame, const Util::ConfigFile* settings)
    : PluginWrapperStyleSetupHelper(canvas, settings)
{
    using Style = Rodudod::MouseOverButton::Style;
    m_wrapper = new Rodudod::ModuleWrapper(frame, nullptr, String(kWrapperName), checked_value<String>());
    m_helpButton = MakeHeaderButton(frame, m_wrapper, "Help", Style::HelpHover);
    m_optionsButton = MakeHeaderButton(frame, m_wrapper, "Options", Style::WrenchHover);
    m_presetsButton = MakeHeaderButton(frame, m_wrapper, "Presets", Style::Presets);
    m_historyButton = MakeHeaderButton(frame, m_wrapper, "History", Style::History);
    m_bypassButton = new Rodudod::OnOffPushButton(frame, m_wrapper, String("Bypass") + kButtonSuffix, String("Bypass"),
                                                  nullptr, kBypassVariant);
    m_resetButton = new Rodudod::PushButton(frame, m_wrapper, String("Reset") + kButtonSuffix, String("Reset"),
                                            Rodudod::PushButton::Style::Dark, 0);
    m_makerLogo = new Bitmap(frame, m_wrapper, String(kMakerLogoName), String(kMakerLogoImage), Point{0, 0},
                             kMakerLogoDesignRole);
    m_wrapper->SetLayoutRole(LayoutRole::Unplaced);

    const std::pair<Rodudod::MouseOverButton*, const char*> header[] = {{m_helpButton, kHelpTip},
                                                                        {m_optionsButton, kOptionsTip},
                                                                        {m_historyButton, kHistoryTip},
                                                                        {m_presetsButton, kPresetsTip}};
    for (const auto& [button, tip] : header) {
        button->SetToolTip(String(tip));
        m_wrapper->AddHeaderWindowRight(button);
    }
    m_wrapper->SetHeaderImage(String(kHeaderImage));

    m_bypassButton->SetToolTip(String(kBypassTip));
    m_wrapper->AddFooterWindowLeft(m_bypassButton);
    m_wrapper->AddFooterWindowRight(m_makerLogo);
    m_resetButton->SetToolTip(String(kResetTip));
    m_resetButton->Hide();
    m_wrapper->AddFooterWindowRight(m_resetButton);

    const auto tint = m_wrapper->FindProperty(String(ModuleWrapper::kTintColorProperty));
    if (tint != m_wrapper->End())
        Util::ConnectTrackedSlot(
            tint->Changed(), [this] { TintMakerLogo(); }, *m_wrapper);
    TintMakerLogo();
}

Window* PluginWrapperMixin::GetHelpButton() const
{
    return m_helpButton;
}

Window* PluginWrapperMixin::GetOptionsButton() const
{
    return m_optionsButton;
}

Window* PluginWrapperMixin::GetPresetsButton() const
{
    return m_presetsButton;
}

Window* PluginWrapperMixin::GetHistoryButton() const
{
    return m_historyButton;
}

Window* PluginWrapperMixin::GetBypassButton() const
{
    return m_bypassButton;
}

Window* PluginWrapperMixin::GetResetButton() const
{
    return m_resetButton;
}

void PluginWrapperMixin::SetTitle(const String& title)
{
    m_wrapper->SetTitle(title);
}

void PluginWrapperMixin::AddFooterWindow(Window* window)
{
    m_wrapper->AddFooterWindowLeft(window);
}

void PluginWrapperMixin::AppendHeaderTabOrder(std::vector<Window*>& windows) const
{
    const std::vector<Window*> header = m_wrapper->GetHeaderTabOrder();
    windows.insert(windows.end(), header.begin(), header.end());
}

void PluginWrapperMixin::AppendFooterTabOrder(std::vector<Window*>& windows) const
{
    const std::vector<Window*> footer = m_wrapper->GetFooterTabOrder();
    windows.insert(windows.end(), footer.begin(), footer.end());
}

void PluginWrapperMixin::PlacePopoverAtButton(Window* popover, const Window* button) const
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    const Window* ancestor = button->GetParent();
    for (; ancestor && ancestor != m_wrapper; ancestor = ancestor->GetParent()) {
        left += ancestor->GetRect().left;
        top += ancestor->GetRect().top;
    }
    if (!ancestor)
        return;
    const std::int32_t x = button->GetRect().left + left - kPopoverLeftShift;
    const std::int32_t y = button->GetRect().top + top - kPopoverUpShift;
    popover->SetPositionAligned(x, y, kAlignTopRight);
}

checked_value<std::uint32_t> PluginWrapperMixin::GetTintColor() const
{
    const auto tint =
        m_wrapper->GetPropertyValue<checked_value<std::uint32_t>>(String(ModuleWrapper::kTintColorProperty));
    return tint ? *tint : checked_value<std::uint32_t>();
}

// An unset tint gives the logo its own colours back.
void PluginWrapperMixin::TintMakerLogo()
{
    const checked_value<std::uint32_t> tint = GetTintColor();
    if (tint)
        m_makerLogo->SetColorOverlay(tint);
    else
        m_makerLogo->SetImage(String(kMakerLogoImage));
}

} // namespace UI
