#include "plugincore/HostCallback.h"

#include "plugincore/PluginCore.h"

HostCallback::HostCallback(PluginCoreHostCallbackFunction function, PluginCore& core)
    : m_function(function), m_core(function ? &core : nullptr)
{
}

std::int32_t HostCallback::operator()(std::int32_t hostOpcode, std::int32_t context, std::int64_t reference,
                                      void* block) const
{
    if (IsEmpty())
        throw EmptyHostCallback();
    m_core->BeforeHostCall(kPluginCoreMagic, hostOpcode, context);
    std::int32_t result = 0;
    try {
        result = m_function(kPluginCoreMagic, hostOpcode, context, reference, block);
    } catch (...) {
        m_core->AfterHostCall();
        throw;
    }
    m_core->AfterHostCall();
    return result;
}
