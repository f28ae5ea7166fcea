#pragma once

// The built module, loaded the way a host-format wrapper loads it, for as long as the object lives.

#include <dlfcn.h>

#include <cstdint>

namespace InstanceTesting {

using EntryPoint = std::int32_t (*)(std::int32_t, std::int32_t, std::int64_t, void*, void*);

class LoadedModule
{
public:
    LoadedModule() : m_handle(dlopen(VENDARO_MODULE_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedModule()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool IsLoaded() const { return m_handle != nullptr; }
    // The exported symbol, null when the module does not export it.
    void* Find(const char* name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }
    template <typename Function>
    Function Get(const char* name) const
    {
        return reinterpret_cast<Function>(Find(name));
    }
    EntryPoint GetEntry() const { return Get<EntryPoint>("PluginCoreCallback"); }

private:
    void* m_handle;
};

} // namespace InstanceTesting
