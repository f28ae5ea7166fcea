#pragma once

// PluginClient::Instance: one instance of the module, created by opcode 1 and destroyed by opcode 7
// (after closing its editor and deactivating it), driven the way a host-format wrapper drives it. The
// host's answers (HostAnswers) are its host callback, and the time of every call is added to them; a
// host with a callback of its own hands that over instead.
// Set-up, parameters, state and the editor go in as the UI context, audio as the processing context;
// audio may come from a thread of its own while the UI calls come from another. Set-up calls that the
// module refuses throw ClientError naming what was asked and the module's answer; the calls a
// processing thread makes (Process, SetParamValue) answer the module's result and never throw.

#include "plugincore/DescriptionRecord.h"
#include "plugincore/ParamDescriptionRecord.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/ProcessRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PluginClient {

class HostAnswers;
class Module;

// How the host introduces itself in the create and describe blocks.
struct HostIdentity
{
    const char* hostInfo;    // "Host:name|Version:1.0|Lang:en"
    std::int32_t hostFormat; // PluginCoreHostFormats
};

class Instance
{
public:
    static constexpr std::int32_t kUI = PluginCoreContexts::kUI;
    static constexpr std::int32_t kProcessing = PluginCoreContexts::kProcessing;

    // Opcode 0: the product's description record. Throws ClientError.
    static PluginCoreDescription Describe(const Module& module, const HostIdentity& identity);

    // Throws ClientError when the module makes no instance.
    Instance(const Module& module, HostAnswers& host, const HostIdentity& identity, float sampleRate,
             std::int32_t channelConfig);
    Instance(const Module& module, PluginCoreHostCallbackFunction callback, std::int64_t reference,
             const HostIdentity& identity, float sampleRate, std::int32_t channelConfig);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // What the destructor does, done now for a host that checks it: the editor closed, the instance
    // deactivated and destroyed (opcode 7); answers the module's result. Calls after it reach the module
    // with no instance.
    std::int32_t Destroy();

    const Module& GetModule() const { return m_module; }
    // The module's handle of the instance.
    Plugin* GetHandle() const { return m_instance; }

    // The entry point for this instance; answers the module's result.
    std::int32_t Call(std::int32_t opcode, std::int32_t context, void* block);
    // Throws ClientError, naming the opcode's action and the answer's meaning, unless the answer is 0.
    static void Require(std::int32_t opcode, std::int32_t answer);
    // "describing the parameters" for opcode 9.
    static std::string NameAction(std::int32_t opcode);

    void SetStreamFormat(float sampleRate, std::int32_t channelConfig);

    std::vector<ParamDescriptionRecord> GetParamDescriptions();
    // The index of the parameter of that name; none when there is none.
    static std::optional<std::uint32_t> FindParameter(const std::vector<ParamDescriptionRecord>& records,
                                                      const std::string& name);
    float GetParamValue(std::uint32_t index);
    std::int32_t SetParamValue(std::int32_t context, std::uint32_t index, float value);

    // The full state chunk (opcode 31, sub-opcodes 0 and 2). Throws ClientError when the module has no
    // state to give or does not write it.
    std::vector<std::uint8_t> SaveState();
    // The chunk restored (sub-opcode 1 with the version the chunk is said to come from, or 3 with a
    // float version): answers whether the module took it. Throws ClientError when it refuses the call.
    bool RestoreState(std::vector<std::uint8_t> chunk, std::uint32_t version);
    bool RestoreVersionedState(std::vector<std::uint8_t> chunk, float version);

    void Activate();
    void Deactivate();
    bool IsActivated() const { return m_activated; }
    // Runs the pending parameter work on the processing side; answers the processing latency.
    std::uint32_t Reset();
    // The latency last reported to the given side (opcode 18).
    std::uint32_t GetLatency(std::int32_t context = kProcessing);
    // One host block, processed in place; the transport record moves on by the block. Allocates nothing.
    std::int32_t Process(std::uint32_t frames, float** channels);
    // One block with the transport stopped where it is, as a host keeps calling after playing ended.
    std::int32_t ProcessStopped(std::uint32_t frames, float** channels);
    // One block with the host's own transport record, which the instance's record takes over.
    std::int32_t Process(std::uint32_t frames, float** channels, const TransportRecord& transport);
    // While no block is processed: tells the module that the transport stopped, so that parameter
    // changes apply at once instead of waiting for the next block.
    std::int32_t StopTransport();
    // Before audio starts again from the start, while no block is processed: the elements settle
    // (opcode 21) and the transport record goes back to sample 0.
    void Settle();

    // Opcode 28: the editor opened as a child of the parent window, and closed again.
    void OpenEditor(std::uint64_t parentWindow, std::uint32_t width, std::uint32_t height);
    // The editor size the module allows for a proposed one (sub-opcode 10); 0 x 0 asks for its own.
    std::pair<std::uint32_t, std::uint32_t> ConstrainEditorSize(std::uint32_t width, std::uint32_t height);
    // The open editor's native window (sub-opcode 6); 0 while closed.
    std::uint64_t GetEditorWindow();
    bool IsEditorOpen() const { return m_editorOpen; }
    void CloseEditor();

private:
    // Sends a filled restore block; answers whether the module took the chunk.
    bool Restore(StateChunkBlock& block);
    std::int32_t ProcessWithTransport(std::uint32_t frames, float** channels);
    void Create(PluginCoreHostCallbackFunction callback, std::int64_t reference, const HostIdentity& identity,
                float sampleRate, std::int32_t channelConfig);

    const Module& m_module;
    HostAnswers* m_host = nullptr; // null: the calls' time is not kept
    Plugin* m_instance = nullptr;
    bool m_activated = false;
    bool m_editorOpen = false;
    // The module keeps a pointer to the transport record: it lives as long as the instance.
    TransportRecord m_transport{};
    ProcessRecord m_record{};
};

} // namespace PluginClient
