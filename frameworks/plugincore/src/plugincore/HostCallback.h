#pragma once

// HostCallback: the wrapper's host callback function together with the core that owns it. A call runs
// the core's before-host-call hook, the wrapper's function with the magic number and the after-host-call
// hook, on the calling thread. An empty callback (the wrapper gave none) raises EmptyHostCallback on
// every call instead, before any hook.

#include "plugincore/PluginCoreBlocks.h"

#include <cstdint>
#include <functional>

class PluginCore;

class EmptyHostCallback : public std::bad_function_call
{
public:
    const char* what() const noexcept override { return "call to empty boost::function"; }
};

class HostCallback
{
public:
    HostCallback() = default;
    HostCallback(PluginCoreHostCallbackFunction function, PluginCore& core);

    bool IsEmpty() const { return m_function == nullptr; }

    // The wrapper's answer; 0 means success.
    std::int32_t operator()(std::int32_t hostOpcode, std::int32_t context, std::int64_t reference, void* block) const;

private:
    PluginCoreHostCallbackFunction m_function = nullptr;
    PluginCore* m_core = nullptr;
};
