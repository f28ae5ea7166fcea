// The audio side of Plugin: host blocks, the stream format, latency and the element-host services of
// processing, commands and transport.

#include "plugincore/Plugin.h"

#include "analytics/AnalyticsManager.h"
#include "plugincore/PluginBlockSplitter.h"
#include "plugincore/PluginDefinition.h"
#include "plugincore/ThreadController.h"

#include "plugincore/dsp/BufferProfiler.h"
#include "plugincore/dsp/Element.h"

#include "qvbase/util/Clock.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/PerfLog.h"
#include "qvbase/util/ScopedFlag.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

constexpr std::uint32_t kCapturedBufferSizeCapacity = PluginBufferSizeLog::kCapacity;
// Host formats whose commands always run at once.
constexpr std::int32_t kHostFormatAU = 9;
constexpr std::int32_t kHostFormatDPMAS = 4;
constexpr std::int32_t kSettlePerfLogLevel = 0;
constexpr const char* kSettlePerfLogLabel = "void __cdecl Plugin::onSettle(void)";

// A sample that is not a finite number (NaN or infinity: all exponent bits set) becomes silence, so that
// one bad sample from the host cannot spread through the engine's filters into all later output. Written
// on the bits so that the loop vectorises.
void SilenceNonFiniteSamples(float* samples, std::uint32_t count)
{
    constexpr std::uint32_t kExponentMask = 0x7F800000u;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &samples[i], sizeof(bits));
        samples[i] = (bits & kExponentMask) == kExponentMask ? 0.0f : samples[i];
    }
}

// The marks of one process call or processing tick, cleared on every way out; a process call is
// also one block of the instance's buffer profiler.
class ProcessingCall
{
public:
    explicit ProcessingCall(PluginProcessingState& state, DSP::BufferProfiler* profiler = nullptr,
                            std::uint32_t frames = 0)
        : m_state(state), m_profiler(profiler)
    {
        if (m_profiler)
            m_profiler->BeginBuffer(frames, true);
        m_state.activity.BeginProcessCall(Util::GetTickCount());
        m_state.inCall.Set();
        m_state.lastProcessingThread.Set();
    }
    ~ProcessingCall()
    {
        m_state.EndBlock();
        m_state.insideProcess = false;
        m_state.inCall.Clear();
        DSP::BufferProfiler::FinishIfActive(m_profiler);
    }
    ProcessingCall(const ProcessingCall&) = delete;
    ProcessingCall& operator=(const ProcessingCall&) = delete;

private:
    PluginProcessingState& m_state;
    DSP::BufferProfiler* m_profiler;
};

checked_value<double> Present(double value, std::uint32_t present)
{
    if (present == 0)
        return {};
    return value;
}

bool AllChannelsSet(float** channels, std::uint32_t count)
{
    return channels && std::all_of(channels, channels + count, [](const float* p) { return p != nullptr; });
}

} // namespace

// --- Activation ------------------------------------------------------------------------------------------

void Plugin::Activate()
{
    if (m_transform)
        m_transform->OnActivate();
    if (!QueryActivation(m_hostActivation))
        m_hostActivation = HostActivation{};
    m_activated = true;
}

void Plugin::Deactivate()
{
    if (m_transform)
        m_transform->OnDeactivate();
    if (m_analytics)
        m_analytics->Flush();
}

// --- Processing ------------------------------------------------------------------------------------------

void Plugin::Process(std::uint32_t frameCount, float** channels, TransportRecord* transport, bool flag1, bool flag2,
                     std::uint32_t extraBusCount, float** const* extraBusChannels,
                     const std::uint32_t* extraBusChannelCounts)
{
    Util::DenormalGuard denormals;
    m_processing.blockFlag1.store(flag1);
    m_processing.blockFlag2.store(flag2);
    ProcessingCall call(m_processing, m_profiler.get(), frameCount);

    if (transport) {
        m_processing.hostTransport.store(transport);
        std::memcpy(&m_processing.transportCopy, transport, sizeof(TransportRecord));
        m_processing.latestTransport.Store({*transport, true});
        m_processing.insideProcess = true;
    }
    m_processing.bufferSizeLog.Record(frameCount);
    m_processing.extraBusCount = std::min<std::uint32_t>(extraBusCount, PluginBlockSplitter::kMaxExtraBuses);

    RunPendingElementCommands();
    ProcessPieces(frameCount, channels, extraBusCount, extraBusChannels, extraBusChannelCounts);

    m_processing.EndBlock();
    if (m_processing.latency.TakeProcessingStale())
        UpdateLatency(PluginLatency::kProcessingContext, true);
}

void Plugin::RunPendingElementCommands()
{
    const DSP::ProductDSPSet* set = GetDSPSet();
    if (!set)
        return;
    for (const auto& [name, element] : set->GetElements())
        element->Process(0, nullptr);
}

// A main bus with a missing channel is not processed: the host's buffers stay as they are.
void Plugin::ProcessPieces(std::uint32_t frameCount, float** channels, std::uint32_t extraBusCount,
                           float** const* extraBusChannels, const std::uint32_t* extraBusChannelCounts)
{
    if (!m_transform ||
        !AllChannelsSet(channels, std::min(m_processing.channelCount, PluginBlockSplitter::kMaxMainChannels)))
        return;
    PluginBlockSplitter splitter(
        {frameCount, channels, m_processing.channelCount, extraBusCount, extraBusChannels, extraBusChannelCounts},
        GetMaxBlockSize());
    TransportRecord& copy = m_processing.transportCopy;
    while (splitter.Next()) {
        m_processing.extraBusTable = &splitter.GetExtraBusTable();
        m_processing.extraBusChannelCounts = splitter.GetExtraBusCounts();
        m_processing.extraBusFrames = splitter.GetPieceFrames();
        float** pieceChannels = splitter.GetMainChannels();
        const std::uint32_t channelCount =
            std::min<std::uint32_t>(m_processing.channelCount, PluginBlockSplitter::kMaxMainChannels);
        for (std::uint32_t c = 0; pieceChannels && c < channelCount; ++c)
            SilenceNonFiniteSamples(pieceChannels[c], splitter.GetPieceFrames());
        m_transform->ProcessBlock(splitter.GetPieceFrames(), pieceChannels);
        if (m_processing.insideProcess && copy.samplePositionPresent != 0)
            copy.samplePosition += splitter.GetPieceFrames();
    }
}

void Plugin::OnProcessingTick(std::uint32_t value, std::uint64_t valueA, std::uint64_t valueB)
{
    Util::DenormalGuard denormals;
    ProcessingCall call(m_processing);
    if (m_transform)
        m_transform->OnProcessingTick(value, valueA, valueB);
}

void Plugin::onSettle()
{
    const PerfLog timing(PerfLog::GetLevelSetting(), kSettlePerfLogLevel, kSettlePerfLogLabel);
    m_processing.inCall.Set();
    struct ClearMark
    {
        PluginThreadMark& mark;
        ~ClearMark() { mark.Clear(); }
    } clearMark{m_processing.inCall};
    if (m_transform)
        m_transform->Reset();
}

std::uint32_t Plugin::Reset(std::int32_t context)
{
    RunPendingElementCommands();
    UpdateLatency(PluginLatency::kProcessingContext, false);
    UpdateLatency(PluginLatency::kUIContext, false);
    return GetLatency(context);
}

void Plugin::SetTransportState(std::int32_t context, bool flag1, bool flag2)
{
    const bool processingContext = context == PluginCoreContexts::kProcessing;
    if (flag1 && !flag2) {
        if (processingContext) {
            onSettle();
        } else {
            std::lock_guard lock(GetThreadController().GetProcessingLock());
            ScopedFlag rebuilding(m_processing.rebuilding);
            onSettle();
        }
    } else if (!flag1 && !flag2) {
        m_processing.activity.Stop();
    }
    if (!m_transform)
        return;
    if (processingContext)
        m_transform->OnProcessingHostStateChanged(flag1);
    else
        m_transform->OnHostStateChanged(flag1);
}

bool Plugin::IsProcessingRecently() const
{
    return !m_processing.activity.IsInProcessCall() && m_processing.activity.IsRunning(Util::GetTickCount());
}

PluginBufferSizeLog::Entries Plugin::GetCapturedBufferSizes(std::uint32_t& capacity) const
{
    capacity = kCapturedBufferSizeCapacity;
    return m_processing.bufferSizeLog.GetEntries();
}

DSP::ProductDSPSet* Plugin::GetDSPSet() const
{
    return m_transform ? m_transform->GetDSPSet() : nullptr;
}

DSP::ParamSetImpl* Plugin::GetParamSet() const
{
    return m_transform ? m_transform->GetParamSet() : nullptr;
}

// --- Forwarding to the DSP root --------------------------------------------------------------------------

std::uint32_t Plugin::ForwardTransformOp(std::uint32_t value)
{
    return m_transform ? m_transform->HostRequestA(value) : 0;
}

void Plugin::ForwardTransformOp(float value)
{
    if (m_transform)
        m_transform->HostRequestB(value);
}

void Plugin::ForwardTransformOp()
{
    if (m_transform)
        m_transform->HostRequestC();
}

bool Plugin::ForwardTransformOp(std::uint32_t value0, std::uint32_t value4, std::uint32_t value8, std::uint64_t value16,
                                std::uint8_t* bytes24, bool& flag, std::uint8_t* bytes36)
{
    return m_transform && m_transform->HostRequestD(value0, value4, value8, value16, bytes24, flag, bytes36);
}

bool Plugin::ForwardTransformData(std::uint32_t value, std::uint64_t value64)
{
    if (!m_transform || !m_transform->ReceiveData(value, value64))
        return false;
    m_transform->OnAfterRestore();
    return true;
}

void Plugin::SetHostValue(std::uint32_t value)
{
    m_processing.hostValue = value;
}

// --- Stream format ---------------------------------------------------------------------------------------

// The elements divide by the rate, and size their buffers and the engine's levels from it.
bool Plugin::IsSupportedSampleRate(float sampleRate)
{
    return std::isfinite(sampleRate) && sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate;
}

bool Plugin::SetStreamFormat(std::int32_t, float sampleRate, DSP::ChannelConfig channelConfig)
{
    if (!IsSupportedSampleRate(sampleRate))
        return false;
    if (m_processing.reinitialising ||
        (sampleRate == m_processing.sampleRate && channelConfig == m_processing.channelConfig))
        return true;
    ScopedFlag guard(m_processing.reinitialising);
    Reinitialise(sampleRate, channelConfig, false);
    return true;
}

void Plugin::ReinitialiseNow()
{
    if (m_processing.reinitialising)
        return;
    ScopedFlag guard(m_processing.reinitialising);
    Reinitialise(m_processing.sampleRate, m_processing.channelConfig, true);
}

// The element state is saved, the DSP set rebuilt for the format, and the state applied again. With
// the editor open the rebuilt elements' state waits for the UI timer, which re-creates the editor.
void Plugin::Reinitialise(float sampleRate, DSP::ChannelConfig channelConfig, bool force)
{
    if (!force && sampleRate == m_processing.sampleRate && channelConfig == m_processing.channelConfig)
        return;
    ThreadController::BothLocks locks(GetThreadController());
    ScopedFlag rebuilding(m_processing.rebuilding);
    m_processing.activity.Stop();
    // The preferences saved here and read back after the rebuild never wait on the settings file under
    // the processing lock: the store's writer thread stores them.
    const Util::ConfigFile::WriteBehind preferences(m_settings.get());

    std::vector<std::uint8_t> saved = SaveElementState();
    SavePersistedParams();
    if (m_transform)
        m_transform->OnBeforeReinitialise();
    // On the editor's thread the editor is closed now and opened again after the rebuild; on another
    // thread it stays open (its elements kept alive) and the next UI tick makes it again.
    const bool editorOpen = GetEditorNativeWindow() != 0;
    const bool deferEditor = editorOpen && !IsOnEditorThread();
    std::optional<EditorOpening> reopening;
    if (editorOpen && !deferEditor) {
        reopening = CaptureEditorOpening();
        CloseEditor(false);
    } else if (deferEditor) {
        KeepElementsAlive();
        CancelPendingCommands();
    }

    RebuildProcessing(sampleRate, channelConfig);

    if (!deferEditor) {
        LoadPersistedParams();
        if (!saved.empty())
            RestoreStateChunk(static_cast<std::uint32_t>(saved.size()), saved.data(),
                              static_cast<std::uint32_t>(GetDefinition().GetBuildNumber()));
    } else if (!m_processing.hasPendingStateChunk) {
        m_processing.pendingStateChunk = std::move(saved);
        m_processing.hasPendingStateChunk = true;
    }
    if (m_transform)
        m_transform->OnAfterReinitialise();
    if (reopening)
        OpenEditor(*reopening, false);
    else if (deferEditor)
        m_processing.editorRecreationRequested = true;
}

std::vector<std::uint8_t> Plugin::SaveElementState()
{
    std::vector<std::uint8_t> chunk(SaveStateChunk());
    if (chunk.empty() || !WriteStateChunk(static_cast<std::uint32_t>(chunk.size()), chunk.data()))
        return {};
    return chunk;
}

void Plugin::KeepElementsAlive()
{
    const DSP::ProductDSPSet* set = GetDSPSet();
    if (!set || !m_processing.keptElements.empty())
        return;
    for (const auto& [name, element] : set->GetElements())
        m_processing.keptElements.push_back(element);
}

// Each command in flight is marked done; its element deletes it when it next passes the UI side.
void Plugin::CancelPendingCommands()
{
    std::lock_guard lock(m_processing.pendingCommandsLock);
    for (const auto& [element, command] : m_processing.pendingCommands)
        command->MarkDone();
}

void Plugin::RebuildProcessing(float sampleRate, DSP::ChannelConfig channelConfig)
{
    m_processing.sampleRate = sampleRate;
    m_processing.channelConfig = channelConfig;
    m_processing.channelCount = DSP::GetChannelCount(channelConfig);
    if (m_profiler)
        m_profiler->SetSampleRate(sampleRate);
    if (!m_transform)
        return;
    m_transform->SetStreamFormat(sampleRate, channelConfig);
    NotifyLatencyChanged(DSP::ElementHost::kProcessingSide);
}

// --- Latency ---------------------------------------------------------------------------------------------

std::uint32_t Plugin::GetLatency(std::int32_t context) const
{
    return static_cast<std::uint32_t>(m_processing.latency.GetReported(context));
}

std::uint32_t Plugin::ComputeLatency(std::int32_t context) const
{
    const DSP::ProductDSPSet* set = GetDSPSet();
    if (!set)
        return 0;
    std::uint32_t total = 0;
    for (const auto& [name, element] : set->GetElements())
        if (m_transform->IncludesInLatency(context, name))
            total += element->GetCurrentLatencySamples(static_cast<std::uint32_t>(context));
    return total;
}

void Plugin::UpdateLatency(std::int32_t context, bool report)
{
    const PluginLatency::Change change = m_processing.latency.Update(context, ComputeLatency(context));
    if (change.changed && report)
        SendLatency(context, change.reported);
}

std::uint32_t Plugin::GetProcessingSystemDelaySamples() const
{
    return GetLatency(PluginLatency::kProcessingContext);
}

std::int32_t Plugin::GetTotalSystemDelay()
{
    const std::int32_t uiLatency = m_processing.latency.GetReported(PluginLatency::kUIContext);
    std::int32_t hostLatency = 0;
    if (QueryExtraLatency(hostLatency) != PluginCoreResults::kDone)
        return uiLatency;
    return hostLatency + uiLatency;
}

void Plugin::SetDelayCompensationEnabled(bool enabled)
{
    if (!m_processing.latency.SetDelayCompensationEnabled(enabled))
        return;
    m_processing.latency.RaiseProcessingStale();
    UpdateLatency(PluginLatency::kUIContext, true);
    if (m_settings)
        m_settings->SetBool(PluginLatency::kDelayCompensationSetting, enabled);
}

void Plugin::SetFrozenSystemDelay(const checked_value<std::int32_t>& delay)
{
    if (!m_processing.latency.SetFrozenSystemDelay(delay))
        return;
    m_processing.latency.RaiseProcessingStale();
    UpdateLatency(PluginLatency::kUIContext, true);
    if (m_settings)
        m_settings->SetUnsigned(PluginLatency::kFrozenSystemDelaySetting, PluginLatency::EncodeFrozen(delay));
}

void Plugin::NotifyLatencyChanged(std::uint32_t side)
{
    if (!m_transform)
        return;
    PluginLatency& latency = m_processing.latency;
    if (side == DSP::ElementHost::kProcessingSide) {
        latency.RaiseUIStale();
        UpdateLatency(PluginLatency::kProcessingContext, true);
        if (!m_processing.reinitialising && IsProcessingRunning()) {
            m_processing.uiRefreshRequested.store(true); // the UI timer finishes
            return;
        }
        GetDSPSet()->PollElements();
        if (latency.TakeUIStale()) {
            GetDSPSet()->PollElements();
            UpdateLatency(PluginLatency::kUIContext, true);
        }
        return;
    }
    if (side != DSP::ElementHost::kUISide)
        return;
    latency.RaiseProcessingStale();
    UpdateLatency(PluginLatency::kUIContext, true);
    if (m_processing.reinitialising || !IsProcessingRunning()) {
        latency.TakeProcessingStale();
        UpdateLatency(PluginLatency::kProcessingContext, true);
    }
}

// --- Element-host services -------------------------------------------------------------------------------

void Plugin::BeginWaitForProcessingLock()
{
    m_processing.activity.BeginWaitForLock();
}

void Plugin::EndWaitForProcessingLock()
{
    m_processing.activity.EndWaitForLock();
}

bool Plugin::IsProcessingRunning() const
{
    return m_processing.activity.IsRunning(Util::GetTickCount());
}

Atomic::CriticalSection* Plugin::GetProcessingLock()
{
    return &GetThreadController().GetProcessingLock();
}

bool Plugin::ShouldApplyDirectly() const
{
    const std::int32_t format = GetHostFormat();
    return m_processing.inCall.IsCallingThread() || m_processing.lastProcessingThread.IsCallingThread() ||
           format == kHostFormatAU || format == kHostFormatDPMAS || m_processing.rebuilding.load() ||
           m_processing.reinitialising || !IsProcessingRunning();
}

std::size_t Plugin::CountPendingCommands() const
{
    std::lock_guard lock(m_processing.pendingCommandsLock);
    return m_processing.pendingCommands.size();
}

void Plugin::RegisterCommand(DSP::Element* element, DSP::DSPCommand* command)
{
    if (!element || !command)
        return;
    std::lock_guard lock(m_processing.pendingCommandsLock);
    m_processing.pendingCommands.emplace(element, command);
}

void Plugin::UnregisterCommand(DSP::Element* element, DSP::DSPCommand* command)
{
    std::lock_guard lock(m_processing.pendingCommandsLock);
    auto& pending = m_processing.pendingCommands;
    const auto found = pending.find(PluginProcessingState::PendingCommand(element, command));
    if (found != pending.end())
        pending.erase(found);
}

std::uint32_t Plugin::GetMaxBlockSize() const
{
    return GetDefinition().GetMaxBlockSize();
}

std::int64_t Plugin::GetSamplePosition() const
{
    return m_transform ? m_transform->GetSamplePosition() : 0;
}

void Plugin::SetBlockOffset(std::uint32_t offset)
{
    if (m_transform)
        m_transform->SetBlockOffset(offset);
}

std::uint32_t Plugin::GetBlockOffset() const
{
    return m_transform ? m_transform->GetBlockOffset() : 0;
}

// --- Transport -------------------------------------------------------------------------------------------

DSP::HostTransport Plugin::ReadTransport() const
{
    return ToHostTransport(m_processing.hostTransport.load());
}

DSP::HostTransport Plugin::ReadLatestTransport() const
{
    const PluginProcessingState::LatestTransport latest = m_processing.latestTransport.Load();
    return ToHostTransport(latest.present ? &latest.record : nullptr);
}

DSP::HostTransport Plugin::ToHostTransport(const TransportRecord* record) const
{
    DSP::HostTransport answers;
    answers.sampleRate = m_processing.sampleRate;
    if (!record)
        return answers;
    answers.playState = static_cast<int>(record->state);
    answers.samplePosition = Present(record->samplePosition, record->samplePositionPresent);
    answers.tempo = record->tempo;
    if (record->loopingPresent != 0)
        answers.looping = record->looping != 0;
    answers.loopStart = Present(record->loopStart, record->loopStartPresent);
    answers.loopEnd = Present(record->loopEnd, record->loopEndPresent);
    answers.timeSignatureNumerator = record->timeSignatureNumerator;
    answers.timeSignatureDenominator = record->timeSignatureDenominator;
    answers.fieldA = Present(record->tickPosition, record->tickPositionPresent);
    answers.fieldB = Present(record->valueA, record->valueAPresent);
    answers.fieldC = Present(record->valueB, record->valueBPresent);
    answers.fieldD = Present(record->valueC, record->valueCPresent);
    answers.samplesToNextBeat = Present(record->samplesToNextBeat, record->samplesToNextBeatPresent);
    return answers;
}

DSP::TransportState Plugin::GetTransportState() const
{
    return ReadTransport().GetTransportState();
}

// Inside a process call the position moves on with the pieces of the copy.
checked_value<std::int64_t> Plugin::GetTransportSamplePosition() const
{
    if (!m_processing.insideProcess)
        return ReadTransport().GetTransportSamplePosition();
    DSP::HostTransport copy;
    copy.samplePosition =
        Present(m_processing.transportCopy.samplePosition, m_processing.transportCopy.samplePositionPresent);
    return copy.GetTransportSamplePosition();
}

int Plugin::GetPlayState() const
{
    return ReadTransport().GetPlayState();
}

checked_value<double> Plugin::GetTempo() const
{
    return ReadTransport().GetTempo();
}

DSP::LoopInfo Plugin::GetLoop() const
{
    return ReadTransport().GetLoop();
}

DSP::TimeSignature Plugin::GetTimeSignature() const
{
    return ReadTransport().GetTimeSignature();
}

checked_value<double> Plugin::GetTransportFieldA() const
{
    return ReadTransport().fieldA;
}

checked_value<double> Plugin::GetTransportFieldB() const
{
    return ReadTransport().fieldB;
}

checked_value<double> Plugin::GetTransportFieldC() const
{
    return ReadTransport().fieldC;
}

checked_value<double> Plugin::GetTransportFieldD() const
{
    return ReadTransport().fieldD;
}

checked_value<double> Plugin::GetSamplesToNextBeat() const
{
    return ReadTransport().GetSamplesToNextBeat();
}
