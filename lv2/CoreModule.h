#pragma once

// CoreModule: WX6Dcrackle.so loaded from a bundle folder by the entry point's client (tools/client).
// One per folder and process, loaded on first use and kept for the process's lifetime (the module keeps
// process-wide state: fonts, its UI run loop). Shared by every thread; the module itself says which of
// its calls may come from which thread.

#include "tools/client/ClientModule.h"

#include <string>

namespace Lv2Bundle {

class CoreModule : public PluginClient::Module
{
public:
    // The module in folder; null when it does not load, with the reason in failure.
    static const CoreModule* Load(const std::string& folder, std::string& failure);

private:
    explicit CoreModule(const std::string& path) : Module(path, Lifetime::kProcess) {}
};

} // namespace Lv2Bundle
