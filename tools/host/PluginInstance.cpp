#include "PluginInstance.h"

#include "HostServices.h"

#include "tools/client/ClientError.h"

namespace OfflineHost {

namespace {

constexpr PluginClient::HostIdentity kIdentity{HostServices::kHostInfo, PluginCoreHostFormats::kSA};

// The client's refusals as the host's own failures, which the host may add to.
template <typename F>
auto AsHostError(F&& f)
{
    try {
        return f();
    } catch (const PluginClient::ClientError& error) {
        throw HostError(error.what());
    }
}

} // namespace

PluginCoreDescription PluginInstance::Describe(const PluginModule& module)
{
    return AsHostError([&] { return Instance::Describe(module, kIdentity); });
}

PluginInstance::PluginInstance(const PluginModule& module, HostServices& services, float sampleRate,
                               std::int32_t channelConfig)
try : Instance(module, services, kIdentity, sampleRate, channelConfig) {
} catch (const PluginClient::ClientError& error) {
    throw HostError(error.what());
}

void PluginInstance::SetStreamFormat(float sampleRate, std::int32_t channelConfig)
{
    AsHostError([&] { Instance::SetStreamFormat(sampleRate, channelConfig); });
}

void PluginInstance::SetParamValue(std::uint32_t index, float value)
{
    AsHostError([&] { Require(PluginCoreOpcodes::kSetParamValue, Instance::SetParamValue(kUI, index, value)); });
}

bool PluginInstance::RestoreState(const std::vector<std::uint8_t>& chunk, std::uint32_t version)
{
    return AsHostError([&] { return Instance::RestoreState(chunk, version); });
}

void PluginInstance::Process(std::uint32_t frames, float** channels)
{
    AsHostError([&] { Require(PluginCoreOpcodes::kProcess, Instance::Process(frames, channels)); });
}

void PluginInstance::ProcessStopped(std::uint32_t frames, float** channels)
{
    AsHostError([&] { Require(PluginCoreOpcodes::kProcess, Instance::ProcessStopped(frames, channels)); });
}

void PluginInstance::StopTransport()
{
    AsHostError([&] { Require(PluginCoreOpcodes::kSetTransportState, Instance::StopTransport()); });
}

} // namespace OfflineHost
