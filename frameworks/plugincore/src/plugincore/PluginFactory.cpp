#include "plugincore/PluginFactory.h"

#include "plugincore/ContextBase.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginFactoryImpl.h"

#include <new>

std::shared_ptr<PluginFactory> PluginFactory::GetGlobalFactory()
{
    // Built inside the static's initialisation, so that threads asking at once wait for one factory.
    static const std::shared_ptr<PluginFactory> factory = std::make_shared<PluginFactoryImpl>();
    return factory;
}

const PluginDefinition* PluginFactory::GetGlobalDefinition()
{
    return &GetGlobalFactory()->GetDefinition();
}

PluginFactory::~PluginFactory() = default;

std::unique_ptr<Plugin> PluginFactory::NewPlugin(PluginCoreHostCallbackFunction hostCallback,
                                                 std::int64_t hostReference, const String& secondHostText,
                                                 const PluginCoreHostBlock& hostBlock, float sampleRate,
                                                 DSP::ChannelConfig channelConfig, bool flag, bool traceFlag)
{
    try {
        return std::make_unique<Plugin>(hostCallback, hostReference, secondHostText, hostBlock, sampleRate,
                                        channelConfig, flag, traceFlag);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<Context::ContextBase> PluginFactory::NewContext(std::shared_ptr<PluginUICodeToken> token)
{
    try {
        return std::make_unique<Context::ContextBase>(std::move(token));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
