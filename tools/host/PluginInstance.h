#pragma once

// PluginInstance: one instance of the module, driven the way a host-format wrapper drives it. Created by
// opcode 1, destroyed by opcode 7 (after a deactivation when it was activated). Set-up, parameters and
// state go in as the UI context, audio as the processing context. Audio may come from a thread of its
// own while the UI calls come from another, as a host's processing and UI threads call.
// Every call that the module refuses throws HostError naming what was asked and the module's answer.

#include "plugincore/DescriptionRecord.h"
#include "plugincore/ParamDescriptionRecord.h"
#include "plugincore/ProcessRecord.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace OfflineHost {

class HostServices;
class PluginModule;

class PluginInstance
{
public:
    // Opcode 0: the product's description record.
    static PluginCoreDescription Describe(const PluginModule& module);

    PluginInstance(const PluginModule& module, HostServices& services, float sampleRate,
                   std::int32_t channelConfig);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    void SetStreamFormat(float sampleRate, std::int32_t channelConfig);

    std::vector<ParamDescriptionRecord> GetParamDescriptions();
    float GetParamValue(std::uint32_t index);
    void SetParamValue(std::uint32_t index, float value);

    // The full state chunk (opcode 31, sub-opcodes 0 and 2).
    std::vector<std::uint8_t> SaveState();
    // False when the module refused the chunk; version is the one the chunk is said to come from.
    bool RestoreState(const std::vector<std::uint8_t>& chunk, std::uint32_t version);

    void Activate();
    // Runs the pending parameter work on the processing side; answers the processing latency.
    std::uint32_t Reset();
    std::uint32_t GetLatency();
    // The latency last reported to the given side (opcode 18), without waiting for the processing side.
    std::uint32_t GetLatency(std::int32_t context);
    // One host block, processed in place; the transport record moves on by the block.
    void Process(std::uint32_t frames, float** channels);
    // One block with the transport stopped where it is, as a host keeps calling after playing ended.
    void ProcessStopped(std::uint32_t frames, float** channels);
    // While no block is processed: tells the module that the transport stopped, so that parameter
    // changes apply at once instead of waiting for the next block.
    void StopTransport();
    // Before audio starts again from the start of a file, while no block is processed: the elements
    // settle (opcode 21) and the transport record goes back to sample 0.
    void Settle();

    // Opcode 28: the editor opened as a child of the parent window, and closed again.
    void OpenEditor(std::uint64_t parentWindow, std::uint32_t width, std::uint32_t height);
    // The editor size the module allows for a proposed one (opcode 28, sub-opcode 10).
    std::pair<std::uint32_t, std::uint32_t> ConstrainEditorSize(std::uint32_t width, std::uint32_t height);
    void CloseEditor();
    // The open editor's native window (sub-opcode 6); 0 while closed.
    std::uint64_t GetEditorWindow();

private:
    std::int32_t Call(std::int32_t opcode, std::int32_t context, void* block);
    // Throws unless the answer is 0.
    void Require(std::int32_t opcode, std::int32_t answer) const;
    void ProcessWithTransport(std::uint32_t frames, float** channels);

    const PluginModule& m_module;
    HostServices& m_services;
    void* m_instance = nullptr;
    bool m_activated = false;
    bool m_editorOpen = false;
    // The module keeps a pointer to the transport record: it lives as long as the instance.
    TransportRecord m_transport{};
};

} // namespace OfflineHost
