#pragma once

// CoreInstance: one instance of the module through the entry point's client (tools/client), with what
// the LV2 wrapper adds: the LV2 host's identity, activation that ends the module's window of host
// processing, and a state, a latency and an editor that are simply absent when the module refuses.
// Set-up, parameters from the editor, state and the editor go in as the UI context; processing and the
// host's own parameter values as the processing context. Failures of set-up throw std::runtime_error
// (the client's ClientError); the calls of the processing thread answer the module's result and never
// throw.

#include "plugincore/DescriptionRecord.h"
#include "plugincore/ParamDescriptionRecord.h"
#include "plugincore/PluginCoreBlocks.h"
#include "tools/client/ClientInstance.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Lv2Bundle {

class CoreModule;

class CoreInstance
{
public:
    // The host-information text: the language stays English, since ports are found by English name.
    static constexpr const char* kHostInfo = "Host:LV2|Version:1.0|Lang:en";
    // The closest host format: a host with its own UI and automation threads.
    static constexpr std::int32_t kHostFormat = PluginCoreHostFormats::kVST3;

    CoreInstance(const CoreModule& module, PluginCoreHostCallbackFunction callback, std::int64_t reference,
                 float sampleRate, std::int32_t channelConfig);
    // For a host that only answers the module's queries (the bundle's answers, AnswerHostQuery), as the
    // bundle's tools do.
    CoreInstance(const CoreModule& module, float sampleRate, std::int32_t channelConfig);
    ~CoreInstance();
    CoreInstance(const CoreInstance&) = delete;
    CoreInstance& operator=(const CoreInstance&) = delete;

    const CoreModule& GetModule() const { return m_module; }

    // The module's description record; throws when the module gives none.
    static PluginCoreDescription Describe(const CoreModule& module);

    std::vector<ParamDescriptionRecord> GetParamDescriptions();
    // The index of the parameter with that name; throws when there is none.
    static std::uint32_t FindParameter(const std::vector<ParamDescriptionRecord>& records, const char* name);
    std::int32_t SetParamValue(std::int32_t context, std::uint32_t index, float value);

    // Both tell the module that the host does not process until the next block: a setting made in
    // between (a Quality among them) is applied at once, so the next block already runs it and reports
    // its latency, instead of being handed over while blocks come.
    void Activate();
    void Deactivate();
    // Tells the module, from the processing thread, that the host processes (also when this block is
    // not processed): a Quality set from then on is built away from that thread and handed over.
    void Tick();
    // The processing side's latency in samples (0 when the module does not answer).
    std::uint32_t GetLatency();
    // One block, processed in place; the transport moves on by the block.
    std::int32_t Process(std::uint32_t frames, float** channels);

    // The full state chunk; empty when the module has none.
    std::vector<std::uint8_t> SaveState();
    // False when the module refused the chunk. The chunk goes in as one of the module's own state
    // version, the one its description gives. Not while a block is processed: the module counts the
    // host as not processing until the next block and applies the chunk at once (a Quality is built
    // on the calling thread).
    bool RestoreState(std::vector<std::uint8_t> chunk);

    // The editor's size as the module gives it.
    std::pair<std::uint32_t, std::uint32_t> GetEditorSize();
    // The editor as a child of the parent window; answers its own window, 0 when it did not open.
    std::uint64_t OpenEditor(std::uint64_t parent, std::uint32_t width, std::uint32_t height);
    void CloseEditor();

private:
    // Ends the module's window of host processing (it otherwise lasts a while after the last block).
    void EndProcessing();

    const CoreModule& m_module;
    PluginClient::Instance m_client;
    // The module's own state version, which a restored chunk is said to come from.
    std::uint32_t m_stateVersion = 0;
};

} // namespace Lv2Bundle
