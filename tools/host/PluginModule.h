#pragma once

// PluginModule: the plug-in module as the entry point's client loads it (tools/client): by its absolute
// path, or the entry points of the core linked into the host itself, with the run-loop functions
// through which the host runs the module's deferred UI work on its own thread.

#include "tools/client/ClientModule.h"

namespace OfflineHost {

class PluginModule : public PluginClient::Module
{
public:
    using Module::Module;
};

} // namespace OfflineHost
