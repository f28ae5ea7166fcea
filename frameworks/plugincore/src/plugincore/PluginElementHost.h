#pragma once

// PluginElementHost: DSP::ElementHost as the plug-in instance implements it. The instance's core
// already answers a GetHostFlag of its own (the host-facing flag of opcodes 3 and 4), so the element
// host's flag of that name, the instance's rebuild flag, is answered through IsRebuilding, and its
// option, the re-entry guard of a stream-format change, through IsReinitialising.

#include "plugincore/dsp/ElementHost.h"

class PluginElementHost : public DSP::ElementHost
{
public:
    bool GetHostFlag() const final { return IsRebuilding(); }
    bool GetHostOption() const final { return IsReinitialising(); }
    // True while the processing is being rebuilt.
    virtual bool IsRebuilding() const = 0;
    // True while a stream-format change (or the construction) runs.
    virtual bool IsReinitialising() const = 0;
};
