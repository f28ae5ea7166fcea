#pragma once

// UI::PluginWrapperStyleSetupHelper and UI::PluginWrapperMixin: the product frame every editor of the
// plug-in sits in. The helper registers the named fonts, installs the product palette and loads a saved
// custom palette before anything else is built; the mixin builds the "Plugin Wrapper" module wrapper
// with its header buttons (Help, Options, History, Presets), the footer's Bypass button, maker logo and
// hidden Reset button, and hands them to the main window. The windows belong to the editor frame's
// window tree and die with it. UI thread.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace Util {
class ConfigFile;
}

namespace UI {

class Bitmap;
class Canvas;
class Frame;
class Window;

namespace Rodudod {
class ModuleWrapper;
class MouseOverButton;
class OnOffPushButton;
class PushButton;
} // namespace Rodudod

class PluginWrapperStyleSetupHelper
{
public:
    // Nothing without a canvas or a settings store.
    PluginWrapperStyleSetupHelper(Canvas* canvas, const Util::ConfigFile* settings);
};

class PluginWrapperMixin : public PluginWrapperStyleSetupHelper
{
public:
    static constexpr const char* kWrapperName = "Plugin Wrapper";
    static constexpr const char* kHeaderImage = "png/WXLogo.png";
    static constexpr const char* kMakerLogoName = "Vendaro Logo";
    static constexpr const char* kMakerLogoImage = "png/VendaroLogo.png";
    static constexpr const char* kHelpTip = "Help";
    static constexpr const char* kOptionsTip = "Settings";
    static constexpr const char* kHistoryTip = "Show undo history";
    static constexpr const char* kPresetsTip = "Launch the preset manager";
    static constexpr const char* kBypassTip = "Bypass plug-in processing";
    static constexpr const char* kResetTip = "Reset all settings to default values";

    PluginWrapperMixin(Canvas* canvas, Frame* frame, const Util::ConfigFile* settings);
    PluginWrapperMixin(const PluginWrapperMixin&) = delete;
    PluginWrapperMixin& operator=(const PluginWrapperMixin&) = delete;

    Rodudod::ModuleWrapper* GetWrapper() const { return m_wrapper; }
    Window* GetHelpButton() const;
    Window* GetOptionsButton() const;
    Window* GetPresetsButton() const;
    Window* GetHistoryButton() const;
    Window* GetBypassButton() const;
    Window* GetResetButton() const;
    Bitmap* GetMakerLogo() const { return m_makerLogo; }

    void SetTitle(const String& title);
    // Appends the window to the footer's left list, after Bypass.
    void AddFooterWindow(Window* window);
    void AppendHeaderTabOrder(std::vector<Window*>& windows) const;
    void AppendFooterTabOrder(std::vector<Window*>& windows) const;
    // Puts the popover's top-right corner 4 pixels left of and 2 above the button's top-left corner (in
    // wrapper coordinates); nothing when the button no longer lies inside the wrapper.
    void PlacePopoverAtButton(Window* popover, const Window* button) const;
    // The wrapper's "Module Wrapper Tint Color"; unset when it holds none.
    checked_value<std::uint32_t> GetTintColor() const;

private:
    void TintMakerLogo();

    Rodudod::ModuleWrapper* m_wrapper = nullptr;
    Rodudod::MouseOverButton* m_helpButton = nullptr;
    Rodudod::MouseOverButton* m_optionsButton = nullptr;
    Rodudod::MouseOverButton* m_presetsButton = nullptr;
    Rodudod::MouseOverButton* m_historyButton = nullptr;
    Rodudod::OnOffPushButton* m_bypassButton = nullptr;
    Rodudod::PushButton* m_resetButton = nullptr;
    Bitmap* m_makerLogo = nullptr;
};

} // namespace UI
