#include "plugincore/PluginFactory.h"

#include "plugincore/ContextBase.h"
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

// The instance class is not part of the library yet: no instance can be made.
Plugin* PluginFactory::NewPlugin(const PluginCoreCreateInfo&)
{
    return nullptr;
}

std::unique_ptr<Context::ContextBase> PluginFactory::NewContext(std::shared_ptr<PluginUICodeToken> token)
{
    try {
        return std::make_unique<Context::ContextBase>(std::move(token));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
