#pragma once

// UI::DSPFrame: the root frame of the plug-in editor. Its controls look their parameters up through the
// plug-in's DSP set; it finds the parameters under a point for the host's hit test and lets the host
// claim mouse events on parameter controls (touch and automation gestures) before they are dispatched.
// UI thread.

#include "Canvas/UI/ControllerSetFrame.h"
#include "plugincore/Plugin.h"
#include "plugincore/dsp/ChannelConfig.h"

#include <memory>
#include <vector>

namespace DSP {
class Element;
class ProductDSPSet;
} // namespace DSP

namespace Util {
class ConfigFile;
}

namespace UI {

class MainPluginWindow;

class DSPFrame : public ControllerSetFrame
{
public:
    static constexpr const char* kName = "MainPluginWindow Frame";

    DSPFrame(Canvas* canvas, NativeWindow nativeHandle, DrawContext* drawContext, Point origin, Plugin* plugin,
             const String& name, const Rect& rect, MainPluginWindow* mainPluginWindow);

    // Null when the element or its parameter is missing.
    Controller::FloatParam* GetFloatController(const String& elementName, const String& paramName);
    Controller::BoolParam* GetBoolController(const String& elementName, const String& paramName);
    Controller::EnumParam* GetEnumController(const String& elementName, const String& paramName);
    using ControllerSetFrame::GetBoolController;
    using ControllerSetFrame::GetEnumController;
    using ControllerSetFrame::GetFloatController;

    // The parameters of the innermost window under the point (frame coordinates) that binds any.
    std::vector<Plugin::ParamControl> GetControllersAt(Point point);

    Plugin* GetPlugin() const { return m_plugin; }
    MainPluginWindow* GetMainPluginWindow() const { return m_mainPluginWindow; }

protected:
    // Offers the event to the host when it falls on parameter controls; true when the host took it.
    bool MousePreHook(int type, Point point, std::uint32_t flags, std::int32_t extra) override;

private:
    // Empty when the DSP set has no element of that name.
    std::shared_ptr<DSP::Element> FindElement(const String& name) const;

    Plugin* m_plugin;
    DSP::ProductDSPSet* m_dspSet;
    Util::ConfigFile* m_configFile;
    MainPluginWindow* m_mainPluginWindow;
    float m_sampleRate;
    std::int32_t m_channelCount;
    DSP::ChannelConfig m_channelConfig;
};

} // namespace UI
