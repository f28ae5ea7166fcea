#include "CoreModule.h"

#include "PortLayout.h"

#include "tools/client/ClientError.h"

#include <map>
#include <memory>
#include <mutex>

namespace Lv2Bundle {

namespace {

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
    try {
        // Never unloaded: an editor's timers and the module's static state outlive any one instance.
        std::unique_ptr<CoreModule> module(new CoreModule(path));
        return loaded.emplace(path, std::move(module)).first->second.get();
    } catch (const PluginClient::ClientError& error) {
        failure = error.what();
        return nullptr;
    }
}

} // namespace Lv2Bundle
