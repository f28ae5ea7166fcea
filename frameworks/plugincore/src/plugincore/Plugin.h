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

#include "plugincore/PluginBufferSizeLog.h"
#include "plugincore/PluginElementHost.h"
#include "plugincore/PluginProcessingState.h"

#include "plugincore/dsp/ChannelConfig.h"
#include "plugincore/dsp/ElementHost.h"
#include "plugincore/dsp/HostTransport.h"
#include "plugincore/dspset/Transform.h"
#include "plugincore/dspset/TransformOwner.h"
#include "plugincore/ui/model/HistoryDelegate.h"

#include "qvbase/util/FilePath.h"
#include "qvbase/util/Help.h"
#include "qvbase/util/MouseEvent.h"
#include "qvbase/util/StateTree.h"
#include "qvbase/util/String.h"
#include "qvbase/util/Trackable.h"
#include "qvbase/util/Uuid.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <utility>
#include <vector>

struct ParamDescriptionRecord;
struct ElementParamDescriptionRecord;
struct TransportRecord;
class PluginUICodeToken;

namespace Analytics {
class AnalyticsManager;
}

namespace Context {
class ContextBase;
}

namespace DSP {
class BufferProfiler;
}

namespace UI {
class Canvas;
class FileChangeChecker;
class MainPluginWindow;
struct MainPluginWindowNativeState;
class SimpleTimer;
} // namespace UI

namespace Util {
class ConfigFile;
class FFTPool;
class MemoryPool;
class TaskQueue;
} // namespace Util

class Plugin : public PluginCore,
               public PluginElementHost,
               public DSP::TransformOwner,
               public Trackable,
               public Util::HistoryDelegate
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

    // The host-facing flag of opcodes 3 and 4 (the element host's flag is IsRebuilding).
    using PluginCore::GetHostFlag;

    // While UI code runs, each host call leaves the token's bracket (end hook) and the last one to
    // return enters it again (begin hook).
    void BeforeHostCall(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context) override;
    void AfterHostCall() override;

    // Shared with the context (and the editor's canvas); it outlives the instance while they hold it.
    const std::shared_ptr<PluginUICodeToken>& GetUICodeToken() const { return m_uiCodeToken; }
    Context::ContextBase* GetContext() const { return m_context.get(); }
    // Fresh for every instance.
    const Util::Uuid& GetSessionId() const { return m_sessionId; }
    Util::Uuid& GetSessionId() { return m_sessionId; }
    // The plug-in settings store "SOFTWARE/<maker>/<product>" and the second store of the settings
    // folder (null when the definition names none).
    Util::ConfigFile* GetSettings() const { return m_settings.get(); }
    // Workers of the instance's task queue, read from the plug-in store at creation (0: the engine's
    // work runs inline on the processing thread); more than the queue's maximum give the maximum.
    static constexpr const char* kEngineThreadsSetting = "EngineThreads";
    static constexpr std::uint32_t kDefaultEngineThreads = 2;
    Util::ConfigFile* GetSecondSettings() const { return m_secondSettings.get(); }
    const std::shared_ptr<Analytics::AnalyticsManager>& GetAnalyticsManager() const { return m_analytics; }
    bool IsDestroying() const { return m_destroying; }

    // Every element's preferences (kind-1 parameters) from or to the plug-in settings store.
    void LoadPersistedParams();
    void SavePersistedParams();
    // The 100 ms UI timer's tick, inside the token's UI code bracket.
    void OnUITimer();

    // --- Element-host services of the pools and the task queue ---------------------------------------
    void ReserveScratch(std::uint32_t bytes) override;
    void* AllocateScratch(std::uint32_t bytes) override;
    void FreeScratch(void* block, std::uint32_t bytes) override;
    std::uint32_t GetScratchOffset() const override;
    void PrepareFFT(std::uint32_t order) override;
    IPP::FFTState_Float* GetFFTSpec(std::uint32_t order) override;
    std::uint8_t* GetFFTWorkBuffer() override;
    Util::TaskQueue* GetTaskQueue() override;
    DSP::ElementHost* GetElementHost() override { return this; }

    // --- The undo history's view of the instance -----------------------------------------------------
    std::uint32_t GetStateChunkSize() override;
    std::uint32_t GetSnapshotSize() override;
    std::uint32_t GetStateVersion() override;
    bool GetStateChunk(std::uint32_t size, std::uint8_t* buffer) override;
    bool GetSnapshot(std::uint32_t size, std::uint8_t* buffer) override;
    std::uint32_t GetChunkLength(std::span<const std::uint8_t> record) override;
    String GetHistoryFilePath() override;
    // The history file's name for a session mode: "Qv<short name>", then "-<session>" unless the mode is 0,
    // then ".hst".
    static String MakeHistoryFileName(const String& shortName, std::int32_t sessionMode, const Util::Uuid& session);
    // The session entry of a state tree: written, and read back as a valid identifier, only in session
    // mode 2.
    static void WriteSessionEntry(Util::StateTree& tree, std::int32_t sessionMode, const Util::Uuid& session);
    static checked_value<Util::Uuid> ReadSessionEntry(const Util::StateTree& tree, std::int32_t sessionMode);
    // Posts one refresh message to the open editor; another waits until the editor has handled it.
    void RequestEditorRefresh() override;
    void ClearEditorRefreshPending() { m_editorRefreshPending = false; }
    bool IsEditorRecreationPending() const { return m_processing.editorRecreationRequested; }
    // Null while closed.
    UI::MainPluginWindow* GetEditor() const { return m_editor.get(); }
    // Built at the first editor open and kept until the instance goes.
    UI::Canvas* GetCanvas() const { return m_canvas.get(); }

    // --- Plug-in files, help, language and version (PluginServices.cpp) ----------------------------------
    static constexpr const char* kHelpNotFoundTitle = "Help Not Found";
    static constexpr const char* kHelpNotFoundText =
        "The help file (%1) was not found. Please reinstall %2 in order to access its help file.";
    static constexpr const char* kLanguageValueName = "Lang";
    static constexpr const char* kDefaultLanguageCode = "en";
    static constexpr const char* kInstallPathValueName = "InstallPath";
    // The word that names the build's platform in the version text.
    static constexpr const char* kPlatformName = "LINUX64";
    // "<app data>/<maker>/<short name>/", created with its parents when missing (a failure leaves the path
    // as computed; the callers' file operations report their own errors).
    FilePath GetApplicationDataFolder() const;
    // The user preset folder in directory form: the "PresetFolder" setting, else "Global Presets" in the
    // application data folder; created with its parents when missing, the default when that fails.
    static constexpr const char* kPresetFolderSetting = "PresetFolder";
    static constexpr const char* kGlobalPresetsFolderName = "Global Presets";
    FilePath GetPresetFolder() const;
    // Stores the folder's text as "PresetFolder"; a failing store is not reported.
    void SetPresetFolder(const String& folder);
    // Null when the definition names no help file.
    FilePath GetHelpFilePath() const;
    // Opens the help file at a topic; a missing file answers false, telling the user when the editor is open.
    bool OpenHelpFile(checked_value<std::int32_t> contextId = {}, std::uint32_t count = 0,
                      const Util::HelpContextEntry* entries = nullptr);
    // The stored "Lang" value when it names a supported language (in any case), else "en".
    String GetLanguageCode() const;
    // "v<version>.<revision>" and "<platform>.<host format>", joined by "." or a line break.
    String GetVersionString(bool multiLine) const;
    // A parameter control of the editor: the element and the parameter it shows.
    struct ParamControl
    {
        const DSP::Element* element = nullptr;
        String paramName;
    };
    // Offers an editor mouse event over parameter controls to the host (host opcode 15); true when the
    // host took it. At most the first HostControlEventBlock::kMaxParamIndices automatable controls go.
    bool OfferControlEventToHost(UI::MouseEventType type, std::uint32_t modifiers,
                                 std::span<const ParamControl> controls);

    // --- Block processing, stream format and latency -------------------------------------------------
    // Keeps the host's activation answer (host opcode 18; cleared when the query fails).
    void Activate();
    // Around a process call's wait for the processing lock (the dispatcher's): the host counts as
    // processing meanwhile, so the UI side posts its parameter work instead of running it under the lock.
    void BeginWaitForProcessingLock();
    void EndWaitForProcessingLock();
    void Deactivate();
    // The lowest and highest sample rates an instance takes, at creation and in a stream-format change.
    // Below the lowest the engine's shortest window no longer spans its smallest transform, and the
    // band widths it derives from the rate grow without bound.
    static constexpr float kMinSampleRate = 8000.0f;
    static constexpr float kMaxSampleRate = 768000.0f;
    // A finite rate from kMinSampleRate to kMaxSampleRate.
    static bool IsSupportedSampleRate(float sampleRate);
    // Re-initialises when the rate or the configuration differs and no re-initialisation runs; false
    // (nothing changed) for a rate IsSupportedSampleRate refuses.
    bool SetStreamFormat(std::int32_t context, float sampleRate, DSP::ChannelConfig channelConfig);
    // The same with the current format, forced.
    void ReinitialiseNow();
    // The reported latency of context 1 (UI) or 0 (processing); 0 for any other context.
    std::uint32_t GetLatency(std::int32_t context) const;
    // Runs pending parameter work; answers the calling context's latency.
    std::uint32_t Reset(std::int32_t context);
    void UpdateLatency(std::int32_t context, bool report);
    // The host's added latency plus the UI latency (the UI latency alone when the host cannot say).
    std::int32_t GetTotalSystemDelay();
    bool IsDelayCompensationEnabled() const { return m_processing.latency.IsDelayCompensationEnabled(); }
    const checked_value<std::int32_t>& GetFrozenSystemDelay() const
    {
        return m_processing.latency.GetFrozenSystemDelay();
    }
    // Each does nothing for the current value; otherwise stores, reports and persists it.
    void SetDelayCompensationEnabled(bool enabled);
    void SetFrozenSystemDelay(const checked_value<std::int32_t>& delay);
    // No process call running, and the last one began less than 2500 ms ago.
    bool IsProcessingRecently() const;
    void SetTransportState(std::int32_t context, bool flag1, bool flag2);
    void onSettle();
    void OnProcessingTick(std::uint32_t value, std::uint64_t valueA, std::uint64_t valueB) override;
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
    // The buffer-size popover's log; capture is switched on it.
    PluginBufferSizeLog& GetBufferSizeLog() { return m_processing.bufferSizeLog; }
    PluginBufferSizeLog::Entries GetCapturedBufferSizes(std::uint32_t& capacity) const;
    std::uint32_t CountCapturedBufferSizes() const { return m_processing.bufferSizeLog.Count(); }
    // Parameter commands posted to the processing side and not yet released by the UI side.
    std::size_t CountPendingCommands() const;
    // Brackets every host block; its rate follows the stream format.
    const DSP::BufferProfiler* GetBufferProfiler() const { return m_profiler.get(); }
    // Null before the DSP root exists.
    DSP::ProductDSPSet* GetDSPSet() const;
    DSP::ParamSetImpl* GetParamSet() const;
    // Consumed by the UI timer.
    bool TakeUIRefreshRequest() { return m_processing.uiRefreshRequested.exchange(false); }
    bool TakeEditorRecreationRequest() { return std::exchange(m_processing.editorRecreationRequested, false); }

    // The stream format and the processing delay the DSP root reads.
    float GetSampleRate() const override { return m_processing.sampleRate; }
    DSP::ChannelConfig GetChannelConfig() const override { return m_processing.channelConfig; }
    std::uint32_t GetChannelCount() const { return m_processing.channelCount; }
    std::uint32_t GetProcessingSystemDelaySamples() const override;

    // Element-host services of processing, latency, commands and transport.
    bool IsProcessingRunning() const override;
    Atomic::CriticalSection* GetProcessingLock() override;
    bool GetFirstProcessFlag() const override { return m_processing.blockFlag1.load(); }
    bool GetSecondProcessFlag() const override { return m_processing.blockFlag2.load(); }
    void NotifyReserved() override {}
    void NotifyLatencyChanged(std::uint32_t side) override;
    // The re-entry guard of the stream-format change (the element host's option).
    bool IsReinitialising() const override { return m_processing.reinitialising; }
    // False (calling context 0) on the thread inside a process call.
    bool IsOutsideHostParamCall() const override { return !m_processing.inCall.IsCallingThread(); }
    // Whether a posted command may run now rather than at the next block.
    bool ShouldApplyDirectly() const override;
    // The rebuild flag (the element host's flag; PluginCore::GetHostFlag is the host-facing one).
    bool IsRebuilding() const override { return m_processing.rebuilding.load(); }
    void RegisterCommand(DSP::Element* element, DSP::DSPCommand* command) override;
    void UnregisterCommand(DSP::Element* element, DSP::DSPCommand* command) override;
    void RequestDeferredWork() override { m_processing.uiRefreshRequested.store(true); }
    std::uint32_t GetMaxBlockSize() const override;
    std::int64_t GetSamplePosition() const override;
    void SetBlockOffset(std::uint32_t offset) override;
    std::uint32_t GetBlockOffset() const override;
    // Whether the editor's native window exists.
    bool IsHostDriven() const override { return GetEditorNativeWindow() != 0; }
    DSP::TransportState GetTransportState() const override;
    checked_value<std::int64_t> GetTransportSamplePosition() const override;
    int GetPlayState() const override;
    checked_value<double> GetTempo() const override;
    DSP::LoopInfo GetLoop() const override;
    DSP::TimeSignature GetTimeSignature() const override;
    // Tick position, then the wrapper's values A, B and C.
    checked_value<double> GetTransportFieldA() const override;
    checked_value<double> GetTransportFieldB() const override;
    checked_value<double> GetTransportFieldC() const override;
    checked_value<double> GetTransportFieldD() const override;
    checked_value<double> GetSamplesToNextBeat() const override;
    // The transport values of the latest process call that carried a record, for any thread (the
    // host's own record is valid only during its call).
    DSP::HostTransport ReadLatestTransport() const;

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
    // A host set of one parameter from context 0 (processing side) or 1 (UI side); always 0.
    std::int32_t WriteParamFromHost(std::int32_t context, const DSP::Element::ParamHandle& param, float value);
    // Answers kParamInterceptorSkips for (context, automatable index) to leave that set unwritten.
    using ParamInterceptor = std::function<std::int32_t(std::int32_t context, std::uint32_t index)>;
    static constexpr std::int32_t kParamInterceptorSkips = 1;
    // Installs or replaces the interceptor; an empty one lets every set through.
    void SetParamInterceptor(ParamInterceptor interceptor);
    // Element-host notifications to the host (host opcode 1, context 1) for automatable parameters:
    // begin and end of an editor change while the editor is open, and the new value.
    void BeginParamGesture(DSP::Element* element, const String& name) override;
    void EndParamGesture(DSP::Element* element, const String& name) override;
    void ReportParamChange(DSP::Element* element, const String& name) override;
    // Sends kind with the UI-side value; nothing for a parameter outside the automatable list.
    void NotifyHostParamChange(std::uint32_t kind, const DSP::Element* element, const String& name);

    // --- State chunks ------------------------------------------------------------------------------------
    // The size of the full state chunk.
    std::uint32_t SaveStateChunk();
    // The size of a snapshot chunk of the current state.
    std::uint32_t GetSnapshotChunkSize();
    // Each true on success.
    bool WriteSnapshotChunk(std::uint32_t size, std::uint8_t* buffer);
    bool WriteStateChunk(std::uint32_t size, std::uint8_t* buffer);
    // False, with nothing changed, for a chunk that does not decode or parse.
    bool RestoreStateChunk(std::uint32_t size, const std::uint8_t* data, std::uint32_t version) override;
    bool RestoreStateChunkVersioned(std::uint32_t size, const std::uint8_t* data, float version,
                                    std::uint8_t& accepted) override;

    // The trees the chunks carry, and their parts.
    Util::StateTree BuildStateTree();
    Util::StateTree BuildSnapshotTree();
    Util::StateTree BuildDSPStateTree();
    Util::StateTree BuildSnapshotDSPStateTree();
    Util::StateTree BuildContextStateTree();
    Util::StateTree BuildSnapshotContextStateTree();
    // The JSON text with its terminating NUL, as a chunk stores it.
    static std::vector<std::uint8_t> StateTreeToJson(const Util::StateTree& tree);
    // Absent when the text does not parse.
    static checked_value<Util::StateTree> JsonToStateTree(std::span<const std::uint8_t> json);
    // False, with nothing applied, when the text does not parse or a section is malformed.
    bool ApplyStateTree(std::span<const std::uint8_t> json);

    // The chunk format: a u32 text length, then the text compressed by zlib.
    static constexpr std::uint32_t kChunkHeaderSize = 4;
    // The largest text length a chunk may declare.
    static constexpr std::uint32_t kMaxChunkTextLength = 64u << 20;
    // Empty when compression fails.
    static std::vector<std::uint8_t> CompressText(std::span<const std::uint8_t> text);
    static std::uint32_t CompressChunk(std::span<const std::uint8_t> text);
    // Writes as much of the chunk as fits; true only when the buffer holds it exactly.
    static bool EncodeChunk(std::span<const std::uint8_t> text, std::uint32_t size, std::uint8_t* buffer);
    // The text of a chunk; absent when its stream does not end within the chunk or inflates to more than
    // the declared length. Hosts pad chunks: bytes after the stream and a declared length above the
    // text's are accepted.
    static checked_value<std::vector<std::uint8_t>> DecodeChunk(std::uint32_t size, const std::uint8_t* data);
    // Inflates the chunk at the start of data into text; answers the bytes the chunk takes (what follows
    // its stream is left alone), 0 when the stream is damaged, cut short or longer than the declared length.
    static std::uint32_t InflateChunk(std::uint32_t size, const std::uint8_t* data, std::vector<std::uint8_t>& text);

    // --- Editor hosting ----------------------------------------------------------------------------------
    // False when no editor could be opened (one is open already).
    bool OpenEditor(std::uint64_t parentWindow, std::int32_t width, std::int32_t height, std::uint32_t minimumWidth,
                    bool canvasSetting, bool traceOption);
    void CloseEditor(bool savePersistedParams);
    // Closes and opens the editor again in the same native window (a deferred stream-format change).
    void ReopenEditor();
    // True on the thread that last opened the editor.
    bool IsOnEditorThread() const;
    // Watches the files "reinstantiate.txt" in the override folder names; a change asks the host wrapper
    // to re-instantiate the plug-in.
    void WatchReinstantiateFile(const String& overrideFolder);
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
    void GetDiagnosticTrace(std::uint32_t* counter, std::uint32_t* capacity, std::uint32_t* entryCount, void* entries,
                            std::uint64_t& creationCodeAddress, std::uint64_t& editorOpenCodeAddress);
    std::int32_t SetDebugOptions(DebugOptionsBlock& options);

    // --- Requests without effect -------------------------------------------------------------------------
    std::int32_t GetAuxiliaryCount(std::uint32_t& count);
    std::int32_t UnsupportedRequestA(void* block);
    std::int32_t UnsupportedRequestB(void* block);

private:
    // --- State chunks (PluginState.cpp) ---
    struct PendingState;
    // The sections both trees share, in their order.
    Util::StateTree AssembleStateTree(Util::StateTree dspState, Util::StateTree contextState);
    bool WriteFullStateChunk(std::uint32_t size, std::uint8_t* buffer);
    bool RestoreLegacyChunk(std::uint32_t size, const std::uint8_t* data, std::uint32_t version);
    bool ApplyUnversionedStateTree(const Util::StateTree& tree, PendingState& pending);
    bool ApplyStateTreeV1(const Util::StateTree& tree, PendingState& pending);
    void ApplyDSPState(const PendingState& pending);
    void ApplyContextState(const PendingState& pending);

    // --- Block processing, stream format and latency (PluginProcessing.cpp) ---
    void Reinitialise(float sampleRate, DSP::ChannelConfig channelConfig, bool force);
    void RebuildProcessing(float sampleRate, DSP::ChannelConfig channelConfig);
    std::vector<std::uint8_t> SaveElementState();
    void KeepElementsAlive();
    void CancelPendingCommands();
    void RunPendingElementCommands();
    void ProcessPieces(std::uint32_t frameCount, float** channels, std::uint32_t extraBusCount,
                       float** const* extraBusChannels, const std::uint32_t* extraBusChannelCounts);
    std::uint32_t ComputeLatency(std::int32_t context) const;
    // The host's record of the last process call, read as transport answers.
    DSP::HostTransport ReadTransport() const;
    DSP::HostTransport ToHostTransport(const TransportRecord* record) const;

    // --- Host parameters (PluginParams.cpp) ---
    const DSP::Element::ParamHandle* FindAutomatableParam(std::uint32_t index) const;
    // 6 for a null parameter.
    std::int32_t ReadParamForHost(std::int32_t context, const DSP::Element::ParamHandle* param, float& value);
    // Completes a latency change the calling side marked stale.
    void ServiceStaleLatency(std::int32_t context);
    // False during a stream-format change and while a deferred state chunk waits.
    bool MayNotifyHostParamChange() const;

    // --- Construction (PluginLifecycle.cpp), in its order ---
    void CreateContext();
    void OpenSettingsStores();
    void StartDiagnosticTrace();
    void ReadLatencySettings();
    void CreateTaskQueue();
    void CreateDSPRoot();
    void SetupAnalytics();
    void ConnectDSPRootSignals();
    void CreateUITimer();

    // Filled only while the trace option is on.
    struct DiagnosticTrace
    {
        std::vector<std::uint64_t> entries;
        std::uint32_t counter = 0;
        std::uint64_t creationCodeAddress = 0;
        std::uint64_t editorOpenCodeAddress = 0;
    };

    // Declared so that, should construction fail, the members go in the reverse of their dependencies:
    // the DSP root and the processing state (which keeps elements alive) before the pools, the queue
    // and the stores they use.
    bool m_traceOption = false;
    std::unique_ptr<Util::ConfigFile> m_settings;
    std::unique_ptr<Util::ConfigFile> m_secondSettings;
    std::unique_ptr<Util::MemoryPool> m_memoryPool;
    std::unique_ptr<Util::FFTPool> m_fftPool;
    std::unique_ptr<DSP::BufferProfiler> m_profiler;
    std::unique_ptr<Util::TaskQueue> m_taskQueue;
    std::shared_ptr<Analytics::AnalyticsManager> m_analytics;
    Util::Uuid m_sessionId;
    DiagnosticTrace m_trace;
    std::unique_ptr<Atomic::CriticalSection> m_allocationLock;
    std::unique_ptr<UI::SimpleTimer> m_uiTimer;
    std::unique_ptr<Context::ContextBase> m_context;
    std::shared_ptr<PluginUICodeToken> m_uiCodeToken;
    // The editor and what outlives it: the canvas, the arguments it was opened with.
    struct EditorOpening
    {
        std::uint64_t parentWindow = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::uint32_t minimumWidth = 0;
        bool canvasSetting = false;
        std::shared_ptr<UI::MainPluginWindowNativeState> nativeState;
    };
    bool OpenEditor(const EditorOpening& opening, bool traceOption);
    // What opening the same editor again takes, from the open one.
    EditorOpening CaptureEditorOpening() const;
    void CreateCanvas();
    std::unique_ptr<UI::Canvas> m_canvas;
    std::unique_ptr<UI::MainPluginWindow> m_editor;
    std::uint64_t m_editorNativeWindow = 0;
    std::thread::id m_editorThread;
    bool m_editorThreadSet = false;
    std::atomic<bool> m_editorRefreshPending{false};
    std::unique_ptr<UI::FileChangeChecker> m_reinstantiateWatcher;
    bool m_destroying = false;

    bool m_activated = false;
    HostActivation m_hostActivation;
    PluginProcessingState m_processing;
    // The DSP root; built by construction after the element host is ready.
    std::unique_ptr<DSP::Transform> m_transform;
    ParamInterceptor m_paramInterceptor;
};
