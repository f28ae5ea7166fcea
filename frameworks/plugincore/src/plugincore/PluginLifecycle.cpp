// Plugin as a whole: its construction, step by step in the order the members depend on each other, its
// teardown in the reverse dependencies, the UI code token's host-call hooks, and the element-host
// services of the pools and the task queue.

#include "plugincore/Plugin.h"

#include "Canvas/UI/Canvas.h"
#include "analytics/AnalyticsManager.h"
#include "plugincore/ContextBase.h"
#include "plugincore/MainPluginWindow.h"
#include "plugincore/PluginDefinition.h"
#include "plugincore/PluginFactory.h"
#include "plugincore/PluginUICodeToken.h"
#include "plugincore/SettingsStoreMaker.h"

#include "plugincore/dsp/BufferProfiler.h"
#include "plugincore/dspset/ElementsSection.h"
#include "plugincore/dspset/ProductDSPSet.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/EmbeddedResources.h"
#include "qvbase/util/FFTPool.h"
#include "qvbase/util/FileChangeChecker.h"
#include "qvbase/util/MemoryPool.h"
#include "qvbase/util/Module.h"
#include "qvbase/util/PerfLog.h"
#include "qvbase/util/SimpleTimer.h"
#include "qvbase/util/StackTrace.h"
#include "qvbase/util/TaskQueue.h"

#include <dlfcn.h>

#include <array>
#include <new>

namespace {

constexpr const char* kMemoryPoolName = "PluginMemoryPool";
constexpr const char* kFFTPoolName = "PluginFFTPool";
constexpr const char* kAllocationLockName = "Plugin Memory Allocs";
constexpr const char* kSettingsKeyPattern = "SOFTWARE/%1/%2";
constexpr bool kDefaultDelayCompensation = true;
// Any negative stored delay means "not frozen".
constexpr std::int32_t kNotFrozen = -1;
constexpr const char* kProfilerName = "Plugin";
constexpr const char* kAnalyticsVersionPattern = "%1.%2";
constexpr std::uint32_t kMemoryPoolCapacity = 0;
constexpr std::uint32_t kTraceReserveBytes = 100000;
constexpr std::uint32_t kTraceEntryBytes = 8;
// Frames searched for the creator's address.
constexpr unsigned kCreatorSearchDepth = 32;

// The first return address on the call stack outside this module: the host code that called the
// entry point. Within one program (a statically linked test) the nearest caller stands in.
__attribute__((noinline)) std::uint64_t FindCreatorAddress()
{
    std::array<void*, kCreatorSearchDepth> addresses{};
    const unsigned written = Util::CaptureStackTrace(kCreatorSearchDepth, addresses.data());
    const Util::ModuleHandle module = Util::GetCurrentModuleHandle();
    for (unsigned i = 0; i + 1 < written; ++i) {
        Dl_info info{};
        if (dladdr(addresses[i], &info) != 0 && info.dli_fbase != module)
            return reinterpret_cast<std::uint64_t>(addresses[i]);
    }
    return reinterpret_cast<std::uint64_t>(addresses[0]);
}

String MakeSettingsKey(const String& maker, const String& folder)
{
    return String(kSettingsKeyPattern).Arg(maker).Arg(folder);
}

} // namespace

// --- Construction ----------------------------------------------------------------------------------------

Plugin::Plugin(PluginCoreHostCallbackFunction hostCallback, std::int64_t hostReference, const String& secondHostText,
               const PluginCoreHostBlock& hostBlock, float sampleRate, DSP::ChannelConfig channelConfig, bool,
               bool traceFlag)
    : PluginCore(hostCallback, hostReference, secondHostText, hostBlock), m_traceOption(traceFlag)
{
    m_processing.reinitialising = true; // the re-entry guard holds back host notifications meanwhile
    m_processing.sampleRate = sampleRate;
    m_processing.channelConfig = channelConfig;
    m_processing.channelCount = DSP::GetChannelCount(channelConfig);

    m_memoryPool = std::make_unique<Util::MemoryPool>(kMemoryPoolName, kMemoryPoolCapacity);
    m_fftPool = std::make_unique<Util::FFTPool>(kFFTPoolName);
    m_allocationLock = std::make_unique<Atomic::CriticalSection>(kAllocationLockName);
    m_processing.bufferSizeLog.Clear();
    m_sessionId = Util::Uuid::Generate();

    m_uiCodeToken = std::make_shared<PluginUICodeToken>(GetThreadController().GetLock(PluginCoreContexts::kUI), this);
    CreateContext();
    Util::EmbeddedResources::Instance().Open(Util::GetCurrentModuleHandle(),
                                             Util::EmbeddedResources::kArchiveResourceName);
    OpenSettingsStores();
    // Read here, so that a settle on the processing thread never reads the settings store.
    PerfLog::GetLevelSetting();
    m_profiler = std::make_unique<DSP::BufferProfiler>(kProfilerName, checked_value<unsigned int>(), sampleRate,
                                                       checked_value<String>());
    if (m_traceOption)
        StartDiagnosticTrace();
    CreateTaskQueue();

    CreateDSPRoot();
    ReadLatencySettings();
    SetupAnalytics();
    ConnectDSPRootSignals();
    UpdateLatency(PluginCoreContexts::kUI, false);
    UpdateLatency(PluginCoreContexts::kProcessing, false);
    CreateUITimer();
    LoadPersistedParams();

    m_traceOption = false;
    m_processing.reinitialising = false;
}

void Plugin::CreateContext()
{
    m_context = PluginFactory::GetGlobalFactory()->NewContext(m_uiCodeToken);
    if (!m_context)
        throw std::bad_alloc();
    m_context->SetValue(this);
    m_context->SetHistoryDelegate(this);
}

// The first store is the definition's key path, or the maker's key with the product's folder; the
// second, when the definition names a settings folder, the maker's key with that folder.
void Plugin::OpenSettingsStores()
{
    const PluginDefinition& definition = GetDefinition();
    const String keyPath = definition.GetSettingsKeyPath();
    m_settings = SettingsStoreMaker::Make(
        keyPath.IsEmpty() ? MakeSettingsKey(definition.GetMakerName(), definition.GetShortName()) : keyPath);
    const String folder = definition.GetSettingsFolderName();
    if (!folder.IsEmpty())
        m_secondSettings = SettingsStoreMaker::Make(MakeSettingsKey(definition.GetMakerName(), folder));
}

void Plugin::StartDiagnosticTrace()
{
    m_trace.entries.reserve(kTraceReserveBytes / kTraceEntryBytes);
    m_trace.creationCodeAddress = FindCreatorAddress();
}

// Read once the DSP root exists: a frozen delay beyond the largest latency its set can have (a damaged
// or hand-edited file) is ignored, as it would be reported to the host and size the dry path.
void Plugin::ReadLatencySettings()
{
    PluginLatency& latency = m_processing.latency;
    latency.SetDelayCompensationEnabled(
        m_settings->GetBool(PluginLatency::kDelayCompensationSetting, kDefaultDelayCompensation));
    const std::int32_t frozen = m_settings->GetInt(PluginLatency::kFrozenSystemDelaySetting, kNotFrozen);
    const bool usable = frozen >= 0 && static_cast<std::uint32_t>(frozen) <= m_transform->GetMaxSystemDelay();
    latency.SetFrozenSystemDelay(usable ? checked_value<std::int32_t>(frozen) : checked_value<std::int32_t>());
}

// The workers start with the instance, never on the processing thread.
void Plugin::CreateTaskQueue()
{
    const std::uint32_t workers = m_settings->GetUnsigned(kEngineThreadsSetting, kDefaultEngineThreads);
    m_taskQueue = std::make_unique<Util::TaskQueue>(Util::TaskQueue::Workers{workers});
}

void Plugin::CreateDSPRoot()
{
    m_transform.reset();
    m_transform.reset(PluginFactory::GetGlobalFactory()->NewTransform(*this));
    if (!m_transform)
        throw std::bad_alloc();
    m_transform->OnCreated();
}

// An empty host callback leaves the host's name unknown here; the host call that fails is a later one.
void Plugin::SetupAnalytics()
{
    const PluginDefinition& definition = GetDefinition();
    const checked_value<String> key = definition.GetAnalyticsSettingsKey();
    std::shared_ptr<Util::ConfigFile> store =
        SettingsStoreMaker::Make(key && !key->IsEmpty() ? *key : m_settings->GetKeyPath());
    const String version =
        String(kAnalyticsVersionPattern).Arg(definition.GetVersionText()).Arg(definition.GetRevisionNumber());
    String hostName;
    try {
        hostName = GetHostApplicationName();
    } catch (const EmptyHostCallback&) {
    }
    m_analytics =
        Analytics::CreateAnalyticsManager(definition.GetShortName(), version, definition.GetAnalyticsTrackingId(),
                                          std::move(store), hostName, definition.GetAnalyticsFlag());
}

void Plugin::ConnectDSPRootSignals()
{
    Util::ConnectTrackedSlot(
        m_transform->GetBeforeInitializeSignal(),
        [this] {
            if (m_context)
                m_context->OnTransformFirstSignal();
        },
        *this);
    Util::ConnectTrackedSlot(
        m_transform->GetAfterInitializeSignal(),
        [this] {
            if (m_context)
                m_context->OnTransformSecondSignal();
        },
        *this);
}

// Each tick runs inside the token's UI code bracket: the UI lock held, the host told.
void Plugin::CreateUITimer()
{
    const std::uint32_t period = GetDefinition().GetUITimerPeriod();
    if (period == 0)
        return;
    m_uiTimer = std::make_unique<UI::SimpleTimer>([this] { OnUITimer(); }, period, false, m_uiCodeToken);
}

// The UI side's share of the processing side's work: values and latency the processing side changed
// reach the UI side, and commands it executed are released. Nothing before the first activation.
void Plugin::OnUITimer()
{
    if (!m_activated)
        return;
    if (TakeEditorRecreationRequest())
        ReopenEditor();
    DSP::ProductDSPSet* set = GetDSPSet();
    if (TakeUIRefreshRequest() && set) {
        set->PollElements();
        RequestEditorRefresh();
    }
    if (set)
        set->ServiceElements();
    if (m_transform)
        m_transform->OnUITick();
    if (m_context)
        m_context->OnUITimer();
    if (m_processing.latency.TakeUIStale()) {
        if (set)
            set->PollElements();
        UpdateLatency(PluginLatency::kUIContext, true);
    }
}

void Plugin::LoadPersistedParams()
{
    if (!m_settings || !GetDSPSet())
        return;
    for (const auto& [name, element] : GetDSPSet()->GetElements())
        DSP::LoadPersistedElementParams(name, *element, *m_settings);
}

void Plugin::SavePersistedParams()
{
    if (!m_settings || !GetDSPSet())
        return;
    for (const auto& [name, element] : GetDSPSet()->GetElements())
        DSP::SavePersistedElementParams(name, *element, *m_settings);
}

// --- Teardown --------------------------------------------------------------------------------------------

// Whatever still runs UI code or processing reaches only what is not yet gone: the token stops calling
// the host first, the timer goes before the preferences are saved, the editor before the DSP root, the
// DSP root before the pools, queue and stores its elements use.
Plugin::~Plugin()
{
    m_destroying = true;
    m_uiCodeToken->Release();
    m_uiTimer.reset();
    SavePersistedParams();

    m_reinstantiateWatcher.reset();
    m_editorNativeWindow = 0;
    m_editor.reset();
    m_canvas.reset();
    m_uiCodeToken.reset();
    m_processing.keptElements.clear();
    m_processing.pendingStateChunk.clear();

    m_context.reset();
    m_transform.reset();

    m_allocationLock.reset();
    m_trace = DiagnosticTrace{};
    m_analytics.reset();

    m_taskQueue.reset();
    m_profiler.reset();
    m_fftPool.reset();
    m_memoryPool.reset();

    m_secondSettings.reset();
    m_settings.reset();
}

// --- Host-call hooks of the UI code token ----------------------------------------------------------------

void Plugin::BeforeHostCall(std::int32_t, std::int32_t, std::int32_t)
{
    if (m_uiCodeToken)
        m_uiCodeToken->BeforeHostCall();
}

void Plugin::AfterHostCall()
{
    if (m_uiCodeToken)
        m_uiCodeToken->AfterHostCall();
}

// --- Element-host services of the pools and the task queue -----------------------------------------------

void Plugin::ReserveScratch(std::uint32_t bytes)
{
    m_memoryPool->Reserve(bytes);
}

void* Plugin::AllocateScratch(std::uint32_t bytes)
{
    return m_memoryPool->Allocate(bytes);
}

void Plugin::FreeScratch(void* block, std::uint32_t bytes)
{
    m_memoryPool->Free(block, bytes);
}

std::uint32_t Plugin::GetScratchOffset() const
{
    return m_memoryPool->GetOffset();
}

void Plugin::PrepareFFT(std::uint32_t order)
{
    if (order < kOrderSlots)
        m_fftPool->Prepare(static_cast<int>(order));
}

IPP::FFTState_Float* Plugin::GetFFTSpec(std::uint32_t order)
{
    return order < kOrderSlots ? m_fftPool->GetSpec(static_cast<int>(order)) : nullptr;
}

std::uint8_t* Plugin::GetFFTWorkBuffer()
{
    return m_fftPool->GetWorkBuffer();
}

Util::TaskQueue* Plugin::GetTaskQueue()
{
    return m_taskQueue.get();
}
