#pragma once

// Plugin: one plug-in instance in a host, created by opcode 1 and deleted by opcode 7. The entry
// dispatcher calls the operations below with the context and lock rules of each opcode: processing,
// settle and ticks on the host's processing thread under the processing lock, the editor and state
// chunks on the UI thread under the UI lock, the rest under the lock of the calling context.
//
// The operations are grouped by area. An operation whose area is not built yet answers as an instance
// without that facility: no parameters, no editor, no state, nothing to forward.

#include "plugincore/PluginCore.h"
#include "plugincore/PluginCoreBlocks.h"

#include "plugincore/dsp/ChannelConfig.h"

#include "qvbase/util/String.h"

#include <cstdint>

struct ParamDescriptionRecord;
struct ElementParamDescriptionRecord;
struct TransportRecord;

class Plugin : public PluginCore
{
public:
    // The value opcode 2 reports as the trace's capacity.
    static constexpr std::uint32_t kDiagnosticTraceCapacity = 200;

    // --- Construction and teardown -------------------------------------------------------------------
    // The arguments of the create block; the flag is not used.
    Plugin(PluginCoreHostCallbackFunction hostCallback, std::int64_t hostReference, const String& secondHostText,
           const PluginCoreHostBlock& hostBlock, float sampleRate, DSP::ChannelConfig channelConfig, bool flag,
           bool traceFlag);
    ~Plugin() override;

    // --- Block processing, stream format and latency -------------------------------------------------
    // Keeps the host's activation answer (host opcode 18; cleared when the query fails).
    void Activate();
    void Deactivate();
    void SetStreamFormat(std::int32_t context, float sampleRate, DSP::ChannelConfig channelConfig);
    std::uint32_t GetLatency(std::int32_t context) const;
    // Runs pending parameter work; answers the calling context's latency.
    std::uint32_t Reset(std::int32_t context);
    void SetTransportState(std::int32_t context, bool flag1, bool flag2);
    void onSettle();
    void Process(std::uint32_t frameCount, float** channels, TransportRecord* transport, bool flag1, bool flag2,
                 std::uint32_t extraBusCount, float** const* extraBusChannels,
                 const std::uint32_t* extraBusChannelCounts);
    // The four transform requests of opcodes 24 to 27.
    std::uint32_t ForwardTransformOp(std::uint32_t value);
    void ForwardTransformOp(float value);
    void ForwardTransformOp();
    bool ForwardTransformOp(std::uint32_t value0, std::uint32_t value4, std::uint32_t value8, std::uint64_t value16,
                            std::uint8_t* bytes24, bool& flag, std::uint8_t* bytes36);
    // True when the DSP root took the data.
    bool ForwardTransformData(std::uint32_t value, std::uint64_t value64);
    void SetHostValue(std::uint32_t value);
    bool IsActivated() const { return m_activated; }
    const HostActivation& GetHostActivation() const { return m_hostActivation; }

    // --- Host parameters ---------------------------------------------------------------------------------
    std::int32_t GetParamCount(std::uint32_t& count);
    // 6 when count is not the parameter count.
    std::int32_t GetParamDescriptions(std::uint32_t count, ParamDescriptionRecord* records);
    // 6 for an index beyond the list.
    std::int32_t GetParamValue(std::int32_t context, ParamValueBlock& value);
    std::int32_t SetParamValue(std::int32_t context, const ParamValueBlock& value);
    std::int32_t GetElementParamCount(std::uint32_t& count);
    std::int32_t GetElementParamDescriptions(std::uint32_t count, ElementParamDescriptionRecord* records);
    std::int32_t GetElementParamValue(std::int32_t context, ParamValueBlock& value);
    std::int32_t SetElementParamValue(std::int32_t context, const ParamValueBlock& value);
    std::int32_t HitTestParam(HitTestBlock& hitTest);

    // --- State chunks ------------------------------------------------------------------------------------
    // The size of the full state chunk.
    std::uint32_t SaveStateChunk();
    // Each true on success.
    bool WriteSnapshotChunk(std::uint32_t size, std::uint8_t* buffer);
    bool WriteStateChunk(std::uint32_t size, std::uint8_t* buffer);
    bool RestoreStateChunk(std::uint32_t size, const std::uint8_t* data, std::uint32_t version);

    // --- Editor hosting ----------------------------------------------------------------------------------
    // False when no editor could be opened (one is open already).
    bool OpenEditor(std::uint64_t parentWindow, std::int32_t width, std::int32_t height, std::uint32_t minimumWidth,
                    bool canvasSetting, bool traceOption);
    void CloseEditor(bool savePersistedParams);
    void EditorHookA();
    void EditorHookB();
    void EditorHookC();
    // True when the editor may close (and when there is none).
    bool QueryEditorClose();
    // Null while closed.
    std::uint64_t GetEditorNativeWindow() const;
    // True when the message counts as handled.
    bool PaintEditor(std::uint32_t message, std::uint32_t param1, std::uint32_t param2);
    void ResizeEditor(std::int32_t width, std::int32_t height);
    void MoveEditor(std::int32_t x, std::int32_t y);
    // Write the handled flag into the block; the answer is the operation's boolean.
    bool EditorKey(EditorKeyBlock& key);
    bool EditorMouse(EditorMouseBlock& mouse);
    std::int32_t HandlePrivateMessage(std::int32_t context, std::uint32_t messageId, std::uint32_t size,
                                      const std::uint8_t* data);

    // --- Diagnostics and debug options -------------------------------------------------------------------
    // Null output pointers are skipped.
    void GetDiagnosticTrace(std::uint32_t* counter, std::uint32_t* capacity, std::uint32_t* entryCount,
                            void* entries, std::uint64_t& creationCodeAddress, std::uint64_t& editorOpenCodeAddress);
    std::int32_t SetDebugOptions(DebugOptionsBlock& options);

    // --- Requests without effect -------------------------------------------------------------------------
    std::int32_t GetAuxiliaryCount(std::uint32_t& count);
    std::int32_t UnsupportedRequestA(void* block);
    std::int32_t UnsupportedRequestB(void* block);

private:
    bool m_activated = false;
    HostActivation m_hostActivation;
};
