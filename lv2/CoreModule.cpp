#include "CoreModule.h"

#include "PortLayout.h"

#include "plugincore/PluginCoreBlocks.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace Lv2Bundle {

namespace {

constexpr const char* kEntryPointName = "PluginCoreCallback";
constexpr const char* kRunLoopFdName = "PluginCoreRunLoopFd";
constexpr const char* kRunLoopDispatchName = "PluginCoreRunLoopDispatch";

std::string ModulePath(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder + kModuleFileName;
    return folder + "/" + kModuleFileName;
}

} // namespace

const CoreModule* CoreModule::Load(const std::string& folder, std::string& failure)
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<CoreModule>> loaded;
    const std::string path = ModulePath(folder);
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto found = loaded.find(path); found != loaded.end())
        return found->second.get();
    // Never unloaded: an editor's timers and the module's static state outlive any one instance.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
        failure = std::string("cannot load ") + path + ": " + dlerror();
        return nullptr;
    }
    std::unique_ptr<CoreModule> module(new CoreModule);
    module->m_entry = reinterpret_cast<EntryPoint>(dlsym(library, kEntryPointName));
    module->m_runLoopFd = reinterpret_cast<RunLoopFdFunction>(dlsym(library, kRunLoopFdName));
    module->m_runLoopDispatch = reinterpret_cast<RunLoopDispatchFunction>(dlsym(library, kRunLoopDispatchName));
    if (!module->m_entry) {
        failure = path + " does not export " + kEntryPointName;
        return nullptr;
    }
    return loaded.emplace(path, std::move(module)).first->second.get();
}

std::int32_t CoreModule::Call(std::int32_t opcode, std::int64_t context, void* instance, void* block) const
{
    return m_entry(kPluginCoreMagic, opcode, context, instance, block);
}

int CoreModule::GetRunLoopFd() const
{
    return m_runLoopFd ? m_runLoopFd() : -1;
}

std::int32_t CoreModule::DispatchUIWork() const
{
    return m_runLoopDispatch ? m_runLoopDispatch() : -1;
}

} // namespace Lv2Bundle
