#pragma once

// One instance of the module, made and driven through its exported entry point as a host drives it, for
// the fuzz targets whose input reaches the plug-in. Make it after Fuzz::Sandbox(): its settings, data
// and history files go there.

#include "tools/client/ClientInstance.h"
#include "tools/client/ClientModule.h"
#include "tools/client/HostAnswers.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Fuzz {

class Instance
{
public:
    static constexpr float kSampleRate = 48000.0f;
    static constexpr std::uint32_t kStateVersion = 3;

    Instance();
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // The plug-in behind the handle; for its history delegate.
    Plugin& GetPlugin() const { return *m_instance->GetHandle(); }

    std::int32_t Call(std::int32_t opcode, std::int32_t context, void* block) const;
    // The state chunk sub-opcodes through the entry point; true when the call answered 0 and the
    // failure byte stayed clear.
    bool Restore(std::vector<std::uint8_t> chunk, std::uint32_t version) const;
    bool RestoreVersioned(std::vector<std::uint8_t> chunk, float version) const;
    // The full state; empty when the write failed.
    std::vector<std::uint8_t> Save() const;
    // One stereo block of the given samples, processed in place.
    std::int32_t Process(std::vector<float>& left, std::vector<float>& right);

private:
    PluginClient::Module m_module;
    PluginClient::HostAnswers m_host;
    std::unique_ptr<PluginClient::Instance> m_instance;
};

} // namespace Fuzz
