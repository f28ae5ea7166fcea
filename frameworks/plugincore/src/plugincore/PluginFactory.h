#pragma once

// PluginFactory: the product's object creators and the owner of its definition. One per process,
// created on first use by any thread and kept until process exit (GetGlobalFactory).

#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/dsp/ChannelConfig.h"

#include <cstdint>
#include <memory>

class Plugin;
class PluginDefinition;
class PluginUICodeToken;
class String;

namespace Context {
class ContextBase;
}

namespace DSP {
class Transform;
}

namespace UI {
class Canvas;
class MainPluginWindow;
struct MainPluginWindowNativeState;
} // namespace UI

class PluginFactory
{
public:
    // What the editor's opening hands to the main window it creates.
    struct EditorOpening
    {
        std::uint64_t parentWindow = 0; // the host's native parent window
        std::int32_t width = 0;         // the root frame's size
        std::int32_t height = 0;
        Plugin* plugin = nullptr;
        std::shared_ptr<UI::MainPluginWindowNativeState> nativeState; // its host window reused when given
    };

    // The process's factory, built with its definition by the first caller; never null.
    static std::shared_ptr<PluginFactory> GetGlobalFactory();
    // GetDefinition of the global factory.
    static const PluginDefinition* GetGlobalDefinition();

    PluginFactory() = default;
    PluginFactory(const PluginFactory&) = delete;
    PluginFactory& operator=(const PluginFactory&) = delete;
    virtual ~PluginFactory();

    virtual const PluginDefinition& GetDefinition() const = 0;

    // The creators answer a new object owned by the caller, or null when it cannot be made. (The DSP
    // root and the main window come as raw owners: their classes are known here by name only.)

    // The DSP root of an instance, which serves it as its element host.
    virtual DSP::Transform* NewTransform(Plugin& instance) = 0;
    // Gives the canvas's control kit the styled controls' creators and registers their window types;
    // nothing for a null canvas.
    virtual void SetupCanvas(UI::Canvas* canvas) = 0;
    // SetupCanvas on the canvas, then the editor's main window.
    virtual UI::MainPluginWindow* NewMainWindow(UI::Canvas* canvas, const EditorOpening& opening) = 0;
    // A new instance from the create call's values; null when the allocation fails.
    virtual std::unique_ptr<Plugin> NewPlugin(PluginCoreHostCallbackFunction hostCallback, std::int64_t hostReference,
                                              const String& secondHostText, const PluginCoreHostBlock& hostBlock,
                                              float sampleRate, DSP::ChannelConfig channelConfig, bool flag,
                                              bool traceFlag);
    // A new context holding the instance's UI code token; null when the allocation fails.
    virtual std::unique_ptr<Context::ContextBase> NewContext(std::shared_ptr<PluginUICodeToken> token);
};
