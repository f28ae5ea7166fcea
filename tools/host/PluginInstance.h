#pragma once

// PluginInstance: one instance of the module through the entry point's client (tools/client), driven
// the way a host-format wrapper drives it, with the offline host's identity and its host services as
// the host callback. Every call that the module refuses throws, the processing calls included, with the
// one message the user sees (what was asked and the module's answer): HostError from creation, the
// stream format, parameters, state restoring and processing, the client's ClientError from the rest.

#include "HostError.h"
#include "PluginModule.h"

#include "tools/client/ClientInstance.h"

#include <cstdint>
#include <vector>

namespace OfflineHost {

class HostServices;

class PluginInstance : public PluginClient::Instance
{
public:
    // Opcode 0: the product's description record.
    static PluginCoreDescription Describe(const PluginModule& module);

    PluginInstance(const PluginModule& module, HostServices& services, float sampleRate, std::int32_t channelConfig);

    void SetStreamFormat(float sampleRate, std::int32_t channelConfig);
    void SetParamValue(std::uint32_t index, float value);
    // False when the module refused the chunk; version is the one the chunk is said to come from.
    bool RestoreState(const std::vector<std::uint8_t>& chunk, std::uint32_t version);
    void Process(std::uint32_t frames, float** channels);
    // One block with the transport stopped where it is, as a host keeps calling after playing ended.
    void ProcessStopped(std::uint32_t frames, float** channels);
    void StopTransport();
};

} // namespace OfflineHost
